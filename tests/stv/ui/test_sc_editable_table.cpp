// The editable table: a second click on the focused row asks the owner to
// begin, the editor over the cell, the end of an edit by focus, Enter,
// Escape, arrows, scrolling and new cell texts, the numeric range, and the
// editor growing with its text.
#include "stv/ui/sc_editable_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mfc/afxwin.h"
#include "velmar/util/app_globals.h"
#include "win32/commctrl.h"
#include "win32/windows.h"

namespace editable_table_test {

constexpr int kTableItem = 40;
// Click positions and the expected editor position are worked out from this height.
constexpr int kRowHeight = STV_LISTVIEW_ROW_HEIGHT;

// A copy of one label-edit notice. The structure behind the message and its text need only last as
// long as the message does, so the values are taken over and checked later.
struct Notice {
    UINT code = 0;
    UINT_PTR sourceId = 0;
    WPARAM messageId = 0;
    int row = 0;
    int column = 0;
    bool hasText = false;
    std::string text;
};

// The owner dialog: records the table's notices and answers them as a
// dialog does, unless told to refuse beginning.
struct Owner {
    // Null while there is no table to answer for; the notices are recorded all the same.
    SCEditableTable* table = nullptr;
    std::vector<Notice> notices;
    bool refuseBegin = false;
};
// A window procedure gets no pointer to the fixture, so it finds the owner through this global.
Owner* g_owner = nullptr;

LRESULT CALLBACK OwnerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Only a cast at this point. For other messages lParam is no notice header, so it may be read
    // only after the WM_NOTIFY test in the condition below has passed.
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (message == WM_NOTIFY && g_owner &&
        (header->code == LVN_BEGINLABELEDITA || header->code == LVN_ENDLABELEDITA)) {
        const auto* info = reinterpret_cast<const NMLVDISPINFOA*>(lParam);
        Notice notice;
        notice.code = info->hdr.code;
        notice.sourceId = info->hdr.idFrom;
        notice.messageId = wParam;
        notice.row = info->item.iItem;
        notice.column = info->item.iSubItem;
        notice.hasText = info->item.pszText != nullptr;
        // In these notices cchTextMax carries the length of the text, so exactly that many
        // characters are copied: 2 for "40". A null pointer means that no text came with the
        // notice and is kept apart from an empty one.
        if (info->item.pszText)
            notice.text.assign(info->item.pszText, size_t(info->item.cchTextMax));
        g_owner->notices.push_back(notice);
        // The notice is recorded but never passed to the table, which is what refusing amounts to:
        // without the answer no editor is made.
        if (notice.code == LVN_BEGINLABELEDITA && g_owner->refuseBegin)
            return 0;
        if (g_owner->table)
            g_owner->table->AnswerLabelEditNotice(&info->hdr);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// Two columns: names (0) and values (1), the value column edited.
class ValueTable : public SCEditableTable {
public:
    void GetInitialSize(int& rows, int& columns) override
    {
        rows = 0;
        columns = 0;
    }
    // The initial size of 0 by 0 leaves the columns to this method. Names cover x from 0 to 100
    // and values from 100 to 180, so the tests click at 20 for a name and at 120 for a value.
    void SetupColumns() override
    {
        InsertColumn(0, Tutorix::CharString("Name"), 0, 100);
        InsertColumn(1, Tutorix::CharString("Value"), 0, 80);
    }
};

class EditableTable : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(LoadResourceLibrary());
        WNDCLASSA type{};
        type.lpfnWndProc = OwnerProc;
        type.lpszClassName = "EditableTableOwner";
        RegisterClassA(&type);
        g_owner = &owner;
        dialog = CreateWindowExA(0, "EditableTableOwner", "", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr,
                                 nullptr, nullptr, nullptr);
        ASSERT_NE(dialog, nullptr);
        list = CreateWindowExA(0, WC_LISTVIEWA, "", WS_CHILD | WS_VISIBLE, 10, 10, 300, 100, dialog,
                               HMENU(INT_PTR(kTableItem)), nullptr, nullptr);
        ASSERT_NE(list, nullptr);
        // Attach looks the list up by its item id in the dialog, so both windows must exist by
        // now.
        table.Attach(nullptr, dialog, kTableItem, 0);
        table.SetEditColumn(1);
        owner.table = &table;
        const char* names[] = {"Flute", "Oboe", "Horn"};
        const char* values[] = {"12", "40", "7"};
        for (int row = 0; row < 3; ++row) {
            table.SetCellText(UDlgCell{int16_t(row), 0}, names[row], true, false, 0);
            table.SetCellText(UDlgCell{int16_t(row), 1}, values[row], false, false, 0);
        }
        // The message box log is global; clearing it keeps boxes of earlier tests out of the
        // counts.
        StvClearMessageBoxLog();
        StvClearMessageBoxScript();
    }
    void TearDown() override
    {
        // Cleared before the windows go, so that a notice sent during their destruction is no
        // longer passed to the table. The global owner is cleared only after that, because the
        // procedure may still run until then.
        owner.table = nullptr;
        // Null when a test has already destroyed the dialog itself.
        if (dialog)
            DestroyWindow(dialog);
        g_owner = nullptr;
        FreeResourceLibrary();
    }

