// Edits one tie alteration against a reference that holds the tie's values
// without adjustments (template 290). Values that end up equal to the
// reference are not kept as adjustments, and the caller learns whether
// anything is left, so that it can delete an empty alteration.
// UI thread only.
#pragma once

#include <cstdint>

#include "velmar/entry/tie_alter.h"
#include "win32/wintypes.h"
#include "resources/resource_ids.h"

constexpr int kTieAlterDialog = IDD_TIE_ALTER;
constexpr int kTieModeList = 1103;

enum : int {
    kTieDirectionNoneRadio = 5,
    kTieDirectionOverRadio = 6,
    kTieDirectionUnderRadio = 7,
    kTieStartActiveCheck = 9,
    kTieStartXField = 11,
    kTieEndActiveCheck = 12,
    kTieStartYField = 13,
    kTieEndXField = 14,
    kTieEndYField = 16,
    kTieHeight1Field = 18,
    kTieClearButton = 20,
    kTieInset1Field = 22,
    kTieHeight2Field = 24,
    kTieInset2Field = 25,
    kTieContourActiveCheck = 27,
    kTieAvoidLinesCheck = 28,  // flag 0x1000 clear
    kTieTimeSigModeCombo = 29,
    kTieKeySigModeCombo = 30,
    kTieUnitCombo = 35,
    kTiePartModeCombo = 52,
};

// Insets are fractions of this, shown as percentages.
constexpr int32_t kTieInsetWhole = 2048;

struct TieAlterDialogRecord {
    HWND dialog = nullptr;
    TIEALTER alteration;
    TIEALTER reference;
    bool empty = false;
};

// On OK the edited alteration goes back to the caller, `empty` tells
// whether it adjusts nothing, and true is answered; Cancel changes nothing.
bool EditTieAlteration(HWND parent, TIEALTER* alteration, const TIEALTER& reference, bool* empty);
// The dialog's unit, kept between openings (the program's unit at first).
int32_t GetTieAlterUnit();
