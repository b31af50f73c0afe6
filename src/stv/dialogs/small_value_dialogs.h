// Four small dialogs over a handful of values a caller hands in: ten items
// chosen from one on or one by one (289), ten flag bits (287), three
// lengths with a reset to the document's dot spacing (135) and a size
// given as a percentage or as a length (296). Each works on a copy and
// gives the values back only on OK. UI thread only.
#pragma once

#include <cstdint>

#include "win32/wintypes.h"
#include "resources/resource_ids.h"

constexpr int kTenItemDialog = IDD_TEN_ITEM;
constexpr int kTenBitDialog = IDD_TEN_BIT;
constexpr int kDotAdjustDialog = IDD_DOT_ADJUST;
constexpr int kSizeChoiceDialog = IDD_SIZE_CHOICE;
constexpr int kUnitListResource = 1004;
constexpr int kSizePercentListResource = 1045;

enum : int {
    kTenItemRunRadio = 4,     // from the chosen item on
    kTenItemSingleRadio = 5,  // single items
    kTenItemFirstBox = 6,     // items 0..9 in boxes 6..15
    kTenItemLastBox = 15,     // also clears every item when clicked
    kTenBitFirstBox = 4,      // bits 0x200 .. 0x1 in boxes 4..13
    kTenBitLastBox = 13,
    kDotAdjustFirstField = 6,  // words 1..3 in fields 6..8
    kDotAdjustResetButton = 9,
    kSizePercentRadio = 3,
    kSizeLengthRadio = 4,
    kSizePercentCombo = 5,
    kSizePercentField = 6,
    kSizeLengthField = 7,
    kSizeUnitCombo = 8,
};

// The flag word always carries this bit after OK.
constexpr uint16_t kTenBitMarker = 0x0800;
// A length choice shows this until the user types one.
constexpr int16_t kSizeDefaultLength = 72;
// The end codes of the dot adjustment.
constexpr int kDotAdjustOk = 1;
constexpr int kDotAdjustCancel = 2;

// `record`: 12 bytes, the first ten the item flags (0 or 1). On OK the
// record and `noneSelected` (1 when no item is ticked, else 0) are written.
bool EditTenItemSelection(HWND parent, uint8_t* record, uint8_t* noneSelected);
bool EditTenBitFlags(HWND parent, uint16_t* flags);
// `record`: six 16-bit words; words 1 to 3 are edited. False only for
// Cancel; `outFlag` is cleared.
bool EditDotAdjustment(HWND parent, uint8_t* outFlag, int16_t* record);
// `mode`: 1 a percentage, 0 a length in VVPU.
bool EditSizeChoice(HWND parent, uint8_t* mode, uint16_t* value);

// The unit of the size dialog, kept between openings (points at first).
int32_t GetSizeChoiceUnit();
void SetSizeChoiceUnit(int32_t unit);
