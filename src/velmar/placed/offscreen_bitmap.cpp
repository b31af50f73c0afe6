#include "velmar/placed/offscreen_bitmap.h"

#include "velmar/services/view_services.h"
#include "velmar/graphics/egraphics_context.h"
#include "velmar/graphics/gstate.h"
#include "win32/wingdi.h"
#include "win32/winuser.h"

OffscreenBitmap::OffscreenBitmap(int32_t width, int32_t height, int32_t bitmapMode)
    : surface{0, 0, width, height}, mode(bitmapMode)
{
    Create();
}

OffscreenBitmap::OffscreenBitmap(HWND window, int32_t bitmapMode) : mode(bitmapMode)
{
    if (!window || !GetClientRect(window, &surface))
        surface = RECT{0, 0, 0, 0};
    Create();
}

OffscreenBitmap::~OffscreenBitmap()
{
    if (dc && previousBitmap)
        SelectObject(dc, previousBitmap);
    if (bitmap)
        DeleteObject(bitmap);
    if (dc)
        DeleteDC(dc);
}

void OffscreenBitmap::Create()
{
    dc = CreateCompatibleDC(nullptr);
    if (!dc)
        return;
    const int32_t width = surface.right - surface.left;
    const int32_t height = surface.bottom - surface.top;
    // An empty area has no bitmap: the surface stays invalid.
    if (width <= 0 || height <= 0)
        return;
    if (mode == kOffscreenOneBit) {
        bitmap = CreateBitmap(width, height, 1, 1, nullptr);
    } else {
        // A memory device context starts with a one-bit bitmap; the screen's
        // device context gives the screen's format.
        HDC screen = ::GetDC(nullptr);
        if (screen) {
            bitmap = CreateCompatibleBitmap(screen, width, height);
            ReleaseDC(nullptr, screen);
        }
    }
    if (!bitmap)
        return;
    // Drawing coordinates are the surface's device coordinates.
    SetViewportOrgEx(dc, -surface.left, -surface.top, &savedOrigin);
    previousBitmap = SelectObject(dc, bitmap);
    PatBlt(dc, surface.left, surface.top, width, height, WHITENESS);
}

bool OffscreenBitmap::BeginDrawing(float scale)
{
    if (!dc)
        return false;
    EGraphicsContext* context = GlobalGState.GetCurrentContext();
    return context && context->AttachWindowDC(dc, scale);
}

// What is drawn over the copy then sits on the same paper as in the window.
void OffscreenBitmap::DrawViewBackground()
{
    DrawCurrentViewBackground();
}

void OffscreenBitmap::ApplyViewportOrigin()
{
    if (dc)
        SetViewportOrgEx(dc, savedOrigin.x, savedOrigin.y, nullptr);
}

void OffscreenBitmap::BlitAll(HDC destination) const
{
    if (!IsValid())
        return;
    POINT origin{0, 0};
    GetViewportOrgEx(dc, &origin);
    // The source is bitmap pixel (0, 0), whatever the viewport origin is.
    BitBlt(destination, surface.left, surface.top, surface.right - surface.left, surface.bottom - surface.top, dc,
           -origin.x, -origin.y, SRCCOPY);
}

BOOL OffscreenBitmap::BlitRect(HDC destination, const RECT& rect) const
{
    RECT part{};
    if (!IsValid() || !IntersectRects(&part, &rect, &surface))
        return FALSE;
    POINT origin{0, 0};
    GetViewportOrgEx(dc, &origin);
    // Source coordinates are logical: the bitmap pixel of device point p is
    // p - surface corner, reached through the viewport origin.
    return BitBlt(destination, part.left, part.top, part.right - part.left, part.bottom - part.top, dc,
                  part.left - surface.left - origin.x, part.top - surface.top - origin.y, SRCCOPY);
}

BOOL OffscreenBitmap::BlitArea(HDC destination, int32_t x, int32_t y, int32_t width, int32_t height) const
{
    return BlitRect(destination, RECT{x, y, x + width, y + height});
}

void OffscreenBitmap::CopyTo(OffscreenBitmap& destination) const
{
    RECT common{};
    if (!IsValid() || !IntersectRects(&common, &surface, &destination.surface))
        return;
    BlitAll(destination.dc);
}

void OffscreenBitmap::CopyAreaTo(OffscreenBitmap& destination, const RECT& rect) const
{
    RECT inThis{};
    RECT part{};
    if (!IsValid() || !IntersectRects(&inThis, &rect, &surface) ||
        !IntersectRects(&part, &inThis, &destination.surface))
        return;
    BlitRect(destination.dc, part);
}

void OffscreenBitmap::GetRect(ERECT& out) const
{
    out = ERECT(surface.left, surface.top, surface.right, surface.bottom);
}