    void Click(int row, int x)
    {
        // Four pixels below the row's top edge, so the point lies inside the row.
        SendMessageA(list, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, row * kRowHeight + 4));
        SendMessageA(list, WM_LBUTTONUP, 0, MAKELPARAM(x, row * kRowHeight + 4));
    }
    // Selects the row with a first click, then asks to edit its value.
    HWND StartEditing(int row)
    {
        // On a row without the focus the first click selects it and the second asks to edit. The
        // result is null when the owner refused.
        Click(row, 120);
        Click(row, 120);
        SCSubEdit* editor = table.GetEditor();
        return editor ? editor->GetSafeHwnd() : nullptr;
    }
    void Type(HWND editor, const char* text)
    {
        // The cast to unsigned char keeps a byte above 127 from being sign-extended into a huge
        // character code. A "\r" in the text ends the edit and with it the editor window, so it
        // has to come last.
        for (const char* c = text; *c; ++c)
            SendMessageA(editor, WM_CHAR, WPARAM((unsigned char)*c), 0);
    }
    std::string Cell(int row, int column)
    {
        Tutorix::CharString text;
        table.GetCellText(UDlgCell{int16_t(row), int16_t(column)}, text);
        return text.GetText();
    }
    std::string EditorText(HWND editor)
    {
        char text[256] = "";
        GetWindowTextA(editor, text, int(sizeof text));
        return text;
    }
    RECT EditorRect(HWND editor)
    {
        RECT rect{};
        GetWindowRect(editor, &rect);
        // Converts from the screen to the list's coordinates, in which the columns and rows are
        // counted.
        MapWindowPoints(nullptr, list, reinterpret_cast<POINT*>(&rect), 2);
        return rect;
    }
    int CountNotices(UINT code)
    {
        int count = 0;
        for (const Notice& notice : owner.notices)
            count += notice.code == code ? 1 : 0;
        return count;
    }

    Owner owner;
    ValueTable table;
    HWND dialog = nullptr;
    HWND list = nullptr;
};

TEST_F(EditableTable, SetsUpOneBlankColumnOf195Pixels)
{
    HWND plainList = CreateWindowExA(0, WC_LISTVIEWA, "", WS_CHILD | WS_VISIBLE, 0, 150, 300, 100, dialog,
                                     HMENU(INT_PTR(kTableItem + 1)), nullptr, nullptr);
    // Does not override SetupColumns, so the base's own set-up runs and makes one column even
    // though the initial size says none.
    class Plain : public SCEditableTable {
        void GetInitialSize(int& rows, int& columns) override { rows = columns = 0; }
    } plain;
    plain.Attach(nullptr, dialog, kTableItem + 1, 0);
    ASSERT_EQ(plain.GetColumnCount(), 1);
    char title[8] = "";
    LVCOLUMNA read{};
    read.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
    read.pszText = title;
    read.cchTextMax = int(sizeof title);
    SendMessageA(plainList, LVM_GETCOLUMNA, 0, LPARAM(&read));
    EXPECT_STREQ(title, " ");
    EXPECT_EQ(read.cx, kEditableColumnWidth);
    EXPECT_EQ(read.fmt, LVCFMT_LEFT);
    EXPECT_FALSE(plain.IsEditing());
}

