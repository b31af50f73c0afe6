// The mouse side of measure selection: the topmost cell under a point, and a multimeasure rest standing for all its
// measures in page view.
#include <gtest/gtest.h>

#include "../../velmar/entry/score_slots.h"
#include "stv/measuretools/measure_drag_copy.h"
#include "stv/measuretools/measure_select_mouse.h"
#include "support/graphics_state_guard.h"
#include "velmar/db/record_access.h"
#include "velmar/db/record_access_document.h"
#include "velmar/graphics/gstate.h"
#include "velmar/layout/multi_meas_rest.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/records/eregion.h"
#include "velmar/records/measure_position.h"
#include "velmar/layout/view_mode.h"
#include "win32/winuser.h"

namespace measure_select_mouse_test {

namespace {

// Page y grows upwards and device y downwards, so the lines of a cell at page y 0 and -96 lie at
// device y 1000 and 1096. A point at kBase + 50 is inside the staff and one at kBase + 500 is well
// below it.
constexpr int32_t kBase = 1000;

IMTRACKER Cell(int16_t measure, int32_t left, int32_t width)
{
    IMTRACKER cell;
    cell.system = 1;
    cell.staff = 1;
    cell.slot = 1;
    cell.measure = measure;
    cell.page = 1;
    cell.left = left;
    cell.cellLeft = left;
    cell.width = int16_t(width);
    cell.topLineY = 0;
    cell.bottomLineY = -96;
    cell.staffY = 0;
    return cell;
}

class MeasureHits : public ::testing::Test {
protected:
    void SetUp() override
    {
        GraphicsStateGuard::OneDeviceUnitPerVvpu();
        GlobalGState.SetViewScale(100.0f);
        GlobalGState.SetHardDisplacement(0, 0);
        GlobalGState.SetDeviceYBase(kBase);
        list.SetViewMode(int16_t(kScrollViewMode));
        // The list is registered by address and belongs to the fixture, so TearDown has to
        // unregister it before the fixture is destroyed.
        SetCurrentTrackerList(&list);
    }
    void TearDown() override { SetCurrentTrackerList(nullptr); }

    GraphicsStateGuard state;
    IMTREPORTLIST list;
};

class RestMeasures : public RecordAccessDocument {
protected:
    void SetUp() override
    {
        InstallRecordAccessHooks();
        RecordAccessDocument::SetUp();
        MakeScoreSlots({1, 2});
        AppendCommonTimeMeasures(6);
        MultiMeasRest rest;
        // The end measure is exclusive: a rest saved at measure 2 with end 5 covers measures 2 to
        // 4.
        rest.endMeasure = 5;
        ASSERT_TRUE(rest.Save(2));
    }
};

}  // namespace

TEST_F(MeasureHits, OverlappingCellsGiveTheLastOneAndEmptyPaperNone)
{
    // The cells span x 100 to 300 and 200 to 400. At 150 only the first is hit, at 250 both are
    // and the later one wins, and at 500 there is none. The result is an index into the list, not
    // a measure number.
    list.AddTracker(Cell(1, 100, 200));
    list.AddTracker(Cell(2, 200, 200));
    EXPECT_EQ(FindLastMeasureHitAt(POINT{150, kBase + 50}, false, false), 0);
    EXPECT_EQ(FindLastMeasureHitAt(POINT{250, kBase + 50}, false, false), 1);
    EXPECT_EQ(FindLastMeasureHitAt(POINT{500, kBase + 50}, false, false), -1);
    EXPECT_EQ(FindLastMeasureHitAt(POINT{150, kBase + 500}, false, false), -1);
}

TEST_F(MeasureHits, ADropInTheSourceViewTargetsTheSourceWindowAndOutsideEveryWindowNone)
{
    list.AddTracker(Cell(1, 100, 200));
    HWND view = CreateWindowExA(0, "STATIC", "", WS_OVERLAPPED, 0, 0, 800, 2000, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(view, nullptr);
    {
        MeasDragMover mover;
        mover.mouseView = view;
        mover.sourceWindow = view;
        const EREGION source(0, 1, 1, 0, 1, 1, kEndOfMeasure);
        STVMUSICPOINT hit;
        EXPECT_TRUE(mover.FindDropTarget(source, POINT{150, kBase + 50}, &hit));
        EXPECT_EQ(mover.targetWindow, view);
        EXPECT_EQ(hit.measure, 1);
        EXPECT_EQ(hit.slot, 1);
        // Far off the view, over no score window: no target at all.
        EXPECT_FALSE(mover.FindDropTarget(source, POINT{-5000, -5000}, &hit));
        // The same mover is used for all three drops, so this also shows that the window found by
        // the first one is not kept.
        EXPECT_EQ(mover.targetWindow, nullptr);
        // Inside the view but on empty paper: the window, but no cell.
        EXPECT_FALSE(mover.FindDropTarget(source, POINT{600, kBase + 50}, &hit));
        EXPECT_EQ(mover.targetWindow, view);
    }
    DestroyWindow(view);
}

TEST_F(MeasureHits, WithoutATrackerListNothingIsHit)
{
    SetCurrentTrackerList(nullptr);
    EXPECT_EQ(FindLastMeasureHitAt(POINT{150, kBase + 50}, true, true), -1);
}

TEST_F(RestMeasures, InPageViewTheRestsFirstMeasureStandsForTheWholeRest)
{
    ASSERT_EQ(GetCurrentViewMode(), kPageViewMode);
    // Only the first measure of the rest answers for all of it. Measure 3 lies inside the rest and
    // still returns itself, as do measures 1 and 6 outside it.
    EXPECT_EQ(LastMeasureOfRestAt(2), 4);
    EXPECT_EQ(LastMeasureOfRestAt(1), 1);
    EXPECT_EQ(LastMeasureOfRestAt(3), 3);
    EXPECT_EQ(LastMeasureOfRestAt(6), 6);
}

TEST_F(RestMeasures, ARegionStartingOnARestStartsAtItsMeasuresPickupStart)
{
    EREGION region;
    region.SetIUList(0);
    // Position 512 lies inside measure 2, where the rest begins, so the start moves back to 0. The
    // second half starts at measure 3, inside the rest but not its first measure, and keeps 512.
    region.SetStart(1, 2, 512);
    region.SetEnd(1, 3, kEndOfMeasure);
    MoveStartPastRest(region);
    EXPECT_EQ(region.GetStartVDU(), 0);
    region.SetStart(1, 3, 512);
    MoveStartPastRest(region);
    EXPECT_EQ(region.GetStartVDU(), 512);
}

}  // namespace measure_select_mouse_test
