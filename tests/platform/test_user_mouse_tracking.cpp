// Mouse tracking and tooltips: TrackMouseEvent's hover and leave notices
// through the message loop, and a tooltip that shows its tool's text below
// the pointer once the relayed moves let its delay run. Waits are on the
// queue (GetMessage) with a bound on the messages taken.
#include "win32/commctrl.h"
#include "win32/windows.h"
#include "screen/screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace user_mouse_tracking_test {
namespace {

// One hover or leave notice as it arrived; for a hover, lParam holds the point in the window's
// client coordinates.
struct Seen {
    HWND window;
    UINT message;
    LPARAM lParam;
};

std::vector<Seen> g_seen;
// While this is null, TrackedProc relays nothing, so the tracking tests run without a tooltip in
// play.
HWND g_tip = nullptr;

// Serves the top window and its children alike. It records the tracking notices, passes mouse
// messages on to the tooltip if there is one, and leaves the default handling to DefWindowProcA in
// every case.
LRESULT CALLBACK TrackedProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_MOUSEHOVER || message == WM_MOUSELEAVE)
        g_seen.push_back({window, message, lParam});
    if (g_tip && message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) {
        MSG relayed{window, message, wParam, lParam, 0, {}};
        // A mouse message's lParam is in client coordinates, while MSG::pt is in screen
        // coordinates, so the point is converted before the relay. The relayed lParam itself stays
        // as it came.
        POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        ClientToScreen(window, &at);
        relayed.pt = at;
        SendMessageA(g_tip, TTM_RELAYEVENT, 0, LPARAM(&relayed));
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// Takes messages until `done` holds; false when the queue gave 200 without.
template <class Done>
bool PumpUntil(Done done)
{
    MSG msg{};
    // The condition is tested before each GetMessageA, which would block on an empty queue if the
    // wanted state had already been reached. The bound is on messages, not on time.
    for (int i = 0; i < 200 && !done(); ++i) {
        // 0 means WM_QUIT and -1 an error; neither leaves a message to dispatch.
        if (GetMessageA(&msg, nullptr, 0, 0) <= 0)
            return false;
        DispatchMessageA(&msg);
    }
    return done();
}

bool Saw(HWND window, UINT message)
{
    for (const Seen& s : g_seen)
        if (s.window == window && s.message == message)
            return true;
    return false;
}

class MouseTracking : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Cleared before any window is created, because TrackedProc already runs during creation.
        g_seen.clear();
        g_tip = nullptr;
        WNDCLASSA record{};
        record.lpfnWndProc = TrackedProc;
        record.lpszClassName = "StvTrackedTest";
        RegisterClassA(&record);
        top_ = CreateWindowExA(0, "StvTrackedTest", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 300, 200, nullptr,
                               nullptr, nullptr, nullptr);
        ASSERT_NE(top_, nullptr);
        // The two children span 10 to 50 and 60 to 100 across, so they never overlap and a point
        // belongs to one of them at most.
        first_ = CreateWindowExA(0, "StvTrackedTest", "", WS_CHILD | WS_VISIBLE, 10, 10, 40, 40, top_, nullptr,
                                 nullptr, nullptr);
        second_ = CreateWindowExA(0, "StvTrackedTest", "", WS_CHILD | WS_VISIBLE, 60, 10, 40, 40, top_, nullptr,
                                  nullptr, nullptr);
        ASSERT_NE(first_, nullptr);
        ASSERT_NE(second_, nullptr);
    }
    void TearDown() override
    {
        g_tip = nullptr;
        // Destroying the top window takes its children with it.
        DestroyWindow(top_);
    }
    static BOOL Track(HWND window, DWORD flags, DWORD hoverMs)
    {
        TRACKMOUSEEVENT track{sizeof track, flags, window, hoverMs};
        return TrackMouseEvent(&track);
    }
    // What is tracked now.
    static TRACKMOUSEEVENT Query()
    {
        // With TME_QUERY the call starts nothing and fills the structure with the current request;
        // a null hwndTrack then means nothing is tracked.
        TRACKMOUSEEVENT query{sizeof query, TME_QUERY, nullptr, 0};
        EXPECT_TRUE(TrackMouseEvent(&query));
        return query;
    }
    HWND top_ = nullptr;
    HWND first_ = nullptr;
    HWND second_ = nullptr;
};

