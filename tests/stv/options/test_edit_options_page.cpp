// The editing preferences page against the program options and the
// program's settings file.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "option_page_sheet.h"
#include "stv/markingtools/beat_attachment.h"
#include "stv/options/edit_options_page.h"
#include "velmar/db/current_state.h"
#include "velmar/db/undo_preferences.h"
#include "velmar/util/program_option_flags.h"
#include "velmar/settings/settings_access.h"
#include "velmar/dialogs/dialog_items.h"

namespace edit_options_page_test {
namespace {

namespace fs = std::filesystem;
using namespace option_page_sheet;

// A file that can't be opened gives an empty string rather than an error, so a search in it comes
// back as npos. The caller streams the text into its failure messages.
std::string FileText(const fs::path& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class EditPreferences : public OptionPageSheet {
protected:
    // ProgramIniPath is one buffer for the whole process, so its text is copied out before it is
    // pointed at a scratch folder, and TearDown copies it back. The process id keeps test
    // processes running at the same time apart, and remove_all clears what an earlier run with the
    // same id may have left.
    void SetUp() override
    {
        OptionPageSheet::SetUp();
        folder_ = fs::temp_directory_path() / ("stv_edit_prefs_" + std::to_string(getpid()));
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        ini_ = folder_ / "Vistel.ini";
        std::snprintf(keptIni_, sizeof keptIni_, "%s", ProgramIniPath);
        std::snprintf(ProgramIniPath, sizeof ProgramIniPath, "%s", ini_.string().c_str());
        ResetProgramOptions();
        // Reattach-on-drag is set by a call of its own beside the reset, here, in TearDown and in
        // the switch loop, so a test that turned it off does not change what the next one starts
        // from.
        SetReattachOnDragOption(true);
    }
    void TearDown() override
    {
        ResetProgramOptions();
        SetReattachOnDragOption(true);
        // One test here switches undo recording off for the process; without this line later tests
        // would start with no recording.
        UndoRecordingState = kUndoRecordingOn;
        std::snprintf(ProgramIniPath, sizeof ProgramIniPath, "%s", keptIni_);
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
        OptionPageSheet::TearDown();
    }
    fs::path folder_;
    fs::path ini_;
    char keptIni_[260] = {};
};

// The first switch picks which of the others counts: at 0 the second chooses between items 1 and 2
// and the third is ignored; at 1 the third chooses between 4 and 3 and the second is ignored. So
// 0,0,0 and 0,0,1 both give item 1, and the way back can only be checked by item, not by the
// switches themselves.
TEST(EditPreferencesReflow, TheComboItemFollowsTheThreeLayoutSwitchesAndSetsThemBack)
{
    struct Case {
        uint8_t a, b, c;
        int item;
    };
    const Case cases[] = {
        {0, 0, 0, 1}, {0, 0, 1, 1}, {0, 1, 0, 2}, {0, 1, 1, 2},
        {1, 0, 1, 3}, {1, 1, 1, 3}, {1, 0, 0, 4}, {1, 1, 0, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.a) << int(c.b) << int(c.c));
        EXPECT_EQ(ReflowChoiceOf(c.a, c.b, c.c), c.item);
        // The first switch starts at 9, a value the table never uses, so it does not begin as the
        // right answer. The other two keep the case's values, since an item leaves one of them
        // undecided.
        uint8_t a = 9, b = c.b, cc = c.c;
        ApplyReflowChoice(c.item, a, b, cc);
        EXPECT_EQ(ReflowChoiceOf(a, b, cc), c.item);
    }
}

// The value is taken before the page is built, the control is clicked once, and after OK the
// option must have flipped between zero and nonzero. With the inverted reattach box, 1 before
// means an unticked box, and the click that ticks it leaves 0.
TEST_F(EditPreferences, EachSwitchIsShownAndItsClickStoredOnOk)
{
    struct Case {
        int item;
        int32_t option;
        bool inverted;    // the box shows the option's opposite
        int partner = 0;  // a radio's other button
    };
    const Case cases[] = {
        {kEditShiftConstraintCheck, 200, false},
        {kEditNoReattachCheck, 449, true},
        {kEditLayoutSwitchCheck, kOptionReflowSystemsOverPages, false},
        {kEditAutoLayoutCheck, kOptionAutoUpdateLayout, false},
        {kEditAutoSpacingCheck, 266, false},
        {kEditLayoutPrinterRadio, kOptionLayoutWithPrinter, false, kEditLayoutScreenRadio},
        {kEditPasteConvertRadio, kOptionPitchedExitMode, false, kEditPasteKeepRadio},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        ResetProgramOptions();
        SetReattachOnDragOption(true);
        // Option 449 is not read through the general getter: its starting value is 1 because the
        // line above has just set it, and afterwards its own getter is asked.
        const int32_t before = c.option == 449 ? 1 : GetProgramOptionValue(c.option);
        SCEditOptionsPage page;
        RunPage(page, [&](HWND sheet, HWND shown) {
            EXPECT_EQ(Checked(shown, c.item), c.inverted ? before == 0 : before != 0);
            // Clicking a radio button that is already chosen changes nothing, so in that case the
            // other button of the pair is clicked. A check box has partner 0 and is clicked
            // directly.
            Click(shown, c.partner != 0 && Checked(shown, c.item) ? c.partner : c.item);
            PressOk(sheet);
        });
        const int32_t after = c.option == 449 ? (GetReattachOnDragOption() ? 1 : 0) : GetProgramOptionValue(c.option);
        EXPECT_NE(after != 0, before != 0);
        if (c.option == kOptionPitchedExitMode) {
            EXPECT_EQ(GetProgramOptionValue(kOptionPercussionEntryMode), after) << "both modes move together";
        }
    }
}

TEST_F(EditPreferences, AnOkKeepsTheUndoSettingsTheFileHeld)
{
    // Both undo values differ from what the page might fall back on only if they are in place
    // before it is built, so they are stored first. The chime starts on so that the one click
    // below turns it off and leaves TaskDoneChime=0 in the file.
    SetUndoPastSavePref(false);
    SetMaxUndoLevelsPref(25);
    SetSettingBool(kSettingTaskDoneChime, true);
    SCEditOptionsPage page;
    RunPage(page, [&](HWND sheet, HWND shown) {
        EXPECT_FALSE(Checked(shown, kEditUndoPastSaveCheck));
        EXPECT_EQ(Text(shown, kEditUndoLevelsField), "25");
        Click(shown, kEditChimeCheck);
        PressOk(sheet);
    });
    EXPECT_FALSE(GetUndoPastSavePref());
    EXPECT_EQ(GetMaxUndoLevelsPref(), 25);
    EXPECT_EQ(UndoRecordingState, kUndoRecordingOn) << "an OK elsewhere on the page leaves undo on";
    const std::string ini = FileText(ini_);
    EXPECT_NE(ini.find("TaskDoneChime=0"), std::string::npos) << ini;
    EXPECT_NE(ini.find("MaxUndoLevels=25"), std::string::npos) << ini;
}

// The first OK changes only the chime, so the page has something to store while undo is untouched,
// and the history must keep its size. The second unticks undo and must empty it. The assertion
// that the history starts out non-empty keeps the first comparison from passing on nothing.
TEST_F(EditPreferences, TurningUndoOffEmptiesTheHistoriesAndAnUnchangedUndoKeepsThem)
{
    Edit(1);
    const size_t kept = History().size();
    ASSERT_GT(kept, 0u);
    {
        SCEditOptionsPage page;
        RunPage(page, [&](HWND sheet, HWND shown) {
            Click(shown, kEditChimeCheck);
            PressOk(sheet);
        });
    }
    EXPECT_EQ(History().size(), kept);
    SCEditOptionsPage page;
    RunPage(page, [&](HWND sheet, HWND shown) {
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(shown, kEditUndoLevelsField)));
        Click(shown, kEditUndoCheck);
        // The levels field must go grey at the click itself, before OK is pressed.
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(shown, kEditUndoLevelsField)));
        PressOk(sheet);
    });
    EXPECT_EQ(UndoRecordingState, kUndoRecordingOff);
    EXPECT_TRUE(History().empty());
}

TEST_F(EditPreferences, TheUnitChosenBecomesTheMeasurementUnit)
{
    SCEditOptionsPage page;
    RunPage(page, [&](HWND sheet, HWND shown) {
        EXPECT_EQ(GetComboSel(shown, kEditUnitCombo), int(kUnitVvpu));
        SetComboSel(shown, kEditUnitCombo, 3);
        // Selecting a combo entry by message does not raise CBN_SELCHANGE as a user's choice does,
        // so the notification is sent by hand to let the page react.
        SendMessageA(shown, WM_COMMAND, MAKEWPARAM(kEditUnitCombo, CBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(GetDlgItem(shown, kEditUnitCombo)));
        PressOk(sheet);
    });
    EXPECT_EQ(int(GetMeasurementUnit()), 3);
    EXPECT_EQ(GetProgramOptionValue(162), 3);
}

}  // namespace
}  // namespace edit_options_page_test
