// Bringing one screen tracker (one staff of one system on screen) fully into
// the current music window. UI thread only.
#pragma once

#include <cstdint>

#include "win32/wintypes.h"

// Device distances kept free around the tracker when none are given.
constexpr RECT kTrackerIntoViewMargins{10, 25, 10, 25};

// Scrolls the current music window so that the tracker's rectangle lies
// inside the view with the margins (left wins over right and top over
// bottom when it does not fit); redraws when asked and it scrolled, or
// always with `force`. Answers the tracker of that staff and measure after
// scrolling, or the index unchanged when there is no such tracker.
int32_t ScrollTrackerIntoView(int32_t index, const RECT* margins, bool redraw, bool force);
