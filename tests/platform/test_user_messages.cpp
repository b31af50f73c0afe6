// Messages: sending, posting and retrieving from the thread's queue, quit,
// paint and timer messages, A/W conversion of text messages, key state and
// TranslateMessage.
#include "win32/windows.h"

#include <gtest/gtest.h>

#include <set>

#include <string>
#include <thread>
#include <vector>

namespace user_messages_test {

namespace {

// Two window procedures, one registered in the wide form and one in the narrow form, copy selected
// messages into a global list, and the tests compare that list with what they sent, posted or
// provoked. Sent messages reach a procedure at once; posted ones wait in the thread's queue until
// a test peeks or gets them and dispatches them. Quit, paint and timer messages come out of the
// same calls under rules of their own. The queue and the list are shared by the tests of a thread,
// so the fixture empties both before each test.
struct Got {
    HWND window;
    UINT message;
    WPARAM wParam;
    std::u16string text;  // WM_SETTEXT's text as the procedure saw it
};

std::vector<Got> g_got;

// Records just the messages the tests care about, so those sent while a window is created or shown
// do not disturb the exact counts. Everything but the doubling message goes on to the default
// procedure, which the paint test needs: it is what settles the update region.
LRESULT CALLBACK QueueProcW(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message >= WM_USER || message == WM_PAINT || message == WM_TIMER || message == WM_CHAR ||
        message == WM_SETTEXT) {
        Got got{window, message, wParam, {}};
        // The text is copied, since the pointer in lParam is good only for the duration of the
        // call.
        if (message == WM_SETTEXT && lParam)
            got.text = reinterpret_cast<LPCWSTR>(lParam);
        g_got.push_back(got);
    }
    // Gives the send test an answer that depends on its input: 21 comes back as 42.
    if (message == WM_USER + 50)
        return static_cast<LRESULT>(wParam * 2);
    return DefWindowProcW(window, message, wParam, lParam);
}

LRESULT CALLBACK QueueProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_SETTEXT && lParam) {
        // Going through unsigned char keeps high bytes positive; E9 taken as a signed char would
        // widen to FFE9.
        std::u16string bytes;  // each byte as it came, to check the conversion
        for (const char* p = reinterpret_cast<LPCSTR>(lParam); *p; ++p)
            bytes += static_cast<char16_t>(static_cast<unsigned char>(*p));
        g_got.push_back({window, message, wParam, bytes});
    }
    if (message == WM_CHAR)
        g_got.push_back({window, message, wParam, {}});
    return DefWindowProcA(window, message, wParam, lParam);
}

class UserMessages : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_got.clear();
        // Takes out whatever an earlier test left in the thread's queue.
        Drain();
        WNDCLASSW wc{};
        wc.lpfnWndProc = QueueProcW;
        wc.lpszClassName = u"UserQueueTest";
        ASSERT_NE(RegisterClassW(&wc), 0);
        WNDCLASSA wa{};
        wa.lpfnWndProc = QueueProcA;
        wa.lpszClassName = "UserQueueTestA";
        ASSERT_NE(RegisterClassA(&wa), 0);
        window_ = CreateWindowExW(0, u"UserQueueTest", u"", WS_OVERLAPPED, 0, 0, 100, 100, nullptr, nullptr,
                                  nullptr, nullptr);
        ASSERT_NE(window_, nullptr);
    }

    void TearDown() override
    {
        // The window goes first, because a class cannot be unregistered while a window of it
        // exists.
        DestroyWindow(window_);
        Drain();
        UnregisterClassW(u"UserQueueTest", nullptr);
        UnregisterClassA("UserQueueTestA", nullptr);
    }

    // Dispatches what it removes, so windows still alive get to handle their pending messages.
    // With no filter it also takes thread messages and a pending quit.
    static void Drain()
    {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&msg);
    }

    HWND window_ = nullptr;
};

TEST_F(UserMessages, SendCallsTheProcedureAndAnswersItsResult)
{
    EXPECT_EQ(SendMessageW(window_, WM_USER + 50, 21, 0), 42);
    EXPECT_EQ(SendMessageA(window_, WM_USER + 50, 4, 0), 8);
    // Both sends ended in the same wide procedure, whichever form the caller used.
    ASSERT_EQ(g_got.size(), 2u);
}

