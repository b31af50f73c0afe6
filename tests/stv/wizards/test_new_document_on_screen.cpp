// New through the set-up road on a real screen: on an X server of the test's
// own (Xvfb) the program started without a file greets with the launch
// window; a click on its "Setup Wizard" button shows the template dialog as
// a window of its own, found by its name with xdotool, and the template's
// path typed there and Enter open it as a new score, whose page shows in the
// main window. The server's picture of the main window is kept
// as "new-document-on-screen.png" in the test's folder and read back. Every
// wait has a time limit and waits on what the screen or the program shows.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "screen/screen.h"
#include "support/program_on_screen.h"
#include "support/screen_picture_png.h"
#include "win32/winuser.h"

namespace new_document_on_screen_test {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kWaitMs = stvtest::ProgramOnScreen::kScreenWaitMs;
constexpr const char* kLaunchTitle = "^Welcome to StavioVistel$";
// Where template 1630 puts the "Setup Wizard" button, in the window's own
// pixels.
constexpr RECT kSetupWizardButton{20, 120, 180, 160};

class NewDocumentOnScreen : public ::testing::Test, protected stvtest::ProgramOnScreen {
protected:
    void SetUp() override
    {
        if (!ScreenToolsFound())
            GTEST_SKIP() << "Xvfb and xdotool are needed (scripts/deps installs them)";
        const std::string failed = StartProgramScreen("stv-new-document-screen");
        ASSERT_TRUE(failed.empty()) << failed;
        fs::create_directories(root_ / "templates");
        template_ = root_ / "templates" / "Quartet.stm";
        fs::copy_file(fs::path(STV_SOURCE_DIR) / "testdata" / "scores" / "sample.stv", template_);
        std::ofstream(root_ / "config" / "Vistel.ini", std::ios::app)
            << "[Directories]\nTemplateDir=" << (root_ / "templates").string() << "\n";
    }
    void TearDown() override { StopProgramScreen(); }

    fs::path template_;
};

TEST_F(NewDocumentOnScreen, TheLaunchWindowsSetupWizardOpensTheTemplateTypedInItsDialogAsANewScore)
{
    const stvtest::SpawnedProgram run = Start(stvtest::BuiltProgram().string(), {});
    const std::vector<std::string> launches = Search(kLaunchTitle);
    ASSERT_EQ(launches.size(), 1u) << "the launch window did not show";
    const std::string launchId = launches.front();
    // The button is clicked once the window has painted its caption.
    const uint32_t face = StvRgbOfColorref(GetSysColor(COLOR_BTNFACE));
    StvScreenImage launch;
    bool painted = false;
    const auto paintedDeadline = Clock::now() + std::chrono::milliseconds(kWaitMs);
    while (!painted && Clock::now() < paintedDeadline)
        painted = StvCaptureXWindow(display_.c_str(), std::stoul(launchId), &launch) && launch.width >= 540 &&
                  launch.CountColour(RECT{0, 0, launch.width, launch.height}, face) > launch.width * 100;
    ASSERT_TRUE(painted);
    const std::vector<std::string> before = Xdotool({"search", "--onlyvisible", "--class", "Stavio"});
    std::string mainId;
    for (const std::string& id : before)
        if (id != launchId)
            mainId = id;
    ASSERT_FALSE(mainId.empty());
    const uint32_t white = StvRgbOfColorref(GetSysColor(COLOR_WINDOW));
    const auto pageShown = [&](const StvScreenImage& picture) {
        const RECT middle{picture.width / 4, picture.height / 3, picture.width * 3 / 4, picture.height * 2 / 3};
        return picture.CountColour(middle, white) > (picture.width / 2) * (picture.height / 3) / 3;
    };
    // A window just mapped can show the server's white before the program
    // paints its frame: the picture is taken again until the frame shows.
    StvScreenImage empty;
    bool blank = false;
    const auto blankDeadline = Clock::now() + std::chrono::milliseconds(kWaitMs);
    while (!blank && Clock::now() < blankDeadline)
        blank = StvCaptureXWindow(display_.c_str(), std::stoul(mainId), &empty) && empty.width >= 400 &&
                !pageShown(empty);
    EXPECT_TRUE(blank) << "a page showed before the template was chosen";
    Xdotool({"mousemove", "--window", launchId,
             std::to_string((kSetupWizardButton.left + kSetupWizardButton.right) / 2),
             std::to_string((kSetupWizardButton.top + kSetupWizardButton.bottom) / 2), "click", "1"});

    const std::vector<std::string> dialogs = Search("^New Document from Template$");
    ASSERT_EQ(dialogs.size(), 1u) << "the button showed no template dialog";
    const std::string dialogId = dialogs.front();
    Xdotool({"type", "--window", dialogId, "--delay", "5", template_.string()});
    Xdotool({"key", "--window", dialogId, "Return"});

    // The dialog goes once it has answered.
    WaitForGone(dialogId, "^New Document from Template$");
    EXPECT_TRUE(Xdotool({"search", "--onlyvisible", "--name", "^New Document from Template$"}).empty());
    std::string output;

    // The main window: its middle shows the white page of the new score,
    // and on it the template's music (the staves and notes of its first
    // systems). The screen shows the window while the score still opens, so
    // the picture is taken again until the music is there.
    StvScreenImage main;
    StvScreenImage back;
    bool page = false;
    int ink = 0;
    const auto inkOf = [](const StvScreenImage& image) {
        int dark = 0;
        for (int y = image.height / 4; y < image.height * 2 / 3; ++y)
            for (int x = 0; x < image.width * 2 / 3; ++x) {
                const uint32_t pixel = image.At(x, y);
                dark += (pixel & 0xFF) < 0x60 && ((pixel >> 8) & 0xFF) < 0x60 && ((pixel >> 16) & 0xFF) < 0x60 ? 1 : 0;
            }
        return dark;
    };
    const fs::path png = fs::current_path() / "new-document-on-screen.png";
    const auto pageDeadline = Clock::now() + std::chrono::milliseconds(kWaitMs);
    while (!(page && ink > 2000) && Clock::now() < pageDeadline) {
        if (!StvCaptureXWindow(display_.c_str(), std::stoul(mainId), &main) || main.width < 400)
            continue;
        ASSERT_TRUE(stvtest::WritePngAndReadBack(main, png, &back));
        page = pageShown(back);
        ink = page ? inkOf(back) : 0;
    }
    stvtest::WaitForOutput(run.output, output, "opened", 1000);
    EXPECT_TRUE(page) << "no score page shows in the main window; the program said: " << output;
    EXPECT_GT(ink, 2000) << "the page shows no music";

    ASSERT_TRUE(StvRequestXWindowClose(display_.c_str(), std::stoul(mainId)));
    stvtest::WaitForExit(run.pid, kWaitMs);
}

}  // namespace
}  // namespace new_document_on_screen_test
