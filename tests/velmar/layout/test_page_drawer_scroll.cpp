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
#include "velmar/layout/scroll_system.h"
#include "velmar/measuredraw/draw_barline.h"
#include "velmar/measuredraw/page_drawer.h"

namespace page_drawer_scroll_test {

constexpr int16_t kMeasureWidth = 1000;
constexpr int16_t kMeasureCount = 6;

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
            record.meflag = kBarlineKindNormal;
            ASSERT_NE(GetDocumentList().GetMeasSpecListMgr()->AppendMeasure(record, false), 0);
        }
        StoreSlot(kScoreIUList, 1, 0);
        SetScrollSystemSteps(ScrollSystemSteps());
    }
    void TearDown() override
    {
        SetScrollSystemSteps(ScrollSystemSteps());
        DrawingDocument::TearDown();
    }
    std::vector<IMTRACKER> Trackers() const
    {
        std::vector<IMTRACKER> found;
        for (int32_t i = 0; i < list.GetTrackerCount(); ++i)
            found.push_back(*list.GetTracker(i));
        return found;
    }

    IMTREPORTLIST list;
};

TEST_F(PageDrawerScrollSystem, MeasuresFollowEachOtherPastTheirBarlines)
{
    using namespace page_drawer_scroll_test;
    PageDrawer drawer(list);
    EXPECT_TRUE(drawer.DrawScrollSystem(1, nullptr, false, 0, 100.0f));
    const std::vector<IMTRACKER> trackers = Trackers();
    ASSERT_EQ(trackers.size(), size_t(kMeasureCount));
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
