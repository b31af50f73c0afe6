// The two small dialogs over a measure-number region's numbering (a custom
// base, first symbol and style flags; the format of numbers shown as a
// time), the region's fonts and enclosures by number, and the main frame's
// MIDI thru toggle. UI thread only.
#pragma once

#include <cstdint>

#include "win32/wintypes.h"
#include "resources/resource_ids.h"

struct MeasNumbRegion;
struct FONTSPEC;
struct Enclosure;

constexpr int32_t kNumberingStyleDialog = IDD_NUMBERING_STYLE;
constexpr int32_t kTimeNumberFormatDialog = IDD_TIME_NUMBER_FORMAT;
// Items of the numbering dialog.
enum : int {
    kNumberingBaseItem = 6,
    kNumberingSymbolButton = 7,
    kNumberingSymbolItem = 8,
    kNumberingPlainBox = 9,
    kNumberingCountedBox = 10,
    kNumberingRepeatedBox = 11,
};
// Items of the time format dialog and the list it is filled from.
enum : int {
    kTimeFormatCombo = 50263,
    kTimeFormatExtraBox = 50264,
    kTimeFormatList = 50265,
};
// The smallest numbering base that numbers at all.
constexpr int32_t kMinimumNumberingBase = 2;

// The custom numbering of a region: true for OK. A base below 2 is refused
// (the dialog stays open with the base selected).
bool RunNumberingStyleDialog(HWND parent, MeasNumbRegion& region);
bool RunTimeNumberFormatDialog(HWND parent, MeasNumbRegion& region);

// Font 1, 2 or 3 of a font block of nine words; all zero for another.
void GetRegionNumberFont(const int16_t* fontBlock, int32_t which, FONTSPEC* out);
// The region's first (1) or second (2) enclosure; all zero for another.
void GetRegionEnclosure(const MeasNumbRegion& region, bool scoreHalf, int32_t which, Enclosure* out);

// Gives enclosure 1 or 2 of the region's score or part half the shape (a
// dialog code, 11 keeps the shape it had), sized for a three-digit number
// in the half's font of the same number: both margins (max(h, w) + w / 3) /
// 2, h the font's line height and w three times the width of '3' at 100
// percent. An enclosure without a shape starts from its defaults; shape 5
// is of fixed size. Stored into the region in memory.
void SetRegionEnclosureShape(MeasNumbRegion& region, int32_t which, int32_t shape, bool scoreHalf);

// Thru on (any mode) goes off; off goes to mode 3. The driver hears the new
// state.
void ToggleMidiThru();
