#include "auvex/chorus_unit.h"

#include "auvex/synth_buses.h"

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
    size_t size = 4;
    while (size < size_t(line.GetLength()) + 4)
        size <<= 1;
    if (ring.size() != size) {
        ring.assign(size, 0.0f);
        writeAt = 0;
        silentFrames = 0;
    }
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
    std::fill(ring.begin(), ring.end(), 0.0f);
    silentFrames = int64_t(ring.size());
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

float ChorusUnit::TapDelay(float depth, const Lfo& lfo) const
{
    const float wanted = baseDelay * rate + depth * lfo.GetValue();
    return std::clamp(wanted, 1.0f, float(ring.size()) - 3.0f);
}

void ChorusUnit::Process(SynthBuses& buses, int32_t n)
{
    n = std::clamp(n, 0, buses.Length());
    if (!enabled || ring.empty() || n <= 0)
        return;
    const float* send = buses.chorusSend.data();
    const bool quiet = std::all_of(send, send + n, [](float v) { return v == 0.0f; });
    const float seconds = float(n) * samplePeriod;
    if (quiet && silentFrames >= int64_t(ring.size())) {
        lfoA.Advance(seconds);
        lfoB.Advance(seconds);
        return;
    }
    silentFrames = quiet ? silentFrames + n : 0;
    // The taps' delays move linearly over the chunk from where the LFOs
    // stand to where they will stand after it.
    const float fromA = TapDelay(depthA, lfoA), fromB = TapDelay(depthB, lfoB);
    lfoA.Advance(seconds);
    lfoB.Advance(seconds);
    const float stepA = (TapDelay(depthA, lfoA) - fromA) / float(n);
    const float stepB = (TapDelay(depthB, lfoB) - fromB) / float(n);
    const int32_t mask = int32_t(ring.size()) - 1;
    float* left = buses.left.data();
    float* right = buses.right.data();
    float* r = ring.data();
    int32_t w = writeAt;
    auto tap = [&](float delay) {
        const float at = float(w) - delay;
        const float floorAt = std::floor(at);
        const float f = at - floorAt;
        const int32_t i0 = int32_t(floorAt) & mask;
        const int32_t i1 = (i0 + 1) & mask;
        return r[i0] + (r[i1] - r[i0]) * f;
    };
    for (int32_t i = 0; i < n; ++i) {
        r[w] = send[i];
        left[i] += level * tap(fromA + stepA * float(i));
        right[i] += level * tap(fromB + stepB * float(i));
        w = (w + 1) & mask;
    }
    writeAt = w;
}
