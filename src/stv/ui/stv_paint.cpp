/*
 * Lends the shared graphics state a scale of its own for one scope, and draws a small staff with
 * it. The constructor records scales, resolution and conversion factors before it changes any of
 * them; the destructor hands them back. DrawPreviewStaffLines takes its spacing from GlobalGState,
 * so the scale in force at the call decides the size.
 */
#include "stv/ui/stv_paint.h"

#include <algorithm>
#include <iterator>
#include <new>

#include "velmar/graphics/egraphics_context.h"
#include "velmar/graphics/egraphics_context_hard_gdiplus.h"
#include "velmar/graphics/gstate.h"
#include "velmar/graphics/gstate_scales.h"
#include "win32/wingdi.h"

namespace {

constexpr int32_t kStaffSpaceVvpu = 24;

}  // namespace

STVPAINT::STVPAINT() : STVPAINT(100.0f) {}

STVPAINT::STVPAINT(float paintScale) : scale(paintScale), saved(new (std::nothrow) GSTATE_SCALES), acquired(0)
{
    if (saved)
        saved->CaptureCurrent();
    // Taking the screen's device measures its resolution again, which the
    // enclosing drawing may not share: what a device unit is, and the
    // conversion factors made from it, come back at the end.
    resolutionX = ScreenGraphicsContext.deviceResolutionX;
    resolutionY = ScreenGraphicsContext.deviceResolutionY;
    std::copy(std::begin(GlobalGState.factors), std::end(GlobalGState.factors), std::begin(factors));
    EGraphicsContext* context = GlobalGState.GetCurrentContext();
    // A device the context already had leaves acquired at 0, and the destructor then doesn't
    // release it.
    if (context && !context->HasDevice() && context->AcquireScreenDC(scale))
        acquired = 1;
    GlobalGState.SetScale(scale, false, true);
    GlobalGState.SetFontScaling(scale, false);
}

STVPAINT::~STVPAINT()
{
    if (acquired)
        if (EGraphicsContext* context = GlobalGState.GetCurrentContext())
            context->ReleaseScreenDC();
    if (saved) {
        saved->Restore();
        delete saved;
    }
    // Written after Restore so that the copied numbers are the ones that remain.
    if (acquired) {
        ScreenGraphicsContext.deviceResolutionX = resolutionX;
        ScreenGraphicsContext.deviceResolutionY = resolutionY;
        std::copy(std::begin(factors), std::end(factors), std::begin(GlobalGState.factors));
    }
}

int32_t DrawPreviewStaffLines(HDC dc, int32_t top, int32_t bottom, int32_t left, int32_t right)
{
    const int32_t space = GlobalGState.VvpuToDevY(kStaffSpaceVvpu);
    // The middle line falls on the centre: with top 10, bottom 110 and a space of 12, the first
    // line is at 60 - 24 = 36 and the third at 60.
    if (bottom != 0)
        top = (top + bottom) / 2 - 2 * space;
    HGDIOBJ previous = SelectObject(dc, GetStockObject(BLACK_PEN));
    for (int32_t line = 0; line < 5; ++line) {
        const int32_t y = top + line * space;
        MoveToEx(dc, left, y, nullptr);
        LineTo(dc, right, y);
    }
    if (previous)
        SelectObject(dc, previous);
    return top;
}
