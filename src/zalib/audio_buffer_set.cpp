/*
 * Holds the sample buffers of a group of channels with their shared capacity, rate, time stamp and
 * count of valid frames. Changing the capacity or the channel count rebuilds every channel and
 * drops its samples. The arithmetic runs over whole buffers, while peak and limiter look only at
 * the valid frames.
 */
#include "zalib/audio_buffer_set.h"

#include <algorithm>
#include <cmath>

AudioBufferSet::AudioBufferSet(int32_t frames, int32_t channelCount, float rate)
{
    Reset(frames, channelCount, rate);
}

AudioBufferSet::AudioBufferSet(const AudioBufferSet& other)
{
    Assign(other);
}

AudioBufferSet& AudioBufferSet::operator=(const AudioBufferSet& other)
{
    Assign(other);
    return *this;
}

void AudioBufferSet::Assign(const AudioBufferSet& other)
{
    if (&other == this)
        return;
    timeStamp = other.timeStamp;
    validFrames = other.validFrames;
    capacity = other.capacity;
    sampleRate = other.sampleRate;
    channels = other.channels;
}

void AudioBufferSet::Reset(int32_t frames, int32_t channelCount, float rate)
{
    // Zero, negative and 1 all give one channel, so a reset set is never without a channel.
    const size_t wanted = size_t(channelCount < 2 ? 1 : channelCount);
    if (channels.size() != wanted)
        channels.resize(wanted);
    timeStamp = 0;
    validFrames = 0;
    capacity = frames < 0 ? 0 : frames;
    sampleRate = rate;
    ZeroChannels();
}

void AudioBufferSet::ZeroChannels()
{
    for (SampleBuffer& channel : channels) {
        // Shrinking to nothing first keeps old samples from surviving the resize.
        channel.Resize(0);
        channel.Resize(capacity);
    }
}

void AudioBufferSet::SetFrameCapacity(int32_t frames)
{
    // Asking for the present capacity keeps the samples; a different one discards them but leaves
    // validFrames and timeStamp as they were.
    if (frames <= 0 || frames == capacity)
        return;
    capacity = frames;
    ZeroChannels();
}

void AudioBufferSet::SetChannelCount(int32_t n)
{
    if (n <= 0 || size_t(n) == channels.size())
        return;
    // The channels that remain lose their samples too, not just the added or removed ones.
    channels.resize(size_t(n));
    ZeroChannels();
}

template <typename F>
void AudioBufferSet::ForEachSample(F f)
{
    // Goes by each buffer's own length, so samples beyond validFrames change as well.
    for (SampleBuffer& channel : channels) {
        float* samples = channel.GetData();
        for (int32_t i = 0; i < channel.GetCount(); ++i)
            samples[i] = f(samples[i]);
    }
}

void AudioBufferSet::Scale(float x)
{
    ForEachSample([x](float s) { return s * x; });
}

void AudioBufferSet::Divide(float x)
{
    ForEachSample([x](float s) { return s / x; });
}

void AudioBufferSet::Add(float x)
{
    ForEachSample([x](float s) { return s + x; });
}

void AudioBufferSet::Subtract(float x)
{
    ForEachSample([x](float s) { return s - x; });
}

float AudioBufferSet::GetChannelPeak(int32_t channel, bool halfRange) const
{
    if (channel < 0 || size_t(channel) >= channels.size())
        return 0.0f;
    const SampleBuffer& samples = channels[size_t(channel)];
    // validFrames may exceed a buffer's length, so the shorter of the two bounds the scan.
    const int32_t n = std::min(validFrames, samples.GetCount());
    // Both extremes start at 0, so an empty range gives 0. Samples from -0.5 to 0.3 give a peak of
    // 0.5, or 0.4 as half the range.
    float lo = 0.0f;
    float hi = 0.0f;
    for (int32_t i = 0; i < n; ++i) {
        lo = std::min(lo, samples[i]);
        hi = std::max(hi, samples[i]);
    }
    return halfRange ? (hi - lo) * 0.5f : std::max(-lo, hi);
}

int32_t AudioBufferSet::ZeroAll()
{
    // Only the samples are cleared; validFrames and the time stamp stay.
    for (SampleBuffer& channel : channels)
        std::fill(channel.GetData(), channel.GetData() + channel.GetCount(), 0.0f);
    return GetChannelCount();
}

bool AudioBufferSet::HasFrames() const
{
    // HardLimit walks raw pointers up to validFrames and relies on this: with 100 valid frames,
    // one channel of 64 is enough to fail.
    return std::all_of(channels.begin(), channels.end(),
                       [this](const SampleBuffer& channel) { return channel.GetCount() >= validFrames; });
}

bool AudioBufferSet::HardLimit(float limit)
{
    if (validFrames <= 0 || !HasFrames())
        return false;
    // A limit of -0.5 acts as 0.5; std::clamp needs its lower bound not to exceed the upper.
    limit = std::fabs(limit);
    const auto beyond = [limit](float s) { return std::fabs(s) > limit; };
    // A scan that only reads comes first, so false means no sample was changed. A sample exactly
    // at the limit does not count as beyond it.
    const bool any = std::any_of(channels.begin(), channels.end(), [&](const SampleBuffer& channel) {
        return std::any_of(channel.GetData(), channel.GetData() + validFrames, beyond);
    });
    if (!any)
        return false;
    for (SampleBuffer& channel : channels) {
        float* samples = channel.GetData();
        for (int32_t i = 0; i < validFrames; ++i)
            samples[i] = std::clamp(samples[i], -limit, limit);
    }
    return true;
}
