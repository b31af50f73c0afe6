// The track bar control, the scripted file-open dialog and the logged shell
// start of the platform layer.
#include "win32/commctrl.h"
#include "win32/commdlg.h"
#include "win32/shellapi.h"
#include "win32/windows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace user_trackbar_and_shell_test {

// One scroll message as the parent got it: the low word of wParam is the code, the high word the
// position, and lParam the handle of the sending control.
struct TrackScroll {
    UINT message;
    WORD code;
    WORD position;
    HWND from;
};

// A window procedure has no access to the fixture, so the messages are gathered in a global. SetUp
// empties it to keep one test's messages out of the next.
std::vector<TrackScroll> g_trackScrolls;

LRESULT CALLBACK TrackParentProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_VSCROLL || message == WM_HSCROLL)
        g_trackScrolls.push_back({message, LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam)});
    return DefWindowProcW(window, message, wParam, lParam);
}

// Gives each test a new parent window with a vertical track bar in it, so range, page size and
// position start from their defaults.
class UserTrackBar : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_trackScrolls.clear();
        WNDCLASSW wc{};
        wc.lpfnWndProc = TrackParentProc;
        wc.lpszClassName = u"TrackBarTestParent";
        // From the second test on the class is already registered and this call fails. The result
        // is not looked at, because the class from the first test has the same procedure.
        RegisterClassW(&wc);
        parent = CreateWindowExW(0, u"TrackBarTestParent", u"", WS_OVERLAPPEDWINDOW, 0, 0, 300, 300, nullptr,
                                 nullptr, nullptr, nullptr);
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests use both
        // handles without checking them.
        ASSERT_NE(parent, nullptr);
        // TBS_VERT is why the moves arrive as WM_VSCROLL and not as WM_HSCROLL.
        bar = CreateWindowExA(0, TRACKBAR_CLASSA, "", WS_CHILD | WS_VISIBLE | TBS_VERT, 10, 10, 30, 200, parent,
                              reinterpret_cast<HMENU>(4), nullptr, nullptr);
        ASSERT_NE(bar, nullptr);
    }
    // Destroying the parent destroys the bar with it.
    void TearDown() override { DestroyWindow(parent); }
    HWND parent = nullptr;
    HWND bar = nullptr;
};

TEST_F(UserTrackBar, ProgramSettingsAreKeptAndPositionsStayInRange)
{
    EXPECT_EQ(SendMessageA(bar, TBM_GETRANGEMIN, 0, 0), 0);
    EXPECT_EQ(SendMessageA(bar, TBM_GETRANGEMAX, 0, 0), 100);
    // The low word is the minimum and the high word the maximum: 10 to 60.
    SendMessageA(bar, TBM_SETRANGE, TRUE, MAKELPARAM(10, 60));
    // The answer is the page size before the call, 0 on this bar.
    EXPECT_EQ(SendMessageA(bar, TBM_SETPAGESIZE, 0, 5), 0);
    EXPECT_EQ(SendMessageA(bar, TBM_GETPAGESIZE, 0, 0), 5);
    SendMessageA(bar, TBM_SETTICFREQ, 10, 0);
    EXPECT_EQ(SendMessageA(bar, TBM_STV_GETTICFREQ, 0, 0), 10);
    struct Case {
        int set, got;
    };
    // Inside the range a position is kept; 90 is held to the maximum 60 and -4 to the minimum 10.
    for (const Case c : {Case{30, 30}, Case{90, 60}, Case{-4, 10}}) {
        SendMessageA(bar, TBM_SETPOS, TRUE, c.set);
        EXPECT_EQ(SendMessageA(bar, TBM_GETPOS, 0, 0), c.got) << c.set;
    }
    EXPECT_TRUE(g_trackScrolls.empty());  // program moves are silent
}

