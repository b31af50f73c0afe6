// DCL implode streams for tests and seeds: the program has no implode
// writer, so streams are put together from uncoded literals.
#pragma once

#include <cstdint>
#include <vector>

// A stream of uncoded literals (dictionary of 1 KB): bits go from the low
// end of each byte; a literal is a 0 bit and its eight bits, the end is a 1
// bit, the seven inverted bits of the longest length code and eight extra
// bits of ones. Without `withEnd` the stream stops short of its end code.
inline std::vector<uint8_t> DclLiterals(const std::vector<uint8_t>& bytes, bool withEnd = true)
{
    std::vector<uint8_t> out = {0, 4};
    uint32_t buffer = 0;
    int count = 0;
    auto put = [&](uint32_t bits, int n) {
        for (int i = 0; i < n; ++i) {
            buffer |= ((bits >> i) & 1u) << count;
            if (++count == 8) {
                out.push_back(uint8_t(buffer));
                buffer = 0;
                count = 0;
            }
        }
    };
    for (const uint8_t byte : bytes) {
        put(0, 1);
        put(byte, 8);
    }
    if (withEnd) {
        put(1, 1);
        put(0, 7);
        put(0xFF, 8);
    }
    if (count > 0)
        out.push_back(uint8_t(buffer));
    return out;
}
