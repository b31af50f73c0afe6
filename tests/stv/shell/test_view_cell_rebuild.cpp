// The current view's cells rebuilt without painting: the scroll-type views'
// systems over the music view's client area, page view's visible pages from
// the view's scroll origin, and one cell's staff lines drawn again; nothing
// without a tracker list.
#include <gtest/gtest.h>

#include "stv/shell/music_view_scroll.h"
#include "stv/shell/music_window.h"
#include "support/graphics_state_guard.h"
#include "velmar/db/edoc_list.h"
#include "velmar/db/meas_spec_list_mgr.h"
#include "velmar/graphics/gstate.h"
#include "velmar/graphics/page_lines.h"
#include "velmar/layout/layout_document.h"
#include "velmar/layout/page_spec.h"
#include "velmar/layout/view_list_ids.h"
#include "velmar/layout/view_mode.h"
#include "velmar/layout/layout_update.h"
#include "velmar/options/page_format.h"
#include "velmar/records/meas_spec_data.h"
#include "velmar/reports/staff_tracker.h"
#include "win32/winuser.h"

namespace view_cell_rebuild_test {

// Eight of these make 3200 units in one row, far more than the small view is meant to show.
constexpr int16_t kRebuildMeasureWidth = 400;
constexpr int16_t kRebuildMeasureCount = 8;

// At namespace level because the observer is a plain function without a pointer to the test. SetUp
// sets it back to 0.
int LinesDrawn = 0;
void CountLines(const PageDrawing& drawing)
{
    if (drawing.kind == PageDrawing::kLine)
        ++LinesDrawn;
}

// A document of two pages and eight measures of one staff, shown in a
// 320 x 240 music view.
class ViewCellRebuild : public LayoutDocument {
protected:
    void SetUp() override
    {
        LayoutDocument::SetUp();
        for (int16_t page = 1; page <= 2; ++page) {
            PageSpec spec;
            spec.SetFromPageFormat(page, page, PAGEFORMAT());
            ASSERT_TRUE(spec.Save(page));
        }
        for (int16_t m = 0; m < kRebuildMeasureCount; ++m) {
            // Appended one at a time; a returned 0 means failure and ends the set-up.
            MeasSpecData record;
            record.beats = 4;
            record.divBeat = 1024;
            record.measpace = kRebuildMeasureWidth;
            ASSERT_NE(GetDocumentList().GetMeasSpecListMgr()->AppendMeasure(record, false), 0);
        }
        StoreSlot(kScoreIUList, 1, 0);
        // The active list is global, so the previous one is kept for TearDown.
        keptList = GetActiveIUListID();
        SetActiveIUListID(kScoreIUList);
        ASSERT_TRUE(RegisterProgramWindowClasses());
        frame = CreateWindowExA(0, kSelHandleWindowClass, "music", WS_OVERLAPPEDWINDOW, 0, 0, 320, 240, nullptr,
                                nullptr, nullptr, nullptr);
        view = CreateWindowExA(0, kSelHandleWindowClass, "view", WS_CHILD, 0, 0, 320, 240, frame, nullptr, nullptr,
                               nullptr);
        ASSERT_NE(view, nullptr);
        SetCurrentMusicWindow(frame, view);
        ResetMusicViewScrollState();
        LinesDrawn = 0;
        // Installed last, so nothing drawn during the set-up is counted.
        SetPageDrawingObserver(&CountLines);
    }
    void TearDown() override
    {
        SetPageDrawingObserver(nullptr);
        // Tests leave this pointing at a list of their own, which is gone by now. It is cleared
        // before the view mode changes and the windows are destroyed, so nothing can reach the
        // dead list.
        SetCurrentTrackerList(nullptr);
        SetWindowViewMode(frame, kPageViewMode);
        SetCurrentMusicWindow(nullptr, nullptr);
        ResetMusicViewScrollState();
        // The view is a child of the frame and is destroyed with it.
        DestroyWindow(frame);
        SetActiveIUListID(keptList);
        LayoutDocument::TearDown();
    }

    GraphicsStateGuard state;
    HWND frame = nullptr;
    HWND view = nullptr;
    int16_t keptList = 0;
};

}  // namespace view_cell_rebuild_test

using namespace view_cell_rebuild_test;

