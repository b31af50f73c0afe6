// The bracket list editor over an array of brackets (an empty list starts
// with one new bracket, Add stops at the capacity, deleting the last bracket
// disables the editing, styles without a button save as 0, the spin control
// moves between brackets) and the preview of each bracket style, drawn into
// "brackets.png" for a person to look at.
#include "stv/dialogs/bracket_list_dialog.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>

#include "../../velmar/db/undo_edit_document.h"
#include "support/screen_surface.h"
#include "velmar/measures/staff_tool_settings.h"
#include "velmar/dialogs/dialog_items.h"
#include "win32/commctrl.h"
#include "win32/winuser.h"

namespace bracket_list_dialog_test {

namespace {

constexpr int16_t kBracketSurfaceFont = 31022;

// What the test does in the open dialog before it ends.
std::function<void(HWND)>& Steps()
{
    // One slot is shared by Drive and the tests, and it is returned by reference so that a test
    // can assign to it. The stored lambdas may capture a test's locals by reference, so they must
    // not outlive the test; TearDown empties the slot.
    static std::function<void(HWND)> steps;
    return steps;
}

void Drive(HWND dialog, int templateId, void*)
{
    // The item numbers in the steps belong to the bracket list's template, so a dialog of another
    // template is left alone.
    if (templateId != kBracketListDialogId)
        return;
    if (Steps())
        Steps()(dialog);
}

bool Enabled(HWND dialog, int item)
{
    return IsWindowEnabled(GetDlgItem(dialog, item)) != FALSE;
}

void Press(HWND dialog, int item)
{
    // The dialog gets the item id in the low word and BN_CLICKED in the high word, as from a real
    // button. SendMessageA returns after the dialog has handled it, so the next line can check the
    // outcome. The message does not pass through the button, so a disabled one does not stop it.
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(item, BN_CLICKED), LPARAM(GetDlgItem(dialog, item)));
}

// Answers the item id, not the style: the tests pair button 5 with style 1, 7 with style 3 and 9
// with style 8. 0 means that no style button is checked.
int CheckedStyleButton(HWND dialog)
{
    for (int item = 5; item <= 9; ++item)
        if (IsDlgButtonChecked(dialog, item) == BST_CHECKED)
            return item;
    return 0;
}

class BracketListDialog : public UndoEditDocument {
protected:
    void SetUp() override
    {
        UndoEditDocument::SetUp();
        StvSetModalDialogDriver(Drive, nullptr);
        // DefaultBracketOffset is global, so its value is kept and put back in TearDown; a change
        // made during one test does not carry over to the next.
        keptOffset = DefaultBracketOffset;
    }
    void TearDown() override
    {
        Steps() = nullptr;
        StvSetModalDialogDriver(nullptr, nullptr);
        DefaultBracketOffset = keptOffset;
        UndoEditDocument::TearDown();
    }

private:
    int16_t keptOffset = 0;
};

}  // namespace

TEST_F(BracketListDialog, AnEmptyListOpensWithOneNewBracketAndStoresIt)
{
    BRACKETREC brackets[kOssiaBracketCapacity] = {};
    // Expectations inside the steps are not reached if the dialog never opens; the flag turns such
    // a run into a failure.
    bool seen = false;
    Steps() = [&](HWND dialog) {
        seen = true;
        EXPECT_EQ(CheckedStyleButton(dialog), 7) << "style 3";
        EXPECT_EQ(GetDlgItemMeasurementShort(dialog, 11, 0), -12);
        EXPECT_EQ(GetDlgItemInt(dialog, 18, nullptr, FALSE), 1u);
        EXPECT_TRUE(Enabled(dialog, 21));
        EXPECT_TRUE(Enabled(dialog, 20));
        Press(dialog, IDOK);
    };
    EXPECT_TRUE(RunBracketListDialog(nullptr, brackets, kOssiaBracketCapacity));
    ASSERT_TRUE(seen);
    EXPECT_EQ(brackets[0].style, 3);
    EXPECT_EQ(brackets[0].dx, -12);
    EXPECT_EQ(brackets[1].style, 0) << "one bracket";
}

