// The assign-staves dialog edits the stored staff lists of expressions: a
// document without lists gets a new one at once, marks in the table of
// staves are stored under the list shown, the all-row marks every staff, a
// typed name is stored and sorted at once, a list can be deleted, and a
// Cancel from the expression tool takes every edit of the dialog back.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "expression_editing_document.h"
#include "stv/markingtools/expression_copying.h"
#include "stv/markingtools/expression_staff_dialogs.h"
#include "velmar/entry/show_staff_list.h"
#include "win32/commctrl.h"

namespace expression_staff_dialogs_test {

namespace {

using AssignSteps = std::function<void(HWND)>;

// The modal driver hands back the pointer it was registered with, and here that is the address of
// an AssignSteps. The function object must therefore stay alive until the modal dialog has
// returned, which is why the fixture keeps it in a member.
void AssignRunSteps(HWND dialog, int, void* user)
{
    (*static_cast<AssignSteps*>(user))(dialog);
}

// Sends the click notification straight to the dialog instead of pressing the button itself.
// SendMessage returns only after the dialog has handled it, so a check on the next line already
// sees the result.
void AssignPress(HWND dialog, int item)
{
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(item, BN_CLICKED), LPARAM(GetDlgItem(dialog, item)));
}

// A click in the middle of a cell of the table of staves.
void AssignClickCell(HWND dialog, int row, int column)
{
    HWND table = GetDlgItem(dialog, kAssignStavesTable);
    // The x of a cell is the sum of the widths of the columns before it plus half its own width,
    // so the helper keeps working when the column widths change.
    int left = 0;
    for (int c = 0; c < column; ++c)
        left += int(SendMessageA(table, LVM_GETCOLUMNWIDTH, WPARAM(c), 0));
    const int width = int(SendMessageA(table, LVM_GETCOLUMNWIDTH, WPARAM(column), 0));
    // Rows are counted from the top edge of the table with no header or scroll offset: row 2 is
    // hit at two and a half row heights. Row numbers from 1 to 4 are also the staff numbers,
    // because the all-row stands above the staves.
    const int y = row * STV_LISTVIEW_ROW_HEIGHT + STV_LISTVIEW_ROW_HEIGHT / 2;
    SendMessageA(table, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(left + width / 2, y));
}

// Reads what the table shows, not what is stored. The column goes in as the subitem and the row as
// the message's WPARAM, and a text longer than the buffer comes back cut to 127 characters.
std::string AssignCellText(HWND dialog, int row, int column)
{
    char text[128] = "";
    LVITEMA cell{};
    cell.iSubItem = column;
    cell.pszText = text;
    cell.cchTextMax = int(sizeof text);
    SendMessageA(GetDlgItem(dialog, kAssignStavesTable), LVM_GETITEMTEXTA, WPARAM(row), LPARAM(&cell));
    return text;
}

std::vector<std::string> AssignPopupNames(HWND dialog)
{
    HWND popup = GetDlgItem(dialog, kAssignStavesList);
    std::vector<std::string> names;
    const LRESULT count = SendMessageA(popup, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        char text[128] = "";
        // LB_GETTEXT takes no buffer length, so list names used in these tests must fit in 128
        // bytes with their terminating null.
        SendMessageA(popup, LB_GETTEXT, WPARAM(i), LPARAM(text));
        names.push_back(text);
    }
    return names;
}

std::string AssignNameField(HWND dialog)
{
    char text[128] = "";
    GetDlgItemTextA(dialog, kAssignStavesNameField, text, int(sizeof text));
    return text;
}

// Loads the list anew by its number, so it shows what is stored and not what an open dialog holds.
// A list without a score sublist gives an empty vector, just as a sublist without members does.
std::vector<int16_t> AssignScoreMembers(int16_t number)
{
    ShowStaffList list(SL_TYPE_EXPRESSION, number, true);
    const STVLIST<int16_t>* members = list.GetSubList(ShowStaffList::ScoreListTag(SL_TYPE_EXPRESSION));
    std::vector<int16_t> out;
    for (int32_t i = 0; members && i < members->GetCount(); ++i)
        out.push_back(members->GetItems()[i]);
    return out;
}

std::vector<int16_t> AssignStoredLists()
{
    std::vector<int16_t> numbers;
    // NextListNum moves the number on in place, so the loop has no step of its own. Starting from
    // 0 it finds list numbers above 0 and ends when no further list exists.
    for (int16_t number = 0; ShowStaffList::NextListNum(SL_TYPE_EXPRESSION, number);)
        numbers.push_back(number);
    return numbers;
}

// Stores a list under a number the test picks, with the given staves in its score sublist. The
// ASSERT leaves only this helper when it fails; the calling test goes on with the failure
// recorded.
void AssignStoreList(int16_t number, const char* name, std::vector<int16_t> staves)
{
    ShowStaffList list(SL_TYPE_EXPRESSION);
    for (int16_t staff : staves)
        list.AddStaffToSubList(ShowStaffList::ScoreListTag(SL_TYPE_EXPRESSION), staff);
    list.SetName(name);
    ASSERT_EQ(list.Save(number), number);
}

class AssignStavesDialogDocument : public ExpressionEditingDocument {
protected:
    // The resource library is loaded after the document is set up and freed before the document
    // goes. Clearing the dialog hook lets AssignStavesDlg open the dialog with its real controls,
    // which the steps then look up by their ids.
    void SetUp() override
    {
        ExpressionEditingDocument::SetUp();
        ASSERT_TRUE(LoadResourceLibrary());
        SetAssignStavesDialog(nullptr);
    }
    void TearDown() override
    {
        // The driver goes first because it was given a pointer into this fixture.
        StvSetModalDialogDriver(nullptr, nullptr);
        SetAssignStavesDialog(nullptr);
        FreeResourceLibrary();
        ExpressionEditingDocument::TearDown();
    }
    // Runs the dialog with the given steps and returns its answer. The steps are moved into the
    // member before its address is registered, and they must end by pressing OK or Cancel, since
    // the call returns only when the dialog closes. The list number works both ways: it names the
    // list shown first and receives the one current at OK.
    int32_t Run(AssignSteps steps, int16_t* list)
    {
        held = std::move(steps);
        StvSetModalDialogDriver(&AssignRunSteps, &held);
        return AssignStavesDlg(list);
    }
    AssignSteps held;
};

TEST_F(AssignStavesDialogDocument, ADocumentWithoutListsGetsANewOneShownAndStoredWithItsMarks)
{
    // Zero names no stored list, so the dialog has to make one. It gets number 1, the first free
    // one in an empty document, and that number comes back at OK.
    int16_t chosen = 0;
    const int32_t answer = Run(
        [](HWND dialog) {
            EXPECT_EQ(AssignPopupNames(dialog), (std::vector<std::string>{"New staff list"}));
            EXPECT_EQ(SendMessageA(GetDlgItem(dialog, kAssignStavesList), LB_GETCURSEL, 0, 0), 0);
            EXPECT_EQ(AssignNameField(dialog), "New staff list");
            EXPECT_EQ(SendMessageA(GetDlgItem(dialog, kAssignStavesTable), LVM_GETITEMCOUNT, 0, 0), 5)
                << "the all-row and the four staves";
            EXPECT_EQ(AssignCellText(dialog, kAssignStavesAllRow, 2), "All staves");
            EXPECT_EQ(AssignCellText(dialog, 3, 1), ".") << "marks start clear";
            AssignClickCell(dialog, 2, 1);
            AssignClickCell(dialog, 4, 1);
            EXPECT_EQ(AssignCellText(dialog, 2, 1), "X");
            // Column 1 holds the mark and column 2 the name. The same row is read again in column
            // 1, so a handler that looked at the row alone would fail here.
            AssignClickCell(dialog, 3, 2);
            EXPECT_EQ(AssignCellText(dialog, 3, 1), ".") << "a click on a name changes no mark";
            AssignPress(dialog, IDOK);
        },
        &chosen);
    EXPECT_EQ(answer, 1);
    EXPECT_EQ(chosen, 1);
    // Rows 2 and 4 were clicked once each, so exactly staves 2 and 4 are members. The click on the
    // name in row 3 must leave no trace here either.
    EXPECT_EQ(AssignScoreMembers(1), (std::vector<int16_t>{2, 4}));
}

TEST_F(AssignStavesDialogDocument, TheAllRowMarksEveryStaffAndTheShownListComesBackMarked)
{
    AssignStoreList(2, "Winds", {3});
    AssignStoreList(5, "Brass", {1});
    int16_t chosen = 2;
    Run(
        [](HWND dialog) {
            // The popup is sorted by name and not by number: list 5 stands at index 0 and list 2
            // at index 1. A popup index can therefore never be used as a list number.
            EXPECT_EQ(AssignPopupNames(dialog), (std::vector<std::string>{"Brass", "Winds"})) << "name order";
            EXPECT_EQ(SendMessageA(GetDlgItem(dialog, kAssignStavesList), LB_GETCURSEL, 0, 0), 1)
                << "the caller's list is shown";
            EXPECT_EQ(AssignCellText(dialog, 3, 1), "X");
            EXPECT_EQ(AssignCellText(dialog, kAssignStavesAllRow, 1), ".");
            AssignClickCell(dialog, kAssignStavesAllRow, 1);
            for (int row = 1; row <= 4; ++row)
                EXPECT_EQ(AssignCellText(dialog, row, 1), "X") << row;
            // The all-row mark follows the staves. With all four marked, clearing staff 1 clears
            // it, and marking staff 1 again completes the set and brings it back.
            AssignClickCell(dialog, 1, 1);
            EXPECT_EQ(AssignCellText(dialog, kAssignStavesAllRow, 1), ".") << "one staff cleared";
            AssignClickCell(dialog, 1, 1);
            EXPECT_EQ(AssignCellText(dialog, kAssignStavesAllRow, 1), "X") << "the last staff marked";
            // Switching lists stores the one left and shows the other's marks.
            SendMessageA(GetDlgItem(dialog, kAssignStavesList), LB_SETCURSEL, 0, 0);
            // LB_SETCURSEL does not notify the parent, so the selection change a user would cause
            // is sent by hand.
            SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(kAssignStavesList, LBN_SELCHANGE), 0);
            EXPECT_EQ(AssignCellText(dialog, 1, 1), "X");
            EXPECT_EQ(AssignCellText(dialog, 2, 1), ".");
            EXPECT_EQ(AssignNameField(dialog), "Brass");
            AssignPress(dialog, IDOK);
        },
        &chosen);
    EXPECT_EQ(chosen, 5) << "the list current at OK";
    EXPECT_EQ(AssignScoreMembers(2), (std::vector<int16_t>{1, 2, 3, 4})) << "every staff stored itself";
    // List 5 still holds staff 1 alone, which shows that the marks made while list 2 was shown did
    // not spill over into it.
    EXPECT_EQ(AssignScoreMembers(5), (std::vector<int16_t>{1}));
}

