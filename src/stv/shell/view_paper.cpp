/*
 * Paints the background that the music is drawn over, through the hard context of GlobalGState's
 * current graphics context. In page view the pages are painted one by one while their device
 * rectangles gather in one region, and what that region leaves of the update rectangle is filled
 * as desk. The other view modes get a single band across the client area instead. Without a hard
 * context nothing is painted.
 */
#include "stv/shell/view_paper.h"

#include "stv/shell/music_view_paint.h"
#include "stv/shell/music_view_scroll.h"
#include "stv/shell/music_window.h"
#include "velmar/settings/texture_settings.h"
#include "velmar/layout/view_list_ids.h"
#include "velmar/layout/view_mode.h"
#include "velmar/graphics/egraphics_context.h"
#include "velmar/graphics/egraphics_context_hard.h"
#include "velmar/graphics/gdi_texture_painter.h"
#include "velmar/graphics/gstate.h"
#include "velmar/layout/staff_list_queries.h"
#include "velmar/util/erect.h"
#include "win32/gdiplus_flat.h"
#include "win32/wingdi.h"

namespace {

EGraphicsContextHard* ViewPaperHardContext()
{
    EGraphicsContext* context = GlobalGState.GetCurrentContext();
    return context ? context->GetHardContext() : nullptr;
}

// The paper operation of the hard context for a device rectangle: the page
// rectangle it is given is the same area in VVPU.
void ViewPaperDraw(EGraphicsContextHard& hard, const RECT& update, const RECT& device)
{
    RECT page{};
    GlobalGState.DevRectToPage(device, page);
    hard.DrawPaper(update, ERECT(page.left, page.top, page.right, page.bottom));
}

// The desk in the background settings' texture, laid over the update
// rectangle inside the desk region (and inside a clip the device context
// already has).
void ViewPaperTextureDesk(HDC dc, HRGN desk, const RECT& update, const TextureSettings& look, UINT width,
                          UINT height)
{
    // GetClipRgn writes into a region that must already exist, and answers 1 only when the device
    // context has a clip.
    HRGN kept = CreateRectRgn(0, 0, 0, 0);
    const bool hadClip = kept && GetClipRgn(dc, kept) == 1;
    HRGN clip = CreateRectRgn(0, 0, 0, 0);
    // RGN_COPY takes the first source and ignores the second, so without an earlier clip the desk
    // region alone becomes the clip.
    CombineRgn(clip, desk, hadClip ? kept : desk, hadClip ? RGN_AND : RGN_COPY);
    SelectClipRgn(dc, clip);
    GdiTexturePainter painter(dc, look.texture);
    const int32_t w = int32_t(width);
    const int32_t h = int32_t(height);
    if (look.tiled) {
        // The tiles keep their place against the pages while the view scrolls.
        const int32_t x0 = GdiTileOrigin(GlobalGState.GetHardDisplacementX(), update.left, w, false);
        const int32_t y0 = GdiTileOrigin(GlobalGState.GetHardDisplacementY(), update.top, h, false);
        // The steps are the texture's width and height, so both must be above zero or the loops
        // would not end; ViewPaperDesk checks that. With w 100, x0 -30 and update.right 250,
        // columns start at -30, 70 and 170.
        for (int32_t x = x0; x < update.right; x += w) {
            for (int32_t y = y0; y < update.bottom; y += h)
                painter.Paint(x, y, w, h);
        }
    } else {
        painter.Paint(update.left, update.top, update.right - update.left, update.bottom - update.top);
    }
    // Puts back the clip found on entry, or none. SelectClipRgn works on a copy, so both regions
    // can be deleted afterwards.
    SelectClipRgn(dc, hadClip ? kept : nullptr);
    DeleteObject(clip);
    if (kept)
        DeleteObject(kept);
}

void ViewPaperDesk(EGraphicsContextHard& hard, HRGN desk, const RECT& update)
{
    HDC dc = hard.GetDeviceHandle();
    if (!dc)
        return;
    const TextureSettings& look = GetBackgroundSettings();
    // Both sizes stay 0 when the texture is off or its image gives no size, and the plain colour
    // is then used.
    UINT width = 0;
    UINT height = 0;
    if (look.textureOn && look.texture) {
        GdipGetImageWidth(look.texture, &width);
        GdipGetImageHeight(look.texture, &height);
    }
    if (width > 0 && height > 0) {
        ViewPaperTextureDesk(dc, desk, update, look, width, height);
    } else {
        HBRUSH brush = CreateSolidBrush(look.colour);
        FillRgn(dc, desk, brush);
        DeleteObject(brush);
    }
    hard.ReleaseDeviceHandle(dc);
}

}  // namespace

void DrawPagesAndDesk(int32_t page, const RECT& update)
{
    EGraphicsContextHard* hard = ViewPaperHardContext();
    if (!GetMusicWindowItem(kMusicViewItem) || !hard)
        return;
    // Comes before the page rectangles are asked for, since they are device positions and move
    // with the scrolling.
    SetDrawingOriginFromScroll();

    int32_t first = page;
    int32_t last = page;
    if (page == 0 && !GetVisiblePageRange(&first, &last))
        return;
    HRGN pages = CreateRectRgn(0, 0, 0, 0);
    // The counter is wider than a page number, so it can pass INT16_MAX and end the loop. A page
    // skipped here adds nothing to the region, and its area counts as desk.
    for (int32_t p = first; p <= last; ++p) {
        RECT device{};
        if (p <= 0 || p > INT16_MAX || !GetPageDeviceRect(int16_t(p), &device))
            continue;
        HRGN one = CreateRectRgnIndirect(&device);
        CombineRgn(pages, pages, one, RGN_OR);
        DeleteObject(one);
        ViewPaperDraw(*hard, update, device);
    }

    HRGN desk = CreateRectRgnIndirect(&update);
    // The result is above NULLREGION only when some desk is left; both an empty difference and a
    // failed call skip the fill. An update from 0 to 100 across with a page from 20 to 80 leaves
    // two strips.
    if (CombineRgn(desk, desk, pages, RGN_DIFF) > NULLREGION)
        ViewPaperDesk(*hard, desk, update);
    DeleteObject(desk);
    DeleteObject(pages);
}

void DrawMusicViewPaper()
{
    RECT client{};
    EGraphicsContextHard* hard = ViewPaperHardContext();
    if (!GetMusicViewClientRect(&client) || !hard)
        return;
    const int mode = GetCurrentViewMode();
    if (mode == kPageViewMode) {
        DrawPagesAndDesk(0, client);
        // Follows the paper, which would otherwise cover the edges.
        DrawReplayedPageEdges(GetCurrentViewPercent());
        return;
    }
    // The band runs from the top offset above page height 0 (the first
    // staff) to the same distance below the lowest slot.
    const int32_t topOffset = mode == kStudioViewMode ? GetStudioViewMargin(true) : GetViewScrollSetting();
    const int32_t lowest = GetLowestSlotDistance(uint16_t(GetActiveIUListID()), true);
    POINT origin{0, 0};
    GlobalGState.PagePointToDev(origin, origin);
    RECT band = client;
    // Distances below the first staff are negative, so subtracting the lowest one moves the bottom
    // edge down. With the origin at 100, an offset of 72 pixels and a lowest slot at -360 pixels,
    // the band runs from 28 to 532.
    band.top = origin.y - GlobalGState.VvpuToDevY(topOffset);
    band.bottom = origin.y + GlobalGState.VvpuToDevY(topOffset) - GlobalGState.VvpuToDevY(lowest);
    ViewPaperDraw(*hard, band, band);
}
