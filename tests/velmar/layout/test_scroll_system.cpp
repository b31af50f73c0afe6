// The continuous views' endless system: measures side by side at their stored
// widths after the system-start items, every measure recorded in the view's
// trackers, and the walk ending at the right edge of the area repainted.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "drawing_document.h"
#include "velmar/reports/staff_system_info.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/db/edoc_list.h"
#include "velmar/db/meas_spec_list_mgr.h"
#include "velmar/graphics/gstate.h"
#include "velmar/graphics/page_lines.h"
#include "velmar/measuredraw/scroll_system.h"

namespace scroll_system_test {

namespace {

// Round widths keep the expected positions easy to work out: with just the 30-wide clef in front,
// measure 5 starts at 30 + 4 * 1000 = 4030 and ends at 5030.
constexpr int32_t kWidth = 1000;
constexpr int32_t kClefWidth = 30;
constexpr int32_t kKeyWidth = 40;
constexpr int32_t kTimeWidth = 20;
constexpr int32_t kForwardRepeat = 10;

// The first three flags are inputs that a test sets before it draws; the last two members are what
// the fake steps leave behind. The steps are free functions with no link to the fixture, so both
// directions go through this one shared object.
struct Fakes {
    bool key = false;
    bool time = false;
    bool repeat = false;
    std::vector<bool> contentsVisible;
    int drawnItems = 0;
};

Fakes& Fake()
{
    static Fakes fakes;
    return fakes;
}

// The width comes back whether or not the clef is drawn, so measuring and drawing put the measures
// at the same place. Only a drawing call is counted.
int32_t Clefs(StaffSystemInfo&, int32_t, bool draw)
{
    Fake().drawnItems += draw ? 1 : 0;
    return kClefWidth;
}
// The switch is seen only by calls with change false. A call about a change gets no, so the fake
// key never adds room later in the system.
bool KeyShown(StaffSystemInfo&, int16_t, bool change)
{
    return !change && Fake().key;
}
int32_t KeySigs(StaffSystemInfo&, int16_t, int32_t, bool change, bool)
{
    return !change && Fake().key ? kKeyWidth : 0;
}
bool TimeShown(StaffSystemInfo&, int16_t, bool change)
{
    return !change && Fake().time;
}
int32_t TimeSigs(StaffSystemInfo&, int16_t, int32_t, bool change, bool)
{
    return !change && Fake().time ? kTimeWidth : 0;
}
// Room is given only for measure 1 with flags equal to 2. Both results are written on every call,
// so the caller never reads an unset width.
void RepeatWidths(int16_t measure, uint16_t flags, int32_t* forward, int32_t* backward)
{
    *forward = Fake().repeat && measure == 1 && flags == 2 ? kForwardRepeat : 0;
    *backward = 0;
}
// One entry is added per call, so the size of the vector tells how many measures' contents were
// walked, and its values tell whether they were to be visible.
void Contents(StaffSystemInfo&, int16_t, int32_t, bool visible)
{
    Fake().contentsVisible.push_back(visible);
}

class ScrollSystem : public DrawingDocument {
protected:
    void SetUp() override
    {
        DrawingDocument::SetUp();
        AppendMeasures(20, kWidth);
        // Both lists get staff 1, because the tests walk the score's list and list 3 and expect
        // one staff in the system either way.
        StoreSlot(kScoreIUList, 1, 0);
        StoreSlot(3, 1, 0);
        // The shared object outlives the fixture, so switches and counts from the test before
        // would still be there without this reset.
        Fake() = Fakes();
        ScrollSystemSteps steps;
        steps.clefs = &Clefs;
        steps.keyShown = &KeyShown;
        steps.keySigs = &KeySigs;
        steps.timeShown = &TimeShown;
        steps.timeSigs = &TimeSigs;
        steps.repeatWidths = &RepeatWidths;
        steps.measureContents = &Contents;
        SetScrollSystemSteps(steps);
    }
    void TearDown() override
    {
        // The installed steps outlive the fixture as well. Default steps go back in so that later
        // tests do not end up in the fakes above.
        SetScrollSystemSteps(ScrollSystemSteps());
        DrawingDocument::TearDown();
    }
    // The trackers are copied out, so a test can go on reading them whatever a later walk does to
    // the list.
    std::vector<IMTRACKER> MeasureTrackers() const
    {
        std::vector<IMTRACKER> found;
        for (int32_t i = 0; i < list.GetTrackerCount(); ++i)
            found.push_back(*list.GetTracker(i));
        return found;
    }

