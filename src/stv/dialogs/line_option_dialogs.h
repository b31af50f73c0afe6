// Small option dialogs for lines and shapes: dash length and gap, line
// width, fill shade, a value with its unit, and the arrowhead record's
// setter. Each works on copies and writes back only on OK. UI thread only.
#pragma once

#include <cstdint>

#include "win32/wintypes.h"

constexpr int32_t kDashDialog = 267;
constexpr int32_t kShadeDialog = 268;
constexpr int32_t kValueWithUnitDialog = 269;
constexpr int32_t kLineWidthDialog = 271;
constexpr int kUnitListResource = 1004;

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
