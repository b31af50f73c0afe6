/*
 * Runs a modal dialog that edits the stored staff lists of expressions and answers the number of
 * the chosen one. AssignStavesDlg hands its local AssignStavesData to AssignStavesProc, which
 * keeps the pointer in the dialog's user data and passes each command to a method. The list box
 * carries the list numbers, the table shows one mark per staff, and `current` names the list that
 * staffList and the controls stand for. Edits go straight to the stored lists, so SaveList has to
 * run before `current` or staffList is turned to another list.
 */
#include "stv/markingtools/expression_staff_dialogs.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "stv/markingtools/expression_copying.h"
#include "stv/parts/staff_list_parts_table.h"
#include "velmar/db/current_state.h"
#include "velmar/db/document_switching.h"
#include "velmar/entry/show_staff_list.h"
#include "velmar/layout/iulist.h"
#include "velmar/layout/staff_name_text.h"
#include "velmar/util/app_globals.h"
#include "velmar/dialogs/dialog_items.h"
#include "velmar/util/platform_services.h"
#include "win32/commctrl.h"
#include "win32/winuser.h"

namespace {

// These serve both as EndDialog results and as the answers of AssignStavesDlg.
constexpr int32_t kDialogOk = 1;
constexpr int32_t kDialogCancel = 2;

// The assign-staves dialog's working state: the shown lists (name order),
// the staff of each table row after the all-row, and the list worked on.
struct AssignStavesData {
    HWND dialog = nullptr;
    StaffListPartsTable table{kAssignStavesAllRow, kAssignStavesFirstStaffRow, false};
    ShowStaffList staffList{SL_TYPE_EXPRESSION};
    // Index r belongs to table row kAssignStavesFirstStaffRow + r, so rowStaves[2] is the staff of
    // row 3. Rows and entries must be added together.
    std::vector<int16_t> rowStaves;
    int16_t initial = 0;
    // The number under which SaveList stores; 0 means no list is open.
    int16_t current = 0;
    // True while the code itself writes the name field, so that the change notice is not taken for
    // typing.
    bool settingName = false;

    HWND Popup() const { return GetDlgItem(dialog, kAssignStavesList); }

    // LB_GETCURSEL answers -1 without a selection, which becomes list number 0 here.
    int16_t SelectedList() const
    {
        const LRESULT at = SendMessageA(Popup(), LB_GETCURSEL, 0, 0);
        return at >= 0 ? int16_t(SendMessageA(Popup(), LB_GETITEMDATA, WPARAM(at), 0)) : int16_t(0);
    }

    void SelectList(int16_t number)
    {
        HWND popup = Popup();
        const LRESULT count = SendMessageA(popup, LB_GETCOUNT, 0, 0);
        for (LRESULT i = 0; i < count; ++i)
            if (int16_t(SendMessageA(popup, LB_GETITEMDATA, WPARAM(i), 0)) == number) {
                SendMessageA(popup, LB_SETCURSEL, WPARAM(i), 0);
                return;
            }
        // An index of -1 removes the highlight. Setting the selection by message sends no
        // LBN_SELCHANGE, so callers update `current` themselves.
        SendMessageA(popup, LB_SETCURSEL, WPARAM(-1), 0);
    }

    // Every stored list of expressions as an item, sorted by name; the
    // selection stays on `keep` when it is still there. True when any
    // list exists.
    bool FillListPopup(int16_t keep)
    {
        struct Item {
            std::string name;
            int16_t number;
        };
        std::vector<Item> items;
        // The loop has no step of its own because NextListNum moves `number` on to the next stored
        // list.
        for (int16_t number = 0; ShowStaffList::NextListNum(SL_TYPE_EXPRESSION, number);) {
            const ShowStaffList stored(SL_TYPE_EXPRESSION, number, true);
            items.push_back(Item{stored.GetName(), number});
        }
        // Names compare byte by byte, so "Zeta" comes before "alto". Lists with equal names keep
        // the order in which they were found.
        std::stable_sort(items.begin(), items.end(),
                         [](const Item& a, const Item& b) { return a.name < b.name; });
        HWND popup = Popup();
        SendMessageA(popup, LB_RESETCONTENT, 0, 0);
        for (const Item& item : items) {
            const LRESULT at = SendMessageA(popup, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.name.c_str()));
            // The number goes to the index that LB_ADDSTRING returned, so it stays with its name
            // even if the control places the string elsewhere.
            SendMessageA(popup, LB_SETITEMDATA, WPARAM(at), LPARAM(item.number));
        }
        SelectList(keep);
        // Read back from the control, so a `keep` that is no longer stored leaves 0 here.
        current = SelectedList();
        return !items.empty();
    }

