// The list table: its set-up sequence, cells narrow and Unicode, numbered
// columns, selection, row data and the check-all row's logic.
#include "stv/ui/udlg_table.h"

#include <gtest/gtest.h>

#include <unicode/unistr.h>

#include <string>

#include "velmar/util/app_globals.h"
#include "velmar/util/unicode_char_string.h"
#include "win32/commctrl.h"
#include "win32/windows.h"

namespace udlg_table_test {

// Tests run UDlgTable on a real list-view control in a bare popup window and read results back
// through the table's own methods and through raw list-view messages. The fixture loads the
// resource library and creates the windows, while each test makes its own table. Attach comes
// first, because it binds the table to the control and runs the set-up hooks; rows, columns and
// styles follow. No dialog procedure passes on the control's notices here, so the check-all test
// calls OnRowCheckChanged itself after each SetRowChecked.
constexpr int kTableItem = 30;

// A table that records the order its hooks ran in.
class HookOrderTable : public UDlgTable {
public:
    // Each hook appends its word, so the finished string gives both the order of the calls and how
    // often each one ran.
    std::string order;
    void GetInitialSize(int& rows, int& columns) override
    {
        order += "size ";
        // These sizes reach Attach through the references, which is why the table has 3 rows and 2
        // columns before the later hooks run.
        rows = 3;
        columns = 2;
    }
    void SetupColumns() override { order += "columns "; }
    void SetColumnTitles() override { order += "titles "; }
    void FillTable() override { order += "fill "; }
    void FinishSetup() override { order += "finish"; }
};

class ListTable : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(LoadResourceLibrary());
        dialog = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 400, 300, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(dialog, nullptr);
        list = CreateWindowExA(0, WC_LISTVIEWA, "", WS_CHILD | WS_VISIBLE, 10, 10, 300, 200, dialog,
                               HMENU(INT_PTR(kTableItem)), nullptr, nullptr);
        ASSERT_NE(list, nullptr);
    }
    void TearDown() override
    {
        // Destroying the parent also destroys the list control, its child window.
        DestroyWindow(dialog);
        FreeResourceLibrary();
    }

    // Also leaves the column's width and format in lastWidth and lastFormat, so a test must call
    // this before it reads either of them.
    std::string ColumnTitle(int column)
    {
        char title[32] = "";
        LVCOLUMNA read{};
        read.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
        read.pszText = title;
        read.cchTextMax = int(sizeof title);
        SendMessageA(list, LVM_GETCOLUMNA, WPARAM(column), LPARAM(&read));
        lastWidth = read.cx;
        lastFormat = read.fmt;
        return title;
    }

    // A table with check boxes, a check-all row and three ordinary rows, all on.
    void MakeCheckAllTable(UDlgTable& table)
    {
        table.Attach(nullptr, dialog, kTableItem, 0);
        table.SetCheckBoxes();
        // Added before the ordinary rows, so it is row 0 and they become rows 1 to 3.
        table.AddCheckAllRow(0, 0);
        table.AppendRows(3);
        table.SetAllRowsChecked(true);
    }

    HWND dialog = nullptr;
    HWND list = nullptr;
    int lastWidth = 0;
    // LVCFMT_LEFT is 0, so starting at -1 keeps an alignment check from passing before ColumnTitle
    // has read a column.
    int lastFormat = -1;
};

TEST_F(ListTable, AttachOnAPlainTableMakesNoRowsAndOneColumnTitledOneFiftyPixelsWide)
{
    UDlgTable table;
    table.Attach(nullptr, dialog, kTableItem, 0);
    EXPECT_EQ(table.GetControl(), list);
    EXPECT_EQ(table.GetControlId(), kTableItem);
    EXPECT_EQ(table.GetRowCount(), 0);
    // Even without overridden hooks the table gets one column; column titles count from 1 although
    // indexes count from 0.
    ASSERT_EQ(table.GetColumnCount(), 1);
    EXPECT_EQ(ColumnTitle(0), "1");
    EXPECT_EQ(lastWidth, 50);
    EXPECT_EQ(table.GetCheckAllRow(), -1);
}

TEST_F(ListTable, TheSetUpSequenceSizesTheTableAndRunsTheHooksInOrder)
{
    HookOrderTable table;
    table.Attach(nullptr, dialog, kTableItem, 0);
    EXPECT_EQ(table.order, "size columns titles fill finish");
    EXPECT_EQ(table.GetRowCount(), 3);
    EXPECT_EQ(table.GetColumnCount(), 2);
    // The return value is the new column count, 2 + 3 = 5, and numbering goes on from the existing
    // columns, so index 2 is titled "3".
    EXPECT_EQ(table.AppendNumberedColumns(3), 5);
    EXPECT_EQ(ColumnTitle(2), "3");
    EXPECT_EQ(ColumnTitle(4), "5");
}