TEST_F(EditableTable, FirstClickSelectsSecondClickOnTheFocusedRowMakesTheEditorOverTheCell)
{
    Click(1, 120);
    EXPECT_EQ(CountNotices(LVN_BEGINLABELEDITA), 0);
    UDlgCell selected;
    table.GetSelectedRow(selected);
    EXPECT_EQ(selected.row, 1);
    EXPECT_FALSE(table.IsEditing());

    Click(1, 120);
    ASSERT_EQ(CountNotices(LVN_BEGINLABELEDITA), 1);
    // Refers into the owner's vector, so it holds only as long as no further notice is recorded.
    const Notice& begin = owner.notices[0];
    EXPECT_EQ(begin.sourceId, UINT_PTR(kTableItem));
    EXPECT_EQ(begin.messageId, WPARAM(kTableItem));
    EXPECT_EQ(begin.row, 1);
    EXPECT_EQ(begin.column, 1);
    EXPECT_EQ(begin.text, "40");

    ASSERT_TRUE(table.IsEditing());
    HWND editor = table.GetEditor()->GetSafeHwnd();
    EXPECT_EQ(GetParent(editor), list);
    EXPECT_EQ(GetDlgCtrlID(editor), int(kSubEditControlId));
    EXPECT_EQ(GetFocus(), editor);
    EXPECT_EQ(EditorText(editor), "40");
    const RECT rect = EditorRect(editor);
    // The name column is 100 pixels wide, so the value column starts at 100; row 1 starts one row
    // height down.
    EXPECT_EQ(rect.left, 100);
    EXPECT_EQ(rect.top, kRowHeight);
    // At least the row's height; taller when the text needs it.
    EXPECT_GE(rect.bottom - rect.top, kRowHeight);
    // The column ends at 100 + 80 = 180, and the editor may stop up to 3 pixels short of that.
    EXPECT_GE(rect.right, 100 + 80 - 3);
}

TEST_F(EditableTable, OwnerRefusingToBeginLeavesTheTableIdle)
{
    owner.refuseBegin = true;
    EXPECT_EQ(StartEditing(0), nullptr);
    // The owner was asked once, which tells a refusal from a click that never reached the
    // question.
    EXPECT_EQ(CountNotices(LVN_BEGINLABELEDITA), 1);
    EXPECT_FALSE(table.IsEditing());
}

TEST_F(EditableTable, FocusLostBeforeTypingSendsTheNoticeWithoutTextAndKeepsTheCell)
{
    HWND editor = StartEditing(0);
    ASSERT_NE(editor, nullptr);
    // Moving the focus away reaches the editor at once, so the notice has been sent and the edit
    // is over when this call returns.
    SetFocus(list);
    ASSERT_EQ(CountNotices(LVN_ENDLABELEDITA), 1);
    const Notice& end = owner.notices.back();
    // The header names the editor as the source, while wParam still carries the table's id. When
    // the table itself ends an edit, both name the table.
    EXPECT_EQ(end.sourceId, UINT_PTR(kSubEditControlId));
    EXPECT_EQ(end.messageId, WPARAM(kTableItem));
    EXPECT_FALSE(end.hasText);
    EXPECT_EQ(end.row, 0);
    EXPECT_EQ(Cell(0, 1), "12");
    // The owner ended the edit from inside the editor's own focus handler;
    // the editor went once that handler had returned.
    EXPECT_FALSE(table.IsEditing());
    EXPECT_FALSE(IsWindow(editor));
}