    void FillStaffRows()
    {
        table.Attach(dialog, kAssignStavesTable);
        table.Clear();
        rowStaves.clear();
        char allText[128] = "";
        LoadResString(kAssignStavesAllStavesText, allText, int(sizeof allText));
        // This row has to be added first, because the staff rows are counted from 1.
        table.AddRow(allText);
        // The rows are the score's staves, also while a part is shown.
        const int16_t part = int16_t(CurrentPartID);
        if (part != 0)
            SetCurrentPartID(0, false);
        // The slots are read between the two switches, and the shown part is current again before
        // the staff names are fetched.
        const IULIST slots(kScoreIUList);
        if (part != 0)
            SetCurrentPartID(part, false);
        for (int32_t slot = 1; slot <= slots.CountSlots(); ++slot) {
            INSTUSED record;
            const int16_t staff = slots.GetInstFromSlot(slot, kAnySlotKind, &record);
            // Slots of other kinds get no row, so a slot number can't be used as a row number.
            if (staff <= 0 || record.slotKind != kInstSlotStaff)
                continue;
            char name[kAssignStavesNameBytes] = "";
            GetStaffNameAt(staff, 1, name, int32_t(sizeof name), true);
            table.AddRow(name);
            rowStaves.push_back(staff);
        }
    }

    void SetNameText(const char* text)
    {
        // Setting the text sends EN_CHANGE before the call returns. Without this flag LoadList
        // would trigger SaveList while the marks are still cleared and store the list empty.
        settingName = true;
        SetDlgItemTextA(dialog, kAssignStavesNameField, text ? text : "");
        settingName = false;
    }

    // Shows the list numbered `current`. With none open, the table, name field and delete button
    // are disabled and emptied or left without effect, while the list box and the new button stay
    // usable.
    void LoadList()
    {
        const bool any = current >= 1;
        EnableWindow(table.GetWindow(), any);
        EnableWindow(GetDlgItem(dialog, kAssignStavesNameField), any);
        EnableWindow(GetDlgItem(dialog, kAssignStavesDelete), any);
        const int32_t column = table.GetScoreColumn();
        for (int32_t row = 0; row < table.GetRowCount(); ++row)
            table.SetCellCheck(row, column, false);
        staffList.Clear();
        if (!any) {
            SetNameText("");
            return;
        }
        staffList.Load(current, true);
        SetNameText(staffList.GetName());
        const STVLIST<int16_t>* members = staffList.GetSubList(ShowStaffList::ScoreListTag(SL_TYPE_EXPRESSION));
        for (int32_t i = 0; members && i < members->GetCount(); ++i) {
            const int16_t staff = members->GetItems()[i];
            // The every-staff entry is shown as a mark on each staff row.
            const bool every = staff == kStaffListEveryStaff;
            for (size_t r = 0; r < rowStaves.size(); ++r)
                if (every || rowStaves[r] == staff)
                    table.SetCellCheck(kAssignStavesFirstStaffRow + int32_t(r), column, true);
        }
        // Comes last because the all-row sums up the staff rows set above.
        table.UpdateAllRow(column);
    }

    // Stores the marks and the typed name under the current list; a
    // renamed list takes its new place in the name order.
    void SaveList()
    {
        if (current < 1)
            return;
        const uint16_t tag = ShowStaffList::ScoreListTag(SL_TYPE_EXPRESSION);
        // All four sublists are emptied, but only the score list is filled again from the marks.
        for (uint16_t each : {tag, ShowStaffList::PartListTag(SL_TYPE_EXPRESSION),
                              ShowStaffList::ScoreSubsetTag(SL_TYPE_EXPRESSION),
                              ShowStaffList::PartSubsetTag(SL_TYPE_EXPRESSION)})
            if (STVLIST<int16_t>* members = staffList.GetSubList(each))
                members->SetCount(0);
        char name[kStaffListNameSize] = "";
        GetDlgItemTextA(dialog, kAssignStavesNameField, name, int(sizeof name));
        // Compared before SetName overwrites the old name, since the answer decides below whether
        // the list box is rebuilt.
        const bool renamed = std::strcmp(name, staffList.GetName()) != 0;
        if (renamed)
            staffList.SetName(name);
        const int32_t column = table.GetScoreColumn();
        for (size_t r = 0; r < rowStaves.size(); ++r)
            if (table.IsCellChecked(kAssignStavesFirstStaffRow + int32_t(r), column))
                staffList.AddStaffToSubList(tag, rowStaves[r]);
        // The name is what makes a list found again: one without any gets
        // the default so that it stays in the popup.
        if (!*staffList.GetName()) {
            char fallback[kStaffListNameSize] = "";
            MakeDefaultStaffListName(current, fallback, int32_t(sizeof fallback));
            staffList.SetName(fallback);
        }
        // The list is stored again under the same number, so the item data in the list box stays
        // valid.
        ShowStaffList::DeleteShowStaffList(SL_TYPE_EXPRESSION, current);
        staffList.Save(current);
        // The name field isn't rewritten here, so the caret stays put while the user types.
        if (renamed)
            FillListPopup(current);
    }

    void OnSelectionChange()
    {
        SaveList();
        current = SelectedList();
        LoadList();
    }

