// Whether a pointer names an object: the utility library's test before it
// uses an array or an entry it was handed.
#pragma once

// False for the library's null object, which is the null pointer.
bool IsValidPointer(const void* pointer);
