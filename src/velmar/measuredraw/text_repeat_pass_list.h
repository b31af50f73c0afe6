// The target list of a text repeat definition, drawn as "1, 2, 3" in the
// current font where a text repeat's text inserts its passes.
#pragma once

#include <cstdint>

// Draws (or with `measureOnly` only measures) the definition's target list
// (six numbers to an incidence from incidence 1, a 0 ending that
// incidence's numbers, at most 256) separated by ", " at (x, y). Answers
// the x after the text: x itself without numbers or a graphics context.
int32_t DrawTextRepeatTargetList(int32_t x, int32_t y, uint16_t definitionId, bool measureOnly);
