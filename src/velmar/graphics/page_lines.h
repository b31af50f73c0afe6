// Lines, rectangles and short texts drawn at page positions (VVPU, y up)
// through the current graphics context: each grows the innermost drawn-bounds
// frame, and, unless the drawing state only measures, goes to the context's
// primitive (so a recording display list keeps it for replay) and to the
// page-drawing observer (which tests install to learn what was drawn).
#pragma once

#include <cstdint>
#include <string>

#include "velmar/graphics/epen.h"
#include "win32/wintypes.h"

// Sets the pen of the current graphics context: style 0 solid, 1 thin; the
// width in 1/64 VVPU, negative for the device's thinnest line; dash length
// and gap in VVPU (gap 0: solid). The pen scales with the uniform scale.
void SetDrawPen(int16_t style, int32_t width, int32_t dashLength, int32_t dashGap, uint16_t flags);

void DrawPageLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
// A line at 1/64 VVPU drawn with the context's LineVVPU64 (the drawn bounds
// grow by the pen too); the observer sees it at whole VVPU.
void DrawPageLineVVPU64(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
// Outlined with lineWidth (1/64 VVPU) or filled in the current colour.
void DrawPageRectangle(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t lineWidth, bool filled,
                       int32_t pattern);
// Draws text with its baseline start at (x, y) in the current font; answers the advance.
float DrawPageText(int32_t x, int32_t y, const std::string& text);
// Draws the program's icon with its bottom-left corner at (x, y) through the
// screen context, whatever context is current; false when the icon is not
// among the program's resources (or the drawing state only measures).
bool DrawPageIcon(int32_t x, int32_t y, int32_t iconId);

// What one drawing call put on the page.
struct PageDrawing {
    enum Kind { kLine, kRectangle, kText, kIcon } kind = kLine;
    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // a rectangle's left, top, right, bottom
    bool filled = false;
    COLORREF colour = 0;
    EPEN pen;
    std::string text;
    int16_t fontId = 0, fontSize = 0;
    int32_t iconId = 0;
    uint16_t fontEffects = 0;
};
using PageDrawingObserver = void (*)(const PageDrawing& drawing);
// Installs the observer (null removes it).
void SetPageDrawingObserver(PageDrawingObserver observer);
