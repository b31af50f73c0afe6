// The dialog operations of a staff transposition setting: filling the
// controls from a TranspositionDialogState, their enabling, choosing a row
// of the built-in table and following the edited fields. No command of the
// program opens such a dialog; a dialog that edits a setting calls these.
// UI thread only.
#pragma once

#include "velmar/records/staff_spec.h"
#include "win32/wintypes.h"

// Items of a transposition dialog.
enum : int {
    kTransposeKeyFormRadio = 5,
    kTransposeKeyFormCombo = 6,
    kTransposeSimplifyBox = 7,
    kTransposeStepsItem = 9,
    kTransposeKeyChangeItem = 11,
    kTransposeChromaticRadio = 12,
    kTransposeChromaticCombo = 13,
    kTransposeSecondBox = 15,
    kTransposeSecondFirstItem = 16,
    kTransposeSecondLastItem = 23,
};
constexpr int kTransposeKeyFormList = 1075;
constexpr int kTransposeChromaticList = 1076;

// The radio, both combos on the table index + 1, the two check boxes and
// the two edits from the state; the spare bytes cleared; then the enabling.
void SetUpTranspositionDialog(HWND dialog, TranspositionDialogState& state);
// Key form enables 6, 7, 9 and 11 and disables 13, the chromatic form the
// reverse; 16 to 23 follow the bit 15 flag.
void EnableTranspositionItems(HWND dialog, const TranspositionDialogState& state);
// A row chosen from a combo (0-based): the state takes it and the controls
// show it.
void ChooseTranspositionRow(HWND dialog, TranspositionDialogState& state, int16_t index);
// After the steps or key change edits changed: the state reads them, looks
// its row up again and both combos show it.
void TranspositionFieldsChanged(HWND dialog, TranspositionDialogState& state);
