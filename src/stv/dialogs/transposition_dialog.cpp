/*
 * Keeps the controls of a transposition dialog and a TranspositionDialogState in step, in both
 * directions. Choosing a table row changes the state and then rewrites the controls, while editing
 * the numbers changes the state and then moves only the combos. The state is the single source for
 * what is shown, so it is updated before any control is.
 */
#include "stv/dialogs/transposition_dialog.h"

#include "velmar/dialogs/dialog_items.h"
#include "win32/winuser.h"

namespace {

// Both combos show the same table row, whichever form is active. The index is 0-based and is
// passed on plus one, so row 0 becomes 1.
void ShowTranspositionRow(HWND dialog, const TranspositionDialogState& state)
{
    SetComboSel(dialog, kTransposeKeyFormCombo, state.tableIndex + 1);
    SetComboSel(dialog, kTransposeChromaticCombo, state.tableIndex + 1);
}

void ShowTranspositionFields(HWND dialog, const TranspositionDialogState& state)
{
    CheckDlgButton(dialog, kTransposeSimplifyBox, state.simplify ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dialog, kTransposeSecondBox, state.secondSetting ? BST_CHECKED : BST_UNCHECKED);
    SetDlgItemShort(dialog, kTransposeStepsItem, state.keySteps);
    SetDlgItemShort(dialog, kTransposeKeyChangeItem, state.keyChange);
}

}  // namespace

void SetUpTranspositionDialog(HWND dialog, TranspositionDialogState& state)
{
    CheckRadioButton(dialog, kTransposeKeyFormRadio, kTransposeChromaticRadio, state.formRadio);
    // The lists must be filled before a row is selected, since an empty combo has nothing to
    // select.
    FillComboFromResource(dialog, kTransposeKeyFormCombo, kTransposeKeyFormList);
    FillComboFromResource(dialog, kTransposeChromaticCombo, kTransposeChromaticList);
    ShowTranspositionRow(dialog, state);
    ShowTranspositionFields(dialog, state);
    state.spare[0] = state.spare[1] = 0;
    EnableTranspositionItems(dialog, state);
}

void EnableTranspositionItems(HWND dialog, const TranspositionDialogState& state)
{
    // Any radio value other than the chromatic one counts as the key form.
    const bool keyForm = state.formRadio != TranspositionDialogState::kChromaticRadio;
    for (const int item : {kTransposeKeyFormCombo, kTransposeSimplifyBox, kTransposeStepsItem, kTransposeKeyChangeItem})
        EnableDlgItemIf(dialog, item, keyForm);
    EnableDlgItemIf(dialog, kTransposeChromaticCombo, !keyForm);
    for (int item = kTransposeSecondFirstItem; item <= kTransposeSecondLastItem; ++item) {
        EnableDlgItemIf(dialog, item, state.secondSetting != 0);
        // Repainted whether or not the enabling changed; an item that the dialog lacks is skipped.
        if (HWND window = GetDlgItem(dialog, item))
            InvalidateRect(window, nullptr, TRUE);
    }
}

// The enabling is worked out last, from the state as the chosen row has left it.
void ChooseTranspositionRow(HWND dialog, TranspositionDialogState& state, int16_t index)
{
    state.ChooseTableRow(index);
    state.tableIndex = index;
    ShowTranspositionRow(dialog, state);
    ShowTranspositionFields(dialog, state);
    EnableTranspositionItems(dialog, state);
}

// The lookup takes no arguments and works on the state, so both numbers are read into it first.
// The edits are not written back, which leaves the user's typing undisturbed.
void TranspositionFieldsChanged(HWND dialog, TranspositionDialogState& state)
{
    state.keySteps = GetDlgItemShort(dialog, kTransposeStepsItem);
    state.keyChange = GetDlgItemShort(dialog, kTransposeKeyChangeItem);
    state.LookUpKeyFormIndex();
    ShowTranspositionRow(dialog, state);
}
