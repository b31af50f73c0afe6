// The file dialogs on a real screen: on an X server of the test's own (Xvfb)
// File > Open from the program's menu shows the file dialog as a window of
// its own, whose picture read back from the server (kept as a PNG and read
// again) shows the list of the folder and its rows; a path typed into its
// name box and Enter open the score under that path, and its page shows in
// the main window. File > Save As shows the same dialog with the program's
// hook, and the name typed there is written. Every wait has a time limit and
// waits on what the screen, the program or the disk shows.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "screen/screen.h"
#include "support/menu_bar_layout.h"
#include "support/screen_picture_png.h"
#include "support/program_on_screen.h"
#include "velmar/util/app_globals.h"
#include "velmar/util/platform_services.h"
#include "win32/winuser.h"

namespace file_open_dialog_on_screen_test {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using Started = stvtest::SpawnedProgram;

constexpr int kWaitMs = 30000;
constexpr UINT kFileOpenCommand = 57601;
// The main window's menu while no score window is open.
constexpr int kNoScoreMenu = 128;

class FileOpenDialogOnScreen : public ::testing::Test, protected stvtest::ProgramOnScreen {
protected:
    void SetUp() override
    {
        if (!ScreenToolsFound())
            GTEST_SKIP() << "Xvfb and xdotool are needed (scripts/deps installs them)";
        const std::string failed = StartProgramScreen("stv-open-dialog");
        ASSERT_TRUE(failed.empty()) << failed;
        fs::create_directories(root_ / "scores");
        fs::copy_file(fs::path(STV_SOURCE_DIR) / "testdata" / "scores" / "sample.stv",
                      root_ / "scores" / "chosen.stv");
        ASSERT_TRUE(ResourceLibraryHandle || LoadResourceLibrary());
    }
    void TearDown() override { StopProgramScreen(); }
};

TEST_F(FileOpenDialogOnScreen, FileOpenShowsTheDialogAndThePathTypedThereOpensTheScore)
{
    // A path with capitals and a shifted mark: the keys sent to the dialog
    // carry Shift in their own state only.
    fs::create_directories(root_ / "Scores");
    fs::copy_file(root_ / "scores" / "chosen.stv", root_ / "Scores" / "Chosen_Take2.stv");
    const fs::path program = fs::read_symlink("/proc/self/exe").parent_path() / "StavioVistel";
    const Started run = Start(program.string(), {"-x"});
    const std::vector<std::string> mains = Xdotool({"search", "--sync", "--onlyvisible", "--class", "Stavio"});
    ASSERT_EQ(mains.size(), 1u);
    const std::string mainId = mains.front();

    // Before: no page in the middle of the main window.
    const uint32_t white = StvRgbOfColorref(GetSysColor(COLOR_WINDOW));
    auto pageShown = [&](const StvScreenImage& picture) {
        const RECT middle{picture.width / 4, picture.height / 3, picture.width * 3 / 4, picture.height * 2 / 3};
        return picture.CountColour(middle, white) > (picture.width / 2) * (picture.height / 3) / 3;
    };
    // A window just mapped can show the server's white before the program
    // paints its frame: the picture is taken again until the frame shows.
    StvScreenImage main;
    bool framed = false;
    bool blank = false;
    const auto framedDeadline = Clock::now() + std::chrono::milliseconds(kWaitMs);
    while (!(framed && blank) && Clock::now() < framedDeadline) {
        framed = StvCaptureXWindow(display_.c_str(), std::stoul(mainId), &main) && main.width >= 400;
        blank = framed && !pageShown(main);
    }
    ASSERT_TRUE(framed);
    EXPECT_TRUE(blank) << "a page showed before any file was opened";

    int titleLeft = 0, titleWidth = 0;
    ASSERT_TRUE(stvtest::MenuBarTitle("File", &titleLeft, &titleWidth, kNoScoreMenu));
    const int item = stvtest::MenuItemCentre("File", kFileOpenCommand, kNoScoreMenu);
    ASSERT_GT(item, 0) << "File > Open is not in the menu";
    const int menuBar = GetSystemMetrics(SM_CYMENU);
    Xdotool({"mousemove", "--window", mainId, std::to_string(titleLeft + 12), std::to_string(menuBar / 2), "click",
             "1"});
    const std::string popup = NewWindow(mains);
    ASSERT_FALSE(popup.empty()) << "the File menu did not open";
    Xdotool({"mousemove", "--window", popup, "40", std::to_string(item), "click", "1"});

    const std::vector<std::string> dialogs = Search("^Open$");
    ASSERT_EQ(dialogs.size(), 1u) << "File > Open showed no dialog";
    const std::string dialogId = dialogs.front();

    // The dialog's picture: its face, the white list of the folder with the
    // score's row written in it, and the white name box.
    const uint32_t face = StvRgbOfColorref(GetSysColor(COLOR_BTNFACE));
    StvScreenImage shown;
    StvScreenImage back;
    bool drawn = false;
    const auto drawnDeadline = Clock::now() + std::chrono::milliseconds(kWaitMs);
    const fs::path png = root_ / "open-dialog.png";
    while (!drawn && Clock::now() < drawnDeadline) {
        if (!StvCaptureXWindow(display_.c_str(), std::stoul(dialogId), &shown) || shown.width < 500 ||
            shown.height < 300)
            continue;
        ASSERT_TRUE(stvtest::WritePngAndReadBack(shown, png, &back));
        const RECT list{20, 44, 540, 260};
        int white = 0, dark = 0;
        for (int y = list.top; y < list.bottom; ++y)
            for (int x = list.left; x < list.right; ++x) {
                const uint32_t pixel = back.At(x, y);
                white += pixel == 0xFFFFFF ? 1 : 0;
                dark += (pixel & 0xFF) < 0x60 && ((pixel >> 8) & 0xFF) < 0x60 ? 1 : 0;
            }
        const RECT whole{0, 0, back.width, back.height};
        drawn = white > (520 * 216) / 2 && dark > 50 && back.CountColour(whole, face) > back.width * 40;
    }
    EXPECT_TRUE(drawn) << shown.width << " x " << shown.height;

    // The dialog starts in the program's current folder; the path typed goes
    // on from there.
    Xdotool({"type", "--window", dialogId, "--delay", "5", "Scores/Chosen_Take2.stv"});
    Xdotool({"key", "--window", dialogId, "Return"});

    // The program reports the score it opened under the path the dialog
    // answered, in the program's form.
    std::string output;
    EXPECT_TRUE(stvtest::WaitForOutput(run.output, output, "\\Scores\\Chosen_Take2.stv: opened", kWaitMs))
        << output;
    // The score window inside the main window shows its white page.
    bool page = false;
    const auto pageDeadline = Clock::now() + std::chrono::milliseconds(kWaitMs);
    while (!page && Clock::now() < pageDeadline)
        page = StvCaptureXWindow(display_.c_str(), std::stoul(mainId), &main) && pageShown(main);
    EXPECT_TRUE(page) << "no score page shows in the main window";
    EXPECT_TRUE(Xdotool({"search", "--onlyvisible", "--name", "^Open$"}).empty());
}

TEST_F(FileOpenDialogOnScreen, SaveAsShowsTheProgramsOwnDialogAndTheNameTypedThereIsWritten)
{
    const fs::path program = fs::read_symlink("/proc/self/exe").parent_path() / "StavioVistel";
    const Started run = Start(program.string(), {(root_ / "scores" / "chosen.stv").string()});
    std::string output;
    ASSERT_TRUE(stvtest::WaitForOutput(run.output, output, "chosen.stv: opened", kWaitMs)) << output;
    const std::vector<std::string> mains = Search("^Stavio Vistel");
    ASSERT_FALSE(mains.empty());
    const std::string mainId = mains.front();

    constexpr UINT kSaveAsCommand = 57604;
    int titleLeft = 0, titleWidth = 0;
    ASSERT_TRUE(stvtest::MenuBarTitle("File", &titleLeft, &titleWidth));
    const int item = stvtest::MenuItemCentre("File", kSaveAsCommand);
    ASSERT_GT(item, 0) << "File > Save As is not in the menu";
    const std::vector<std::string> before = Xdotool({"search", "--onlyvisible", "--class", "Stavio"});
    const int menuBar = GetSystemMetrics(SM_CYMENU);
    Xdotool({"mousemove", "--window", mainId, std::to_string(titleLeft + 12), std::to_string(menuBar / 2), "click",
             "1"});
    const std::string popup = NewWindow(before);
    ASSERT_FALSE(popup.empty()) << "the File menu did not open";
    Xdotool({"mousemove", "--window", popup, "40", std::to_string(item), "click", "1"});

    // The dialog with the program's hook: a new window of its own, starting
    // in the score's folder with the score's name in its box.
    // The menu may still be on the screen as the dialog comes up.
    std::vector<std::string> seen = before;
    seen.push_back(popup);
    const std::string dialog = NewWindow(seen);
    ASSERT_FALSE(dialog.empty()) << "File > Save As showed no dialog";
    // The score's name is selected in the box: the name typed replaces it.
    Xdotool({"type", "--window", dialog, "--delay", "5", "copy"});
    Xdotool({"key", "--window", dialog, "Return"});

    // Written under the name typed with the document's extension added.
    const fs::path written = root_ / "scores" / "copy.stv";
    const auto deadline = Clock::now() + std::chrono::milliseconds(kWaitMs);
    bool saved = false;
    while (!saved && Clock::now() < deadline)
        saved = !Xdotool({"search", "--onlyvisible", "--class", "Stavio"}).empty() && fs::exists(written) &&
                fs::file_size(written) > 0;
    EXPECT_TRUE(saved) << output;
}

}  // namespace
}  // namespace file_open_dialog_on_screen_test
