/*
 * Computes a level from the time spent in the current stage. Set stores the times and goes idle,
 * Start derives the slopes and enters the delay, and Advance then moves through the stages up to
 * sustain, where the level stays until Release.
 */
#include "auvex/sf_envelope.h"

#include <algorithm>

#include "auvex/synth_units.h"

namespace zaLib {

namespace {

constexpr int32_t kFullSustain = 1000;

float Rate(float seconds, float whenZero)
{
    return seconds != 0.0f ? 1.0f / seconds : whenZero;
}

}  // namespace

void SF_Envelope::Reset()
{
    stage = kIdle;
    time = 0.0f;
    level = 0.0f;
}

void SF_Envelope::Set(int32_t delayTc, int32_t attackTc, int32_t holdTc, int32_t decayTc, int32_t sustain,
                      int32_t releaseTc)
{
    using synth_units::TimecentsToSeconds;
    delay = TimecentsToSeconds(delayTc);
    attack = TimecentsToSeconds(attackTc);
    hold = TimecentsToSeconds(holdTc);
    decay = TimecentsToSeconds(decayTc);
    release = TimecentsToSeconds(releaseTc);
    const int32_t e = std::min(sustain, kFullSustain);
    // A sustain of 200 gives a level of 0.8.
    sustainLevel = float(kFullSustain - e) * 0.001f;
    Reset();
}

void SF_Envelope::Start()
{
    attackRate = Rate(attack, 0.0f);
    decaySlope = decay != 0.0f ? -1.0f / decay : 0.0f;
    releaseRate = Rate(release, 1.0f);
    level = 0.0f;
    stage = kDelay;
    time = 0.0f;
    // Passes through stages of zero length at once, so the level is right before any time has gone
    // by.
    Advance(0.0f);
}

void SF_Envelope::Release()
{
    time = 0.0f;
    releaseRate = Rate(release, 1.0f);
    stage = kRelease;
}

void SF_Envelope::Advance(float dt)
{
    time += dt;
    switch (stage) {
    case kDelay:
        if (time < delay)
            return;
        stage = kAttack;
        // The time left over counts towards the next stage, so a long chunk can cross several.
        time -= delay;
        [[fallthrough]];
    case kAttack:
        if (time < attack) {
            const int32_t d = synth_units::AmplitudeToCentibels(double(time) * attackRate);
            if (d > -synth_units::kSilentCentibels)
                level = 1.0f + float(d) / float(synth_units::kSilentCentibels);
            if (level < 1.0f)
                return;
        }
        stage = kHold;
        level = 1.0f;
        time -= attack;
        [[fallthrough]];
    case kHold:
        if (time < hold)
            return;
        stage = kDecay;
        time -= hold;
        [[fallthrough]];
    case kDecay:
        if (time < decay) {
            // The slope would reach 0 after the full decay time but stops at the sustain level:
            // for 0.8, after a fifth of it.
            level = 1.0f + time * decaySlope;
            if (level > sustainLevel)
                return;
        }
        stage = kSustain;
        level = sustainLevel;
        return;
    case kSustain:
        return;
    case kRelease:
        if (time < release) {
            // The rate is for a fall from full level, so a release from 0.5 takes half the release
            // time.
            level -= dt * releaseRate;
            if (level <= 0.0f) {
                level = 0.0f;
                stage = kIdle;
            }
        } else {
            level = 0.0f;
            stage = kIdle;
        }
        return;
    default:
        return;
    }
}

}  // namespace zaLib
