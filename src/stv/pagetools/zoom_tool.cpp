#include "stv/pagetools/zoom_tool.h"

#include <algorithm>

#include "stv/tools/stavio_tool.h"
#include "stv/tools/stv_tool_manager.h"
#include "stv/tools/tool_registration.h"
#include "stv/ui/music_view_scroll_range.h"
#include "stv/ui/music_view_services.h"
#include "velmar/layout/view_mode.h"
#include "velmar/util/app_globals.h"
#include "velmar/util/music_window.h"
#include "velmar/util/tool_key_messages.h"
#include "win32/winuser.h"
#include "resources/resource_ids.h"

namespace {

// The scroll position that keeps a view point `at` pixels from the view's
// edge where it was when the view went from `before` to `after` percent:
// zooming scales the scroll position and the view's margin alike, so that
// point moved to at * after / before.
int32_t KeptScrollPosition(int32_t scaledPosition, int32_t at, int16_t before, int16_t after, int32_t maximum)
{
    const int64_t moved = int64_t(at) * (after - before) / before;
    return int32_t(std::clamp<int64_t>(scaledPosition + moved, 0, std::max(maximum, 0)));
}

}  // namespace

bool ZoomAtClick(const TM_MOUSECLICK_DATA& click)
{
    int32_t mode = 0;
    int16_t before = 0;
    if (!GetCurrentViewModeAndZoom(&mode, &before) || before <= 0 || !MainWindowHandle)
        return false;
    // The view's own zoom commands, as Ctrl+= and Ctrl+- give them, so the
    // ladder and the view's limits are the same as from the keys.
    SendMessageA(MainWindowHandle, WM_COMMAND, click.control ? ID_VIEW_ZOOM_OUT : ID_VIEW_ZOOM_IN, 0);
    int16_t after = before;
    if (!GetCurrentViewModeAndZoom(&mode, &after) || after == before)
        return true;
    SetVertScrollPos(KeptScrollPosition(GetVertScrollPos(), click.y, before, after, GetVertScrollRangeMax()),
                     kViewScrollNoUpdate);
    // The scroll view's horizontal place is its measure bar, which a zoom
    // leaves at the measure it shows.
    if (mode == kPageViewMode)
        SetPageBarScrollPos(KeptScrollPosition(GetPageBarScrollPos(), click.x, before, after, GetPageBarScrollMax()),
                            kViewScrollNoUpdate);
    SetDrawingOriginFromScroll();
    if (HWND view = GetMusicWindowItem(kMusicViewItem))
        InvalidateRect(view, nullptr, FALSE);
    UpdateMusicWindowRulers();
    return true;
}

bool ZoomToolProc(int32_t message, LPARAM data)
{
    return AnswerPressToolMessage(message, data, &ZoomAtClick);
}

STV_REGISTER_TOOL_PROCS(ZoomToolProc, 11, kToolProcsWithServices)
{
    manager.RegisterToolProc(STID_Zoom, &ZoomToolProc);
}
