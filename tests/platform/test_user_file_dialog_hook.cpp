// The explorer-style Save dialog with a hook and a template, the monitors
// of the window model and the progress bar control.
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "win32/commctrl.h"
#include "win32/commdlg.h"
#include "win32/winbase.h"
#include "win32/winuser.h"

namespace test_user_file_dialog_hook {

constexpr int kTemplate = 7301;
// Must stay equal to the id written as text in the template that SetUp registers, or TestHook will
// not recognise the click.
constexpr int kButton = 400;

// What TestHook saw during one dialog. It is global because the hook is a plain function, and a
// test that asks twice resets it in between.
struct HookLog {
    LPARAM initParam = 0;
    bool initDone = false;
    bool fileOk = false;
    HWND dialog = nullptr;
    std::string pathSeen;
};
HookLog g_log;

// Here part is the child window built from the template, not the file dialog itself. The dialog is
// its parent, which is why the CDM messages go to GetParent(part).
UINT_PTR CALLBACK TestHook(HWND part, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG)
        g_log.initParam = lParam;
    if (message == WM_NOTIFY) {
        const auto* note = reinterpret_cast<const OFNOTIFYA*>(lParam);
        g_log.dialog = note->hdr.hwndFrom;
        // Counts as done only when the notice brings the OPENFILENAME along and its sender is the
        // parent of the hook's window.
        if (note->hdr.code == CDN_INITDONE)
            g_log.initDone = note->lpOFN != nullptr && GetParent(part) == note->hdr.hwndFrom;
        if (note->hdr.code == CDN_FILEOK)
            g_log.fileOk = true;
    }
    if (message == WM_COMMAND && LOWORD(wParam) == kButton && HIWORD(wParam) == BN_CLICKED) {
        HWND dialog = GetParent(part);
        char path[MAX_PATH] = {};
        // The answer is the length including the closing NUL, so a value above 1 means that the
        // path is not empty.
        EXPECT_GT(SendMessageA(dialog, CDM_GETFILEPATH, MAX_PATH, reinterpret_cast<LPARAM>(path)), 1);
        g_log.pathSeen = path;
        // Both changes are made while the dialog is still open, so the final name must be put
        // together from them and not from what Ask supplied.
        SendMessageA(dialog, CDM_SETDEFEXT, 0, reinterpret_cast<LPARAM>("txt"));
        SendMessageA(dialog, CDM_SETCONTROLTEXT, edt1, reinterpret_cast<LPARAM>("renamed"));
    }
    // Zero leaves each message to the default handling. For CDN_FILEOK it also means that the
    // chosen name is accepted.
    return 0;
}

// The template, the scripted answers and the monitor layout outlive a test, so TearDown takes them
// back. Each test queues its answers before it calls Ask.
struct HookedDialogTest : testing::Test {
    void SetUp() override
    {
        g_log = HookLog();
        StvRegisterDialogTemplate(nullptr, kTemplate,
                                  "DIALOG 0 0 300 40 \"\"\nSTYLE 0x54000404\n400 BUTTON 0x50010000 4 4 80 20 Pick\n");
        StvClearOpenFileScript();
        StvClearOpenFileLog();
    }
    void TearDown() override
    {
        StvRegisterDialogTemplate(nullptr, kTemplate, nullptr);
        StvClearOpenFileScript();
        StvSetMonitorLayout(nullptr, nullptr);
    }
    // Fills in the request afresh and runs the Save dialog. The structure and the buffer are
    // members because the tests compare the address of info with what the hook received and read
    // file after the call.
    BOOL Ask()
    {
        std::memset(file, 0, sizeof file);
        std::strcpy(file, "first.dat");
        info = OPENFILENAMEA{};
        info.lStructSize = sizeof info;
        info.lpstrFile = file;
        info.nMaxFile = MAX_PATH;
        info.lpstrInitialDir = "/tmp/folder";
        info.lpstrTitle = "Pick";
        info.lpstrDefExt = "dat";
        // The hook and the template name are only looked at when their two enable flags are set.
        info.Flags = OFN_EXPLORER | OFN_ENABLEHOOK | OFN_ENABLETEMPLATE;
        info.lpfnHook = reinterpret_cast<void*>(&TestHook);
        info.lpTemplateName = MAKEINTRESOURCEA(kTemplate);
        return GetSaveFileNameA(&info);
    }
    char file[MAX_PATH] = {};
    OPENFILENAMEA info{};
};

