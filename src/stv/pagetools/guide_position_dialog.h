// The position dialog of guides (dialog 394): a length set, or a move by a
// length, shown and read in a unit chosen from a popup that is remembered
// for the next use. Nothing in this system opens it yet.
// UI thread only.
#pragma once

#include <cstdint>

#include "win32/wintypes.h"
#include "resources/resource_ids.h"

// The caller's data: the amount (1/64 VVPU), the title choice and the form.
struct PositionAmountData {
    int32_t amount = 0;
    int32_t titleChoice = 0;  // 0 one guide, else the selected guides
    int32_t fixedForm = 0;    // set: only a position; clear: set to or move by
};

constexpr int32_t kPositionAmountDialog = IDD_POSITION_AMOUNT;
enum : int {
    kPositionLabel = 20,
    kPositionSetTo = 21,
    kPositionAmount = 22,
    kPositionUnit = 23,
    kPositionMoveBy = 24,
    kPositionMove = 25,
};
// The unit names, consecutive strings from this one (page units first).
constexpr int kPositionUnitStrings = IDS_POSITION_UNIT_FIRST;
constexpr int kPositionUnitCount = 6;

// OK writes the amount back (the set length, or the old amount plus the
// move) and answers true; Cancel keeps the data and answers false.
bool RunPositionAmountDialog(HWND parent, PositionAmountData* data);
INT_PTR PositionAmountDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, void* userData);
// The unit the dialog shows lengths in (0 until first shown: the program's).
int32_t GetPositionDialogUnit();
void SetPositionDialogUnit(int32_t unit);
