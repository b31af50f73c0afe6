// The document count over a score of our own: the staff measures in use are
// shown at every tenth while counting and in full at the end, a staff
// measure holding only a whole rest is in use but holds no music, Cancel
// while the systems are counted leaves the measure counts alone, the parent
// is disabled throughout, and the final wait ends on OK or when the window
// goes without a command. On an X server of the test's own the dialog's
// window is on the server while the counting runs, read back from the
// server, and a click on its Cancel through xdotool stops the counting.
#include "stv/pagetools/document_count_dialog.h"

#include <gtest/gtest.h>
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <iterator>
#include <string>
#include <vector>

#include "screen/screen.h"
#include "support/scoped_environment.h"
#include "support/score_building.h"
#include "support/spawned_program.h"
#include "support/xvfb_server.h"
#include "velmar/db/current_state.h"
#include "velmar/db/document_switching.h"
#include "velmar/db/undo_edit.h"
#include "velmar/layout/staff_system_spec.h"
#include "velmar/layout/layout_update.h"
#include "velmar/util/app_globals.h"
#include "velmar/util/music_window.h"
#include "win32/windows.h"
#include "support/measure_growth.h"

namespace document_count_dialog_test {

namespace {

const std::string kAnnotation = std::string(STV_SOURCE_DIR) + "/fonts/annotations/Cambrel.fan";
constexpr int16_t kMusicFont = 1;
constexpr int16_t kMeasures = 8;
constexpr int16_t kQuarter = 1024;
constexpr int16_t kWhole = 4096;
constexpr UINT kWatchMessage = WM_APP + 1;
constexpr UINT kCloseMessage = WM_APP + 2;
constexpr UINT kScreenMessage = WM_APP + 3;
constexpr int kScreenWaitMs = 30000;
constexpr const char* kWatcherClass = "CountWatcher";

enum class Step { None, CancelAtOnce, OkWhenDone, DestroyWhenDone, CancelOnScreen };

// What the watcher saw and what it is to do.
struct Watch {
    Step step = Step::None;
    HWND dialog = nullptr;
    HWND watcher = nullptr;
    std::vector<std::string> used;     // every text item 105 was given
    std::vector<std::string> music;    // every text item 106 was given
    std::vector<std::string> status;   // every text item 101 was given
    bool parentDisabled = false;
    bool okShownWhenDone = false;
    WNDPROC usedProc = nullptr;
    WNDPROC musicProc = nullptr;
    WNDPROC statusProc = nullptr;
    std::string display;           // the X server, for the screen step
    bool shownOnServer = false;    // the server had the dialog's window while counting
    bool cancelClicked = false;
};

Watch g_watch;

std::string Text(LPARAM lParam)
{
    return lParam ? reinterpret_cast<const char*>(lParam) : "";
}

LRESULT CALLBACK UsedProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_SETTEXT) {
        g_watch.used.push_back(Text(lParam));
        if (g_watch.step == Step::CancelOnScreen && g_watch.used.back() == "10")
            PostMessageA(g_watch.watcher, kScreenMessage, 0, 0);
    }
    return CallWindowProcA(g_watch.usedProc, window, message, wParam, lParam);
}

LRESULT CALLBACK MusicProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_SETTEXT)
        g_watch.music.push_back(Text(lParam));
    return CallWindowProcA(g_watch.musicProc, window, message, wParam, lParam);
}

LRESULT CALLBACK StatusProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_SETTEXT) {
        g_watch.status.push_back(Text(lParam));
        if (g_watch.status.back() == "Done." && g_watch.step != Step::None)
            PostMessageA(g_watch.watcher, kCloseMessage, 0, 0);
    }
    return CallWindowProcA(g_watch.statusProc, window, message, wParam, lParam);
}