TEST_F(HookedDialogTest, TheHookMeetsItsDialogAndChangesTheNameAndDefaultExtension)
{
    // The script is played in order: the button is clicked first, which makes the hook rename the
    // file, and then the dialog is accepted with the name it holds by then.
    StvPushFileDialogClick(kButton);
    StvPushFileDialogKeepName();
    ASSERT_TRUE(Ask());
    EXPECT_EQ(g_log.initParam, reinterpret_cast<LPARAM>(&info));
    EXPECT_TRUE(g_log.initDone);
    EXPECT_TRUE(g_log.fileOk);
    // The path as it was before the hook changed it: the starting folder joined with the name from
    // Ask.
    EXPECT_EQ(g_log.pathSeen, "/tmp/folder/first.dat");
    // The name the hook wrote, in the starting folder, with its default extension.
    EXPECT_STREQ(file, "/tmp/folder/renamed.txt");
    StvOpenFileRecord record{};
    ASSERT_TRUE(StvGetOpenFileLog(0, &record));
    EXPECT_TRUE(record.hooked);
    EXPECT_STREQ(record.defExt, "txt");
    EXPECT_STREQ(record.title, "Pick");
    EXPECT_FALSE(IsWindow(g_log.dialog)) << "the dialog is gone once it answered";
}

TEST_F(HookedDialogTest, ATypedPathIsTakenAsItStandsAndACancelAnswersFalse)
{
    // A full path is not joined to the starting folder and keeps its own .bin extension.
    StvPushOpenFileAnswer("/elsewhere/typed.bin");
    ASSERT_TRUE(Ask());
    EXPECT_STREQ(file, "/elsewhere/typed.bin");
    EXPECT_TRUE(g_log.fileOk);
    // Without the reset, fileOk would still be true from the first round.
    g_log = HookLog();
    // Null stands for Cancel. The hook still hears that the dialog was set up, but not that a file
    // was accepted.
    StvPushOpenFileAnswer(nullptr);
    EXPECT_FALSE(Ask());
    EXPECT_TRUE(g_log.initDone);
    EXPECT_FALSE(g_log.fileOk);
}

TEST_F(HookedDialogTest, APathThatJustFitsWithItsNulIsChosenAndOneLongerIsTooSmall)
{
    const std::string path = "/elsewhere/fits.bin";
    // The path has 19 characters, so 20 leaves room for the closing NUL and 19 does not. Only the
    // stated size changes, as the buffer behind it stays MAX_PATH long.
    for (const DWORD room : {DWORD(path.size() + 1), DWORD(path.size())}) {
        SCOPED_TRACE(room);
        StvPushOpenFileAnswer(path.c_str());
        std::memset(file, 0, sizeof file);
        info.lStructSize = sizeof info;
        info.lpstrFile = file;
        info.nMaxFile = room;
        info.lpstrInitialDir = "/tmp/folder";
        info.Flags = OFN_EXPLORER | OFN_ENABLEHOOK | OFN_ENABLETEMPLATE;
        info.lpfnHook = reinterpret_cast<void*>(&TestHook);
        info.hInstance = nullptr;
        info.lpTemplateName = MAKEINTRESOURCEA(kTemplate);
        const bool fits = room > path.size();
        EXPECT_EQ(GetSaveFileNameA(&info) != FALSE, fits);
        EXPECT_EQ(CommDlgExtendedError(), fits ? 0u : DWORD(FNERR_BUFFERTOOSMALL));
        if (fits) {
            EXPECT_EQ(std::string(file), path);
        }
    }
}

