// The insert marker of texts that take a value at one place (text repeats:
// the jump target's text, a measure number or the passes). A single "#"
// marks the place; "##" stands for a literal "#".
#pragma once

#include <cstdint>

#include "velmar/util/fontspec.h"

// Scans the first `length` bytes of `text` (which must hold a terminating
// zero at `length`) character by character in the font's encoding. Each
// "##" on the way is reduced to one "#" in the text and in `length`; the
// answer is the 1-based byte position of the first "#" not followed by
// another, 0 when there is none (or for a null text or a length below 1).
int32_t FindTextInsertMarker(char* text, int32_t& length, const FONTSPEC& font);
