// The stereo pan of an audio source: a pan value and a pan law give four
// gains (each input side into each output side) and two output levels, and
// are applied in place to the left and right channels of a block of audio.
#pragma once

#include <cstdint>

class AudioBufferSet;

// Pan laws.
enum : int32_t {
    kPanLawAttenuate = 0,  // any law but the two below: the far side is turned down
    kPanLawCrossfeed = 1,  // the far side's input moves into the near side
    kPanLawBalanceBoost = 2,  // balance, the near side boosted
};

class PanBehavior {
public:
    // Law 0, then the gains of `pan`.
    explicit PanBehavior(float pan = 0.0f);
    virtual ~PanBehavior() = default;

    // A change smaller than the float step at 1 (2^-23) is ignored.
    virtual void SetPan(float pan);
    virtual float GetPan() const { return pan; }
    virtual void SetPanLaw(int32_t panLaw);
    // Channel 0 is left, 1 right; nothing while centred or for fewer than
    // two channels.
    virtual void Apply(AudioBufferSet& block) const;

    void UpdateGains();
    int32_t GetPanLaw() const { return law; }
    bool IsActive() const { return active; }

    float pan = 0.0f;
    int32_t law = kPanLawAttenuate;
    float leftToLeft = 1.0f;
    float rightToLeft = 0.0f;
    float leftToRight = 0.0f;
    float rightToRight = 1.0f;
    float leftLevel = 1.0f;
    float rightLevel = 1.0f;
    bool active = false;
};
