// Byte reversal of 16- and 32-bit numbers in place: what a record that
// travels through a file in the other byte order needs of its fields.
#pragma once

#include <cstdint>

// Reverses the two bytes of a 16-bit number in place.
inline void SwapBytes16(uint16_t* value)
{
    *value = uint16_t((*value >> 8) | (*value << 8));
}
inline void SwapBytes16(int16_t* value)
{
    SwapBytes16(reinterpret_cast<uint16_t*>(value));
}

// Reverses the four bytes of a 32-bit number in place: both 16-bit halves are
// reversed and exchanged.
inline void SwapWords32(uint32_t* value)
{
    const uint32_t v = *value;
    *value = (v >> 24) | ((v >> 8) & 0xFF00u) | ((v << 8) & 0xFF0000u) | (v << 24);
}
inline void SwapWords32(int32_t* value)
{
    SwapWords32(reinterpret_cast<uint32_t*>(value));
}

// Reverses the two bytes at `bytes` in place.
inline void ReverseWordAt(uint8_t* bytes)
{
    const uint8_t b = bytes[0];
    bytes[0] = bytes[1];
    bytes[1] = b;
}

// Reverses the four bytes at `bytes` in place.
inline void ReverseLongAt(uint8_t* bytes)
{
    uint8_t b = bytes[0];
    bytes[0] = bytes[3];
    bytes[3] = b;
    b = bytes[1];
    bytes[1] = bytes[2];
    bytes[2] = b;
}
