/*
 * Turns a corner frequency and q into the coefficients of a second-order recursive filter and runs
 * samples through it, singly or in place over blocks. Pitch and resonance are first converted to
 * Hz and gain, then passed to the virtual `SetParams`, where a derived filter picks its design.
 * The designs divide by the stored sample rate, so the rate has to be set before them. Earlier
 * inputs and outputs stay in the object until `Reset`, so consecutive blocks are filtered as one
 * continuous signal.
 */
#include "zalib/sf_filter.h"

#include <algorithm>
#include <cmath>

#include "zalib/sample_buffer.h"

namespace zaLib {

namespace {

constexpr float kFilterPi = 3.14159265358979f;
constexpr float kFilterSqrt2 = 1.4142135f;
// 2^(1/1200) and 10^(1/200) as float steps, raised to whole numbers.
constexpr float kFilterCentStep = 1.0005778f;
constexpr float kFilterCentibelStep = 1.0115795f;
// The pitch of 6900 absolute cents.
constexpr float kFilterA4Hz = 440.0f;
constexpr int32_t kFilterA4Cents = 6900;
constexpr int32_t kFilterMaxCentibels = 960;
// -2 pi sqrt(2), the pole radius factor of the two-pole low-pass.
constexpr float kFilterTwoPoleFactor = -8.885766f;
// The share of the rate from which the resonant low-pass stands aside.
constexpr float kHighestCutoffShare = 0.45f;

}  // namespace

float SF_Filter::CentsToHz(int32_t cents)
{
    // 1200 cents double or halve the result: 8100 gives about 880 Hz, 5700 about 220 Hz.
    return kFilterA4Hz * std::pow(kFilterCentStep, float(cents - kFilterA4Cents));
}

float SF_Filter::CentibelsToGain(int32_t centibels)
{
    // 0 gives exactly 1 and 200 gives about 10.
    return std::pow(kFilterCentibelStep, float(centibels));
}

void SF_Filter::SetSampleRate(float rate)
{
    sampleRate = rate;
    // With the stored pair zeroed, the next design call with a nonzero cut-off counts as changed
    // in `StoreChanged`, so its coefficients are computed for the new rate.
    cutoffHz = 0.0f;
    q = 0.0f;
    enabled = false;
}

void SF_Filter::SetParams(float newCutoffHz, float newQ)
{
    cutoffHz = newCutoffHz;
    q = newQ < 0.0f ? 0.0f : newQ;
    enabled = newCutoffHz < kBypassCutoffHz;
}

void SF_Filter::SetPitchAndResonance(int32_t cents, int32_t centibels)
{
    centibels = std::clamp(centibels, 0, kFilterMaxCentibels);
    SetParams(CentsToHz(cents), CentibelsToGain(centibels));
}

void SF_Filter::SetPitch(int32_t cents)
{
    // The stored q is already a gain, so it is handed on without another centibel conversion.
    SetParams(CentsToHz(cents), q);
}

// Leaving the samples untouched is the block form of the base `ProcessSample`, which returns its
// input.
void SF_Filter::ProcessBlock(float*, int32_t)
{
}

void SF_Filter::ProcessBlock(SampleBuffer& channel, int32_t count)
{
    count = std::min(count, channel.GetCount());
    if (count > 0)
        ProcessBlock(channel.GetData(), count);
}

void ButterworthFilter::Reset()
{
    x1 = x2 = y1 = y2 = 0.0f;
}

float ButterworthFilter::ProcessSample(float x)
{
    if (!enabled)
        return x;
    const float y = a0 * x + a1 * x1 + a2 * x2 - b1 * y1 - b2 * y2;
    // The older value moves first; the other order would overwrite x1 before x2 had taken it.
    x2 = x1;
    x1 = x;
    y2 = y1;
    y1 = y;
    return y;
}

void ButterworthFilter::ProcessBlock(float* samples, int32_t count)
{
    if (!enabled)
        return;
    // The state in locals: the samples may not alias it, so it stays in
    // registers for the whole block.
    float sx1 = x1, sx2 = x2, sy1 = y1, sy2 = y2;
    const float c0 = a0, c1 = a1, c2 = a2, d1 = b1, d2 = b2;
    for (int32_t i = 0; i < count; ++i) {
        const float x = samples[i];
        const float y = c0 * x + c1 * sx1 + c2 * sx2 - d1 * sy1 - d2 * sy2;
        sx2 = sx1;
        sx1 = x;
        sy2 = sy1;
        sy1 = y;
        samples[i] = y;
    }
    // Written back so that the next block, or a single `ProcessSample`, continues from this
    // block's last two inputs and outputs.
    x1 = sx1;
    x2 = sx2;
    y1 = sy1;
    y2 = sy2;
}

bool ButterworthFilter::StoreChanged(float newCutoffHz, float newQ)
{
    // The comparison is with q as stored, after clamping, so a negative newQ never matches and is
    // computed afresh on each call.
    if (newCutoffHz == cutoffHz && newQ == q)
        return false;
    SF_Filter::SetParams(newCutoffHz, newQ);
    return true;
}

void ButterworthFilter::SetLowPass(float newCutoffHz, float newQ)
{
    if (!StoreChanged(newCutoffHz, newQ))
        return;
    // At a quarter of the rate the tangent is 1, so w = d = 1, e is about 0.293, b1 is 0 and b2
    // about 0.172. The q takes part only in the change test, not in these coefficients.
    const float w = 1.0f / std::tan(kFilterPi * cutoffHz / sampleRate);
    const float s = kFilterSqrt2 * w;
    const float d = w * w;
    const float e = 1.0f / (s + 1.0f + d);
    a0 = e;
    a1 = 2.0f * e;
    a2 = e;
    b1 = e * (2.0f - 2.0f * d);
    b2 = e * (d + 1.0f - s);
}

void ButterworthFilter::SetBandPass(float newCutoffHz, float newQ)
{
    if (!StoreChanged(newCutoffHz, newQ))
        return;
    const float w = 1.0f / std::tan(kFilterPi * cutoffHz / (q * sampleRate));
    const float k = std::cos(2.0f * kFilterPi * cutoffHz / sampleRate);
    const float e = 1.0f / (w + 1.0f);
    // Opposite outer terms with nothing between them cancel both a constant input and one
    // alternating at half the rate.
    a0 = e;
    a1 = 0.0f;
    a2 = -e;
    b1 = -w * e * 2.0f * k;
    b2 = e * (w - 1.0f);
}

void ButterworthFilter::SetLowPassPlusBand(float newCutoffHz, float newQ)
{
    if (!StoreChanged(newCutoffHz, newQ))
        return;
    const float w = 1.0f / std::tan(kFilterPi * cutoffHz / sampleRate);
    const float s = kFilterSqrt2 * w;
    const float d = w * w;
    const float g = 1.0f / (s + 1.0f + d);
    const float wb = 1.0f / std::tan(kFilterPi * cutoffHz / (q * sampleRate));
    const float k = std::cos(2.0f * kFilterPi * cutoffHz / sampleRate);
    const float h = 1.0f / (wb + 1.0f);
    a0 = g + h;
    a1 = 2.0f * g;
    a2 = g - h;
    b1 = g * 2.0f * (1.0f - d) + h * (-wb * 2.0f * k);
    b2 = g * (d + 1.0f - s) + h * (wb - 1.0f);
}

void ButterworthFilter::SetResonantLowPass(float newCutoffHz, float newQ)
{
    if (!StoreChanged(newCutoffHz, newQ))
        return;
    // A cut-off near or above half the rate has nothing to cut, and its
    // coefficients would turn the filter unstable.
    if (cutoffHz >= kHighestCutoffShare * sampleRate)
        enabled = false;
    // At 44100 Hz the share gives 19845 Hz, above the bypass frequency, so it matters only at
    // rates below about 42.2 kHz; at 22050 Hz it switches off from 9922.5 Hz.
    if (!enabled)
        return;
    const float w = 1.0f / std::tan(kFilterPi * cutoffHz / sampleRate);
    // A larger q shrinks the damping term: q = 0 keeps the plain sqrt(2) of `SetLowPass`, q = 10
    // leaves a tenth of it.
    const float s = w * (std::pow(10.0f, -0.1f * q) * kFilterSqrt2);
    const float d = w * w;
    const float e = 1.0f / (s + 1.0f + d);
    a0 = e;
    a1 = 2.0f * e;
    a2 = e;
    b1 = 2.0f * e * (1.0f - d);
    b2 = e * (d + 1.0f - s);
}

void ButterworthFilter::SetPeakDesign(float newCutoffHz, float newQ)
{
    // `StoreChanged` has to run first, because it also updates the enabled flag tested after it.
    if (!StoreChanged(newCutoffHz, newQ) || !enabled)
        return;
    const float w = 2.0f * kFilterPi * cutoffHz / sampleRate;
    const float g = std::sin(w) / (2.0f * q);
    a0 = g + 1.0f;
    a1 = 2.0f * std::cos(w);
    a2 = g - 1.0f;
    b1 = (std::cos(w) - 1.0f) / std::sqrt(q);
    b2 = b1 / 2.0f;
}

void HighPassFilter::SetParams(float newCutoffHz, float newQ)
{
    SF_Filter::SetParams(newCutoffHz, newQ);
    const float w = 1.0f / std::tan(kFilterPi * cutoffHz / sampleRate);
    const float d = w * w;
    const float s = kFilterSqrt2 * w;
    const float e = 1.0f / (d + s + 1.0f);
    // The three input terms add up to zero, so a constant offset in the input fades from the
    // output.
    a0 = d * e;
    a1 = -2.0f * d * e;
    a2 = d * e;
    b1 = e * (2.0f - 2.0f * d);
    b2 = e * (d + 1.0f - s);
}

void CheapLowPassFilter::Reset()
{
    // Only past outputs enter this filter's formula, so x1 and x2 need no clearing.
    y1 = y2 = 0.0f;
}

void CheapLowPassFilter::SetParams(float newCutoffHz, float newQ)
{
    SF_Filter::SetParams(newCutoffHz, newQ);
    b2 = std::exp(kFilterTwoPoleFactor * cutoffHz / sampleRate);
    b1 = -4.0f * b2 / (1.0f + b2);
    // For a cut-off above 0, b2 lies between 0 and 1 and the root's argument stays positive; this
    // a0 then gives a constant input a gain of 1.
    a0 = (1.0f - b2) * std::sqrt(1.0f - b1 * b1 / (4.0f * b2));
}

float CheapLowPassFilter::ProcessSample(float x)
{
    const float y = a0 * x - b1 * y1 - b2 * y2;
    y2 = y1;
    y1 = y;
    return y;
}

void CheapLowPassFilter::ProcessBlock(float* samples, int32_t count)
{
    // The qualified name bypasses virtual dispatch, so a further override of `ProcessSample` would
    // also need its own block version.
    for (int32_t i = 0; i < count; ++i)
        samples[i] = CheapLowPassFilter::ProcessSample(samples[i]);
}

void LowPassResonantFilter::SetParams(float newCutoffHz, float newQ)
{
    SetResonantLowPass(newCutoffHz, newQ);
}

}  // namespace zaLib