TEST_F(ListTable, IsValidCellAcceptsOnlyCellsInsideTheRowsAndColumns)
{
    UDlgTable table;
    table.Attach(nullptr, dialog, kTableItem, 0);
    // Attach already made one column, so two more give the valid indexes 0 to 2.
    table.AppendNumberedColumns(2);
    EXPECT_EQ(table.AppendRows(4), 3) << "the index of the last row appended";
    struct Case {
        int row, column;
        bool valid;
    } cases[] = {{0, 0, true}, {0, 2, true}, {3, 1, true}, {4, 0, false}, {0, 3, false}, {-1, 0, false},
                 {0, -1, false}};
    for (const Case& c : cases)
        EXPECT_EQ(table.IsValidCell(c.row, c.column), c.valid) << c.row << "," << c.column;
}

TEST_F(ListTable, UnicodeCellsOutsideTheAnsiCodePageReadBackUnchanged)
{
    UDlgTable table;
    table.Attach(nullptr, dialog, kTableItem, 0);
    table.AppendNumberedColumns(1);
    // The last character takes four bytes in UTF-8 and therefore two UTF-16 units, so the text
    // also covers surrogate pairs.
    const icu::UnicodeString text = icu::UnicodeString::fromUTF8("Ωμέγα \xE2\x99\xAB \xF0\x9D\x84\x9E");
    // No rows were appended, so this call has to create row 0 itself; the next one writes a second
    // column of that same row.
    table.SetCellTextW(UDlgCell{0, 0}, text, true, false, 0);
    table.SetCellTextW(UDlgCell{0, 1}, icu::UnicodeString::fromUTF8("Ünter"), false, false, 0);
    icu::UnicodeString read;
    table.GetCellTextW(UDlgCell{0, 0}, read);
    EXPECT_EQ(read, text);
    table.GetCellTextW(UDlgCell{0, 1}, read);
    EXPECT_EQ(read, icu::UnicodeString::fromUTF8("Ünter"));
    // The narrow form of a character of the ANSI code page is its byte.
    Tutorix::CharString narrow;
    table.GetCellText(UDlgCell{0, 1}, narrow);
    EXPECT_STREQ(narrow.GetText(), "\xDCnter");
    table.SetCellText(UDlgCell{1, 0}, "plain", true, true, 3);
    table.GetCellText(UDlgCell{1, 0}, narrow);
    EXPECT_STREQ(narrow.GetText(), "plain");
    // The image index is read straight from the control, which shows that the last argument of
    // SetCellText ends up as the row's image.
    LVITEMA item{};
    item.mask = LVIF_IMAGE;
    item.iItem = 1;
    SendMessageA(list, LVM_GETITEMA, 0, LPARAM(&item));
    EXPECT_EQ(item.iImage, 3);
}

TEST_F(ListTable, TheTwoConversionsRoundTripAndAnEmptyTextNeedsNone)
{
    // Starts with text in it, so the check below proves that an empty input clears the target and
    // does not merely leave it alone.
    icu::UnicodeString out = icu::UnicodeString::fromUTF8("left over");
    CharStringToUnicode(out, Tutorix::CharString(""), true);
    EXPECT_TRUE(out.isEmpty());
    // The last argument chooses the reading: false takes bytes in the ANSI code page, true takes
    // UTF-8. The single byte E9 would not be valid UTF-8.
    CharStringToUnicode(out, Tutorix::CharString("caf\xE9"), false);
    EXPECT_EQ(out, icu::UnicodeString::fromUTF8("café")) << "the ANSI code page, character for character";
    Tutorix::CharString utf8;
    UnicodeToCharString(utf8, icu::UnicodeString::fromUTF8("café ♯"));
    EXPECT_STREQ(utf8.GetText(), "caf\xC3\xA9 \xE2\x99\xAF");
    CharStringToUnicode(out, utf8, true);
    EXPECT_EQ(out, icu::UnicodeString::fromUTF8("café ♯"));
    UnicodeToCharString(utf8, icu::UnicodeString());
    EXPECT_TRUE(utf8.IsEmpty());
}

