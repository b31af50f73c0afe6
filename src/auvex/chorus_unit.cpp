#include "auvex/chorus_unit.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kLfoBRatio = 1.111111f;
constexpr float kDepthAShare = 0.5f;
constexpr float kDepthBShare = 0.55f;
constexpr float kStartLevel = 0.5f;
constexpr float kLevelPerStep = 0.01f;
constexpr float kRatePerStep = 0.122f;
constexpr float kDepthPerStep = 0.3125f;

struct ChorusType {
    float baseDelay;
    float depth;
    float lfoRate;
};

constexpr ChorusType kChorusTypes[] = {
    {0.028f, 0.0019f, 0.4f}, {0.028f, 0.0063f, 1.1f}, {0.028f, 0.0063f, 0.4f},
    {0.028f, 0.0053f, 1.1f}, {0.01f, 0.0078f, 0.2f},  {0.005f, 0.0019f, 0.1f},
};
constexpr float kOtherDepth = 0.012f;
constexpr float kOtherLfoRate = 0.1f;

}  // namespace

void ChorusUnit::SizeLine(float depth)
{
    const double wanted = std::round(double(baseDelay + depth) * rate);
    const double bound = double(kMaxLineSeconds) * rate;
    line.Resize(int32_t(std::clamp(wanted, 0.0, bound)));
    depthA = depth * rate * kDepthAShare;
    depthB = depth * rate * kDepthBShare;
}

void ChorusUnit::SetUp(float base, float depth, float lfoRate, float sampleRate)
{
    rate = sampleRate;
    baseDelay = base;
    SizeLine(depth);
    lfoA.SetSeconds(0.0f, lfoRate);
    lfoB.SetSeconds(0.0f, lfoRate * kLfoBRatio);
    samplePeriod = sampleRate > 0.0f ? 1.0f / sampleRate : 0.0f;
    level = kStartLevel;
    lfoA.Start();
    lfoB.Start();
    enabled = 1;
}

void ChorusUnit::Clear()
{
    line.Clear();
    lfoA.Start();
    lfoB.Start();
}

void ChorusUnit::SetDepth(float seconds)
{
    SizeLine(seconds);
}

void ChorusUnit::SetLfoRate(float hz)
{
    lfoA.SetFrequency(hz);
    lfoB.SetFrequency(hz * kLfoBRatio);
}

void ChorusUnit::SetType(int32_t type)
{
    if (type >= 0 && type < int32_t(std::size(kChorusTypes))) {
        const ChorusType& t = kChorusTypes[type];
        baseDelay = t.baseDelay;
        SetDepth(t.depth);
        SetLfoRate(t.lfoRate);
    } else {
        SetDepth(kOtherDepth);
        SetLfoRate(kOtherLfoRate);
    }
}

void ChorusUnit::SetControl(int32_t parameter, int32_t value)
{
    switch (parameter) {
    case 0: SetLevel(float(value) * kLevelPerStep); break;
    case 1: SetType(value); break;
    case 2: SetLfoRate(float(value) * kRatePerStep); break;
    case 3: SetDepth(float(value + 1) * kDepthPerStep); break;
    default: break;
    }
}
