// The pass numbers of a text repeat definition, drawn as "1, 2, 3" in the
// current font where a text repeat's text inserts its passes.
//
// Still waiting: the rest of the measure drawing (repeat items of a
// measure, barlines, dots); only what text repeats insert is here.
#pragma once

#include <cstdint>

// Draws (or with `measureOnly` only measures) the definition's passes (its
// pass list, zero-terminated, at most 256) separated by ", " at (x, y).
// Answers the x after the text: x itself without passes or a graphics
// context.
int32_t DrawTextRepeatPassList(int32_t x, int32_t y, uint16_t definitionId, bool measureOnly);
