// The platform's reader of a RIFF WAVE file of integer PCM (8 or 16 bits,
// 1 to 8 channels), the source a test capture device can take its frames
// from. Every size is checked against what is left of the bytes.
#pragma once

#include "win32/wintypes.h"

#include <cstddef>
#include <cstdint>
#include <vector>

struct StvWavePcm {
    int channels = 0;
    int rate = 0;
    std::vector<float> frames;  // interleaved, -1 to +1
};

// False, `out` left empty, for anything but a whole RIFF WAVE header with a
// "fmt " chunk of at least 16 bytes describing 8- or 16-bit PCM and a "data"
// chunk; a data chunk cut short gives the whole frames it holds.
STVPLATFORM_API bool StvReadWavePcm(const uint8_t* bytes, size_t size, StvWavePcm* out);
