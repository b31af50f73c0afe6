// Drawing tests of several folders check what the screen graphics context
// puts on a white memory device. MemorySurface is that device and the pixel
// reading; ScreenSurface adds the screen context's output into it at 100
// percent (3 VVPU per pixel) with the page origin at a chosen device point,
// and puts the program-wide graphics state and font annotations back
// afterwards.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "velmar/db/current_state.h"
#include "velmar/graphics/draw_color.h"
#include "velmar/graphics/egraphics_context_hard_gdiplus.h"
#include "velmar/graphics/font_annotation.h"
#include "velmar/graphics/gstate.h"
#include "velmar/graphics/win_font_cache.h"
#include "win32/wingdi.h"

// The box of the non-white pixels of 32-bit rows; left > right when there
// are none (or no pixels).
inline RECT InkBoxOfPixels(const BYTE* pixels, int width, int height, int stride)
{
    RECT box{width, height, -1, -1};
    for (int y = 0; pixels && y < height; ++y) {
        const uint32_t* row = reinterpret_cast<const uint32_t*>(pixels + y * stride);
        for (int x = 0; x < width; ++x) {
            if ((row[x] & 0x00FFFFFFu) != 0x00FFFFFFu) {
                box.left = std::min<LONG>(box.left, x);
                box.top = std::min<LONG>(box.top, y);
                box.right = std::max<LONG>(box.right, x);
                box.bottom = std::max<LONG>(box.bottom, y);
            }
        }
    }
    return box;
}

// The ink box of what a window's surface holds.
inline RECT WindowInkBox(HWND window)
{
    int width = 0, height = 0, stride = 0;
    const BYTE* pixels = StvGdiGetWindowPixels(window, &width, &height, &stride);
    return InkBoxOfPixels(pixels, width, height, stride);
}

// One pixel of what a window's surface holds, as 0xRRGGBB; `outside` beyond
// the surface (or without one).
inline uint32_t WindowPixel(HWND window, int x, int y, uint32_t outside = 0xFFFFFF)
{
    int width = 0, height = 0, stride = 0;
    const BYTE* pixels = StvGdiGetWindowPixels(window, &width, &height, &stride);
    if (!pixels || x < 0 || y < 0 || x >= width || y >= height)
        return outside;
    return reinterpret_cast<const uint32_t*>(pixels + y * stride)[x] & 0x00FFFFFFu;
}

// The window's surface as `width` x `height` pixels of 0xRRGGBB, row by row;
// `outside` where the surface is smaller.
inline std::vector<uint32_t> WindowPicture(HWND window, int width, int height, uint32_t outside = 0xFFFFFF)
{
    int surfaceWidth = 0, surfaceHeight = 0, stride = 0;
    const BYTE* pixels = StvGdiGetWindowPixels(window, &surfaceWidth, &surfaceHeight, &stride);
    std::vector<uint32_t> all(size_t(width) * size_t(height), outside);
    if (!pixels)
        return all;
    for (int y = 0; y < std::min(height, surfaceHeight); ++y) {
        const uint32_t* row = reinterpret_cast<const uint32_t*>(pixels + y * stride);
        for (int x = 0; x < std::min(width, surfaceWidth); ++x)
            all[size_t(y) * size_t(width) + size_t(x)] = row[x] & 0x00FFFFFFu;
    }
    return all;
}

// A white memory device of a fixed size.
class MemorySurface {
public:
    // What Pixel answers outside the surface.
    static constexpr uint32_t kOutside = 0xDEADBEEF;

    // The device is the surface's own: it is not copied.
    MemorySurface(const MemorySurface&) = delete;
    MemorySurface& operator=(const MemorySurface&) = delete;

    MemorySurface(int width, int height) : width(width), height(height)
    {
        dc = CreateCompatibleDC(nullptr);
        bitmap = CreateCompatibleBitmap(dc, width, height);
        previous = SelectObject(dc, bitmap);
        Clear();
    }
    ~MemorySurface()
    {
        SelectObject(dc, previous);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }

    void Clear() { PatBlt(dc, 0, 0, width, height, WHITENESS); }