// While the counting runs, the dialog's window on the server, and a click
// on its Cancel as a person's mouse makes it. The server maps the window in
// its own time: the look is repeated, each time after the dialog is brought
// up to date as the counting does between its steps, until the server
// answers with the window's picture. The click is waited for until the
// screen has it.
void LookAndClickCancel()
{
    HWND dialog = g_watch.dialog;
    StvScreen* screen = StvGetScreen();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kScreenWaitMs);
    unsigned long id = 0;
    while (std::chrono::steady_clock::now() < deadline) {
        UpdateWindow(dialog);
        StvPresentScreenNow();
        id = StvScreenWindowId(dialog);
        StvScreenImage shown;
        if (id != 0 && StvCaptureXWindow(g_watch.display.c_str(), id, &shown) && shown.width > 0) {
            RECT window{};
            GetWindowRect(dialog, &window);
            g_watch.shownOnServer = shown.width == window.right - window.left;
            break;
        }
        pollfd wait{screen->EventDescriptor(), POLLIN, 0};
        poll(&wait, 1, 50);
    }
    if (id == 0)
        return;
    RECT window{};
    RECT cancel{};
    GetWindowRect(dialog, &window);
    GetWindowRect(GetDlgItem(dialog, IDCANCEL), &cancel);
    const int x = (cancel.left + cancel.right) / 2 - window.left;
    const int y = (cancel.top + cancel.bottom) / 2 - window.top;
    std::vector<std::string> env = stvtest::EnvironmentWithout({"DISPLAY="});
    env.push_back("DISPLAY=" + g_watch.display);
    stvtest::SpawnedProgram run = stvtest::SpawnProgram(
        "xdotool", {"mousemove", "--window", std::to_string(id), std::to_string(x), std::to_string(y), "click", "1"},
        env, "/tmp");
    std::string line;
    while (run.output >= 0 && stvtest::ReadLine(run.output, line, kScreenWaitMs)) {
    }
    stvtest::WaitForExit(run.pid, kScreenWaitMs);
    stvtest::EndSpawnedProgram(run);
    // The press and release reach the program as queued messages for the
    // button; the counting's next pump delivers them.
    HWND button = GetDlgItem(dialog, IDCANCEL);
    const auto clickDeadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kScreenWaitMs);
    MSG pending{};
    while (std::chrono::steady_clock::now() < clickDeadline) {
        screen->ProcessEvents();
        if (PeekMessageA(&pending, button, WM_LBUTTONUP, WM_LBUTTONUP, PM_NOREMOVE)) {
            g_watch.cancelClicked = true;
            return;
        }
        pollfd wait{screen->EventDescriptor(), POLLIN, 0};
        poll(&wait, 1, 50);
    }
}

WNDPROC Subclass(HWND dialog, int item, WNDPROC proc)
{
    return reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(GetDlgItem(dialog, item), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(proc)));
}

