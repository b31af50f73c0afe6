// Hearing a user break between the steps of a long operation: clicks in the
// music view and break keys waiting in the thread's queue, the flush of
// waiting clicks, and the playback engine's poll with its installed callback
// and stop switches.
#include "velmar/util/user_break.h"

#include <gtest/gtest.h>

#include <vector>

#include "velmar/util/music_window.h"
#include "velmar/util/playback_stop_switches.h"
#include "velmar/services/view_services.h"
#include "win32/winuser.h"

namespace user_break_test {

namespace {

// A view whose playback cursor runs: the poll updates it and reads nothing
// more of it.
bool followRunning = false;
// A copy of the current services with two entries replaced, so everything else behaves as usual.
// The first replacement reads followRunning at each call, which lets a test switch it after this
// object was built; the second does nothing.
const ViewServices followingViews = [] {
    ViewServices views = GetViewServices();
    views.isPlaybackFollowRunning = []() { return followRunning; };
    views.updatePlaybackFollow = [](bool) {};
    return views;
}();

// Everything a test posts lies between the first key and the last mouse
// message; paints and timers of other windows are left alone.
std::vector<MSG> TakeWaitingInput()
{
    std::vector<MSG> taken;
    MSG msg{};
    // The null window takes the messages of every window of this thread, so one call both counts
    // what is left and empties the queue for the next case.
    while (PeekMessageA(&msg, nullptr, WM_KEYFIRST, WM_MOUSELAST, PM_REMOVE))
        taken.push_back(msg);
    return taken;
}

// A music window (frame and view) made current, and a window elsewhere.
class UserBreakTest : public ::testing::Test {
protected:
    // The window classes must be registered before any window is created. The queue is emptied
    // last, so that input left over from earlier work cannot disturb the message counts of a test.
    void SetUp() override
    {
        ASSERT_TRUE(RegisterProgramWindowClasses());
        frame = CreateWindowExA(0, kSelHandleWindowClass, "music", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, nullptr,
                                nullptr, nullptr, nullptr);
        view = CreateWindowExA(0, kSelHandleWindowClass, "view", WS_CHILD, 0, 0, 400, 300, frame, nullptr,
                               nullptr, nullptr);
        other = CreateWindowExA(0, kSelHandleWindowClass, "other", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr,
                                nullptr, nullptr, nullptr);
        ASSERT_NE(frame, nullptr);
        ASSERT_NE(view, nullptr);
        ASSERT_NE(other, nullptr);
        SetMusicWindowItems(frame, view);
        TakeWaitingInput();
    }
    // The callback, the switches and the services are global and would otherwise leak into the
    // next test. The music window is forgotten before its windows are destroyed, so no dead handle
    // stays current. The view needs no call of its own: as a child it goes with the frame.
    void TearDown() override
    {
        TakeWaitingInput();
        UserBreakCallback = nullptr;
        RenderStopSwitch = false;
        PlacementStopSwitch = false;
        followRunning = false;
        SetViewServices(nullptr);
        SetMusicWindowItems(nullptr, nullptr);
        DestroyWindow(other);
        DestroyWindow(frame);
    }

    // Posted, not sent: the message has to wait in the queue to be found there, whereas a sent one
    // would go straight to the window procedure.
    void Click(HWND window, UINT message = WM_LBUTTONDOWN) { ASSERT_TRUE(PostMessageA(window, message, 0, 0)); }
    void Key(HWND window, WPARAM key) { ASSERT_TRUE(PostMessageA(window, WM_KEYDOWN, key, 0)); }

