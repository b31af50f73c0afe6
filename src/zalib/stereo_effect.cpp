#include "zalib/stereo_effect.h"

#include <algorithm>
#include <cmath>

#include "zalib/audio_buffer_set.h"

namespace {

constexpr float kEffectAllPassGain = 0.7f;
constexpr float kEffectLeftComb = 0.62f;
constexpr float kEffectRightComb = -0.71f;
constexpr float kEffectLevel = 0.1f;
// The lines' lengths as parts of the base time.
constexpr float kEffectLineParts[StereoEffect::kLineCount] = {0.164631f, 0.513434f, 1.0f, 0.830484f};

float EffectBaseSeconds(int32_t kind)
{
    switch (kind) {
    case 1: return 0.01f;
    case 2: return 0.05f;
    case 3: return 0.08f;
    case 5: return 0.2f;
    default: return 0.1f;
    }
}

// The frames of a block that every channel holds.
int32_t EffectUsableFrames(const AudioBufferSet& block, int32_t channels)
{
    int32_t frames = block.validFrames;
    for (int32_t c = 0; c < channels; ++c)
        frames = std::min(frames, block.GetChannel(c).GetCount());
    return std::max(frames, 0);
}

}  // namespace

void StereoEffect::Init(int32_t newKind, float sampleRate)
{
    kind = newKind;
    for (DelayLine& line : lines)
        line.Init(0);
    g = kEffectAllPassGain;
    c3 = kEffectLeftComb;
    c4 = kEffectRightComb;
    level = kEffectLevel;
    s1 = s2 = s3 = s4 = 0.0f;
    active = false;
    SetPreset(newKind, sampleRate);
}

void StereoEffect::SetPreset(int32_t newKind, float sampleRate)
{
    kind = newKind;
    active = false;
    const float base = sampleRate * EffectBaseSeconds(newKind);
    for (int32_t i = 0; i < kLineCount; ++i)
        lines[i].Resize(int32_t(std::lround(base * kEffectLineParts[i])));
    Reset();
}

void StereoEffect::Reset()
{
    active = false;
    for (DelayLine& line : lines)
        line.Clear();
    s1 = s2 = s3 = s4 = 0.0f;
    active = kind != 0;
}

void StereoEffect::Step(float x)
{
    const float t = x + g * s1;
    const float v = s1 + g * s2 - g * t;
    const float u = s2 - g * v;
    const float n3 = u + c3 * s3;
    const float n4 = u + c4 * s4;
    s1 = lines[0].Tick(t);
    s2 = lines[1].Tick(v);
    s3 = lines[2].Tick(n3);
    s4 = lines[3].Tick(n4);
}

void StereoEffect::Process(float x, float& left, float& right)
{
    if (!active || !(level > 0.0f))
        return;
    left += level * (s3 - x);
    right += level * (s4 - x);
    Step(x);
}

void StereoEffect::ProcessBuffers(const float* input, float* left, float* right, int32_t count)
{
    for (int32_t i = 0; i < count; ++i)
        Process(input[i], left[i], right[i]);
}

void StereoEffect::ProcessBlock(AudioBufferSet& block)
{
    constexpr int32_t kLeft = 0, kRight = 1, kMono = 2;
    if (block.GetChannelCount() < 3)
        return;
    ProcessBuffers(block.GetChannel(kMono).GetData(), block.GetChannel(kLeft).GetData(),
                   block.GetChannel(kRight).GetData(), EffectUsableFrames(block, 3));
}

void StereoEffect::ProcessStereoBlock(AudioBufferSet& block)
{
    if (block.GetChannelCount() < 2 || !active || !(level > 0.0f))
        return;
    float* left = block.GetChannel(0).GetData();
    float* right = block.GetChannel(1).GetData();
    const int32_t frames = EffectUsableFrames(block, 2);
    for (int32_t i = 0; i < frames; ++i) {
        const float dryLeft = left[i];
        const float dryRight = right[i];
        left[i] = dryLeft + (s3 - dryLeft) * level;
        right[i] = dryRight + (s4 - dryRight) * level;
        Step((dryLeft + dryRight) / 2.0f);
    }
}
