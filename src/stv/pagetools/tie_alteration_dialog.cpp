/*
 * Turns the dialog's controls into two alterations: a mask that marks the settings to change and
 * the values they get. The dialog starts blank and shows nothing of the selected ties, since one
 * answer serves many of them. OK reads the controls into the data shared with the runner, which
 * hands the pair to its caller only when at least one setting was chosen. A setting left alone
 * stays out of the mask, so each tie keeps its own.
 */
#include "stv/pagetools/tie_alteration_dialog.h"

#include "velmar/dialogs/dialog_bool.h"
#include "win32/winuser.h"
#include "stv/ui/dialog_check_boxes.h"

namespace {

// Combo positions count from 1 and the values from 0, so a list of three gets 0, 1 and 2. The
// value is what OK stores as the mode, so the order of the strings in the list matters.
void FillValueCombo(DlgValueCombo& combo, HWND dialog, int item)
{
    combo.Attach(dialog, item, kTieAlterationValueList);
    for (int position = 1; position <= combo.GetCount(); ++position)
        combo.SetItemValue(position, position - 1);
    combo.SelectValue(0);
}

// Relies on the radio buttons having consecutive ids from automatic to under; with none checked
// the answer is automatic.
int CheckedDirectionRadio(HWND dialog)
{
    for (int radio = kTieAlterDlgAutoRadio; radio <= kTieAlterDlgUnderRadio; ++radio)
        if (IsDlgItemChecked(dialog, radio))
            return radio;
    return kTieAlterDlgAutoRadio;
}

void InitTieAlterationDialog(HWND dialog, TieAlterationDialogData& data)
{
    for (int item : {kTieAlterDlgDirectionBox, kTieAlterDlgTimeBreakBox, kTieAlterDlgKeyBreakBox,
                     kTieAlterDlgControlPointBox, kTieAlterDlgPartBox})
        CheckDlgButton(dialog, item, BST_UNCHECKED);
    CheckRadioButton(dialog, kTieAlterDlgAutoRadio, kTieAlterDlgUnderRadio, kTieAlterDlgAutoRadio);
    FillValueCombo(data.timeBreak, dialog, kTieAlterDlgTimeBreakCombo);
    FillValueCombo(data.keyBreak, dialog, kTieAlterDlgKeyBreakCombo);
    FillValueCombo(data.part, dialog, kTieAlterDlgPartCombo);
    // This box has three states and starts in the middle one, which leaves the setting alone.
    // Starting it unchecked would count as a choice on OK.
    CheckDlgButton(dialog, kTieAlterDlgOuterBox, BST_INDETERMINATE);
}

}  // namespace

int16_t DirectionFromRadio(int radio)
{
    if (radio == kTieAlterDlgOverRadio)
        return 1;
    if (radio == kTieAlterDlgUnderRadio)
        return -1;
    return 0;
}

bool ReadTieAlterationDialog(HWND dialog, TieAlterationDialogData& data)
{
    // Both are cleared first so that bits from an earlier reading cannot mark a setting that is no
    // longer chosen.
    data.values.ClearData();
    data.mask.ClearData();
    bool chosen = false;
    if (IsDlgItemChecked(dialog, kTieAlterDlgDirectionBox)) {
        data.mask.SetDirectionMode(-1);
        // Automatic gives 0 and still counts as a choice, because the mask, not the value, says
        // whether the setting takes part.
        data.values.SetDirectionMode(DirectionFromRadio(CheckedDirectionRadio(dialog)));
        chosen = true;
    }
    if (IsDlgItemChecked(dialog, kTieAlterDlgTimeBreakBox)) {
        data.mask.SetFlagBits1to2Mode(1);
        data.values.SetFlagBits1to2Mode(int16_t(data.timeBreak.GetSelValue()));
        chosen = true;
    }
    if (IsDlgItemChecked(dialog, kTieAlterDlgKeyBreakBox)) {
        data.mask.SetFlagBits3to4Mode(1);
        data.values.SetFlagBits3to4Mode(int16_t(data.keyBreak.GetSelValue()));
        chosen = true;
    }
    const UINT outer = IsDlgButtonChecked(dialog, kTieAlterDlgOuterBox);
    // The flag has the opposite sense of the box: unchecked sets it and checked clears it. Both
    // mark it in the mask; only the middle state leaves it out.
    if (outer == BST_UNCHECKED) {
        data.mask.flag = uint16_t(data.mask.flag | kTieAlterOuterFlag);
        data.values.flag = uint16_t(data.values.flag | kTieAlterOuterFlag);
        chosen = true;
    } else if (outer == BST_CHECKED) {
        data.mask.flag = uint16_t(data.mask.flag | kTieAlterOuterFlag);
        data.values.flag = uint16_t(data.values.flag & ~kTieAlterOuterFlag);
        chosen = true;
    }
    if (IsDlgItemChecked(dialog, kTieAlterDlgControlPointBox)) {
        // Only the mask is marked. The values keep this bit clear, so merging the pair switches
        // the flag off in each tie.
        data.mask.cpFlag = uint16_t(data.mask.cpFlag | kTieAlterControlPointFlag);
        chosen = true;
    }
    if (IsDlgItemChecked(dialog, kTieAlterDlgPartBox)) {
        data.mask.SetPartMode(0, 1);
        data.values.SetPartMode(0, int16_t(data.part.GetSelValue()));
        chosen = true;
    }
    data.chosen = chosen;
    return chosen;
}

INT_PTR TieAlterationDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM, void* userData)
{
    auto* data = static_cast<TieAlterationDialogData*>(userData);
    // Messages that arrive without the dialog's data are left unhandled, since every branch below
    // needs it.
    if (!data)
        return FALSE;
    if (message == WM_INITDIALOG) {
        InitTieAlterationDialog(dialog, *data);
        return TRUE;
    }
    if (message != WM_COMMAND)
        return FALSE;
    if (LOWORD(wParam) == IDOK) {
        // OK with nothing chosen still closes the dialog, answering false.
        EndDialogBool(dialog, ReadTieAlterationDialog(dialog, *data) ? 1 : 0);
        return TRUE;
    }
    if (LOWORD(wParam) == IDCANCEL) {
        data->chosen = false;
        EndDialogBool(dialog, 0);
        return TRUE;
    }
    return FALSE;
}

bool RunTieAlterationDialog(HWND parent, TIEALTER* values, TIEALTER* mask)
{
    TieAlterationDialogData data;
    data.values.ClearData();
    data.mask.ClearData();
    const bool ok = RunDialogBoxBool(kTieAlterationDialogId, TieAlterationDialogProc, parent, &data, nullptr);
    // Both tests must pass before anything is handed over, so on false the caller's alterations
    // are untouched.
    if (!ok || !data.chosen)
        return false;
    // Either output may be null when the caller does not want it.
    if (values)
        *values = data.values;
    if (mask)
        *mask = data.mask;
    return true;
}
