// Undoes the charstring encryption (key 4330) of written font bytes.
#pragma once

#include <cstdint>
#include <vector>

inline std::vector<uint8_t> DecryptCharString(const std::vector<uint8_t>& cipher)
{
    std::vector<uint8_t> plain;
    uint16_t key = 4330;
    for (uint8_t c : cipher) {
        plain.push_back(uint8_t(c ^ (key >> 8)));
        key = uint16_t((c + key) * 52845u + 22719u);
    }
    return plain;
}
