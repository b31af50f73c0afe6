/*
 * Shows page rectangles as selected or normal by inverting, framing or repainting them in the
 * music view. For the two repainting modes the constructor replays the view's display list into an
 * off-screen surface, and HighlightWith copies the matching piece of it to the window for each
 * rectangle. The surface has the look of the mode given to the constructor, so HighlightWith must
 * be called with that same mode. The destructor restores the graphics state's scales, so a
 * highlighter should live no longer than the highlighting.
 */
#include "velmar/graphics/rect_highlighter.h"

#include <new>

#include "velmar/graphics/draw_rect_outline.h"
#include "velmar/util/music_window.h"
#include "velmar/graphics/gstate_scales.h"
#include "velmar/graphics/update_rect_list.h"
#include "velmar/graphics/display_list.h"
#include "velmar/graphics/display_list_recording.h"
#include "velmar/graphics/draw_color.h"
#include "velmar/graphics/egraphics_context.h"
#include "velmar/graphics/gstate.h"
#include "velmar/graphics/st_draw_context.h"
#include "velmar/placed/offscreen_bitmap.h"
#include "velmar/text/page_text_draw.h"
#include "velmar/util/erect.h"
#include "win32/wingdi.h"
#include "win32/winuser.h"

namespace {

constexpr float kHighlightWorkingScale = 100.0f;

// Replays the music view's display list into the current context.
void HighlightReplayView(float percent, bool fixedColour, COLORREF colour, bool drawPaper)
{
    // The highlight look needs the fixed colour, which the screen form
    // does not take.
    if (DISPLIST* screen = GetScreenDisplayList())
        screen->PlayDisplayList(percent, kPlayAll, fixedColour, colour, drawPaper);
}

}  // namespace

RectHighlighter::RectHighlighter(int32_t highlightMode)
    : mode(highlightMode), view(GetMusicWindowItem(kMusicViewItem))
{
    savedScales = new (std::nothrow) GSTATE_SCALES;
    // Without memory for the saved copy the scales are not changed at all, so there is never a
    // change that cannot be undone.
    if (savedScales) {
        savedScales->CaptureFrom(GlobalGState);
        savedScales->SetUniformScale(kHighlightWorkingScale, false);
    }
    if (mode == kHighlightSelected || mode == kHighlightNormal)
        PrepareSurface(mode == kHighlightSelected);
}

RectHighlighter::~RectHighlighter()
{
    if (savedScales) {
        savedScales->Restore();
        delete savedScales;
    }
    delete surface;
}

void RectHighlighter::PrepareSurface(bool selectedLook)
{
    surface = new (std::nothrow) OffscreenBitmap(view, kOffscreenScreenFormat);
    // A surface without its memory device or bitmap stays blank, and
    // repainting from it copies nothing.
    if (!surface || !surface->IsValid())
        return;
    // The zoom of the music view, which the graphics state keeps.
    const float percent = GlobalGState.viewScale;
    if (!surface->BeginDrawing(percent))
        return;
    EGraphicsContext* context = GlobalGState.GetCurrentContext();
    // The highlight colour is laid down first and the replay then leaves out the paper, which
    // would cover it. The drawing colour is put back before the replay.
    if (selectedLook) {
        COLORREF kept = 0;
        GetDrawColor(&kept);
        SetDrawColor(COLORREF(GetSysColor(COLOR_HIGHLIGHT)));
        const RECT& device = surface->GetSurfaceRect();
        RECT page{};
        GlobalGState.DevRectToPage(device, page);
        DrawRectOutline(context, ERECT(page.left, page.top, page.right, page.bottom), 0, 1, 0);
        SetDrawColor(kept);
        HighlightReplayView(percent, true, COLORREF(GetSysColor(COLOR_HIGHLIGHTTEXT)), false);
    } else {
        surface->DrawViewBackground();
        HighlightReplayView(percent, false, 0, true);
    }
    context->ReleaseScreenDC();
    surface->ApplyViewportOrigin();
}

int32_t ERECT::HighlightWith(int32_t mode, RectHighlighter* highlighter, const COLORREF* colour,
                             UpdateRectList* list) const
{
    ERECT page = *this;
    // An empty rectangle returns 0, with nothing drawn and nothing added to the list.
    if (!page.NormalizeIfNotEmpty())
        return 0;
    ERECT device;
    page.ToDevice(device);
    const RECT area{device.left, device.top, device.right, device.bottom};
    if (mode == kHighlightInvert || mode == kHighlightFrame) {
        const StDrawEDC guard;
        if (HDC dc = guard.GetHDC()) {
            if (mode == kHighlightInvert)
                InvertRectInDC(area, dc);
            else
                FrameRectInDC(area, dc, colour);
        }
    } else if ((mode == kHighlightSelected || mode == kHighlightNormal) && highlighter && highlighter->GetSurface()) {
        HWND window = highlighter->GetViewWindow();
        if (HDC dc = GetDC(window)) {
            highlighter->GetSurface()->BlitRect(dc, area);
            ReleaseDC(window, dc);
        }
    }
    // The device rectangle is recorded in every mode, even if no device context could be had.
    if (list)
        list->Add16Default(EHRECT{device.left, device.top, device.right, device.bottom});
    return 1;
}

void ERECT::Highlight(int32_t mode, const COLORREF* colour, UpdateRectList* list) const
{
    // This builds a new highlighter, and in the repainting modes a new picture of the whole view,
    // for a single rectangle. For several, make one highlighter and call HighlightWith.
    RectHighlighter highlighter(mode);
    HighlightWith(mode, &highlighter, colour, list);
}
