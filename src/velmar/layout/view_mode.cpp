#include "velmar/layout/view_mode.h"

#include <map>

#include "velmar/util/music_window.h"

namespace {

// The modes set on windows; a window without one shows page view.
std::map<HWND, int>& WindowViewModes()
{
    static std::map<HWND, int> modes;
    return modes;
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
    if (mode == kPageViewMode)
        WindowViewModes().erase(window);
    else
        WindowViewModes()[window] = mode;
}

int GetCurrentViewMode()
{
    return GetWindowViewMode(GetMusicWindowItem(kMusicWindowFrameItem));
}
