// The quantization settings dialog over its working copy of the program
// options, and the duration buttons it picks the smallest note value with.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "stv/dialogs/quantize_settings_dialog.h"
#include "stv/pagetools/midi_paste_options_dialog.h"
#include "velmar/util/program_option_flags.h"
#include "velmar/util/app_globals.h"
#include "velmar/dialogs/dialog_items.h"
#include "win32/winuser.h"

namespace quantize_settings_dialog_test {

std::function<void(HWND)> g_act;
bool g_cancel = false;
int g_quantizeOpened = 0;

// Serves two dialogs. For the paste options it presses the button that opens the quantization
// settings; that dialog runs inside the SendMessage call, so Drive is entered again for it before
// the outer dialog is cancelled.
void Drive(HWND dialog, int templateId, void*)
{
    if (templateId == kQuantizeSettingsDialog) {
        ++g_quantizeOpened;
        if (g_act)
            g_act(dialog);
        // A refused OK is recognised by a new message box, so the count is taken before the click.
        const int boxes = StvMessageBoxLogCount();
        SendMessageA(dialog, WM_COMMAND, WPARAM(g_cancel ? IDCANCEL : IDOK), 0);
        // A refused OK leaves the dialog open: the user then cancels.
        if (StvMessageBoxLogCount() > boxes)
            SendMessageA(dialog, WM_COMMAND, WPARAM(IDCANCEL), 0);
        return;
    }
    SendMessageA(dialog, WM_COMMAND, WPARAM(kPasteQuantizeSettingsButton), 0);
    SendMessageA(dialog, WM_COMMAND, WPARAM(IDCANCEL), 0);
}

bool Visible(HWND dialog, int item)
{
    return IsWindowVisible(GetDlgItem(dialog, item)) != FALSE;
}

class QuantizeSettingsDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(LoadResourceLibrary());
        // The program options are shared by the whole process, so they are reset here and again in
        // TearDown. The values set next are what the dialog shows on opening and what Cancel must
        // leave.
        ResetProgramOptions();
        SetProgramOptionValue(kQuantizeSmallestSlot, 256);
        SetProgramOptionValue(kQuantizeModeSlot, 1);
        g_act = nullptr;
        g_cancel = false;
        g_quantizeOpened = 0;
        StvClearMessageBoxLog();
        StvClearMessageBoxScript();
        StvSetModalDialogDriver(Drive, nullptr);
    }
    void TearDown() override
    {
        StvSetModalDialogDriver(nullptr, nullptr);
        ResetProgramOptions();
    }
};

TEST_F(QuantizeSettingsDialog, TheDottedHalfStoresItsDurationAndHalfOfItUnlessTheCustomValueIsUsed)
{
    bool sixteenthShown = false;
    bool pairs[2] = {};
    g_act = [&](HWND dialog) {
        // The plain buttons halve from 8192, so the sixth is 8192 >> 5 = 256, the value from
        // SetUp.
        sixteenthShown = IsDlgButtonChecked(dialog, kQuantizeFirstPlainButton + 5) == BST_CHECKED;
        pairs[0] = Visible(dialog, kQuantizeModeOffItem) && !Visible(dialog, kQuantizeModeOnItem);
        pairs[1] = Visible(dialog, kQuantizeTupletOnItem) && !Visible(dialog, kQuantizeTupletOffItem);
        SendMessageA(dialog, WM_COMMAND, WPARAM(kQuantizeFirstDottedButton + 2), 0);
        // CheckDlgButton sends no command to the dialog, so OK itself has to read these two
        // checks.
        CheckDlgButton(dialog, kQuantizeModeCheck, BST_CHECKED);
        CheckDlgButton(dialog, kQuantizeTupletCheck, BST_UNCHECKED);
    };
    ASSERT_TRUE(DoSettingsRecordDialog(nullptr));
    EXPECT_TRUE(sixteenthShown);
    EXPECT_TRUE(pairs[0]) << "mode 1 leaves the check clear";
    EXPECT_TRUE(pairs[1]) << "flag 164 clear checks the tuplets";
    EXPECT_EQ(GetProgramOptionValue(kQuantizeSmallestSlot), 3072);
    // Without the custom value the unit is half the smallest value: the third dotted button is
    // 12288 >> 2 = 3072, and its half is 1536.
    EXPECT_EQ(GetProgramOptionValue(kQuantizeUnitSlot), 1536);
    EXPECT_EQ(GetProgramOptionValue(kQuantizeModeSlot), 2);
    // The tuplet check is the flag inverted, so clearing the check stores 1.
    EXPECT_EQ(GetProgramOptionValue(kQuantizeFlag164Slot), 1);

    // With the custom value in use OK must leave the unit at 100. Otherwise the fourth plain
    // button, 1024, would make it 512.
    SetProgramOptionValue(kQuantizeUseCustomSlot, 1);
    SetProgramOptionValue(kQuantizeUnitSlot, 100);
    g_act = [](HWND dialog) { SendMessageA(dialog, WM_COMMAND, WPARAM(kQuantizeFirstPlainButton + 3), 0); };
    ASSERT_TRUE(DoSettingsRecordDialog(nullptr));
    EXPECT_EQ(GetProgramOptionValue(kQuantizeSmallestSlot), 1024);
    EXPECT_EQ(GetProgramOptionValue(kQuantizeUnitSlot), 100) << "the custom value is kept";
}

