// The program ends when a text overflows its buffer: the engine's report
// reaches the main frame, which closes as at exit.
#include <gtest/gtest.h>

#include "mfc/afxwin.h"
#include "stv/shell/main_frame.h"
#include "stv/shell/music_window.h"
#include "velmar/util/app_globals.h"
#include "velmar/util/bounded_copy.h"
#include "win32/winbase.h"
#include "win32/winuser.h"

namespace string_overflow_close_test {

namespace {

class StringOverflowClose : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(LoadResourceLibrary());
        // The overflow mark belongs to the process, so it is cleared before and after a test; an
        // earlier overflow cannot hide the one made here.
        ClearStringOverflowReported();
        StvClearMessageBoxLog();
        StvClearMessageBoxScript();
    }
    void TearDown() override
    {
        ClearStringOverflowReported();
        // The main frame is a local of the test body and is gone by now, so the pointer to it must
        // not stay behind.
        AfxSetMainWnd(nullptr);
        FreeResourceLibrary();
    }
};

}  // namespace

TEST_F(StringOverflowClose, FirstOverflowClosesTheMainFrameAndEndsTheMessageLoop)
{
    ASSERT_TRUE(RegisterProgramWindowClasses());
    HWND window = CreateWindowExA(0, kSelHandleWindowClass, "main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300,
                                  200, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    CMainFrame frame;
    frame.Attach(window);
    AfxSetMainWnd(&frame);
    MainWindowHandle = window;

    char buffer[2];
    // "long" needs five bytes with its terminator and the buffer has two. The frame closes inside
    // this call, so the next lines can check it at once.
    CopyStringBounded(buffer, sizeof buffer, "long", 10);
    EXPECT_TRUE(frame.IsClosed());
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(MainWindowHandle, nullptr);
    MSG msg{};
    bool quitPosted = false;
    // Taking every message out lets the loop end on an empty queue, with the quit message noticed
    // wherever it comes.
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        quitPosted |= msg.message == WM_QUIT;
    EXPECT_TRUE(quitPosted);
}

}  // namespace string_overflow_close_test
