// Block mixing and the clipping tests of AudioBufferSet, which the host's
// audio tracks, clips and ring buffer build on. They run on the audio thread
// and allocate nothing but what `Clone` hands back.
#include <algorithm>
#include <cmath>
#include <new>

#include "zalib/audio_buffer_set.h"

namespace {

// The values a channel holds from `start` on; none for a start outside it.
int32_t MixingRoom(const SampleBuffer& channel, int32_t start)
{
    return start < 0 || start > channel.GetCount() ? 0 : channel.GetCount() - start;
}

}  // namespace

int32_t AudioBufferSet::MixAdd(AudioBufferSet& dest, const AudioBufferSet& src, int32_t destStart,
                               int32_t srcStart, int32_t count, bool spread)
{
    int32_t added = 0;
    for (int32_t j = 0; j < dest.GetChannelCount(); ++j) {
        int32_t from = j;
        if (j >= src.GetChannelCount()) {
            if (!spread)
                break;
            from = src.GetChannelCount() - 1;
        }
        const SampleBuffer& in = src.GetChannel(from);
        SampleBuffer& out = dest.GetChannel(j);
        if (count < 0)
            count = in.GetCount();
        // A start past the channel leaves no room rather than a negative one
        // read as a huge unsigned count.
        count = std::min({count, MixingRoom(out, destStart), MixingRoom(in, srcStart)});
        if (count > 0) {
            float* target = out.GetData() + destStart;
            const float* source = in.GetData() + srcStart;
            for (int32_t k = 0; k < count; ++k)
                target[k] += source[k];
        }
        added = count;
    }
    return added;
}

void AudioBufferSet::CopyFrames(AudioBufferSet& dest, const AudioBufferSet& src, int32_t destStart,
                                int32_t srcStart, int32_t count)
{
    const int32_t channelCount = std::min(dest.GetChannelCount(), src.GetChannelCount());
    for (int32_t i = 0; i < channelCount; ++i) {
        SampleBuffer& out = dest.GetChannel(i);
        const SampleBuffer& in = src.GetChannel(i);
        const int32_t n = std::min({count, MixingRoom(out, destStart), MixingRoom(in, srcStart)});
        if (n > 0)
            std::copy(in.GetData() + srcStart, in.GetData() + srcStart + n, out.GetData() + destStart);
    }
}

AudioBufferSet* AudioBufferSet::Clone() const
{
    try {
        return new AudioBufferSet(*this);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

bool AudioBufferSet::HasClipping() const
{
    return Exceeds(1.0f);
}

bool AudioBufferSet::Exceeds(float x) const
{
    if (!HasFrames())
        return false;
    const float limit = std::fabs(x);
    // Frame by frame, so a clip early in the block ends the scan early.
    for (int32_t frame = 0; frame < validFrames; ++frame) {
        for (const SampleBuffer& channel : channels) {
            if (std::fabs(channel[frame]) > limit)
                return true;
        }
    }
    return false;
}
