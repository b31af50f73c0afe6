// Small option dialogs for lines and shapes: dash length and gap, line
// width, arrowheads, fill shade and a value with its unit, with the line
// sample their previews draw. Each works on copies and writes back only on
// OK. UI thread only.
#pragma once

#include <cstdint>

#include "win32/wintypes.h"
#include "resources/resource_ids.h"

constexpr int32_t kDashDialog = IDD_DASH;
constexpr int32_t kShadeDialog = IDD_SHADE;
constexpr int32_t kValueWithUnitDialog = IDD_VALUE_WITH_UNIT;
constexpr int32_t kLineWidthDialog = IDD_LINE_WIDTH;
constexpr int32_t kArrowheadDialog = IDD_ARROWHEAD;
// The arrowhead styles offered by the combos (an item shows style + 1).
constexpr int kArrowheadStyleList = 4072;
constexpr int kLineOptionUnitList = 1004;

enum : int {
    kDashLengthField = 13,
    kDashUnitCombo = 14,
    kDashGapField = 15,
    kDashDefaultButton = 16,
    kLineWidthField = 20,
    kLineWidthUnitCombo = 30,
    kShadeField = 10,
    kShadeScrollBar = 30,
    kShadeFlagCheck = 40,
    kValueField = 70,
    kValueUnitName = 80,
    kLinePreview = 10,  // the dash and line width dialogs
    kShadePreview = 20,
    kArrowheadPreview = 5,
    kArrowheadStartCombo = 7,
    kArrowheadStartShape = 8,
    kArrowheadEndCombo = 10,
    kArrowheadEndShape = 11,
};

// The dash length and gap a dash or gap out of range falls back to.
constexpr int32_t kDefaultDashLength = 18;

// Dialog 267 over a dash length and gap in VVPU: a negative gap stores
// dash 18 and gap -1, a zero dash or gap dash 18 and gap 0.
bool DoDashDialog(HWND parent, int32_t* dash, int32_t* gap);
// What OK stores of the values read: the rule above.
void NormaliseDash(int32_t* dash, int32_t* gap);
// Dialog 271 over a width in 1/64 VVPU.
bool DoLineWidthDialog(HWND parent, int32_t* width64);
// Dialog 268: the field shows 100 - percent (the percent kept to 0..100),
// the scroll bar beside it the same; OK stores 100 - the field.
bool DoShadeDialog(HWND parent, int16_t* percent, uint8_t* flag);
// The shade scroll bar's position after a scroll code (line 1, page 25,
// ends 100, thumb to its position), kept to 0..100.
int32_t ShadeScrollPosition(int32_t position, int code, int32_t thumb);
// Dialog 269: the value in the unit kind (1..7, radios 50, 10, 20, 40, 30,
// 11, 60; an unknown kind is 1); true only when OK was pressed and the
// value or the unit changed. A value of 0 or less becomes 1.
bool DoValueWithUnitDialog(HWND parent, int32_t* value, int32_t* unitKind);
int ValueUnitRadio(int32_t kind);

// The arrowhead record: start style, end style, start shape, a word cleared
// with it, end shape, a word cleared with it.
struct ArrowheadRecord {
    int16_t startStyle = 0;
    int16_t endStyle = 0;
    int16_t startShape = 0;
    int16_t startExtra = 0;
    int16_t endShape = 0;
    int16_t endExtra = 0;
};
static_assert(sizeof(ArrowheadRecord) == 12);
void SetArrowhead(ArrowheadRecord& record, bool start, int16_t style, int16_t shape);

// Arrowhead styles: none, a preset arrowhead (shape 1 to 5), a shape of the
// document (its number). They are the line-end kinds a pen carries.
enum : int16_t {
    kArrowheadNone = 0,
    kArrowheadPreset = 1,
    kArrowheadShape = 2,
};

// Dialog 5035 on a copy of the record, copied back on OK. Choosing a style
// asks for its arrowhead (the preset grid or the arrowhead shapes); when
// that is cancelled the style stays as it was.
bool DoArrowheadDialog(HWND parent, ArrowheadRecord* record);

// The previews' line: across the middle of the device rectangle, 10 pixels
// in from its sides, at scale 100 through the current graphics context. The
// width is in 1/64 VVPU (a negative width: that many device pixels), the
// dash and gap in VVPU (gap 0 solid). With arrowheads the line is a shape
// path whose ends carry them. The graphics state is as before afterwards.
void DrawLineSample(int32_t width, int32_t dash, int32_t gap, const RECT& rect, const ArrowheadRecord* arrowheads);
// How far in from the rectangle's sides the sample runs, pixels.
constexpr int32_t kLineSampleInset = 10;
