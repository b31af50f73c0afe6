// What the score window's bars share about their scroll bars: the bar's
// scroll bar stretched to the bar's right edge when the bar is resized, and
// the position a scroll code asks for.
#pragma once

#include <cstdint>
#include <functional>

#include "win32/wintypes.h"

// Widens the scroll bar from where it stands to `rightGap` pixels short of
// the bar's right edge; its height stays.
void StretchScrollToBarRight(HWND bar, HWND scroll, int rightGap);
// The position a scroll code gives from `position`: the thumb's for
// SB_THUMBPOSITION and SB_THUMBTRACK, 0 for SB_TOP, the largest for
// SB_BOTTOM, and `step(code)` added for the line and page codes; any other
// code keeps the position.
int64_t ScrolledBarPosition(int code, int64_t position, HWND scroll, const std::function<int32_t(int)>& step);