TEST_F(EditableTable, EnterStoresTheTypedTextAndEscapeCancels)
{
    HWND editor = StartEditing(2);
    ASSERT_NE(editor, nullptr);
    // Selects the whole text so that typing replaces the old value instead of adding to it.
    SendMessageA(editor, EM_SETSEL, 0, -1);
    Type(editor, "64\r");
    EXPECT_EQ(Cell(2, 1), "64");
    EXPECT_FALSE(table.IsEditing());
    EXPECT_EQ(GetFocus(), list);
    ASSERT_EQ(CountNotices(LVN_ENDLABELEDITA), 1);
    EXPECT_EQ(owner.notices.back().text, "64");

    editor = StartEditing(2);
    ASSERT_NE(editor, nullptr);
    Type(editor, "99");
    // Unlike Enter, Escape sends an end notice without text, so the typed characters are dropped
    // and the 64 stored by the first edit stays.
    SendMessageA(editor, WM_CHAR, VK_ESCAPE, 0);
    EXPECT_EQ(Cell(2, 1), "64");
    EXPECT_FALSE(table.IsEditing());
    EXPECT_FALSE(owner.notices.back().hasText);
}

TEST_F(EditableTable, ClearedTextAndEnterLeaveTheOldText)
{
    HWND editor = StartEditing(1);
    ASSERT_NE(editor, nullptr);
    SendMessageA(editor, EM_SETSEL, 0, -1);
    // With the whole text selected one backspace empties the editor. An empty text is not stored,
    // so Enter closes the editor and the cell keeps its 40.
    SendMessageA(editor, WM_CHAR, '\b', 0);
    EXPECT_EQ(EditorText(editor), "");
    SendMessageA(editor, WM_CHAR, '\r', 0);
    EXPECT_EQ(Cell(1, 1), "40");
    EXPECT_FALSE(table.IsEditing());
}

