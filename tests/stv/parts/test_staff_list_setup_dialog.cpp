// The staff-list set-up dialog and its table of staves: the all-row rule of
// the mark columns, clicks on mark and name cells, what a list stores for
// its marks, loading a stored list, and a typed name kept at once.
#include "stv/parts/staff_list_setup_dialog.h"

#include <gtest/gtest.h>

#include <vector>

#include "../dialogs/fret_dialog_fixture.h"
#include "velmar/dialogs/dialog_items.h"
#include "velmar/layout/iulist.h"
#include "win32/commctrl.h"

namespace staff_list_setup_dialog_test {

using namespace fret_dialog_fixture;

// The point in the middle of a table cell (rows of the list view's height,
// columns of their widths).
POINT StaffSetupCellPoint(HWND table, int row, int column)
{
    // The left edge is the sum of the widths of the columns before this one, so a column of width
    // 0 shifts nothing. Row 0 is taken to start at the top of the client area; neither a header
    // nor a scrolled position is allowed for.
    int left = 0;
    for (int c = 0; c < column; ++c)
        left += int(SendMessageA(table, LVM_GETCOLUMNWIDTH, WPARAM(c), 0));
    const int width = int(SendMessageA(table, LVM_GETCOLUMNWIDTH, WPARAM(column), 0));
    return POINT{left + width / 2, row * STV_LISTVIEW_ROW_HEIGHT + STV_LISTVIEW_ROW_HEIGHT / 2};
}

void StaffSetupClickCell(HWND dialog, int row, int column)
{
    HWND table = GetDlgItem(dialog, kStaffListSetupTable);
    const POINT at = StaffSetupCellPoint(table, row, column);
    // Just the press is sent, without a release: a mark is expected to change as soon as the
    // button goes down.
    SendMessageA(table, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
}

std::vector<int16_t> StaffSetupSubList(int16_t number, uint16_t tag)
{
    // The list is loaded afresh from the document, so the result is what was stored and not what
    // the dialog still holds. A sub-list that does not exist gives a null pointer and reads as
    // empty, the same as one without members.
    ShowStaffList list(SL_TYPE_CATEGORY, number, true);
    const STVLIST<int16_t>* members = list.GetSubList(tag);
    std::vector<int16_t> out;
    for (int32_t i = 0; members && i < members->GetCount(); ++i)
        out.push_back(members->GetItems()[i]);
    return out;
}

// Marks in the score column are stored in the sub-list with the first tag, and marks in the parts
// column in the one with the second.
constexpr uint16_t kStaffSetupScoreTag = 306;
constexpr uint16_t kStaffSetupPartsTag = 304;

class StaffListSetupDialog : public FretDialogDocument {
protected:
    // The base fixture must be set up first, since the slots are saved into its document. Staves 4
    // and 7 then take table rows 3 and 4, behind the three special rows, and slot 30 is there to
    // show that a slot of another kind gets no row.
    void SetUp() override
    {
        FretDialogDocument::SetUp();
        // Three staves in the score, with a non-staff slot after the second.
        for (int16_t staff : {4, 7}) {
            INSTUSED slot;
            slot.inst = staff;
            // Index -1 adds the slot behind those already in the list, so the order of the saves
            // is the order of the rows.
            ASSERT_TRUE(slot.Save(kScoreIUList, -1, false));
        }
        INSTUSED nonStaff;
        nonStaff.inst = 30;
        nonStaff.slotKind = kInstSlotNonStaff;
        ASSERT_TRUE(nonStaff.Save(kScoreIUList, -1, false));
    }
    // The list to open on is set before DoModal. The list chosen last is returned however the
    // dialog ended, so Cancel cannot be told from OK by the result.
    int Run(int initial = 1)
    {
        StaffListSetupDlg dialog;
        dialog.initialList = initial;
        dialog.DoModal();
        return dialog.chosenList;
    }
};

TEST_F(StaffListSetupDialog, TheTableNamesTheSpecialRowsAndOneRowPerStaff)
{
    FretDialogSteps()[kStaffListSetupTemplate] = [](HWND dialog) {
        HWND table = GetDlgItem(dialog, kStaffListSetupTable);
        EXPECT_EQ(SendMessageA(table, LVM_GETITEMCOUNT, 0, 0), 5) << "three special rows, two staves";
        EXPECT_EQ(SendMessageA(table, LVM_GETCOLUMNCOUNT_STV, 0, 0), 4);
        EXPECT_EQ(SendMessageA(table, LVM_GETCOLUMNWIDTH, 0, 0), 0) << "column 0 is blank";
        char text[64] = "";
        LVITEMA cell{};
        // The message takes the row in its first parameter and the column from iSubItem, so one
        // structure serves both reads once its column is changed.
        cell.iSubItem = 3;
        cell.pszText = text;
        cell.cchTextMax = int(sizeof text);
        SendMessageA(table, LVM_GETITEMTEXTA, 2, LPARAM(&cell));
        EXPECT_STREQ(text, "All staves");
        cell.iSubItem = 1;
        // Row 4 is the second staff; column 1 is one of the mark columns, where a clear mark reads
        // as a dot.
        SendMessageA(table, LVM_GETITEMTEXTA, 4, LPARAM(&cell));
        EXPECT_STREQ(text, ".") << "marks start clear";
        Click(dialog, IDCANCEL);
    };
    Run();
}

TEST_F(StaffListSetupDialog, TheAllRowMarksEveryStaffAndFollowsThem)
{
    FretDialogSteps()[kStaffListSetupTemplate] = [](HWND dialog) {
        // The dialog's table, as the dialog keeps it.
        auto* setup = dynamic_cast<StaffListSetupDlg*>(CWnd::FromHandlePermanent(dialog));
        // A failed ASSERT leaves just these steps and not the whole test, because it returns from
        // the lambda it stands in.
        ASSERT_NE(setup, nullptr);
        StaffListPartsTable& table = setup->GetTable();
        const int score = table.GetScoreColumn();
        // One click on the all-row marks rows 3 and 4 together but leaves row 0, a special row, as
        // it was.
        StaffSetupClickCell(dialog, kStaffListSetupAllRow, score);
        EXPECT_TRUE(table.IsCellChecked(3, score));
        EXPECT_TRUE(table.IsCellChecked(4, score));
        EXPECT_FALSE(table.IsCellChecked(0, score)) << "the top staff row stands alone";
        // Taking one staff out clears the all-row, and marking it again completes the set, so the
        // all-row comes back without being clicked itself.
        StaffSetupClickCell(dialog, 4, score);
        EXPECT_FALSE(table.IsCellChecked(kStaffListSetupAllRow, score));
        StaffSetupClickCell(dialog, 4, score);
        EXPECT_TRUE(table.IsCellChecked(kStaffListSetupAllRow, score)) << "the last staff marked";
        // A click on a name changes no mark.
        StaffSetupClickCell(dialog, 3, table.GetNameColumn());
        EXPECT_TRUE(table.IsCellChecked(3, score));
        EXPECT_FALSE(table.IsCellChecked(3, table.GetPartsColumn()));
        // Called directly, the toggle answers false for the name column, which tells the caller
        // that nothing changed.
        EXPECT_FALSE(table.ToggleCell(3, table.GetNameColumn()));
        Click(dialog, IDOK);
    };
    Run(3);
    // The staves are written out one by one as 4 and 7, with no special number standing for all of
    // them. The parts column had no marks, so its sub-list is empty.
    EXPECT_EQ(StaffSetupSubList(3, kStaffSetupScoreTag), (std::vector<int16_t>{4, 7}))
        << "the all-row stores every staff itself";
    EXPECT_TRUE(StaffSetupSubList(3, kStaffSetupPartsTag).empty());
}

// The top and bottom rows are stored as -1 and -2 and not as the numbers of the staves that stand
// there now. In the parts column the special number comes before staff 7, which is stored by its
// own number.
TEST_F(StaffListSetupDialog, TheSpecialRowsStoreTheTopAndBottomStaff)
{
    FretDialogSteps()[kStaffListSetupTemplate] = [](HWND dialog) {
        auto* setup = dynamic_cast<StaffListSetupDlg*>(CWnd::FromHandlePermanent(dialog));
        ASSERT_NE(setup, nullptr);
        const int parts = setup->GetTable().GetPartsColumn();
        StaffSetupClickCell(dialog, kStaffListSetupTopRow, setup->GetTable().GetScoreColumn());
        StaffSetupClickCell(dialog, kStaffListSetupBottomRow, parts);
        // Row 4 is staff 7, so this column holds a special row and an ordinary staff at once.
        StaffSetupClickCell(dialog, 4, parts);
        Click(dialog, IDOK);
    };
    Run(2);
    EXPECT_EQ(StaffSetupSubList(2, kStaffSetupScoreTag), (std::vector<int16_t>{-1}));
    EXPECT_EQ(StaffSetupSubList(2, kStaffSetupPartsTag), (std::vector<int16_t>{-2, 7}));

    // Opened again on that list, the marks come back.
    FretDialogSteps()[kStaffListSetupTemplate] = [](HWND dialog) {
        auto* setup = dynamic_cast<StaffListSetupDlg*>(CWnd::FromHandlePermanent(dialog));
        ASSERT_NE(setup, nullptr);
        StaffListPartsTable& table = setup->GetTable();
        EXPECT_TRUE(table.IsCellChecked(kStaffListSetupTopRow, table.GetScoreColumn()));
        EXPECT_TRUE(table.IsCellChecked(kStaffListSetupBottomRow, table.GetPartsColumn()));
        EXPECT_TRUE(table.IsCellChecked(4, table.GetPartsColumn()));
        // The unmarked neighbour and the all-row are checked too, so that a load which marked a
        // whole column would fail.
        EXPECT_FALSE(table.IsCellChecked(3, table.GetPartsColumn()));
        EXPECT_FALSE(table.IsCellChecked(kStaffListSetupAllRow, table.GetPartsColumn()));
        // Another list shows its own (empty) marks; the first was stored.
        SetComboSel(dialog, kStaffListSetupListCombo, 6);
        Notify(dialog, kStaffListSetupListCombo, CBN_SELCHANGE);
        // The table reference taken before the change of list still serves, since the same table
        // is filled again with the marks of list 6.
        EXPECT_FALSE(table.IsCellChecked(4, table.GetPartsColumn()));
        Click(dialog, IDCANCEL);
    };
    // The dialog was opened on list 2 and moved to list 6 before Cancel; the choice of list is
    // handed back and not undone.
    EXPECT_EQ(Run(2), 6) << "the list current at the end, also after Cancel";
}

TEST_F(StaffListSetupDialog, ATypedNameIsKeptAtOnceEvenAfterCancel)
{
    FretDialogSteps()[kStaffListSetupTemplate] = [](HWND dialog) {
        SetDlgItemTextA(dialog, kStaffListSetupNameField, "Winds");
        // The change message is sent by hand, as typing in the field would send it, and the combo
        // box must show the new name before the dialog is closed.
        Notify(dialog, kStaffListSetupNameField, EN_CHANGE);
        // The texts are indexed from 0 and the selection is counted from 1, so list 4 has its text
        // at index 3 and is still the one selected.
        EXPECT_EQ(ComboTexts(dialog, kStaffListSetupListCombo)[3], "Winds");
        EXPECT_EQ(GetComboSel(dialog, kStaffListSetupListCombo), 4);
        Click(dialog, IDCANCEL);
    };
    Run(4);
    // The name is read from a list loaded after the dialog was cancelled, so it must have been
    // stored already at the change.
    EXPECT_STREQ(ShowStaffList(SL_TYPE_CATEGORY, 4, true).GetName(), "Winds");
}

TEST_F(StaffListSetupDialog, AStaffAfterANonStaffSlotKeepsItsOwnRow)
{
    INSTUSED late;
    late.inst = 9;
    // The slots are now staff 4, staff 7, the non-staff slot 30 and staff 9. Counting slots would
    // put staff 9 in row 3 + 3 = 6, but counting staves puts it in row 5.
    ASSERT_TRUE(late.Save(kScoreIUList, -1, false));
    ShowStaffList stored(SL_TYPE_CATEGORY);
    stored.AddStaffToSubList(kStaffSetupScoreTag, 9);
    // The list is prepared outside the dialog, so the first half of the test depends on loading
    // alone. Save answers the number it stored under.
    ASSERT_EQ(stored.Save(5), 5);
    FretDialogSteps()[kStaffListSetupTemplate] = [](HWND dialog) {
        auto* setup = dynamic_cast<StaffListSetupDlg*>(CWnd::FromHandlePermanent(dialog));
        ASSERT_NE(setup, nullptr);
        StaffListPartsTable& table = setup->GetTable();
        ASSERT_EQ(table.GetRowCount(), 6) << "the non-staff slot has no row";
        EXPECT_TRUE(table.IsCellChecked(5, table.GetScoreColumn())) << "staff 9 is the third staff row";
        EXPECT_FALSE(table.IsCellChecked(4, table.GetScoreColumn()));
        // The click goes the other way, from row to staff: the list must receive 9 and not 30, the
        // slot that stands third.
        StaffSetupClickCell(dialog, 5, table.GetPartsColumn());
        Click(dialog, IDOK);
    };
    Run(5);
    EXPECT_EQ(StaffSetupSubList(5, kStaffSetupScoreTag), (std::vector<int16_t>{9}));
    EXPECT_EQ(StaffSetupSubList(5, kStaffSetupPartsTag), (std::vector<int16_t>{9}));
}

}  // namespace staff_list_setup_dialog_test
