// The program on a real screen: an X server of the test's own (Xvfb, started
// and ended by the test) shows the main window with its
// toolbar and status bar, a second start's files open in it, and the window
// manager's close request asks about the changed document in a box on the
// screen before it ends the program in order. Every wait has a time
// limit and waits on an event (output arriving, a process ending, the window
// appearing on the display).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "screen/screen.h"
#include "velmar/db/document_switching.h"
#include "velmar/docfile/transport_file_writer.h"
#include "velmar/util/velmarfile.h"
#include "stv/shell/main_frame.h"
#include "win32/winuser.h"
#include "support/program_on_screen.h"

namespace main_window_on_screen_test {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kWaitMs = 30000;

fs::path ProgramFolder()
{
    return fs::read_symlink("/proc/self/exe").parent_path();
}


using Started = stvtest::SpawnedProgram;

class MainWindowOnScreen : public ::testing::Test, protected stvtest::ProgramOnScreen {
protected:
    void SetUp() override
    {
        if (!ScreenToolsFound())
            GTEST_SKIP() << "Xvfb and xdotool are needed (scripts/deps installs them)";
        const std::string failed = StartProgramScreen("stv-screen");
        ASSERT_TRUE(failed.empty()) << failed;
    }

    void TearDown() override { StopProgramScreen(); }

    static int WaitForExit(pid_t pid, int timeoutMs = kWaitMs) { return stvtest::WaitForExit(pid, timeoutMs); }

    static bool WaitForOutput(int fd, std::string& output, const std::string& text, int timeoutMs = kWaitMs)
    {
        return stvtest::WaitForOutput(fd, output, text, timeoutMs);
    }

