// The lyric tool's small dialogs show what is set, keep the choice on OK and
// change nothing on Cancel.
#include <gtest/gtest.h>

#include <string>

#include "../markingtools/scripted_dialogs.h"
#include "stv/texttools/lyric_dialogs.h"
#include "stv/texttools/lyric_text_tracking.h"
#include "velmar/db/record_access_entry_detail.h"
#include "velmar/text/lyric_tool_state.h"
#include "velmar/dialogs/dialog_items.h"
#include "win32/winuser.h"

namespace lyric_dialogs_test {

namespace {

using scripted_dialogs::ScriptedDialogs;

// Opens the dialogs directly, with no score or tool. The lyric tool state is reset before and
// after each test, while the two shift settings are saved and put back by hand.
class LyricDialogs : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetLyricToolState();
        keptOnDelete = GetShiftLyricsOnDelete();
        keptOnInsert = GetShiftLyricsOnInsert();
    }
    void TearDown() override
    {
        SetShiftLyricsOnDelete(keptOnDelete);
        SetShiftLyricsOnInsert(keptOnInsert);
        ResetLyricToolState();
    }
    // Only a full tick counts; an indeterminate button reads as not checked.
    static bool Checked(HWND dialog, int item) { return IsDlgButtonChecked(dialog, item) == BST_CHECKED; }
    static void Click(HWND dialog, int item)
    {
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(item, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, item)));
    }

    bool keptOnDelete = false;
    bool keptOnInsert = true;
};

}  // namespace

TEST_F(LyricDialogs, TheShiftDialogKeepsTheMethodAndDirectionOnlyOnOk)
{
    ScriptedDialogs dialogs;
    ASSERT_TRUE(dialogs.Loaded());
    // These start at values the checks below reject, so a script that never ran could not pass
    // unnoticed.
    bool gapAtFirst = false;
    int directionAtFirst = 0;
    int directions = 0;
    dialogs.Then([&](HWND dialog) {
        gapAtFirst = Checked(dialog, kShiftToGapRadio) && !Checked(dialog, kShiftToEndRadio);
        // Combo positions count from 1 here: with two directions, 1 is the first and the 2 set
        // below is the last.
        directionAtFirst = GetComboSel(dialog, kShiftDirectionCombo);
        directions = GetComboCount(dialog, kShiftDirectionCombo);
        Click(dialog, kShiftToEndRadio);
        SetComboSel(dialog, kShiftDirectionCombo, 2);
        // Windows sends no selection notification when a program sets a combo's selection, so the
        // script sends it as a user's choice would.
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(kShiftDirectionCombo, CBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(GetDlgItem(dialog, kShiftDirectionCombo)));
        ScriptedDialogs::Press(dialog, IDOK);
    });
    EXPECT_TRUE(RunShiftLyricsDialog(nullptr));
    EXPECT_TRUE(gapAtFirst);
    EXPECT_EQ(directionAtFirst, 1);
    EXPECT_EQ(directions, 2);
    EXPECT_EQ(GetShiftLyricsMethod(), 1);
    // Both choices arrived: the end radio stored method 1, and the second direction turned right
    // off.
    EXPECT_FALSE(IsShiftLyricsRight());

    bool endShown = false;
    dialogs.Then([&](HWND dialog) {
        // The second run must open on the method stored by the first, not on the gap radio shown
        // after a reset.
        endShown = Checked(dialog, kShiftToEndRadio) && !Checked(dialog, kShiftToGapRadio);
        Click(dialog, kShiftRenumberRadio);
        ScriptedDialogs::Press(dialog, IDCANCEL);
    });
    EXPECT_FALSE(RunShiftLyricsDialog(nullptr));
    EXPECT_TRUE(endShown);
    // Renumber was clicked before Cancel, so method 1 shows that the click was never stored.
    EXPECT_EQ(GetShiftLyricsMethod(), 1);
}

TEST_F(LyricDialogs, TheChooseLyricDialogShowsAndTakesTheKindAndNumber)
{
    ScriptedDialogs dialogs;
    ASSERT_TRUE(dialogs.Loaded());
    bool chorusShown = false;
    std::string numberShown;
    dialogs.Then([&](HWND dialog) {
        chorusShown = Checked(dialog, kChooseChorusRadio);
        numberShown = ScriptedDialogs::Text(dialog, kChooseNumberEdit);
        Click(dialog, kChooseSectionRadio);
        SetDlgItemInt(dialog, kChooseNumberEdit, 5, FALSE);
        ScriptedDialogs::Press(dialog, IDOK);
    });
    // Kind and number go both ways: the dialog opens on chorus 3 and OK writes section 5 back into
    // the same variables.
    uint16_t kind = kLyricAssignChorusTag;
    uint16_t number = 3;
    EXPECT_TRUE(RunChooseLyricDialog(nullptr, &kind, &number));
    EXPECT_TRUE(chorusShown);
    EXPECT_EQ(numberShown, "3");
    EXPECT_EQ(kind, kLyricAssignSectionTag);
    EXPECT_EQ(number, 5);
    dialogs.Then([](HWND dialog) {
        SetDlgItemInt(dialog, kChooseNumberEdit, 9, FALSE);
        ScriptedDialogs::Press(dialog, IDCANCEL);
    });
    EXPECT_FALSE(RunChooseLyricDialog(nullptr, &kind, &number));
    // The 9 typed before Cancel is dropped, and the caller's variable keeps the 5 from the first
    // run.
    EXPECT_EQ(number, 5);
}

TEST_F(LyricDialogs, TheWindowOptionsWriteBothSettingsOnOk)
{
    // The two settings start different from each other, so boxes wired to the wrong setting would
    // show up at once.
    SetShiftLyricsOnDelete(false);
    SetShiftLyricsOnInsert(true);
    ScriptedDialogs dialogs;
    ASSERT_TRUE(dialogs.Loaded());
    // Both start opposite to the state the boxes should show, so the script has to fill them in.
    bool deleteShown = true;
    bool insertShown = false;
    dialogs.Then([&](HWND dialog) {
        deleteShown = Checked(dialog, kOptionsShiftOnDeleteBox);
        insertShown = Checked(dialog, kOptionsShiftOnInsertBox);
        ScriptedDialogs::Check(dialog, kOptionsShiftOnDeleteBox, true);
        ScriptedDialogs::Check(dialog, kOptionsShiftOnInsertBox, false);
        ScriptedDialogs::Press(dialog, IDOK);
    });
    EXPECT_TRUE(RunLyricWindowOptionsDialog(nullptr));
    EXPECT_FALSE(deleteShown);
    EXPECT_TRUE(insertShown);
    EXPECT_TRUE(GetShiftLyricsOnDelete());
    EXPECT_FALSE(GetShiftLyricsOnInsert());
    dialogs.Then([](HWND dialog) {
        ScriptedDialogs::Check(dialog, kOptionsShiftOnDeleteBox, false);
        ScriptedDialogs::Press(dialog, IDCANCEL);
    });
    EXPECT_FALSE(RunLyricWindowOptionsDialog(nullptr));
    // The box was cleared before Cancel, so a setting that is still true shows that it is written
    // on OK alone.
    EXPECT_TRUE(GetShiftLyricsOnDelete());
}

}  // namespace lyric_dialogs_test