TEST(Monitors, OneScriptableMonitorAnswersForWindowsOnItAndFallsBackOtherwise)
{
    EXPECT_EQ(MonitorFromWindow(nullptr, MONITOR_DEFAULTTONULL), nullptr);
    HMONITOR primary = MonitorFromWindow(nullptr, MONITOR_DEFAULTTOPRIMARY);
    ASSERT_NE(primary, nullptr);
    MONITORINFO info{};
    // The structure must state its own size before the call, as the refused size of 4 further down
    // shows.
    info.cbSize = sizeof info;
    ASSERT_TRUE(GetMonitorInfoA(primary, &info));
    EXPECT_EQ(info.rcMonitor.right, GetSystemMetrics(SM_CXSCREEN));
    EXPECT_EQ(info.dwFlags, DWORD(MONITORINFOF_PRIMARY));
    const RECT monitor{0, 0, 1280, 1024};
    // The work area is 40 lower than the monitor, so the two rectangles can be told apart in the
    // answer.
    const RECT work{0, 0, 1280, 984};
    StvSetMonitorLayout(&monitor, &work);
    ASSERT_TRUE(GetMonitorInfoA(primary, &info));
    EXPECT_EQ(info.rcWork.bottom, 984);
    // Lies wholly outside the 1280 by 1024 monitor, so the flag alone decides between no monitor
    // and the nearest one.
    const RECT off{2000, 2000, 2100, 2100};
    EXPECT_EQ(MonitorFromRect(&off, MONITOR_DEFAULTTONULL), nullptr);
    EXPECT_EQ(MonitorFromRect(&off, MONITOR_DEFAULTTONEAREST), primary);
    info.cbSize = 4;
    EXPECT_FALSE(GetMonitorInfoA(primary, &info));
    StvSetMonitorLayout(nullptr, nullptr);
}

// The last argument is the pointer given at registration, here the test's own vector.
void CountMove(HWND, int position, void* seen)
{
    static_cast<std::vector<int>*>(seen)->push_back(position);
}

TEST(ProgressBar, KeepsItsPositionInItsRangeAndTellsTheObserver)
{
    HWND bar = CreateWindowExA(0, PROGRESS_CLASSA, "", WS_POPUP, 0, 0, 100, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(bar, nullptr);
    std::vector<int> seen;
    StvSetProgressObserver(CountMove, &seen);
    EXPECT_EQ(SendMessageA(bar, PBM_GETPOS, 0, 0), 0);
    EXPECT_EQ(SendMessageA(bar, PBM_SETPOS, 40, 0), 0);
    // The answer is the old position, 40. The new one is cut from 140 to 100, the top of the range
    // a new bar starts with.
    EXPECT_EQ(SendMessageA(bar, PBM_SETPOS, 140, 0), 40);
    EXPECT_EQ(SendMessageA(bar, PBM_GETPOS, 0, 0), 100);
    // Narrowing the range to 10 to 20 pulls the position down from 100 to 20.
    SendMessageA(bar, PBM_SETRANGE32, 10, 20);
    EXPECT_EQ(SendMessageA(bar, PBM_GETPOS, 0, 0), 20);
    // TRUE asks for the lower limit.
    EXPECT_EQ(SendMessageA(bar, PBM_GETRANGE, TRUE, 0), 10);
    // The step is read as signed, so the position goes from 20 to 15, and the answer is again the
    // old position.
    EXPECT_EQ(SendMessageA(bar, PBM_DELTAPOS, WPARAM(-5), 0), 20);
    EXPECT_EQ(SendMessageA(bar, PBM_GETPOS, 0, 0), 15);
    // Taken off before the vector goes out of scope, since the observer holds a pointer to it.
    StvSetProgressObserver(nullptr, nullptr);
    // The observer hears of the two set positions and the step. The move to 20 caused by the new
    // range is not reported.
    EXPECT_EQ(seen, (std::vector<int>{40, 100, 15}));
    DestroyWindow(bar);
}

}  // namespace test_user_file_dialog_hook