TEST_F(UserTrackBar, UserMovesTellTheParentWithTheBarsHandle)
{
    SendMessageA(bar, TBM_SETPAGESIZE, 0, 20);
    SendMessageA(bar, TBM_SETPOS, TRUE, 50);
    struct Case {
        UINT key;
        WORD code;
        int position;
    };
    // The cases share one bar, so their order matters: each starts where the last one ended. From
    // 50 the positions run 51, 50, 70, 50, 100, 0, with a line of 1 and the page of 20 set above.
    const Case cases[] = {{VK_DOWN, TB_LINEDOWN, 51}, {VK_UP, TB_LINEUP, 50},   {VK_NEXT, TB_PAGEDOWN, 70},
                          {VK_PRIOR, TB_PAGEUP, 50},  {VK_END, TB_BOTTOM, 100}, {VK_HOME, TB_TOP, 0}};
    for (const Case& c : cases) {
        // Cleared for each key, so that the count of two below belongs to that key alone.
        g_trackScrolls.clear();
        SendMessageA(bar, WM_KEYDOWN, c.key, 0);
        EXPECT_EQ(SendMessageA(bar, TBM_GETPOS, 0, 0), c.position) << c.key;
        // One key press gives two messages: the move with its code, then TB_ENDTRACK. The second
        // follows without a WM_KEYUP being sent.
        ASSERT_EQ(g_trackScrolls.size(), 2u) << c.key;
        EXPECT_EQ(g_trackScrolls[0].message, UINT(WM_VSCROLL));
        EXPECT_EQ(g_trackScrolls[0].code, c.code) << c.key;
        EXPECT_EQ(g_trackScrolls[0].from, bar);
        EXPECT_EQ(g_trackScrolls[1].code, TB_ENDTRACK);
    }
}

// A request with only the file buffer filled in.
template <size_t Size>
OPENFILENAMEA FileRequest(char (&file)[Size])
{
    OPENFILENAMEA request{};
    request.lStructSize = sizeof request;
    // The request points into the caller's array, so the array must outlive it. Size is deduced
    // from that array, which keeps nMaxFile in step with it.
    request.lpstrFile = file;
    request.nMaxFile = Size;
    return request;
}

TEST(PlatformFileOpenDialog, AnswersFromTheScriptAndLogsTheRequest)
{
    // The script and the log outlive a single test, so both are emptied before they are used.
    StvClearOpenFileScript();
    StvClearOpenFileLog();
    StvPushOpenFileAnswer("/banks/Warm Pads.sf2");
    // A null answer scripts a cancel.
    StvPushOpenFileAnswer(nullptr);
    char file[64] = "start.sf2";
    char title[16] = "";
    OPENFILENAMEA request{};
    request.lStructSize = sizeof request;
    // The filter is a list of strings closed by an empty one: the last written \0 and the
    // literal's own terminator together end it. The log shows the same list joined with bars.
    request.lpstrFilter = "SoundFont\0*.SF2\0All\0*.*\0";
    request.nFilterIndex = 1;
    request.lpstrFile = file;
    request.nMaxFile = sizeof file;
    request.lpstrFileTitle = title;
    request.nMaxFileTitle = sizeof title;
    request.lpstrInitialDir = "/banks";
    request.Flags = OFN_FILEMUSTEXIST;
    ASSERT_TRUE(GetOpenFileNameA(&request));
    EXPECT_STREQ(file, "/banks/Warm Pads.sf2");
    EXPECT_STREQ(title, "Warm Pads.sf2");
    // The offset counts the characters before the file name; "/banks/" has 7.
    EXPECT_EQ(request.nFileOffset, 7);
    // The second answer is a cancel; with none left it is a cancel too.
    EXPECT_FALSE(GetOpenFileNameA(&request));
    // A cancel leaves the error at 0, which is how a caller tells it from a failed dialog.
    EXPECT_EQ(CommDlgExtendedError(), 0u);
    EXPECT_FALSE(GetOpenFileNameA(&request));
    // The two cancelled calls are logged as well as the answered one.
    ASSERT_EQ(StvOpenFileLogCount(), 3);
    StvOpenFileRecord record{};
    ASSERT_TRUE(StvGetOpenFileLog(0, &record));
    // The log holds the buffer's text from before the answer was written over it.
    EXPECT_STREQ(record.startFile, "start.sf2");
    EXPECT_STREQ(record.filter, "SoundFont|*.SF2|All|*.*");
    EXPECT_STREQ(record.initialDir, "/banks");
    EXPECT_TRUE(record.chosen);
}

