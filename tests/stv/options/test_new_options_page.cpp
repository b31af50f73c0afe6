// The new-document preferences page against the program's settings file
// and the program options.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "option_page_sheet.h"
#include "stv/options/new_options_page.h"
#include "velmar/settings/derived_file_names.h"
#include "velmar/util/program_option_flags.h"
#include "velmar/settings/settings_access.h"
#include "velmar/dialogs/dialog_items.h"
#include "win32/commdlg.h"

namespace new_options_page_test {
namespace {

namespace fs = std::filesystem;
using namespace option_page_sheet;

// Setting IDs join a section of the settings file with a number. The tests seed and read back the
// page's entries through these IDs, not through the text of the file.
constexpr SettingID kDisplayFlags = MakeSettingID(kSettingsSectionSettings, 235);
constexpr SettingID kDefaultFile = MakeSettingID(kSettingsSectionProgramOptions, 151);

// Reads the whole file in one go. A file that does not exist gives an empty string, not an error,
// so a before-and-after comparison also holds when nothing was ever written.
std::string FileText(const fs::path& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(NewPreferencesPageDisplay, EachItemStandsForOneFlagAndKind)
{
    // Each item is turned into its pair and the pair back into an item. Two items that shared a
    // pair could not both come back as themselves, so this also proves the eight pairs differ.
    for (int item = 1; item <= 8; ++item) {
        uint8_t flag = 9;
        int32_t kind = 9;
        ASSERT_TRUE(PageDisplayOfItem(item, flag, kind));
        EXPECT_EQ(PageDisplayItemOf(flag, kind), item);
    }
    // 0 means that no item has this pair, which is why the items count from 1.
    EXPECT_EQ(PageDisplayItemOf(0, 5), 0);
    uint8_t flag = 0;
    int32_t kind = 0;
    EXPECT_FALSE(PageDisplayOfItem(0, flag, kind));
    EXPECT_FALSE(PageDisplayOfItem(9, flag, kind));
}

// Points the program at a settings file in a folder named after the process, and keeps the paths
// it overwrites in buffers of its own so that TearDown can put them back.
class NewPreferences : public OptionPageSheet {
protected:
    void SetUp() override
    {
        OptionPageSheet::SetUp();
        folder_ = fs::temp_directory_path() / ("stv_new_prefs_" + std::to_string(getpid()));
        // A run that ended early may have left a folder under the same process number; its old
        // settings would otherwise be read as this test's.
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        ini_ = folder_ / "Vistel.ini";
        std::snprintf(keptIni_, sizeof keptIni_, "%s", ProgramIniPath);
        std::snprintf(ProgramIniPath, sizeof ProgramIniPath, "%s", ini_.string().c_str());
        // Kept before the options are reset and put back after the reset in TearDown, so whatever
        // a reset does to the name cannot outlast the test.
        std::snprintf(keptDefault_, sizeof keptDefault_, "%s", DefaultFileName);
        ResetProgramOptions();
    }
    void TearDown() override
    {
        ResetProgramOptions();
        std::snprintf(DefaultFileName, sizeof DefaultFileName, "%s", keptDefault_);
        std::snprintf(ProgramIniPath, sizeof ProgramIniPath, "%s", keptIni_);
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
        OptionPageSheet::TearDown();
    }
    fs::path folder_;
    fs::path ini_;
    char keptIni_[260] = {};
    char keptDefault_[260] = {};
};

TEST_F(NewPreferences, TheStoredPageDisplaySelectsItsItem)
{
    struct Case {
        int32_t stored;
        int item;
    };
    // 0x1002 selects the first item and 0 the last, so the items do not follow the order of the
    // stored numbers. 5 fits no item and leaves the combo at 0.
    const Case cases[] = {{0x1002, 1}, {0, 8}, {5, 0}, {0x1000, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        SetSettingInt(kDisplayFlags, c.stored);
        SCNewOptionsPage page;
        RunPage(page, [&](HWND sheet, HWND shown) {
            EXPECT_EQ(GetComboSel(shown, kNewPageDisplayCombo), c.item);
            PressCancel(sheet);
        });
    }
}

TEST_F(NewPreferences, AnEmptyDefaultFileShowsTheProgramsDefaultName)
{
    SetSettingString(kDefaultFile, "");
    SCNewOptionsPage page;
    // The record is read without showing the page, so the constructor alone must have put the
    // default name in place of the empty setting.
    EXPECT_STREQ(page.m_record.defaultFile, "Cambrel Font Default.STM");
}

TEST_F(NewPreferences, TheChosenRadioOrTheSameFileAgainChangesNothing)
{
    SetSettingString(kDefaultFile, "/scores/start.stv");
    SetSettingInt(kSettingNewWinScroll, 1);
    const std::string before = FileText(ini_);
    SCNewOptionsPage page;
    RunPage(page, [&](HWND sheet, HWND shown) {
        EXPECT_TRUE(Checked(shown, kNewScrollViewRadio));
        Click(shown, kNewScrollViewRadio);
        Click(shown, kNewOption267OffRadio);
        // The answer has to be queued before the click, because the click is what asks for a file.
        // The name differs from the stored one only in its capitals and still counts as the same
        // file.
        StvPushOpenFileAnswer("/scores/START.stv");
        Click(shown, kNewBrowseButton);
        EXPECT_FALSE(page.IsChanged());
        PressOk(sheet);
    });
    EXPECT_EQ(FileText(ini_), before);
}

TEST_F(NewPreferences, OkWritesTheWindowSettingsTheDefaultFileAndTheStartupAction)
{
    SCNewOptionsPage page;
    RunPage(page, [&](HWND sheet, HWND shown) {
        // Going to page view first makes the scroll view click a real change, whichever of the two
        // radios the page opened with.
        Click(shown, kNewPageViewRadio);
        Click(shown, kNewScrollViewRadio);
        Type(shown, kNewZoomField, "150");
        Type(shown, kNewDefaultFileField, "/scores/mine.stv");
        SetComboSel(shown, kNewPageDisplayCombo, 2);
        SetComboSel(shown, kNewStartupCombo, 4);
        Click(shown, kNewRulersCheck);
        PressOk(sheet);
    });
    EXPECT_EQ(GetSettingInt(kSettingNewWinScroll, 0), 1);
    EXPECT_EQ(GetSettingInt(MakeSettingID(kSettingsSectionSettings, 186), 0), 150);
    EXPECT_EQ(GetSettingInt(kDisplayFlags, 0), 0x1003);
    EXPECT_TRUE(GetSettingBool(MakeSettingID(kSettingsSectionSettings, 158), false));
    EXPECT_STREQ(DefaultFileName, "/scores/mine.stv");
    EXPECT_EQ(GetProgramOptionValue(268), 3) << "item 4 opens documents";
}

}  // namespace
}  // namespace new_options_page_test
