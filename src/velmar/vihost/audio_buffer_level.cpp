/*
 * Keeps one smoothed integer peak per channel, fed by Update and read by GetLevel under the same
 * lock. The channel count is fixed at construction, so both methods test it before locking.
 */
#include "velmar/vihost/audio_buffer_level.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "zalib/audio_buffer_set.h"

AudioBufferLevel::AudioBufferLevel(int32_t levelScale, uint32_t channels) : scale(float(levelScale))
{
    const uint32_t wanted = channels == 0 ? 1 : channels;
    levels = new (std::nothrow) int32_t[wanted]();
    count = levels ? wanted : 0;
}

AudioBufferLevel::~AudioBufferLevel()
{
    delete[] levels;
}

int32_t AudioBufferLevel::GetLevel(uint32_t channel)
{
    if (!levels || count == 0 || channel >= count)
        return 0;
    zaLib::LockGuard hold(lock);
    return levels[channel];
}

void AudioBufferLevel::Update(const AudioBufferSet& block)
{
    if (!levels)
        return;
    const uint32_t n = std::min(count, uint32_t(std::max(block.GetChannelCount(), 0)));
    if (n == 0)
        return;
    zaLib::LockGuard hold(lock);
    for (uint32_t i = 0; i < n; ++i) {
        const SampleBuffer& channel = block.Channel(int32_t(i));
        // A channel without values has no peak: its level stays.
        if (channel.GetCount() == 0)
            continue;
        const float peak = std::max(-channel.Min(), channel.Max());
        // Integer halving rounds toward zero: with scale 100 and a steady peak of 0.5, a level of
        // 0 goes 25, 37, 43, 46, 48, 49 and stays at 49.
        levels[i] = (int32_t(std::lround(scale * peak)) + levels[i]) / 2;
    }
}
