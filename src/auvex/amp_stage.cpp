#include "auvex/amp_stage.h"

#include <algorithm>
#include <cmath>

#include "auvex/synth_buses.h"
#include "auvex/synth_units.h"

using synth_units::kMaxCentibels;
using synth_units::kSilentCentibels;

namespace {

// The ramp lasts 1/882 of a second (50 samples at 44100 Hz).
constexpr float kRampsPerSecond = 882.0f;
constexpr int32_t kHalfPan = 500;
constexpr int32_t kFullSend = 1000;
constexpr double kGeneratorCentibels = 0.4;
constexpr double kQuarterTurn = 1.5707963267948966;
constexpr float kCentreGain = 0.70710678f;

void AddScaled(std::vector<float>& bus, const std::vector<float>& scratch, float gain, int32_t n)
{
    if (gain <= 0.0f)
        return;
    for (int32_t i = 0; i < n; ++i)
        bus[size_t(i)] += scratch[size_t(i)] * gain;
}

}  // namespace

void AmpStage::Prepare(float rate)
{
    outputRate = rate;
    rampLength = int32_t(rate / kRampsPerSecond);
    previous = 0;
    initial = modulated = lfo = envelope = 0;
    leftGain = rightGain = kCentreGain;
    chorusGain = reverbGain = 0.0f;
}

void AmpStage::Start(int32_t attenuation, int32_t modulatedCentibels, float envelopeLevel, int32_t pan,
                     int32_t chorus, int32_t reverb)
{
    // The attenuation generator counts 0.4 of a centibel a step, as the
    // synthesisers that banks are voiced on read it; the modulators' sums
    // (velocity, CC 7, CC 11) count whole centibels.
    initial = synth_units::Round(double(attenuation) * kGeneratorCentibels);
    modulated = modulatedCentibels;
    envelope = int32_t((1.0f - envelopeLevel) * float(kSilentCentibels));
    lfo = 0;
    SetPan(pan);
    SetChorus(chorus);
    SetReverb(reverb);
}

void AmpStage::SetPreviousFromTerms()
{
    previous = std::clamp(TermSum(), 0, kSilentCentibels);
}

void AmpStage::SetPan(int32_t pan)
{
    // Equal power: a zone sounds as loud wherever it stands, both sides at
    // -3 dB in the centre and one side alone at the ends.
    pan = std::clamp(pan, -kHalfPan, kHalfPan);
    const double angle = double(pan + kHalfPan) / double(2 * kHalfPan) * kQuarterTurn;
    leftGain = float(std::cos(angle));
    rightGain = float(std::sin(angle));
    if (pan == kHalfPan)
        leftGain = 0.0f;
    if (pan == -kHalfPan)
        rightGain = 0.0f;
}

void AmpStage::SetChorus(int32_t send)
{
    chorusGain = float(std::clamp(send, 0, kFullSend)) * 0.001f;
}

void AmpStage::SetReverb(int32_t send)
{
    reverbGain = float(std::clamp(send, 0, kFullSend)) * 0.001f;
}

void AmpStage::Mix(SynthBuses& buses, int32_t n)
{
    n = std::clamp(n, 0, buses.Length());
    const int32_t a = std::clamp(TermSum(), 0, kMaxCentibels);
    const int32_t b = previous;
    previous = a;
    if (a >= kSilentCentibels && b >= kSilentCentibels)
        return;
    std::vector<float>& scratch = buses.scratch;
    const float c = synth_units::CentibelsToGain(a);
    int32_t i = 0;
    if (a != b && rampLength > 0) {
        const float e = synth_units::CentibelsToGain(b);
        const float stepGain = (c - e) / float(rampLength);
        for (; i < std::min(rampLength, n); ++i)
            scratch[size_t(i)] *= e + float(i + 1) * stepGain;
    }
    // The steady gain and the two sides in one pass over the samples.
    if (leftGain > 0.0f && rightGain > 0.0f) {
        float* s = scratch.data();
        float* l = buses.left.data();
        float* r = buses.right.data();
        const float lg = leftGain, rg = rightGain;
        for (int32_t k = 0; k < i; ++k) {
            l[k] += s[k] * lg;
            r[k] += s[k] * rg;
        }
        for (int32_t k = i; k < n; ++k) {
            const float v = s[k] * c;
            s[k] = v;
            l[k] += v * lg;
            r[k] += v * rg;
        }
    } else {
        for (; i < n; ++i)
            scratch[size_t(i)] *= c;
        AddScaled(buses.left, scratch, leftGain, n);
        AddScaled(buses.right, scratch, rightGain, n);
    }
    AddScaled(buses.reverbSend, scratch, reverbGain, n);
    AddScaled(buses.chorusSend, scratch, chorusGain, n);
}
