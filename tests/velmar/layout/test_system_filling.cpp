/*
 * Checks which measures FillSystem puts into a system and how far it stretches them, without
 * saving or drawing the system. A test stores measures, breaks, locks, rests or split points in
 * the document, then calls Fill, which runs FillSystem on a fresh element and returns the end, the
 * stretch and the split. The split point search is also tested directly. Measures are appended to
 * whatever the document holds, so table tests clear it before each case.
 */
#include <gtest/gtest.h>

#include <vector>

#include "laid_out_measures.h"
#include "layout_document.h"
#include "velmar/measuredraw/freeze_measures.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/db/record_access_other.h"
#include "velmar/db/record_array_storage.h"
#include "velmar/layout/measure_split_point.h"
#include "velmar/records/mspec.h"
#include "velmar/layout/multi_meas_rest.h"
#include "velmar/measuredraw/page_drawer.h"

namespace system_filling_test {

namespace {

class SystemFilling : public LayoutDocument {
protected:
    static void ClearDocument() { GetDocumentList().ClearDocument(kDocument); }
    static void SplitPoints(int16_t measure, std::vector<int16_t> points)
    {
        // A record holds six points and unused places are zero. The list is brought to exactly six
        // entries because all of them are copied into the record.
        points.resize(6, 0);
        MeasureSplitPointRec rec;
        std::copy(points.begin(), points.end(), rec.points);
        ASSERT_GE(CreateOtherRecord(kMeasureSplitPointTag, uint16_t(measure), &rec), 0);
    }
    static void Rest(int16_t measure, int16_t end, int16_t width)
    {
        MultiMeasRest rest;
        rest.endMeasure = end;
        rest.measureWidth = width;
        SaveOtherArrayData(kMultiMeasRestTag, uint16_t(measure), 0, &rest, int32_t(sizeof(rest)), true);
    }

    // The end is exclusive, so end 4 means that measures 1 to 3 are placed. The stretch is in
    // hundredths of a percent: 10000 leaves the widths as they are.
    struct Result {
        int16_t end;
        int32_t stretch;
        SplitMeasureRec split;
    };
    static Result Fill(int16_t first, int32_t width, int16_t system = 1)
    {
        IMTREPORTLIST trackers;
        PageDrawer drawer(trackers);
        StaffSystemInfo element;
        element.system = system;
        EXPECT_TRUE(drawer.FillSystem(element, first, 0, 0, width, true));
        return {element.spec.mend, element.spec.GetHorzPercent(), element.splitMeasure};
    }
};

}  // namespace

TEST_F(SystemFilling, MeasuresArePouredUntilTheWidthIsUsed)
{
    // The stretch is the available width over the width placed: 350 / 300 gives 11667 and 400 /
    // 500 gives 8000. For 40 / 5000 it would be 80, so the floor of 1000 applies. A total of zero
    // cannot be divided by and keeps 10000.
    struct Case {
        const char* name;
        std::vector<int16_t> widths;
        int32_t available;
        int16_t end;
        int32_t stretch;
    } cases[] = {
        {"three of four fit", {100, 100, 100, 100}, 350, 4, 11667},
        {"a first measure wider than the system is placed", {500, 100}, 400, 2, 8000},
        {"the stretch does not fall below 10 percent", {5000, 100}, 40, 2, 1000},
        {"no measure width at all keeps 100 percent", {0, 0, 0}, 300, 4, 10000},
        {"the last measure of the score ends the system", {100, 100}, 1000, 3, 50000},
    };
    for (const Case& c : cases) {
        ClearDocument();
        AppendMeasuresOfWidths(c.widths);
        const Result r = Fill(1, c.available);
        EXPECT_EQ(r.end, c.end) << c.name;
        EXPECT_EQ(r.stretch, c.stretch) << c.name;
    }
}

TEST_F(SystemFilling, BreaksAndLocksDecideTheEnd)
{
    AppendMeasuresOfWidths(std::vector<int16_t>(14, 100));
    AddMeasureFlags(3, 0, kMeflagNewSystem);
    EXPECT_EQ(Fill(1, 1000).end, 3) << "a new-system measure starts a new system even when it fits";

    // The lock holds measures 5 to 11, seven measures of 100. They are squeezed into 250, and 250
    // / 700 gives 3571, although only two would fit unstretched.
    StoreFrozenRun(5, 12);
    const Result locked = Fill(5, 250);
    EXPECT_EQ(locked.end, 12) << "a lock naming 12 holds its measures whatever their widths";
    EXPECT_EQ(locked.stretch, 3571);
}

TEST_F(SystemFilling, SplittableMeasureSplitsAtItsLastFittingPointOrMovesWhole)
{
    // Measure 1 leaves room for 200. A split at 150 fills 250 units, so the stretch is 300 / 250 =
    // 12000. When measure 2 moves whole, measure 1 is alone and gets 300 / 100 = 30000.
    struct Case {
        const char* name;
        std::vector<int16_t> points;
        int16_t splitMeasure;
        int16_t splitWidth;
        int32_t stretch;
    } cases[] = {
        {"split at the last point that fits", {50, 150, 250}, 2, 150, 12000},
        {"even the first point does not fit", {250}, 0, 0, 30000},
        {"no split points", {}, 0, 0, 30000},
    };
    for (const Case& c : cases) {
        ClearDocument();
        AppendMeasuresOfWidths({100, 300, 100});
        AddMeasureFlags(2, kAuxflagSplitAllowed, 0);
        if (!c.points.empty())
            SplitPoints(2, c.points);
        const Result r = Fill(1, 300);
        EXPECT_EQ(r.end, 2) << c.name;
        EXPECT_EQ(r.split.splitMeasure, c.splitMeasure) << c.name;
        EXPECT_EQ(r.split.splitWidth, c.splitWidth) << c.name;
        EXPECT_EQ(r.stretch, c.stretch) << c.name;
    }
}

TEST_F(SystemFilling, MultimeasureRestCountsAsOneItem)
{
    AppendMeasuresOfWidths({100, 100, 100, 100, 100});
    // The rest covers measures 1 to 3 in a width of 200. Measure 4 would bring the total to 300,
    // over the 250 available, so the system ends before it.
    Rest(1, 4, 200);
    EXPECT_EQ(Fill(1, 250).end, 4);
    Rest(4, 4, 100);  // an end not after its start: one measure
    EXPECT_EQ(Fill(4, 150).end, 5);
}

TEST_F(SystemFilling, SplitPointSearchAnswersTheWidthOfTheLastPointThatFits)
{
    AppendMeasuresOfWidths({300});
    SplitPoints(1, {50, 150, 250, 0, 0, 0});
    // A second record for the same measure. The search has to go on into it to find 280.
    SplitPoints(1, {280});
    // The answer is measured from the start offset: from 50 with room 150 the limit is 200, and
    // point 150 answers 100. If no point fits, the next one is answered anyway, as 50 for room 40,
    // so a caller must compare the result with its room. Zero means that no point is left.
    const struct {
        int32_t from;
        int32_t room;
        int32_t width;
    } cases[] = {{0, 200, 150}, {0, 40, 50}, {0, 1000, 280}, {50, 150, 100}, {150, 120, 100}, {280, 100, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(FindMeasureSplitPoint(1, c.from, c.room), c.width) << c.from << " " << c.room;
    EXPECT_EQ(FindMeasureSplitPoint(2, 0, 100), 0) << "a measure without points";
}

}  // namespace system_filling_test
