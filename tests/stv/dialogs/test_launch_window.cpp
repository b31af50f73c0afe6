// The launch window: the choice each button records, the recent-file combo,
// the tip buttons and what the dispatcher does with a choice.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "stv/dialogs/launch_window.h"
#include "velmar/settings/settings_access.h"
#include "velmar/util/app_globals.h"
#include "velmar/dialogs/dialog_bool.h"
#include "velmar/util/platform_services.h"
#include "win32/windows.h"

namespace launch_window_test {
namespace {

namespace fs = std::filesystem;

// Run stores the test's steps here, DriveLaunchWindow calls them once the window is up, and
// TearDown empties it. The modal dialog hook takes a plain function, so a lambda with captures has
// to reach it through this variable.
std::function<void(HWND)> g_launchDriver;

// Works as the user while DoModal is blocking: it runs the test's steps, then makes sure the
// window ends. If the recorded choice is still the closing one, it sends the close button's
// command, without which DoModal would not return to a test that only looks at controls.
void DriveLaunchWindow(HWND dialog, int, void*)
{
    if (g_launchDriver)
        g_launchDriver(dialog);
    // A choice other than closing has ended the window already.
    if (GetLaunchChoice() == kLaunchChoiceClose)
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(kLaunchCloseButton, BN_CLICKED), 0);
}

// Sends the command straight to the dialog, so the handler has finished when this returns and the
// next line can check its effect. The button's own enabled state is not consulted.
void Click(HWND dialog, int item)
{
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(item, BN_CLICKED), LPARAM(GetDlgItem(dialog, item)));
}

// Positions count from 1, while CB_SETCURSEL counts from 0: position 4 selects index 3. Setting
// the selection by message raises no notification, so CBN_SELCHANGE is sent by hand.
void ChooseRecent(HWND dialog, int position)
{
    HWND combo = GetDlgItem(dialog, kLaunchRecentCombo);
    SendMessageA(combo, CB_SETCURSEL, WPARAM(position - 1), 0);
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(kLaunchRecentCombo, CBN_SELCHANGE), LPARAM(combo));
}

int ComboCount(HWND dialog)
{
    return int(SendDlgItemMessageA(dialog, kLaunchRecentCombo, CB_GETCOUNT, 0, 0));
}

// Answers in the same 1-based positions as ChooseRecent; no selection (CB_ERR, -1) comes out as 0.
int ComboSel(HWND dialog)
{
    return int(SendDlgItemMessageA(dialog, kLaunchRecentCombo, CB_GETCURSEL, 0, 0)) + 1;
}

std::string Text(int id)
{
    char text[512] = {};
    LoadResString(id, text, sizeof text);
    return text;
}

class LaunchWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here skips the test body, but TearDown still runs.
        ASSERT_TRUE(LoadResourceLibrary());
        keptResources_ = AfxGetResourceHandle();
        AfxSetResourceHandle(ResourceLibraryHandle);
        // Set before the profile writes below, so that they go under this test's own key.
        app_.SetRegistryKey("Stavio Launch Test");
        folder_ = fs::temp_directory_path() / ("stv_launch_" + std::to_string(getpid()));
        // Tests run in one process share the pid and so the folder name; emptying it keeps an
        // earlier tips file from showing up in the next test.
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        SCStvTipDlg::SetTipsFolder(folder_.c_str());
        // Puts the stored tip position back to the start, which the tip test relies on when it
        // expects the first tip in a newly opened window.
        AfxGetApp()->WriteProfileString(kTipProfileSection, "TimeStamp", "");
        AfxGetApp()->WriteProfileInt(kTipProfileSection, "FilePos", 0);
        StvSetModalDialogDriver(DriveLaunchWindow, nullptr);
        StvClearMessageBoxLog();
        // One test sets this to 0; clearing it here keeps that limit out of the tests that follow.
        SetSettingString(kSettingMaxPrevFiles, nullptr);
    }
    void TearDown() override
    {
        // The stored lambda may hold references to locals of the finished test body, so it is
        // dropped before anything else.
        g_launchDriver = nullptr;
        StvSetModalDialogDriver(nullptr, nullptr);
        SCStvTipDlg::SetTipsFolder(nullptr);
        // With an error code the removal reports a failure instead of throwing out of TearDown.
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
        // The earlier handle goes back before the library is freed, so the current resource handle
        // does not refer to an unloaded library.
        AfxSetResourceHandle(keptResources_);
        FreeResourceLibrary();
    }
    void WriteTips(const std::string& text) { std::ofstream(folder_ / "tips.txt", std::ios::binary) << text; }
    // Writes the paths as File1, File2 and so on in the order given, so the first path is the most
    // recent one. Call it before Run, since the combo is already filled when the driver's steps
    // begin.
    void WriteRecentFiles(std::initializer_list<const char*> paths)
    {
        int index = 1;
        for (const char* path : paths)
            AfxGetApp()->WriteProfileString(Text(kLaunchRecentSection).c_str(),
                                            ("File" + std::to_string(index++)).c_str(), path);
    }
    // Each call builds a new dialog and returns after it has closed, so results are read after
    // Run. The assertion leaves only this function; the calling test goes on.
    void Run(std::function<void(HWND)> drive)
    {
        g_launchDriver = std::move(drive);
        StavioLaunchDialog dialog;
        ASSERT_EQ(dialog.DoModal(), IDOK) << "the launch window did not run";
    }
    // Looks for the resource text as a part of each logged message box. SetUp clears the log, so a
    // match comes from the current test.
    static bool MessageShown(int textId)
    {
        const std::string text = Text(textId);
        for (int i = 0; i < StvMessageBoxLogCount(); ++i) {
            StvMessageBoxRecord box = {};
            if (StvGetMessageBoxLog(i, &box) && std::strstr(box.text, text.c_str()))
                return true;
        }
        return false;
    }

    CWinApp app_{"StavioVistelLaunch"};
    fs::path folder_;
    HINSTANCE keptResources_ = nullptr;
};