    void OnNew()
    {
        // The open list is stored first because staffList is about to be reused for the new one.
        SaveList();
        const int16_t number = ShowStaffList::NewStaffListNumber(SL_TYPE_EXPRESSION);
        if (number <= 0)
            return;
        staffList.Clear();
        char name[kStaffListNameSize] = "";
        LoadResString(kAssignStavesNewListText, name, int(sizeof name));
        staffList.SetName(name);
        // FillListPopup shows stored lists only, so the new one must be saved before it can be
        // selected.
        staffList.Save(number);
        FillListPopup(number);
        LoadList();
        SaveList();
        SetFocus(GetDlgItem(dialog, kAssignStavesNameField));
        // The whole name is selected, so typing replaces it.
        SelectDlgItemText(dialog, kAssignStavesNameField, 0, 0x7FFF);
    }

    void OnDelete()
    {
        if (current < 1)
            return;
        ShowStaffList::DeleteShowStaffList(SL_TYPE_EXPRESSION, current);
        // Nothing is saved on this path, as SaveList would bring the deleted list back. The first
        // list by name is opened next; if none is left, `current` stays 0 and LoadList disables
        // the controls.
        FillListPopup(0);
        if (SendMessageA(Popup(), LB_GETCOUNT, 0, 0) > 0) {
            SendMessageA(Popup(), LB_SETCURSEL, 0, 0);
            current = SelectedList();
        }
        LoadList();
    }
};

INT_PTR CALLBACK AssignStavesProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Null until WM_INITDIALOG has stored it. Windows sends some messages earlier, hence the
    // checks of `data` below.
    auto* data = reinterpret_cast<AssignStavesData*>(GetWindowLongPtrA(dialog, DWLP_USER));
    switch (message) {
    case WM_INITDIALOG: {
        data = reinterpret_cast<AssignStavesData*>(lParam);
        SetWindowLongPtrA(dialog, DWLP_USER, lParam);
        data->dialog = dialog;
        // The staff rows must exist before a list is loaded, because LoadList sets its marks on
        // them.
        data->FillStaffRows();
        if (!data->FillListPopup(data->initial))
            data->OnNew();
        else
            data->LoadList();
        return TRUE;
    }
    case WM_NOTIFY: {
        // The table asks to edit the mark cell it was clicked on: the mark
        // is toggled instead, and no edit starts.
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        if (data && header && header->idFrom == UINT_PTR(kAssignStavesTable) &&
            header->code == LVN_BEGINLABELEDITA) {
            const auto* notice = reinterpret_cast<const NMLVDISPINFOA*>(lParam);
            // A dialog procedure returns a notification's result through DWLP_MSGRESULT, and a
            // nonzero one stops the label edit. ToggleCell's answer decides which it is.
            SetWindowLongPtrA(dialog, DWLP_MSGRESULT,
                              data->table.ToggleCell(notice->item.iItem, notice->item.iSubItem) ? 1 : 0);
            return TRUE;
        }
        return FALSE;
    }
    case WM_COMMAND: {
        if (!data)
            return FALSE;
        const int item = LOWORD(wParam);
        const int code = HIWORD(wParam);
        if (item == kAssignStavesList && code == LBN_SELCHANGE) {
            data->OnSelectionChange();
            return TRUE;
        }
        if (item == kAssignStavesNameField && code == EN_CHANGE) {
            // Each change typed by the user is stored at once, not only on OK.
            if (!data->settingName)
                data->SaveList();
            return TRUE;
        }
        if (item == kAssignStavesNew && code == BN_CLICKED) {
            data->OnNew();
            return TRUE;
        }
        if (item == kAssignStavesDelete && code == BN_CLICKED) {
            data->OnDelete();
            return TRUE;
        }
        if (item == IDOK) {
            // A selection set without its notice is taken as a change.
            if (data->SelectedList() != data->current)
                data->OnSelectionChange();
            data->SaveList();
            // OK with no list open counts as cancel, so the caller doesn't receive the number 0 as
            // a choice.
            EndDialog(dialog, data->current >= 1 ? kDialogOk : kDialogCancel);
            return TRUE;
        }
        if (item == IDCANCEL) {
            EndDialog(dialog, kDialogCancel);
            return TRUE;
        }
        return FALSE;
    }
    default: return FALSE;
    }
}

}  // namespace

int32_t AssignStavesDlg(int16_t* list)
{
    if (!list)
        return kDialogCancel;
    AssignStavesData data;
    data.initial = *list;
    // `data` can live on the stack because this call returns only after the dialog has ended.
    const INT_PTR result = DialogBoxParamA(ResourceLibraryHandle, MAKEINTRESOURCEA(kAssignStavesDialogId),
                                           MainWindowHandle, &AssignStavesProc, reinterpret_cast<LPARAM>(&data));
    // DialogBoxParamA answers 0 or -1 when it fails, which counts as cancel here and leaves *list
    // untouched.
    if (result != kDialogOk || data.current <= 0)
        return kDialogCancel;
    *list = data.current;
    return kDialogOk;
}
