/*
 * Runs three modal dialogs. For the shift and choose dialogs a Run function copies the current
 * values into a struct on its stack, the callback works on that struct, and the values reach the
 * settings or the caller's pointers only after OK. The options dialog has no struct, so its
 * callback reads and writes the two settings itself. Each callback answers TRUE for what it
 * handled and FALSE for the rest.
 */
#include "stv/texttools/lyric_dialogs.h"

#include "stv/texttools/lyric_text_tracking.h"
#include "velmar/db/record_access_entry_detail.h"
#include "velmar/text/lyric_tool_state.h"
#include "velmar/dialogs/dialog_bool.h"
#include "velmar/dialogs/dialog_items.h"
#include "win32/winuser.h"

namespace {

struct ShiftDialogData {
    int32_t radio = kShiftToGapRadio;
    // One-based entry of the direction combo, where 1 is right.
    int32_t direction = 1;
};

// Method 1 gives radio 7 and method 2 gives radio 9; 0 and any unknown method fall to the gap
// radio 8, so the dialog opens with a button checked.
int32_t RadioOfMethod(int32_t method)
{
    return method == 1 ? kShiftToEndRadio : method == 2 ? kShiftRenumberRadio : kShiftToGapRadio;
}

// The inverse of RadioOfMethod, to be changed together with it: the radios 7, 8, 9 stand for
// methods 1, 0, 2, so the method cannot be had by subtracting from the id.
int32_t MethodOfRadio(int32_t radio)
{
    return radio == kShiftToEndRadio ? 1 : radio == kShiftRenumberRadio ? 2 : 0;
}

INT_PTR ShiftDialogCallback(HWND dialog, UINT message, WPARAM wParam, LPARAM, void* userData)
{
    auto* data = static_cast<ShiftDialogData*>(userData);
    if (!data)
        return FALSE;
    if (message == WM_INITDIALOG) {
        FillComboFromResource(dialog, kShiftDirectionCombo, kShiftDirectionList);
        SetComboSel(dialog, kShiftDirectionCombo, data->direction);
        CheckRadioButton(dialog, kShiftToEndRadio, kShiftRenumberRadio, data->radio);
        return TRUE;
    }
    if (message != WM_COMMAND)
        return FALSE;
    const int item = LOWORD(wParam);
    switch (item) {
    case kShiftDirectionCombo:
        if (HIWORD(wParam) == CBN_SELCHANGE)
            data->direction = GetComboSel(dialog, kShiftDirectionCombo);
        return TRUE;
    case kShiftToEndRadio:
    case kShiftToGapRadio:
    case kShiftRenumberRadio:
        // CheckRadioButton clears the whole id range 7 to 9 before it checks one, so the three ids
        // must stay consecutive with these two at the ends.
        CheckRadioButton(dialog, kShiftToEndRadio, kShiftRenumberRadio, item);
        data->radio = item;
        return TRUE;
    case IDOK:
        EndDialogBool(dialog, 1);
        return TRUE;
    case IDCANCEL:
        EndDialogBool(dialog, 0);
        return TRUE;
    default:
        return FALSE;
    }
}

struct ChooseDialogData {
    uint16_t kind = kLyricAssignVerseTag;
    uint16_t number = 1;
};

INT_PTR ChooseDialogCallback(HWND dialog, UINT message, WPARAM wParam, LPARAM, void* userData)
{
    auto* data = static_cast<ChooseDialogData*>(userData);
    if (!data)
        return FALSE;
    if (message == WM_INITDIALOG) {
        // A kind that is neither chorus nor section shows as verse, the same fallback that OK uses
        // when it reads the buttons.
        const int radio = data->kind == kLyricAssignChorusTag    ? kChooseChorusRadio
                          : data->kind == kLyricAssignSectionTag ? kChooseSectionRadio
                                                                 : kChooseVerseRadio;
        CheckRadioButton(dialog, kChooseVerseRadio, kChooseSectionRadio, radio);
        SetDlgItemInt(dialog, kChooseNumberEdit, data->number, FALSE);
        FocusDlgItem(dialog, kChooseNumberEdit);
        return TRUE;
    }
    if (message != WM_COMMAND)
        return FALSE;
    const int item = LOWORD(wParam);
    switch (item) {
    case kChooseVerseRadio:
    case kChooseChorusRadio:
    case kChooseSectionRadio:
        CheckRadioButton(dialog, kChooseVerseRadio, kChooseSectionRadio, item);
        return TRUE;
    case IDOK:
        // The kind is read from the buttons only here; a click on a radio changes the display and
        // leaves the data alone.
        data->kind = IsDlgButtonChecked(dialog, kChooseChorusRadio) == BST_CHECKED    ? kLyricAssignChorusTag
                     : IsDlgButtonChecked(dialog, kChooseSectionRadio) == BST_CHECKED ? kLyricAssignSectionTag
                                                                                      : kLyricAssignVerseTag;
        data->number = GetDlgItemUShort(dialog, kChooseNumberEdit);
        EndDialogBool(dialog, 1);
        return TRUE;
    case IDCANCEL:
        EndDialogBool(dialog, 0);
        return TRUE;
    default:
        return FALSE;
    }
}

INT_PTR OptionsDialogCallback(HWND dialog, UINT message, WPARAM wParam, LPARAM, void*)
{
    if (message == WM_INITDIALOG) {
        CheckDlgButton(dialog, kOptionsShiftOnDeleteBox, GetShiftLyricsOnDelete() ? BST_CHECKED : BST_UNCHECKED);
        CheckDlgButton(dialog, kOptionsShiftOnInsertBox, GetShiftLyricsOnInsert() ? BST_CHECKED : BST_UNCHECKED);
        return TRUE;
    }
    if (message != WM_COMMAND)
        return FALSE;
    switch (LOWORD(wParam)) {
    case IDOK:
        // Both settings are written only on OK, so Cancel leaves them as they were.
        SetShiftLyricsOnDelete(IsDlgButtonChecked(dialog, kOptionsShiftOnDeleteBox) == BST_CHECKED);
        SetShiftLyricsOnInsert(IsDlgButtonChecked(dialog, kOptionsShiftOnInsertBox) == BST_CHECKED);
        EndDialogBool(dialog, 1);
        return TRUE;
    case IDCANCEL:
        EndDialogBool(dialog, 0);
        return TRUE;
    default:
        return FALSE;
    }
}

}  // namespace

