// The continuous views' endless system drawn through the page drawer's own
// system routines: barlines between the measures take their room, the
// staves are drawn over the measures reached, and the walk's routines are
// put back afterwards.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "drawing_document.h"
#include "velmar/reports/staff_system_info.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/graphics/gstate.h"
#include "velmar/graphics/page_lines.h"
#include "velmar/measuredraw/scroll_system.h"
#include "velmar/measuredraw/draw_barline.h"
#include "velmar/measuredraw/page_drawer.h"
#include "velmar/measuredraw/page_trackers.h"
#include "velmar/util/music_window.h"
#include "velmar/layout/view_mode.h"
#include "win32/winuser.h"

namespace page_drawer_scroll_test {

constexpr int16_t kMeasureWidth = 1000;
constexpr int16_t kMeasureCount = 6;

// The steps are called as plain functions with no fixture to reach, so the calls are counted at
// namespace scope. A test that reads these counts has to zero them before each pass.
int MeasuresDoneCalls = 0;
int ContentsCalls = 0;
void CountMeasuresDone(StaffSystemInfo&)
{
    ++MeasuresDoneCalls;
}
void CountContents(StaffSystemInfo&, int16_t, int32_t, bool)
{
    ++ContentsCalls;
}

}  // namespace page_drawer_scroll_test

// Gives each test a document of six equal measures and an empty tracker list for the walk to fill.
// The scroll system steps outlive a single test, so they are reset both before and after: a
// counting routine left behind would otherwise be called by the next test's walk.
class PageDrawerScrollSystem : public DrawingDocument {
protected:
    void SetUp() override
    {
        using namespace page_drawer_scroll_test;
        DrawingDocument::SetUp();
        for (int16_t m = 0; m < kMeasureCount; ++m) {
            MeasSpecData record;
            record.beats = 4;
            record.divBeat = 1024;
            record.measpace = kMeasureWidth;
            // Each measure needs a real barline, because the first test expects a barline width
            // above zero between neighbours.
            record.meflag = kBarlineKindNormal;
            ASSERT_NE(GetDocumentList().GetMeasSpecListMgr()->AppendMeasure(record, false), 0);
        }
        StoreSlot(kScoreIUList, 1, 0);
        // Default steps hold no routines at all; the test of the restored routines relies on
        // starting from this state.
        SetScrollSystemSteps(ScrollSystemSteps());
    }
    void TearDown() override
    {
        SetScrollSystemSteps(ScrollSystemSteps());
        DrawingDocument::TearDown();
    }
    // Copies the cells by value, so a test can go on comparing them while the list itself is
    // rebuilt or changed.
    std::vector<IMTRACKER> Trackers() const
    {
        std::vector<IMTRACKER> found;
        for (int32_t i = 0; i < list.GetTrackerCount(); ++i)
            found.push_back(*list.GetTracker(i));
        return found;
    }

    IMTREPORTLIST list;
};

// The third argument is the draw switch: with false the walk still fills the tracker list but
// leaves the page untouched.
TEST_F(PageDrawerScrollSystem, MeasuresFollowEachOtherPastTheirBarlines)
{
    using namespace page_drawer_scroll_test;
    PageDrawer drawer(list);
    EXPECT_TRUE(drawer.DrawScrollSystem(1, nullptr, false, 0, 100.0f));
    const std::vector<IMTRACKER> trackers = Trackers();
    ASSERT_EQ(trackers.size(), size_t(kMeasureCount));
    // Stops one short of the end because each cell is compared with its successor. With a barline
    // 20 wide, a measure starting at 0 would put the next one at 0 + 1000 + 20 = 1020.
    for (size_t i = 0; i + 1 < trackers.size(); ++i) {
        EXPECT_GT(trackers[i].barlineWidth, 0) << "measure " << trackers[i].measure;
        EXPECT_EQ(trackers[i + 1].left, trackers[i].left + kMeasureWidth + trackers[i].barlineWidth)
            << "measure " << trackers[i + 1].measure;
    }
    EXPECT_TRUE(Drawn().empty()) << "measuring draws nothing";
}

