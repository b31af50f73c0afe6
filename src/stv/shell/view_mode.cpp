#include "stv/shell/view_mode.h"

#include "stv/shell/music_window.h"

int GetWindowViewMode(HWND window)
{
    // Music windows carry no view state yet, so every window (and no window)
    // reads as page view.
    (void)window;
    return kPageViewMode;
}

int GetCurrentViewMode()
{
    return GetWindowViewMode(GetMusicWindowItem(kMusicWindowFrameItem));
}
