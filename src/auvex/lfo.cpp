/*
 * Steps a triangle wave through time. The setters only store delay and rate; Start resets the
 * state and turns the rate into a slope, which Advance then applies to value in the current stage.
 */
#include "auvex/lfo.h"

#include <cmath>

#include "auvex/synth_units.h"

void Lfo::Set(int32_t delayTimecents, int32_t frequencyCents)
{
    SetSeconds(synth_units::TimecentsToSeconds(delayTimecents), synth_units::AbsoluteCentsToHz(frequencyCents));
}

void Lfo::SetSeconds(float delaySeconds, float hz)
{
    delay = delaySeconds;
    frequency = hz;
}

void Lfo::Start()
{
    elapsed = 0.0f;
    // Four units of travel per period: 0 to 1, to -1, back to 0.
    slope = frequency > 0.0f ? 4.0f * frequency : 0.0f;
    value = 0.0f;
    stage = kDelay;
    Advance(0.0f);
}

void Lfo::Advance(float dt)
{
    switch (stage) {
    case kDelay:
        elapsed += dt;
        if (elapsed < delay)
            return;
        stage = kRising;
        // Only time beyond the delay moves the wave: delay 0.5 and elapsed 0.6 leave 0.1.
        dt = elapsed - delay;
        [[fallthrough]];
    case kRising:
        value += slope * dt;
        if (value > 2.0f)
            value = std::fmod(value, 2.0f);
        if (value >= 1.0f) {
            stage = kFalling;
            // Overshoot is mirrored at the peak: 1.2 becomes 0.8.
            value = 2.0f - value;
        }
        return;
    case kFalling:
        value -= slope * dt;
        if (value < -2.0f)
            value = std::fmod(value, 2.0f);
        if (value <= -1.0f) {
            stage = kRising;
            value = -2.0f - value;
        }
        return;
    default:
        return;
    }
}
