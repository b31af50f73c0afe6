// The byte-order helpers of the host's bank and program images, whose
// 32-bit fields and parameter values are big-endian. Each turns the four
// bytes it is given from big-endian into the machine's order in place; on a
// little-endian machine that is a reversal, which also turns a machine-order
// value back into file order, so one helper serves reading and writing.
#pragma once

#include <cstdint>
#include <cstring>

// Reads the four bytes at `value` as a big-endian number (first byte most
// significant), stores it back in the machine's order and answers it.
inline int32_t SwapBigEndian32(void* value)
{
    uint8_t bytes[4];
    std::memcpy(bytes, value, 4);
    const uint32_t v = uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 |
                       uint32_t(bytes[3]);
    std::memcpy(value, &v, 4);
    return int32_t(v);
}

// The same conversion on the four bytes of a single-precision float.
inline float SwapBigEndianFloat(void* value)
{
    SwapBigEndian32(value);
    float f;
    std::memcpy(&f, value, 4);
    return f;
}
