// The filter family: second-order sections in single precision, set by a
// corner frequency in Hz or by an absolute pitch in cents (6900 = 440 Hz)
// with a resonance in centibels. The sound input removes DC offset with
// `HighPassFilter`; the synthesiser's voices filter with
// `LowPassResonantFilter`. Every member is driven through the same virtual
// operations, so a holder may keep any of them behind an `SF_Filter`.
#pragma once

#include <cstdint>

class SampleBuffer;

namespace zaLib {

class SF_Filter {
public:
    // At or above this corner frequency a filter is off and passes its input.
    static constexpr float kBypassCutoffHz = 19000.0f;

    SF_Filter() = default;
    virtual ~SF_Filter() = default;

    virtual float GetCutoff() const { return cutoffHz; }
    virtual float GetQ() const { return q; }
    // Forgets the settings: cut-off and q become 0 and the filter is off
    // until the next `SetParams`.
    virtual void SetSampleRate(float rate);
    // Clears the filter's memory of earlier samples.
    virtual void Reset() {}
    // Stores the corner frequency and q (q below 0 is kept as 0); the filter
    // is on below the bypass frequency. The designs compute coefficients too.
    virtual void SetParams(float newCutoffHz, float newQ);
    // Pitch in absolute cents, resonance in centibels clamped to 0..960
    // (q = 10^(centibels / 200)).
    virtual void SetPitchAndResonance(int32_t cents, int32_t centibels);
    // A new pitch with the current q.
    virtual void SetPitch(int32_t cents);
    virtual float ProcessSample(float x) { return x; }
    // Samples 0..count-1 in place.
    virtual void ProcessBlock(float* samples, int32_t count);
    // The same over a channel's samples; a count beyond the values in use is
    // limited to them.
    void ProcessBlock(SampleBuffer& channel, int32_t count);

    bool IsEnabled() const { return enabled; }
    float GetSampleRate() const { return sampleRate; }

    // 440 x 2^((cents - 6900) / 1200), the power taken of the float step of
    // one cent.
    static float CentsToHz(int32_t cents);
    // 10^(centibels / 200), the power taken of the float step of one centibel.
    static float CentibelsToGain(int32_t centibels);

protected:
    bool enabled = false;
    float sampleRate = 44100.0f;
    float cutoffHz = 0.0f;
    float q = 0.0f;
};

// The biquad: y = a0 x + a1 x1 + a2 x2 - b1 y1 - b2 y2. Its own `SetParams`
// only stores the settings; the designs below compute the coefficients, and
// the derived filters choose one as their `SetParams`.
class ButterworthFilter : public SF_Filter {
public:
    using SF_Filter::ProcessBlock;

    void Reset() override;
    float ProcessSample(float x) override;
    void ProcessBlock(float* samples, int32_t count) override;

    // Each design returns at once when cut-off and q are those stored, else
    // stores them as the base `SetParams` does and computes.
    void SetLowPass(float newCutoffHz, float newQ);
    // Band-pass of bandwidth cut-off / q.
    void SetBandPass(float newCutoffHz, float newQ);
    // The low-pass and band-pass coefficients added term by term.
    void SetLowPassPlusBand(float newCutoffHz, float newQ);
    // q read as a resonance in decibels; coefficients only while on.
    void SetResonantLowPass(float newCutoffHz, float newQ);
    // Coefficients only while on.
    void SetPeakDesign(float newCutoffHz, float newQ);

protected:
    // True when the settings are new; they are then stored.
    bool StoreChanged(float newCutoffHz, float newQ);

    float x1 = 0.0f;
    float x2 = 0.0f;
    float y1 = 0.0f;
    float y2 = 0.0f;
    float a0 = 0.0f;
    float a1 = 0.0f;
    float a2 = 0.0f;
    float b1 = 0.0f;
    float b2 = 0.0f;
};

// The second-order Butterworth high-pass; at a few Hz it removes DC offset.
class HighPassFilter : public ButterworthFilter {
public:
    void SetParams(float newCutoffHz, float newQ) override;
};

// A two-pole low-pass that runs whether on or off (it has no bypass).
class CheapLowPassFilter : public ButterworthFilter {
public:
    using SF_Filter::ProcessBlock;

    void Reset() override;
    void SetParams(float newCutoffHz, float newQ) override;
    float ProcessSample(float x) override;
    void ProcessBlock(float* samples, int32_t count) override;
};

// The synthesiser's voice filter: the resonant low-pass design as its
// `SetParams`, so the generators' cut-off cents and Q centibels set it
// through `SetPitchAndResonance` and `SetPitch`.
class LowPassResonantFilter : public ButterworthFilter {
public:
    void SetParams(float newCutoffHz, float newQ) override;
};

}  // namespace zaLib
