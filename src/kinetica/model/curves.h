// The numeric laws that shape a performance: the timing offset that follows
// the beats of a measure (the rhythmic feel), the power and sine laws that
// map a level onto a controller value, the velocity ramp a span lays over
// its notes, and the level a hairpin or automatic expression reaches.
#pragma once

#include <cstdint>

#include "kinetica/model/interpretation_model.h"

namespace kinetica {

// The values of the style, the preference set and the working settings of
// a run that the laws read; the run fills them before its passes.
struct CurveSettings {
    int16_t rhythmicFeel = 0;   // percent
    int16_t mood = 0;           // percent
    int16_t swing = 0;          // the style's swing value
    bool viennaWaltzFeel = false;
    int16_t startStopMode = 0;  // of the preference set; 3: no effect
    int16_t autoExpressionLevel = 0;
    int16_t hairpinPairLevel = 0;
};

constexpr int16_t kStartStopNoEffect = 3;

// The offset in VDU of a note starting at the point.
int16_t BeatTimingOffset(int16_t measure, int32_t position, const CurveSettings& settings);
int16_t SwingSixth(const CurveSettings& settings);
// The exponent of a controller curve (index 1-31; others give the linear
// curve's 1.0).
double ControllerCurveExponent(int32_t index);
int32_t ScaleControllerLevel(int32_t level, int32_t reference, int32_t value, const SpanEvent& span);
// Ramps the velocities of the notes under the span from its start level to
// its end level; notes after its end and before its effective end get the
// whole difference.
void ApplySpanRamp(SpanEvent& span);

// HairpinTargetLevel flags.
constexpr uint32_t kLevelShortRise = 0x40000;
constexpr uint32_t kLevelLongRise = 0x80000;
constexpr uint32_t kLevelHalfDrop = 0x100000;
constexpr uint32_t kLevelToNothing = 0x200000;
constexpr uint32_t kLevelAutomatic = 0x1000000;
constexpr uint32_t kLevelRising = 0x2000000;
constexpr uint32_t kLevelFalling = 0x4000000;
constexpr uint32_t kLevelStrongRise = 0x10000000;
constexpr uint32_t kLevelHalved = 0x20000000;
constexpr uint32_t kLevelPaired = 0x40000000;
constexpr uint32_t kLevelEmphasis = 0x80000000;
int32_t HairpinTargetLevel(int32_t level, uint32_t flags, int32_t shortness, int32_t spanIndex,
                           const CurveSettings& settings);

}  // namespace kinetica
