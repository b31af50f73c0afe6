// The bytes of one 16-bit text unit, as the text streams and the editable
// text blocks write them: a single-byte unit gives its low byte, a
// double-byte unit its low then its high byte, and only when both fit.
#pragma once

#include <cstdint>

// Writes the unit's bytes at `out` (null: counts only) when they fit in
// `room` bytes, and adds their number to *count.
void WriteUnitBytes(uint16_t unit, char* out, int32_t room, int32_t* count);
