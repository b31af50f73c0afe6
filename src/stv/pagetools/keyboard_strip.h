// The vertical piano keyboard at the left edge of the MIDI tool's data
// window: pitches run upwards at two pixels a semitone, so an octave of
// seven white keys is 24 pixels high, drawn with plain lines from the
// boundary below the reference key (middle C) up and down to the edges.
#pragma once

#include <cstdint>

#include "win32/wintypes.h"

// The height of white key `index` (0-6, counted upwards from C) on screen:
// -3 or -4, negative because up is towards smaller y.
int16_t KeyboardStep(int32_t index);
// One key boundary at y: a line across the strip, the strip's right edge up
// over the key's own height and, where a black key sits on the boundary,
// its two edges from the left to `blackRight`.
void DrawKeyboardKeyLine(HDC dc, int32_t y, int32_t index, int32_t blackRight, const RECT& keyboard);
// Every key boundary of `keyboard` with the reference key's y; nothing when
// the strip lies outside the clipping rectangle.
void DrawKeyboardStrip(HDC dc, const RECT& clip, const RECT& keyboard, int32_t referenceY);