TEST_F(AssignStavesDialogDocument, ATypedNameIsStoredAtOnceAndNewAndDeleteEditTheLists)
{
    AssignStoreList(1, "Strings", {4});
    int16_t chosen = 1;
    Run(
        [](HWND dialog) {
            SetDlgItemTextA(dialog, kAssignStavesNameField, "Violins");
            // The change notification is what makes the dialog take up the typed text, so it is
            // sent explicitly. The next check loads list 1 from storage while the dialog is still
            // open, which proves the name does not wait for OK.
            SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(kAssignStavesNameField, EN_CHANGE), 0);
            EXPECT_STREQ(ShowStaffList(SL_TYPE_EXPRESSION, 1, true).GetName(), "Violins");
            AssignPress(dialog, kAssignStavesNew);
            // The new list sorts before "Violins" although its number is higher, and it becomes
            // the one shown.
            EXPECT_EQ(AssignPopupNames(dialog), (std::vector<std::string>{"New staff list", "Violins"}));
            EXPECT_EQ(AssignNameField(dialog), "New staff list");
            EXPECT_EQ(AssignCellText(dialog, 4, 1), ".") << "a new list starts empty";
            EXPECT_EQ(AssignStoredLists(), (std::vector<int16_t>{1, 2})) << "stored under the first free number";
            // Delete removes the list shown, here number 2. The dialog then falls back to the
            // remaining list and must refresh the popup, the name field and the marks together,
            // otherwise the marks of the deleted list could be stored under list 1.
            AssignPress(dialog, kAssignStavesDelete);
            EXPECT_EQ(AssignStoredLists(), (std::vector<int16_t>{1}));
            EXPECT_EQ(AssignPopupNames(dialog), (std::vector<std::string>{"Violins"}));
            EXPECT_EQ(AssignNameField(dialog), "Violins");
            EXPECT_EQ(AssignCellText(dialog, 4, 1), "X");
            AssignPress(dialog, IDOK);
        },
        &chosen);
    EXPECT_EQ(chosen, 1);
    EXPECT_EQ(AssignScoreMembers(1), (std::vector<int16_t>{4}));
}