TEST_F(LaunchWindow, EachChoiceButtonRecordsItsChoiceAndCloses)
{
    const struct {
        int button;
        int choice;
    } cases[] = {
        {kLaunchCloseButton, 1},   {kLaunchNewButton, 2},   {kLaunchChoice3Button, 3},
        {kLaunchWizardButton, 4},  {kLaunchChoice5Button, 5}, {kLaunchChoice6Button, 6},
        {kLaunchOpenButton, 7},    {kLaunchNotexioButton, 9}, {kLaunchStartButton, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        Run([&](HWND dialog) {
            // The previous case left its own choice behind, for example 2 after the New button, so
            // this also shows that opening the window resets the choice to 1.
            EXPECT_EQ(GetLaunchChoice(), 1);
            Click(dialog, c.button);
        });
        EXPECT_EQ(GetLaunchChoice(), c.choice);
    }
}

// The buttons without a picture of their own show their captions, not a
// bitmap of another control (the tempo button's strip of note values).
TEST_F(LaunchWindow, NewDocumentAndExercisesShowTheirCaptions)
{
    Run([&](HWND dialog) {
        for (const int item : {kLaunchChoice3Button, kLaunchChoice5Button}) {
            SCOPED_TRACE(item);
            HWND button = GetDlgItem(dialog, item);
            // A failure here leaves only the lambda; the driver then still closes the window.
            ASSERT_NE(button, nullptr);
            EXPECT_EQ(SendMessageA(button, BM_GETIMAGE, IMAGE_BITMAP, 0), 0);
            char caption[64] = {};
            GetWindowTextA(button, caption, sizeof caption);
            EXPECT_STREQ(caption, item == kLaunchChoice3Button ? "New Document" : "Exercises");
        }
    });
}

TEST_F(LaunchWindow, WithoutRecentFilesTheComboIsDisabledAndChoosingItShowsTheMessage)
{
    // A file is stored all the same, so it is the limit of 0 that empties the combo and not a
    // missing list.
    SetSettingInt(kSettingMaxPrevFiles, 0);
    WriteRecentFiles({"/music/one.mus"});
    Run([&](HWND dialog) {
        EXPECT_EQ(ComboCount(dialog), 0);
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, kLaunchRecentCombo)));
        // The command goes to the dialog directly, so its handler runs although the combo is
        // disabled. The choice stays 1 and the driver closes the window.
        ChooseRecent(dialog, 1);
    });
    EXPECT_TRUE(MessageShown(kLaunchNoRecentFiles));
    EXPECT_EQ(GetLaunchChoice(), 1);
}

TEST_F(LaunchWindow, TheSeparatorItemOpensTheMostRecentFileAndShowsItSelected)
{
    WriteRecentFiles({"/music/newest.mus", "/music/older.mus"});
    int shown = 0;
    std::string firstFile;
    Run([&](HWND dialog) {
        // Two files make four items: the heading at position 1, the separator at 2, then
        // newest.mus at 3 and older.mus at 4.
        ASSERT_EQ(ComboCount(dialog), 4);
        EXPECT_EQ(ComboSel(dialog), 1);
        char text[64] = {};
        // Index 2 counts from 0 and is therefore position 3, the first file. The item shows the
        // file name without its folder.
        SendDlgItemMessageA(dialog, kLaunchRecentCombo, CB_GETLBTEXT, 2, LPARAM(text));
        firstFile = text;
        HWND combo = GetDlgItem(dialog, kLaunchRecentCombo);
        // Index 1 is the separator; the handler is expected to move the selection on to the first
        // file, position 3.
        SendMessageA(combo, CB_SETCURSEL, 1, 0);
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(kLaunchRecentCombo, CBN_SELCHANGE), LPARAM(combo));
        shown = ComboSel(dialog);
    });
    EXPECT_EQ(firstFile, "newest.mus");
    EXPECT_EQ(shown, 3);
    EXPECT_EQ(GetLaunchChoice(), kLaunchChoiceRecentFile);
    // The recorded value is the combo index from 0, with the heading and separator included:
    // position 3 gives 2.
    EXPECT_EQ(GetLaunchRecentFileChoice(), 2);
}

