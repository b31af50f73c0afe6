// A field of a packed record, copied out for an assertion or a container:
// both take their operands by reference, and a reference to a field that
// lies unaligned in its record is undefined. The parameter is a value, so
// the copy is made where the field is named, with the field's own type.
#pragma once

template <typename T>
constexpr T PackedValue(T value)
{
    return value;
}
