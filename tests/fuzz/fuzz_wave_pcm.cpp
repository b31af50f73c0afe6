// The platform's WAVE reader of the test capture devices on any bytes: a
// file it accepts has whole frames of 1 to 8 channels, every sample within
// -1 to +1; a file it refuses leaves nothing behind.
#include <cstddef>
#include <cstdint>

#include "win32/wave_pcm_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    StvWavePcm wave;
    if (!StvReadWavePcm(data, size, &wave)) {
        if (!wave.frames.empty() || wave.channels != 0)
            __builtin_trap();
        return 0;
    }
    if (wave.channels < 1 || wave.channels > 8 || wave.rate < 1 || wave.frames.size() % size_t(wave.channels) != 0)
        __builtin_trap();
    for (float x : wave.frames) {
        if (!(x >= -1.0f && x <= 1.0f))
            __builtin_trap();
    }
    return 0;
}