TEST_F(LaunchWindow, TheSecondFileIsEntryOneAndTheHeadingChoosesNothing)
{
    WriteRecentFiles({"/music/newest.mus", "/music/older.mus"});
    Run([&](HWND dialog) {
        // The heading must leave the window open with choice 1, or the second selection below
        // would have no window to act on.
        ChooseRecent(dialog, 1);
        EXPECT_EQ(GetLaunchChoice(), 1);
        ChooseRecent(dialog, 4);
    });
    EXPECT_EQ(GetLaunchChoice(), kLaunchChoiceRecentFile);
    // Position 4 is index 3; taking off the two leading items gives file entry 1, counted from 0.
    EXPECT_EQ(GetLaunchRecentFileChoice(), 3);
}

TEST_F(LaunchWindow, WithoutTipsBothTipButtonsAreDisabled)
{
    Run([&](HWND dialog) {
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, kLaunchNextTipButton)));
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, kLaunchPreviousTipButton)));
        char text[512] = {};
        GetDlgItemTextA(dialog, kLaunchTipText, text, sizeof text);
        char noTips[512] = {};
        LoadModuleString(ResourceLibraryHandle, kTipNoTipsStringId, noTips, sizeof noTips);
        EXPECT_STREQ(text, noTips);
    });
}

TEST_F(LaunchWindow, TheTipButtonsStepThroughTheTips)
{
    // Written before the window opens. Each tip keeps its line break in the displayed text, as the
    // expected strings show.
    WriteTips("First tip\nSecond tip\n");
    Run([&](HWND dialog) {
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, kLaunchNextTipButton)));
        char text[512] = {};
        GetDlgItemTextA(dialog, kLaunchTipText, text, sizeof text);
        EXPECT_STREQ(text, "First tip\n");
        Click(dialog, kLaunchNextTipButton);
        GetDlgItemTextA(dialog, kLaunchTipText, text, sizeof text);
        EXPECT_STREQ(text, "Second tip\n");
        Click(dialog, kLaunchPreviousTipButton);
        GetDlgItemTextA(dialog, kLaunchTipText, text, sizeof text);
        EXPECT_STREQ(text, "First tip\n");
    });
}

TEST_F(LaunchWindow, TheTipAreaIsPaintedWithItsOwnBrush)
{
    Run([&](HWND dialog) {
        HDC dc = GetDC(dialog);
        // The reply to WM_CTLCOLORSTATIC is a brush handle. Asking again for another control shows
        // that the tip brush is not simply the one given to every control.
        const LRESULT tipBrush =
            SendMessageA(dialog, WM_CTLCOLORSTATIC, WPARAM(dc), LPARAM(GetDlgItem(dialog, kLaunchTipText)));
        const LRESULT other =
            SendMessageA(dialog, WM_CTLCOLORSTATIC, WPARAM(dc), LPARAM(GetDlgItem(dialog, kLaunchOpenButton)));
        EXPECT_NE(tipBrush, 0);
        EXPECT_NE(tipBrush, other);
        ReleaseDC(dialog, dc);
    });
}

// Filled by RecordingMainProc and cleared before each case, so a comparison sees one dispatch
// only.
std::vector<UINT> g_mainCommands;

// Notes the command id from the low word and still passes each message on, because window creation
// depends on the default handling.
LRESULT CALLBACK RecordingMainProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COMMAND)
        g_mainCommands.push_back(LOWORD(wParam));
    return DefWindowProcA(window, message, wParam, lParam);
}

TEST_F(LaunchWindow, TheDispatcherHandsNewAndOpenToTheMainWindowAndAMissingRecentFileAsksForFiles)
{
    WNDCLASSA record{};
    record.lpfnWndProc = RecordingMainProc;
    record.lpszClassName = "LaunchTestMain";
    RegisterClassA(&record);
    HWND main = CreateWindowExA(0, "LaunchTestMain", "main", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr, nullptr,
                                nullptr, nullptr);
    ASSERT_NE(main, nullptr);
    HWND keptMain = MainWindowHandle;
    // The dispatcher sends its commands to this global window, so the recording window stands in
    // for the real one until the end of the test.
    MainWindowHandle = main;
    const struct {
        int choice;
        std::vector<UINT> commands;
    } cases[] = {
        {kLaunchChoiceNew, {32771}},
        {kLaunchChoiceOpenFiles, {10003}},
        {kLaunchChoiceRecentFile, {10003}},  // no recent-file list: as open files
        {kLaunchChoiceClose, {}},
        {2, {}},
        {5, {}},
        {6, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.choice);
        g_mainCommands.clear();
        DispatchLaunchChoice(c.choice);
        // No message loop runs between the dispatch and this check, so commands have to arrive
        // synchronously. Comparing whole vectors also catches an extra or repeated command.
        EXPECT_EQ(g_mainCommands, c.commands);
    }
    // Restored before the window is destroyed, so the global does not keep a dead handle.
    MainWindowHandle = keptMain;
    DestroyWindow(main);
}

}  // namespace
}  // namespace launch_window_test
