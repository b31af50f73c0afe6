// The zoom tool: a click zooms the score view in one step of the zoom
// ladder, a Ctrl-click out one step, and the place clicked stays under the
// pointer. It is also the middle button's tool while that button is held.
// UI thread only.
#pragma once

#include <cstdint>

#include "win32/wintypes.h"

struct TM_MOUSECLICK_DATA;

// False without a score view; true otherwise, also when the zoom is at the
// end of the ladder and nothing changes.
bool ZoomAtClick(const TM_MOUSECLICK_DATA& click);
bool ZoomToolProc(int32_t message, LPARAM data);
