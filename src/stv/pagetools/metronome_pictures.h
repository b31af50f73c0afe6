// Small pictures drawn straight on a device context: the metronome, its
// pendulum (drawn inverted, so a second drawing erases it) and the dotted
// cross-hair that is shown and hidden in balanced pairs. Rectangles are
// device rectangles, top above bottom. UI thread only.
#pragma once

#include <cstdint>

#include "win32/wintypes.h"

// The body (a trapezoid below the middle, a narrow pyramid above) and a
// small box below the middle; nothing when the metronome lies outside the
// clipping rectangle.
void DrawMetronome(HDC dc, const RECT& clip, const RECT& metronome);
// A line from the middle to the tip of position -2 (left edge) .. 2 (right
// edge), highest at 0. Leaves the context in inverting mode.
void DrawMetronomePendulum(HDC dc, int16_t position, const RECT& metronome);
// Shows (or hides) the dotted cross through the point over the union of the
// two rectangles. Shows and hides nest: only the first show draws it and
// only the hide that balances it erases it.
void ToggleCrossFeedback(HWND window, POINT point, const RECT& a, const RECT& b, bool show);
// The nesting count of the cross (0 when it is not shown).
int16_t GetCrossFeedbackCount();
