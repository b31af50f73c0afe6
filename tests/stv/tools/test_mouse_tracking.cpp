// The modal mouse tracking under every drag: the loop of the tracker
// objects and of the step-callback form, the Shift axis lock, the page
// clamp of a release over another page, the button-up delivered to the
// window afterwards, the end of a loop whose capture was lost, and the
// delta conversions of drags and arrow-key nudges.
#include <gtest/gtest.h>

#include <vector>

#include "support/graphics_state_guard.h"
#include "tool_test_frame.h"
#include "velmar/graphics/gstate.h"

namespace mouse_tracking_test {

namespace {

using tool_test_frame::SetKey;
using tool_test_frame::ToolTestFrame;

// A tracker that keeps every step it was offered.
class StepRecorder : public StvTrackMouse {
public:
    explicit StepRecorder(HWND window) : StvTrackMouse(window) {}
    // These two are the answers the hooks give the loop: begin decides whether tracking starts at
    // all, accept whether each step counts as movement.
    bool begin = true;
    bool accept = true;
    int ends = 0;
    std::vector<POINT> steps;
    std::vector<POINT> deltas;
    HWND captureAtBegin = nullptr;

protected:
    bool BeginTrack() override { return begin; }
    bool EndTrack() override
    {
        ++ends;
        return true;
    }
    bool TrackStep() override
    {
        // The step is recorded before the answer is given, so declined steps appear in the lists
        // as well.
        steps.push_back(current);
        deltas.push_back(delta);
        return accept;
    }
};

// A test posts the whole gesture first and then calls Track, which reads it from the queue until
// the drag ends. Shift, the inverted option, the page services and the nudge step are shared by
// all trackers, so TearDown puts them back.
class MouseTracking : public ToolTestFrame {
protected:
    void SetUp() override
    {
        ToolTestFrame::SetUp();
        StvSetAsyncKeyState(VK_SHIFT, FALSE);
        SetTrackConstraintInverted(false);
    }
    void TearDown() override
    {
        StvSetAsyncKeyState(VK_SHIFT, FALSE);
        SetTrackConstraintInverted(false);
        // Empty services take out the page functions one test installs, which would otherwise go
        // on clamping drags elsewhere.
        SetTrackPageServices(TrackPageServices());
        SetArrowNudgeStep(1);
        ToolTestFrame::TearDown();
    }
    void Move(int32_t x, int32_t y) { Post(WM_MOUSEMOVE, MK_LBUTTON, x, y); }
    void Release(int32_t x, int32_t y) { Post(WM_LBUTTONUP, 0, x, y); }
};

TEST_F(MouseTracking, ShiftFixesTheAxisThreePixelsFromThePress)
{
    StvSetAsyncKeyState(VK_SHIFT, TRUE);
    Move(102, 101);  // 2 right, 1 down: undecided, no step
    Move(103, 101);  // 3 right: horizontal
    Move(110, 140);
    // The release is at the last motion's point, so it adds no step of its own and the count stays
    // at two.
    Release(110, 140);
    StepRecorder tracker(view);
    EXPECT_TRUE(tracker.Track(POINT{100, 100}, kTrackConstrainWithShift));
    ASSERT_EQ(tracker.steps.size(), 2u) << "the undecided move made no step";
    EXPECT_EQ(tracker.stepCount, 2);
    EXPECT_EQ(tracker.steps[0].x, 103);
    // The pointer was at y = 101, but the horizontal lock replaces that with the previous point's
    // 100. The later jump to 140 is dropped in the same way, so its delta is 0.
    EXPECT_EQ(tracker.steps[0].y, 100) << "y stays at the previous point";
    EXPECT_EQ(tracker.steps[1].x, 110);
    EXPECT_EQ(tracker.deltas[1].y, 0);
}

TEST_F(MouseTracking, TheInvertedOptionConstrainsWithoutShiftAndShiftFreesIt)
{
    SetTrackConstraintInverted(true);
    // With the option inverted, the Shift-dependent mode constrains while Shift is up and lets go
    // while it is down. The none and always modes ignore both the key and the option.
    EXPECT_TRUE(IsShiftConstraint(kTrackConstrainWithShift));
    StvSetAsyncKeyState(VK_SHIFT, TRUE);
    EXPECT_FALSE(IsShiftConstraint(kTrackConstrainWithShift));
    EXPECT_FALSE(IsShiftConstraint(kTrackConstrainNone));
    EXPECT_TRUE(IsShiftConstraint(kTrackConstrainAlways));
    StvSetAsyncKeyState(VK_SHIFT, FALSE);
    // Ten pixels up from the press and none across decide for the vertical axis, so the next move
    // to x = 130 is held at 100.
    Move(100, 90);  // vertical
    Move(130, 80);
    Release(130, 80);
    StepRecorder tracker(view);
    tracker.Track(POINT{100, 100}, kTrackConstrainWithShift);
    ASSERT_EQ(tracker.steps.size(), 2u);
    EXPECT_EQ(tracker.steps[1].x, 100) << "held to the vertical axis";
    EXPECT_EQ(tracker.steps[1].y, 80);
}

TEST_F(MouseTracking, ABeginThatDeclinesMeansNoCaptureAndNoEnd)
{
    // This move would produce a step if the loop ran, so the empty list shows that Track returned
    // before reading the queue.
    Move(120, 120);
    StepRecorder tracker(view);
    tracker.begin = false;
    EXPECT_FALSE(tracker.Track(POINT{100, 100}, kTrackConstrainNone));
    EXPECT_EQ(tracker.ends, 0);
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_TRUE(tracker.steps.empty());
}

TEST_F(MouseTracking, TheButtonUpReachesTheWindowAfterTheLoop)
{
    Move(105, 100);
    Release(105, 100);
    StepRecorder tracker(view);
    EXPECT_TRUE(tracker.Track(POINT{100, 100}, kTrackConstrainNone));
    EXPECT_EQ(tracker.ends, 1);
    EXPECT_EQ(GetCapture(), nullptr) << "the capture is given back";
    MSG msg;
    // The loop takes the button-up from the queue to end the drag, then hands it back so the
    // window still sees its button released. The move was consumed, so the button-up is the first
    // message found.
    ASSERT_TRUE(PeekMessageA(&msg, view, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, UINT(WM_LBUTTONUP));
    EXPECT_EQ(GET_X_LPARAM(msg.lParam), 105);
}

TEST_F(MouseTracking, DeclinedStepsKeepThePreviousPointAndTheMovedFlagClear)
{
    Move(105, 100);
    Move(109, 100);
    Release(109, 100);
    StepRecorder tracker(view);
    tracker.accept = false;
    EXPECT_FALSE(tracker.Track(POINT{100, 100}, kTrackConstrainNone));
    ASSERT_EQ(tracker.deltas.size(), 2u);
    // Since 105 was declined, the second delta is 109 - 100 = 9 and not 109 - 105 = 4. Without an
    // accepted step Track returns false.
    EXPECT_EQ(tracker.deltas[1].x, 9) << "measured from the last accepted point";
    EXPECT_EQ(tracker.previous.x, 100);
}

// Two pages side by side: page 1 left of x = 200, page 2 right of it.
int16_t PageAt(POINT point)
{
    return point.x < 200 ? 1 : 2;
}

// The result tells the tracker whether the point was changed. Column 199 is the last one that
// PageAt assigns to page 1.
bool ClampToPage(int16_t page, POINT* point)
{
    if (page == 1 && point->x >= 200) {
        point->x = 199;
        return true;
    }
    return false;
}

TEST_F(MouseTracking, AReleaseOverAnotherPageIsClampedWithOneMoreStep)
{
    TrackPageServices pages;
    pages.pageAtPoint = &PageAt;
    pages.clampPointToPage = &ClampToPage;
    SetTrackPageServices(pages);
    Move(150, 100);
    Move(250, 100);
    Release(250, 100);
    StepRecorder tracker(view);
    // The start at x = 100 resolves -1 to page 1. The drag may pass over page 2, so the step at
    // 250 is delivered unclamped, and the release then adds a third step at 199 with a delta of
    // -51.
    tracker.dragPage = -1;  // the page under the start point
    tracker.Track(POINT{100, 100}, kTrackConstrainNone);
    ASSERT_EQ(tracker.steps.size(), 3u);
    EXPECT_EQ(tracker.steps[2].x, 199);
    EXPECT_EQ(tracker.deltas[2].x, 199 - 250);
    // A button-up still in the queue would end the next loop before it saw its own move.
    Pump();  // the button-up given back to the window
    // Without a drag page nothing is clamped.
    Move(250, 100);
    Release(250, 100);
    StepRecorder free(view);
    free.Track(POINT{100, 100}, kTrackConstrainNone);
    EXPECT_EQ(free.steps.size(), 1u);
}

TEST_F(MouseTracking, ALostCaptureEndsTheLoopAsAReleaseWould)
{
    // Mended: without a button-up the loop used to spin for ever.
    Move(104, 100);
    // Default handling of WM_CANCELMODE releases the mouse capture, so dispatching it inside the
    // loop takes the capture away without a button-up.
    PostMessageA(view, WM_CANCELMODE, 0, 0);
    Move(140, 100);  // after the end: left in the queue
    StepRecorder tracker(view);
    // The step to 104 was accepted before the capture went, so the drag counts as a real one:
    // EndTrack runs once and the result is true.
    EXPECT_TRUE(tracker.Track(POINT{100, 100}, kTrackConstrainNone));
    EXPECT_EQ(tracker.ends, 1);
    EXPECT_EQ(tracker.steps.size(), 1u);
    EXPECT_EQ(GetCapture(), nullptr);
    MSG msg;
    ASSERT_TRUE(PeekMessageA(&msg, view, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, UINT(WM_MOUSEMOVE)) << "no button-up is made up";
}

// A tracker whose first step gives the capture to another window.
class CaptureThief : public StepRecorder {
public:
    CaptureThief(HWND window, HWND thief) : StepRecorder(window), thief(thief) {}

protected:
    bool TrackStep() override
    {
        // The capture changes hands in the middle of a step. That step is still recorded, but the
        // loop notices the loss before it takes the move to 140.
        SetCapture(thief);
        return StepRecorder::TrackStep();
    }

private:
    HWND thief;
};

TEST_F(MouseTracking, ACaptureTakenByAnotherWindowEndsTheLoop)
{
    Move(104, 100);
    Move(140, 100);
    CaptureThief tracker(view, frame);
    tracker.Track(POINT{100, 100}, kTrackConstrainNone);
    EXPECT_EQ(tracker.steps.size(), 1u);
    EXPECT_EQ(tracker.ends, 1);
    // The loop may release the capture just while its own window holds it; a blind ReleaseCapture
    // at the end would take it from the frame.
    EXPECT_EQ(GetCapture(), frame) << "the other window keeps it";
    // The frame's capture is dropped here so that it does not carry over into the next test.
    ReleaseCapture();
}

TEST_F(MouseTracking, AnEmptyQueueEndsTheLoopAtTheLastPoint)
{
    // No release is posted. The loop does not wait for one but finishes normally, with the last
    // motion as its end point.
    Move(107, 103);
    StepRecorder tracker(view);
    EXPECT_TRUE(tracker.Track(POINT{100, 100}, kTrackConstrainNone));
    EXPECT_EQ(tracker.ends, 1);
    EXPECT_EQ(tracker.current.x, 107);
    EXPECT_EQ(tracker.current.y, 103);
}

TEST_F(MouseTracking, OtherMessagesAreDispatchedDuringTheDragButAltKeysAreHeldBack)
{
    Post(WM_KEYDOWN, 'Q', 0, 0);
    Post(WM_SYSKEYDOWN, VK_MENU, 0, 0);
    Move(103, 100);
    Release(103, 100);
    StepRecorder tracker(view);
    tracker.Track(POINT{100, 100}, kTrackConstrainNone);
    // Key calls are picked out of everything the tool received during the drag. The expected value
    // is 0x10000 plus the character code, 0x10051 for Q, and one entry means that the Alt message
    // did not arrive as a key.
    std::vector<int32_t> keys;
    for (const auto& call : tool_test_frame::Calls())
        if (call.message == kToolMsgKeyDown)
            keys.push_back(call.key);
    EXPECT_EQ(keys, (std::vector<int32_t>{0x10000 + 'Q'})) << "the key ran re-entrantly; Alt did not";
}

struct DragSteps {
    std::vector<POINT> points;
    std::vector<int16_t> numbers;
};

// The context has to be the DragSteps passed to TrackMouseDrag, as the cast checks nothing. Step
// numbers count from 0, and returning true accepts the step.
bool RecordDragStep(HWND, POINT*, POINT* current, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t,
                    const RECT&, void* context, int16_t step)
{
    auto* steps = static_cast<DragSteps*>(context);
    steps->points.push_back(*current);
    steps->numbers.push_back(step);
    return true;
}

TEST_F(MouseTracking, TheCallbackFormFollowsTheSameLoop)
{
    StvSetAsyncKeyState(VK_SHIFT, TRUE);
    // Four pixels down and none across lock the vertical axis, so 108 in the next move becomes
    // 100, as in the object form.
    Move(100, 104);
    Move(108, 120);
    Release(108, 120);
    DragSteps steps;
    EXPECT_TRUE(TrackMouseDrag(view, POINT{100, 100}, &RecordDragStep, &steps, kTrackConstrainWithShift));
    ASSERT_EQ(steps.points.size(), 2u);
    EXPECT_EQ(steps.points[1].x, 100) << "vertical";
    EXPECT_EQ(steps.numbers, (std::vector<int16_t>{0, 1}));
    MSG msg;
    // The filter looks for the button-up alone: this form of the loop hands it back to the window
    // too.
    ASSERT_TRUE(PeekMessageA(&msg, view, WM_LBUTTONUP, WM_LBUTTONUP, PM_REMOVE));
}

TEST_F(MouseTracking, AReleaseAwayFromTheLastMotionIsTheDragsLastStep)
{
    // The pointer went on after its last motion the loop saw: the drag ends
    // where the button went up, in both forms of the loop.
    Move(110, 100);
    // The button goes up 70 pixels right of the last motion, so the loop makes one more step
    // there, with its delta measured from 110.
    Release(180, 130);
    StepRecorder tracker(view);
    EXPECT_TRUE(tracker.Track(POINT{100, 100}, kTrackConstrainNone));
    ASSERT_EQ(tracker.steps.size(), 2u);
    EXPECT_EQ(tracker.steps[1].x, 180);
    EXPECT_EQ(tracker.steps[1].y, 130);
    EXPECT_EQ(tracker.deltas[1].x, 70);
    // Each Track or TrackMouseDrag call leaves a button-up for the window, which has to be
    // dispatched before the next gesture is queued.
    Pump();
    Move(104, 100);
    Release(140, 90);
    DragSteps steps;
    EXPECT_TRUE(TrackMouseDrag(view, POINT{100, 100}, &RecordDragStep, &steps, kTrackConstrainNone));
    ASSERT_EQ(steps.points.size(), 2u);
    EXPECT_EQ(steps.points[1].x, 140);
    EXPECT_EQ(steps.points[1].y, 90);
    Pump();
    // A release without a move before it is a click, wherever it is.
    Release(103, 101);
    StepRecorder still(view);
    EXPECT_FALSE(still.Track(POINT{100, 100}, kTrackConstrainNone));
    EXPECT_TRUE(still.steps.empty());
}

TEST(TrackDeltas, SnappedDeviceDeltasAreAtLeastOneUnit)
{
    GraphicsStateGuard guard;
    // At this scale one page unit covers several device pixels. A delta of one pixel is raised to
    // a whole unit, and the returned device delta is that unit's size, so the drawing and the
    // stored value move together. Zero stays zero.
    GlobalGState.SetScale(400.0f, false, true);
    int32_t v = 0;
    EXPECT_EQ(SnapDeviceDeltaX(1, &v), GlobalGState.VvpuToDevX(1));
    EXPECT_EQ(v, 1);
    EXPECT_EQ(SnapDeviceDeltaX(0, &v), 0);
    EXPECT_EQ(v, 0);
    // Device y grows downward and page y upward, so the sign turns: -1 on the device becomes +1
    // unit, while the returned device delta stays negative.
    EXPECT_EQ(SnapDeviceDeltaY(-1, &v), -GlobalGState.VvpuToDevY(1));
    EXPECT_EQ(v, 1) << "up the screen is up the page";
}

TEST(TrackDeltas, AnArrowNudgeIsAtLeastHalfAUnit)
{
    GraphicsStateGuard guard;
    GraphicsStateGuard::OneDeviceUnitPerVvpu();
    SetArrowNudgeStep(1);
    EXPECT_TRUE(IsArrowKeyCode(kArrowKeyLeft));
    // The down arrow is the last code of the range, so the next one must be refused.
    EXPECT_FALSE(IsArrowKeyCode(kArrowKeyDown + 1));
    EXPECT_EQ(ArrowKeyDeltaX(kArrowKeyLeft), -1);
    EXPECT_EQ(ArrowKeyDeltaY(kArrowKeyDown), 1);
    // One pixel is one VVPU here and falls below the minimum of 64, so the nudge is raised to 64
    // and its device delta is worked out from that. Up is positive on the page and negative on the
    // device.
    const ArrowNudge up(kArrowKeyUp);
    EXPECT_EQ(up.vvpuDeltaY, 64) << "a pixel is less than half a unit";
    EXPECT_EQ(up.deviceDeltaY, -GlobalGState.VvpuToDevY(64));
    EXPECT_EQ(up.vvpuDeltaX, 0);
    EXPECT_TRUE(up.HasDeviceDelta());
    // Recomputing must not build on the earlier result: from the same key, step and scale it gives
    // 64 again, not a larger nudge.
    ArrowNudge copy = up;
    EXPECT_TRUE(copy.Recompute());
    EXPECT_EQ(copy.vvpuDeltaY, up.vvpuDeltaY);
    SetArrowNudgeStep(1);
}

}  // namespace

}  // namespace mouse_tracking_test