bool RunShiftLyricsDialog(HWND parent)
{
    ShiftDialogData data;
    data.radio = RadioOfMethod(GetShiftLyricsMethod());
    // The setting is a bool but the combo counts from 1: right becomes 1 and not right becomes 2,
    // and after OK only 1 turns back into true.
    data.direction = IsShiftLyricsRight() ? 1 : 2;
    if (!RunDialogBoxBool(kShiftLyricsDialogId, ShiftDialogCallback, parent, &data, nullptr))
        return false;
    SetShiftLyricsOptions(MethodOfRadio(data.radio), data.direction == 1);
    return true;
}

bool RunChooseLyricDialog(HWND parent, uint16_t* kind, uint16_t* number)
{
    // The dialog edits this copy, so on Cancel the caller's kind and number keep their values.
    // Both pointers are read without a check and must not be null.
    ChooseDialogData data;
    data.kind = *kind;
    data.number = *number;
    if (!RunDialogBoxBool(kChooseLyricDialogId, ChooseDialogCallback, parent, &data, nullptr))
        return false;
    *kind = data.kind;
    *number = data.number;
    return true;
}

bool RunLyricWindowOptionsDialog(HWND parent)
{
    return RunDialogBoxBool(kLyricWindowOptionsDialogId, OptionsDialogCallback, parent, nullptr, nullptr);
}
