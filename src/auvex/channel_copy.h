// ChannelCopy: the channel values a voice takes when its note starts: the
// tuning, the pitch wheel and its range, the channel pressure, each key's
// pressure and every MIDI controller as it was last sent, which the zone's
// modulators read.
#pragma once

#include <cstdint>

struct ChannelCopy {
    // The controllers a channel starts with and a reset-all-controllers
    // message restores.
    static constexpr int32_t kFullVolume = 127;
    static constexpr int32_t kCentrePan = 64;

    ChannelCopy()
    {
        for (uint8_t& c : controllers)
            c = 0;
        for (uint8_t& p : keyPressure)
            p = 0;
        controllers[7] = kFullVolume;
        controllers[10] = kCentrePan;
        controllers[11] = kFullVolume;
    }

    int32_t tuning = 0;       // cents
    int32_t bend = 0;         // -8192..8191
    int32_t bendRange = 200;  // cents
    int32_t pressure = 0;     // channel pressure, 0-127
    uint8_t controllers[128];
    uint8_t keyPressure[128];  // polyphonic pressure by key, 0-127
};
