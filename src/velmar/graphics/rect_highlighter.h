// Rectangle highlighting: showing that an item of the page is selected, or
// no longer selected, by redrawing its rectangle straight in the music view.
// A rectangle is inverted, framed in a colour, or repainted from an
// off-screen copy of the whole view drawn in the selection look (highlight
// background and highlight text colour) or in the normal look. One
// highlighter prepares that copy once for many rectangles
// (ERECT::HighlightWith); the graphics state's scales stay at 100 for its
// life and come back when it goes.
#pragma once

#include <cstdint>

#include "win32/wintypes.h"

class OffscreenBitmap;
struct GSTATE_SCALES;

// Highlight modes.
enum : int32_t {
    kHighlightInvert = 0,
    kHighlightFrame = 1,    // framed in the given colour
    kHighlightSelected = 2, // repainted in the selection look
    kHighlightNormal = 3,   // repainted in the normal look
};

class RectHighlighter {
public:
    explicit RectHighlighter(int32_t mode);
    ~RectHighlighter();
    RectHighlighter(const RectHighlighter&) = delete;
    RectHighlighter& operator=(const RectHighlighter&) = delete;

    int32_t GetMode() const { return mode; }
    HWND GetViewWindow() const { return view; }
    // The off-screen copy of the view; null for modes 0 and 1.
    OffscreenBitmap* GetSurface() const { return surface; }

private:
    // Draws the view into the surface at the view's zoom: in the selection
    // look, or in the normal look with its paper.
    void PrepareSurface(bool selectedLook);

    int32_t mode;
    HWND view;
    OffscreenBitmap* surface = nullptr;
    GSTATE_SCALES* savedScales = nullptr;
};