TEST_F(UserMessages, PostedMessagesComeOutInOrder)
{
    for (UINT i = 0; i < 3; ++i)
        ASSERT_TRUE(PostMessageW(window_, WM_USER + i, i, 0));
    EXPECT_TRUE(g_got.empty());  // nothing is delivered before the loop runs

    MSG msg{};
    // A peek that does not remove leaves the message in place, so the loop below still starts with
    // the first one.
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER));
    for (UINT i = 0; i < 3; ++i) {
        ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
        EXPECT_EQ(msg.hwnd, window_);
        EXPECT_EQ(msg.message, WM_USER + i);
        EXPECT_EQ(msg.wParam, i);
        DispatchMessageW(&msg);
    }
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    ASSERT_EQ(g_got.size(), 3u);
    EXPECT_EQ(g_got[2].message, WM_USER + 2);
}

TEST_F(UserMessages, FiltersPickByRangeAndWindow)
{
    // One window below window_ and one unrelated to it, so that a window filter has something to
    // take and something to leave. The queue order is other, child, thread, window_.
    HWND child = CreateWindowExW(0, u"UserQueueTest", u"", WS_CHILD, 0, 0, 1, 1, window_, nullptr, nullptr, nullptr);
    HWND other = CreateWindowExW(0, u"UserQueueTest", u"", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    PostMessageW(other, WM_USER + 1, 0, 0);
    PostMessageW(child, WM_USER + 2, 0, 0);
    PostMessageW(nullptr, WM_USER + 3, 0, 0);  // a thread message
    PostMessageW(window_, WM_USER + 9, 0, 0);

    MSG msg{};
    // The range filter reaches past three older messages to the last one posted.
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, WM_USER + 9, WM_USER + 9, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_USER + 9u);
    ASSERT_TRUE(PeekMessageW(&msg, window_, 0, 0, PM_REMOVE));  // the window and its children
    EXPECT_EQ(msg.hwnd, child);
    // A window filter of -1 selects messages posted to no window.
    ASSERT_TRUE(PeekMessageW(&msg, reinterpret_cast<HWND>(-1), 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.hwnd, nullptr);
    EXPECT_EQ(msg.message, WM_USER + 3u);
    // What is left belongs to the unrelated window, which this filter must not return.
    EXPECT_FALSE(PeekMessageW(&msg, window_, 0, 0, PM_REMOVE));
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.hwnd, other);
    DestroyWindow(other);
}

TEST_F(UserMessages, QuitComesAfterPostedMessages)
{
    PostQuitMessage(3);
    // Posted after the quit and yet delivered before it: the quit is reported once no posted
    // message is left.
    PostMessageW(window_, WM_USER, 0, 0);
    MSG msg{};
    EXPECT_EQ(GetMessageW(&msg, nullptr, 0, 0), TRUE);
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER));
    EXPECT_EQ(GetMessageW(&msg, nullptr, 0, 0), FALSE);
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
    EXPECT_EQ(msg.wParam, 3u);
    // The quit is reported once and is then used up.
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(UserMessages, GetMessageWaitsForAPostFromAnotherThread)
{
    // A local copy lets the thread capture the handle by value instead of the fixture.
    HWND target = window_;
    std::thread poster([target] { PostMessageW(target, WM_USER + 7, 70, 0); });
    MSG msg{};
    // Either order works: a post that comes early waits in the queue, and one that comes late
    // wakes the call.
    EXPECT_EQ(GetMessageW(&msg, nullptr, 0, 0), TRUE);
    poster.join();
    EXPECT_EQ(msg.message, WM_USER + 7u);
    EXPECT_EQ(msg.wParam, 70u);
}

