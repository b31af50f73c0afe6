// The main frame: its placement across starts, the playback and lock filter
// of its commands, and the command lines other starts hand over.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>
#include <string>

#include "mfc/afxwin.h"
#include "saved_folders.h"
#include "stv/shell/command_line_info.h"
#include "stv/shell/main_frame.h"
#include "velmar/settings/folder_paths.h"
#include "velmar/settings/settings_access.h"
#include "velmar/util/app_globals.h"
#include "velmar/util/platform_services.h"
#include "velmar/util/version_names.h"
#include "win32/winbase.h"
#include "win32/winuser.h"

namespace main_frame_test {
namespace {

namespace fs = std::filesystem;

// Opens and closes real main frames to see what one start leaves for the next, and sends them
// commands and command lines while they are open. The fixture sets up a fresh folder with the ini
// path in it, a profile key with known values and the window class, which has to exist before a
// frame loads. StartAndClose plays one whole start; what passes between two starts goes through
// settings and profile, since the frame itself is destroyed. The rules for routing commands and
// splitting lines are also checked on their own, without a window.
class MainFrameTest : public ::testing::Test {
protected:
    // Being the first member, it is built before SetUp changes the ini path and destroyed last,
    // after TearDown.
    SavedFolders savedFolders_;

    void SetUp() override
    {
        // mkdtemp replaces the six X characters in place, so it needs a writable string, and root_
        // can be taken from it only after the call.
        std::string pattern = (fs::temp_directory_path() / "stv-frame-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        std::snprintf(ProgramIniPath, sizeof ProgramIniPath, "%s", (root_ / "Vistel.ini").c_str());
        app_.SetRegistryKey("Tessitron\\StavioFrameTest");
        // With a registry key set, the profile lives in the registry and not in the temporary
        // folder. What an earlier test stored there would survive, so placement and toolbar start
        // from fixed values.
        app_.WriteProfileString(kFrameProfileSection, kFrameProfilePlacement, "");
        app_.WriteProfileInt(kFrameProfileSection, kFrameProfileToolbarShowing, 1);
        char className[41] = {};
        LoadStringA(GetModuleHandleA(nullptr), kMainWindowClassStringId, className, sizeof className);
        className_ = className;
        // An empty name would mean that the string resource was not found, and loading the frame
        // would then fail for a reason hard to see.
        ASSERT_FALSE(className_.empty());
        WNDCLASSA record{};
        record.lpfnWndProc = AfxWndProc;
        record.lpszClassName = className_.c_str();
        // This runs again for later tests with the same class name; the result is not checked, as
        // the class may already be registered.
        RegisterClassA(&record);
    }
    void TearDown() override
    {
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }

    // One start and close of the frame; answers what the start placed.
    struct Run {
        bool maximized = false;
        bool toolbar = false;
        bool barState = false;
        RECT rect{};
    };
    // The callback is a plain function pointer, so a lambda passed here cannot capture anything.
    // It may move or resize the window freely, because the Run is filled before it is called and
    // describes what the start itself produced.
    Run StartAndClose(void (*whileOpen)(HWND) = nullptr)
    {
        Run run;
        CMainFrame frame;
        // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot be used in
        // a function that returns a Run.
        EXPECT_TRUE(frame.LoadFrame(128, WS_OVERLAPPEDWINDOW));
        run.maximized = IsZoomed(frame.GetSafeHwnd()) != FALSE;
        run.toolbar = frame.IsToolbarShown();
        run.barState = frame.BarStateLoaded();
        GetWindowRect(frame.GetSafeHwnd(), &run.rect);
        if (whileOpen)
            whileOpen(frame.GetSafeHwnd());
        frame.CloseMainWindow(false);
        MSG msg{};
        // Messages left by the closed window are removed without being dispatched, so that they do
        // not reach the next frame on this thread.
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
        return run;
    }

    fs::path root_;
    CWinApp app_{"StavioVistel"};
    std::string className_;
};

TEST_F(MainFrameTest, FirstStartIsMaximisedAndTheCloseWritesPlacementForTheNextStart)
{
    const Run first = StartAndClose([](HWND window) {
        // The frame starts maximised, so it is restored first; the move then sets its normal
        // rectangle.
        ShowWindow(window, SW_RESTORE);
        MoveWindow(window, 40, 30, 700, 500, TRUE);
    });
    EXPECT_TRUE(first.maximized);
    EXPECT_TRUE(first.toolbar);
    EXPECT_FALSE(first.barState);
    // The close itself switches loading on, which is what makes the second start read the
    // placement. The default of -1 tells a missing setting from a stored 0.
    EXPECT_EQ(GetSettingInt(kSettingLoadWinPos, -1), 1);
    const std::string saved = app_.GetProfileString(kFrameProfileSection, kFrameProfilePlacement, "");
    // The order is that of WINDOWPLACEMENT: flags, show command, minimised point, maximised point,
    // normal rectangle. The rectangle holds edges, not sizes: 40 + 700 = 740 and 30 + 500 = 530.
    // Show command 1 is a normal window.
    EXPECT_EQ(saved, "0,1,-1,-1,-1,-1,40,30,740,530");
    WINDOWPLACEMENT parsed{};
    ASSERT_TRUE(ParseWindowPlacement(saved.c_str(), &parsed));
    // The size of the 32-bit layout: three 4-byte fields, two points of 8 bytes and a rectangle of
    // 16 make 44.
    EXPECT_EQ(parsed.length, 44u);

    const Run second = StartAndClose();
    EXPECT_FALSE(second.maximized);
    // The bar state was not there on the first start; it loads now because the close before stored
    // it.
    EXPECT_TRUE(second.barState);
    EXPECT_EQ(second.rect.left, 40);
    EXPECT_EQ(second.rect.top, 30);
    EXPECT_EQ(second.rect.right, 740);
    EXPECT_EQ(second.rect.bottom, 530);
}

TEST_F(MainFrameTest, AMaximisedCloseRestoresMaximisedWithItsNormalRectangle)
{
    // The order matters: the move while restored sets the normal rectangle, and maximising
    // afterwards leaves it in place. It is saved as 10,20,310,220 with show command 3, maximised,
    // and flag 2, restore to maximised.
    StartAndClose([](HWND window) {
        ShowWindow(window, SW_RESTORE);
        MoveWindow(window, 10, 20, 300, 200, TRUE);
        ShowWindow(window, SW_SHOWMAXIMIZED);
    });
    EXPECT_EQ(app_.GetProfileString(kFrameProfileSection, kFrameProfilePlacement, ""),
              "2,3,-1,-1,-1,-1,10,20,310,220");
    const Run next = StartAndClose();
    EXPECT_TRUE(next.maximized);
}

TEST_F(MainFrameTest, AMalformedPlacementGivesAMaximisedFrame)
{
    // Loading must be on, or the frame would not look at the stored text and the test would prove
    // nothing.
    SetSettingBool(kSettingLoadWinPos, true);
    // Nothing at all, too few numbers, ten fields that are not numbers, and nine numbers where ten
    // are needed.
    for (const char* text : {"", "1,2,3", "a,b,c,d,e,f,g,h,i,j", "0,1,-1,-1,-1,-1,40,30,740"}) {
        SCOPED_TRACE(text);
        app_.WriteProfileString(kFrameProfileSection, kFrameProfilePlacement, text);
        SetSettingBool(kSettingSaveWinPos, false);
        EXPECT_TRUE(StartAndClose().maximized);
        WINDOWPLACEMENT placement{};
        EXPECT_FALSE(ParseWindowPlacement(text, &placement));
    }
}

TEST_F(MainFrameTest, AHiddenToolbarStaysHiddenWhenPlacementIsRestored)
{
    // The stored toolbar value counts only while loading is on: the same 0 hides the toolbar in
    // the first run and is ignored in the second.
    SetSettingBool(kSettingLoadWinPos, true);
    app_.WriteProfileInt(kFrameProfileSection, kFrameProfileToolbarShowing, 0);
    EXPECT_FALSE(StartAndClose().toolbar);
    SetSettingBool(kSettingLoadWinPos, false);
    // Written again so that the second run starts from 0, whatever the close of the first one
    // stored.
    app_.WriteProfileInt(kFrameProfileSection, kFrameProfileToolbarShowing, 0);
    EXPECT_TRUE(StartAndClose().toolbar);
}

TEST_F(MainFrameTest, TheTitleIsTheProgramTextAndItsVersionOnlyWithAddToTitle)
{
    char version[64] = {};
    FormatVersionNamePlain(kProgramVersionWord, kVersionFamilyCurrent, kProgramProductKind, version,
                           sizeof version);
    char text[100] = {};
    LoadResString(7795, text, sizeof text);
    // The version follows the program text directly; a space between them would have to come from
    // one of the two.
    const std::string expected = std::string(text) + version;
    EXPECT_EQ(CMainFrame::FrameTitle(), expected);
    // 0x8000 is the MFC frame style FWS_ADDTOTITLE, the one difference between the two runs.
    for (const DWORD style : {DWORD(WS_OVERLAPPEDWINDOW | 0x8000), DWORD(WS_OVERLAPPEDWINDOW)}) {
        CMainFrame frame;
        ASSERT_TRUE(frame.LoadFrame(128, style));
        char title[128] = {};
        frame.GetWindowText(title, sizeof title);
        // One line serves both styles: the title has to equal the expected text with the bit set
        // and must differ from it without the bit.
        EXPECT_EQ(std::string(title) == expected, (style & 0x8000) != 0) << title;
        SetSettingBool(kSettingSaveWinPos, false);
        frame.CloseMainWindow(false);
    }
}

TEST(MainFrameRouting, OnlyTransportCommandsRouteWhilePlayingAndNothingWhileLocked)
{
    struct Case {
        UINT id;
        bool playing;
        bool locked;
        bool routes;
    };
    // The columns are command, playing, locked and the expected answer. The commands let through
    // during playback are not a plain range: 9904, 9907 and 9909 are stopped among their
    // neighbours. The lock is stronger than playback, so 9900, which routes while playing, is
    // refused once locked as well.
    const Case cases[] = {
        {10006, false, false, true},
        {9900, true, false, true},  {9901, true, false, true},  {9902, true, false, true},
        {9903, true, false, true},  {9904, true, false, false}, {9905, true, false, true},
        {9906, true, false, true},  {9907, true, false, false}, {9908, true, false, true},
        {9909, true, false, false}, {10006, true, false, false},
        {9905, false, true, false}, {9900, true, true, false},  {10006, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(FrameCommandRoutes(c.id, c.playing, c.locked), c.routes);
    }
}

TEST_F(MainFrameTest, FilteredCommandsAreGreyedInTheFrameMenuAndTaken)
{
    CMainFrame frame;
    ASSERT_TRUE(frame.LoadFrame(128, WS_OVERLAPPEDWINDOW));
    HMENU bar = CreateMenu();
    AppendMenuA(bar, MF_STRING, 10006, "Save");
    AppendMenuA(bar, MF_STRING, 9905, "Play");
    // From here the bar belongs to the window, and Windows destroys an attached menu along with
    // it, so there is no DestroyMenu call.
    SetMenu(frame.GetSafeHwnd(), bar);
    // True means that the filter has taken the command and it goes no further, the reverse of what
    // FrameCommandRoutes answers.
    EXPECT_FALSE(frame.FilterCommand(10006));
    frame.SetPlaybackRunning(true);
    EXPECT_TRUE(frame.FilterCommand(10006));
    EXPECT_FALSE(frame.FilterCommand(9905));
    EXPECT_TRUE(GetMenuState(bar, 10006, MF_BYCOMMAND) & MF_GRAYED);
    EXPECT_FALSE(GetMenuState(bar, 9905, MF_BYCOMMAND) & MF_GRAYED);
    // The lock also takes Play, which playback alone had let through, and greys it in the menu.
    frame.DisableInterface(true);
    EXPECT_TRUE(frame.FilterCommand(9905));
    EXPECT_TRUE(GetMenuState(bar, 9905, MF_BYCOMMAND) & MF_GRAYED);
    frame.EnableInterface();
    frame.SetPlaybackRunning(false);
    EXPECT_FALSE(frame.FilterCommand(9905));
    SetSettingBool(kSettingSaveWinPos, false);
    frame.CloseMainWindow(false);
}

TEST_F(MainFrameTest, ForwardedLinesAreBoundByTheirByteCountAndDroppedUnderAModalDialog)
{
    CMainFrame frame;
    ASSERT_TRUE(frame.LoadFrame(128, WS_OVERLAPPEDWINDOW));
    HWND window = frame.GetSafeHwnd();
    // No terminating zero inside the count: the bytes after it are not read.
    char unterminated[] = {'a', '.', 's', 't', 'v', 'X', 'Y', 'Z'};
    // The count of 5 covers "a.stv" exactly. Reading up to a zero instead would run on into X, Y
    // and Z and past the array.
    COPYDATASTRUCT data{0, 5, unterminated};
    EXPECT_EQ(SendMessageA(window, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data)), TRUE);
    char terminated[] = "b.stv -q\0tail";
    // Here the count is 14 and takes in the zero in the middle, so the line ends at that zero and
    // "tail" is dropped. Whichever comes first, count or zero, ends the line.
    data = COPYDATASTRUCT{0, sizeof terminated, terminated};
    SendMessageA(window, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data));
    // A modal dialog disables its owner, so a disabled frame stands for an open dialog. The line
    // sent now is not kept for later, which is why two lines are expected after three messages.
    EnableWindow(window, FALSE);
    SendMessageA(window, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data));
    EnableWindow(window, TRUE);
    ASSERT_EQ(frame.ForwardedCommandLines().size(), 2u);
    EXPECT_EQ(frame.ForwardedCommandLines()[0], "a.stv");
    EXPECT_EQ(frame.ForwardedCommandLines()[1], "b.stv -q");
    SetSettingBool(kSettingSaveWinPos, false);
    frame.CloseMainWindow(false);
}

TEST_F(MainFrameTest, ACloseDuringPlaybackStopsItAndClosesOnceThePlayCommandReturns)
{
    CMainFrame frame;
    ASSERT_TRUE(frame.LoadFrame(128, WS_OVERLAPPEDWINDOW));
    HWND window = frame.GetSafeHwnd();
    frame.SetPlaybackRunning(true);
    // During playback the close is only noted: a stop is requested, the close stays pending and
    // the window lives on, since the play command is still running on it.
    SendMessageA(window, WM_CLOSE, 0, 0);
    EXPECT_FALSE(frame.IsClosed());
    EXPECT_TRUE(IsWindow(window));
    EXPECT_TRUE(frame.IsPlaybackStopRequested());
    EXPECT_TRUE(frame.IsClosePending());
    // This posts a new WM_CLOSE instead of closing at once, so the window goes when the queue is
    // worked through below. Playback is not switched off separately; this call is enough for the
    // second close to succeed.
    frame.PlaybackReturned();
    EXPECT_FALSE(frame.IsClosePending());
    MSG msg{};
    int closes = 0;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        // Counted before the dispatch, which destroys the window. Exactly one is expected, so a
        // close is neither lost nor posted twice.
        closes += msg.message == WM_CLOSE && msg.hwnd == window ? 1 : 0;
        DispatchMessageA(&msg);
    }
    EXPECT_EQ(closes, 1);
    EXPECT_TRUE(frame.IsClosed());
    EXPECT_FALSE(IsWindow(window));
}

