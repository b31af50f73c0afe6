// The tables of linked parts: which rows each shows, the definition flag its
// marks stand for, what clearing the table stores (by each row's own part),
// the copies of printed parts, and the drop-down list of parts.
#include "stv/parts/parts_tables.h"
#include "stv/parts/staff_list_parts_table.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../dialogs/fret_dialog_fixture.h"
#include "velmar/db/document_switching.h"
#include "velmar/db/record_access_other.h"
#include "velmar/layout/iulist.h"
#include "velmar/parts/part_id_walk.h"
#include "win32/commctrl.h"
#include "win32/windows.h"

namespace parts_tables_test {

using namespace fret_dialog_fixture;

// The tests attach a parts table to list view 41, or fill combo box 42 with the linked parts,
// under a bare parent window. Marks are set through the table object, clearing the rows stores
// them, and the flags are then read back from the part definitions. Attach and Fill find their
// control by parent and id, so these numbers must match the windows made in SetUp.
constexpr int kTableItem = 41;
constexpr int kPopupItem = 42;

class PartsTables : public FretDialogDocument {
protected:
    void SetUp() override
    {
        FretDialogDocument::SetUp();
        // A plain STATIC window serves as the parent, so the tables can be tried without a dialog
        // template or a modal loop.
        dialog = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 500, 400, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(dialog, nullptr);
        // For a child window the menu argument of CreateWindowEx carries the control id, hence the
        // cast to HMENU here and for the combo box.
        list = CreateWindowExA(0, WC_LISTVIEWA, "", WS_CHILD | WS_VISIBLE, 10, 10, 400, 200, dialog,
                               HMENU(INT_PTR(kTableItem)), nullptr, nullptr);
        ASSERT_NE(list, nullptr);
        popup = CreateWindowExA(0, "COMBOBOX", "", WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, 10, 220, 200, 200,
                                dialog, HMENU(INT_PTR(kPopupItem)), nullptr, nullptr);
        ASSERT_NE(popup, nullptr);
    }
    void TearDown() override
    {
        // Destroying the parent also destroys the list view and the combo box.
        DestroyWindow(dialog);
        FretDialogDocument::TearDown();
    }
    // The score's definition and `count` linked parts, each with the
    // given flags.
    static std::vector<int16_t> MakeParts(int count, uint16_t flags)
    {
        // The score gets the same flags as the parts, so a test can tell afterwards whether its
        // row was stored too.
        SCPartDefinition score;
        score.CreateScoreDefinition("", true);
        score.flags = flags;
        EXPECT_TRUE(score.Save());
        std::vector<int16_t> ids;
        for (int i = 0; i < count; ++i) {
            SCPartDefinition part;
            EXPECT_TRUE(part.CreateNew());
            part.flags = flags;
            EXPECT_TRUE(part.Save());
            ids.push_back(part.partID);
            // One staff each, so that the practice table offers them too.
            SetCurrentPartID(part.partID, false);
            INSTUSED slot;
            slot.inst = 1;
            EXPECT_GE(CreateOtherRecords(kInstUsedTag, kScoreIUList, 2, &slot), 0);
            // The staff record above went to the new part, which was current for that moment. The
            // score has to be current again before the next part is made and when the test goes
            // on.
            SetCurrentPartID(SCORE_PART_ID, false);
        }
        return ids;
    }
    // Reads the definition from the document, never from a table, so it shows only what has been
    // stored.
    static uint16_t Flags(int16_t part) { return SCPartDefinition(part).flags; }

