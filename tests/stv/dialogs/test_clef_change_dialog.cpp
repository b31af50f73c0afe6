// The Change Clef dialog: what it shows of the values handed in, what OK
// hands back for each range mode and placement, the clef limited to the
// palette, the enabling of the range and size items, a range that is not
// valid refused, and the at-start check offered only where the selection
// begins at its measure's start.
#include "stv/dialogs/clef_change_dialog.h"

#include <gtest/gtest.h>

#include <string>

#include "../markingtools/scripted_dialogs.h"
#include "../measuretools/measure_tool_document.h"
#include "stv/markingtools/clef_palette.h"
#include "velmar/view/current_selection.h"
#include "velmar/dialogs/dialog_items.h"
#include "win32/winuser.h"

namespace clef_change_dialog_test {

namespace {

using measure_tool_document::MeasureToolDocument;
using scripted_dialogs::ScriptedDialogs;

// Runs the Change Clef dialog modally with a script in place of the person at the screen. A test
// queues a script with Then and calls Run, which hands the addresses of the fields of a
// ClefChangeValues to DoClefChangeDialog. The script plays inside that call: it reads items into
// locals captured by reference, changes others, and presses OK or Cancel to end the dialog. The
// expectations on the returned values come after Run. A script therefore has to be queued before
// Run, and its last step has to be one that closes the dialog.
bool Enabled(HWND dialog, int item)
{
    return IsWindowEnabled(GetDlgItem(dialog, item)) != FALSE;
}

struct ClefChangeValues {
    // Start and end differ, so a test can tell which of the two a field shows: 2 is the start, 4
    // the end.
    int16_t clef = 0;
    int16_t start = 2;
    int16_t end = 4;
    int32_t mode = kClefRangeToNextChange;
    int32_t placement = 0;
    int16_t number = 80;
    bool atStart = true;
    bool option = false;
};

class ClefChangeDialog : public MeasureToolDocument {
protected:
    // The dialog writes its answers straight into v, so v holds the result once this returns: true
    // after OK, false after Cancel. With withOption false a null pointer goes in place of the
    // option flag, which is how the caller says there is no such option.
    bool Run(ClefChangeValues& v, bool rangeFixed = false, bool withOption = true)
    {
        return DoClefChangeDialog(nullptr, &v.clef, rangeFixed, &v.start, &v.end, &v.mode, &v.placement, &v.number,
                                  &v.atStart, withOption ? &v.option : nullptr);
    }
};

}  // namespace

TEST_F(ClefChangeDialog, ShowsTheValuesAndOkHandsBackThePickedCellAndTheChosenRange)
{
    ScriptedDialogs dialogs;
    ASSERT_TRUE(dialogs.Loaded());
    ClefChangeValues v;
    v.clef = 3;
    // With this mode the last measure field shows the end, 4. Under the two other modes it would
    // show 2.
    v.mode = kClefRangeRegionOnly;
    v.placement = 2;
    v.option = true;
    bool keysShown = false, regionChecked = false, alwaysChecked = false, optionShown = false;
    std::string first, last, toEnd, toNext, number;
    // Reads the items before touching them, so the texts and checks captured are those the dialog
    // itself put there and not the script's own edits.
    dialogs.Then([&](HWND dialog) {
        keysShown = GetShowClefMetatoolKeys();
        first = ScriptedDialogs::Text(dialog, kClefChangeRegionFirst);
        last = ScriptedDialogs::Text(dialog, kClefChangeRegionLast);
        toEnd = ScriptedDialogs::Text(dialog, kClefChangeToEndFirst);
        toNext = ScriptedDialogs::Text(dialog, kClefChangeToNextFirst);
        number = ScriptedDialogs::Text(dialog, kClefChangeNumber);
        regionChecked = IsDlgItemChecked(dialog, kClefChangeRangeRegion);
        alwaysChecked = IsDlgItemChecked(dialog, kClefChangePlacement2);
        optionShown = IsDlgItemChecked(dialog, kClefChangeOption);
        ScriptedDialogs::ClickCell(dialog, kClefChangeFirstCell + 5);
        // The radio decides which measure field OK reads. The "3" below goes into the to-end field
        // and comes back as start 3 and end 3, while the region fields still held 2 and 4.
        ScriptedDialogs::Press(dialog, kClefChangeRangeToEnd);
        SetDlgItemTextA(dialog, kClefChangeToEndFirst, "3");
        SetDlgItemTextA(dialog, kClefChangeNumber, "60");
        ScriptedDialogs::Check(dialog, kClefChangeOption, false);
        ScriptedDialogs::Press(dialog, IDOK);
    });
    // Switched off first, so that a true seen inside the dialog must come from the dialog, and a
    // false afterwards shows that it put the earlier state back. The value returned is the
    // previous setting, kept for restoring at the end of the test.
    const bool keptKeys = SetShowClefMetatoolKeys(false);
    ASSERT_TRUE(Run(v));
    EXPECT_TRUE(keysShown) << "the cells show their keys while the dialog runs";
    EXPECT_FALSE(GetShowClefMetatoolKeys()) << "and the switch is restored";
    SetShowClefMetatoolKeys(keptKeys);
    EXPECT_EQ(first, "2");
    EXPECT_EQ(last, "4");
    EXPECT_EQ(toEnd, "2");
    EXPECT_EQ(toNext, "2");
    EXPECT_EQ(number, "80");
    EXPECT_TRUE(regionChecked);
    EXPECT_TRUE(alwaysChecked);
    EXPECT_TRUE(optionShown);
    EXPECT_EQ(v.clef, 5);
    EXPECT_EQ(v.mode, kClefRangeToEnd);
    EXPECT_EQ(v.start, 3);
    EXPECT_EQ(v.end, 3) << "a range that carries on is given by its first measure";
    EXPECT_EQ(v.placement, 2);
    EXPECT_EQ(v.number, 60);
    EXPECT_FALSE(v.option);
    // A single entry also shows that no second dialog came up on the way.
    EXPECT_EQ(dialogs.shown, std::vector<int>{kClefChangeDialogId});
}

TEST_F(ClefChangeDialog, TheLastMeasureFieldShowsTheEndOnlyForTheGivenMeasures)
{
    ScriptedDialogs dialogs;
    ASSERT_TRUE(dialogs.Loaded());
    for (const int32_t mode : {kClefRangeRegionOnly, kClefRangeToNextChange, kClefRangeToEnd}) {
        std::string last;
        // One script is queued per pass, because each Run opens one dialog and uses up one script.
        dialogs.Then([&](HWND dialog) {
            last = ScriptedDialogs::Text(dialog, kClefChangeRegionLast);
            ScriptedDialogs::Press(dialog, IDCANCEL);
        });
        ClefChangeValues v;
        v.mode = mode;
        EXPECT_FALSE(Run(v));
        EXPECT_EQ(last, mode == kClefRangeRegionOnly ? "4" : "2") << mode;
    }
}

TEST_F(ClefChangeDialog, AClefOutsideThePaletteIsLimitedToItAndCancelHandsNothingBack)
{
    ScriptedDialogs dialogs;
    ASSERT_TRUE(dialogs.Loaded());
    struct Case {
        int16_t given;
        int16_t offered;
    };
    // The clefs offered run from 0 to 7: 9 and 12 come back as 7, -1 as 0, and 4 as itself. The
    // script picks no cell, so OK returns the clef the dialog started with after limiting it.
    for (const Case c : {Case{9, 7}, Case{12, 7}, Case{-1, 0}, Case{4, 4}}) {
        dialogs.Then([](HWND dialog) { ScriptedDialogs::Press(dialog, IDOK); });
        ClefChangeValues v;
        v.clef = c.given;
        ASSERT_TRUE(Run(v));
        EXPECT_EQ(v.clef, c.offered) << c.given;
    }
    // Picks another cell and another range before cancelling. Without those edits, unchanged
    // values would prove nothing about Cancel.
    dialogs.Then([](HWND dialog) {
        ScriptedDialogs::ClickCell(dialog, kClefChangeFirstCell + 6);
        ScriptedDialogs::Press(dialog, kClefChangeRangeRegion);
        ScriptedDialogs::Press(dialog, IDCANCEL);
    });
    ClefChangeValues untouched;
    untouched.clef = 2;
    EXPECT_FALSE(Run(untouched));
    EXPECT_EQ(untouched.clef, 2);
    EXPECT_EQ(untouched.mode, kClefRangeToNextChange);
}

TEST_F(ClefChangeDialog, AFixedRangeDisablesTheRangeItemsAndTheSizeFollowsPlacement2)
{
    ScriptedDialogs dialogs;
    ASSERT_TRUE(dialogs.Loaded());
    std::vector<bool> rangeItems;
    std::vector<bool> sizeAt;
    dialogs.Then([&](HWND dialog) {
        // Nine items are asked, which is the count the expected vector is built with. An item
        // added here needs that number raised too.
        for (int item : {kClefChangeRangeRegion, kClefChangeRangeToEnd, kClefChangeRangeToNext, kClefChangeRegionLabel,
                         kClefChangeToEndLabel, kClefChangeRangeTitle, kClefChangeToNextLabel,
                         kClefChangeRegionFirst, kClefChangeToNextFirst})
            rangeItems.push_back(Enabled(dialog, item));
        for (int placement : {kClefChangePlacement0, kClefChangePlacement1, kClefChangePlacement2}) {
            ScriptedDialogs::Press(dialog, placement);
            // The entry is true when the field, its label and its title are all enabled, so the
            // expected true for placement 2 covers the three together.
            sizeAt.push_back(Enabled(dialog, kClefChangeNumber) && Enabled(dialog, kClefChangeNumberLabel) &&
                             Enabled(dialog, kClefChangeNumberTitle));
        }
        // The loop leaves placement 2 pressed, with the size enabled. Going back to placement 1
        // disables it again. Setting text from code works on a disabled field as well, so "55"
        // really stands there when OK is pressed, and the 80 that comes back shows it was passed
        // over.
        ScriptedDialogs::Press(dialog, kClefChangePlacement1);
        SetDlgItemTextA(dialog, kClefChangeNumber, "55");
        ScriptedDialogs::Press(dialog, IDOK);
    });
    ClefChangeValues v;
    ASSERT_TRUE(Run(v, true));
    EXPECT_EQ(rangeItems, std::vector<bool>(9, false));
    EXPECT_EQ(sizeAt, (std::vector<bool>{false, false, true}));
    EXPECT_EQ(v.placement, 1);
    EXPECT_EQ(v.number, 80) << "a size not offered is not read";
    EXPECT_EQ(v.start, 2);
    // In the to-end case of the first test the end was set equal to the start. A fixed range skips
    // that step and keeps 2 to 4.
    EXPECT_EQ(v.end, 4) << "a fixed range comes back as it was";
}

TEST_F(ClefChangeDialog, EachRangeRadioEnablesItsOwnMeasureFields)
{
    ScriptedDialogs dialogs;
    ASSERT_TRUE(dialogs.Loaded());
    std::vector<std::vector<bool>> seen;
    dialogs.Then([&](HWND dialog) {
        for (int radio : {kClefChangeRangeRegion, kClefChangeRangeToEnd, kClefChangeRangeToNext}) {
            ScriptedDialogs::Press(dialog, radio);
            // The order within a row is region first, region last, to-end first, to-next first.
            // The region radio enables two fields, the other radios one each.
            seen.push_back({Enabled(dialog, kClefChangeRegionFirst), Enabled(dialog, kClefChangeRegionLast),
                            Enabled(dialog, kClefChangeToEndFirst), Enabled(dialog, kClefChangeToNextFirst)});
        }
        ScriptedDialogs::Press(dialog, IDCANCEL);
    });
    ClefChangeValues v;
    Run(v);
    EXPECT_EQ(seen, (std::vector<std::vector<bool>>{
                        {true, true, false, false}, {false, false, true, false}, {false, false, false, true}}));
}

TEST_F(ClefChangeDialog, ARangeEndingBeforeItStartsKeepsTheDialogOpenOnTheLastField)
{
    ScriptedDialogs dialogs;
    ASSERT_TRUE(dialogs.Loaded());
    HWND focused = nullptr;
    HWND lastField = nullptr;
    dialogs.Then([&](HWND dialog) {
        // Measures 4 to 3 are refused, so the first OK leaves the dialog open and the script
        // simply goes on in it.
        ScriptedDialogs::Press(dialog, kClefChangeRangeRegion);
        SetDlgItemTextA(dialog, kClefChangeRegionFirst, "4");
        SetDlgItemTextA(dialog, kClefChangeRegionLast, "3");
        ScriptedDialogs::Press(dialog, IDOK);
        MSG moved{};
        // The focus change is posted as WM_NEXTDLGCTL with the target window in wParam. The script
        // is still running at this point, so the message waits in the queue. It is looked at there
        // and left in place for the dialog.
        if (PeekMessageA(&moved, dialog, WM_NEXTDLGCTL, WM_NEXTDLGCTL, PM_NOREMOVE))
            focused = reinterpret_cast<HWND>(moved.wParam);
        lastField = GetDlgItem(dialog, kClefChangeRegionLast);
        // 4 to 5 is a valid range, so the second OK closes the dialog. Without this correction Run
        // would not return.
        SetDlgItemTextA(dialog, kClefChangeRegionLast, "5");
        ScriptedDialogs::Press(dialog, IDOK);
    });
    ClefChangeValues v;
    ASSERT_TRUE(Run(v));
    EXPECT_EQ(focused, lastField) << "the focus goes to the last measure";
    EXPECT_EQ(v.mode, kClefRangeRegionOnly);
    EXPECT_EQ(v.start, 4);
    EXPECT_EQ(v.end, 5);
}

TEST_F(ClefChangeDialog, TheAtStartCheckIsOfferedOnlyWhenTheSelectionBeginsAtItsMeasureStart)
{
    ScriptedDialogs dialogs;
    ASSERT_TRUE(dialogs.Loaded());
    struct Case {
        int32_t selectionStart;
        bool offered;
        bool result;
    };
    // A selection starting at 0 in its measure has the check enabled, and unchecking it gives
    // false. One starting at 512 has it disabled, and the flag comes back true although the script
    // unchecked the box.
    for (const Case c : {Case{0, true, false}, Case{512, false, true}}) {
        // Starts as the opposite of what is expected, so a script that did not run makes the test
        // fail.
        bool offered = !c.offered;
        dialogs.Then([&](HWND dialog) {
            offered = Enabled(dialog, kClefChangeAtMeasureStart);
            ScriptedDialogs::Check(dialog, kClefChangeAtMeasureStart, false);
            ScriptedDialogs::Press(dialog, IDOK);
        });
        // The dialog looks at the current selection, so it has to be set before Run.
        SetCurERegion(0, 1, 2, c.selectionStart, 1, 3, 0x7FFFFFFF);
        ClefChangeValues v;
        ASSERT_TRUE(Run(v));
        EXPECT_EQ(offered, c.offered) << c.selectionStart;
        EXPECT_EQ(v.atStart, c.result) << c.selectionStart;
    }
}

TEST_F(ClefChangeDialog, WithoutAnOptionFlagTheOptionCheckIsHidden)
{
    ScriptedDialogs dialogs;
    ASSERT_TRUE(dialogs.Loaded());
    bool visible = true;
    dialogs.Then([&](HWND dialog) {
        // Reads the control's own style bit. IsWindowVisible would also answer false when the
        // parent window is hidden, and so could not tell the two cases apart.
        visible = (GetWindowLongA(GetDlgItem(dialog, kClefChangeOption), GWL_STYLE) & WS_VISIBLE) != 0;
        ScriptedDialogs::Press(dialog, IDOK);
    });
    ClefChangeValues v;
    EXPECT_TRUE(Run(v, false, false));
    EXPECT_FALSE(visible);
}

}  // namespace clef_change_dialog_test
