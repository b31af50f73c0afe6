/*
 * Runs one set of calls against list boxes and combo boxes in a real dialog, checking that each
 * helper picks the messages that fit the control's window class. The fixture registers a text
 * template, creates the dialog from it and takes both down after each test. The tests then cover
 * text copying, scrolling after deletions and range selection through a ListBinding.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "stv/ui/list_combo.h"
#include "win32/windows.h"

namespace list_combo_test {

constexpr int kListTemplate = 61940;
constexpr int kCombo = 10;
constexpr int kList = 11;
constexpr int kMultiList = 12;
// Lists without a border: their client area is exactly 100 pixels high,
// room for six whole rows of 16.
const char kListText[] =
    "DIALOG 0 0 400 300 Lists\n"
    "10 combobox 0x50210002 10 10 150 200 \"\"\n"
    "11 LISTBOX 0x50000001 10 50 150 100 \"\"\n"
    "12 LISTBOX 0x50000009 200 50 150 100 \"\"\n";

INT_PTR CALLBACK ListProc(HWND, UINT message, WPARAM, LPARAM)
{
    return message == WM_INITDIALOG ? TRUE : FALSE;
}

class ListAndCombo : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The template has to be registered before CreateDialogParamA looks it up by its number.
        StvRegisterDialogTemplate(nullptr, kListTemplate, kListText);
        dialog = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(kListTemplate), nullptr, ListProc, 0);
        ASSERT_NE(dialog, nullptr);
    }
    void TearDown() override
    {
        DestroyWindow(dialog);
        StvRegisterDialogTemplate(nullptr, kListTemplate, nullptr);
    }
    void Fill(int item, int count)
    {
        for (int i = 0; i < count; ++i)
            AddListOrComboString(dialog, item, ("row " + std::to_string(i)).c_str());
    }
    HWND dialog = nullptr;
};

TEST_F(ListAndCombo, AComboClassNamedInLowerCaseTakesTheComboForms)
{
    HWND combo = GetDlgItem(dialog, kCombo);
    ASSERT_NE(combo, nullptr);
    EXPECT_TRUE(IsComboBoxWindow(combo));
    EXPECT_FALSE(IsComboBoxWindow(GetDlgItem(dialog, kList)));
    for (int item : {kCombo, kList}) {
        Fill(item, 3);
        EXPECT_EQ(GetListOrComboCount(dialog, item), 3) << item;
        SetListOrComboSel(dialog, item, 1);
        EXPECT_EQ(GetListOrComboSel(dialog, item), 1) << item;
        SetListOrComboItemData(dialog, item, 2, 77);
        EXPECT_EQ(GetListOrComboItemData(dialog, item, 2), 77) << item;
        // The return value is the index of the first new row. Two empty rows before the three
        // filled ones make the count 5.
        EXPECT_EQ(InsertEmptyListOrComboItems(dialog, item, 0, 2), 0);
        EXPECT_EQ(GetListOrComboCount(dialog, item), 5) << item;
        ResetListOrCombo(dialog, item);
        EXPECT_EQ(GetListOrComboCount(dialog, item), 0) << item;
    }
    RECT range{};
    Fill(kCombo, 4);
    GetListVisibleRange(combo, &range);
    EXPECT_EQ(range.top, 0);
    // For a combo the range starts at 0 and ends past the rows: four rows give 5, so bottom is not
    // the row count.
    EXPECT_EQ(range.bottom, 5);
}

TEST_F(ListAndCombo, ItemTextIsCutToTheCallersBuffer)
{
    AddListOrComboString(dialog, kList, "a rather long row text");
    char small[8];
    std::memset(small, 'x', sizeof small);
    // The result is the full length, 22, even when the copy is cut. A size of 6 leaves room for
    // five characters and the terminator.
    EXPECT_EQ(GetListOrComboText(dialog, kList, 0, small, 6), 22);
    EXPECT_STREQ(small, "a rat");
    EXPECT_EQ(small[6], 'x') << "nothing written past the size given";
    // A row that does not exist gives -1 and still empties the buffer, so old text does not
    // linger.
    EXPECT_EQ(GetListOrComboText(dialog, kList, 5, small, 6), -1);
    EXPECT_STREQ(small, "");
}

TEST_F(ListAndCombo, DeletingTheLastRowsOfAListAtItsEndShowsTheLastFullPage)
{
    Fill(kList, 20);
    SetListTopIndex(dialog, kList, 12);
    RECT range{};
    GetListVisibleRange(GetDlgItem(dialog, kList), &range);
    EXPECT_EQ(range.top, 12);
    EXPECT_EQ(range.bottom, 20);
    DeleteListOrComboItems(dialog, kList, 17, 3);
    EXPECT_EQ(GetListOrComboCount(dialog, kList), 17);
    // The range seen before was 12 to 20, eight rows. Eight rows above the new end at 17 make row
    // 9 the top.
    EXPECT_EQ(SendDlgItemMessageA(dialog, kList, LB_GETTOPINDEX, 0, 0), 9);

    // Rows above a list scrolled to its middle go without moving it.
    ResetListOrCombo(dialog, kList);
    Fill(kList, 30);
    SetListTopIndex(dialog, kList, 5);
    DeleteListOrComboItems(dialog, kList, 0, 2);
    // The top index stays 5, not the row shown there: "row 7" now stands where "row 5" was.
    EXPECT_EQ(SendDlgItemMessageA(dialog, kList, LB_GETTOPINDEX, 0, 0), 5);
    // More than there are: deletes until the first failure.
    DeleteListOrComboItems(dialog, kList, 0, 100);
    EXPECT_EQ(GetListOrComboCount(dialog, kList), 0);
    EXPECT_EQ(SendDlgItemMessageA(dialog, kList, LB_GETTOPINDEX, 0, 0), 0);
}

TEST_F(ListAndCombo, ABindingSelectsRangesOfAMultipleSelectionList)
{
    ListBinding list;
    // The template gives this list LBS_MULTIPLESEL, without which Windows refuses the range and
    // multiple selection messages.
    list.Bind(dialog, kMultiList);
    list.SelectAll();
    EXPECT_EQ(list.GetSelCount(), 0) << "an empty list changes nothing";
    for (const char* text : {"a", "b", "c", "d", "e"})
        list.AddString(text);
    EXPECT_EQ(list.GetCount(), 5);
    // Both ends are included, so 1 to 3 selects three rows.
    list.SelectRange(1, 3, true);
    int selected[8] = {};
    EXPECT_EQ(list.GetSelItems(8, selected), 3);
    EXPECT_EQ(selected[0], 1);
    EXPECT_EQ(selected[2], 3);
    list.SelectAll();
    EXPECT_EQ(list.GetSelCount(), 5);
    list.DeselectAll();
    EXPECT_EQ(list.GetSelCount(), 0);
    char text[4];
    list.GetText(4, text, int(sizeof text));
    EXPECT_STREQ(text, "e");
}

}  // namespace list_combo_test
