#include "stv/shell/music_view_paint.h"

#include "stv/shell/music_view_scroll.h"
#include "stv/shell/music_window.h"
#include "stv/shell/music_window_access.h"
#include "stv/shell/stavio_child_frame.h"
#include "stv/shell/stavio_view.h"
#include "stv/tools/score_region_drawing.h"
#include "velmar/graphics/egraphics_context.h"
#include "velmar/graphics/gstate.h"
#include "velmar/placed/offscreen_bitmap.h"
#include "velmar/view/view_mode.h"
#include "win32/wingdi.h"

void PaintMusicView(HWND window, HDC dc, const RECT& update)
{
    CStavioView* view = MusicViewFromWindow(window);
    if (!view || !dc || update.right <= update.left || update.bottom <= update.top)
        return;
    // The window is the current one for the paint.
    CFrameWnd* frame = view->GetParentFrame();
    const HWND previous = SetCurrentMusicWindow(frame ? frame->GetSafeHwnd() : nullptr);
    const float zoom = float(view->GetViewState()->Zoom());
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
        DrawViewScoreRegion(0, zoom, client);
        GlobalGState.GetCurrentContext()->ReleaseScreenDC();
        copy.ApplyViewportOrigin();
        copy.BlitAll(dc);
    }
    if (previous && previous != (frame ? frame->GetSafeHwnd() : nullptr))
        SetCurrentMusicWindow(previous);
}
