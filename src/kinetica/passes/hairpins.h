// Long notes that no hairpin shapes still breathe: a note (or a chain of
// tied notes) lasting more than a second, or held under a fermata, swells
// up over part of its length and falls away before its end.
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

}  // namespace kinetica