    std::string FileText(const fs::path& path) const
    {
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
};

TEST_F(MainWindowOnScreen, TheMainWindowShowsItsBarsTakesASecondStartsFileAndClosesInOrder)
{
    const fs::path program = ProgramFolder() / "StavioVistel";
    const fs::path score = fs::path(STV_SOURCE_DIR) / "testdata" / "scores" / "sample.stv";
    fs::copy_file(score, root_ / "second.stv");
    // An import in the lower-case transport form (the form the engine reads).
    {
        const int16_t made = int16_t(NewDocument());
        ASSERT_GT(made, 0);
        VELMARFILE transport;
        transport.SetPathFrom((root_ / "import.vtf").c_str());
        ASSERT_EQ(transport.Open(kFileOpenWrite), 0);
        ASSERT_EQ(WriteTransportFile(transport, false, false), 0);
        transport.Close();
        CloseDocument(made);
        std::fstream lower(root_ / "import.vtf", std::ios::binary | std::ios::in | std::ios::out);
        lower.seekp(7);
        lower.put('t');
    }
    const Started first = Start(program.string(), {score.string()});
    std::string output;
    ASSERT_TRUE(WaitForOutput(first.output, output, "sample.stv: opened")) << output;

    // The main window, of class "Stavio", titled with text 7795 of the
    // resource library ("Stavio Vistel ") and the version (what the frame's
    // title is here, where no resource library is loaded), then the name of
    // the maximised score window in front.
    const std::vector<std::string> found = Xdotool({"search", "--sync", "--onlyvisible", "--class", "Stavio"});
    ASSERT_FALSE(found.empty());
    ASSERT_FALSE(CMainFrame::FrameTitle().empty());
    const std::string ending = CMainFrame::FrameTitle() + " - [sample.stv]";
    std::string mainId;
    std::string names;
    for (const std::string& id : found) {
        const std::vector<std::string> name = Xdotool({"getwindowname", id});
        if (name.empty())
            continue;
        names += name[0] + "; ";
        const std::string& title = name[0];
        if (title.rfind("Stavio Vistel ", 0) == 0 && title.size() >= ending.size() &&
            title.compare(title.size() - ending.size(), ending.size(), ending) == 0)
            mainId = id;
    }
    ASSERT_FALSE(mainId.empty()) << "windows: " << names;

    // The picture: the toolbar at the top and the status bar at the bottom in
    // the button face colour, the document's white view between them. The
    // picture reaches the screen just after the window is mapped, so the
    // screen is read until it shows the bars (within the time limit).
    const uint32_t face = StvRgbOfColorref(GetSysColor(COLOR_BTNFACE));
    const uint32_t white = StvRgbOfColorref(GetSysColor(COLOR_WINDOW));
    StvScreenImage picture;
    bool bars = false;
    const auto deadline = Clock::now() + std::chrono::milliseconds(kWaitMs);
    while (!bars && Clock::now() < deadline) {
        if (!StvCaptureXWindow(display_.c_str(), std::stoul(mainId), &picture) || picture.width < 400)
            continue;
        // The toolbar lies below the menu bar.
        const int menuBar = GetSystemMetrics(SM_CYMENU);
        const RECT toolbar{0, menuBar + 2, picture.width, menuBar + 26};
        const RECT status{0, picture.height - 20, picture.width, picture.height};
        bars = picture.CountColour(toolbar, face) > picture.width * 24 / 2 &&
               picture.CountColour(status, face) > picture.width * 20 / 4;
    }
    if (!bars)
        StvWriteScreenImagePpm(picture, (fs::current_path() / "main-window-on-screen.ppm").c_str());
    ASSERT_TRUE(bars) << "the toolbar or the status bar is missing from the window's picture";
    EXPECT_EQ(picture.width, 1280);
    EXPECT_EQ(picture.height, 1024);
    const RECT middle{picture.width / 4, picture.height / 3, picture.width * 3 / 4, picture.height * 2 / 3};
    // The score window in the middle shows its white page on the grey desk.
    const int middleArea = (picture.width / 2) * (picture.height / 3);
    const int paper = picture.CountColour(middle, white);
    EXPECT_GT(paper + picture.CountColour(middle, 0xC0C0C0), middleArea * 9 / 10);
    EXPECT_GT(paper, middleArea / 3);

    // A second start hands its files over and ends; they open as further
    // documents in the first, the import as an untitled one.
    const Started second =
        Start(program.string(), {(root_ / "second.stv").string(), (root_ / "import.vtf").string()});
    EXPECT_EQ(WaitForExit(second.pid), 0);
    EXPECT_TRUE(WaitForOutput(first.output, output, "second.stv: opened")) << output;
    EXPECT_TRUE(WaitForOutput(first.output, output, "import.vtf: opened")) << output;

    // The window manager's close request: the changed import asks whether
    // to save it, in a box of its own on the screen. Escape (Cancel) keeps
    // the program open, so the next request asks again; No ends the program
    // in order.
    for (const char* key : {"Escape", "n"}) {
        SCOPED_TRACE(key);
        ASSERT_TRUE(StvRequestXWindowClose(display_.c_str(), std::stoul(mainId)));
        const std::vector<std::string> box = Xdotool({"search", "--sync", "--onlyvisible", "--name", "^Stavio Vistel$"});
        ASSERT_EQ(box.size(), 1u);
        Xdotool({"key", "--window", box[0], key});
        // The box is gone before the next request.
        if (std::string(key) == "Escape")
            WaitForGone(box[0], "^Stavio Vistel$");
    }
    EXPECT_EQ(WaitForExit(first.pid), 0) << output;
    WaitForOutput(first.output, output, "\x01", 2000);  // the rest, to the end
    size_t asked = 0;
    for (size_t at = output.find("Save the changes to Untitled"); at != std::string::npos;
         at = output.find("Save the changes to Untitled", at + 1))
        ++asked;
    EXPECT_EQ(asked, 2u) << output;
    EXPECT_NE(FileText(root_ / "config" / "Vistel.ini").find("LoadWinPos=1"), std::string::npos);
    EXPECT_NE(FileText(root_ / "config" / "registry.reg").find("WindowPos"), std::string::npos);
}

TEST_F(MainWindowOnScreen, TheMouseChoosesExitFromTheFileMenu)
{
    const fs::path program = ProgramFolder() / "StavioVistel";
    const Started run = Start(program.string(), {"-x"});
    const std::vector<std::string> found = Xdotool({"search", "--sync", "--onlyvisible", "--class", "Stavio"});
    ASSERT_EQ(found.size(), 1u);
    // The File title at the left of the menu bar opens its popup under it,
    // a window of its own.
    const int menuBar = GetSystemMetrics(SM_CYMENU);
    Xdotool({"mousemove", "--window", found[0], "12", std::to_string(menuBar / 2), "click", "1"});
    std::vector<std::string> shown;
    const auto deadline = Clock::now() + std::chrono::milliseconds(kWaitMs);
    while (shown.size() < 2 && Clock::now() < deadline)
        shown = Xdotool({"search", "--onlyvisible", "--class", "Stavio"});
    ASSERT_EQ(shown.size(), 2u);
    // Its last item is Exit (New, Open, a separator, Print Setup, a
    // separator, Exit: items 20 pixels high, separators 8, after a 2-pixel
    // border): a click there ends the program in order.
    const int exitY = menuBar + 2 + 4 * 20 + 2 * 8 - 10 + 2;
    Xdotool({"mousemove", "40", std::to_string(exitY), "click", "1"});
    EXPECT_EQ(WaitForExit(run.pid), 0);
    EXPECT_NE(FileText(root_ / "config" / "Vistel.ini").find("LoadWinPos=1"), std::string::npos);
}

}  // namespace
}  // namespace main_window_on_screen_test
