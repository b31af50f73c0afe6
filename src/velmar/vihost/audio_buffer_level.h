// AudioBufferLevel: a level meter of audio blocks, one smoothed peak per
// channel on a scale the owner chooses. The audio thread updates it and the
// UI thread reads it, both under the meter's lock.
#pragma once

#include <cstdint>

#include "zalib/recursive_lock.h"

class AudioBufferSet;

class AudioBufferLevel {
public:
    // count 0 means one channel; without memory the meter stays empty.
    AudioBufferLevel(int32_t scale, uint32_t count);
    virtual ~AudioBufferLevel();
    AudioBufferLevel(const AudioBufferLevel&) = delete;
    AudioBufferLevel& operator=(const AudioBufferLevel&) = delete;

    // 0 for a channel the meter does not have.
    int32_t GetLevel(uint32_t channel);
    // Each metered channel moves halfway toward the block's peak on the scale.
    void Update(const AudioBufferSet& block);
    uint32_t GetChannelCount() const { return count; }

private:
    float scale = 0.0f;
    uint32_t count = 0;
    int32_t* levels = nullptr;
    zaLib::RecursiveLock lock;
};
