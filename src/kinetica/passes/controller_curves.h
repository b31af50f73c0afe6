// Continuous data is built from ramps: a start point and value, an end
// point and value and a curve, laid out as controller events about twenty
// times a second. On them rest the shapes several passes share: the
// pitch-bend glide from one note to the next, the wobble of a guitar note,
// the ramp of a dynamic span; and the velocity offsets of the notes under
// an analysed phrase by its dynamic segments.
#pragma once

#include <cstdint>

#include "kinetica/model/interpretation_model.h"

namespace kinetica {

// Curve flags of a ramp request; none of them is the straight line.
constexpr uint16_t kRampQuadratic = 0x200;
constexpr uint16_t kRampCubic = 0x400;
constexpr uint16_t kRampCircular = 0x800;
// The ramp begins with an extra event of value 0.
constexpr uint16_t kRampFromZero = 0x8000;

// The controller kind that carries a dynamic level.
constexpr int16_t kControllerExpression = 9;

// A ramp request: the start in the event's own fields, the end measure,
// position and value in its data, in that order.
ControllerEvent RampRequest(int16_t slot, int16_t kind, uint16_t flags, int16_t measure, int32_t position,
                            int16_t value, int16_t endMeasure, int32_t endPosition, int32_t endValue);
void RampEnd(const ControllerEvent& request, int16_t& measure, int32_t& position, int32_t& value);

// Adds the events of the ramp; every one a copy of the request with its
// measure, position and value changed. Returns the order position of the
// last one inserted (0 when none).
int32_t BuildControllerRamp(const ControllerEvent& request);

// Glides from note a to note b by pitch bend: `via` a third note to pass
// through, 0 none, -1 the fixed bends of solo-string libraries; `maximum`
// the widest interval (0: the preference's bend range). 2 when note a is
// now played by b's glide and the caller is to silence it, else 0.
constexpr int32_t kGlideFixedBends = -1;
constexpr int32_t kGlideSilenceFirst = 2;
int32_t PitchBendGlide(int32_t a, int32_t b, int32_t via, int32_t maximum);

// The decaying pitch wobble of a guitar note (kind 1), or the pitch-bend
// shake of a wind note over the note and its shake continuations (kind 2),
// which it takes over. Returns the order position of its last event.
constexpr int32_t kShakeWobble = 1;
constexpr int32_t kShakeBend = 2;
int32_t ShakeCurve(int32_t note, int32_t kind);

// The controller ramp of a dynamic span, on the controller that carries
// the level in the dynamic approach (2 volume, 3 modulation, 4 and 6
// expression); the one-argument form asks the approach in force at the
// span's start.
void SpanRamp(const SpanEvent& span, int16_t approach);
void SpanRamp(const SpanEvent& span);

// The automatic vibrato of the expression-only (6) span on a solo-string
// staff: modulation rising and falling over each long note or tied chain,
// and channel pressure under it. The one-argument form asks the approach
// in force at the span's start.
constexpr int16_t kPrefAutoVibrato = 0x4000;
void AutoVibrato(const SpanEvent& span, int16_t approach);
void AutoVibrato(const SpanEvent& span);

// Velocity offsets of the notes under the analysed span, by the dynamic
// segments that open with span `opening` of the span list: a swell towards
// the target level, or a fixed attack for the modulation (3) and
// expression-only (6) approaches (false for the others or without an
// opening span).
void SpanVelocitySwell(const SpanEvent& span, int32_t target, int32_t opening);
bool SpanAttackVelocities(const SpanEvent& span, int16_t approach, int32_t opening);

}  // namespace kinetica