TEST_F(PageDrawerScrollSystem, DrawingDrawsTheStaffAcrossTheMeasuresReached)
{
    using namespace page_drawer_scroll_test;
    PageDrawer drawer(list);
    EXPECT_TRUE(drawer.DrawScrollSystem(1, nullptr, true, 0, 100.0f));
    ASSERT_EQ(list.GetSystemList().size(), 1u);
    const int32_t right = list.GetSystemList()[0].right;
    int32_t staffLines = 0;
    // A staff line is picked out by its shape: level, starting at 0 and ending exactly at the
    // system's right edge. Barlines fail the level test, and a staff line cut short at some
    // measure would fail the right edge.
    for (const PageDrawing& one : OfKind(PageDrawing::kLine))
        if (one.y1 == one.y2 && one.x1 == 0 && one.x2 == right)
            ++staffLines;
    EXPECT_EQ(staffLines, 5);
    const std::vector<IMTRACKER> trackers = Trackers();
    ASSERT_EQ(trackers.size(), size_t(kMeasureCount));
    EXPECT_NE(trackers.back().flags & kTrackerDrawn, 0);
    EXPECT_EQ(right, trackers.back().left + kMeasureWidth + trackers.back().barlineWidth)
        << "the staff ends after the last measure's barline";
}

// SetUp left all four routines null, so finding null again after the walk shows that the drawer
// restored what it found and kept none of its own in place.
TEST_F(PageDrawerScrollSystem, TheWalksRoutinesArePutBackAfterwards)
{
    PageDrawer drawer(list);
    drawer.DrawScrollSystem(1, nullptr, false, 0, 100.0f);
    const ScrollSystemSteps& steps = GetScrollSystemSteps();
    EXPECT_EQ(steps.clefs, nullptr);
    EXPECT_EQ(steps.closingBarline, nullptr);
    EXPECT_EQ(steps.measureContents, nullptr);
    EXPECT_EQ(steps.measuresDone, nullptr);
}

// Calls the free DrawScrollSystem, not the drawer's method, so that the counting routines set here
// are the ones in force. Contents are visited for all six measures in both passes, while the
// closing step runs once, and only in the drawing pass.
TEST_F(PageDrawerScrollSystem, WhatTheMeasuresCollectedIsDrawnOnceAfterThemAndOnlyWhenDrawing)
{
    using namespace page_drawer_scroll_test;
    ScrollSystemSteps steps;
    steps.measureContents = &CountContents;
    steps.measuresDone = &CountMeasuresDone;
    SetScrollSystemSteps(steps);
    for (const bool draw : {false, true}) {
        MeasuresDoneCalls = 0;
        ContentsCalls = 0;
        EXPECT_TRUE(DrawScrollSystem(list, 1, nullptr, draw, 0, 100.0f));
        EXPECT_EQ(ContentsCalls, kMeasureCount) << draw;
        EXPECT_EQ(MeasuresDoneCalls, draw ? 1 : 0) << draw;
    }
}

// ---- Rebuilding the scroll-type views' cells, and one cell's staff lines ----

