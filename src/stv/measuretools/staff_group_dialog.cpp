/*
 * Shows one stored staff group in a modal dialog and writes the controls back to its record.
 * EditStaffGroup puts a GroupDialogData on its stack and hands it to the dialog procedure, whose
 * helpers share it as their state. LoadGroupIntoDialog copies a record into that state and the
 * controls, and SaveGroupFromDialog goes the other way. A switch by combo or spin saves under the
 * old id before it loads the new one. The first load notes the last undo transaction, and OK and
 * Cancel merge what followed it.
 */
#include "stv/measuretools/staff_group_dialog.h"

#include <algorithm>
#include <cstdio>

#include "velmar/db/record_access_undo.h"
#include "velmar/db/undo_edit.h"
#include "velmar/layout/iulist.h"
#include "velmar/records/mspec.h"
#include "velmar/layout/placeholder_names.h"
#include "velmar/layout/staff_name_text.h"
#include "velmar/measures/staff_system_operations.h"
#include "velmar/records/text_block.h"
#include "velmar/dialogs/dialog_bool.h"
#include "velmar/dialogs/dialog_items.h"
#include "velmar/layout/view_list_ids.h"
#include "win32/commctrl.h"
#include "win32/winuser.h"

namespace {

constexpr int kGroupNameCapacity = 98;  // 97 characters and the terminator
constexpr int16_t kGroupIdLimit = 0x7FFF;
// Shifted down, the two bits give 0 to 3: a flag word of 0x0800 holds option 2.
constexpr uint16_t kGroupOptionMask = 0x0C00;  // bits 10-11 of the name-flag word
constexpr int kGroupOptionShift = 10;
constexpr int32_t kSignBit = 0x8000;
const int kUnreadCheckBoxes[] = {29, 30, 31, 32, 33, 34, 35, 52};

// Radio 38 + i stands for style kBracketStyles[i].
constexpr int16_t kBracketStyles[] = {0, 1, 2, 3, 6, 8};

// The radio's state is read from the dialog itself, so code that checks a radio has to do so
// before it calls this.
void EnableMeasureFields(HWND window)
{
    const bool range = IsDlgButtonChecked(window, kGroupMeasureRangeRadio) == BST_CHECKED;
    for (int item : {kGroupFirstMeasureField, kGroupThroughLabel, kGroupLastMeasureField})
        EnableDlgItemIf(window, item, range);
}

// Both combos get one row per slot in slot order. SelectedStaff and SelectStaff turn row into slot
// by adding or taking 1, so a skipped or sorted row would make them pick the wrong staff.
void FillStaffCombos(HWND window)
{
    const IULIST score(kScoreIUList);
    for (int combo : {kGroupFirstStaffCombo, kGroupLastStaffCombo})
        SendDlgItemMessageA(window, combo, CB_RESETCONTENT, 0, 0);
    for (int32_t slot = 1; slot <= score.GetCount(); ++slot) {
        const int16_t staff = score.GetInstFromSlot(slot);
        char name[kGroupNameCapacity] = "";
        // A slot without a real staff still gets a row, which keeps the rows below it in step:
        // slot 3 stays at row 2.
        if (staff <= 0 || staff == int16_t(kPlaceholderStaff))
            std::snprintf(name, sizeof name, "(slot %d)", int(slot));
        else if (GetStaffNameAt(staff, 0, name, int32_t(sizeof name), true) == 0)
            std::snprintf(name, sizeof name, "Staff %d", int(staff));
        for (int combo : {kGroupFirstStaffCombo, kGroupLastStaffCombo})
            SendDlgItemMessageA(window, combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
    }
}

// Walks the group ids upward from 0 until NextGroupId finds no more. The id travels with the row
// as its value, so gaps between ids do no harm.
void FillGroupCombo(GroupDialogData* data)
{
    data->groupCombo.Clear();
    for (int16_t id = 0; NextGroupId(&id);) {
        char name[kGroupNameCapacity] = "";
        if (GetGroupNameText(id, name, int32_t(sizeof name), true, true) == 0)
            std::snprintf(name, sizeof name, "Group %d", int(id));
        data->groupCombo.AddItemWithValue(name, id);
    }
}

// The slot (1-based) the combo's selection names, 0 for none.
int16_t SelectedStaff(HWND window, int combo)
{
    const LRESULT position = SendDlgItemMessageA(window, combo, CB_GETCURSEL, 0, 0);
    if (position == CB_ERR)
        return 0;
    // Row 0 is slot 1. What comes back is the staff number the score's list holds in that slot,
    // the form in which startInst and endInst are stored.
    return IULIST(kScoreIUList).GetInstFromSlot(int32_t(position) + 1);
}

void SelectStaff(HWND window, int combo, int16_t staff)
{
    // A staff that is not in the score's list gives no positive slot, and position -1 then clears
    // the combo's selection.
    const int16_t slot = IULIST(kScoreIUList).GetSlotFromInst(staff);
    SendDlgItemMessageA(window, combo, CB_SETCURSEL, slot > 0 ? WPARAM(slot - 1) : WPARAM(-1), 0);
}

// SaveGroupFromDialog takes the style from bracketRadio and not from the buttons, so the two have
// to change together here.
void CheckBracketRadio(HWND window, GroupDialogData* data, int32_t radio)
{
    CheckRadioButton(window, kGroupFirstBracketRadio, kGroupLastBracketRadio, radio);
    data->bracketRadio = radio;
}

// The opening's transactions from the first after the mark through the
// current one become one step.
void MergeSinceMark(GroupDialogData* data)
{
    if (!data->undoMarked)
        return;
    const uint32_t now = GetLastUndoTransactionNumber();
    if (now != data->undoMark) {
        // With consecutive numbers, a mark of 40 and a current 43 merge 41 to 43. When just one
        // transaction followed the mark, first equals now and there is nothing to merge.
        const uint32_t first = GetNextUndoTransactionNumber(data->undoMark, 1);
        if (first != 0 && first != now)
            MergeUndoTransactions(first, now, kUndoEditStaffGroup);
    }
    data->undoMarked = false;
}

// Compares the group with its state at the last load or save. A name id that was 0 then and is set
// now belongs to a text block that came in between, and that block is deleted.
void DropNamesMadeInDialog(GroupDialogData* data)
{
    StartUndoEdit(kUndoDropGroupNames, 0, 0, nullptr, 0, nullptr);
    if (data->loaded.fullNameID == 0 && data->group.fullNameID != 0)
        DeleteTextBlock(data->group.fullNameID);
    if (data->loaded.abrvNameID == 0 && data->group.abrvNameID != 0)
        DeleteTextBlock(data->group.abrvNameID);
    EndUndoEdit(0, 0);
}

void InitGroupDialog(HWND window, GroupDialogData* data)
{
    CheckRadioButton(window, kGroupAllMeasuresRadio, kGroupMeasureRangeRadio, kGroupAllMeasuresRadio);
    SetDlgItemShort(window, kGroupFirstMeasureField, 1);
    SetDlgItemShort(window, kGroupLastMeasureField, GetMeasureCount());
    EnableMeasureFields(window);
    SendDlgItemMessageA(window, kGroupChoiceCombo, CB_RESETCONTENT, 0, 0);
    // Step refuses to work without an owner, and it needs the dialog to save and load through.
    data->spin.owner = data;
    data->spin.dialog = window;
    data->spin.Attach(window, kGroupSpin, 1, kGroupIdLimit, data->groupId);
    // UDM_SETRANGE takes the upper limit in the low word and the lower one in the high word.
    SendDlgItemMessageA(window, kGroupSpin, UDM_SETRANGE, 0, MAKELPARAM(kGroupIdLimit, 1));
    SendDlgItemMessageA(window, kGroupSpin, UDM_SETPOS, 0, MAKELPARAM(data->groupId, 0));
    FillStaffCombos(window);
    // Groups tied to staff systems get their systems' measures first.
    StartUndoEdit(kUndoMergeStaffGroups, 0, 0, nullptr, 0, nullptr);
    UpdateLayoutFromPage(1, -1);
    ConvertSystemGroupRanges(0, true, true);
    EndUndoEdit(0, 0);
    data->groupCombo.Attach(window, kGroupChoiceCombo);
    FillGroupCombo(data);
    data->optionCombo.Attach(window, kGroupOptionCombo, kGroupOptionList);
    // Has to come last, because it selects rows in the combos filled above and sets the spin
    // control attached above.
    LoadGroupIntoDialog(window, data, data->groupId);
}

}  // namespace

int32_t BracketRadioOfStyle(int16_t style)
{
    // The search starts at 1 because style 0 and a style missing from the table share the first
    // radio. Style 6 is at index 4 and gives radio 42; style 5 is not in the table and gives 38.
    for (int32_t i = 1; i < int32_t(std::size(kBracketStyles)); ++i)
        if (kBracketStyles[i] == style)
            return kGroupFirstBracketRadio + i;
    return kGroupFirstBracketRadio;
}

int16_t BracketStyleOfRadio(int32_t radio)
{
    const int32_t i = radio - kGroupFirstBracketRadio;
    // Radio 43 is index 5 and gives style 8; a radio outside the row gives 0.
    return i >= 0 && i < int32_t(std::size(kBracketStyles)) ? kBracketStyles[i] : 0;
}

void LoadGroupIntoDialog(HWND window, GroupDialogData* data, int16_t groupId)
{
    GroupSpec group;
    // A group that does not load leaves the data and the controls as they were.
    if (!group.Load(groupId, uint16_t(data->listId)))
        return;
    data->groupId = groupId;
    // The group copy takes the edits, while loaded keeps the state that DropNamesMadeInDialog
    // compares with.
    data->group = group;
    data->loaded = group;
    // The whole opening merges into one step: the mark is taken once.
    if (!data->undoMarked) {
        data->undoMark = GetLastUndoTransactionNumber();
        data->undoMarked = true;
    }
    if (group.SpansAllMeasures()) {
        CheckRadioButton(window, kGroupAllMeasuresRadio, kGroupMeasureRangeRadio, kGroupAllMeasuresRadio);
    } else {
        CheckRadioButton(window, kGroupAllMeasuresRadio, kGroupMeasureRangeRadio, kGroupMeasureRangeRadio);
        SetDlgItemShort(window, kGroupFirstMeasureField, group.startMeas);
        // An end past the last measure is shown as the last one. With 120 measures, an end of 500
        // shows 120, and saving turns that 120 into kGroupToTheEnd.
        SetDlgItemShort(window, kGroupLastMeasureField, std::min<int16_t>(group.endMeas, GetMeasureCount()));
    }
    EnableMeasureFields(window);
    data->groupCombo.SelectValue(groupId);
    SelectStaff(window, kGroupFirstStaffCombo, group.startInst);
    SelectStaff(window, kGroupLastStaffCombo, group.endInst);
    data->flagWord = group.customBarShape;
    // The field can hold 3, but the selection stops at row 2.
    const int option = (group.flag & kGroupOptionMask) >> kGroupOptionShift;
    SendDlgItemMessageA(window, kGroupOptionCombo, CB_SETCURSEL, WPARAM(std::min(option, 2)), 0);
    for (int item : kUnreadCheckBoxes)
        CheckDlgButton(window, item, BST_UNCHECKED);
    CheckBracketRadio(window, data, BracketRadioOfStyle(group.bracID));
    // The spin object's value and the up-down control's position are set to the same id, because
    // WM_VSCROLL takes the direction from their difference.
    data->spin.SetValue(groupId);
    SendDlgItemMessageA(window, kGroupSpin, UDM_SETPOS, 0, MAKELPARAM(groupId, 0));
}

// Edits the record held in data, so fields without a control here keep their loaded values.
// Renumbering is left to OK: the group combo's rows carry ids that have to stay valid while the
// dialog is open.
void SaveGroupFromDialog(GroupDialogData* data, HWND window, bool renumber)
{
    StartUndoEdit(kUndoEditStaffGroup, 0, 0, nullptr, 0, nullptr);
    GroupSpec& group = data->group;
    if (IsDlgButtonChecked(window, kGroupAllMeasuresRadio) == BST_CHECKED) {
        group.startMeas = 1;
        group.endMeas = kGroupToTheEnd;
    } else {
        const int16_t count = GetMeasureCount();
        const int16_t a = GetDlgItemShort(window, kGroupFirstMeasureField);
        int16_t b = GetDlgItemShort(window, kGroupLastMeasureField);
        // With 120 measures, a last measure of 0, 120 or more means to the end. Ends typed in
        // reverse are swapped below, so 5 through 3 is stored as 3 through 5.
        if (b == 0 || b >= count)
            b = kGroupToTheEnd;
        group.startMeas = std::min(a, b);
        group.endMeas = std::max(a, b);
    }
    // 0 means that no staff is selected, and the group then keeps the one it had.
    if (const int16_t first = SelectedStaff(window, kGroupFirstStaffCombo))
        group.startInst = first;
    if (const int16_t last = SelectedStaff(window, kGroupLastStaffCombo))
        group.endInst = last;
    // Adding 1 turns CB_ERR into 0 and rows 0, 1 and 2 into 1, 2 and 3. Rows 1 and 2 store options
    // 1 and 2; anything else stores 0.
    const LRESULT entry = SendDlgItemMessageA(window, kGroupOptionCombo, CB_GETCURSEL, 0, 0) + 1;
    const int option = entry == 2 || entry == 3 ? int(entry - 1) : 0;
    group.flag = uint16_t((group.flag & ~kGroupOptionMask) | (option << kGroupOptionShift));
    group.bracID = BracketStyleOfRadio(data->bracketRadio);
    group.Save(data->groupId, uint16_t(data->listId));
    if (renumber)
        RenumberGroups(true);
    EndUndoEdit(1, 0);
    // From here on the saved names count as loaded, so a later Cancel does not delete their text
    // blocks.
    data->loaded = group;
}

bool UGroupSpinControl::Step(int32_t delta)
{
    if (!owner || !USpinControl::Step(delta))
        return false;
    // Bit 15 is tested as well, so a negative 16-bit step that arrives without sign extension,
    // such as 0xFFFF, also goes backwards.
    const bool backwards = (delta & kSignBit) != 0 || delta < 0;
    int16_t id = owner->groupId;
    GroupSpec next;
    bool found = false;
    while (backwards ? PrevGroupId(&id) : NextGroupId(&id)) {
        // Ids that do not load under this list are passed over. The target is found before
        // anything is saved, so a step that leads nowhere writes no record.
        if (next.Load(id, uint16_t(owner->listId))) {
            found = true;
            break;
        }
    }
    if (!found) {
        SetValue(owner->groupId);
        return false;
    }
    SetValue(id);
    // The owner still holds the old id here, so the controls are saved to the group being left.
    // LoadGroupIntoDialog then moves the owner on to the new id.
    SaveGroupFromDialog(owner, dialog, false);
    LoadGroupIntoDialog(dialog, owner, id);
    return true;
}

INT_PTR StaffGroupDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, void* userData)
{
    auto* data = static_cast<GroupDialogData*>(userData);
    if (!data)
        return FALSE;
    switch (message) {
    case WM_INITDIALOG:
        InitGroupDialog(window, data);
        return TRUE;
    case WM_VSCROLL:
        if (reinterpret_cast<HWND>(lParam) == GetDlgItem(window, kGroupSpin) &&
            LOWORD(wParam) == SB_THUMBPOSITION) {
            const int32_t position = int16_t(HIWORD(wParam));
            // The difference is old minus new: from 5, position 6 gives -1 and steps to the
            // previous group, while position 4 gives 1 and steps to the next.
            const int32_t delta = data->spin.GetValue() - position;
            data->spin.Step(delta != 0 ? delta : 1);
            // The control has moved by its own count, but group ids may have gaps or the step may
            // have failed, so its position is set back to the id shown.
            SendDlgItemMessageA(window, kGroupSpin, UDM_SETPOS, 0, MAKELPARAM(data->spin.GetValue(), 0));
            return TRUE;
        }
        return FALSE;
    case WM_COMMAND: {
        const int item = LOWORD(wParam);
        switch (item) {
        case IDOK:
            SaveGroupFromDialog(data, window, true);
            MergeSinceMark(data);
            EndDialogBool(window, TRUE);
            return TRUE;
        case IDCANCEL:
            // Cancel does not write the current controls. Groups saved by earlier switches keep
            // their changes, merged into one step below.
            DropNamesMadeInDialog(data);
            MergeSinceMark(data);
            EndDialogBool(window, FALSE);
            return TRUE;
        case kGroupChoiceCombo:
            if (HIWORD(wParam) == CBN_SELCHANGE) {
                // The new id is read before the save, which still goes to the group in
                // data->groupId.
                const int16_t id = int16_t(data->groupCombo.GetSelValue());
                SaveGroupFromDialog(data, window, false);
                LoadGroupIntoDialog(window, data, id);
                return TRUE;
            }
            return FALSE;
        case kGroupAllMeasuresRadio:
        case kGroupMeasureRangeRadio:
            EnableMeasureFields(window);
            return TRUE;
        default:
            if (item >= kGroupFirstBracketRadio && item <= kGroupLastBracketRadio) {
                if (item != data->bracketRadio)
                    CheckBracketRadio(window, data, item);
                return TRUE;
            }
            return FALSE;
        }
    }
    default:
        return FALSE;
    }
}

bool EditStaffGroup(int16_t listId, int16_t groupId)
{
    GroupDialogData data;
    // A handle names the list of the view it is shown in; the score's
    // groups are kept under the score's list, and a group not found under
    // the view's list is that one (otherwise OK would store a group of
    // defaults beside it and leave the group shown unchanged).
    if (!GroupSpec().Load(groupId, uint16_t(listId)) && GroupSpec().Load(groupId, kScoreIUList))
        listId = int16_t(kScoreIUList);
    data.listId = listId;
    data.groupId = groupId;
    return RunDialogBoxBool(kStaffGroupDialogId, StaffGroupDialogProc, nullptr, &data, nullptr);
}