TEST_F(BracketListDialog, AddStopsAtTheCapacityAndTheSpinControlMovesBetweenBrackets)
{
    BRACKETREC brackets[kOssiaBracketCapacity] = {};
    // The three offsets differ, so a field filled from the wrong member shows up: item 13 must
    // read 6, not 5 or 7.
    brackets[0] = BRACKETREC{1, 5, 6, 7, 0};
    Steps() = [&](HWND dialog) {
        // Counting starts at 1 because the list already holds one bracket; 15 presses bring it to
        // 16.
        for (int i = 1; i < kOssiaBracketCapacity; ++i) {
            EXPECT_TRUE(Enabled(dialog, 20)) << i;
            Press(dialog, 20);
        }
        EXPECT_FALSE(Enabled(dialog, 20)) << "16 brackets fill the list";
        EXPECT_EQ(GetDlgItemInt(dialog, 18, nullptr, FALSE), 16u);
        // The spin control's range is 1 to the count; a step down moves to 15.
        HWND spin = GetDlgItem(dialog, 19);
        // UDM_GETRANGE packs the upper limit into the low word and the lower limit into the high
        // word.
        const LRESULT range = SendMessageA(spin, UDM_GETRANGE, 0, 0);
        EXPECT_EQ(LOWORD(range), 16);
        EXPECT_EQ(HIWORD(range), 1);
        SendMessageA(spin, WM_KEYDOWN, VK_DOWN, 0);
        EXPECT_EQ(GetDlgItemInt(dialog, 18, nullptr, FALSE), 15u);
        // Typing 1 goes to the first bracket, which shows its offsets.
        SetDlgItemTextA(dialog, 18, "1");
        EXPECT_EQ(CheckedStyleButton(dialog), 5);
        EXPECT_EQ(GetDlgItemMeasurementShort(dialog, 13, 0), 6);
        Press(dialog, 9);
        // The bracket is not left after this edit, so OK itself has to take over the fields of the
        // current bracket.
        SetDlgItemMeasurementShort(dialog, 15, -40, 0);
        Press(dialog, IDOK);
    };
    EXPECT_TRUE(RunBracketListDialog(nullptr, brackets, kOssiaBracketCapacity));
    EXPECT_EQ(brackets[0].style, 8);
    EXPECT_EQ(brackets[0].dyBottom, -40);
    EXPECT_EQ(brackets[15].style, 3);
}

TEST_F(BracketListDialog, DeletingTheOnlyBracketDisablesTheEditingAndOkReturnsAnEmptyList)
{
    BRACKETREC brackets[kOssiaBracketCapacity] = {};
    brackets[0] = BRACKETREC{2, 1, 2, 3, 0};
    Steps() = [&](HWND dialog) {
        Press(dialog, 21);
        EXPECT_FALSE(Enabled(dialog, 21));
        for (const int item : {5, 9, 11, 13, 15, 18, 19})
            EXPECT_FALSE(Enabled(dialog, item)) << item;
        EXPECT_TRUE(Enabled(dialog, 20));
        // The buffer starts as "x" so that the empty text must come from the field and not from
        // the initial value.
        char text[8] = "x";
        GetDlgItemTextA(dialog, 18, text, sizeof text);
        EXPECT_STREQ(text, "") << "no current bracket";
        Press(dialog, IDOK);
    };
    EXPECT_TRUE(RunBracketListDialog(nullptr, brackets, kOssiaBracketCapacity));
    EXPECT_EQ(brackets[0].style, 0);
}

