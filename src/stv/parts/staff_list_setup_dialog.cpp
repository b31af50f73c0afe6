/*
 * Edits the category staff lists through a table of marks. Opening the dialog builds the rows from
 * the score's slots, fills the popup and loads one list. Loading turns the list's members into
 * marks, and saving empties both member lists and rebuilds them from the marks, so between the two
 * the table and the name field hold the working state. Switching lists saves under the old number
 * in chosenList before loading sets the new one. Reads and writes of members run with the score as
 * the current part, and the part that was current comes back afterwards.
 */
#include "stv/parts/staff_list_setup_dialog.h"

#include <cstring>
#include <string>

#include "velmar/layout/staff_name_text.h"
#include "velmar/dialogs/dialog_items.h"
#include "velmar/db/current_state.h"
#include "velmar/db/document_switching.h"
#include "velmar/layout/iulist.h"
#include "velmar/util/platform_services.h"
#include "win32/commctrl.h"
#include "win32/winuser.h"

namespace {

// The staff lists' symbolic members of the top and bottom staff.
constexpr int16_t kStaffListSetupTopStaff = -1;
constexpr int16_t kStaffListSetupBottomStaff = -2;
// The longest staff name a row shows, bytes.
constexpr int32_t kStaffListSetupNameBytes = 97;

// Works in the score for the time of a scope, then goes back to the part.
class StaffListSetupScoreScope {
public:
    // Part 0 is the score. If it is already current, kept is 0 and neither end of the scope
    // switches anything.
    StaffListSetupScoreScope() : kept(int16_t(CurrentPartID))
    {
        if (kept != 0)
            SetCurrentPartID(0, false);
    }
    ~StaffListSetupScoreScope()
    {
        if (kept != 0)
            SetCurrentPartID(kept, false);
    }
    // A copy would switch back to the kept part a second time, possibly in the middle of other
    // work.
    StaffListSetupScoreScope(const StaffListSetupScoreScope&) = delete;
    StaffListSetupScoreScope& operator=(const StaffListSetupScoreScope&) = delete;

private:
    int16_t kept;
};

std::string StaffListSetupString(int id)
{
    // Starts empty, so a load that writes nothing gives an empty string.
    char text[128] = "";
    LoadResString(id, text, int(sizeof text));
    return text;
}

}  // namespace

StaffListSetupDlg::StaffListSetupDlg(CWnd* parent) : SCStavioDialog(kStaffListSetupTemplate, parent) {}

BOOL StaffListSetupDlg::OnInitDialog()
{
    SCStavioDialog::OnInitDialog();
    // The order matters: LoadList finds rows through staffRows, filled here, and reads its list
    // number from the popup filled next.
    FillStaffRows();
    FillListPopup();
    LoadList();
    return TRUE;
}

void StaffListSetupDlg::FillStaffRows()
{
    table.Attach(GetSafeHwnd(), kStaffListSetupTable);
    table.Clear();
    staffRows.clear();
    // These three rows must be added in the order of the row constants 0, 1 and 2, so that the
    // first staff lands on row 3.
    table.AddRow(StaffListSetupString(9862).c_str());
    table.AddRow(StaffListSetupString(9863).c_str());
    table.AddRow(StaffListSetupString(57517).c_str());
    StaffListSetupScoreScope score;
    IULIST slots(kScoreIUList);
    slots.Load(kScoreIUList);
    for (int32_t slot = 1; slot <= slots.CountSlots(); ++slot) {
        INSTUSED record;
        const int16_t staff = slots.GetInstFromSlot(slot, kAnySlotKind, &record);
        // Only slots holding a staff get a row, so row numbers and slot numbers can drift apart.
        if (staff <= 0 || record.slotKind != kInstSlotStaff)
            continue;
        char name[kStaffListSetupNameBytes] = "";
        GetStaffNameAt(staff, 1, name, int32_t(sizeof name), true);
        // Both directions are kept: the row carries its staff as data, and the map leads from the
        // staff back to the row.
        staffRows[staff] = table.AddRow(name, LPARAM(staff));
    }
}