    HWND frame = nullptr;
    HWND view = nullptr;
    HWND other = nullptr;
};

// What a case puts into the queue before it looks.
enum class Waiting { ViewClick, ViewRightClick, OtherClick, Escape, CtrlBreak, LetterA, LetterAThenEscape };

struct PeekCase {
    const char* what;
    Waiting waiting;
    int flags;
    bool remove;
    bool answer;
    // Tells looking from removing: a break found with remove set leaves 0, the same break without
    // it leaves 1.
    size_t left;  // messages still waiting afterwards
};

TEST_F(UserBreakTest, PeekAnswersByFlagsAndRemovesWhatItLookedAt)
{
    // Clicks and keys follow different rules. Only a left click on the music view counts, and
    // other clicks stay in the queue. For keys the first one waiting decides, whichever window it
    // belongs to, and with remove set it goes even when it is no break. Hence an 'A' in front of
    // Escape answers false.
    const PeekCase cases[] = {
        {"flags 0 never look", Waiting::ViewClick, 0, true, false, 1},
        {"flags 0 ignore keys too", Waiting::Escape, 0, true, false, 1},
        {"a view click breaks and stays", Waiting::ViewClick, kBreakOnMouseClick, false, true, 1},
        {"a view click breaks and goes", Waiting::ViewClick, kBreakOnMouseClick, true, true, 0},
        {"a right click is no break", Waiting::ViewRightClick, kBreakOnMouseClick, true, false, 1},
        {"a click elsewhere is no break", Waiting::OtherClick, kBreakOnMouseClick, true, false, 1},
        {"keys are not looked at for clicks", Waiting::Escape, kBreakOnMouseClick, true, false, 1},
        {"Escape breaks", Waiting::Escape, kBreakOnKey, true, true, 0},
        {"Ctrl+Break breaks", Waiting::CtrlBreak, kBreakOnKey, true, true, 0},
        {"Escape seen without removing", Waiting::Escape, kBreakOnKey, false, true, 1},
        {"another key is dropped", Waiting::LetterA, kBreakOnKey, true, false, 0},
        {"another key stays when not removing", Waiting::LetterA, kBreakOnKey, false, false, 1},
        {"only the first key counts", Waiting::LetterAThenEscape, kBreakOnKey, false, false, 2},
        {"clicks are not looked at for keys", Waiting::ViewClick, kBreakOnKey, true, false, 1},
        {"both kinds: a key", Waiting::Escape, kBreakOnMouseClick | kBreakOnKey, true, true, 0},
        {"both kinds: a click", Waiting::ViewClick, kBreakOnMouseClick | kBreakOnKey, true, true, 0},
    };
    for (const PeekCase& c : cases) {
        switch (c.waiting) {
        case Waiting::ViewClick: Click(view); break;
        case Waiting::ViewRightClick: Click(view, WM_RBUTTONDOWN); break;
        case Waiting::OtherClick: Click(other); break;
        // Sent to the window elsewhere on purpose: unlike a click, a key need not belong to the
        // music view.
        case Waiting::Escape: Key(other, VK_ESCAPE); break;
        case Waiting::CtrlBreak: Key(view, VK_CANCEL); break;
        case Waiting::LetterA: Key(view, 'A'); break;
        case Waiting::LetterAThenEscape:
            Key(view, 'A');
            Key(view, VK_ESCAPE);
            break;
        }
        EXPECT_EQ(PeekUserBreak(c.flags, c.remove), c.answer) << c.what;
        EXPECT_EQ(TakeWaitingInput().size(), c.left) << c.what;
    }
}

TEST_F(UserBreakTest, DroppedKeyLetsTheNextPollSeeTheFollowingKey)
{
    Key(other, 'A');
    Key(other, VK_ESCAPE);
    Key(other, 'B');
    // Each poll takes one key: 'A' is dropped and answers false, Escape answers true, 'B' is
    // dropped, and the last poll finds an empty queue.
    EXPECT_FALSE(PeekUserBreak(kBreakOnKey, true));
    EXPECT_TRUE(PeekUserBreak(kBreakOnKey, true));
    EXPECT_FALSE(PeekUserBreak(kBreakOnKey, true));
    EXPECT_FALSE(PeekUserBreak(kBreakOnKey, true));
    EXPECT_TRUE(TakeWaitingInput().empty());
}

TEST_F(UserBreakTest, KeysBeforeAndAfterOtherMessagesAreFound)
{
    Click(other);
    Key(view, VK_ESCAPE);
    // The click in front does not hide the key, and only the key is taken out.
    EXPECT_TRUE(IsUserBreak(kBreakOnKey));
    const std::vector<MSG> left = TakeWaitingInput();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].message, UINT(WM_LBUTTONDOWN));
    EXPECT_EQ(left[0].hwnd, other);
}

TEST_F(UserBreakTest, WithoutAMusicWindowNoClickIsFound)
{
    // To PeekMessageA a null window means all windows of the thread. With no music view set, the
    // click functions must therefore not match everything; both clicks stay in the queue.
    SetMusicWindowItems(nullptr, nullptr);
    Click(view);
    Click(other);
    EXPECT_FALSE(PeekUserBreak(kBreakOnMouseClick, true));
    EXPECT_FALSE(PeekMouseBreak());
    EXPECT_FALSE(FlushMouseBreaks());
    EXPECT_EQ(TakeWaitingInput().size(), 2u);
}