TEST_F(QuantizeSettingsDialog, CancelLeavesEveryOptionAndNoValueCannotBeQuantizedTo)
{
    g_act = [](HWND dialog) { SendMessageA(dialog, WM_COMMAND, WPARAM(kQuantizeFirstPlainButton), 0); };
    g_cancel = true;
    EXPECT_FALSE(DoSettingsRecordDialog(nullptr));
    EXPECT_EQ(GetProgramOptionValue(kQuantizeSmallestSlot), 256);
    EXPECT_EQ(GetProgramOptionValue(kQuantizeModeSlot), 1);

    g_cancel = false;
    g_act = [](HWND dialog) {
        // CheckRadioButton clears the whole range but one button, and the next line clears that
        // one, which leaves the group without a choice.
        CheckRadioButton(dialog, kQuantizeFirstPlainButton, kQuantizeLastDottedButton, kQuantizeFirstPlainButton);
        CheckDlgButton(dialog, kQuantizeFirstPlainButton, BST_UNCHECKED);
    };
    EXPECT_FALSE(DoSettingsRecordDialog(nullptr)) << "OK with no value stays open; the driver cancels";
    // SetUp emptied the log and the cancelled run adds no box, so the one counted is the refusal
    // of OK.
    EXPECT_EQ(StvMessageBoxLogCount(), 1);
    EXPECT_EQ(GetProgramOptionValue(kQuantizeSmallestSlot), 256);
}

TEST_F(QuantizeSettingsDialog, ThePasteOptionsOpenTheSettings)
{
    g_cancel = true;
    EXPECT_FALSE(RunMidiPasteOptionsDialog(nullptr));
    EXPECT_EQ(g_quantizeOpened, 1);
}

// SetUp does not reset this pair, so the test that uses them puts both back at its end.
std::function<void(HWND)> g_more;
bool g_moreCancel = false;

// Presses the button for the further settings and then cancels the settings dialog. The further
// dialog runs inside the first SendMessage and comes back here under its own template, where
// g_moreCancel decides how it ends.
void DriveMore(HWND dialog, int templateId, void*)
{
    if (templateId == kQuantizeSettingsDialog) {
        SendMessageA(dialog, WM_COMMAND, WPARAM(kQuantizeMoreButton), 0);
        SendMessageA(dialog, WM_COMMAND, WPARAM(IDCANCEL), 0);
        return;
    }
    if (g_more)
        g_more(dialog);
    SendMessageA(dialog, WM_COMMAND, WPARAM(g_moreCancel ? IDCANCEL : IDOK), 0);
}

