// InvertRect on the stand-in's device contexts.
#include <algorithm>

#include "win32/gdi_internal.h"

#include <cairo.h>

using namespace stvgdi;

// XORs each colour bit for pixel targets, so a second call with the same rectangle brings the
// first pixels back. An empty or reversed rectangle leaves the pixel loops with nothing to do and
// still returns TRUE.
BOOL WINAPI InvertRect(HDC handle, const RECT* rect)
{
    std::lock_guard lock(Lock());
    DcObject* dc = FindDc(handle);
    if (!dc || !rect)
        return FALSE;
    RECT r = ToDevice(*dc, *rect);
    if (IsVectorTarget(*dc)) {
        // A page has no pixels to read back: the difference with white
        // inverts whatever lies below when the page is shown.
        Canvas canvas(*dc);
        if (!canvas)
            return FALSE;
        cairo_t* cr = canvas.get();
        // r is already in device coordinates, so the viewport origin is subtracted from the
        // drawing position here.
        cairo_translate(cr, -dc->state.viewportOrg.x, -dc->state.viewportOrg.y);
        cairo_set_operator(cr, CAIRO_OPERATOR_DIFFERENCE);
        cairo_set_source_rgb(cr, 1, 1, 1);
        // The edges become doubles before the subtraction, so a very wide rectangle cannot
        // overflow a long.
        cairo_rectangle(cr, r.left, r.top, double(r.right) - r.left, double(r.bottom) - r.top);
        cairo_fill(cr);
        return TRUE;
    }
    Pixels pixels(*dc);
    if (!pixels)
        return FALSE;
    for (const RECT& area : pixels.Areas()) {
        // Clipping to the area first keeps Get and Put inside it; where the two don't overlap,
        // left ends up at or past right and the loop is skipped.
        const long left = std::max<long>(r.left, area.left);
        const long right = std::min<long>(r.right, area.right);
        const long top = std::max<long>(r.top, area.top);
        const long bottom = std::min<long>(r.bottom, area.bottom);
        for (long y = top; y < bottom; ++y)
            for (long x = left; x < right; ++x)
                pixels.Put(int(x), int(y), pixels.Get(int(x), int(y)) ^ 0x00FFFFFFu);
    }
    return TRUE;
}

// Inverts alternate pixels of the one-pixel border, so drawing the same rectangle again erases it.
// A vector target gets nothing and reports success.
BOOL WINAPI DrawFocusRect(HDC handle, const RECT* rect)
{
    std::lock_guard lock(Lock());
    DcObject* dc = FindDc(handle);
    if (!dc || !rect)
        return FALSE;
    if (IsVectorTarget(*dc))
        return TRUE;
    const RECT r = ToDevice(*dc, *rect);
    if (r.right <= r.left || r.bottom <= r.top)
        return TRUE;
    Pixels pixels(*dc);
    if (!pixels)
        return FALSE;
    // The dots follow the edge round from the top-left corner.
    auto dot = [&](long x, long y) {
        // Device coordinates decide the pattern: for the rectangle 0,0 to 4,3 the dots are x 0 and
        // 2 on rows 0 and 2, and x 3 on row 1.
        if (((x + y) & 1) != 0)
            return;
        for (const RECT& area : pixels.Areas())
            if (x >= area.left && x < area.right && y >= area.top && y < area.bottom) {
                pixels.Put(int(x), int(y), pixels.Get(int(x), int(y)) ^ 0x00FFFFFFu);
                return;
            }
    };
    for (long x = r.left; x < r.right; ++x) {
        dot(x, r.top);
        // In a rectangle one pixel high both edges are the same row, and inverting it twice would
        // cancel the dots.
        if (r.bottom - 1 > r.top)
            dot(x, r.bottom - 1);
    }
    // The corners belong to the horizontal edges, so the sides start and stop one row inside them.
    for (long y = r.top + 1; y < r.bottom - 1; ++y) {
        dot(r.left, y);
        if (r.right - 1 > r.left)
            dot(r.right - 1, y);
    }
    return TRUE;
}