LRESULT CALLBACK WatcherProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == kWatchMessage) {
        // The first pump of the counting: the dialog is up.
        g_watch.dialog = FindWindowA(nullptr, "Document Count");
        if (!g_watch.dialog)
            return 0;
        g_watch.parentDisabled = !IsWindowEnabled(GetParent(g_watch.dialog));
        g_watch.usedProc = Subclass(g_watch.dialog, kCountStaffMeasuresUsedItem, UsedProc);
        g_watch.musicProc = Subclass(g_watch.dialog, kCountStaffMeasuresWithMusicItem, MusicProc);
        g_watch.statusProc = Subclass(g_watch.dialog, kCountStatusItem, StatusProc);
        if (g_watch.step == Step::CancelAtOnce)
            PostMessageA(g_watch.dialog, WM_COMMAND, IDCANCEL, 0);
        return 0;
    }
    if (message == kScreenMessage && g_watch.dialog) {
        LookAndClickCancel();
        return 0;
    }
    if (message == kCloseMessage && g_watch.dialog) {
        g_watch.okShownWhenDone = IsWindowVisible(GetDlgItem(g_watch.dialog, IDOK)) &&
                                  !IsWindowVisible(GetDlgItem(g_watch.dialog, IDCANCEL));
        if (g_watch.step == Step::OkWhenDone)
            PostMessageA(g_watch.dialog, WM_COMMAND, IDOK, 0);
        else
            DestroyWindow(g_watch.dialog);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace

class DocumentCount : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(ResourceLibraryHandle || LoadResourceLibrary());
        std::copy(std::begin(DefaultFonts), std::end(DefaultFonts), std::begin(savedFonts));
        keptAnnotations = GetFontAnnotations();
        UseMusicFontForEveryDefaultFont(kMusicFont);
        ASSERT_TRUE(AddFontAnnotationFile(kAnnotation));
        keptUndoState = UndoRecordingState;
        UndoRecordingState = kUndoRecordingDisabled;
        ASSERT_TRUE(RegisterProgramWindowClasses());
        WNDCLASSA watcherClass{};
        watcherClass.lpfnWndProc = WatcherProc;
        watcherClass.lpszClassName = kWatcherClass;
        RegisterClassA(&watcherClass);
        parent = CreateWindowExA(0, kSelHandleWindowClass, "music", WS_OVERLAPPEDWINDOW, 0, 0, 800, 600, nullptr,
                                 nullptr, nullptr, nullptr);
        ASSERT_NE(parent, nullptr);
        g_watch = Watch{};
        g_watch.watcher =
            CreateWindowExA(0, kWatcherClass, "watcher", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(g_watch.watcher, nullptr);
        document = NewDocument();
        ASSERT_GT(document, 0);
    }
    void TearDown() override
    {
        if (document > 0)
            CloseDocument(int16_t(document));
        DestroyWindow(g_watch.watcher);
        DestroyWindow(parent);
        g_watch = Watch{};
        UndoRecordingState = keptUndoState;
        GetFontAnnotations().Assign(keptAnnotations);
        std::copy(std::begin(savedFonts), std::end(savedFonts), std::begin(DefaultFonts));
    }

    // Three staves over eight measures of quarter notes, less the staff
    // measures left out; a whole rest alone where asked.
    static void BuildScore(int leftOut, bool wholeRestInLast)
    {
        AddMusicFontToFontTable(uint16_t(kMusicFont));
        EXPECT_TRUE(AddStaffToScore(1, 0, 0));
        EXPECT_TRUE(AddStaffToScore(2, 0, -288));
        EXPECT_TRUE(AddStaffToScore(3, 3, -576));
        int stored = 0;
        const int wanted = 3 * kMeasures - leftOut;
        for (int16_t m = 1; m <= kMeasures; ++m) {
            MSPEC spec;
            spec.ResetToDefaults();
            spec.record.measpace = 450;
            spec.record.beats = 4;
            spec.record.divBeat = kQuarter;
            spec.record.dispBeats = 4;
            spec.record.dispDivBeat = kQuarter;
            EXPECT_EQ(spec.Append(), m);
            for (int16_t staff = 1; staff <= 3; ++staff) {
                if (stored++ >= wanted)
                    continue;
                StoreScoreLayer(staff, m, {{kQuarter, {{4}}}, {kQuarter, {{2}}}, {kQuarter, {{3}}}, {kQuarter, {{1}}}});
            }
        }
        if (wholeRestInLast)
            StoreScoreLayer(3, kMeasures, {{kWhole, {}}});
        UpdateLayoutFromMeasure(true, 1, -1, false, false);
    }

    void Count(Step step)
    {
        g_watch.step = step;
        PostMessageA(g_watch.watcher, kWatchMessage, 0, 0);
        ShowDocumentCounts(parent);
    }

    int32_t document = 0;
    HWND parent = nullptr;
    FONTSPEC savedFonts[std::size(DefaultFonts)]{};
    FontAnnotationList keptAnnotations;
    int32_t keptUndoState = 0;
};

TEST_F(DocumentCount, StaffMeasuresInUseShowAtEveryTenthWhileCountingAndInFullAtTheEnd)
{
    BuildScore(1, false);
    int16_t system = 0;
    ASSERT_TRUE(NextSystemNum(&system)) << "the score is laid out";
    Count(Step::OkWhenDone);
    ASSERT_NE(g_watch.dialog, nullptr);
    EXPECT_TRUE(g_watch.parentDisabled);
    EXPECT_TRUE(IsWindowEnabled(parent)) << "enabled again at the end";
    EXPECT_FALSE(IsWindow(g_watch.dialog)) << "the dialog is gone";
    EXPECT_TRUE(g_watch.okShownWhenDone);
    const std::vector<std::string> used{"0", "10", "20", "23"};
    EXPECT_EQ(g_watch.used, used);
    EXPECT_EQ(g_watch.music, used);
    const std::vector<std::string> status{"Counting measures...", "Counting staff measures...", "Done."};
    EXPECT_EQ(g_watch.status, status);
}

