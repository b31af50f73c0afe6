// The tie alteration dialog (402): which tie settings to change in bulk and
// their new values, handed back as a values record and a mask record in
// which every setting to change is marked. Applying the pair is the
// caller's business. UI thread only.
#pragma once

#include <cstdint>

#include "stv/ui/dlg_value_combo.h"
#include "velmar/entry/tie_alter.h"
#include "win32/wintypes.h"
#include "resources/resource_ids.h"

constexpr int32_t kTieAlterationDialogId = IDD_TIE_ALTERATION;
constexpr int32_t kTieAlterationValueList = 1103;

enum : int {
    kTieAlterDlgAutoRadio = 5,
    kTieAlterDlgOverRadio = 6,
    kTieAlterDlgUnderRadio = 7,
    kTieAlterDlgDirectionBox = 8,
    kTieAlterDlgTimeBreakBox = 10,
    kTieAlterDlgKeyBreakBox = 11,
    kTieAlterDlgOuterBox = 12,  // three states: off, on, leave alone
    kTieAlterDlgTimeBreakCombo = 13,
    kTieAlterDlgKeyBreakCombo = 14,
    kTieAlterDlgControlPointBox = 15,
    kTieAlterDlgPartBox = 16,
    kTieAlterDlgPartCombo = 17,
};

// The first flag word's bit that box 12 sets or clears, and the second flag
// word's bit box 15 marks.
constexpr uint16_t kTieAlterOuterFlag = 0x1000;
constexpr uint16_t kTieAlterControlPointFlag = 0x4000;

struct TieAlterationDialogData {
    TIEALTER values;
    TIEALTER mask;
    DlgValueCombo timeBreak;
    DlgValueCombo keyBreak;
    DlgValueCombo part;
    bool chosen = false;
};

// 1 for radio 6, -1 for radio 7, 0 for any other.
int16_t DirectionFromRadio(int radio);
// Reads the dialog into the data's two records (cleared first); true when
// some setting was chosen.
bool ReadTieAlterationDialog(HWND dialog, TieAlterationDialogData& data);
INT_PTR TieAlterationDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, void* data);
// True when OK was pressed with at least one setting chosen; only then are
// values and mask written.
bool RunTieAlterationDialog(HWND parent, TIEALTER* values, TIEALTER* mask);
