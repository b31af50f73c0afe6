/*
 * Cubes two volume factors, multiplies the cubes into one gain and scales audio blocks by it. Each
 * setter refreshes the gain, so Apply only reads it.
 */
#include "velmar/vihost/volume_behavior.h"

#include "zalib/audio_buffer_set.h"

VolumeBehavior::VolumeBehavior(float first, float second)
    : volume(first), volume2(second), gain1(first * first * first), gain2(second * second * second)
{
    UpdateGain();
}

void VolumeBehavior::SetVolume(float x)
{
    // A factor of 0.5 gives a gain of 0.125.
    gain1 = x * x * x;
    UpdateGain();
}

void VolumeBehavior::SetVolume2(float x)
{
    gain2 = x * x * x;
    UpdateGain();
}

void VolumeBehavior::Apply(AudioBufferSet& block) const
{
    if (!volumeActive)
        return;
    for (int32_t c = 0; c < block.GetChannelCount(); ++c) {
        SampleBuffer& channel = block.Channel(c);
        for (int32_t i = 0; i < channel.GetCount(); ++i)
            channel[i] *= gain;
    }
}

void VolumeBehavior::UpdateGain()
{
    gain = gain1 * gain2;
    volumeActive = gain != 1.0f;
}