TEST_F(AssignStavesDialogDocument, CancelFromTheExpressionToolTakesBackEveryListEdit)
{
    AssignStoreList(1, "Strings", {4});
    Drawn(2, 2, kBeatText, 800, 1024);
    ASSERT_NE(MarkOnly(2, 2), nullptr);
    // Counted after the list and the expression are in place, so only what the dialog run adds can
    // change it.
    const int32_t steps = HistorySize();
    // The expression tool opens the dialog itself, so Run cannot be used. The steps go into the
    // member and the driver is registered by hand instead.
    held = [](HWND dialog) {
        SendMessageA(GetDlgItem(dialog, kAssignStavesList), LB_SETCURSEL, 0, 0);
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(kAssignStavesList, LBN_SELCHANGE), 0);
        AssignClickCell(dialog, 1, 1);
        AssignPress(dialog, kAssignStavesNew);
        // Seen from inside the dialog the new list is already stored. Edits go into the document
        // as they are made, so Cancel has to undo real changes and cannot simply drop a working
        // copy.
        EXPECT_EQ(AssignStoredLists(), (std::vector<int16_t>{1, 2}));
        AssignPress(dialog, IDCANCEL);
    };
    StvSetModalDialogDriver(&AssignRunSteps, &held);
    AssignSelectedToStaffList(0, nullptr);
    EXPECT_EQ(AssignStoredLists(), (std::vector<int16_t>{1}));
    // Staff 1 was marked in list 1 before the new list was made, and that mark is gone as well.
    // Together with the unchanged history size this shows that a cancelled dialog leaves neither
    // data nor an undo step.
    EXPECT_EQ(AssignScoreMembers(1), (std::vector<int16_t>{4}));
    EXPECT_EQ(HistorySize(), steps);
    ASSERT_EQ(Stored(2).size(), 1u);
    // The selected expression still stands on its own staff: without an OK no list is assigned to
    // it.
    EXPECT_EQ(Stored(2)[0].staffAssign, 2);
}

}  // namespace

}  // namespace expression_staff_dialogs_test