    // The pixel as 0xRRGGBB.
    uint32_t Pixel(int x, int y) const
    {
        int w = 0, h = 0, stride = 0;
        const BYTE* pixels = StvGdiGetSurfacePixels(dc, &w, &h, &stride);
        if (!pixels || x < 0 || y < 0 || x >= w || y >= h)
            return kOutside;
        return reinterpret_cast<const uint32_t*>(pixels + y * stride)[x] & 0x00FFFFFFu;
    }
    // The box of every pixel that is not white, its last row and column
    // inside; empty (left > right) when there is none.
    RECT InkBox() const
    {
        int w = 0, h = 0, stride = 0;
        const BYTE* pixels = StvGdiGetSurfacePixels(dc, &w, &h, &stride);
        if (!pixels)
            return RECT{width, height, -1, -1};
        return InkBoxOfPixels(pixels, w, h, stride);
    }
    bool IsBlank() const
    {
        const RECT box = InkBox();
        return box.left > box.right;
    }
    // Whether some pixel is clearly red.
    bool HasRedInk() const
    {
        int w = 0, h = 0, stride = 0;
        const BYTE* pixels = StvGdiGetSurfacePixels(dc, &w, &h, &stride);
        for (int y = 0; pixels && y < h; ++y) {
            const uint32_t* row = reinterpret_cast<const uint32_t*>(pixels + y * stride);
            for (int x = 0; x < w; ++x) {
                const uint32_t r = (row[x] >> 16) & 0xFF, g = (row[x] >> 8) & 0xFF, b = row[x] & 0xFF;
                if (r > 200 && g < 80 && b < 80)
                    return true;
            }
        }
        return false;
    }

    HDC dc = nullptr;
    const int width;
    const int height;

private:
    HBITMAP bitmap = nullptr;
    HGDIOBJ previous = nullptr;
};

// The screen context drawing into a memory surface. The font number is the
// test's own: DefineFont gives it to the current document, and it is dropped
// from the font cache at the end whether or not it was defined.
class ScreenSurface : public MemorySurface {
public:
    ScreenSurface(int width, int height, int16_t font)
        : MemorySurface(width, height), font(font), keptAnnotations(GetFontAnnotations())
    {
    }
    ~ScreenSurface() { EndOutput(); }

    // The font number as DejaVu Sans; false when the cache refused it.
    bool DefineFont() const
    {
        return WindowsFontCache.AddFontDocRec(CurrentDocumentNumber, font, 0x2001, 0, "DejaVu Sans");
    }
    // Keeps the global graphics state, then starts offscreen output into the
    // surface at 100 percent with the page origin at device (x, y).
    bool BeginOutput(int originX, int originY)
    {
        if (!stateKept)
            saved = GlobalGState;
        stateKept = true;
        GlobalGState.SetScaleXY(100.0f, 100.0f, false, true);
        if (!GlobalGState.BeginOutputToDC(dc, 100.0f, kOutputOffscreen, false))
            return false;
        GlobalGState.SetHardDisplacement(originX, 0);
        GlobalGState.SetDeviceYBase(originY);
        return true;
    }
    // Takes back the clips, ends every output, resets the drawing colour,
    // drops the font and puts the kept state back, with the program's font
    // annotations as they were when the surface was made (drawing looks up
    // the annotation of each font it uses, adding an empty one for a font
    // that has none). Once only; the destructor calls it for a test that
    // does not.
    void EndOutput()
    {
        if (ended)
            return;
        ended = true;
        while (ScreenGraphicsContext.GetClipDepth() > 0)
            ScreenGraphicsContext.ClipRestore();
        while (ScreenGraphicsContext.HasDevice())
            GlobalGState.EndOutput();
        SetDrawColor(0);
        ForgetDocumentFont(font);
        if (stateKept)
            GlobalGState = saved;
        ScreenGraphicsContext.fontState.Reset();
        GetFontAnnotations().Assign(keptAnnotations);
    }

private:
    int16_t font;
    bool stateKept = false;
    bool ended = false;
    GState saved;
    FontAnnotationList keptAnnotations;
};
