// The synthesiser's envelopes: delay, attack, hold, decay, sustain and
// release, set in timecents and a sustain in tenths of a percent, advanced
// once per rendered chunk. The level runs 0..1; for the volume envelope it
// is read on the gain stage's decibel-linear scale (level 0.5 is 48 dB
// down), so the attack raises the level by its centibels to sound linear in
// amplitude. SF_VolEnvelope is the same envelope in the volume's place.
#pragma once

#include <cstdint>

namespace zaLib {

class SF_Envelope {
public:
    enum Stage : int32_t { kIdle = 0, kDelay, kAttack, kHold, kDecay, kSustain, kRelease };

    virtual ~SF_Envelope() = default;
    // Idle at level 0.
    virtual void Reset();
    // Times in timecents; a sustain of 1000 or more sustains at level 0.
    virtual void Set(int32_t delay, int32_t attack, int32_t hold, int32_t decay, int32_t sustain, int32_t release);
    // From the delay stage at level 0, advanced by nothing.
    virtual void Start();
    // The release falls from wherever the level stands.
    virtual void Release();
    // Moves on by `seconds`, through as many stages as that time covers.
    virtual void Advance(float seconds);

    float GetLevel() const { return level; }
    int32_t GetStage() const { return stage; }
    float GetSustainLevel() const { return sustainLevel; }

protected:
    float time = 0.0f;
    float attackRate = 0.0f;
    float decaySlope = 0.0f;
    float releaseRate = 0.0f;
    float delay = 0.0f;
    float attack = 0.0f;
    float hold = 0.0f;
    float decay = 0.0f;
    float release = 0.0f;
    float sustainLevel = 1.0f;
    float level = 0.0f;
    int32_t stage = kIdle;
};

class SF_VolEnvelope : public SF_Envelope {};

}  // namespace zaLib