TEST_F(BracketListDialog, AStyleWithoutAButtonShowsNoneAndSavesAsZero)
{
    for (const int16_t style : {4, 5, 7, 9}) {
        SCOPED_TRACE(style);
        BRACKETREC brackets[4] = {};
        brackets[0] = BRACKETREC{style, 0, 0, 0, 0};
        // A second, valid bracket follows, so the 0 saved for the first one ends the list in front
        // of it.
        brackets[1] = BRACKETREC{1, 0, 0, 0, 0};
        Steps() = [&](HWND dialog) {
            EXPECT_EQ(CheckedStyleButton(dialog), 0);
            Press(dialog, IDOK);
        };
        EXPECT_TRUE(RunBracketListDialog(nullptr, brackets, 4));
        EXPECT_EQ(brackets[0].style, 0) << "the list ends there";
    }
    BRACKETREC kept[2] = {};
    kept[0] = BRACKETREC{6, 0, 0, 0, 0};
    Steps() = [&](HWND dialog) { Press(dialog, IDCANCEL); };
    EXPECT_FALSE(RunBracketListDialog(nullptr, kept, 2));
    EXPECT_EQ(kept[0].style, 6);
}

TEST(BracketPreview, EachStyleStandsInByItsOwnInset)
{
    const struct {
        int16_t style;
        int32_t inset;
    } cases[] = {{1, 8}, {2, 8}, {6, 8}, {8, 8}, {3, 14}, {4, 14}, {5, 14}, {9, 14}, {7, 22}, {0, 0}, {10, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(BracketPreviewInset(c.style), c.inset) << c.style;
}

TEST_F(BracketListDialog, EveryStylesPreviewIsDrawnBetweenItsInsetsAndTheDisplacementIsKept)
{
    constexpr int kColumn = 70;
    constexpr int kHeight = 240;
    for (int16_t style = 1; style <= 9; ++style) {
        SCOPED_TRACE(style);
        // Style 1 gets x from 70 to 120 and style 9 from 630 to 680, which fits the surface width
        // of 700 and leaves 20 between neighbours.
        const RECT area{kColumn * style, 20, kColumn * style + 50, kHeight - 20};
        ScreenSurface alone(kColumn * 10, kHeight, kBracketSurfaceFont);
        ASSERT_TRUE(alone.BeginOutput(0, 0));
        // A displacement other than zero shows whether the preview puts back what it found. If the
        // 3 were added to the drawing, the insets at top and bottom would differ by about 6, more
        // than the 2 allowed below.
        GlobalGState.SetHardDisplacement(7, 3);
        DrawBracketPreview(area, style);
        EXPECT_EQ(GlobalGState.GetHardDisplacementX(), 7);
        EXPECT_EQ(GlobalGState.GetHardDisplacementY(), 3);
        GlobalGState.SetHardDisplacement(0, 0);
        const RECT ink = alone.InkBox();
        ASSERT_LE(ink.left, ink.right) << "the bracket is drawn";
        // The ends stand 12 in from the rectangle's; a hook may reach a
        // little beyond them.
        EXPECT_NEAR(ink.top, area.top + 12, 8);
        EXPECT_NEAR(ink.bottom, area.bottom - 12, 8);
        EXPECT_NEAR(ink.top - area.top, area.bottom - ink.bottom, 2) << "the same inset at both ends";
        // For style 7 the area starts at 490 and the inset is 22, so the ink must begin less than
        // 30 away from 512.
        EXPECT_LT(std::abs(int(ink.left - (area.left + BracketPreviewInset(style)))), 30);
    }
    ScreenSurface page(kColumn * 10, kHeight, kBracketSurfaceFont);
    ASSERT_TRUE(page.BeginOutput(0, 0));
    for (int16_t style = 1; style <= 9; ++style)
        DrawBracketPreview(RECT{kColumn * style, 20, kColumn * style + 50, kHeight - 20}, style);
    // An earlier picture is removed first, so that a failed write cannot leave it behind to be
    // taken for the result of this run.
    std::remove("brackets.png");
    ASSERT_TRUE(StvGdiWritePng(page.dc, "brackets.png"));
    EXPECT_FALSE(page.IsBlank());
}

}  // namespace bracket_list_dialog_test