void StaffListSetupDlg::FillListPopup()
{
    HWND dialog = GetSafeHwnd();
    HWND combo = ::GetDlgItem(dialog, kStaffListSetupListCombo);
    ::SendMessageA(combo, CB_RESETCONTENT, 0, 0);
    // List n becomes popup item n - 1, which the raw combo box messages elsewhere rely on.
    for (int16_t number = 1; number <= kDefaultStaffListCount; ++number)
        ::SendMessageA(combo, CB_ADDSTRING, 0, LPARAM(ShowStaffList::CollectAll(number).GetText()));
    // An initial list out of range falls back to list 1.
    if (initialList < 1 || initialList > kDefaultStaffListCount)
        initialList = 1;
    chosenList = initialList;
    SetComboSel(dialog, kStaffListSetupListCombo, int(initialList));
}

int16_t StaffListSetupDlg::StaffOfRow(int32_t row) const
{
    // Each staff row keeps its staff, so slots that are not staves (and
    // have no row) shift nothing.
    if (row < kStaffListSetupFirstStaffRow)
        return 0;
    return int16_t(table.GetRowData(row));
}

// Turns a stored member into its row: -1 gives row 0, -2 gives row 1, a positive staff is looked
// up. The answer is -1 for 0, for other negative numbers and for a staff without a row.
int32_t StaffListSetupDlg::RowOfStaff(int16_t staff) const
{
    if (staff == kStaffListSetupTopStaff)
        return kStaffListSetupTopRow;
    if (staff == kStaffListSetupBottomStaff)
        return kStaffListSetupBottomRow;
    if (staff <= 0)
        return -1;
    const auto found = staffRows.find(staff);
    return found != staffRows.end() ? found->second : -1;
}

void StaffListSetupDlg::SetNameText(const char* text)
{
    // Setting the text makes the edit control send EN_CHANGE at once. Without this flag OnCommand
    // would save in the middle of LoadList, when the new list is already current but the table
    // still shows the old list's marks.
    settingName = true;
    ::SetDlgItemTextA(GetSafeHwnd(), kStaffListSetupNameField, text ? text : "");
    settingName = false;
}

void StaffListSetupDlg::LoadList()
{
    HWND dialog = GetSafeHwnd();
    const int position = GetComboSel(dialog, kStaffListSetupListCombo);
    // With nothing selected the list already chosen stays current.
    if (position >= 1)
        chosenList = position;
    staffList.Clear();
    staffList.Load(int16_t(chosenList), true);
    char shown[kStaffListNameSize] = "";
    ::SendMessageA(::GetDlgItem(dialog, kStaffListSetupListCombo), CB_GETLBTEXT, WPARAM(chosenList - 1),
                   LPARAM(shown));
    SetNameText(shown);
    const int32_t rows = table.GetRowCount();
    // Marks of the list shown before are cleared first, since the loop over the members only sets
    // marks.
    for (int32_t row = 0; row < rows; ++row) {
        table.SetCellCheck(row, table.GetScoreColumn(), false);
        table.SetCellCheck(row, table.GetPartsColumn(), false);
    }
    StaffListSetupScoreScope score;
    const struct {
        uint16_t tag;
        int32_t column;
    } columns[] = {{ShowStaffList::ScoreListTag(SL_TYPE_CATEGORY), table.GetScoreColumn()},
                   {ShowStaffList::PartListTag(SL_TYPE_CATEGORY), table.GetPartsColumn()}};
    for (const auto& column : columns) {
        const STVLIST<int16_t>* members = staffList.GetSubList(column.tag);
        for (int32_t i = 0; members && i < members->GetCount(); ++i) {
            const int32_t row = RowOfStaff(members->GetItems()[i]);
            // A member for which the table has no row is passed over.
            if (row >= 0 && row < rows)
                table.SetCellCheck(row, column.column, true);
        }
        // The all-row is not a stored member; its mark is derived once the staff rows are final.
        table.UpdateAllRow(column.column);
    }
}

