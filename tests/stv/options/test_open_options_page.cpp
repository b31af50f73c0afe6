// The open preferences page against the program's settings file and the
// program options.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "option_page_sheet.h"
#include "stv/options/open_options_page.h"
#include "stv/options/program_options.h"
#include "velmar/datacheck/text_encoding.h"
#include "velmar/util/program_option_flags.h"
#include "velmar/settings/settings_access.h"

namespace open_options_page_test {
namespace {

namespace fs = std::filesystem;
using namespace option_page_sheet;

// Gives every test an empty settings file of its own. The two conversion preferences are kept and
// put back through their getters and setters, separately from the options that ResetProgramOptions
// covers.
class OpenPreferences : public OptionPageSheet {
protected:
    void SetUp() override
    {
        OptionPageSheet::SetUp();
        folder_ = fs::temp_directory_path() / ("stv_open_prefs_" + std::to_string(getpid()));
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        ini_ = folder_ / "Vistel.ini";
        std::snprintf(keptIni_, sizeof keptIni_, "%s", ProgramIniPath);
        std::snprintf(ProgramIniPath, sizeof ProgramIniPath, "%s", ini_.string().c_str());
        keptConversion_ = GetTextConversionPref();
        keptResults_ = GetShowConversionResultsPref();
        ResetProgramOptions();
    }
    void TearDown() override
    {
        // Put back while ProgramIniPath still names the test's file, so anything these calls might
        // write lands in the folder that is deleted below.
        SetTextConversionPref(keptConversion_);
        SetShowConversionResultsPref(keptResults_);
        ResetProgramOptions();
        std::snprintf(ProgramIniPath, sizeof ProgramIniPath, "%s", keptIni_);
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
        OptionPageSheet::TearDown();
    }
    fs::path folder_;
    fs::path ini_;
    char keptIni_[260] = {};
    bool keptConversion_ = false;
    bool keptResults_ = false;
};

TEST_F(OpenPreferences, AnOkElsewhereOnThePageKeepsOlderDocumentsAsUntitled)
{
    // Stored before the page is constructed, so the box has a value to show that differs from an
    // empty file's.
    SetOpenOlderDocsAsUntitled(true);
    SCOpenOptionsPage page;
    RunPage(page, [&](HWND sheet, HWND shown) {
        EXPECT_TRUE(Checked(shown, kOpenOlderUntitledCheck)) << "the box shows the stored key";
        Type(shown, kOpenRecentFilesField, "7");
        PressOk(sheet);
    });
    // Asks for the stored key and not for GetOpenOlderDocsAsUntitled, which can still answer false
    // after the key has been set to 1.
    EXPECT_TRUE(GetStoredOpenOlderDocsAsUntitled());
    EXPECT_EQ(GetSettingInt(kSettingMaxPrevFiles, 0), 7);
}

TEST_F(OpenPreferences, EachBoxIsStoredInItsSettingOrOption)
{
    SCOpenOptionsPage page;
    RunPage(page, [&](HWND sheet, HWND shown) {
        // With no entry in the settings file the field shows 4.
        EXPECT_EQ(Text(shown, kOpenRecentFilesField), "4");
        // A click flips a box, so the results below also tell how each one started: the templates
        // box ends off because it was on, the others end on because they were off.
        Click(shown, kOpenConfirmConversionCheck);
        Click(shown, kOpenTemplatesUntitledCheck);
        Click(shown, kOpenOption248Check);
        Click(shown, kOpenPageOptionCheck);
        Click(shown, kOpenOption459Check);
        Click(shown, kOpenOption247OnRadio);
        Click(shown, kOpenOption458OnRadio);
        PressOk(sheet);
    });
    EXPECT_TRUE(GetConfirmConversion());
    EXPECT_FALSE(GetOpenTemplatesAsUntitled());
    EXPECT_EQ(GetProgramOptionValue(248), 1);
    EXPECT_TRUE(GetOpenPageOption());
    EXPECT_EQ(GetProgramOptionValue(459), 1);
    EXPECT_EQ(GetProgramOptionValue(247), 1);
    EXPECT_EQ(GetProgramOptionValue(458), 1);
}

// Choosing a radio that is already chosen must not mark the page changed, while the conversion box
// does so and enables the results box at once, before OK is pressed.
TEST_F(OpenPreferences, TheChosenRadioAgainChangesNothingAndResultsFollowTheConversionBox)
{
    // The results box depends on the conversion box, so the preference is forced off first to give
    // the click below something to turn on.
    SetTextConversionPref(false);
    SCOpenOptionsPage page;
    RunPage(page, [&](HWND sheet, HWND shown) {
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(shown, kOpenConversionResultsCheck)));
        Click(shown, kOpenOption247OffRadio);
        Click(shown, kOpenOption458OffRadio);
        EXPECT_FALSE(page.IsChanged());
        Click(shown, kOpenTextConversionCheck);
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(shown, kOpenConversionResultsCheck)));
        EXPECT_TRUE(page.IsChanged());
        PressOk(sheet);
    });
    EXPECT_TRUE(GetTextConversionPref());
}

}  // namespace
}  // namespace open_options_page_test
