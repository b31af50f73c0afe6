// Input for a loop of its own: a message handed back ahead of the input
// queued after it, the wait for the next message with its time limit, and
// the screen's word on a held button.
#include "win32/input_wait.h"
#include "win32/windows.h"

#include <gtest/gtest.h>

namespace user_input_wait_test {
namespace {

class InputWait : public ::testing::Test {
protected:
    void SetUp() override
    {
        WNDCLASSA record{};
        record.lpfnWndProc = DefWindowProcA;
        record.lpszClassName = "StvInputWaitTest";
        RegisterClassA(&record);
        window_ = CreateWindowExA(0, "StvInputWaitTest", "", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr, nullptr,
                                  nullptr, nullptr);
        ASSERT_NE(window_, nullptr);
        Drain();
    }
    void TearDown() override
    {
        DestroyWindow(window_);
        Drain();
    }
    static void Drain()
    {
        MSG msg{};
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            ;
    }
    HWND window_ = nullptr;
};

}  // namespace

TEST_F(InputWait, AReleaseHandedBackComesBeforeTheInputQueuedAfterIt)
{
    // The next press of a double click is queued while a drag's loop still
    // holds the first release.
    ASSERT_TRUE(StvPostInputMessage(window_, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(10, 10), 0));
    ASSERT_TRUE(StvPostInputMessage(window_, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(20, 10), 0));
    ASSERT_TRUE(StvPostAheadOfInput(window_, WM_LBUTTONUP, 0, MAKELPARAM(10, 10)));
    MSG msg{};
    const UINT expected[] = {WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_MOUSEMOVE};
    for (const UINT message : expected) {
        ASSERT_TRUE(PeekMessageA(&msg, window_, 0, 0, PM_REMOVE));
        EXPECT_EQ(msg.message, message);
    }
    EXPECT_FALSE(PeekMessageA(&msg, window_, 0, 0, PM_REMOVE));
}

TEST_F(InputWait, TheWaitEndsWithAMessageOrAtItsTimeAndLeavesTheMessageQueued)
{
    EXPECT_EQ(MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT), DWORD(WAIT_TIMEOUT));
    ASSERT_TRUE(PostMessageA(window_, WM_USER + 7, 0, 0));
    EXPECT_EQ(MsgWaitForMultipleObjects(0, nullptr, FALSE, 5000, QS_ALLINPUT), DWORD(WAIT_OBJECT_0));
    MSG msg{};
    ASSERT_TRUE(PeekMessageA(&msg, window_, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, UINT(WM_USER + 7));
}

TEST_F(InputWait, HandlesAreNotWaitedForAndNoScreenHoldsNoButton)
{
    HANDLE handle = nullptr;
    EXPECT_EQ(MsgWaitForMultipleObjects(1, &handle, FALSE, 0, QS_ALLINPUT), DWORD(WAIT_FAILED));
    EXPECT_FALSE(StvMouseButtonHeldOnScreen());
}

}  // namespace user_input_wait_test