TEST_F(ListTable, SelectionColumnsAndRowData)
{
    UDlgTable table;
    table.Attach(nullptr, dialog, kTableItem, 0);
    table.AppendRows(5);
    // Starts at 7 so that the two -1 values can only come from GetSelectedRow reporting that
    // nothing is selected.
    UDlgCell selected{7, 7};
    table.GetSelectedRow(selected);
    EXPECT_EQ(selected.row, -1);
    EXPECT_EQ(selected.column, -1);
    table.SelectRow(3);
    table.GetSelectedRow(selected);
    EXPECT_EQ(selected.row, 3);
    EXPECT_EQ(table.GetSelectedCount(), 1);
    // The selection mark is where a range selection with Shift starts, so SelectRow has to move it
    // along with the selection and the keyboard focus.
    EXPECT_EQ(SendMessageA(list, LVM_GETSELECTIONMARK, 0, 0), 3);
    EXPECT_EQ(GetFocus(), list);
    table.SetRowData(UDlgCell{2, 0}, 0xCAFE1234u);
    uint32_t value = 0;
    int size = 0;
    // Data belongs to the whole row, so a column of -1 still finds it; size comes back as the
    // value's four bytes.
    table.GetRowData(UDlgCell{2, -1}, value, size);
    EXPECT_EQ(value, 0xCAFE1234u);
    EXPECT_EQ(size, 4);
    table.SetColumn(0, Tutorix::CharString("Staff"), 1, 120);
    EXPECT_EQ(ColumnTitle(0), "Staff");
    EXPECT_EQ(lastWidth, 120);
    EXPECT_EQ(lastFormat, LVCFMT_RIGHT);
    table.SetColumn(0, Tutorix::CharString("Staff"), 9, 80);
    // Called only to refresh lastFormat; the returned title is not needed.
    ColumnTitle(0);
    EXPECT_EQ(lastFormat, LVCFMT_LEFT) << "an unknown alignment counts as left";
    table.SetFullRowSelect();
    table.SetCheckBoxes();
    // Compared for equality, so the second setter must add its style to the first one's and not
    // replace it.
    EXPECT_EQ(DWORD(SendMessageA(list, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0)),
              DWORD(LVS_EX_FULLROWSELECT | LVS_EX_CHECKBOXES));
    EXPECT_TRUE(table.DeleteRow(0));
    EXPECT_EQ(table.GetRowCount(), 4);
    EXPECT_TRUE(table.DeleteAllRows());
    EXPECT_EQ(table.GetRowCount(), 0);
}

TEST_F(ListTable, TheCheckAllRowFollowsTheOrdinaryRowsAndSetsThemAll)
{
    UDlgTable table;
    MakeCheckAllTable(table);
    ASSERT_EQ(table.GetRowCount(), 4);
    EXPECT_EQ(table.GetCheckAllRow(), 0);
    EXPECT_EQ(table.GetFirstOrdinaryRow(), 1);
    Tutorix::CharString label;
    table.GetCellText(UDlgCell{0, 0}, label);
    EXPECT_STREQ(label.GetText(), Tutorix::CharString(kCheckAllRowTextId).GetText());
    EXPECT_FALSE(label.IsEmpty());

    // Unchecking one row unchecks the check-all row.
    table.SetRowChecked(2, 0, false);
    // Row 2 is now off while rows 1 and 3 stay on, so the check-all row has to go off without
    // touching the others.
    table.OnRowCheckChanged(2, 0);
    EXPECT_FALSE(table.IsRowChecked(0, 0));
    EXPECT_TRUE(table.IsRowChecked(1, 0));
    // Checking the last unchecked row checks it again.
    table.SetRowChecked(2, 0, true);
    table.OnRowCheckChanged(2, 0);
    EXPECT_TRUE(table.IsRowChecked(0, 0));
    // Toggling the check-all row sets every row.
    table.SetRowChecked(0, 0, false);
    table.OnRowCheckChanged(0, 0);
    for (int row = 0; row < 4; ++row)
        EXPECT_FALSE(table.IsRowChecked(row, 0)) << row;
    table.SetRowChecked(0, 0, true);
    table.OnRowCheckChanged(0, 0);
    for (int row = 0; row < 4; ++row)
        EXPECT_TRUE(table.IsRowChecked(row, 0)) << row;
    // The count covers the check-all row as well as the three ordinary ones.
    EXPECT_EQ(table.SetAllRowsChecked(false), 4);
}

TEST_F(ListTable, ARowWithoutAStateImageReadsAsChecked)
{
    UDlgTable table;
    table.Attach(nullptr, dialog, kTableItem, 0);
    table.AppendRows(1);
    EXPECT_TRUE(table.IsRowChecked(0, 0)) << "no check boxes: no state image";
    table.SetCheckBoxes();
    EXPECT_FALSE(table.IsRowChecked(0, 0)) << "check boxes start unchecked";
    // Row 0 existed before the check boxes were turned on and this one comes after, so both ways
    // of getting a state image are covered.
    table.AppendRows(1);
    EXPECT_FALSE(table.IsRowChecked(1, 0));
}

}  // namespace udlg_table_test