    HWND dialog = nullptr;
    HWND list = nullptr;
    HWND popup = nullptr;
};

// The cells the table asked its owner to edit (begin-edit notices).
std::vector<std::pair<int, int>>& EditRequests()
{
    // The list is shared by the tests in this program, so each test that reads it clears it first.
    static std::vector<std::pair<int, int>> requests;
    return requests;
}

// The parent's previous window procedure. It is a global because a window procedure has no
// parameter of its own through which to receive it.
WNDPROC g_ownerProc = nullptr;

LRESULT CALLBACK RecordEditRequests(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Many notices arrive as WM_NOTIFY, each with its own structure, so the code is checked
    // through the common NMHDR before lParam is read as NMLVDISPINFOA. An edit request is recorded
    // and ends here; all other messages go on to the previous procedure.
    if (message == WM_NOTIFY && lParam &&
        reinterpret_cast<const NMHDR*>(lParam)->code == UINT(LVN_BEGINLABELEDITA)) {
        const auto* notice = reinterpret_cast<const NMLVDISPINFOA*>(lParam);
        EditRequests().emplace_back(notice->item.iItem, notice->item.iSubItem);
        return 0;
    }
    return CallWindowProcA(g_ownerProc, window, message, wParam, lParam);
}

void ClickCell(HWND table, int row, int column)
{
    // The click lands in the middle of the cell: with columns 100, 80 and 60 wide, column 2 is hit
    // at x = 180 + 30 = 210. This holds only while the table is not scrolled and its columns stand
    // in index order.
    int left = 0;
    for (int c = 0; c < column; ++c)
        left += int(SendMessageA(table, LVM_GETCOLUMNWIDTH, WPARAM(c), 0));
    const int width = int(SendMessageA(table, LVM_GETCOLUMNWIDTH, WPARAM(column), 0));
    // Rows are counted from y = 0 in steps of the row height, with no allowance for a header.
    const POINT at{left + width / 2, row * STV_LISTVIEW_ROW_HEIGHT + STV_LISTVIEW_ROW_HEIGHT / 2};
    // Only the press is sent, so the table has to react to button down. SendMessage returns after
    // it was handled, and the requests can be checked at once.
    SendMessageA(table, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
}

// One kind of table as the shared tests see it: how to make it, the flag its marks stand for, and
// which row it shows ahead of the parts. make builds a new table per call, so no marks carry over
// between tests.
struct TableCase {
    const char* name;
    std::function<std::unique_ptr<SCPartsTable>()> make;
    uint16_t bit;
    bool scoreRow;
    bool allRow;
};

std::vector<TableCase> TableCases()
{
    // Only the practice table has a check-all row, and it is also the only one without a row for
    // the score.
    return {
        {"print", [] { return std::make_unique<SCPrintPartsTable>(); }, kPartSelectedForPrinting, true, false},
        {"extract", [] { return std::make_unique<SCExtractPartsTable>(); }, kPartSelectedForExtraction, true, false},
        {"spacing", [] { return std::make_unique<SCPartSpacingTable>(); }, kPartSelectedForSpacing, true, false},
        {"practice", [] { return std::make_unique<SCAssessPartsTable>(); }, kPartInPracticeFile, false, true},
    };
}

TEST_F(PartsTables, EachTableShowsItsRowsAndStoresOnlyItsOwnFlag)
{
    for (const TableCase& c : TableCases()) {
        // The flags start at 0, so any bit found later was written by the table.
        const std::vector<int16_t> parts = MakeParts(2, 0);
        auto table = c.make();
        table->Attach(nullptr, dialog, kTableItem, 0);
        // This is the number of rows ahead of the parts. It comes to 1 for all four tables, either
        // the score's row or the check-all row, so two parts make three rows.
        const int first = (c.allRow ? 1 : 0) + (c.scoreRow ? 1 : 0);
        ASSERT_EQ(table->GetRowCount(), first + 2) << c.name;
        EXPECT_EQ(table->GetRowPartID(first), parts[0]) << c.name;
        EXPECT_EQ(table->GetRowPartID(first + 1), parts[1]) << c.name;
        for (int row = 0; row < table->GetRowCount(); ++row) {
            EXPECT_FALSE(table->IsRowChecked(row, 0)) << c.name << " row " << row;
        }
        table->SetRowChecked(first + 1, 0, true);
        if (c.scoreRow) {
            // The score's row stands directly before the first part.
            table->SetRowChecked(first - 1, 0, true);
        }
        // Clearing the rows is the step that writes the marks into the definitions.
        table->DeleteAllRows();
        EXPECT_EQ(table->GetRowCount(), 0);
        EXPECT_EQ(Flags(parts[0]), 0) << c.name;
        // Comparing the whole field, not just the bit, shows that no other flag was set.
        EXPECT_EQ(Flags(parts[1]), c.bit) << c.name;
        EXPECT_EQ(Flags(SCORE_PART_ID), c.scoreRow ? c.bit : 0) << c.name;

        // Filled again, the marks come back from the definitions.
        table->FillRows();
        EXPECT_FALSE(table->IsRowChecked(first, 0)) << c.name;
        EXPECT_TRUE(table->IsRowChecked(first + 1, 0)) << c.name;
        // The table goes while its document is still open. The document is then replaced, because
        // the parts of this case would otherwise remain and the next table would show five rows
        // instead of three.
        table.reset();
        CloseFreshDocuments({1});
        ASSERT_TRUE(OpenFreshDocuments({1}));
    }
}

TEST_F(PartsTables, ADocumentWithoutPartsShowsTheScoreRowOrOnlyTheAllRow)
{
    for (const TableCase& c : TableCases()) {
        auto table = c.make();
        table->Attach(nullptr, dialog, kTableItem, 0);
        // There is one row either way, but of a different kind: the check-all row for practice,
        // the score's row for the others.
        EXPECT_EQ(table->GetRowCount(), 1) << c.name;
        if (c.allRow) {
            EXPECT_EQ(table->GetCheckAllRow(), 0) << c.name;
            EXPECT_EQ(table->GetRowPartID(0), -1) << "the all-row stands for no part";
        } else {
            EXPECT_EQ(table->GetRowPartID(0), SCORE_PART_ID) << c.name;
        }
        // The list view is shared by all the cases, so it is emptied before the next table
        // attaches to it.
        table->DeleteAllRows();
    }
}

TEST_F(PartsTables, ClearingAnUnchangedTableRewritesTheSameValues)
{
    // The second flag belongs to another table, so a store that overwrote the whole field would
    // lose it.
    const std::vector<int16_t> parts = MakeParts(2, kPartSelectedForPrinting | kPartInPracticeFile);
    SCPartDefinition second(parts[1]);
    // Only one part gets a different number of copies. A value written to the wrong part would
    // show in one of the two checks at the end.
    second.copies = 4;
    ASSERT_TRUE(second.Save());
    SCPrintPartsTable table;
    table.Attach(nullptr, dialog, kTableItem, 0);
    table.DeleteAllRows();
    for (int16_t part : {SCORE_PART_ID, parts[0], parts[1]}) {
        EXPECT_EQ(Flags(part), kPartSelectedForPrinting | kPartInPracticeFile) << part;
    }
    EXPECT_EQ(SCPartDefinition(parts[1]).copies, 4);
    EXPECT_EQ(SCPartDefinition(parts[0]).copies, 1);
}

TEST_F(PartsTables, APrintedPartKeepsItsCopiesAndUncheckingClearsOnlyThePrintFlag)
{
    // The extraction flag is foreign to the print table and has to survive both the checking and
    // the unchecking below.
    const std::vector<int16_t> parts = MakeParts(1, kPartSelectedForExtraction);
    SCPrintPartsTable table;
    table.Attach(nullptr, dialog, kTableItem, 0);
    EXPECT_EQ(GetFocus(), list) << "the first row is selected and the table focused";
    Tutorix::CharString shown;
    // Cell {1, 2} is row 1, the part below the score's row, and column 2, its copies.
    table.GetCellText(UDlgCell{1, 2}, shown);
    EXPECT_STREQ(shown.GetText(), "1");
    table.SetRowChecked(1, 0, true);
    // The copies are edited as text, and the number 3 reaches the definition only through the
    // clearing that follows.
    table.SetCellText(UDlgCell{1, 2}, "3", false, false, 0);
    table.DeleteAllRows();
    EXPECT_EQ(Flags(parts[0]), kPartSelectedForPrinting | kPartSelectedForExtraction);
    EXPECT_EQ(SCPartDefinition(parts[0]).copies, 3);

    table.FillRows();
    table.GetCellText(UDlgCell{1, 2}, shown);
    EXPECT_STREQ(shown.GetText(), "3");
    // Unchecking takes the print bit out but leaves the copies at 3, so the number is there when
    // the part is ticked again.
    table.SetRowChecked(1, 0, false);
    table.DeleteAllRows();
    EXPECT_EQ(Flags(parts[0]), kPartSelectedForExtraction);
    EXPECT_EQ(SCPartDefinition(parts[0]).copies, 3);
}

TEST_F(PartsTables, ARowLeftOutStoresNothingIntoAnotherPart)
{
    const std::vector<int16_t> parts = MakeParts(2, 0);
    SCExtractPartsTable table;
    table.Attach(nullptr, dialog, kTableItem, 0);
    // The rows are score, parts[0], parts[1]. With row 1 deleted, parts[1] moves up into its
    // place, so a store that went by row number would mark parts[0].
    ASSERT_TRUE(table.DeleteRow(1));
    table.SetRowChecked(1, 0, true);
    table.DeleteAllRows();
    EXPECT_EQ(Flags(parts[0]), 0) << "the part whose row went keeps its flags";
    EXPECT_EQ(Flags(parts[1]), kPartSelectedForExtraction);
}

TEST_F(PartsTables, CheckAllButScoreChecksEveryPartRow)
{
    const std::vector<int16_t> parts = MakeParts(2, 0);
    SCPartSpacingTable table;
    table.Attach(nullptr, dialog, kTableItem, 0);
    // The rows are filled with nothing marked, so the score's flags stay 0 unless this call
    // wrongly includes its row.
    table.CheckAllButScore();
    table.DeleteAllRows();
    EXPECT_EQ(Flags(SCORE_PART_ID), 0);
    EXPECT_EQ(Flags(parts[0]), kPartSelectedForSpacing);
    EXPECT_EQ(Flags(parts[1]), kPartSelectedForSpacing);
}

TEST_F(PartsTables, ThePopupListsThePartsAndSelectsTheFirstForNone)
{
    const std::vector<int16_t> parts = MakeParts(3, 0);
    SCPartDefinition named(parts[1]);
    ASSERT_TRUE(named.SetPartName("Viola"));
    LinkedPartsPopup chooser;
    // 0 asks for no particular part, and the first one is selected.
    ASSERT_TRUE(chooser.Fill(dialog, kPopupItem, 0));
    EXPECT_EQ(SendMessageA(popup, CB_GETCOUNT, 0, 0), 3) << "the score is not listed";
    EXPECT_EQ(chooser.GetSelectedPartID(), parts[0]);
    // The score takes no entry, so index 1 is the second part.
    EXPECT_EQ(ComboTexts(dialog, kPopupItem)[1], "Viola");
    ASSERT_TRUE(chooser.Fill(dialog, kPopupItem, parts[2]));
    EXPECT_EQ(chooser.GetSelectedPartID(), parts[2]);
    ASSERT_TRUE(chooser.Fill(dialog, kPopupItem, 99));
    EXPECT_EQ(chooser.GetSelectedPartID(), parts[0]) << "an id not listed selects the first";
}

TEST_F(PartsTables, ThePopupOfADocumentWithoutPartsSelectsNothing)
{
    LinkedPartsPopup chooser;
    // Having nothing to list is not a failure: Fill still succeeds, and the selection is answered
    // as 0 rather than as the combo box's own -1.
    ASSERT_TRUE(chooser.Fill(dialog, kPopupItem, 0));
    EXPECT_EQ(SendMessageA(popup, CB_GETCOUNT, 0, 0), 0);
    EXPECT_EQ(chooser.GetSelectedPartID(), 0);
}

TEST_F(PartsTables, AStaffTableIsAPartsTableThatStoresNothingIntoParts)
{
    const std::vector<int16_t> parts = MakeParts(2, kPartSelectedForPrinting);
    StaffListPartsTable staves(0, 1, true);
    // The base class reference lets the test read the settings the staff table gave its base, and
    // clear the rows the way code that knows only parts tables would.
    SCPartsTable& asParts = staves;
    ASSERT_TRUE(staves.Attach(dialog, kTableItem));
    EXPECT_EQ(asParts.CheckColumn, 2);
    EXPECT_EQ(asParts.SecondCheckColumn, 1);
    // -1 means there is no value column, so nothing like the copies is kept here.
    EXPECT_EQ(asParts.ValueColumn, -1);
    EXPECT_FALSE(asParts.UseCheckBoxes);
    EXPECT_FALSE(asParts.IncludeScorePart);
    staves.AddRow("All");
    // Staff rows whose staves happen to be part ids.
    staves.AddRow("Flute", LPARAM(parts[0]));
    // The row data equals real part ids, so a base class that stored marks by row data would
    // change these parts.
    staves.AddRow("Oboe", LPARAM(parts[1]));
    // Toggling the cell in the "All" row carries over to the staff rows, which is why row 2 is
    // checked without having been touched.
    staves.ToggleCell(0, staves.GetPartsColumn());
    EXPECT_TRUE(staves.IsCellChecked(2, staves.GetPartsColumn()));
    asParts.DeleteAllRows();
    EXPECT_EQ(staves.GetRowCount(), 0);
    EXPECT_EQ(Flags(parts[0]), kPartSelectedForPrinting);
    EXPECT_EQ(Flags(parts[1]), kPartSelectedForPrinting);
}

TEST_F(PartsTables, OnlyAClickOnTheFocusedRowsCopiesCellAsksToEditIt)
{
    MakeParts(1, 0);
    SCPrintPartsTable table;
    table.Attach(nullptr, dialog, kTableItem, 0);
    // The parent receives the list view's notices, so its procedure is the one replaced. This
    // happens after the table was filled, which leaves only the notices caused by the clicks.
    g_ownerProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(dialog, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&RecordEditRequests)));
    EditRequests().clear();
    // The score's row is focused after filling.
    ClickCell(list, 0, 2);
    EXPECT_EQ(EditRequests(), (std::vector<std::pair<int, int>>{{0, 2}}));
    // The row is already focused, and the name is pressed twice so that a request made only on a
    // second press would be seen as well.
    ClickCell(list, 0, 1);
    ClickCell(list, 0, 1);
    EXPECT_EQ(EditRequests().size(), 1u) << "a name cell is never edited";
    ClickCell(list, 1, 2);
    EXPECT_EQ(EditRequests().size(), 1u) << "the first click on another row only focuses it";
    // The previous press focused row 1, so this one on the same cell asks to edit it.
    ClickCell(list, 1, 2);
    EXPECT_EQ(EditRequests().back(), (std::pair<int, int>{1, 2}));
    // The parent gets its own procedure back before TearDown destroys it.
    SetWindowLongPtrA(dialog, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_ownerProc));
}

TEST_F(PartsTables, AClickOnAStaffTablesMarkCellAsksToEditItAndANameCellIsTheListsOwn)
{
    StaffListPartsTable table(0, 1, true);
    ASSERT_TRUE(table.Attach(dialog, kTableItem));
    table.AddRow("All");
    table.AddRow("Flute", 1);
    g_ownerProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(dialog, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&RecordEditRequests)));
    EditRequests().clear();
    // Unlike in the print table, the first press on a mark cell of row 1 already asks, without an
    // earlier click to focus the row.
    ClickCell(list, 1, table.GetScoreColumn());
    ClickCell(list, 1, table.GetPartsColumn());
    ClickCell(list, 1, table.GetNameColumn());
    ClickCell(list, 1, table.GetNameColumn());
    // The two requests come in the order of the clicks, and the two presses on the name add none.
    EXPECT_EQ(EditRequests(), (std::vector<std::pair<int, int>>{{1, table.GetScoreColumn()},
                                                                {1, table.GetPartsColumn()}}));
    EXPECT_FALSE(table.IsCellChecked(1, table.GetScoreColumn())) << "the owner decides what a request does";
    SetWindowLongPtrA(dialog, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_ownerProc));
}

}  // namespace parts_tables_test
