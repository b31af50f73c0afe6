#include "stv/shell/music_view_redraw.h"

#include "stv/shell/music_window.h"
#include "win32/winuser.h"

namespace {

int32_t g_musicViewClipRedraws = 0;

}  // namespace

bool RedrawMusicViewClipNow()
{
    ++g_musicViewClipRedraws;
    HWND view = GetMusicWindowItem(kMusicViewItem);
    if (!view)
        return false;
    // The view's paint draws the pages through the clip in force.
    InvalidateRect(view, nullptr, FALSE);
    UpdateWindow(view);
    return true;
}

int32_t CountMusicViewClipRedraws()
{
    return g_musicViewClipRedraws;
}
