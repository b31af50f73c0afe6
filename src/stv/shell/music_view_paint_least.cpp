#include "stv/shell/music_view_paint.h"
#include <algorithm>

#include "stv/shell/music_view_scroll.h"
#include "stv/shell/music_window.h"
#include "stv/shell/music_window_access.h"
#include "stv/shell/stavio_child_frame.h"
#include "stv/shell/stavio_view.h"
#include "stv/tools/score_region_drawing.h"
#include "velmar/db/document_table.h"
#include "velmar/graphics/egraphics_context.h"
#include "velmar/graphics/gstate.h"
#include "velmar/layout/page_spec.h"
#include "velmar/measuredraw/page_drawer.h"
#include "velmar/playback/page_view_staff_list.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/placed/offscreen_bitmap.h"
#include "velmar/settings/texture_settings.h"
#include "velmar/view/view_mode.h"
#include "win32/wingdi.h"

namespace {

// The pages in sight, each drawn whole by the page drawer into the current
// context at the zoom; the trackers go to the window's list.
void DrawVisiblePages(float zoom)
{
    int32_t first = 0;
    int32_t last = 0;
    if (!GetVisiblePageRange(&first, &last))
        return;
    IMTREPORTLIST* kept = GetCurrentTrackerList();
    IMTREPORTLIST local;
    IMTREPORTLIST& list = kept ? *kept : local;
    if (!kept)
        SetCurrentTrackerList(&local);
    list.ClearTrackers();
    const float keptFontScaling = GlobalGState.GetFontScaling();
    GlobalGState.SetFontScaling(zoom, true);
    PageDrawer drawer(list);
    const int32_t pages = GetPageCount();
    for (int32_t page = std::max<int32_t>(1, first); page <= last && page <= pages && page <= 0x7FFF; ++page)
        drawer.DrawPage(int16_t(page), GetScoreSpecialStaffFlag(), nullptr, true, kLayoutModeDraw, nullptr, false);
    GlobalGState.SetFontScaling(keptFontScaling, true);
    if (!kept)
        SetCurrentTrackerList(nullptr);
}

}  // namespace

void PaintMusicView(HWND window, HDC dc, const RECT& update)
{
    CStavioView* view = MusicViewFromWindow(window);
    if (!view || !dc || update.right <= update.left || update.bottom <= update.top)
        return;
    // The engine's globals hold the current window's state only: another
    // window shows its desk until it becomes current.
    CFrameWnd* frame = view->GetParentFrame();
    if (!frame || frame->GetSafeHwnd() != GetMusicWindowItem(kMusicWindowFrameItem)) {
        HBRUSH desk = CreateSolidBrush(GetBackgroundSettings().colour);
        FillRect(dc, &update, desk);
        DeleteObject(desk);
        return;
    }
    const float zoom = float(view->GetViewState()->Zoom());
    // Showing the pages is no change a person made: the document's changed
    // state is as it was before the paint.
    const int16_t document = view->GetViewState()->document;
    const int32_t dirty = GetDocumentDirty(document);
    OffscreenBitmap copy(window, kOffscreenScreenFormat);
    if (copy.IsValid() && copy.BeginDrawing(zoom)) {
        // Page 1's top edge sits at the drawing origin.
        GlobalGState.SetHardDisplacement(0, 0);
        GlobalGState.SetDeviceYBase(0);
        RECT first{};
        const int32_t page = GetMusicViewScrollState().currentPage;
        if (GetPageDeviceRect(int16_t(page > 0 ? page : 1), &first))
            GlobalGState.SetDeviceYBase(-first.top);
        if (auto* child = dynamic_cast<CStavioChildFrame*>(frame))
            child->ApplyDrawingOrigin();
        copy.DrawViewBackground();
        RECT client{};
        GetClientRect(window, &client);
        if (GetCurrentViewMode() == kPageViewMode)
            DrawVisiblePages(zoom);
        else
            DrawViewScoreRegion(0, zoom, client);
        GlobalGState.GetCurrentContext()->ReleaseScreenDC();
        copy.ApplyViewportOrigin();
        copy.BlitAll(dc);
    }
    SetDocumentDirty(document, dirty);
}
