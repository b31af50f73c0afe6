// SynthBuses: the synthesiser's five mix buses of one length: the scratch
// bus a zone renders into before its gain stage, the left and right output
// buses, and the reverb- and chorus-send buses. A chunk renders at most the
// buses' length.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

struct SynthBuses {
    std::vector<float> scratch;
    std::vector<float> left;
    std::vector<float> right;
    std::vector<float> reverbSend;
    std::vector<float> chorusSend;

    void Resize(int32_t length)
    {
        for (std::vector<float>* bus : {&scratch, &left, &right, &reverbSend, &chorusSend})
            bus->assign(size_t(std::max(length, 0)), 0.0f);
    }
    int32_t Length() const { return int32_t(scratch.size()); }
    // Zeroes the first n samples of every bus.
    void Clear(int32_t n)
    {
        const size_t count = size_t(std::clamp(n, 0, Length()));
        for (std::vector<float>* bus : {&scratch, &left, &right, &reverbSend, &chorusSend})
            std::fill(bus->begin(), bus->begin() + std::ptrdiff_t(count), 0.0f);
    }
};
