// Numbers drawn as text in the current font of the current graphics
// context. The measure-only flag measures without drawing.
#pragma once

#include <cstdint>

// (FormatShort, the decimal text of a 16-bit value, is in lyric_text.h.)

// The number's advance, rounded half away from zero to whole VVPU; 0 without
// a graphics context.
int32_t DrawNumber(int32_t number, int32_t x, int32_t y, bool measureOnly);
// A whole number and a fraction remainder / divisor written as decimals:
// each whole divisor in the remainder moves the whole number one step away
// from zero, then "." and up to the document's number of decimal places
// (none when that is 0), stopping when nothing remains. Answers the x after
// the last glyph; x for a divisor of 0.
int32_t DrawNumberWithFraction(int32_t whole, int32_t remainder, int32_t divisor, int32_t x, int32_t y,
                               bool measureOnly);
