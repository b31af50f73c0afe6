// The screen display list of the current tracker list copied straight into
// a window: replayed whole into an off-screen copy of the window at a scale
// and put on the window with one blit.
#pragma once

#include "win32/wintypes.h"

// Nothing without a current tracker list or when no off-screen copy of the
// window can be made; the window shows white paper when the list has no
// records.
void ReplayScreenDisplayListToWindow(HWND window, float scale);
