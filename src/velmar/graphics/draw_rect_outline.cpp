/*
 * Paints a page rectangle straight onto a device handle borrowed from the context. DrawRectOutline
 * orders the corners, converts them to device pixels and issues up to five solid fills: one for
 * the interior and four strips for the outline. ShadedColour picks the interior's colour and
 * FillDeviceRect does each fill with a brush of its own.
 */
#include "velmar/graphics/draw_rect_outline.h"

#include <algorithm>
#include <cmath>

#include "velmar/graphics/egraphics_context.h"
#include "velmar/graphics/gstate.h"
#include "win32/wingdi.h"
#include "win32/winuser.h"

namespace {

constexpr int32_t kLineWidthUnits = 64;

// Each channel cur + shade x (win - cur) / 100, truncating towards zero.
COLORREF ShadedColour(COLORREF current, int32_t shade)
{
    if (shade <= 0)
        return current;
    // Full shades reach the window background.
    const COLORREF window = GetSysColor(COLOR_WINDOW);
    if (shade >= kRectShadePaper)
        return window;
    COLORREF result = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const int32_t cur = int32_t((current >> shift) & 0xFF);
        const int32_t win = int32_t((window >> shift) & 0xFF);
        // With shade 50, cur 0 and win 255 give 127; cur 255 and win 0 give 255 - 127 = 128, since
        // the negative quotient also truncates towards zero.
        const int32_t channel = cur + shade * (win - cur) / kRectShadePaper;
        result |= COLORREF(channel & 0xFF) << shift;
    }
    return result;
}

void FillDeviceRect(HDC dc, LONG left, LONG top, LONG right, LONG bottom, COLORREF colour)
{
    // Empty or inverted areas are dropped here, so callers need not test for strips clamped down
    // to nothing.
    if (right <= left || bottom <= top)
        return;
    HBRUSH brush = CreateSolidBrush(colour);
    if (!brush)
        return;
    const RECT area{left, top, right, bottom};
    FillRect(dc, &area, brush);
    DeleteObject(brush);
}

}  // namespace

// The contexts have no rectangle primitive of their own yet, so the
// rectangle goes to the context's device directly, as the hard contexts'
// rectangle primitive draws it: unsmoothed, filled, then outlined inside.
void DrawRectOutline(EGraphicsContext* context, const ERECT& rect, int32_t lineWidth, int32_t fill, int32_t shade)
{
    if (!context || GlobalGState.measureOnly)
        return;
    // Page y runs up, so the larger y becomes the top.
    const ERECT page(std::min(rect.left, rect.right), std::max(rect.top, rect.bottom),
                     std::max(rect.left, rect.right), std::min(rect.top, rect.bottom));
    HDC dc = context->GetDeviceHandle();
    if (!dc)
        return;
    ERECT device;
    device.PageToDevice(page);
    COLORREF current = 0;
    context->GetColor(&current);
    if (fill)
        FillDeviceRect(dc, device.left, device.top, device.right, device.bottom, ShadedColour(current, shade));
    if (lineWidth != 0) {
        const float width = GlobalGState.VvpuToDevXf(float(std::abs(lineWidth)) / float(kLineWidthUnits));
        // A thin line still gets one pixel: a width of 0.3 device units rounds to 0 and is raised
        // to 1.
        const LONG w = std::max<LONG>(1, LONG(std::lround(width)));
        // The clamps keep each strip inside the rectangle: with w 5 and a height of 3 pixels, the
        // top strip ends at device.bottom.
        FillDeviceRect(dc, device.left, device.top, device.right, std::min(device.top + w, device.bottom), current);
        FillDeviceRect(dc, device.left, std::max(device.bottom - w, device.top), device.right, device.bottom, current);
        FillDeviceRect(dc, device.left, device.top, std::min(device.left + w, device.right), device.bottom, current);
        FillDeviceRect(dc, std::max(device.right - w, device.left), device.top, device.right, device.bottom, current);
    }
    context->ReleaseDeviceHandle(dc);
}
