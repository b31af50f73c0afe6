// OffscreenBitmap: the program's off-screen drawing surface, a memory device
// context with a bitmap covering a rectangle of device pixels. The current
// graphics context can draw into it like into a window; the result is then
// copied to a window in one step or handed on as a bitmap.
//
// Typical use: construct; test IsValid; BeginDrawing; DrawViewBackground for
// score views; draw; release the current context's device context;
// ApplyViewportOrigin; copy out with BlitAll, BlitRect or BlitArea.
#pragma once

#include <cstdint>

#include "velmar/util/erect.h"
#include "win32/wintypes.h"

// Bitmap kinds: the screen's pixel format (every caller), or one bit per pixel.
enum : int32_t {
    kOffscreenScreenFormat = 0,
    kOffscreenOneBit = 1,
};

class OffscreenBitmap {
public:
    // The surface rectangle is (0, 0, width, height).
    OffscreenBitmap(int32_t width, int32_t height, int32_t mode);
    // The surface rectangle is the window's client rectangle.
    OffscreenBitmap(HWND window, int32_t mode);
    ~OffscreenBitmap();
    OffscreenBitmap(const OffscreenBitmap&) = delete;
    OffscreenBitmap& operator=(const OffscreenBitmap&) = delete;

    // Both the device context and the bitmap exist; an invalid surface draws
    // and copies nothing.
    bool IsValid() const { return dc != nullptr && bitmap != nullptr; }
    // Makes the memory device context the output of the current graphics
    // context at the scale (percent); false without a device context.
    bool BeginDrawing(float scale);
    // Paints the music view's paper into the current graphics context.
    void DrawViewBackground();
    // Puts back the viewport origin the device context had before.
    void ApplyViewportOrigin();
    // Copies the whole bitmap to the destination at the surface rectangle.
    void BlitAll(HDC destination) const;
    // Copies the part of the rectangle inside the surface to the same place of
    // the destination; FALSE when nothing was copied.
    BOOL BlitRect(HDC destination, const RECT& rect) const;
    BOOL BlitArea(HDC destination, int32_t x, int32_t y, int32_t width, int32_t height) const;
    // Copies this whole bitmap into another surface at this rectangle, when
    // the two rectangles meet.
    void CopyTo(OffscreenBitmap& destination) const;
    // Copies the part of the rectangle inside both surfaces.
    void CopyAreaTo(OffscreenBitmap& destination, const RECT& rect) const;

    // The surface rectangle in device pixels (y down), as an ERECT.
    void GetRect(ERECT& out) const;
    const RECT& GetSurfaceRect() const { return surface; }
    HDC GetDC() const { return dc; }
    HBITMAP GetBitmap() const { return bitmap; }

private:
    void Create();

    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ previousBitmap = nullptr;
    POINT savedOrigin{0, 0};
    RECT surface{0, 0, 0, 0};
    int32_t mode = kOffscreenScreenFormat;
};