namespace page_drawer_scroll_test {

// A music window whose view mode the tests switch; none at the end.
class ViewModeWindow {
public:
    ViewModeWindow()
    {
        // The class has to be registered first, since CreateWindowExA fails for a class name it
        // does not know.
        RegisterProgramWindowClasses();
        frame = CreateWindowExA(0, kSelHandleWindowClass, "music", 0, 0, 0, 500, 300, nullptr, nullptr, nullptr,
                                nullptr);
        SetMusicWindowItems(frame, nullptr);
    }
    // The mode and the music window items are reset while the handle is still valid. Destroying
    // the window first would leave the program holding a dead handle for the tests that follow.
    ~ViewModeWindow()
    {
        SetWindowViewMode(frame, kPageViewMode);
        SetMusicWindowItems(nullptr, nullptr);
        DestroyWindow(frame);
    }
    // The object owns its window, and a copy would destroy the same handle a second time.
    ViewModeWindow(const ViewModeWindow&) = delete;
    ViewModeWindow& operator=(const ViewModeWindow&) = delete;
    void SetMode(int mode) { SetWindowViewMode(frame, mode); }
    // A constructor cannot return a failure, so the test asks here before using the window;
    // CreateWindowExA gives null when it fails.
    bool Created() const { return frame != nullptr; }

private:
    HWND frame = nullptr;
};

}  // namespace page_drawer_scroll_test

// The drawer's own measuring pass fills a separate list as the yardstick, and the cells rebuilt in
// each scroll-type view must match it in measure, left edge and width.
TEST_F(PageDrawerScrollSystem, ScrollCellsAreRebuiltWithoutPaintingOnlyInTheScrollTypeViews)
{
    using namespace page_drawer_scroll_test;
    ViewModeWindow window;
    ASSERT_TRUE(window.Created());
    IMTREPORTLIST drawnList;
    PageDrawer drawer(drawnList);
    ASSERT_TRUE(drawer.DrawScrollSystem(1, nullptr, false, 0, 100.0f));
    // 1 << 20 is 1048576, far beyond six measures of 1000 and their barlines, so the client area
    // does not cut the walk short.
    const RECT everything{0, 0, 1 << 20, 1 << 20};

    // Page view: nothing changes.
    IMTRACKER elsewhere;
    // System 7 marks a cell that no walk here would produce. If the rebuild emptied the list
    // before looking at the view mode, this cell would be gone after the refused call.
    elsewhere.system = 7;
    list.AddTracker(elsewhere);
    ASSERT_EQ(list.GetTrackerCount(), 1);
    EXPECT_FALSE(BuildScrollTrackers(list, 1, everything, 0, 100.0f));
    ASSERT_EQ(list.GetTrackerCount(), 1);
    EXPECT_EQ(list.GetTracker(0)->system, 7);

    IMTREPORTLIST other;
    // A list other than the one being rebuilt is made current, so a rebuild that switched the
    // current list and forgot to switch back would show up.
    SetCurrentTrackerList(&other);
    for (const int mode : {kScrollViewMode, kStudioViewMode}) {
        window.SetMode(mode);
        Drawn().clear();
        const float keptScale = GlobalGState.GetScale();
        EXPECT_TRUE(BuildScrollTrackers(list, 1, everything, 0, 100.0f)) << mode;
        EXPECT_TRUE(Drawn().empty()) << "nothing painted, mode " << mode;
        EXPECT_EQ(GetCurrentTrackerList(), &other) << "the current list is put back";
        EXPECT_FLOAT_EQ(GlobalGState.GetScale(), keptScale);
        const std::vector<IMTRACKER> trackers = Trackers();
        // Equal counts also show that the list is emptied before it is filled: appending would
        // leave the marker cell in the first round, and the first round's cells in the second.
        ASSERT_EQ(trackers.size(), size_t(drawnList.GetTrackerCount())) << mode;
        for (size_t i = 0; i < trackers.size(); ++i) {
            const IMTRACKER* drawn = drawnList.GetTracker(int32_t(i));
            EXPECT_EQ(trackers[i].measure, drawn->measure) << i;
            EXPECT_EQ(trackers[i].left, drawn->left) << i;
            EXPECT_EQ(trackers[i].width, drawn->width) << i;
        }
    }
    // Must happen before the local list goes out of scope, or the global pointer would be left
    // dangling.
    SetCurrentTrackerList(nullptr);

    // A narrow client area holds the measures it reaches only.
    window.SetMode(kScrollViewMode);
    const RECT narrow{0, 0, 1500, 300};
    EXPECT_TRUE(BuildScrollTrackers(list, 1, narrow, 0, 100.0f));
    // How many measures fit depends on the conversion from client to page units, so only the
    // limits are checked: at least one, but not all six.
    EXPECT_GT(list.GetTrackerCount(), 0);
    EXPECT_LT(list.GetTrackerCount(), kMeasureCount);
}

