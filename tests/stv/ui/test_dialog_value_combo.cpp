// Combo boxes whose items carry values, expandable dialogs, and the modal
// drag with the mouse captured.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "velmar/util/app_globals.h"
#include "stv/ui/dialog_expand.h"
#include "stv/ui/dlg_value_combo.h"
#include "stv/ui/mouse_drag.h"
#include "win32/windows.h"

namespace dialog_value_combo_test {

constexpr int kValueComboTemplate = 61993;
constexpr const char* kValueComboText =
    "DIALOG 0 0 300 300 Values\n"
    "10 COMBOBOX 0x50210003 10 10 150 100 \"\"\n"
    "11 COMBOBOX 0x50210002 170 10 120 100 \"\"\n"
    "20 STATIC 0x50800000 10 40 100 100 \"\"\n"
    "32003 BUTTON 0x50010000 10 150 60 20 More\n"
    "32004 BUTTON 0x40010000 10 150 60 20 Less\n"
    "32002 STATIC 0x40000000 10 170 10 10 \"\"\n"
    "32001 STATIC 0x40000000 10 260 10 10 \"\"\n";

class ValueComboDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(LoadResourceLibrary());
        StvRegisterDialogTemplate(nullptr, kValueComboTemplate, kValueComboText);
        dialog = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(kValueComboTemplate), nullptr,
                                    [](HWND, UINT message, WPARAM, LPARAM) -> INT_PTR { return message == WM_INITDIALOG; },
                                    0);
        ASSERT_NE(dialog, nullptr);
        combo.Attach(dialog, 10);
    }
    void TearDown() override
    {
        DestroyWindow(dialog);
        StvRegisterDialogTemplate(nullptr, kValueComboTemplate, nullptr);
        FreeResourceLibrary();
    }
    std::vector<std::string> Texts() const
    {
        std::vector<std::string> texts;
        for (int i = 0; i < combo.GetCount(); ++i) {
            char text[64] = "";
            SendDlgItemMessageA(dialog, 10, CB_GETLBTEXT, WPARAM(i), LPARAM(text));
            texts.push_back(text);
        }
        return texts;
    }
    LONG ClientHeight() const
    {
        RECT client{};
        GetClientRect(dialog, &client);
        return client.bottom;
    }

    HWND dialog = nullptr;
    DlgValueCombo combo;
};

TEST_F(ValueComboDialog, ItemsKeepTheirValuesThroughSortingAndSelection)
{
    EXPECT_EQ(combo.AddItemWithValue("pear", 3), 1);
    EXPECT_EQ(combo.AddItemWithValue("Apple", 7), 2);
    EXPECT_EQ(combo.AddItemWithValue("fig", 5), 3);
    combo.SelectValue(5);
    combo.SortItems(1, DlgValueCombo::kSortByText);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"Apple", "fig", "pear"}));
    EXPECT_EQ(combo.GetSel(), 2) << "the selection follows its item";
    EXPECT_EQ(combo.GetSelValue(), 5);
    EXPECT_EQ(combo.GetItemValue(1), 7);
    EXPECT_TRUE(combo.SetItemValue(3, 9));
    EXPECT_FALSE(combo.SetItemValue(4, 9));
    EXPECT_EQ(combo.SelectValue(9), 3);
    EXPECT_EQ(combo.SelectValue(42), 0) << "an absent value selects nothing";
    EXPECT_EQ(combo.GetSelValue(), 0);
}

TEST_F(ValueComboDialog, SortingFromALaterItemLeavesTheFirstOnesInPlace)
{
    combo.AddItemWithValue("zz first", 0);
    combo.AddItemWithValue("b", 1);
    combo.AddItemWithValue("A", 2);
    combo.SortItems(2, DlgValueCombo::kSortByText);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"zz first", "A", "b"}));
    combo.Clear();
    EXPECT_EQ(combo.GetCount(), 0);
    EXPECT_EQ(combo.AddStringItemWithValue(23023, 4), 1);
    EXPECT_EQ(Texts(), std::vector<std::string>{"Standard"});
}

TEST_F(ValueComboDialog, SortingFromItemTwoKeepsTheSpecialFirstItemAndTheSelectedValue)
{
    combo.AddItemWithValue("(none)", -1);
    combo.AddItemWithValue("Viola", 30);
    combo.AddItemWithValue("cello", 10);
    combo.AddItemWithValue("Bass", 20);
    combo.SelectValue(30);
    combo.SortItems(2, DlgValueCombo::kSortByText);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"(none)", "Bass", "cello", "Viola"}));
    EXPECT_EQ(combo.GetSelValue(), 30);
    EXPECT_EQ(combo.GetSel(), 4);
    combo.SortItems(2, DlgValueCombo::kSortByValue);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"(none)", "cello", "Bass", "Viola"}));
    EXPECT_EQ(combo.GetItemValue(1), -1);
    EXPECT_EQ(combo.GetSelValue(), 30);
    // A first item at or past the count sorts nothing.
    combo.SortItems(4, DlgValueCombo::kSortByText);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"(none)", "cello", "Bass", "Viola"}));
}