TEST_F(DocumentCount, AStaffMeasureOfAWholeRestAloneIsInUseButHoldsNoMusic)
{
    BuildScore(1, true);
    Count(Step::OkWhenDone);
    ASSERT_FALSE(g_watch.used.empty());
    EXPECT_EQ(g_watch.used.back(), "24");
    ASSERT_FALSE(g_watch.music.empty());
    EXPECT_EQ(g_watch.music.back(), "23");
}

TEST_F(DocumentCount, TheStaffMeasuresOfAScoreOfTheMostMeasuresItCanHaveAreCountedToTheEnd)
{
    // Measure numbers are 16 bits: the last measure a score can have.
    constexpr int16_t kLastMeasure = 0x7FFF;
    BuildScore(0, false);
    MSPEC spec;
    ASSERT_TRUE(spec.Load(1));
    ASSERT_TRUE(AppendMeasuresAsEditsTo(kLastMeasure, spec));
    StoreScoreLayer(2, kLastMeasure, {{kWhole, {{4}}}});
    Count(Step::OkWhenDone);
    ASSERT_FALSE(g_watch.used.empty());
    EXPECT_EQ(g_watch.used.back(), "25");
    ASSERT_FALSE(g_watch.music.empty());
    EXPECT_EQ(g_watch.music.back(), "25");
}

TEST_F(DocumentCount, CancelWhileTheSystemsAreCountedLeavesTheMeasureCountsAlone)
{
    BuildScore(0, false);
    int16_t system = 0;
    ASSERT_TRUE(NextSystemNum(&system));
    Count(Step::CancelAtOnce);
    ASSERT_NE(g_watch.dialog, nullptr);
    EXPECT_TRUE(g_watch.used.empty());
    EXPECT_TRUE(g_watch.music.empty());
    EXPECT_TRUE(g_watch.status.empty()) << "the systems' status stays";
    EXPECT_FALSE(IsWindow(g_watch.dialog)) << "no wait for OK after Cancel";
    EXPECT_TRUE(IsWindowEnabled(parent));
}

TEST_F(DocumentCount, TheFinalWaitEndsWhenTheWindowGoesWithoutACommand)
{
    BuildScore(0, false);
    Count(Step::DestroyWhenDone);
    ASSERT_NE(g_watch.dialog, nullptr);
    EXPECT_FALSE(IsWindow(g_watch.dialog));
    ASSERT_FALSE(g_watch.used.empty());
    EXPECT_EQ(g_watch.used.back(), "24");
    EXPECT_TRUE(IsWindowEnabled(parent));
}

TEST_F(DocumentCount, OnAnXScreenTheDialogIsShownWhileCountingAndItsCancelStopsTheCounting)
{
    if (!stvtest::OnPath("Xvfb") || !stvtest::OnPath("xdotool"))
        GTEST_SKIP() << "Xvfb and xdotool are needed (scripts/deps installs them)";
    stvtest::XvfbServer server;
    ASSERT_TRUE(server.Start("1024x768x24", kScreenWaitMs)) << "Xvfb did not start";
    ScopedEnvironment onDisplay("DISPLAY", server.Display());
    ScopedEnvironment real("STV_HEADLESS", "0");
    StvScreen* screen = StvStartScreen();
    if (!screen || screen->Kind() != StvScreenKind::X11)
        GTEST_SKIP() << "this process started its screen headless already";
    struct StopScreen {
        ~StopScreen() { StvStopScreen(); }
    } stop;
    BuildScore(0, false);
    g_watch.display = server.Display();
    Count(Step::CancelOnScreen);
    ASSERT_NE(g_watch.dialog, nullptr);
    EXPECT_TRUE(g_watch.shownOnServer) << "the server had the dialog's window while counting";
    EXPECT_TRUE(g_watch.cancelClicked);
    const std::vector<std::string> stopped{"0", "10"};
    EXPECT_EQ(g_watch.used, stopped) << "the counting stopped at the click";
    EXPECT_TRUE(std::find(g_watch.status.begin(), g_watch.status.end(), "Done.") == g_watch.status.end());
    EXPECT_FALSE(IsWindow(g_watch.dialog)) << "no wait for OK after Cancel";
    EXPECT_TRUE(IsWindowEnabled(parent));
}

}  // namespace document_count_dialog_test