TEST_F(QuantizeSettingsDialog, TheFurtherSettingsShowTheUnitInTheComboAndStoreTheFlagsOnOk)
{
    SetProgramOptionValue(kQuantizeUnitSlot, 512);
    SetProgramOptionValue(kQuantizeFlag3Slot, 1);
    SetProgramOptionValue(kQuantizeChoiceSlot, 2);
    StvSetModalDialogDriver(DriveMore, nullptr);
    int shownItem = 0;
    bool flag3Shown = true;
    bool choiceShown = false;
    bool customEnabled = true;
    int otherItem = 0;
    g_more = [&](HWND dialog) {
        shownItem = GetComboSel(dialog, kMoreQuantizeUnitCombo);
        flag3Shown = IsDlgButtonChecked(dialog, kMoreQuantizeFlag3Check) == BST_CHECKED;
        choiceShown = IsDlgButtonChecked(dialog, kMoreQuantizeChoice2Radio) == BST_CHECKED;
        customEnabled = IsWindowEnabled(GetDlgItem(dialog, kMoreQuantizeUnitField)) != FALSE;
        // Setting the check does not notify the dialog, so its command follows by hand, as after a
        // user's click.
        CheckDlgButton(dialog, kMoreQuantizeCustomCheck, BST_CHECKED);
        SendMessageA(dialog, WM_COMMAND, WPARAM(kMoreQuantizeCustomCheck), 0);
        // 100 is not a note value of the combo, so the change moves the selection to
        // kMoreQuantizeOtherItem.
        SetDlgItemTextA(dialog, kMoreQuantizeUnitField, "100");
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(kMoreQuantizeUnitField, EN_CHANGE), 0);
        otherItem = GetComboSel(dialog, kMoreQuantizeUnitCombo);
        CheckDlgButton(dialog, kMoreQuantizeFlag3Check, BST_CHECKED);
        SendMessageA(dialog, WM_COMMAND, WPARAM(kMoreQuantizeChoice1Radio), 0);
        SetDlgItemTextA(dialog, kMoreQuantizeValue254Field, "7");
    };
    EXPECT_FALSE(DoSettingsRecordDialog(nullptr)) << "the settings dialog itself is cancelled";
    EXPECT_EQ(shownItem, 5) << "512 is the eighth, 8192 >> 4";
    EXPECT_FALSE(flag3Shown) << "flag 3 is shown inverted";
    EXPECT_TRUE(choiceShown);
    EXPECT_FALSE(customEnabled);
    EXPECT_EQ(otherItem, kMoreQuantizeOtherItem);
    // The values below are stored although the settings dialog was cancelled: OK in the further
    // dialog writes them at once. The check shows flag 3 inverted, so setting it stores 0.
    EXPECT_EQ(GetProgramOptionValue(kQuantizeFlag3Slot), 0);
    EXPECT_EQ(GetProgramOptionValue(kQuantizeUseCustomSlot), 1);
    EXPECT_EQ(GetProgramOptionValue(kQuantizeChoiceSlot), 1);
    EXPECT_EQ(GetProgramOptionValue(kQuantizeValue254Slot), 7);

    // The combo writes its unit into the field; Cancel stores nothing.
    int32_t fieldAfterPick = 0;
    g_more = [&](HWND dialog) {
        // Item n stands for 8192 >> (n - 1), so item 3 puts 2048 into the field.
        SetComboSel(dialog, kMoreQuantizeUnitCombo, 3);
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(kMoreQuantizeUnitCombo, CBN_SELCHANGE), 0);
        fieldAfterPick = GetDlgItemLong(dialog, kMoreQuantizeUnitField);
        CheckDlgButton(dialog, kMoreQuantizeFlag5Check, BST_CHECKED);
    };
    g_moreCancel = true;
    // The result says nothing here, since DriveMore cancels the settings dialog in either case.
    DoSettingsRecordDialog(nullptr);
    g_moreCancel = false;
    g_more = nullptr;
    EXPECT_EQ(fieldAfterPick, 2048);
    EXPECT_EQ(GetProgramOptionValue(kQuantizeFlag5Slot), 0);
}

TEST(DurationRadioGroup, NearestAndExactButtonsFollowTheirDurations)
{
    DurationRadioGroup group;
    // Buttons 3 to 10 are the plain values from 8192 halving down to 64, and 11 to 18 the dotted
    // ones from 12288 down to 96. The last argument chooses between the nearest button and an
    // exact match only. No dialog is needed for this arithmetic.
    group.Init(nullptr, 0, 8192, 3, 10, 11, 18, true);
    // 5120 lies midway between 4096 and 6144, and 7168 midway between 6144 and 8192; both ties go
    // to the plain button. Values beyond the ends take the longest or shortest button, but 0 finds
    // none even in the nearest mode.
    struct Case {
        int32_t duration;
        int nearest;
        int exact;
    } const cases[] = {{5120, 4, 0}, {7168, 3, 0}, {20000, 11, 0}, {1, 10, 0},
                       {1000, 6, 0}, {1536, 14, 14}, {16384, 11, 0}, {0, 0, 0}};
    DurationRadioGroup exact;
    exact.Init(nullptr, 0, 8192, 3, 10, 11, 18, false);
    for (const Case& c : cases) {
        EXPECT_EQ(group.FindButton(c.duration), c.nearest) << c.duration;
        EXPECT_EQ(exact.FindButton(c.duration), c.exact) << c.duration;
    }
    EXPECT_EQ(group.GetButtonDuration(0), 0);
    // Buttons outside the two ranges have the duration 0.
    EXPECT_EQ(group.GetButtonDuration(2), 0);
    EXPECT_EQ(group.GetButtonDuration(18), 96);
    EXPECT_EQ(group.GetButtonDuration(13), 3072);
}

}  // namespace quantize_settings_dialog_test
