// The view mode of a music window: how its view shows the score.
#pragma once

#include "win32/wintypes.h"

// View modes.
enum : int {
    kPageViewMode = 0,
    kScrollViewMode = 1,
    kStudioViewMode = 3,  // the second scroll-type view
};

// The view mode of the window's view state; page view when it has none.
int GetWindowViewMode(HWND window);
// Switches the window's view (page view for a window never switched).
void SetWindowViewMode(HWND window, int mode);
// The view mode of the current music window.
int GetCurrentViewMode();