// Records the items in the order they are reported, with their kind and the last-item mark, and
// does not call the base class, so nothing is interpreted. The second case below gives
// "file:a.stv", "switch:q", "switch:p (last)".
struct RecordedItems : CCommandLineInfo {
    std::vector<std::string> items;
    void ParseParam(const char* param, BOOL isFlag, BOOL isLast) override
    {
        items.push_back(std::string(isFlag ? "switch:" : "file:") + param + (isLast ? " (last)" : ""));
    }
};

TEST(ForwardedCommandLine, ItemsSplitAtSpacesWithQuotedItemsAndSwitches)
{
    struct Case {
        const char* text;
        std::vector<std::string> items;
    };
    // Both - and / mark a switch and are removed, while quotes stay part of the item. An unclosed
    // quote runs to the end of the line, and an empty line reports no item, so no last mark
    // either.
    const Case cases[] = {
        {"a.stv", {"file:a.stv (last)"}},
        {"   a.stv   -q  /p", {"file:a.stv", "switch:q", "switch:p (last)"}},
        {"\"my song.stv\" b.stv", {"file:\"my song.stv\"", "file:b.stv (last)"}},
        {"\"open", {"file:\"open (last)"}},
        {"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        RecordedItems info;
        SplitForwardedCommandLine(c.text, info);
        EXPECT_EQ(info.items, c.items);
    }
}

// The open road is a plain function pointer, so its lambda cannot capture a local list and writes
// here instead. The list lives as long as the process and has to be cleared before use.
std::vector<std::string>& OpenedByRoad()
{
    static std::vector<std::string> opened;
    return opened;
}

TEST_F(MainFrameTest, EveryFileAForwardedLineNamesOpensThroughTheOpenRoad)
{
    const fs::path first = root_ / "one.stv";
    const fs::path second = root_ / "two words.stv";
    // The files must exist, as a name that matches no file is reported and not opened.
    std::ofstream(first) << "x";
    std::ofstream(second) << "x";
    OpenedByRoad().clear();
    SetOpenDocumentRoad([](const char* path) {
        OpenedByRoad().push_back(path);
        return true;
    });
    CMainFrame frame;
    ASSERT_TRUE(frame.LoadFrame(128, WS_OVERLAPPEDWINDOW));
    // The second path contains a space and needs its quotes. The splitter leaves them on, yet the
    // road is expected to receive the bare path, so they are removed in between; -q is a switch
    // and opens nothing.
    const std::string line = first.string() + " \"" + second.string() + "\" -q";
    COPYDATASTRUCT data{0, DWORD(line.size() + 1), const_cast<char*>(line.c_str())};
    SendMessageA(frame.GetSafeHwnd(), WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data));
    // Reset before the ASSERT below, which could leave the test early and keep this road set for
    // the tests that follow.
    SetOpenDocumentRoad(nullptr);
    ASSERT_EQ(OpenedByRoad().size(), 2u);
    EXPECT_EQ(OpenedByRoad()[0], first.string());
    EXPECT_EQ(OpenedByRoad()[1], second.string());
    SetSettingBool(kSettingSaveWinPos, false);
    frame.CloseMainWindow(false);
}

