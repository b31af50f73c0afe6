// The input layout of the sample-conversion harness, shared with the seed
// writer: four header bytes choose the set-up, the rest are sample bytes.
//   byte 0: the sample form (index into kFuzzSampleFormats)
//   byte 1: the converter's channels, 1 + byte % 8
//   byte 2: the rates (index into kFuzzSampleRates)
//   byte 3: low 2 bits + 1: the set's channels; high 6 bits: block bytes
#pragma once

#include <cstddef>
#include <cstdint>

namespace stv_fuzz {

inline constexpr int32_t kFuzzSampleFormats[] = {0x1002, 0x0002, 0x1101, 0x0101, 0x1001, 0x1004, 0x0004,
                                                 0x1008, 0x1204, 0x0204, 0x1208, 0x0208, 0x1003};
inline constexpr float kFuzzSampleRates[][2] = {{44100.0f, 0.0f},     {22050.0f, 44100.0f}, {44100.0f, 22050.0f},
                                                {48000.0f, 44100.0f}, {8000.0f, 44100.0f},  {44100.0f, 96000.0f},
                                                {11025.0f, 44100.0f}};
inline constexpr size_t kFuzzSampleHeaderBytes = 4;

template <typename T, size_t N>
constexpr const T& FuzzPick(const T (&table)[N], uint8_t byte)
{
    return table[byte % N];
}

}  // namespace stv_fuzz