TEST_F(UserMessages, DestroyedWindowsLoseTheirMessages)
{
    HWND doomed = CreateWindowExW(0, u"UserQueueTest", u"", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    PostMessageW(doomed, WM_USER, 0, 0);
    DestroyWindow(doomed);
    MSG msg{};
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    // Cleared first, so that the code read below must come from the failed post.
    SetLastError(0);
    EXPECT_FALSE(PostMessageW(doomed, WM_USER, 0, 0));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
    // The third possible answer beside TRUE and FALSE. It is nonzero, so a loop that tests only
    // for nonzero would take it for a message.
    EXPECT_EQ(GetMessageW(&msg, doomed, 0, 0), -1);
    // Built by hand, because the queue no longer holds a message for the dead window.
    msg = MSG{doomed, WM_USER, 0, 0, 0, {0, 0}};
    EXPECT_EQ(DispatchMessageW(&msg), 0);
    EXPECT_EQ(DispatchMessageW(nullptr), 0);
    EXPECT_FALSE(PeekMessageW(nullptr, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(UserMessages, TextMessagesAreConvertedBetweenForms)
{
    // An A caller reaching a W procedure, and a W caller an A procedure.
    SendMessageA(window_, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("\xE9t\xE9"));
    ASSERT_EQ(g_got.size(), 1u);
    EXPECT_EQ(g_got[0].text, u"\u00E9t\u00E9");

    HWND ansi = CreateWindowExA(0, "UserQueueTestA", "", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    // Drops the entry of the first half, so that index 0 is the message sent below.
    g_got.clear();
    SendMessageW(ansi, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(u"\u00E9t\u00E9"));
    ASSERT_EQ(g_got.size(), 1u);
    EXPECT_EQ(g_got[0].text, (std::u16string{0xE9, u't', 0xE9}));  // the procedure saw bytes E9 74 E9

    g_got.clear();
    // WM_CHAR carries its character in wParam, so here the number itself is converted and no
    // string is involved.
    SendMessageW(ansi, WM_CHAR, 0x00FC, 0);  // ü
    ASSERT_EQ(g_got.size(), 1u);
    EXPECT_EQ(g_got[0].wParam, 0xFCu);
    DestroyWindow(ansi);
}

TEST_F(UserMessages, PaintIsOfferedOnceForVisibleInvalidWindows)
{
    MSG msg{};
    InvalidateRect(window_, nullptr, TRUE);
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));  // hidden windows are not painted

    ShowWindow(window_, SW_SHOW);
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_PAINT));
    EXPECT_EQ(msg.hwnd, window_);
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));  // owed once even undispatched

    InvalidateRect(window_, nullptr, FALSE);
    // Unlike the paint above, this one is dispatched. The default procedure then validates the
    // window, which is why no update region remains.
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    DispatchMessageW(&msg);
    EXPECT_FALSE(GetUpdateRect(window_, nullptr, FALSE));
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(UserMessages, APaintPeekWithAWindowFilterTakesTheFirstOwedWindowItMatches)
{
    HWND first = CreateWindowExW(0, u"STATIC", u"", WS_VISIBLE, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    HWND second = CreateWindowExW(0, u"STATIC", u"", WS_VISIBLE, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    HWND child = CreateWindowExW(0, u"STATIC", u"", WS_CHILD | WS_VISIBLE, 0, 0, 5, 5, second, nullptr, nullptr,
                                 nullptr);
    ASSERT_TRUE(first && second && child);
    MSG msg{};
    // Windows created visible owe a first paint. These are taken off here, so that just the two
    // invalidations below count.
    while (PeekMessageW(&msg, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE)) {
    }
    InvalidateRect(first, nullptr, FALSE);
    InvalidateRect(child, nullptr, FALSE);

    // A filter on `second` takes its child, not the earlier `first`.
    ASSERT_TRUE(PeekMessageW(&msg, second, WM_PAINT, WM_PAINT, PM_NOREMOVE));
    // The peek did not remove it, so the child's paint is still owed to the unfiltered peeks
    // below.
    EXPECT_EQ(msg.hwnd, child);
    // A paint belongs to a window, so the filter for messages without one finds none.
    EXPECT_FALSE(PeekMessageW(&msg, reinterpret_cast<HWND>(-1), WM_PAINT, WM_PAINT, PM_REMOVE));
    // Unfiltered: each owed window once.
    std::set<HWND> painted;
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE));
    painted.insert(msg.hwnd);
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE));
    painted.insert(msg.hwnd);
    // Compared as a set, because the order of the two paints is not part of the check.
    EXPECT_EQ(painted, (std::set<HWND>{first, child}));
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE));
    // The child goes with its parent.
    DestroyWindow(second);
    DestroyWindow(first);
}

