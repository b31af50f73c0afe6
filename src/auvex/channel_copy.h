// ChannelCopy: the ten channel values a voice takes when its note starts,
// in the order the synthesiser's channel record keeps them first, with the
// channel's defaults.
#pragma once

#include <cstdint>

struct ChannelCopy {
    int32_t tuning = 0;       // cents
    int32_t volume = 127;     // CC 7
    int32_t pan = 0;          // 0.1 % steps, -507..+500
    int32_t expression = 127; // CC 11
    int32_t modulation = 0;   // 0-17 cents of modulation-LFO depth
    int32_t pressure = 0;     // 0-17, as modulation
    int32_t bend = 0;         // -8192..8191
    int32_t bendRange = 200;  // cents
    int32_t reverb = 0;       // 0-1000
    int32_t chorus = 0;       // 0-1000
};
static_assert(sizeof(ChannelCopy) == 40);