TEST_F(ValueComboDialog, TheExpandButtonsFitTheDialogToTheirMarkers)
{
    SetDialogExpandState(dialog, kDialogExpandButton, false);
    EXPECT_EQ(ClientHeight(), 270) << "the bottom of marker 32001";
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(dialog, kDialogExpandButton)));
    SetDialogExpandState(dialog, kDialogShrinkButton, true);
    EXPECT_EQ(ClientHeight(), 180) << "the bottom of marker 32002";
    EXPECT_EQ(GetFocus(), GetDlgItem(dialog, kDialogExpandButton));
    const LONG before = ClientHeight();
    SetDialogExpandState(dialog, 1, false);
    EXPECT_EQ(ClientHeight(), before) << "other buttons do nothing";
}

struct DragSteps {
    std::vector<POINT> steps;
};

void RecordDragStep(int32_t dx, int32_t dy, void* context)
{
    static_cast<DragSteps*>(context)->steps.push_back(POINT{dx, dy});
}

TEST_F(ValueComboDialog, ADragReportsEachMoveUntilTheButtonIsReleased)
{
    HWND pane = GetDlgItem(dialog, 20);
    PostMessageA(pane, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(15, 12));
    PostMessageA(pane, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(15, 12));
    PostMessageA(pane, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(12, 20));
    PostMessageA(pane, WM_LBUTTONUP, 0, MAKELPARAM(13, 20));
    PostMessageA(pane, WM_MOUSEMOVE, 0, MAKELPARAM(90, 90));
    DragSteps seen;
    const POINT last = TrackMouseDrag(pane, POINT{10, 10}, RecordDragStep, &seen, kMouseDragFree);
    ASSERT_EQ(seen.steps.size(), 3u) << "a move to the same point reports nothing";
    EXPECT_EQ(seen.steps[0].x, 5);
    EXPECT_EQ(seen.steps[0].y, 2);
    EXPECT_EQ(seen.steps[1].x, -3);
    EXPECT_EQ(seen.steps[1].y, 8);
    EXPECT_EQ(seen.steps[2].x, 1);
    EXPECT_EQ(last.x, 13);
    EXPECT_EQ(GetCapture(), nullptr) << "the capture is given back";
    MSG left{};
    EXPECT_TRUE(PeekMessageA(&left, pane, WM_MOUSEMOVE, WM_MOUSEMOVE, PM_REMOVE)) << "messages after the drag stay";
}

TEST_F(ValueComboDialog, AWindowGetsItsCursorAndTheProgramCursorsHaveHandlesOfTheirOwn)
{
    HWND pane = GetDlgItem(dialog, 20);
    HCURSOR hand = LoadProgramCursor(kHandCursorId);
    ASSERT_NE(hand, nullptr);
    EXPECT_EQ(LoadProgramCursor(kHandCursorId), hand);
    EXPECT_NE(LoadProgramCursor(6), hand);
    HCURSOR previous = SetWindowCursor(pane, hand);
    EXPECT_EQ(GetCursor(), hand);
    EXPECT_EQ(StvModuleCursorId(GetCursor()), kHandCursorId);
    EXPECT_EQ(SetWindowCursor(pane, previous), hand);
}

TEST_F(ValueComboDialog, AnEditableComboPutsItsTypedTextIntoTheSelectedItemAndKeepsItsValue)
{
    DlgValueCombo editable;
    editable.AttachEditable(dialog, 11);
    EXPECT_EQ(editable.GetExtra(), 11);
    editable.AddItemWithValue("first", 11);
    editable.AddItemWithValue("second", 22);
    editable.AddItemWithValue("third", 33);
    auto texts = [&] {
        std::vector<std::string> out;
        for (int i = 0; i < editable.GetCount(); ++i) {
            char text[64] = "";
            SendMessageA(editable.GetCombo(), CB_GETLBTEXT, WPARAM(i), LPARAM(text));
            out.push_back(text);
        }
        return out;
    };
    editable.CommitEditText();  // nothing selected: nothing changes
    EXPECT_EQ(texts(), (std::vector<std::string>{"first", "second", "third"}));
    editable.SetSel(2);
    SetWindowTextA(editable.GetCombo(), "renamed");
    editable.CommitEditText();
    EXPECT_EQ(texts(), (std::vector<std::string>{"first", "renamed", "third"}));
    EXPECT_EQ(editable.GetSel(), 2);
    EXPECT_EQ(editable.GetSelValue(), 22);
}

}  // namespace dialog_value_combo_test
