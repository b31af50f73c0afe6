// The dynamic shape of each staff as the other passes read it and as the
// accent pass lays it on: the level in force at a point (the staff's base
// volume, raised for soloists, or the last dynamic mark before the point),
// and the sforzando and fortepiano accents of the notes, either as a short
// controller span on a sustaining staff or as a velocity lift.
#pragma once

#include <cstdint>

#include "kinetica/model/interpretation_model.h"

namespace kinetica {

// Span flags of a dynamic mark: it is a mark, and its level is relative to
// the staff's base volume.
constexpr int32_t kSpanDynamicMark = 0x10;
constexpr int32_t kSpanRelativeLevel = 0x20;
// A dynamic mark of any level kind: key velocity (0x1), modulation (0x2)
// or volume (0x10); its level is its target.
constexpr int32_t kSpanLevelKinds = 0x13;
bool IsDynamicMark(const SpanEvent& span);
// Span flags of an accent's short span.
constexpr int32_t kSpanAccent = 0x4800000;

// Note flags the term pass gives to the three accent families.
constexpr uint32_t kNoteSforzando = 0x100000;
constexpr uint32_t kNoteFortepiano = 0x200000;
constexpr uint32_t kNoteFortepianissimo = 0x400000;
constexpr uint32_t kNoteControllerAccent = 0x1000;

// Dynamic approaches: which controller carries a staff's level.
constexpr int16_t kApproachVolume = 2;
constexpr int16_t kApproachModulation = 3;
constexpr int16_t kApproachExpression = 4;
constexpr int16_t kApproachVelocityOnly = 5;
constexpr int16_t kApproachExpressionOnly = 6;

// The technique "Base volume" action's raise for a staff, and the dynamic
// approach in force at a point: the technique passes answer them once
// they are set. Until then a staff has the standard raise of 15 and the
// volume approach.
struct DynamicsServices {
    // The first value of the staff's "Base volume" action; -1 when its
    // technique has none.
    int16_t (*baseVolumeActionValue)(int16_t slot) = nullptr;
    int16_t (*dynamicApproachAt)(int16_t slot, int16_t measure, int32_t position) = nullptr;
};
void SetDynamicsServices(const DynamicsServices& services);
int16_t DynamicApproachAt(int16_t slot, int16_t measure, int32_t position);

// The level (0-127) in force on the staff at the point; the span index of
// the mark that sets it goes to *markIndex (-1 when the base volume holds).
int16_t BaseDynamicLevel(int16_t slot, int16_t measure, int32_t position, int32_t* markIndex);

// The accents of the sforzando and fortepiano families on every note that
// carries one.
void InterpretAccents();

}  // namespace kinetica
