// The tie alteration dialog: OK with nothing chosen answers false and
// writes nothing, the three states of the outer-placement box, and the
// settings chosen marked in the mask with their values.
#include "stv/pagetools/tie_alteration_dialog.h"

#include <gtest/gtest.h>

#include <functional>

#include "velmar/util/app_globals.h"
#include "velmar/dialogs/dialog_bool.h"
#include "win32/windows.h"

namespace tie_alteration_dialog_test {

// The actions of the running test. A std::function lets a lambda capture the case it is working
// on.
std::function<void(HWND)> g_driver;

// Acts on the tie alteration dialog alone; another template, or an empty driver, is left
// unanswered.
void Drive(HWND dialog, int id, void*)
{
    if (g_driver && id == kTieAlterationDialogId)
        g_driver(dialog);
}

// Sends the message a button click would send. SendMessageA returns after the dialog has handled
// it, so the next line sees the result.
void Press(HWND dialog, int item)
{
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(item, BN_CLICKED), 0);
}

class TieAlterationDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The library handle is a global of the program: the earlier value is kept here and put
        // back in TearDown after this fixture's own copy is freed.
        keptLibrary = ResourceLibraryHandle;
        ResourceLibraryHandle = LoadLibraryA(kResourceLibraryName);
        ASSERT_NE(ResourceLibraryHandle, nullptr);
        StvSetModalDialogDriver(Drive, nullptr);
        g_driver = nullptr;
    }
    void TearDown() override
    {
        // The driver goes first, so that no dialog can be answered by a lambda of a finished test.
        g_driver = nullptr;
        StvSetModalDialogDriver(nullptr, nullptr);
        FreeLibrary(ResourceLibraryHandle);
        ResourceLibraryHandle = keptLibrary;
    }

private:
    HMODULE keptLibrary = nullptr;
};

TEST_F(TieAlterationDialog, OkWithNothingChosenAnswersFalseAndWritesNothing)
{
    g_driver = [](HWND dialog) {
        // The indeterminate state means that no choice was made. The automatic radio is checked
        // from the start, which by itself does not count as choosing a direction.
        EXPECT_EQ(IsDlgButtonChecked(dialog, kTieAlterDlgOuterBox), UINT(BST_INDETERMINATE));
        EXPECT_EQ(IsDlgButtonChecked(dialog, kTieAlterDlgAutoRadio), UINT(BST_CHECKED));
        Press(dialog, IDOK);
    };
    // Recognisable values are put in beforehand, so that clearing or rewriting either record would
    // show up below.
    TIEALTER values;
    values.xstart = 77;
    TIEALTER mask;
    mask.flag = 0x8000;
    EXPECT_FALSE(RunTieAlterationDialog(nullptr, &values, &mask));
    EXPECT_EQ(values.xstart, 77);
    EXPECT_EQ(mask.flag, 0x8000);
}

TEST_F(TieAlterationDialog, TheOuterBoxsThreeStatesSetClearOrLeaveTheFlag)
{
    struct Case {
        UINT state;
        bool chosen;
        uint16_t maskFlag;
        uint16_t valueFlag;
    };
    // The box works the other way round from the flag: unchecked sets it, checked clears it. Both
    // mark it in the mask, which is how a chosen 0 differs from a setting left alone.
    const Case cases[] = {
        {BST_UNCHECKED, true, kTieAlterOuterFlag, kTieAlterOuterFlag},
        {BST_CHECKED, true, kTieAlterOuterFlag, 0},
        {BST_INDETERMINATE, false, 0, 0},
    };
    for (const Case& c : cases) {
        g_driver = [&c](HWND dialog) {
            CheckDlgButton(dialog, kTieAlterDlgOuterBox, c.state);
            Press(dialog, IDOK);
        };
        // Fresh records for each case, so a flag set by the one before can't carry over.
        TIEALTER values;
        TIEALTER mask;
        EXPECT_EQ(RunTieAlterationDialog(nullptr, &values, &mask), c.chosen) << c.state;
        EXPECT_EQ(mask.flag & kTieAlterOuterFlag, c.maskFlag) << c.state;
        EXPECT_EQ(values.flag & kTieAlterOuterFlag, c.valueFlag) << c.state;
    }
}

TEST_F(TieAlterationDialog, ChosenSettingsAreMarkedInTheMaskWithTheirValues)
{
    g_driver = [](HWND dialog) {
        CheckDlgButton(dialog, kTieAlterDlgDirectionBox, BST_CHECKED);
        CheckRadioButton(dialog, kTieAlterDlgAutoRadio, kTieAlterDlgUnderRadio, kTieAlterDlgUnderRadio);
        CheckDlgButton(dialog, kTieAlterDlgTimeBreakBox, BST_CHECKED);
        // The second entry of the list, index 1, comes back as mode 1 in the values.
        SendDlgItemMessageA(dialog, kTieAlterDlgTimeBreakCombo, CB_SETCURSEL, 1, 0);
        CheckDlgButton(dialog, kTieAlterDlgControlPointBox, BST_CHECKED);
        Press(dialog, IDOK);
    };
    TIEALTER values;
    TIEALTER mask;
    ASSERT_TRUE(RunTieAlterationDialog(nullptr, &values, &mask));
    EXPECT_EQ(values.GetDirectionMode(), -1);
    // The mask needs just some nonzero direction to mark the setting; the direction itself is read
    // from the values.
    EXPECT_NE(mask.GetDirectionMode(), 0);
    EXPECT_EQ(mask.GetFlagBits1to2Mode(), 1);
    EXPECT_EQ(values.GetFlagBits1to2Mode(), 1);
    EXPECT_EQ(mask.GetFlagBits3to4Mode(), 0) << "not chosen";
    // The mask bit is set while the value bit stays 0, so the pair means that the flag is to be
    // switched off.
    EXPECT_NE(mask.cpFlag & kTieAlterControlPointFlag, 0);
    EXPECT_EQ(values.cpFlag & kTieAlterControlPointFlag, 0);
}

TEST_F(TieAlterationDialog, CancelAnswersFalseAndTheDirectionRadiosMapToDirections)
{
    g_driver = [](HWND dialog) {
        // A setting is chosen before Cancel, so false here comes from the button and not from an
        // empty choice.
        CheckDlgButton(dialog, kTieAlterDlgDirectionBox, BST_CHECKED);
        Press(dialog, IDCANCEL);
    };
    TIEALTER values;
    TIEALTER mask;
    EXPECT_FALSE(RunTieAlterationDialog(nullptr, &values, &mask));
    EXPECT_EQ(DirectionFromRadio(kTieAlterDlgOverRadio), 1);
    EXPECT_EQ(DirectionFromRadio(kTieAlterDlgUnderRadio), -1);
    EXPECT_EQ(DirectionFromRadio(kTieAlterDlgAutoRadio), 0);
    // An id that is none of the three radios falls back to 0, automatic.
    EXPECT_EQ(DirectionFromRadio(99), 0);
}

}  // namespace tie_alteration_dialog_test