TEST_F(ViewCellRebuild, WithoutAListNothingIsRebuiltOrDrawn)
{
    // Scroll view is the mode in which a rebuild can succeed, so the missing list is the only
    // reason left for the refusal.
    SetWindowViewMode(frame, kScrollViewMode);
    EXPECT_FALSE(BuildScrollTrackers(1));
    EXPECT_FALSE(DrawCellStaffLines(0));
    EXPECT_EQ(LinesDrawn, 0);
}

TEST_F(ViewCellRebuild, TheScrollViewsCellsAreRebuiltOverTheClientAreaWithoutPainting)
{
    IMTREPORTLIST trackers;
    // A marker no rebuild could produce, since the document ends at measure 8. As long as system 9
    // is found the list is untouched; once it is gone the list was built anew.
    IMTRACKER kept;
    kept.system = 9;
    kept.measure = 9;
    kept.slot = 1;
    kept.staff = 1;
    trackers.AddTracker(kept);
    SetCurrentTrackerList(&trackers);
    // The window starts in page view, where this builder has to refuse and leave the marker in
    // place.
    EXPECT_FALSE(BuildScrollTrackers(1)) << "page view";
    ASSERT_EQ(trackers.GetTrackerCount(), 1);
    EXPECT_EQ(trackers.GetTracker(0)->system, 9);

    SetWindowViewMode(frame, kScrollViewMode);
    GlobalGState.SetScale(100.0f, true, true);
    // Kept for comparison, because a rebuild that works at its own scale has to put this one back.
    const float keptScale = GlobalGState.GetScale();
    EXPECT_TRUE(BuildScrollTrackers(1));
    EXPECT_EQ(GetCurrentTrackerList(), &trackers);
    EXPECT_EQ(LinesDrawn, 0) << "nothing painted";
    EXPECT_FLOAT_EQ(GlobalGState.GetScale(), keptScale);
    ASSERT_GT(trackers.GetTrackerCount(), 0);
    EXPECT_EQ(trackers.GetTracker(0)->measure, 1);
    for (int32_t i = 0; i < trackers.GetTrackerCount(); ++i)
        EXPECT_NE(trackers.GetTracker(i)->system, 9) << i;
    // The 320-pixel view does not reach the last measures.
    EXPECT_LT(trackers.GetTrackerCount(), kRebuildMeasureCount);

    EXPECT_TRUE(DrawCellStaffLines(0));
    EXPECT_EQ(LinesDrawn, 5) << "the staff's five lines";
    // The count is one past the last index and has to be refused, not drawn.
    EXPECT_FALSE(DrawCellStaffLines(trackers.GetTrackerCount()));
}

TEST_F(ViewCellRebuild, PageViewsVisiblePagesAreLaidOutFromTheScrollOriginWhichIsPutBack)
{
    // Measures have to be laid out on the pages before page cells can be built from them.
    UpdateLayout(0, 1, false, -1, false, false, false);
    // The yardstick: page 1 by itself, built without regard to what the view shows.
    IMTREPORTLIST alone;
    SetCurrentTrackerList(&alone);
    ASSERT_TRUE(BuildPageTrackers(1, false));
    ASSERT_GT(alone.GetTrackerCount(), 0);

    IMTREPORTLIST visible;
    SetCurrentTrackerList(&visible);
    // Scrolled by 40 and 30, with 7 and 9 as the displacement. The numbers all differ, so a
    // displacement left at the scroll position could not pass for one put back.
    GetMusicViewScrollState().horzScrollOrigin = 40;
    GetMusicViewScrollState().vertScrollPos = 30;
    GlobalGState.SetHardDisplacement(7, 9);
    EXPECT_TRUE(BuildPageTrackers(1, true));
    EXPECT_EQ(GlobalGState.GetHardDisplacementX(), 7) << "the displacement is put back";
    EXPECT_EQ(GlobalGState.GetHardDisplacementY(), 9);
    EXPECT_EQ(LinesDrawn, 0) << "nothing painted";
    ASSERT_EQ(visible.GetTrackerCount(), alone.GetTrackerCount());
    for (int32_t i = 0; i < visible.GetTrackerCount(); ++i) {
        EXPECT_EQ(visible.GetTracker(i)->measure, alone.GetTracker(i)->measure) << i;
        // Equal left edges mean that the scroll of 40 does not enter the stored positions.
        EXPECT_EQ(visible.GetTracker(i)->left, alone.GetTracker(i)->left) << i;
    }
}
