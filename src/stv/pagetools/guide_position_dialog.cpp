/*
 * Runs a modal dialog that edits one length, either by setting it or by adding a move to it. The
 * caller's data travels in a small state object that also holds the unit the fields currently
 * show; initialization must set that unit before a field can be read. The caller's amount changes
 * only on OK, but a newly chosen unit is remembered at once, even if the dialog is then cancelled.
 */
#include "stv/pagetools/guide_position_dialog.h"

#include "velmar/dialogs/dialog_bool.h"
#include "velmar/dialogs/dialog_items.h"
#include "velmar/util/format_measurement.h"
#include "velmar/util/platform_services.h"
#include "win32/winuser.h"

namespace {

constexpr int kTitleOneGuide = 9616;
constexpr int kTitleSelectedGuides = 9617;
constexpr int kTitleMoveOneGuide = 9618;
constexpr int kTitleMoveSelectedGuides = 9619;

int32_t RememberedUnit = 0;

// Falls back in two stages: a remembered unit outside the list, such as the initial 0, is replaced
// by the program's unit, and if that is outside the list too, by inches. The result is therefore a
// valid popup entry.
int32_t UnitInUse()
{
    if (RememberedUnit < kUnitVvpu || RememberedUnit > kUnitSpaces)
        RememberedUnit = GetMeasurementUnit();
    if (RememberedUnit < kUnitVvpu || RememberedUnit > kUnitSpaces)
        RememberedUnit = kUnitInches;
    return RememberedUnit;
}

// The dialog's own state while it runs.
struct PositionDialogState {
    PositionAmountData* data = nullptr;
    int32_t unit = 0;
};

void SetTitle(HWND dialog, int id)
{
    char text[256] = "";
    LoadResString(id, text, int(sizeof text));
    SetWindowTextA(dialog, text);
}

void ChooseEdit(HWND dialog, bool setTo)
{
    CheckDlgButton(dialog, kPositionSetTo, setTo ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dialog, kPositionMoveBy, setTo ? BST_UNCHECKED : BST_CHECKED);
    EnableWindow(GetDlgItem(dialog, kPositionAmount), setTo);
    EnableWindow(GetDlgItem(dialog, kPositionMove), !setTo);
    // The focus moves last, because a disabled control cannot take it.
    SetFocus(GetDlgItem(dialog, setTo ? kPositionAmount : kPositionMove));
}

}  // namespace

int32_t GetPositionDialogUnit()
{
    return RememberedUnit;
}

void SetPositionDialogUnit(int32_t unit)
{
    // Stored unchecked; a value out of range is replaced by UnitInUse when the dialog next opens.
    RememberedUnit = unit;
}

bool RunPositionAmountDialog(HWND parent, PositionAmountData* data)
{
    if (!data)
        return false;
    // The state can live on the stack because the dialog has ended by the time the call returns.
    PositionDialogState state;
    state.data = data;
    return RunDialogBoxBool(kPositionAmountDialog, PositionAmountDialogProc, parent, &state, nullptr);
}

INT_PTR PositionAmountDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM, void* userData)
{
    auto* state = static_cast<PositionDialogState*>(userData);
    if (!state || !state->data)
        return FALSE;
    PositionAmountData& data = *state->data;
    if (message == WM_INITDIALOG) {
        state->unit = UnitInUse();
        // The names must be added in the order of the unit constants, since the popup index plus
        // kUnitVvpu is taken as the unit.
        for (int i = 0; i < kPositionUnitCount; ++i) {
            char name[64] = "";
            LoadResString(kPositionUnitStrings + i, name, int(sizeof name));
            SendDlgItemMessageA(dialog, kPositionUnit, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
        }
        SendDlgItemMessageA(dialog, kPositionUnit, CB_SETCURSEL, WPARAM(state->unit - kUnitVvpu), 0);
        SetDlgItemMeasurementFixed(dialog, kPositionAmount, data.amount, state->unit);
        if (data.fixedForm) {
            // The fixed form removes these controls altogether, so later code must check the form
            // or the control before using them.
            for (const int item : {kPositionSetTo, kPositionMoveBy, kPositionMove})
                DestroyWindow(GetDlgItem(dialog, item));
            SetTitle(dialog, data.titleChoice == 0 ? kTitleOneGuide : kTitleSelectedGuides);
            SetFocus(GetDlgItem(dialog, kPositionAmount));
        } else {
            DestroyWindow(GetDlgItem(dialog, kPositionLabel));
            SetDlgItemMeasurementFixed(dialog, kPositionMove, 0, state->unit);
            SetTitle(dialog, data.titleChoice == 0 ? kTitleMoveOneGuide : kTitleMoveSelectedGuides);
            ChooseEdit(dialog, true);
        }
        // FALSE tells Windows that the focus has already been set here; TRUE would let it choose
        // the default control.
        return FALSE;
    }
    if (message != WM_COMMAND)
        return FALSE;
    const int item = LOWORD(wParam);
    switch (item) {
    case kPositionSetTo:
    case kPositionMoveBy:
        if (!data.fixedForm)
            ChooseEdit(dialog, item == kPositionSetTo);
        return TRUE;
    case kPositionUnit: {
        if (HIWORD(wParam) != CBN_SELCHANGE)
            return FALSE;
        const LRESULT chosen = SendDlgItemMessageA(dialog, kPositionUnit, CB_GETCURSEL, 0, 0);
        if (chosen < 0 || chosen >= kPositionUnitCount)
            return TRUE;
        const int32_t unit = int32_t(chosen) + kUnitVvpu;
        // Both lengths read in the old unit and shown in the new one.
        const int32_t amount = GetDlgItemMeasurementFixed(dialog, kPositionAmount, state->unit);
        SetDlgItemMeasurementFixed(dialog, kPositionAmount, amount, unit);
        if (GetDlgItem(dialog, kPositionMove)) {
            const int32_t move = GetDlgItemMeasurementFixed(dialog, kPositionMove, state->unit);
            SetDlgItemMeasurementFixed(dialog, kPositionMove, move, unit);
        }
        // The unit may change only after both fields are converted; otherwise the second would be
        // read in the wrong unit.
        state->unit = unit;
        RememberedUnit = unit;
        return TRUE;
    }
    case IDOK: {
        // The fixed form is tested first, as its radio buttons no longer exist. When moving, the
        // field is added to the old amount: 640 with a move of -64 gives 576.
        const bool setTo = data.fixedForm || IsDlgButtonChecked(dialog, kPositionSetTo) == BST_CHECKED;
        data.amount = setTo ? GetDlgItemMeasurementFixed(dialog, kPositionAmount, state->unit)
                            : data.amount + GetDlgItemMeasurementFixed(dialog, kPositionMove, state->unit);
        EndDialogBool(dialog, true);
        return TRUE;
    }
    case IDCANCEL:
        EndDialogBool(dialog, false);
        return TRUE;
    default:
        return FALSE;
    }
}
