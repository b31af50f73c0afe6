// The hand grabber: a drag step pushes the view by the pointer's movement,
// stopping at the top and at the end of the range, unclamped sideways in
// scroll view and setting the page bar only in page view; a double-click
// without a saved zoom does nothing; staff outlines drawn twice leave the
// view as it was; a text item claimed under the pointer is handed to its
// tool by the click.
#include <gtest/gtest.h>

#include <vector>

#include "../tools/tool_test_frame.h"
#include "stv/measuretools/measure_tool_services.h"
#include "stv/pagetools/hand_grabber_tool.h"
#include "stv/pagetools/item_tool_routing.h"
#include "stv/shell/music_view_scroll.h"
#include "stv/ui/mouse_drag.h"
#include "support/graphics_state_guard.h"
#include "velmar/graphics/diagnostic_switches.h"
#include "velmar/layout/view_mode.h"
#include "velmar/reports/meas_attached_reports.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/reports/tracker_hit_lists.h"
#include "velmar/services/view_services.h"

namespace hand_grabber_test {

namespace {

using tool_test_frame::Calls;
using tool_test_frame::ToolTestFrame;

// One list shared by the capture-free service callback and the tests. It lives as long as the
// program, so SetUp empties it before each test.
std::vector<uint32_t>& Hints()
{
    static std::vector<uint32_t> hints;
    return hints;
}

// Builds a measure cell 120 wide on staff 1. Left edges of 20 and 160 give cells over 20 to 140
// and 160 to 280, with a gap of 20 between them. Page y grows upwards, so the bottom line at -136
// lies 96 below the top line at -40.
IMTRACKER Cell(int16_t measure, int32_t left)
{
    IMTRACKER cell;
    cell.system = 1;
    cell.staff = 1;
    cell.slot = 1;
    cell.measure = measure;
    cell.page = 1;
    cell.left = left;
    cell.cellLeft = left;
    cell.width = 120;
    cell.topLineY = -40;
    cell.bottomLineY = -136;
    cell.staffY = -40;
    return cell;
}

class HandGrabber : public ToolTestFrame {
protected:
    void SetUp() override
    {
        ToolTestFrame::SetUp();
        // With one device unit per page unit, a scale of 100 and no displacement, a pointer
        // movement of 10 pixels is also a scroll of 10, and the tests can compare the numbers
        // directly.
        GraphicsStateGuard::OneDeviceUnitPerVvpu();
        GlobalGState.SetViewScale(100.0f);
        GlobalGState.SetHardDisplacement(0, 0);
        GlobalGState.SetDeviceYBase(0);
        ResetMusicViewScrollState();
        ResetHandGrabHover();
        keptClipping = RedrawClipping;
        RedrawClipping = true;
        // The services in force come back when the test ends.
        kept = &GetViewServices();
        // Starts from the services in force and replaces one callback, so the others behave as
        // before. The table is installed by address, which is why it is a member and not a local
        // of SetUp.
        services = *kept;
        services.updateDocumentViews = [](uint32_t hint) { Hints().push_back(hint); };
        SetViewServices(&services);
        Hints().clear();
        SetScrollRange(view, SB_VERT, 0, 500, FALSE);
        trackers.AddTracker(Cell(1, 20));
        trackers.AddTracker(Cell(2, 160));
        SetCurrentTrackerList(&trackers);
    }
    void TearDown() override
    {
        SetWindowViewMode(frame, kPageViewMode);
        // The list is a member of the fixture and dies with it, so the global pointer to it is
        // cleared first.
        SetCurrentTrackerList(nullptr);
        SetViewServices(kept);
        RedrawClipping = keptClipping;
        ResetHandGrabHover();
        ResetMusicViewScrollState();
        ToolTestFrame::TearDown();
    }
    // One drag step from the origin to (dx, dy). The result tells whether the view moved, and both
    // points are fresh locals, so no pointer position carries over between calls.
    bool Step(int32_t dx, int32_t dy)
    {
        POINT a{0, 0};
        POINT b{dx, dy};
        const RECT client{0, 0, 400, 300};
        return HandGrabScrollStep(view, &a, &b, dx, dy, 0, 0, 0, 0, client, nullptr, 0);
    }

