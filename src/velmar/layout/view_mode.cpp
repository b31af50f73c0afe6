#include "velmar/layout/view_mode.h"

#include <map>

#include "velmar/util/music_window.h"
#include "win32/winuser.h"

namespace {

// The modes set on windows; a window without one shows page view.
std::map<HWND, int>& WindowViewModes()
{
    static std::map<HWND, int> modes;
    return modes;
}

// A destroyed window's mode goes with it: a window made later with the same
// handle starts in page view like any other.
void ForgetDestroyedWindowViewMode(HWND window)
{
    WindowViewModes().erase(window);
}

}  // namespace

int GetWindowViewMode(HWND window)
{
    const auto found = WindowViewModes().find(window);
    return window && found != WindowViewModes().end() ? found->second : kPageViewMode;
}

void SetWindowViewMode(HWND window, int mode)
{
    if (!window)
        return;
    if (mode == kPageViewMode) {
        WindowViewModes().erase(window);
        return;
    }
    StvSetWindowDestroyedHook(&ForgetDestroyedWindowViewMode);  // once, however often set
    WindowViewModes()[window] = mode;
}

int GetCurrentViewMode()
{
    return GetWindowViewMode(GetMusicWindowItem(kMusicWindowFrameItem));
}