void StaffListSetupDlg::SaveList()
{
    if (chosenList < 1)
        return;
    HWND dialog = GetSafeHwnd();
    const uint16_t scoreTag = ShowStaffList::ScoreListTag(SL_TYPE_CATEGORY);
    const uint16_t partsTag = ShowStaffList::PartListTag(SL_TYPE_CATEGORY);
    // The members are emptied because the loop below only adds; a staff whose mark was cleared
    // would otherwise stay in the list.
    for (uint16_t tag : {scoreTag, partsTag}) {
        if (STVLIST<int16_t>* members = staffList.GetSubList(tag))
            members->SetCount(0);
    }
    char name[kStaffListNameSize] = "";
    ::GetDlgItemTextA(dialog, kStaffListSetupNameField, name, int(sizeof name));
    if (std::strcmp(name, staffList.GetName()) != 0) {
        staffList.SetName(name);
        HWND combo = ::GetDlgItem(dialog, kStaffListSetupListCombo);
        // On a list switch the popup already selects the new list while chosenList is still the
        // old one. Going from list 2 to list 5, keep is 4, item 1 gets the new name, and the
        // selection returns to 4 for LoadList to read. Deleting the selected item would otherwise
        // lose the selection.
        const int keep = int(::SendMessageA(combo, CB_GETCURSEL, 0, 0));
        ::SendMessageA(combo, CB_DELETESTRING, WPARAM(chosenList - 1), 0);
        ::SendMessageA(combo, CB_INSERTSTRING, WPARAM(chosenList - 1), LPARAM(name));
        ::SendMessageA(combo, CB_SETCURSEL, WPARAM(keep), 0);
    }
    StaffListSetupScoreScope score;
    const int32_t rows = table.GetRowCount();
    for (int32_t row = 0; row < rows; ++row) {
        if (row == kStaffListSetupAllRow)
            continue;  // the all-row stands for the staff rows, each stored itself
        // The top and bottom rows map back to the symbolic members that RowOfStaff understands.
        const int16_t staff = row == kStaffListSetupTopRow      ? kStaffListSetupTopStaff
                              : row == kStaffListSetupBottomRow ? kStaffListSetupBottomStaff
                                                                : StaffOfRow(row);
        if (staff == 0)
            continue;
        if (table.IsCellChecked(row, table.GetScoreColumn()))
            staffList.AddStaffToSubList(scoreTag, staff);
        if (table.IsCellChecked(row, table.GetPartsColumn()))
            staffList.AddStaffToSubList(partsTag, staff);
    }
    staffList.Save(int16_t(chosenList));
}

BOOL StaffListSetupDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int item = LOWORD(wParam);
    const int code = HIWORD(wParam);
    if (item == kStaffListSetupListCombo && code == CBN_SELCHANGE) {
        // Must come before LoadList, which overwrites chosenList, the name field and the marks.
        SaveList();
        LoadList();
        return TRUE;
    }
    if (item == kStaffListSetupNameField && code == EN_CHANGE) {
        // Each change the user types stores the list at once, marks included.
        if (!settingName)
            SaveList();
        return TRUE;
    }
    return SCStavioDialog::OnCommand(wParam, lParam);
}

LRESULT StaffListSetupDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The table asks to edit a mark cell it was clicked on: the mark is
    // toggled instead, and no edit starts.
    if (message == WM_NOTIFY && lParam) {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        if (header->idFrom == UINT_PTR(kStaffListSetupTable) && header->code == LVN_BEGINLABELEDITA) {
            const auto* notice = reinterpret_cast<const NMLVDISPINFOA*>(lParam);
            // Answering 1 refuses the label edit; 0, for a column without marks, lets the list
            // view go on.
            return table.ToggleCell(notice->item.iItem, notice->item.iSubItem) ? 1 : 0;
        }
    }
    return SCStavioDialog::WindowProc(message, wParam, lParam);
}

void StaffListSetupDlg::OnOK()
{
    // The save reads the dialog's controls, so it runs before the base ends the dialog.
    SaveList();
    SCStavioDialog::OnOK();
}