    // As a member it is constructed before SetUp changes the graphics state and destroyed after
    // TearDown has run.
    GraphicsStateGuard state;
    IMTREPORTLIST trackers;
    const ViewServices* kept = nullptr;
    ViewServices services{};
    bool keptClipping = false;
};

}  // namespace

TEST_F(HandGrabber, AStepStopsAtTheTopAndAtTheEndOfTheRange)
{
    SetVertScrollPos(10, kViewScrollNoUpdate);
    // 10 - 30 would be -20, so the position is held at 0 and the displacement grows by the 10
    // actually moved, not by the 30 asked for.
    EXPECT_TRUE(Step(0, 30)) << "pulled down by 30: only 10 to go";
    EXPECT_EQ(GetVertScrollPos(), 0);
    EXPECT_EQ(GlobalGState.GetHardDisplacementY(), 10);
    EXPECT_FALSE(Step(0, 5)) << "at the top nothing moves";
    EXPECT_EQ(GlobalGState.GetHardDisplacementY(), 10);

    SetVertScrollPos(490, kViewScrollNoUpdate);
    // Pushing up by 30 from 490 would give 520; the range set in SetUp ends at 500.
    EXPECT_TRUE(Step(0, -30));
    EXPECT_EQ(GetVertScrollPos(), 500) << "the range's maximum";
    EXPECT_FALSE(Step(0, -1));
}

TEST_F(HandGrabber, SidewaysTheScrollViewIsUnclampedAndOnlyPageViewSetsThePageBar)
{
    struct Case {
        int mode;
        int32_t dx;
        bool moved;
        int32_t pageBar;
    } cases[] = {
        {kPageViewMode, 40, false, 0},     // page bar at 0: pushing right goes nowhere
        {kScrollViewMode, 40, true, 0},    // no clamp in scroll view, and no page bar
        {kScrollViewMode, -4000, true, 0},
        {kStudioViewMode, 40, false, 0},   // clamped by the page bar's range
    };
    for (const Case& c : cases) {
        SetWindowViewMode(frame, c.mode);
        ASSERT_EQ(GetCurrentViewMode(), c.mode);
        SetPageBarScrollPos(0, kViewScrollNoUpdate);
        // Read anew for each case, because the margin is not reset between them: the first scroll
        // view case leaves it 40 higher, and the -4000 step counts from there.
        const int32_t margin = GlobalGState.horizontalViewMargin;
        EXPECT_EQ(Step(c.dx, 0), c.moved) << c.mode << " " << c.dx;
        EXPECT_EQ(GetPageBarScrollPos(), c.pageBar);
        if (c.mode == kScrollViewMode) {
            EXPECT_EQ(GlobalGState.horizontalViewMargin, margin + c.dx);
        }
    }
    // With room on the page bar: page view sets it, the studio view does not.
    SetScrollRange(view, SB_HORZ, 0, 500, FALSE);
    // Dragging right by 30 takes the page bar from 100 to 70 in page view. In studio view the step
    // still reports a movement, but the bar stays at 100.
    for (int mode : {kPageViewMode, kStudioViewMode}) {
        SetWindowViewMode(frame, mode);
        SetPageBarScrollPos(100, kViewScrollNoUpdate);
        EXPECT_TRUE(Step(30, 0));
        EXPECT_EQ(GetPageBarScrollPos(), mode == kPageViewMode ? 70 : 100) << mode;
    }
}

TEST_F(HandGrabber, ADoubleClickWithoutASavedZoomDoesNothing)
{
    TM_MOUSECLICK_DATA click;
    click.window = view;
    click.doubleClick = 1;
    // The click counts as handled even when there is no zoom to go back to; the empty hint list
    // shows that no view update was asked for.
    EXPECT_TRUE(HandGrabMouseDown(click));
    EXPECT_TRUE(Hints().empty());
}

TEST_F(HandGrabber, StaffOutlinesDrawnTwiceLeaveTheViewAsItWas)
{
    HDC dc = GetDC(view);
    HBRUSH paper = CreateSolidBrush(RGB(250, 240, 200));
    RECT all{0, 0, 400, 300};
    FillRect(dc, &all, paper);
    DeleteObject(paper);
    std::vector<COLORREF> before;
    // Samples every third row at full width, 100 rows of 400 pixels. The lambda below must walk
    // the pixels in this same order, since it matches them by a running index.
    for (int y = 0; y < 300; y += 3)
        for (int x = 0; x < 400; ++x)
            before.push_back(GetPixel(dc, x, y));
    HPEN dotted = CreatePen(PS_DOT, 1, GetSysColor(COLOR_WINDOWTEXT));
    HGDIOBJ old = SelectObject(dc, dotted);
    // This mode stores NOT(pen XOR screen), which undoes itself when repeated. For a screen bit of
    // 1 and a pen bit of 0 the first pass gives 0 and the second gives 1 again.
    SetROP2(dc, R2_NOTXORPEN);
    auto differs = [&] {
        size_t i = 0;
        int n = 0;
        for (int y = 0; y < 300; y += 3)
            for (int x = 0; x < 400; ++x)
                n += GetPixel(dc, x, y) != before[i++] ? 1 : 0;
        return n;
    };
    DrawStaffOutlines(dc);
    EXPECT_GT(differs(), 0) << "the outlines show";
    DrawStaffOutlines(dc);
    EXPECT_EQ(differs(), 0);
    // The pen has to leave the device context before it is deleted, as GDI objects must not be
    // deleted while selected.
    SelectObject(dc, old);
    DeleteObject(dotted);
    ReleaseDC(view, dc);
}

TEST_F(HandGrabber, AClaimedTextItemIsHandedToItsToolInsteadOfScrolling)
{
    const POINT point{60, 80};
    const ERECT page = HitDeviceRectToPage(RECT{point.x, point.y, point.x, point.y});
    Meas_Att_Text_Object text;
    text.staff = 1;
    text.measure = 1;
    text.textIncident = 1;
    // The converted rectangle is a single point, so the bounds reach 5 page units out on each
    // side. Top takes +5 and bottom -5 because page y grows upwards.
    text.bounds = FRECT(float(page.left - 5), float(page.top + 5), float(page.right + 5), float(page.bottom - 5));
    text.displayObjectId = 9;
    ASSERT_TRUE(trackers.GetCellReports(0)->AddMeasText(text));
    TheToolDispatchState.activatedToolId = STID_HandGrabber;
    EXPECT_TRUE(HoverItemAt(point));
    EXPECT_TRUE(IsHandGrabHovered());
    // Drops what hovering may have recorded, so that the list checked below holds the click's
    // messages alone.
    Calls().clear();
    TM_MOUSECLICK_DATA click;
    click.window = view;
    click.x = point.x;
    click.y = point.y;
    // A position of 100 in a range of 0 to 500 leaves room both ways, so an unchanged position
    // means that no scrolling was tried, not that it was stopped at an end.
    SetVertScrollPos(100, kViewScrollNoUpdate);
    EXPECT_TRUE(HandGrabMouseDown(click));
    // The item's tool is activated, given one message and deactivated again, all within the one
    // mouse-down call.
    EXPECT_EQ(Messages(), (std::vector<int32_t>{kToolMsgActivate, 25, kToolMsgDeactivate}));
    EXPECT_EQ(GetVertScrollPos(), 100) << "no scrolling";
    EXPECT_EQ(GetItemToolWord(), 0);

    // Away from the item the hover is gone, though the item is kept.
    EXPECT_FALSE(HoverItemAt(POINT{390, 290}));
    EXPECT_FALSE(IsHandGrabHovered());
}

TEST_F(HandGrabber, ActivationShowsTheHandAndDeactivationPutsTheCursorBack)
{
    HCURSOR before = LoadCursorA(nullptr, IDC_ARROW);
    // The cursor belongs to the window class. Setting a known arrow first gives deactivation a
    // definite handle to restore, which the last cursor check compares.
    SetClassLongPtrA(view, GCLP_HCURSOR, reinterpret_cast<LONG_PTR>(before));
    EXPECT_TRUE(HandGrabberToolProc(kToolMsgActivate, 0));
    EXPECT_EQ(StvModuleCursorId(reinterpret_cast<HCURSOR>(GetClassLongPtrA(view, GCLP_HCURSOR))), kHandCursorId);
    EXPECT_TRUE(HandGrabberToolProc(kToolMsgDeactivate, 0));
    EXPECT_EQ(reinterpret_cast<HCURSOR>(GetClassLongPtrA(view, GCLP_HCURSOR)), before);
    EXPECT_FALSE(HandGrabberToolProc(kToolMsgKeyDown, 0));
}

}  // namespace hand_grabber_test
