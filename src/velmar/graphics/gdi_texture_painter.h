// Laying a texture picture (paper or desk) into device rectangles of a GDI
// device context: the painter and the tile grid both the paper of the GDI
// context and the desk around the pages use.
#pragma once

#include <cstdint>

#include "win32/gdiplus_flat.h"
#include "win32/wintypes.h"

// The first tile position at or before `paper` on a grid of `size` through
// `page`: truncated towards zero in page view, whole tiles below otherwise.
inline int32_t GdiTileOrigin(int32_t page, int32_t paper, int32_t size, bool pageView)
{
    if (pageView)
        return page + ((paper - page) / size) * size;
    int32_t steps = (paper - page) / size;
    if ((paper - page) % size < 0)
        --steps;
    return page + steps * size;
}

// Paints the texture picture into device rectangles through a graphics
// object on the device context.
class GdiTexturePainter {
public:
    GdiTexturePainter(HDC dc, GpBitmap* picture) : texture(picture)
    {
        if (GdipCreateFromHDC(dc, &graphics) != Gdiplus::Ok)
            graphics = nullptr;
    }
    ~GdiTexturePainter()
    {
        if (graphics)
            GdipDeleteGraphics(graphics);
    }
    GdiTexturePainter(const GdiTexturePainter&) = delete;
    GdiTexturePainter& operator=(const GdiTexturePainter&) = delete;

    void Paint(int32_t left, int32_t top, int32_t width, int32_t height)
    {
        if (graphics)
            GdipDrawImageRectI(graphics, texture, left, top, width, height);
    }

private:
    GpBitmap* texture;
    GpGraphics* graphics = nullptr;
};