    IMTREPORTLIST list;
};

// The list id chooses the system number: 0 gives -9, while list 3 keeps its own number. Both cases
// draw into the same list and still find one system, so a new walk replaces the result of the one
// before.
TEST_F(ScrollSystem, TheScoreListUsesTheContinuousViewsSystemSpec)
{
    struct Case {
        uint16_t listId;
        int16_t system;
    };
    for (const Case c : {Case{0, -9}, Case{3, 3}}) {
        EXPECT_TRUE(DrawScrollSystem(list, 1, nullptr, false, c.listId, 100.0f));
        ASSERT_EQ(list.GetSystemList().size(), 1u) << c.listId;
        EXPECT_EQ(list.GetSystemList()[0].system, c.system) << c.listId;
        EXPECT_EQ(list.GetSystemList()[0].CountStaffInfos(), 1) << c.listId;
    }
}

// The gap depends on the last start item. After a clef the measure starts at 30 + 16 + 10 = 56;
// after a key at 30 + 40 + 10 = 80 and after a time signature at 30 + 20 + 10 = 60, with no extra
// gap. Without a repeat it starts right after the clef, at 30. The second measure then follows
// 1000 further on.
TEST_F(ScrollSystem, AForwardRepeatOnTheFirstMeasureKeepsItsGapFromTheStartItems)
{
    struct Case {
        const char* what;
        bool key, time, repeat;
        int32_t start;
    };
    const Case cases[] = {
        {"after a clef", false, false, true, kClefWidth + 16 + kForwardRepeat},
        {"after a key signature", true, false, true, kClefWidth + kKeyWidth + 0 + kForwardRepeat},
        {"after a time signature", false, true, true, kClefWidth + kTimeWidth + 0 + kForwardRepeat},
        {"without a repeat", false, false, false, kClefWidth},
    };
    for (const Case& c : cases) {
        Fake().key = c.key;
        Fake().time = c.time;
        Fake().repeat = c.repeat;
        DrawScrollSystem(list, 1, nullptr, false, 0, 100.0f);
        const std::vector<IMTRACKER> trackers = MeasureTrackers();
        ASSERT_FALSE(trackers.empty()) << c.what;
        EXPECT_EQ(trackers[0].measure, 1) << c.what;
        EXPECT_EQ(trackers[0].left, c.start) << c.what;
        ASSERT_GE(trackers.size(), 2u) << c.what;
        EXPECT_EQ(trackers[1].left, c.start + kWidth) << c.what;
    }
}

TEST_F(ScrollSystem, MeasuringOnlyRecordsEveryMeasureAndDrawsNothing)
{
    EXPECT_TRUE(DrawScrollSystem(list, 1, nullptr, false, 0, 100.0f));
    const std::vector<IMTRACKER> trackers = MeasureTrackers();
    ASSERT_EQ(trackers.size(), 20u);
    for (size_t i = 0; i < trackers.size(); ++i) {
        EXPECT_EQ(trackers[i].measure, int16_t(i + 1));
        EXPECT_EQ(trackers[i].width, kWidth);
        // Measuring must still record the place and width of a measure, but without the drawn
        // flag, which tells readers of the list that nothing was put on the page.
        EXPECT_EQ(trackers[i].flags & kTrackerDrawn, 0);
    }
    EXPECT_NE(trackers.front().flags & kTrackerFirstMeasure, 0);
    EXPECT_NE(trackers.back().flags & kTrackerLastMeasure, 0);
    EXPECT_TRUE(Drawn().empty());
    EXPECT_EQ(Fake().drawnItems, 0);
    EXPECT_EQ(Fake().contentsVisible, std::vector<bool>(20, false));
    EXPECT_EQ(GlobalGState.measureOnly, 0) << "the drawing state is put back";
}

TEST_F(ScrollSystem, TheWalkFromNearTheLastMeasureAScoreCanHaveRecordsEveryMeasureToIt)
{
    // Measure numbers are 16 bits: the last measure a score can have.
    constexpr int16_t kLast = 0x7FFF;
    // SetUp has already added 20 measures, so 32767 - 20 = 32747 more reach the limit.
    AppendMeasures(int16_t(kLast - GetMeasureCount()), kWidth);
    ASSERT_EQ(GetMeasureCount(), kLast);
    // The walk starts at 32760, which leaves 8 measures up to 32767. The number after the last one
    // does not fit in 16 bits, so a counter of that width would wrap to a negative number instead
    // of ending the loop.
    EXPECT_TRUE(DrawScrollSystem(list, int16_t(kLast - 7), nullptr, false, 0, 100.0f));
    const std::vector<IMTRACKER> trackers = MeasureTrackers();
    ASSERT_EQ(trackers.size(), 8u);
    for (size_t i = 0; i < trackers.size(); ++i)
        EXPECT_EQ(trackers[i].measure, int16_t(kLast - 7 + int16_t(i)));
    EXPECT_EQ(trackers.back().flags & kTrackerLastMeasure, kTrackerLastMeasure);
    EXPECT_EQ(Fake().contentsVisible, std::vector<bool>(8, false)) << "every measure's contents are walked";
}

// The right edge is divided by the scale: at 50 percent, 5000 covers 10000 units of music. Measure
// 10 runs from 9030 to 10030 and is the first to reach it; at full size measure 5, from 4030 to
// 5030, does. The measure that crosses the edge is still drawn and gets the last-measure flag.
TEST_F(ScrollSystem, TheWalkEndsAtTheRightOfTheUpdateAreaAtTheViewScale)
{
    struct Case {
        const char* what;
        float percent;
        int16_t lastMeasure;
    };
    const Case cases[] = {
        {"half size", 50.0f, 10},
        {"full size", 100.0f, 5},
        {"no size counts as full size", 0.0f, 5},
        {"a negative size counts as full size", -25.0f, 5},
    };
    for (const Case& c : cases) {
        // The count of walked measures is compared below, so entries from the previous case have
        // to go first.
        Fake().contentsVisible.clear();
        const RECT update{0, 5000, 5000, -5000};
        EXPECT_TRUE(DrawScrollSystem(list, 1, &update, true, 0, c.percent)) << c.what;
        const std::vector<IMTRACKER> trackers = MeasureTrackers();
        ASSERT_FALSE(trackers.empty()) << c.what;
        EXPECT_EQ(trackers.back().measure, c.lastMeasure) << c.what;
        EXPECT_NE(trackers.back().flags & kTrackerLastMeasure, 0) << c.what;
        EXPECT_NE(trackers.back().flags & kTrackerDrawn, 0) << c.what;
        EXPECT_EQ(Fake().contentsVisible.size(), size_t(c.lastMeasure)) << c.what;
    }
    // The walk changes the scale and the update area in the global drawing state. Both must be
    // back afterwards, or whatever is drawn next would inherit them.
    EXPECT_FLOAT_EQ(GlobalGState.GetScale(), saved.GetScale());
    EXPECT_EQ(GlobalGState.updateArea.right, INT_MAX);
}

// The score ends at measure 20. Starting past it is no failure: the call returns true and leaves
// the list without a system or a tracker.
TEST_F(ScrollSystem, AMissingFirstMeasureDrawsNothing)
{
    EXPECT_TRUE(DrawScrollSystem(list, 21, nullptr, true, 0, 100.0f));
    EXPECT_EQ(list.GetTrackerCount(), 0);
    EXPECT_TRUE(list.GetSystemList().empty());
    EXPECT_TRUE(Drawn().empty());
}

}  // namespace

}  // namespace scroll_system_test
