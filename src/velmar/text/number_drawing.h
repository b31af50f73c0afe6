// Numbers drawn as text in the current font of the current graphics
// context. The measure-only flag measures without drawing.
//
// The mixed number is written on one line as "whole num/den" until the styled
// text can set a stacked fraction.
#pragma once

#include <cstdint>

// The number's advance, rounded half away from zero to whole VVPU; 0 without
// a graphics context.
int32_t DrawNumber(int32_t number, int32_t x, int32_t y, bool measureOnly);
// A whole number followed by a fraction (the whole left out when it is 0 and
// a fraction follows); the advance as for DrawNumber. A denominator of 0 or
// less draws the whole number alone.
int32_t DrawMixedNumber(int32_t whole, int32_t numerator, int32_t denominator, int32_t x, int32_t y,
                        bool measureOnly);