TEST_F(UserMessages, TimersArriveThroughTheQueue)
{
    // For a window's timer the answer is the id asked for, and the same id arrives in wParam.
    ASSERT_EQ(SetTimer(window_, 7, 10, nullptr), 7u);
    MSG msg{};
    ASSERT_EQ(GetMessageW(&msg, nullptr, 0, 0), TRUE);
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_TIMER));
    EXPECT_EQ(msg.wParam, 7u);
    DispatchMessageW(&msg);
    ASSERT_EQ(g_got.size(), 1u);
    EXPECT_EQ(g_got[0].message, static_cast<UINT>(WM_TIMER));
    EXPECT_TRUE(KillTimer(window_, 7));
    // The timer is already gone, so a second kill has nothing to stop.
    EXPECT_FALSE(KillTimer(window_, 7));

    // Static because a lambda passed as a plain callback cannot capture a local. It keeps its
    // value between runs of the test, so it is set to zero separately.
    static int s_calls;
    s_calls = 0;
    // Without a window the requested id does not count; the system chooses one, and the returned
    // value is needed to recognise and kill the timer.
    const UINT_PTR id = SetTimer(nullptr, 0, 10, [](HWND, UINT, UINT_PTR, DWORD) { ++s_calls; });
    ASSERT_NE(id, 0u);
    ASSERT_EQ(GetMessageW(&msg, nullptr, 0, 0), TRUE);
    EXPECT_EQ(msg.wParam, id);
    // With a callback set, dispatching calls it instead of a window procedure.
    DispatchMessageW(&msg);
    EXPECT_EQ(s_calls, 1);
    EXPECT_TRUE(KillTimer(nullptr, id));
    EXPECT_EQ(SetTimer(reinterpret_cast<HWND>(0x1234), 1, 10, nullptr), 0u);
}

TEST_F(UserMessages, TranslateMessageMakesCharactersFromKeys)
{
    struct Case {
        UINT key;
        bool shift;
        WPARAM expected;
    };
    // The expected characters are those of a US keyboard layout, where Shift with 1 gives an
    // exclamation mark and Shift with minus an underscore.
    const Case cases[] = {
        {'A', false, 'a'}, {'A', true, 'A'}, {'1', false, '1'},        {'1', true, '!'},
        {VK_SPACE, false, ' '}, {VK_RETURN, false, '\r'}, {VK_OEM_MINUS, true, '_'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        g_got.clear();
        // Shift is pressed through the queue, because the key state follows the messages as they
        // are retrieved. It must therefore be posted before the key it modifies.
        if (c.shift)
            PostMessageW(window_, WM_KEYDOWN, VK_SHIFT, 0);
        PostMessageW(window_, WM_KEYDOWN, c.key, 0);
        MSG msg{};
        // TranslateMessage posts the character to the same queue, so this loop also picks it up
        // and dispatches it. Key messages are not recorded, which leaves one entry for each case.
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        ASSERT_EQ(g_got.size(), 1u);
        EXPECT_EQ(g_got[0].message, static_cast<UINT>(WM_CHAR));
        EXPECT_EQ(g_got[0].wParam, c.expected);
        if (c.shift) {
            // A key that is down has the high bit set, which makes the signed result negative.
            EXPECT_LT(GetKeyState(VK_SHIFT), 0);
            // The release keeps Shift from carrying over into the next case.
            PostMessageW(window_, WM_KEYUP, VK_SHIFT, 0);
            Drain();
            EXPECT_GE(GetKeyState(VK_SHIFT), 0);
        }
    }
    // Characters come from key presses; a release yields none and answers FALSE.
    MSG keyUp{window_, WM_KEYUP, 'A', 0, 0, {0, 0}};
    EXPECT_FALSE(TranslateMessage(&keyUp));
}

}  // namespace

}  // namespace user_messages_test