TEST_F(PageDrawerScrollSystem, ACellsStaffLinesAreDrawnAgainAcrossItsMeasure)
{
    PageDrawer drawer(list);
    ASSERT_TRUE(drawer.DrawScrollSystem(1, nullptr, false, 0, 100.0f));
    // The rest of the test works on index 2, so three cells are the minimum.
    ASSERT_GT(list.GetTrackerCount(), 2);
    Drawn().clear();
    // The two indices just outside the list, -1 and the count itself, are refused and nothing is
    // drawn for them.
    EXPECT_FALSE(DrawCellStaffLines(list, -1));
    EXPECT_FALSE(DrawCellStaffLines(list, list.GetTrackerCount()));
    EXPECT_TRUE(Drawn().empty());

    // The walk records the staff's heights in its cells: the lines are
    // drawn again between the cell's top and bottom line.
    {
        const IMTRACKER& cell = *list.GetTracker(2);
        ASSERT_EQ(list.GetSystemList().size(), 1u);
        ASSERT_FALSE(list.GetSystemList()[0].staffInfos.empty());
        EXPECT_EQ(cell.systemTop, list.GetSystemList()[0].top);
        // The system keeps its staff heights in units 64 times finer than the cell's: a staffY of
        // -500 would match a topY of -32000.
        EXPECT_EQ(cell.staffY * 64, list.GetSystemList()[0].staffInfos[0].topY);
        // Five lines have four gaps of 24 between them, and 4 * 24 = 96.
        EXPECT_EQ(cell.topLineY - cell.bottomLineY, 96) << "a five-line staff";
        EXPECT_TRUE(DrawCellStaffLines(list, 2));
        const std::vector<PageDrawing> lines = OfKind(PageDrawing::kLine);
        ASSERT_EQ(lines.size(), 5u);
        EXPECT_EQ(lines.front().y1, cell.topLineY);
        EXPECT_EQ(lines.back().y1, cell.bottomLineY);
    }

    // The reference line in staff units, drawn in system units: at a staff
    // scale of half the system's the lines lie at half the height and half
    // as far apart.
    const struct {
        float staffScale;
        int32_t top;
        int32_t gap;
    } cases[] = {{100.0f, -500, 24}, {50.0f, -250, 12}};
    // The system was walked at scale 100. At staff scale 100 the lines lie at -500, -524, -548,
    // -572 and -596; at 50 the reference line becomes -500 * 50 / 100 = -250 and the gap 12,
    // giving -250 down to -298.
    for (const auto& c : cases) {
        IMTRACKER* cell = list.GetTrackerToChange(2);
        cell->staffY = -500;
        cell->staffScale = c.staffScale;
        Drawn().clear();
        const float keptScale = GlobalGState.GetScale();
        EXPECT_TRUE(DrawCellStaffLines(list, 2));
        EXPECT_FLOAT_EQ(GlobalGState.GetScale(), keptScale) << "the scale is put back";
        const std::vector<PageDrawing> lines = OfKind(PageDrawing::kLine);
        ASSERT_EQ(lines.size(), 5u) << c.staffScale;
        for (size_t i = 0; i < lines.size(); ++i) {
            // The edges come back from device units, to within one VVPU.
            EXPECT_NEAR(lines[i].x1, cell->left, 1) << i;
            EXPECT_NEAR(lines[i].x2, cell->left + cell->width, 1) << i;
            EXPECT_EQ(lines[i].y1, c.top - c.gap * int32_t(i)) << c.staffScale << " line " << i;
            EXPECT_EQ(lines[i].y2, lines[i].y1) << i;
        }
    }
}
