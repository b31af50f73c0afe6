// What a test hears in an audio file: its frames, the tone's upward
// crossings, peak and energy, and whether both channels carry the same sound.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "zalib/audio_buffer_set.h"
#include "zalib/audio_file.h"

namespace audio_listening {

struct Heard {
    int32_t frames = 0;
    // Upward passes from below -0.1 to above +0.1 in the left channel: a
    // crossing of the tone, not of the coder's noise around silence.
    int32_t crossings = 0;
    float peak = 0.0f;
    double sumSquares = 0.0;
    int32_t loudFrames = 0;  // frames of the tone, not of silence around it
    bool channelsAgree = true;
};

// Reads a stereo file to its end in blocks of `blockFrames`.
inline Heard Listen(zaLib::AudioFile& audio, int32_t blockFrames = 4096, float rate = 44100.0f)
{
    Heard heard;
    AudioBufferSet block(0, 2, rate);
    bool below = false;
    for (int32_t got; (got = audio.ReadFrames(block, blockFrames)) > 0;) {
        for (int32_t i = 0; i < got; ++i) {
            const float x = block.GetChannel(0)[i];
            heard.channelsAgree = heard.channelsAgree && std::fabs(block.GetChannel(1)[i] - x) < 0.02f;
            if (x < -0.1f)
                below = true;
            if (below && x > 0.1f) {
                ++heard.crossings;
                below = false;
            }
            heard.peak = std::max(heard.peak, std::fabs(x));
            if (std::fabs(x) > 0.01f)
                ++heard.loudFrames;
            heard.sumSquares += double(x) * x;
        }
        heard.frames += got;
    }
    return heard;
}

}  // namespace audio_listening
