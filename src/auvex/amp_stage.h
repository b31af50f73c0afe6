// AmpStage: a zone's gain. Its attenuation is the sum of four terms in
// centibels (the zone's attenuation generator, what its modulators add from
// the velocity and the controllers, the modulation LFO and the envelope);
// a chunk ramps from the last chunk's attenuation to the new one
// over its first samples, so steps in level do not click, then adds the
// zone's scratch bus into the left, right and reverb-send buses.
#pragma once

#include <cstdint>

struct SynthBuses;

class AmpStage {
public:
    void Prepare(float outputRate);
    // The attenuation generator's and the modulators' centibels, the volume
    // envelope's level, pan (0.1 %), chorus and reverb sends (0-1000).
    void Start(int32_t attenuation, int32_t modulated, float envelopeLevel, int32_t pan, int32_t chorus,
               int32_t reverb);
    // The sum of the terms held to 0..960, as the last attenuation before
    // the first chunk.
    void SetPreviousFromTerms();
    // Scales the scratch bus's first n samples and adds them to the buses.
    void Mix(SynthBuses& buses, int32_t n);

    void SetModulatedAttenuation(int32_t centibels) { modulated = centibels; }
    void SetPan(int32_t pan);
    void SetChorus(int32_t send);
    void SetReverb(int32_t send);
    void SetLfoAttenuation(int32_t centibels) { lfo = centibels; }
    void SetEnvelopeAttenuation(int32_t centibels) { envelope = centibels; }

    int32_t TermSum() const { return initial + modulated + lfo + envelope; }
    int32_t GetPreviousAttenuation() const { return previous; }
    int32_t GetModulatedAttenuation() const { return modulated; }
    int32_t GetInitialAttenuation() const { return initial; }
    int32_t GetEnvelopeAttenuation() const { return envelope; }
    int32_t GetRampLength() const { return rampLength; }
    float GetLeftGain() const { return leftGain; }
    float GetRightGain() const { return rightGain; }
    float GetChorusGain() const { return chorusGain; }
    float GetReverbGain() const { return reverbGain; }

private:
    float outputRate = 44100.0f;
    int32_t previous = 0;
    int32_t rampLength = 0;
    int32_t initial = 0;
    int32_t modulated = 0;
    int32_t lfo = 0;
    int32_t envelope = 0;
    float leftGain = 0.70710678f;
    float rightGain = 0.70710678f;
    float chorusGain = 0.0f;
    float reverbGain = 0.0f;
};
