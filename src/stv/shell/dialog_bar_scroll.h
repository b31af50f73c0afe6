// What the score window's bars share about their scroll bars: the bar's
// scroll bar stretched to the bar's right edge when the bar is resized, and
// the position a scroll code asks for.
#pragma once

#include <cstdint>
#include <functional>

#include "win32/wintypes.h"
#include "win32/winuser.h"

// Widens the scroll bar from where it stands to `rightGap` pixels short of
// the bar's right edge; its height stays.
void StretchScrollToBarRight(HWND bar, HWND scroll, int rightGap);
// The position a scroll code gives from `position`: the thumb's for
// SB_THUMBPOSITION and SB_THUMBTRACK, 0 for SB_TOP, the largest for
// SB_BOTTOM, and `step(code)` added for the line and page codes; any other
// code keeps the position.
int64_t ScrolledBarPosition(int code, int64_t position, HWND scroll, const std::function<int32_t(int)>& step);
// The scroll bar's range for positions `minimum` to `maximum` with a thumb
// of `pageSize`: its own maximum is maximum + pageSize - 1, redrawn.
void SetBarScrollRange(HWND scroll, int32_t minimum, int32_t maximum, int32_t pageSize);
// The range as set: false when the scroll bar cannot answer.
bool GetBarScrollRange(HWND scroll, int32_t* minimum, int32_t* maximum, int32_t* pageSize);
// Shows a device length of the view at its zoom in the status bar: the
// length in the current measurement unit with 5 decimals and no unit name
// put into the string's format.
void ShowBarLengthStatus(int stringId, int32_t deviceLength, bool vertical);
// Gives a bar's edit box the window procedure `proc`, the bar's window in
// its user data, and keeps the box's own procedure in `kept` (not when the
// box already has `proc`). False without a box.
bool SubclassBarEditBox(HWND box, HWND bar, WNDPROC proc, WNDPROC& kept);
// After a bar moved the window: the rulers follow, the current tool hears
// of it and the status line returns to its idle message; the window is
// redrawn with hint 8 when `fullRedraw`, else with hint 10.
void AfterBarMovedWindow(bool fullRedraw);
