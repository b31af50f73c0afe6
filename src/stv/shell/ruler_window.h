// What both kinds of ruler share beyond their ticks: the digit glyph strips
// (bitmap 153 for horizontal rulers, 154 for vertical ones: the digits 0 to
// 9 and the minus sign in a row), the thickness they give, and the painting
// of a stretch of ruler. And the plain ruler window class (named by string
// 2016, "StvRuler"): a bordered child window with a ruler record in its
// extra bytes, which other windows place as a control and drive through the
// functions below. UI thread only.
#pragma once

#include <cstdint>

#include "stv/shell/ruler_ticks.h"
#include "win32/wintypes.h"

// Bitmap resources of the digit strips.
constexpr int kRulerDigitsHorizontal = 153;
constexpr int kRulerDigitsVertical = 154;
constexpr int kRulerDigitGlyphs = 11;
// The ruler class's name in the program's string table.
constexpr int kRulerClassNameString = 2016;
// The child ids of a ruler window of either orientation.
constexpr int kRulerWindowHorizontalId = 90;
constexpr int kRulerWindowVerticalId = 100;

// The strip of the orientation from the module (null when it has none).
HBITMAP LoadRulerDigits(HINSTANCE module, int32_t orientation);
// The glyph's extent across the ruler, or 0 without a strip.
int32_t RulerGlyphThickness(HBITMAP digits, int32_t orientation);
// The ruler's thickness across: the glyphs' + 8 when that is at least 8,
// else 16.
int32_t RulerThicknessFor(HBITMAP digits, int32_t orientation);

// One paint of a ruler: light grey with a light and a dark edge, then the
// intervals from the one holding `start` to `end` (the one starting at the
// end too with `includeEnd`), each with its ticks and its label in the
// digit glyphs. Drawn aside and copied in one block.
struct RulerPaint {
    int32_t orientation = 0;
    bool negate = false;
    int32_t origin = 0;
    const RulerInterval* interval = nullptr;
    HBITMAP digits = nullptr;
    int32_t start = 0;
    int32_t end = 0;
    bool includeEnd = false;
    int32_t guideStyle = 0;
};
void PaintRuler(HDC target, const RECT& client, const RulerPaint& paint);

// The plain ruler window class: registered once with the two shared strips
// (CreateRulerWindow registers it when nobody did), unregistered at exit.
bool RegisterRulerClass();
void UnregisterRulerClass();
// A ruler window of the orientation (0 horizontal, 100 x thickness + 2 with
// id 90; 1 vertical, thickness + 2 x 100 with id 100) with unit (1 to 7,
// others 1), sign flag, zoom and origin; null when it cannot be made.
HWND CreateRulerWindow(HWND parent, int32_t orientation, int32_t unit, bool negate, float zoom, int32_t origin);
// Change one value when it differs (a new interval after a unit or zoom
// change) and invalidate, redrawn at once with `redraw`; nothing for a
// window without a ruler record.
void SetRulerWindowOrigin(HWND window, int32_t origin, bool redraw);
void SetRulerWindowUnit(HWND window, int32_t unit, bool redraw);
void SetRulerWindowZoom(HWND window, float zoom, bool redraw);
void RefreshRulerWindow(HWND window);
// The record's interval and origin, for callers that place marks by it;
// false for a window without a record.
bool GetRulerWindowInterval(HWND window, RulerInterval* interval, int32_t* origin);
