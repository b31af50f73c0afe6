// The display colours page against the drawing's colour table and the
// program's settings file.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "option_page_sheet.h"
#include "stv/options/display_colors_page.h"
#include "velmar/graphics/element_color.h"
#include "velmar/settings/settings_access.h"
#include "win32/commdlg.h"

namespace display_colors_page_test {
namespace {

namespace fs = std::filesystem;
using namespace option_page_sheet;

// A file that cannot be opened gives an empty string, so a search for a key in it fails and the
// test reports it.
std::string FileText(const fs::path& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Copies the whole table and picks one entry; the index must be below kElementColorCount, as it is
// not checked here.
COLORREF TableColor(int index)
{
    COLORREF colours[kElementColorCount] = {};
    GetElementColorTable(colours, kElementColorCount);
    return colours[index];
}

class DisplayColors : public OptionPageSheet {
protected:
    void SetUp() override
    {
        OptionPageSheet::SetUp();
        // The process id in the name keeps test processes running side by side out of each other's
        // settings; a folder left over under the same id is removed first.
        folder_ = fs::temp_directory_path() / ("stv_colour_prefs_" + std::to_string(getpid()));
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        ini_ = folder_ / "Vistel.ini";
        // The real path must be saved before the next line overwrites it. From then on the
        // settings go to the temporary file until TearDown puts the path back.
        std::snprintf(keptIni_, sizeof keptIni_, "%s", ProgramIniPath);
        std::snprintf(ProgramIniPath, sizeof ProgramIniPath, "%s", ini_.string().c_str());
        // The colours are program-wide state, so they are reset here and again in TearDown.
        ResetElementColors();
        SetPostScriptColorMode(true, true);
    }
    void TearDown() override
    {
        ResetElementColors();
        std::snprintf(ProgramIniPath, sizeof ProgramIniPath, "%s", keptIni_);
        std::error_code ignored;
        // The overload with an error code does not throw, so a failed clean-up cannot end the test
        // or skip the base TearDown.
        fs::remove_all(folder_, ignored);
        OptionPageSheet::TearDown();
    }
    fs::path folder_;
    fs::path ini_;
    char keptIni_[260] = {};
};

TEST_F(DisplayColors, TheSameColourChosenAgainChangesNothing)
{
    const DisplayColorRow& row = GetDisplayColorRow(0);
    SCDisplayColorsOptionsPage page;
    RunPage(page, [&](HWND sheet, HWND shown) {
        // The answer is queued before the click that opens the colour dialog. TRUE means the
        // dialog is accepted, here with the colour the row already has.
        StvPushChooseColorAnswer(TRUE, TableColor(row.index));
        Click(shown, row.button);
        EXPECT_FALSE(page.IsChanged());
        PressCancel(sheet);
    });
}

TEST_F(DisplayColors, TheOssiaColourAlsoColoursThePageOssiasAndOkKeepsItInTheSettingsFile)
{
    const DisplayColorRow& row = GetDisplayColorRow(13);
    // A row's position and its index in the colour table are different numbers: row 13 stands for
    // entry 15.
    ASSERT_EQ(row.index, 15);
    const COLORREF chosen = RGB(10, 120, 230);
    SCDisplayColorsOptionsPage page;
    RunPage(page, [&](HWND sheet, HWND shown) {
        StvPushChooseColorAnswer(TRUE, chosen);
        Click(shown, row.button);
        EXPECT_TRUE(page.IsChanged());
        PressOk(sheet);
    });
    EXPECT_EQ(TableColor(15), chosen);
    // Entry 14 has no click of its own in this test; it takes the colour chosen for entry 15.
    EXPECT_EQ(TableColor(14), chosen);
    const std::string ini = FileText(ini_);
    // The colour is stored as one decimal number with red in the lowest byte: 10 + 120 * 256 + 230
    // * 65536 = 15104010.
    const std::string value = std::to_string(static_cast<unsigned long>(chosen));
    // The keys count from 1 and the table from 0, so entries 14 and 15 are found under c15 and
    // c16.
    EXPECT_NE(ini.find("c15=" + value), std::string::npos) << ini;
    EXPECT_NE(ini.find("c16=" + value), std::string::npos) << ini;
}

TEST_F(DisplayColors, ColourDisplayOffDisablesTheRowsItGovernsAndOkTurnsItOff)
{
    SCDisplayColorsOptionsPage page;
    RunPage(page, [&](HWND sheet, HWND shown) {
        Click(shown, kColorsDisplayCheck);
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(shown, kColorsLayerCheck)));
        for (int row = 0; row < kDisplayColorRowCount; ++row) {
            SCOPED_TRACE(row);
            const bool enabled = IsWindowEnabled(GetDlgItem(shown, GetDisplayColorRow(row).button)) != FALSE;
            // Rows 0 to 16 depend on the colour display and turn grey with it. The later rows stay
            // enabled, except row 22, which follows the second switch.
            if (row <= 16) {
                EXPECT_FALSE(enabled);
            } else if (row == 22) {
                EXPECT_EQ(enabled, Checked(shown, kColorsSecondSwitchCheck)) << "the second switch governs it";
            } else {
                EXPECT_TRUE(enabled);
            }
        }
        PressOk(sheet);
    });
    EXPECT_FALSE(GetColorDisplay());
    EXPECT_NE(FileText(ini_).find("UseColor=0"), std::string::npos) << FileText(ini_);
}

TEST_F(DisplayColors, LayerColouringRestsWhileThePageShowsAndOkSetsTheChoice)
{
    // Switched on before the page is built, so that the page has a state to suspend while it
    // shows.
    SetLayerColoring(true);
    SCDisplayColorsOptionsPage page;
    RunPage(page, [&](HWND sheet, HWND shown) {
        // The drawing's layer colouring is off while the page is open, but the box still shows the
        // earlier setting, so the two must not be taken for one another.
        EXPECT_FALSE(GetLayerColoring());
        EXPECT_TRUE(Checked(shown, kColorsLayerCheck));
        Click(shown, kColorsLayerCheck);
        PressOk(sheet);
    });
    EXPECT_FALSE(GetLayerColoring());
}

TEST_F(DisplayColors, TheSecondSwitchStartsFromTheColourRoutinesAndGovernsItsRow)
{
    for (const bool on : {false, true}) {
        SCOPED_TRACE(on);
        SetMarkedItemColoring(on);
        SCDisplayColorsOptionsPage page;
        RunPage(page, [&](HWND sheet, HWND shown) {
            EXPECT_EQ(Checked(shown, kColorsSecondSwitchCheck), on);
            // The enabled state is turned into a bool first, because a Windows BOOL may be any
            // nonzero number and would not compare equal to true.
            EXPECT_EQ(IsWindowEnabled(GetDlgItem(shown, GetDisplayColorRow(22).button)) != FALSE, on);
            PressOk(sheet);
        });
        EXPECT_EQ(GetMarkedItemColoring(), on) << "the page never writes the switch back";
    }
    // The switch belongs to the whole program, so it is left off for the tests that follow.
    SetMarkedItemColoring(false);
}

}  // namespace
}  // namespace display_colors_page_test
