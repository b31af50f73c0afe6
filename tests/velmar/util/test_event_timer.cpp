// The interval timer, the millisecond clock it reads and the remembered
// export settings.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "zalib/event_timer.h"
#include "velmar/util/export_settings.h"
#include "win32/winbase.h"

namespace event_timer_test {

namespace {

// The counter runs at 10 MHz: 10000 counts to the millisecond.
constexpr LONGLONG kCountsPerMillisecond = 10'000;

std::vector<std::string> debugTexts;

void CollectDebugText(const char* text)
{
    debugTexts.emplace_back(text);
}

std::vector<int32_t> Items(const STVLIST<int32_t>& list)
{
    return std::vector<int32_t>(list.GetItems(), list.GetItems() + list.GetCount());
}

STVLIST<int32_t> ListOf(std::initializer_list<int32_t> values)
{
    STVLIST<int32_t> list;
    for (int32_t value : values)
        list.Add(value);
    return list;
}

// Stops the clock where each test puts it and collects the debugger output.
class StoppedClock : public ::testing::Test {
protected:
    void SetUp() override
    {
        debugTexts.clear();
        StvSetDebugSink(&CollectDebugText);
    }
    void TearDown() override
    {
        StvSetDebugSink(nullptr);
        StvClearTestClock();
    }
    static void SetMilliseconds(int64_t ms) { StvSetTestClock(ms * kCountsPerMillisecond); }
};

}  // namespace

TEST_F(StoppedClock, MillisecondCounterDividesTheCounterAndKeepsThirtyTwoBits)
{
    struct Case {
        LONGLONG counter;
        int32_t ms;
    } const cases[] = {
        {0, 0},
        {9'999, 0},
        {10'000, 1},
        {4'000'000, 400},
        // Truncated to 32 bits: 2^32 + 5 milliseconds read as 5.
        {((LONGLONG(1) << 32) + 5) * kCountsPerMillisecond, 5},
        {LONGLONG(0x80000000u) * kCountsPerMillisecond, INT32_MIN},
    };
    for (const Case& c : cases) {
        StvSetTestClock(c.counter);
        EXPECT_EQ(GetMillisecondCounter(), c.ms) << c.counter;
    }
}

TEST_F(StoppedClock, FirstMarkReturnsOneAndZeroDifferences)
{
    SetMilliseconds(777);
    EventTimer timer;
    int32_t now = -1;
    int32_t sinceFirst = -1;
    int32_t sincePrevious = -1;
    EXPECT_EQ(timer.Mark(&now, &sinceFirst, &sincePrevious), 1);
    EXPECT_EQ(now, 777);
    EXPECT_EQ(sinceFirst, 0);
    EXPECT_EQ(sincePrevious, 0);
    EXPECT_EQ(timer.GetAverage(), 0);
}

TEST_F(StoppedClock, LaterMarksGiveTimeSinceFirstAndPrevious)
{
    EventTimer timer;
    SetMilliseconds(100);
    timer.Mark();
    SetMilliseconds(150);
    int32_t sinceFirst = 0;
    int32_t sincePrevious = 0;
    EXPECT_EQ(timer.Mark(nullptr, &sinceFirst, &sincePrevious), 2);
    EXPECT_EQ(sinceFirst, 50);
    EXPECT_EQ(sincePrevious, 50);
    SetMilliseconds(400);
    int32_t now = 0;
    EXPECT_EQ(timer.Mark(&now, &sinceFirst, &sincePrevious), 3);
    EXPECT_EQ(now, 400);
    EXPECT_EQ(sinceFirst, 300);
    EXPECT_EQ(sincePrevious, 250);
    EXPECT_EQ(Items(timer.GetMarks()), (std::vector<int32_t>{100, 150, 400}));
}

TEST_F(StoppedClock, IntervalsAverageAndReportOfThreeMarks)
{
    EventTimer timer;
    EXPECT_EQ(timer.AddMark(100), 1);
    EXPECT_EQ(timer.AddMark(150), 2);
    EXPECT_EQ(timer.AddMark(400), 3);

    STVLIST<int32_t> intervals = ListOf({9, 9, 9});
    timer.GetIntervals(intervals);
    EXPECT_EQ(Items(intervals), (std::vector<int32_t>{50, 250}));
    EXPECT_EQ(timer.GetAverage(), 150);

    timer.Report();
    EXPECT_EQ(debugTexts, (std::vector<std::string>{
                              "INTERVAL REPORT:",
                              "EventTimer: interval 0 = \t50\n",
                              "EventTimer: interval 1 = \t250\n",
                              "-----------------",
                          }));
}

TEST_F(StoppedClock, ReportWithoutIntervalsHasOnlyHeadingAndClosingLine)
{
    EventTimer timer;
    timer.AddMark(5);
    timer.Report();
    EXPECT_EQ(debugTexts, (std::vector<std::string>{"INTERVAL REPORT:", "-----------------"}));
}

TEST(ComputeIntervals, EmptiesTheOutListAndAppendsDifferences)
{
    struct Case {
        std::vector<int32_t> marks;
        std::vector<int32_t> intervals;
    } const cases[] = {
        {{}, {}},
        {{42}, {}},
        {{10, 30}, {20}},
        {{10, 5, 5, 20}, {-5, 0, 15}},
        // The clock wraps as a 32-bit value; so do its differences.
        {{INT32_MAX, INT32_MIN}, {1}},
    };
    for (const Case& c : cases) {
        STVLIST<int32_t> marks;
        for (int32_t mark : c.marks)
            marks.Add(mark);
        STVLIST<int32_t> out = ListOf({7, 7, 7, 7, 7});
        EXPECT_EQ(ComputeIntervals(marks, out), int32_t(c.intervals.size()));
        EXPECT_EQ(Items(out), c.intervals);
    }
}

TEST(ExportSettings, StartValuesAndStoredValues)
{
    EXPECT_EQ(GetExportSettingA(), 1);
    EXPECT_EQ(GetExportSettingB(), 1);
    EXPECT_EQ(GetExportSettingC(), 0);
    EXPECT_EQ(GetExportSettingD(), 300);

    SetExportSettingA(0);
    SetExportSettingB(0);
    SetExportSettingC(1);
    SetExportSettingD(600);
    EXPECT_EQ(GetExportSettingA(), 0);
    EXPECT_EQ(GetExportSettingB(), 0);
    EXPECT_EQ(GetExportSettingC(), 1);
    EXPECT_EQ(GetExportSettingD(), 600);

    SetExportSettingA(1);
    SetExportSettingB(1);
    SetExportSettingC(0);
    SetExportSettingD(300);
}

}  // namespace event_timer_test
