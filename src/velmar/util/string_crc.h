// A running CRC-32 over texts, without the customary inversions: the caller
// starts it (0xFFFFFFFF for the standard check) and inverts the end value
// itself, so a text fed in pieces gives the same value as fed at once.
#pragma once

#include <cstdint>

class StringCrc {
public:
    explicit StringCrc(uint32_t start = 0) : crc(start) {}
    virtual ~StringCrc() = default;
    // Every byte of the zero-ended text; a null text adds nothing.
    void Add(const char* text);
    uint32_t GetValue() const { return crc; }
    void SetValue(uint32_t value) { crc = value; }

private:
    uint32_t crc = 0;
};
