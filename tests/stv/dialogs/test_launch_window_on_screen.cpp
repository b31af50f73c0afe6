// The launch window on a real screen: on an X server of the test's own
// (Xvfb) the program started without a file greets with the launch window,
// whose picture read back from the server shows its buttons and their
// captions; a click on "New Document" closes it and opens a score window
// whose white page shows in the main window. Every wait has a time limit
// and waits on what the screen or the program shows.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "screen/screen.h"
#include "support/program_on_screen.h"
#include "support/screen_ink.h"
#include "win32/winuser.h"

namespace launch_window_on_screen_test {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kWaitMs = stvtest::ProgramOnScreen::kScreenWaitMs;
constexpr const char* kLaunchTitle = "^Welcome to StavioVistel$";
// Where template 1630 puts the "New Document" button, in the window's own
// pixels.
constexpr RECT kNewDocumentButton{20, 70, 180, 110};

class LaunchWindowOnScreen : public ::testing::Test, protected stvtest::ProgramOnScreen {
protected:
    void SetUp() override
    {
        if (!ScreenToolsFound())
            GTEST_SKIP() << "Xvfb and xdotool are needed (scripts/deps installs them)";
        const std::string failed = StartProgramScreen("stv-launch-screen");
        ASSERT_TRUE(failed.empty()) << failed;
        // A new document starts from the default file of the default files
        // folder.
        fs::create_directories(root_ / "defaults");
        fs::copy_file(fs::path(STV_SOURCE_DIR) / "testdata" / "scores" / "sample.stv",
                      root_ / "defaults" / "Cambrel Font Default.STM");
        std::ofstream(root_ / "config" / "Vistel.ini", std::ios::app)
            << "[Directories]\nDefaultFilesDir=" << (root_ / "defaults").string() << "\n";
    }
    void TearDown() override { StopProgramScreen(); }
};

TEST_F(LaunchWindowOnScreen, AStartWithoutAFileShowsTheLaunchWindowAndNewDocumentOpensAScore)
{
    const stvtest::SpawnedProgram run = Start(stvtest::BuiltProgram().string(), {});
    const std::vector<std::string> windows = Search(kLaunchTitle);
    ASSERT_EQ(windows.size(), 1u) << "the launch window did not show";
    const std::string launchId = windows.front();

    const uint32_t face = StvRgbOfColorref(GetSysColor(COLOR_BTNFACE));
    StvScreenImage picture;
    bool drawn = false;
    const auto drawnDeadline = Clock::now() + std::chrono::milliseconds(kWaitMs);
    while (!drawn && Clock::now() < drawnDeadline)
        drawn = StvCaptureXWindow(display_.c_str(), std::stoul(launchId), &picture) && picture.width >= 540 &&
                picture.height >= 380 &&
                picture.CountColour(RECT{0, 0, picture.width, picture.height}, face) > picture.width * 100 &&
                stvtest::DarkScreenPixels(picture, kNewDocumentButton) > 20;
    if (!drawn)
        StvWriteScreenImagePpm(picture, (fs::current_path() / "launch-window-on-screen.ppm").c_str());
    ASSERT_TRUE(drawn) << picture.width << " x " << picture.height << ", caption ink "
                       << stvtest::DarkScreenPixels(picture, kNewDocumentButton);

    const std::vector<std::string> mains = Xdotool({"search", "--onlyvisible", "--class", "Stavio"});
    Xdotool({"mousemove", "--window", launchId, std::to_string((kNewDocumentButton.left + kNewDocumentButton.right) / 2),
             std::to_string((kNewDocumentButton.top + kNewDocumentButton.bottom) / 2), "click", "1"});
    WaitForGone(launchId, kLaunchTitle);
    EXPECT_TRUE(Xdotool({"search", "--onlyvisible", "--name", kLaunchTitle}).empty());

    // The main window: its middle turns into the white page of the new score.
    std::string mainId;
    for (const std::string& id : mains)
        if (id != launchId)
            mainId = id;
    ASSERT_FALSE(mainId.empty());
    const uint32_t white = StvRgbOfColorref(GetSysColor(COLOR_WINDOW));
    bool page = false;
    StvScreenImage main;
    const auto pageDeadline = Clock::now() + std::chrono::milliseconds(kWaitMs);
    while (!page && Clock::now() < pageDeadline) {
        if (!StvCaptureXWindow(display_.c_str(), std::stoul(mainId), &main))
            continue;
        const RECT middle{main.width / 4, main.height / 3, main.width * 3 / 4, main.height * 2 / 3};
        page = main.CountColour(middle, white) > (main.width / 2) * (main.height / 3) / 3;
    }
    std::string output;
    stvtest::WaitForOutput(run.output, output, "opened", 1000);
    EXPECT_TRUE(page) << "no score page shows in the main window; the program said: " << output;

    ASSERT_TRUE(StvRequestXWindowClose(display_.c_str(), std::stoul(mainId)));
    stvtest::WaitForExit(run.pid, kWaitMs);
}

}  // namespace
}  // namespace launch_window_on_screen_test