TEST(PlatformFileOpenDialog, TheSaveDialogTakesTheSameScriptAndIsLoggedAsASave)
{
    StvClearOpenFileScript();
    StvClearOpenFileLog();
    StvPushOpenFileAnswer("/takes/Take 2.wav");
    char file[64] = "Take.wav";
    OPENFILENAMEA request = FileRequest(file);
    request.Flags = OFN_OVERWRITEPROMPT;
    ASSERT_TRUE(GetSaveFileNameA(&request));
    EXPECT_STREQ(file, "/takes/Take 2.wav");
    // Open and save draw on one script: the save took the only answer, so this call ends as a
    // cancel.
    EXPECT_FALSE(GetOpenFileNameA(&request));
    ASSERT_EQ(StvOpenFileLogCount(), 2);
    StvOpenFileRecord record{};
    ASSERT_TRUE(StvGetOpenFileLog(0, &record));
    EXPECT_TRUE(record.save);
    EXPECT_STREQ(record.startFile, "Take.wav");
    EXPECT_EQ(record.flags, DWORD(OFN_OVERWRITEPROMPT));
    // The record is reused, so this also checks that the save flag is written back to false for an
    // open.
    ASSERT_TRUE(StvGetOpenFileLog(1, &record));
    EXPECT_FALSE(record.save);
    StvClearOpenFileLog();
}

TEST(PlatformFileOpenDialog, PathLongerThanTheBufferIsRefused)
{
    StvClearOpenFileScript();
    StvPushOpenFileAnswer("/a/very/long/path/to/a/bank.sf2");
    // Eight bytes cannot hold the scripted path, which has 31 characters and a terminator.
    char file[8] = "";
    OPENFILENAMEA request = FileRequest(file);
    EXPECT_FALSE(GetOpenFileNameA(&request));
    EXPECT_EQ(CommDlgExtendedError(), DWORD(FNERR_BUFFERTOOSMALL));
    EXPECT_STREQ(file, "");
    // A size that fits no form of the structure gets an error of its own, which replaces the one
    // from the call before.
    request.lStructSize = 3;
    EXPECT_FALSE(GetOpenFileNameA(&request));
    EXPECT_EQ(CommDlgExtendedError(), DWORD(CDERR_STRUCTSIZE));
}

TEST(PlatformShellExecute, StartsNothingAndSaysSo)
{
    StvClearShellExecuteLog();
    const HINSTANCE answer = ShellExecuteA(nullptr, "open", "sndvol.exe", " /r", nullptr, SW_SHOWNORMAL);
    // ShellExecuteA answers a number dressed as a handle: above 32 means started, anything up to
    // 32 is an error code.
    EXPECT_LE(reinterpret_cast<INT_PTR>(answer), 32);
    EXPECT_EQ(reinterpret_cast<INT_PTR>(answer), SE_ERR_FNF);
    ASSERT_EQ(StvShellExecuteLogCount(), 1);
    // The request is logged although nothing was started, and the space that leads the parameters
    // is kept.
    StvShellExecuteRecord record{};
    ASSERT_TRUE(StvGetShellExecuteLog(0, &record));
    EXPECT_STREQ(record.operation, "open");
    EXPECT_STREQ(record.file, "sndvol.exe");
    EXPECT_STREQ(record.parameters, " /r");
    EXPECT_EQ(record.showCommand, SW_SHOWNORMAL);
}

}  // namespace user_trackbar_and_shell_test