TEST_F(MainFrameTest, AForwardedNameThatMatchesNoFileIsToldOfWithoutFailingThisRun)
{
    ASSERT_TRUE(ResourceLibraryHandle || LoadResourceLibrary());
    // This road accepts whatever it is given, so a message box cannot come from a failed open,
    // only from the missing file.
    SetOpenDocumentRoad([](const char*) { return true; });
    CMainFrame frame;
    ASSERT_TRUE(frame.LoadFrame(128, WS_OVERLAPPEDWINDOW));
    // Cleared after the frame has loaded, so that the one box counted below comes from the
    // forwarded line.
    StvClearMessageBoxLog();
    // Compared with the count after the message: a forwarded line must not add to the missing
    // files of this run's own command line.
    const int32_t before = CountCommandLineMissingFiles();
    const std::string line = (root_ / "gone.stv").string();
    COPYDATASTRUCT data{0, DWORD(line.size() + 1), const_cast<char*>(line.c_str())};
    SendMessageA(frame.GetSafeHwnd(), WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data));
    SetOpenDocumentRoad(nullptr);
    ASSERT_EQ(StvMessageBoxLogCount(), 1);
    StvMessageBoxRecord box;
    ASSERT_TRUE(StvGetMessageBoxLog(0, &box));
    EXPECT_NE(std::string(box.text).find("gone.stv could not be found"), std::string::npos) << box.text;
    EXPECT_EQ(CountCommandLineMissingFiles(), before) << "the start that named it has ended";
    StvClearMessageBoxLog();
    SetSettingBool(kSettingSaveWinPos, false);
    frame.CloseMainWindow(false);
}

}  // namespace
}  // namespace main_frame_test
