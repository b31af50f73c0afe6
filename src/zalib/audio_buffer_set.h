// AudioBufferSet: a block of audio in memory, one buffer of 32-bit float
// samples (nominally -1 to +1) per channel, all of one frame capacity, with
// the count of frames that hold data, the time of the first frame and the
// sample rate. Devices, plug-ins, the synthesiser and files exchange sound in
// it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "zalib/sample_buffer.h"

class AudioBufferSet {
public:
    // `channels` below 2 gives one channel; every channel holds `frames` zeros.
    explicit AudioBufferSet(int32_t frames = 0, int32_t channels = 1, float rate = 44100.0f);
    AudioBufferSet(const AudioBufferSet& other);
    AudioBufferSet& operator=(const AudioBufferSet& other);
    ~AudioBufferSet() = default;

    // Copies stamps, counts, rate and every channel's samples.
    void Assign(const AudioBufferSet& other);
    // As construction; the channels are only remade when their count differs.
    void Reset(int32_t frames, int32_t channels, float rate);
    // Nothing for frames <= 0 or the current capacity; else every channel
    // becomes `frames` zeros.
    void SetFrameCapacity(int32_t frames);
    // Nothing for n <= 0 or the current count; else every channel becomes
    // capacity zeros.
    void SetChannelCount(int32_t n);

    // Every sample of every channel (the whole capacity).
    void Scale(float x);
    void Divide(float x);
    void Add(float x);
    void Subtract(float x);

    // Over the channel's valid frames, lo = min(0, smallest) and hi = max(0,
    // largest): (hi - lo) / 2 with halfRange, else the larger of -lo and hi.
    // 0 for a channel the set does not have.
    float GetChannelPeak(int32_t channel, bool halfRange) const;

    // Zeroes the values in use of every channel; answers the channel count.
    int32_t ZeroAll();
    // Whether every channel holds at least `validFrames` values.
    bool HasFrames() const;
    // Clips the valid frames of every channel to +-|limit| when some sample
    // lies beyond it; true when it clipped.
    bool HardLimit(float limit);

    // Block mixing and clipping tests of the instrument host's audio
    // (velmar/vihost/block_mixing.cpp). None of them locks or allocates
    // beyond what it says.
    //
    // Adds the source's channels into the destination's: destination
    // channel j takes source channel j, or with `spread` the source's last
    // channel once the source has no channel j (without it the mixing stops
    // there). A negative count takes the whole source channel. The count is
    // limited to the room from destStart and from srcStart, and the limited
    // count carries over to the channels after; a start outside its channel
    // leaves no room. Answers the frames added into the last channel
    // processed, 0 when none.
    static int32_t MixAdd(AudioBufferSet& dest, const AudioBufferSet& src, int32_t destStart, int32_t srcStart,
                          int32_t count, bool spread);
    // dest channel i [destStart + k] := src channel i [srcStart + k] for each
    // destination channel the source has, k limited to what both hold.
    static void CopyFrames(AudioBufferSet& dest, const AudioBufferSet& src, int32_t destStart, int32_t srcStart,
                           int32_t count);
    // A copy on the heap that the caller owns; null when it cannot be had.
    AudioBufferSet* Clone() const;
    // Whether a sample of the valid frames lies beyond +-1.0; false when a
    // channel holds fewer values than the valid frames.
    bool HasClipping() const;
    // Whether a sample of the valid frames lies strictly beyond +-|x|; false
    // when a channel holds fewer values than the valid frames.
    bool Exceeds(float x) const;

    int32_t GetChannelCount() const { return int32_t(channels.size()); }
    int32_t GetFrameCapacity() const { return capacity; }
    // The caller keeps the index within 0..channel count-1.
    SampleBuffer& GetChannel(int32_t channel) { return channels[size_t(channel)]; }
    const SampleBuffer& GetChannel(int32_t channel) const { return channels[size_t(channel)]; }
    SampleBuffer& Channel(int32_t channel) { return GetChannel(channel); }
    const SampleBuffer& Channel(int32_t channel) const { return GetChannel(channel); }

    int32_t timeStamp = 0;     // time of the first frame, as the producer counts it (milliseconds for devices)
    int32_t validFrames = 0;   // frames holding data
    float sampleRate = 44100.0f;

private:
    // Every channel becomes `capacity` zeros.
    void ZeroChannels();
    template <typename F>
    void ForEachSample(F f);

    std::vector<SampleBuffer> channels;
    int32_t capacity = 0;
};