TEST_F(MouseTracking, AResolvedHoverComesOnceWithTheLastPointAndMovingAwayLeaves)
{
    // This move sets the point that the hover must report later. The loop then empties the queue,
    // so the move is behind us when tracking starts.
    PostMessageA(first_, WM_MOUSEMOVE, 0, MAKELPARAM(5, 6));
    MSG msg{};
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageA(&msg);
    ASSERT_TRUE(Track(first_, TME_HOVER | TME_LEAVE, 1));

    TRACKMOUSEEVENT query = Query();
    EXPECT_EQ(query.hwndTrack, first_);
    EXPECT_EQ(query.dwFlags, DWORD(TME_HOVER | TME_LEAVE));
    EXPECT_EQ(query.dwHoverTime, 1u);

    ASSERT_TRUE(PumpUntil([this] { return Saw(first_, WM_MOUSEHOVER); }));
    // Just the hover, with no leave beside it, as the pointer has not moved on.
    ASSERT_EQ(g_seen.size(), 1u);
    EXPECT_EQ(GET_X_LPARAM(g_seen[0].lParam), 5);
    EXPECT_EQ(GET_Y_LPARAM(g_seen[0].lParam), 6);
    // The hover part of the request is used up while the leave part stays armed for the next step.
    EXPECT_EQ(Query().dwFlags, DWORD(TME_LEAVE)) << "the hover is told once";

    // A move that arrives at the sibling is what tells first_ that the pointer has left it.
    PostMessageA(second_, WM_MOUSEMOVE, 0, MAKELPARAM(1, 1));
    ASSERT_TRUE(PumpUntil([this] { return Saw(first_, WM_MOUSELEAVE); }));
    EXPECT_FALSE(Saw(second_, WM_MOUSELEAVE));
    // The leave notice ends the whole request, so nothing remains tracked.
    EXPECT_EQ(Query().hwndTrack, nullptr);
}

TEST_F(MouseTracking, ACancelledHoverNeverComesAGoneWindowIsTrackedNoMoreAndBadRequestsFail)
{
    ASSERT_TRUE(Track(first_, TME_HOVER, 1));
    ASSERT_TRUE(Track(first_, TME_HOVER | TME_CANCEL, 0));
    // A timer of the program's own after the hover time: the hover had
    // its chance before it.
    SetTimer(top_, 3, 20, nullptr);
    MSG msg{};
    bool timer = false;
    for (int i = 0; i < 50 && !timer; ++i) {
        ASSERT_GT(GetMessageA(&msg, nullptr, 0, 0), 0);
        // Only a timer message for the top window ends the loop, so one belonging to any other
        // window cannot be mistaken for it.
        timer = msg.message == WM_TIMER && msg.hwnd == top_;
        DispatchMessageA(&msg);
    }
    KillTimer(top_, 3);
    EXPECT_TRUE(timer);
    EXPECT_TRUE(g_seen.empty());

    HWND passing = CreateWindowExA(0, "StvTrackedTest", "", WS_CHILD | WS_VISIBLE, 0, 60, 20, 20, top_, nullptr,
                                   nullptr, nullptr);
    // No message is taken between this request and the destruction, so the window goes while both
    // its hover and its leave are pending.
    ASSERT_TRUE(Track(passing, TME_LEAVE | TME_HOVER, 1));
    DestroyWindow(passing);
    EXPECT_EQ(Query().hwndTrack, nullptr);

    EXPECT_FALSE(TrackMouseEvent(nullptr));
    // A size 4 bytes short of the structure must be refused, as must a handle that names no
    // window, below.
    TRACKMOUSEEVENT small{sizeof small - 4, TME_LEAVE, first_, 0};
    EXPECT_FALSE(TrackMouseEvent(&small));
    TRACKMOUSEEVENT gone{sizeof gone, TME_LEAVE, HWND(0x7777), 0};
    EXPECT_FALSE(TrackMouseEvent(&gone));
}

