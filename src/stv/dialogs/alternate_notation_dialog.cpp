/*
 * Edits a working copy of a staff's alternate notation through seven style radio buttons, a layer
 * combo and thirteen check boxes. Opening shows the copy in the controls, and choosing another
 * style replaces the boxes with that style's defaults. OK reads all the controls back into the
 * copy, and only then does RunAlternateNotationDialog write to the caller's record. Tables tie
 * styles and options to control ids, so their order must match the record's.
 */
#include "stv/dialogs/alternate_notation_dialog.h"

#include "velmar/dialogs/dialog_bool.h"
#include "velmar/dialogs/dialog_items.h"
#include "win32/winuser.h"

namespace {

// Radio buttons in style order 0 to 6.
constexpr int32_t kStyleRadios[kAltNotationKindCount] = {11, 5, 6, 8, 9, 10, 7};
// CheckRadioButton clears this whole id range before checking one button, so the range must cover
// every id in kStyleRadios.
constexpr int32_t kFirstRadio = 5;
constexpr int32_t kLastRadio = 11;
constexpr int32_t kOptionCount = kAltNotationSwitchCount + 2;
// Check boxes in record order: the eleven switches, then the two settings
// the staff keeps apart.
constexpr int32_t kOptionBoxes[kOptionCount] = {20, 21, 16, 24, 25, 23, 17, 18, 27, 28, 26, 29, 30};
// The box that only means something while its master box is checked.
constexpr int32_t kMasterBox = 17;
constexpr int32_t kDependentBox = 28;

struct AlternateNotationState {
    AltNotationInfo working;
};

uint8_t OptionOf(const AltNotationInfo& info, int32_t n)
{
    // Options 0 to 10 are the switches, 11 is extra1 and 12 is extra2, which puts them at boxes 29
    // and 30. SetOptionOf uses the same split.
    if (n < kAltNotationSwitchCount)
        return info.s[n];
    return n == kAltNotationSwitchCount ? info.extra1 : info.extra2;
}

void SetOptionOf(AltNotationInfo& info, int32_t n, uint8_t value)
{
    if (n < kAltNotationSwitchCount)
        info.s[n] = value;
    else if (n == kAltNotationSwitchCount)
        info.extra1 = value;
    else
        info.extra2 = value;
}

void Enable(HWND dialog, int32_t item, bool on)
{
    if (HWND control = GetDlgItem(dialog, item))
        EnableWindow(control, on ? TRUE : FALSE);
}

bool Checked(HWND dialog, int32_t item)
{
    return IsDlgButtonChecked(dialog, item) == BST_CHECKED;
}

// Which boxes apply depends on the style and on the master box.
void RefreshEnabling(HWND dialog, uint32_t style)
{
    const bool master = Checked(dialog, kMasterBox);
    // The dependent box is cleared as well as disabled, so OK stores 0 for it while the master is
    // off. The boxes below are only disabled; they keep their check marks, and OK still stores
    // them.
    if (!master)
        CheckDlgButton(dialog, kDependentBox, BST_UNCHECKED);
    Enable(dialog, kDependentBox, master);
    const bool slashLike = style == 0 || style == 1 || style == 2 || style == 6;
    Enable(dialog, 16, slashLike);
    Enable(dialog, 24, slashLike);
    Enable(dialog, 25, style == 0 || style == 2);
    Enable(dialog, 20, style == 2);
    Enable(dialog, 21, style == 1);
}

void ShowOptions(HWND dialog, const AltNotationInfo& info)
{
    for (int32_t n = 0; n < kOptionCount; ++n)
        CheckDlgButton(dialog, kOptionBoxes[n], OptionOf(info, n) ? BST_CHECKED : BST_UNCHECKED);
    RefreshEnabling(dialog, info.kind);
}

uint32_t CheckedStyle(HWND dialog)
{
    for (uint32_t style = 0; style < kAltNotationKindCount; ++style)
        if (Checked(dialog, kStyleRadios[style]))
            return style;
    return kAltNotationNormal;
}

INT_PTR AlternateNotationProc(HWND dialog, UINT message, WPARAM wParam, LPARAM, void* userData)
{
    auto* state = static_cast<AlternateNotationState*>(userData);
    AltNotationInfo& info = state->working;
    if (message == WM_INITDIALOG) {
        // A kind beyond the table is shown as the normal style, which also keeps the index within
        // kStyleRadios.
        const uint32_t style = info.kind < kAltNotationKindCount ? info.kind : kAltNotationNormal;
        CheckRadioButton(dialog, kFirstRadio, kLastRadio, kStyleRadios[style]);
        FillComboFromResource(dialog, kAlternateNotationLayerCombo, kAlternateNotationLayerList);
        SetComboSel(dialog, kAlternateNotationLayerCombo, info.layer + 1);
        ShowOptions(dialog, info);
        return TRUE;
    }
    // Combo notifications such as CBN_SELCHANGE carry another code and stop here; the layer is
    // read only at OK.
    if (message != WM_COMMAND || HIWORD(wParam) != BN_CLICKED)
        return FALSE;
    const int32_t item = LOWORD(wParam);
    const int32_t style = AlternateNotationStyleForRadio(item);
    if (style >= 0) {
        // Every style button chooses its style, so that a staff shown in
        // two-bar repeats or blank keeps that style through OK.
        CheckRadioButton(dialog, kFirstRadio, kLastRadio, item);
        // Clicking the style already held in the record leaves the boxes alone. A different style
        // overwrites them, including changes the user has not yet confirmed.
        if (uint32_t(style) != info.kind) {
            info.SetDefaultsForKind(uint32_t(style));
            ShowOptions(dialog, info);
        }
        return TRUE;
    }
    if (item == kMasterBox) {
        RefreshEnabling(dialog, CheckedStyle(dialog));
        return FALSE;
    }
    if (item == IDOK) {
        info.kind = CheckedStyle(dialog);
        // CB_GETCURSEL counts from 0 and equals the layer, while SetComboSel counts from 1: layer
        // 2 is shown with position 3 and read back as index 2. No selection gives layer 0.
        const LRESULT selection = SendDlgItemMessageA(dialog, kAlternateNotationLayerCombo, CB_GETCURSEL, 0, 0);
        info.layer = selection == CB_ERR ? int16_t(0) : int16_t(selection);
        for (int32_t n = 0; n < kOptionCount; ++n)
            SetOptionOf(info, n, Checked(dialog, kOptionBoxes[n]) ? 1 : 0);
        EndDialogBool(dialog, 1);
        return TRUE;
    }
    if (item == IDCANCEL) {
        EndDialogBool(dialog, 0);
        return TRUE;
    }
    return FALSE;
}

}  // namespace

int32_t AlternateNotationRadioForStyle(uint32_t style)
{
    // A style outside the table falls back to the button of style 0, id 11.
    return style < kAltNotationKindCount ? kStyleRadios[style] : kStyleRadios[0];
}

int32_t AlternateNotationStyleForRadio(int32_t radio)
{
    for (int32_t style = 0; style < int32_t(kAltNotationKindCount); ++style)
        if (kStyleRadios[style] == radio)
            return style;
    return -1;
}

int32_t AlternateNotationOptionBox(int32_t n)
{
    return n >= 0 && n < kOptionCount ? kOptionBoxes[n] : 0;
}

bool RunAlternateNotationDialog(AltNotationInfo* info, HWND parent)
{
    if (!info)
        return false;
    AlternateNotationState state;
    state.working = *info;
    if (!RunDialogBoxBool(kAlternateNotationDialogId, AlternateNotationProc, parent, &state, nullptr))
        return false;
    *info = state.working;
    return true;
}
