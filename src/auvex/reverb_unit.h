// ReverbUnit: the synthesiser's reverb. The four-line stereo effect over the
// reverb-send bus, its tail added to the left and right buses at the end of
// each chunk. Type 0 switches it off; the wet level scales what is added.
#pragma once

#include <cstdint>

#include "zalib/stereo_effect.h"

struct SynthBuses;

class ReverbUnit {
public:
    // Wet level 0.1 and the type's lines.
    void SetUp(int32_t type, float rate);
    // The type's line lengths (1: 10 ms, 2: 50 ms, 3: 80 ms, 5: 200 ms,
    // other: 100 ms base time), cleared; on unless the type is 0.
    void SetType(int32_t type, float rate);
    void SetWetLevel(float wet) { effect.SetLevel(wet); }
    // Lines and last outputs zeroed.
    void Clear() { effect.Reset(); }
    // The synthesiser's reverb controls: 0 the wet level (value x 0.02),
    // 1 the type, 2 nothing.
    void SetControl(int32_t parameter, int32_t value, float rate);
    // Adds the tail of the reverb-send bus's first n samples into the left
    // and right buses; nothing while off or at a wet level of 0.
    void Process(SynthBuses& buses, int32_t n);

    int32_t GetType() const { return effect.GetKind(); }
    bool IsEnabled() const { return effect.IsActive(); }
    float GetWetLevel() const { return effect.GetLevel(); }
    int32_t GetLineLength(int32_t line) const { return effect.GetLineLength(line); }

private:
    StereoEffect effect;
};
