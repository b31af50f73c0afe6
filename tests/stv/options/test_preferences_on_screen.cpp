// The Preferences sheet on a real screen: on an X server of the test's own
// (Xvfb) Options > Preferences from a score window's menu, clicked with
// xdotool, shows the sheet as a window of its own, whose picture read back
// from the server shows its face, its list of pages and their names; Escape
// closes it and the program ends in order. Every wait has a time limit and
// waits on what the screen or the program shows.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "screen/screen.h"
#include "stv/shell/main_frame_commands.h"
#include "support/menu_bar_layout.h"
#include "support/program_on_screen.h"
#include "support/screen_ink.h"
#include "velmar/util/app_globals.h"
#include "win32/winuser.h"

namespace preferences_on_screen_test {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kWaitMs = stvtest::ProgramOnScreen::kScreenWaitMs;
constexpr const char* kSheetTitle = "^Preferences$";

class PreferencesOnScreen : public ::testing::Test, protected stvtest::ProgramOnScreen {
protected:
    void SetUp() override
    {
        if (!ScreenToolsFound())
            GTEST_SKIP() << "Xvfb and xdotool are needed (scripts/deps installs them)";
        const std::string failed = StartProgramScreen("stv-preferences-screen");
        ASSERT_TRUE(failed.empty()) << failed;
        fs::copy_file(fs::path(STV_SOURCE_DIR) / "testdata" / "scores" / "sample.stv", root_ / "score.stv");
        ASSERT_TRUE(ResourceLibraryHandle || LoadResourceLibrary());
    }
    void TearDown() override { StopProgramScreen(); }
};

TEST_F(PreferencesOnScreen, OptionsPreferencesShowsTheSheetAndEscapeClosesIt)
{
    const stvtest::SpawnedProgram run =
        Start(stvtest::BuiltProgram().string(), {(root_ / "score.stv").string()});
    std::string output;
    ASSERT_TRUE(stvtest::WaitForOutput(run.output, output, "score.stv: opened", kWaitMs)) << output;
    // The main window is the one titled with the program's name; the score
    // window's own windows lie inside it.
    const std::vector<std::string> mains = Xdotool({"search", "--sync", "--onlyvisible", "--class", "Stavio"});
    std::string mainId;
    for (const std::string& id : mains) {
        const std::vector<std::string> name = Xdotool({"getwindowname", id});
        if (!name.empty() && name[0].rfind("Stavio Vistel", 0) == 0)
            mainId = id;
    }
    ASSERT_FALSE(mainId.empty());

    int titleLeft = 0, titleWidth = 0;
    ASSERT_TRUE(stvtest::MenuBarTitle("Options", &titleLeft, &titleWidth));
    const int item = stvtest::MenuItemCentre("Options", kCommandPreferences);
    ASSERT_GT(item, 0) << "Options > Preferences is not in the menu";
    const int menuBar = GetSystemMetrics(SM_CYMENU);
    Xdotool({"mousemove", "--window", mainId, std::to_string(titleLeft + titleWidth / 2),
             std::to_string(menuBar / 2), "click", "1"});
    const std::string popup = NewWindow(mains);
    ASSERT_FALSE(popup.empty()) << "the Options menu did not open";
    Xdotool({"mousemove", "--window", popup, "40", std::to_string(item), "click", "1"});

    const std::vector<std::string> sheets = Search(kSheetTitle);
    ASSERT_EQ(sheets.size(), 1u) << "Options > Preferences showed no sheet";
    const std::string sheetId = sheets.front();

    // Its face, with the page names and the page's captions written on it.
    const uint32_t face = StvRgbOfColorref(GetSysColor(COLOR_BTNFACE));
    StvScreenImage picture;
    auto ink = [&picture] { return stvtest::DarkScreenPixels(picture, RECT{0, 0, picture.width, picture.height}); };
    bool drawn = false;
    const auto deadline = Clock::now() + std::chrono::milliseconds(kWaitMs);
    while (!drawn && Clock::now() < deadline)
        drawn = StvCaptureXWindow(display_.c_str(), std::stoul(sheetId), &picture) && picture.width >= 400 &&
                picture.height >= 300 &&
                picture.CountColour(RECT{0, 0, picture.width, picture.height}, face) > picture.width * 60 &&
                ink() > 200;
    if (!drawn)
        StvWriteScreenImagePpm(picture, (fs::current_path() / "preferences-on-screen.ppm").c_str());
    ASSERT_TRUE(drawn) << picture.width << " x " << picture.height << ", ink " << ink();

    Xdotool({"key", "--window", sheetId, "Escape"});
    WaitForGone(sheetId, kSheetTitle);
    EXPECT_TRUE(Xdotool({"search", "--onlyvisible", "--name", kSheetTitle}).empty());
    ASSERT_TRUE(StvRequestXWindowClose(display_.c_str(), std::stoul(mainId)));
    EXPECT_EQ(stvtest::WaitForExit(run.pid, kWaitMs), 0);
}

}  // namespace
}  // namespace preferences_on_screen_test
