// The dynamic shape of each staff, phrase by phrase: which level the
// hairpins of a phrase lead to, the velocities of the notes under them or
// the volume, expression and modulation ramps that carry them, and the
// level anchors around each phrase. Long notes that no hairpin shapes
// still breathe: a note (or a chain of tied notes) lasting more than a
// second, or held under a fermata, swells up over part of its length and
// falls away before its end.
#pragma once

#include <cstdint>

#include "kinetica/model/interpretation_model.h"

namespace kinetica {

// A staff measure that a hairpin of its staff lies over.
constexpr int32_t kCellUnderHairpin = 0x10000000;
// The analysed span holds swells of its own.
constexpr int32_t kSpanHasSwells = 0x200;
// Span flags of the swells.
constexpr uint32_t kSwellRise = 0x83000000u;
constexpr uint32_t kSwellFall = 0x85000000u;
constexpr uint32_t kSwellOfControllerAccent = 0x20000000u;
constexpr uint32_t kSwellEndingFall = 0x5000000u;
// Preference option: the last long note of a phrase only falls away.
constexpr int16_t kOptionDiminuendoOnLongEndings = 0x8;

// Adds the swells of the long notes of layer 1 of the span's staff between
// its start and its end; true when it added one (the span then carries
// kSpanHasSwells). The span is the caller's own, not an element of the
// span list, which the swells may grow.
bool AddLongNoteSwells(SpanEvent& span);

// Span flags the hairpin pass reads and sets.
constexpr int32_t kSpanRealised = 0x20000;
constexpr int32_t kSpanEndFromFollowing = 0x8000000;
// Preference values that keep hairpins off the controllers.
constexpr int16_t kHairpinKeyVelocityOnly = 2;
constexpr int16_t kContinuousDataNoEffect = 3;
// The controller event flag of a level set exactly at its point.
constexpr uint16_t kControllerNotAnticipated = 0x8;

// The analysed span's fields the hairpin pass fills besides the phrase:
// the dynamic approach in force at its start, the dynamic mark in force
// there (the opening span, -1 when none) and its first hairpin (-1).
inline int16_t& PhraseApproach(SpanEvent& span)
{
    return span.code;
}
inline int32_t& PhraseOpeningSpan(SpanEvent& span)
{
    return span.mergedWith;
}
inline int32_t& PhraseFirstHairpin(SpanEvent& span)
{
    return span.partner;
}

// A span that changes the level over time (not a dynamic mark): hairpins,
// accent spans and swells.
bool IsHairpin(const SpanEvent& span);

// The highest level the hairpins of the span reach (settling each one's
// start and target level on the way), or -1 when the span holds none.
// Stores the opening span and the first hairpin in the span; adds the
// swells of long notes when the style shapes them.
int32_t SpanTargetLevel(SpanEvent& span);
// Velocity changes of the notes under each hairpin of the span.
void ApplyVelocityHairpins(SpanEvent& span);
// The controller ramps of the span's hairpins and the levels around them;
// the number of hairpins realised.
int32_t RealizeHairpinControllers(SpanEvent& span);
// Volume events just before the span and just after it.
void AddLevelAnchors(const SpanEvent& span, int16_t level);
// Walks the staff phrase by phrase; the measure where the walk ended (the
// one after the chunk's last when it walked to the end, so 32 bits).
int32_t InterpretStaffHairpins(int16_t slot);
// The run's pass: accents, then every staff's hairpins; false on a cancel.
bool InterpretHairpins();
// After each technique change, the controllers that the new sound needs.
bool ResendTechniqueControllers();
void InstallHairpinPasses();

}  // namespace kinetica