TEST_F(EditableTable, NumericTableChecksTheRangeAndStoresTheTextAsTyped)
{
    // No range is set here, so the limits in the message, 1 to 32767, are the table's own. The
    // cases try a text, the value just below, the value just above and the upper limit itself.
    table.SetNumericOnly(true);
    struct Case {
        const char* typed;
        const char* stored;
        bool message;
    } cases[] = {
        {"abc", "12", true},
        {"0", "12", true},
        {"32768", "12", true},
        {"007", "007", false},
        {"32767", "32767", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Puts the same value back before every case; otherwise a refused entry could not be told
        // from one stored earlier.
        table.SetCellText(UDlgCell{0, 1}, "12", false, false, 0);
        StvClearMessageBoxLog();
        HWND editor = StartEditing(0);
        ASSERT_NE(editor, nullptr);
        SendMessageA(editor, EM_SETSEL, 0, -1);
        Type(editor, c.typed);
        SendMessageA(editor, WM_CHAR, '\r', 0);
        // "007" passes the range check as 7 but is stored as typed, zeros included.
        EXPECT_EQ(Cell(0, 1), c.stored);
        EXPECT_FALSE(table.IsEditing());
        ASSERT_EQ(StvMessageBoxLogCount(), c.message ? 1 : 0);
        if (c.message) {
            StvMessageBoxRecord box{};
            ASSERT_TRUE(StvGetMessageBoxLog(0, &box));
            EXPECT_STREQ(box.text, "Enter a whole number from 1 to 32767.");
            // The type also carries the button bits, so just the icon part is compared.
            EXPECT_EQ(box.type & MB_ICONMASK, UINT(MB_ICONINFORMATION));
        }
    }
}

TEST_F(EditableTable, ValidatedNumberIsTheDecimalFormOfTheLeadingInteger)
{
    table.SetNumericOnly(true);
    // "-1x" is read as -1 and just fits the lower limit, while 128 is one too many and gives an
    // empty string, the sign of a refused value. The number comes back in plain decimal form, so
    // "007" becomes "7".
    table.SetRange(-1, 127);
    EXPECT_STREQ(table.ValidateText(Tutorix::CharString("007"), 0, 1).GetText(), "7");
    EXPECT_STREQ(table.ValidateText(Tutorix::CharString("-1x"), 0, 1).GetText(), "-1");
    EXPECT_STREQ(table.ValidateText(Tutorix::CharString("128"), 0, 1).GetText(), "");
    // Without the numeric setting the range does not matter and the text comes back unchanged.
    table.SetNumericOnly(false);
    EXPECT_STREQ(table.ValidateText(Tutorix::CharString("abc"), 0, 1).GetText(), "abc");
}

TEST_F(EditableTable, ArrowsMoveTheEditWithinTheColumnAndStopAtTheEnds)
{
    HWND editor = StartEditing(0);
    ASSERT_NE(editor, nullptr);
    // There is no row above the first, so the same editor window stays and nothing is stored.
    SendMessageA(editor, WM_KEYDOWN, VK_UP, 0);
    EXPECT_EQ(table.GetEditor()->GetSafeHwnd(), editor);
    EXPECT_EQ(table.GetEditor()->GetRow(), 0);

    SendMessageA(editor, EM_SETSEL, 0, -1);
    Type(editor, "15");
    // Down stores the typed 15 and makes a new editor in the next row. The old window handle is
    // dead after this, so the code below asks the table for the editor again.
    SendMessageA(editor, WM_KEYDOWN, VK_DOWN, 0);
    EXPECT_EQ(Cell(0, 1), "15");
    ASSERT_TRUE(table.IsEditing());
    EXPECT_EQ(table.GetEditor()->GetRow(), 1);
    EXPECT_EQ(EditorText(table.GetEditor()->GetSafeHwnd()), "40");
    EXPECT_FALSE(IsWindow(editor));
    // The table's selection stays where it was.
    UDlgCell selected;
    table.GetSelectedRow(selected);
    EXPECT_EQ(selected.row, 0);

    SendMessageA(table.GetEditor()->GetSafeHwnd(), WM_KEYDOWN, VK_DOWN, 0);
    EXPECT_EQ(table.GetEditor()->GetRow(), 2);
    // Row 2 is the last of the three, so the edit stays in it.
    SendMessageA(table.GetEditor()->GetSafeHwnd(), WM_KEYDOWN, VK_DOWN, 0);
    EXPECT_EQ(table.GetEditor()->GetRow(), 2);
}

TEST_F(EditableTable, ClickOnAnotherColumnOfTheFocusedRowIsSwallowedWhenItWasTheLastClicked)
{
    Click(1, 20);
    EXPECT_EQ(table.GetLastClickedColumn(), 0);
    // Row 1 now has the focus, but column 0 is both the last clicked column and not the edit
    // column, so the click asks nothing.
    Click(1, 20);
    EXPECT_EQ(CountNotices(LVN_BEGINLABELEDITA), 0);
    EXPECT_FALSE(table.IsEditing());

    // The edit column always asks.
    Click(1, 120);
    EXPECT_EQ(CountNotices(LVN_BEGINLABELEDITA), 1);
    EXPECT_EQ(table.GetLastClickedColumn(), 1);
    // Ends the open edit, so that the clicks below meet an idle table.
    SetFocus(list);
    ASSERT_FALSE(table.IsEditing());

    // Another column asks once after a click elsewhere, then is swallowed.
    owner.refuseBegin = true;
    // The last clicked column was 1, so a click in column 0 counts as new and asks once. With the
    // owner refusing, no editor opens, and the repeated click is swallowed as before.
    Click(1, 20);
    EXPECT_EQ(CountNotices(LVN_BEGINLABELEDITA), 2);
    Click(1, 20);
    EXPECT_EQ(CountNotices(LVN_BEGINLABELEDITA), 2);
}

TEST_F(EditableTable, EditorGrowsToTwoPixelsShortOfTheEdgesThenScrollsAndNeverShrinks)
{
    HWND editor = StartEditing(0);
    ASSERT_NE(editor, nullptr);
    RECT client{};
    GetClientRect(list, &client);
    RECT last = EditorRect(editor);
    // One word wider than the table, then words that wrap.
    Type(editor, "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx ");
    for (int i = 0; i < 60; ++i) {
        Type(editor, "wide words ");
        const RECT now = EditorRect(editor);
        // Compared with the previous size after every two words, so a single step back in width or
        // height is noticed, not just a wrong final size.
        EXPECT_GE(now.right, last.right);
        EXPECT_GE(now.bottom, last.bottom);
        last = now;
    }
    EXPECT_EQ(last.right, client.right - 2);
    EXPECT_EQ(last.bottom, client.bottom - 2);
    // Once the height has reached its limit, the rest of the text can be reached only by
    // scrolling, so the editor gets a scroll bar.
    EXPECT_NE(GetWindowLongA(editor, GWL_STYLE) & WS_VSCROLL, 0);

    // The text shrinks to one character, yet the editor must keep the size it had reached.
    SendMessageA(editor, EM_SETSEL, 0, -1);
    SendMessageA(editor, WM_CHAR, '\b', 0);
    Type(editor, "x");
    const RECT after = EditorRect(editor);
    EXPECT_EQ(after.right, last.right);
    EXPECT_EQ(after.bottom, last.bottom);
}

TEST_F(EditableTable, AColumnPastTheRightEdgeIsScrolledIntoViewAndANarrowOneIsNotEditedOver)
{
    // A wide name column pushes the value column past the table's edge.
    SendMessageA(list, LVM_SETCOLUMNWIDTH, 0, 250);
    SendMessageA(list, LVM_SETCOLUMNWIDTH, 1, 200);
    // The value column now starts at 250, so 260 hits it close to the list's right edge at 300.
    Click(0, 260);
    Click(0, 260);
    ASSERT_TRUE(table.IsEditing());
    HWND editor = table.GetEditor()->GetSafeHwnd();
    // The list scrolls only as far as its columns reach (450 - 300 pixels),
    // and the editor lies over the column where it then stands.
    RECT bounds{};
    // LVM_GETITEMRECT takes the kind of rectangle wanted in the left field and overwrites it with
    // the result.
    bounds.left = LVIR_BOUNDS;
    SendMessageA(list, LVM_GETITEMRECT, 0, LPARAM(&bounds));
    EXPECT_EQ(bounds.left, -150);
    RECT rect = EditorRect(editor);
    // The column starts at 250 and the list has scrolled by 150, which puts the editor at 100.
    EXPECT_EQ(rect.left, 100);
    EXPECT_GE(rect.right, 100 + 200 - 3 - 1);
    SetFocus(list);
    ASSERT_FALSE(table.IsEditing());

    // A column of 4 pixels keeps the editor where it was made, grown to its text.
    SendMessageA(list, LVM_SCROLL, WPARAM(-150), 0);
    SendMessageA(list, LVM_SETCOLUMNWIDTH, 0, 100);
    SendMessageA(list, LVM_SETCOLUMNWIDTH, 1, 4);
    // Started directly and not by clicks, since the column is only 4 pixels wide. The editor stays
    // at the corner, 0 and 0, instead of moving over the cell at 100.
    table.BeginEdit(0, 1, Tutorix::CharString("12"), true);
    ASSERT_TRUE(table.IsEditing());
    rect = EditorRect(table.GetEditor()->GetSafeHwnd());
    EXPECT_EQ(rect.left, 0);
    EXPECT_EQ(rect.top, 0);
    EXPECT_GT(rect.right, 1);
}

TEST_F(EditableTable, ClosingTheDialogWhileEditingLeavesNothingBehind)
{
    HWND editor = StartEditing(0);
    ASSERT_NE(editor, nullptr);
    // Leaves an unstored change, so the windows are destroyed in the middle of a real edit.
    Type(editor, "3");
    // The owner still answers while its windows go.
    DestroyWindow(dialog);
    // Tells TearDown that the dialog is already gone.
    dialog = nullptr;
    EXPECT_FALSE(IsWindow(editor));
    EXPECT_FALSE(IsWindow(list));
}

TEST_F(EditableTable, ScrollingStoresTheEditFirst)
{
    HWND editor = StartEditing(1);
    ASSERT_NE(editor, nullptr);
    SendMessageA(editor, EM_SETSEL, 0, -1);
    Type(editor, "41");
    // A scroll would move the cell away from under the editor, so the edit is stored and closed
    // first.
    SendMessageA(list, WM_VSCROLL, SB_LINEDOWN, 0);
    EXPECT_EQ(Cell(1, 1), "41");
    EXPECT_FALSE(table.IsEditing());
    // The table told its owner, and the owner's own end found nothing left.
    ASSERT_GE(CountNotices(LVN_ENDLABELEDITA), 1);
    // Here the table ended the edit, so it names itself as the source; when the editor loses the
    // focus, the editor's own id stands here.
    EXPECT_EQ(owner.notices.back().sourceId, UINT_PTR(kTableItem));
    EXPECT_EQ(owner.notices.back().text, "41");
}

TEST_F(EditableTable, NewTextForTheEditedCellEndsStoresAndBeginsAgain)
{
    HWND editor = StartEditing(1);
    ASSERT_NE(editor, nullptr);
    Type(editor, "5");
    // The typed 5 must not win over the new text: the running edit is ended, 77 is stored, and a
    // new editor opens showing it. The editor has to be fetched again after this call.
    table.SetCellText(UDlgCell{1, 1}, "77", false, false, 0);
    EXPECT_EQ(Cell(1, 1), "77");
    ASSERT_TRUE(table.IsEditing());
    EXPECT_EQ(EditorText(table.GetEditor()->GetSafeHwnd()), "77");
    // Another cell is set as usual.
    table.SetCellText(UDlgCell{2, 1}, "8", false, false, 0);
    EXPECT_EQ(Cell(2, 1), "8");
    // Setting a different cell leaves the running edit alone.
    EXPECT_TRUE(table.IsEditing());
}

TEST_F(EditableTable, DeletingAllRowsStoresTheEditFirst)
{
    HWND editor = StartEditing(0);
    ASSERT_NE(editor, nullptr);
    SendMessageA(editor, EM_SETSEL, 0, -1);
    Type(editor, "3");
    // The edit has to be stored while its row still exists; the last notice carrying "3" shows
    // that this came before the rows were removed.
    EXPECT_TRUE(table.DeleteAllRows());
    EXPECT_FALSE(table.IsEditing());
    EXPECT_EQ(table.GetRowCount(), 0);
    EXPECT_EQ(owner.notices.back().text, "3");
}

TEST_F(EditableTable, DialogKeysGoStraightToTheEditor)
{
    HWND editor = StartEditing(0);
    ASSERT_NE(editor, nullptr);
    SCSubEdit* sub = table.GetEditor();
    MSG letter{editor, WM_KEYDOWN, 'A', 0, 0, {}};
    // FALSE means the editor did not take the message, so an ordinary letter goes on along the
    // usual path.
    EXPECT_FALSE(sub->PreTranslateMessage(&letter));

    SendMessageA(editor, EM_SETSEL, 0, -1);
    Type(editor, "9");
    MSG enter{editor, WM_KEYDOWN, VK_RETURN, 0, 0, {}};
    // Walks from the message's window up through its parents. TRUE means the key was consumed, so
    // the dialog's own key handling never gets to see the Enter.
    EXPECT_TRUE(CWnd::WalkPreTranslateTree(nullptr, &enter));
    // The Enter character follows through the queue and ends the edit.
    MSG queued{};
    while (PeekMessageA(&queued, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageA(&queued);
    EXPECT_EQ(Cell(0, 1), "9");
    EXPECT_FALSE(table.IsEditing());

    editor = StartEditing(0);
    ASSERT_NE(editor, nullptr);
    Type(editor, "1");
    MSG escape{editor, WM_KEYDOWN, VK_ESCAPE, 0, 0, {}};
    // Escape is taken in the same way, and its character, pumped below, cancels the edit: the
    // typed 1 is dropped and the 9 stays.
    EXPECT_TRUE(table.GetEditor()->PreTranslateMessage(&escape));
    while (PeekMessageA(&queued, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageA(&queued);
    EXPECT_EQ(Cell(0, 1), "9");
    EXPECT_FALSE(table.IsEditing());
}

// A modal dialog owning a value table, as the program's dialogs do.
constexpr int kValuesDialogTemplate = 62991;
// Item 40 is the list that kTableItem names, and 1 and 2 are the standard ids of OK and Cancel. OK
// is the default button, the one Enter presses in a dialog that sees the key.
constexpr char kValuesDialogText[] =
    "DIALOG 0 0 360 200 Values\n"
    "40 SysListView32 0x50010000 10 10 300 120 \"\"\n"
    "1 BUTTON 0x50010001 150 150 90 26 OK\n"
    "2 BUTTON 0x50010000 250 150 90 26 Cancel\n";

class ValuesDialog : public CDialog {
public:
    ValuesDialog() : CDialog(kValuesDialogTemplate) {}
    BOOL OnInitDialog() override
    {
        const BOOL result = CDialog::OnInitDialog();
        // The controls of the template exist by the time the dialog is initialised, so the table
        // can find its list here.
        table.Attach(this, m_hWnd, kTableItem, 0);
        table.SetEditColumn(1);
        table.SetCellText(UDlgCell{0, 0}, "Flute", true, false, 0);
        table.SetCellText(UDlgCell{0, 1}, "12", false, false, 0);
        return result;
    }
    void OnOK() override
    {
        // The state is noted before the base call, which ends the dialog and with it the list the
        // text is read from.
        ++okCount;
        Tutorix::CharString text;
        table.GetCellText(UDlgCell{0, 1}, text);
        valueAtOk = text.GetText();
        editingAtOk = table.IsEditing();
        CDialog::OnOK();
    }

    ValueTable table;
    int okCount = 0;
    std::string valueAtOk;
    // Starts as true, so a dialog that never reached OnOK fails the check.
    bool editingAtOk = true;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // The table gets the first look at a notice. Those it does not answer go on to the
        // dialog's normal handling.
        if (message == WM_NOTIFY && table.AnswerLabelEditNotice(reinterpret_cast<const NMHDR*>(lParam)))
            return 0;
        return CDialog::WindowProc(message, wParam, lParam);
    }
};

void TypeIntoValues(HWND dialog, int, void*)
{
    HWND list = GetDlgItem(dialog, kTableItem);
    // Both clicks hit the value column of row 0: the first selects the row, the second opens the
    // editor. The editor takes the focus, which is how it is found afterwards.
    for (int i = 0; i < 2; ++i) {
        SendMessageA(list, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(120, 4));
        SendMessageA(list, WM_LBUTTONUP, 0, MAKELPARAM(120, 4));
    }
    HWND editor = GetFocus();
    SendMessageA(editor, EM_SETSEL, 0, -1);
    SendMessageA(editor, WM_CHAR, '5', 0);
    SendMessageA(editor, WM_CHAR, '5', 0);
    // Enter comes through the dialog's own loop.
    PostMessageA(editor, WM_KEYDOWN, VK_RETURN, 0);
}

}  // namespace editable_table_test

TEST(EditableTableInADialog, EnterInTheEditorEndsTheEditAndNeverPressesTheDefaultButton)
{
    ASSERT_TRUE(LoadResourceLibrary());
    StvRegisterDialogTemplate(nullptr, editable_table_test::kValuesDialogTemplate,
                              editable_table_test::kValuesDialogText);
    // The driver is called while DoModal runs, so it has to be set before the dialog is started.
    StvSetModalDialogDriver(editable_table_test::TypeIntoValues, nullptr);
    editable_table_test::ValuesDialog dialog;
    dialog.DoModal();
    StvSetModalDialogDriver(nullptr, nullptr);
    StvRegisterDialogTemplate(nullptr, editable_table_test::kValuesDialogTemplate, nullptr);
    FreeResourceLibrary();
    // Only the run's own closing pressed OK, after the edit was stored.
    EXPECT_EQ(dialog.okCount, 1);
    // 55 at the time of OK shows that the edit had already been stored; an Enter that pressed the
    // button as well would have raised the count above.
    EXPECT_EQ(dialog.valueAtOk, "55");
    EXPECT_FALSE(dialog.editingAtOk);
}