TEST_F(UserBreakTest, PeekMouseBreakTakesOneClickAtATime)
{
    Click(view);
    Click(view);
    EXPECT_TRUE(PeekMouseBreak());
    EXPECT_EQ(TakeWaitingInput().size(), 1u);
}

TEST_F(UserBreakTest, FlushRemovesEveryWaitingViewClickAndNothingElse)
{
    Click(view);
    Key(view, VK_ESCAPE);
    Click(view);
    Click(other);
    Click(view);
    // One call takes all three view clicks, though a key and a foreign click lie between them. The
    // two others stay, in the order they were posted.
    EXPECT_TRUE(FlushMouseBreaks());
    const std::vector<MSG> left = TakeWaitingInput();
    ASSERT_EQ(left.size(), 2u);
    EXPECT_EQ(left[0].message, UINT(WM_KEYDOWN));
    EXPECT_EQ(left[1].hwnd, other);
}

TEST_F(UserBreakTest, FlushWithNoWaitingClickAnswersFalse)
{
    EXPECT_FALSE(FlushMouseBreaks());
    // A right click is neither reported nor removed by the flush, just as it is no break when
    // peeking.
    Click(view, WM_RBUTTONDOWN);
    EXPECT_FALSE(FlushMouseBreaks());
    EXPECT_EQ(TakeWaitingInput().size(), 1u);
}

// Stand for an installed callback with a fixed answer, so a result that differs from the queue and
// the switches can only come from the callback.
bool AnswerBreak()
{
    return true;
}

bool AnswerGoOn()
{
    return false;
}

struct PollCase {
    const char* what;
    // Null leaves the decision to the clicks or the stop switches.
    UserBreakCallbackProc callback;
    bool realTime;
    bool click;
    bool renderStop;
    bool placementStop;
    bool answer;
};

TEST_F(UserBreakTest, PollAsksTheCallbackElseClicksOrStopSwitches)
{
    // An installed callback decides alone, whatever waits or is switched on. Without one, the
    // real-time flag picks the source: when it is set, both stop switches must be on and clicks
    // are ignored; when it is clear, only a waiting view click counts. So the render switch alone
    // in real time answers false, and both switches outside real time do too.
    const PollCase cases[] = {
        {"a waiting click breaks", nullptr, false, true, false, false, true},
        {"nothing waiting", nullptr, false, false, false, false, false},
        {"stop switches do not count outside real time", nullptr, false, false, true, true, false},
        {"both stop switches break in real time", nullptr, true, false, true, true, true},
        {"the render switch alone", nullptr, true, false, true, false, false},
        {"the placement switch alone", nullptr, true, false, false, true, false},
        {"clicks do not count in real time", nullptr, true, true, false, false, false},
        {"the callback ignores the click", AnswerGoOn, false, true, false, false, false},
        {"the callback ignores the switches", AnswerGoOn, true, false, true, true, false},
        {"the callback breaks on its own", AnswerBreak, false, false, false, false, true},
        {"the callback breaks in real time", AnswerBreak, true, false, false, false, true},
    };
    for (const PollCase& c : cases) {
        // All three globals are set anew for each case, so nothing carries over from the one
        // before.
        UserBreakCallback = c.callback;
        RenderStopSwitch = c.renderStop;
        PlacementStopSwitch = c.placementStop;
        if (c.click)
            Click(view);
        EXPECT_EQ(PollUserBreak(0, c.realTime), c.answer) << c.what;
        // The poll never takes the click out of the queue.
        EXPECT_EQ(TakeWaitingInput().size(), c.click ? 1u : 0u) << c.what;
    }
}

TEST_F(UserBreakTest, PollIgnoresItsContextAndARunningFollowDisplay)
{
    followRunning = true;
    SetViewServices(&followingViews);
    // A single click serves all three rounds, since the poll leaves it in the queue. Each context
    // value therefore meets the same state: true outside real time, and false in real time, where
    // both switches are off.
    Click(view);
    for (int context : {0, 4, -1}) {
        EXPECT_TRUE(PollUserBreak(context, false)) << context;
        EXPECT_FALSE(PollUserBreak(context, true)) << context;
    }
}

}  // namespace

}  // namespace user_break_test