TEST_F(MouseTracking, ATooltipShowsItsToolsTextBelowTheRestingPointerAndHidesOnAPress)
{
    // From this assignment on, TrackedProc relays the mouse messages of all the test's windows to
    // the tip.
    g_tip = CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_ALWAYSTIP, 0, 0, 0, 0, top_,
                            nullptr, nullptr, nullptr);
    ASSERT_NE(g_tip, nullptr);
    char mute[] = "Mute";
    TOOLINFOA tool{};
    tool.cbSize = sizeof tool;
    // With this flag uId is a window handle, so the tool is the whole of first_. second_ is never
    // added and has no text.
    tool.uFlags = TTF_IDISHWND;
    tool.hwnd = top_;
    tool.uId = UINT_PTR(first_);
    tool.lpszText = mute;
    ASSERT_TRUE(SendMessageA(g_tip, TTM_ADDTOOLA, 0, LPARAM(&tool)));
    EXPECT_FALSE(SendMessageA(g_tip, TTM_ADDTOOLA, 0, LPARAM(&tool))) << "one entry per tool";
    SendMessageA(g_tip, TTM_SETDELAYTIME, TTDT_AUTOMATIC, MAKELPARAM(20, 0));
    // The automatic setting derives the others from one value: the initial delay is that value,
    // 20, and the time the tip stays is ten times it, 200.
    EXPECT_EQ(SendMessageA(g_tip, TTM_GETDELAYTIME, TTDT_INITIAL, 0), 20);
    EXPECT_EQ(SendMessageA(g_tip, TTM_GETDELAYTIME, TTDT_AUTOPOP, 0), 200);
    char solo[] = "Solo";
    tool.lpszText = solo;
    SendMessageA(g_tip, TTM_UPDATETIPTEXTA, 0, LPARAM(&tool));
    char text[8] = {};
    tool.lpszText = text;
    EXPECT_EQ(SendMessageA(g_tip, TTM_GETTEXTA, sizeof text, LPARAM(&tool)), 4);
    EXPECT_STREQ(text, "Solo");

    // Over the other child no tool waits.
    PostMessageA(second_, WM_MOUSEMOVE, 0, MAKELPARAM(3, 3));
    PostMessageA(first_, WM_MOUSEMOVE, 0, MAKELPARAM(4, 8));
    // The tip's delay runs on messages, so it can only appear while the queue is being pumped.
    ASSERT_TRUE(PumpUntil([] { return IsWindowVisible(g_tip) != FALSE; }));
    char shown[16] = {};
    GetWindowTextA(g_tip, shown, int(sizeof shown));
    EXPECT_STREQ(shown, "Solo");
    RECT tipBox{};
    GetWindowRect(g_tip, &tipBox);
    // The same client point as the posted move, turned into screen coordinates: the tip's left
    // edge lines up with it and its top lies below it.
    POINT pointer{4, 8};
    ClientToScreen(first_, &pointer);
    EXPECT_EQ(tipBox.left, pointer.x);
    EXPECT_GT(tipBox.top, pointer.y);
    EXPECT_GT(tipBox.right - tipBox.left, 10);
    // Drawn: a black border round the pale tip colour, and the text on it.
    UpdateWindow(g_tip);
    int width = 0, height = 0, stride = 0;
    const BYTE* pixels = StvGdiGetWindowPixels(g_tip, &width, &height, &stride);
    ASSERT_NE(pixels, nullptr);
    // The stride is in bytes, so the row is found before the cast to 32-bit pixels. The mask drops
    // the top byte and leaves the colour.
    auto pixel = [&](int x, int y) { return reinterpret_cast<const uint32_t*>(pixels + y * stride)[x] & 0xFFFFFFu; };
    EXPECT_EQ(pixel(0, 0), 0u);
    // Row 1 lies just inside the one-pixel border and above the text, so it shows plain
    // background.
    EXPECT_EQ(pixel(width / 2, 1), 0xFFFFE1u);
    int inked = 0;
    // Two pixels are left out on each side so that the border is not counted as ink.
    for (int y = 2; y < height - 2; ++y)
        for (int x = 2; x < width - 2; ++x)
            inked += pixel(x, y) != 0xFFFFE1u ? 1 : 0;
    EXPECT_GT(inked, 5) << "the text";
    // The screen shows the same picture.
    StvScreenImage shownOnScreen;
    ASSERT_TRUE(StvComposeWindow(g_tip, &shownOnScreen));
    EXPECT_EQ(shownOnScreen.At(0, 0) & 0xFFFFFFu, 0u);
    EXPECT_EQ(shownOnScreen.At(width / 2, 1) & 0xFFFFFFu, 0xFFFFE1u);

    // The press reaches the tip by the same relay as the moves.
    PostMessageA(first_, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 8));
    ASSERT_TRUE(PumpUntil([] { return IsWindowVisible(g_tip) == FALSE; }));
    DestroyWindow(g_tip);
    // Cleared as soon as the tip is gone, so that no later message is relayed to a dead handle.
    g_tip = nullptr;
}

}  // namespace
}  // namespace user_mouse_tracking_test
