// A cell measured without a page (which layers it visits, where the entry
// reports of its layout go, what it leaves behind), positions inside the
// piece of a split measure that a cell shows, and the per-item iteration of
// report lists with the audio-clip callbacks.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <utility>
#include <vector>

#include "../entry/measures_document.h"
#include "velmar/entry/meas_pos_conversion.h"
#include "velmar/layout/cursor_staff_pos.h"
#include "velmar/layout/meas_spacing_opts.h"
#include "velmar/measuredraw/page_drawer.h"
#include "velmar/maps/loaded_percussion_map.h"
#include "support/tracker_cells.h"
#include "velmar/reports/audio_clip_callbacks.h"
#include "velmar/reports/staff_tracker.h"

namespace tracker_measure_cell_test {

namespace {

class MeasuringACell : public MeasuresDocument {
protected:
    void TearDown() override
    {
        // The observers here capture locals of their test by reference. They must go before
        // anything measures a cell again, or they would write to variables that no longer exist.
        SetMeasureCellLayerObserver({});
        MeasuresDocument::TearDown();
    }
};

// The entry number is what the tests search by; the note table gets a single default note.
ENTREPORT ReportOfEntry(int32_t entry)
{
    ENTREPORT report;
    report.entryNumber = entry;
    report.noteTable.push_back(NOTEREPORT{});
    return report;
}

}  // namespace

TEST_F(MeasuringACell, AllLayersAreVisitedInOrderAndOneLayerAlone)
{
    AppendMeasure();
    struct Case {
        int16_t layer;
        std::vector<int16_t> visited;
    };
    // Layer -1 stands for all four layers, visited from 0 to 3; another value visits that layer
    // alone.
    const Case cases[] = {{-1, {0, 1, 2, 3}}, {2, {2}}, {0, {0}}, {3, {3}}};
    for (const Case& c : cases) {
        std::vector<int16_t> visited;
        std::vector<bool> measuring;
        IMTRACKER tracker;
        SetMeasureCellLayerObserver([&](int16_t layer) {
            visited.push_back(layer);
            // MeasuringTracker is a global that points to the cell while it is being measured and
            // is null again afterwards. Code called during the layout can tell from it which cell
            // is meant.
            measuring.push_back(MeasuringTracker == &tracker);
        });
        tracker.MeasureCell(1, 1, c.layer);
        EXPECT_EQ(visited, c.visited) << c.layer;
        // Compared with as many true values as there are expected layers, so the pointer must have
        // been right at each visit.
        EXPECT_EQ(measuring, std::vector<bool>(c.visited.size(), true)) << "the tracker is measuring meanwhile";
        EXPECT_EQ(MeasuringTracker, nullptr) << c.layer;
    }
}

TEST_F(MeasuringACell, TheCellTakesStaffMeasureAndFullScalesAndPutsTheDrawingStateBack)
{
    AppendMeasure();
    AppendMeasure();
    const int32_t cursor = GetCursorStaffVPos();
    const bool percussion = IsPercussionStaffMode();
    IMTRACKER tracker;
    // Set to something other than 100, so that the full scales read afterwards must have been set
    // by MeasureCell.
    tracker.systemScale = 40.0f;
    tracker.staffScale = 60.0f;
    SetMeasureCellLayerObserver([](int16_t) {
        // Upsets the cursor position and the percussion mode during the measuring, as a layout
        // might. MeasureCell has to put back what it found and not what the last layer left.
        SetCursorStaffVPos(-77);
        SetPercussionStaffMode(true);
    });
    tracker.MeasureCell(1, 2, -1);
    EXPECT_EQ(tracker.staff, 1);
    EXPECT_EQ(tracker.measure, 2);
    EXPECT_EQ(tracker.systemScale, 100.0f);
    EXPECT_EQ(tracker.staffScale, 100.0f);
    EXPECT_EQ(GetCursorStaffVPos(), cursor);
    EXPECT_EQ(IsPercussionStaffMode(), percussion);
    EXPECT_EQ(MeasuringTracker, nullptr);
}

TEST_F(MeasuringACell, EntryReportsOfTheLayoutLandInTheMeasuredCellOnly)
{
    AppendMeasure();
    IMTREPORTLIST list;
    // The current list gets a cell with the same keys. A report that was not redirected would land
    // there, and the later report 99 needs the cell to be stored at all.
    EnsureTrackerCell(list, 1, 1, 1);
    IMTREPORTLIST* saved = GetCurrentTrackerList();
    SetCurrentTrackerList(&list);
    const uint16_t flags = SetDrawFlags(0x200);
    EntryReportList reports;
    IMTRACKER tracker;
    // One report for each layer, entries 10 to 13, so the count of 4 also shows that no report
    // replaced another.
    SetMeasureCellLayerObserver([](int16_t layer) { StoreEntryReport(1, 1, 1, ReportOfEntry(10 + layer), true); });
    tracker.MeasureCell(1, 1, -1, &reports);
    // After the measuring, reports go to the current list again.
    StoreEntryReport(1, 1, 1, ReportOfEntry(99), true);
    // The global state is put back before the first ASSERT, which leaves the function when it
    // fails and would otherwise pass the flags and a pointer to a dead list on to the next test.
    SetDrawFlags(flags);
    SetCurrentTrackerList(saved);
    ASSERT_EQ(reports.GetCount(), 4);
    for (int32_t layer = 0; layer < 4; ++layer)
        EXPECT_NE(reports.FindEntryReport(10 + layer), nullptr) << layer;
    EXPECT_EQ(list.FindEntryReport(1, 1, 10), nullptr);
    EXPECT_NE(list.FindEntryReport(1, 1, 99), nullptr);
}

TEST_F(MeasuringACell, WithoutAListTheMeasuredReportsAreDropped)
{
    AppendMeasure();
    IMTREPORTLIST list;
    IMTREPORTLIST* saved = GetCurrentTrackerList();
    SetCurrentTrackerList(&list);
    const uint16_t flags = SetDrawFlags(0x200);
    IMTRACKER tracker;
    SetMeasureCellLayerObserver([](int16_t) { StoreEntryReport(1, 1, 1, ReportOfEntry(5), true); });
    // Layer 1 alone and no report list: the report of entry 5 is offered once during the measuring
    // and must not fall through to the current list.
    tracker.MeasureCell(1, 1, 1);
    SetDrawFlags(flags);
    SetCurrentTrackerList(saved);
    EXPECT_EQ(list.FindEntryReport(1, 1, 5), nullptr);
}

class SplitCells : public MeasuresDocument {};

// A 4/4 measure 600 wide with 24 extra front space: front space F = 36 + 24,
// no back space, usable width 540, linear positioning.
TEST_F(SplitCells, APieceOfAMeasureConvertsInTheUsableWidthStretched)
{
    AppendMeasure(4, 1024, 600, 4, 24, 0);
    const int32_t front = GetMeasSpacingOpts().GetFrontSpaceOfMSPEC(
        [] { MSPEC spec; spec.Load(1); return spec.record; }());
    ASSERT_EQ(front, 60);
    struct Case {
        // A split position of 0 means that the piece has no split on that side: it begins or ends
        // with the measure. Other values count from the left edge of the measure, front space
        // included.
        int16_t splitStart;
        int16_t splitEnd;
        float stretch;
        int32_t vdu;
    };
    const Case cases[] = {
        {0, 300, 100.0f, 0},    {0, 300, 100.0f, 2048}, {0, 300, 150.0f, 1024},
        {300, 0, 100.0f, 2048}, {300, 0, 80.0f, 4096},  {200, 400, 125.0f, 3072},
    };
    for (const Case& c : cases) {
        IMTRACKER tracker;
        tracker.staff = 1;
        tracker.measure = 1;
        tracker.splitStart = c.splitStart;
        tracker.splitEnd = c.splitEnd;
        tracker.stretch = c.stretch;
        // Position within the usable width before any split or stretch: 2048 of 4096 lies at 270
        // of 540.
        const double core = VduToMeasPosCore(1, c.vdu, 4, 540, 4096, front, 2);
        double x = core;
        if (c.splitStart != 0)
            x -= c.splitStart - front;
        // For {200, 400, 125, 3072} the position 405 less 200 - 60 = 140 is 265, stretched to
        // 331.25 and rounded to 331. Stretching comes before the front space is added, so the
        // front space itself is not stretched.
        int32_t expected = int32_t(std::lround(c.stretch * x / 100.0));
        if (c.splitStart == 0)
            expected += front;
        EXPECT_EQ(tracker.VduToX(c.vdu, false, 0), expected)
            << c.splitStart << " " << c.splitEnd << " " << c.stretch << " " << c.vdu;
    }
    // Linear: the middle of the measure lies in the middle of the usable
    // width; a cell ending at 300 adds the front space, one starting at
    // 300 counts from where it starts.
    IMTRACKER end;
    end.measure = 1;
    end.splitEnd = 300;
    EXPECT_EQ(end.VduToX(2048, false, 0), 270 + 60);
    IMTRACKER start;
    start.measure = 1;
    start.splitStart = 300;
    // 300 - 60 = 240 is the split within the usable width, so the middle at 270 lies 30 into the
    // piece.
    EXPECT_EQ(start.VduToX(2048, false, 0), 270 - 240);
}

TEST_F(SplitCells, TheStartAndEndOfAPieceAreTheMomentsAtItsSplits)
{
    AppendMeasure(4, 1024, 600, 4, 24, 0);
    IMTRACKER tracker;
    tracker.staff = 1;
    tracker.measure = 1;
    tracker.splitStart = 60 + 135;  // a quarter of the usable width
    // The front space of 60 is taken off the split before the conversion, leaving 135. The end
    // works the same way: 465 - 60 = 405, three quarters of the width.
    EXPECT_EQ(tracker.GetStartVdu(), MeasPosToVdu(540, 135, 1, 1, 2, 0));
    EXPECT_EQ(tracker.GetEndVdu(), 4096) << "no split end: the measure's end";
    tracker.splitEnd = 60 + 405;
    EXPECT_EQ(tracker.GetEndVdu(), MeasPosToVdu(540, 405, 1, 1, 2, 0));
}

TEST_F(SplitCells, AMissingMeasureGivesZeroOnTheSplitPaths)
{
    IMTRACKER tracker;
    // No measure was appended, so measure 7 can't be loaded. The split values lead VduToX,
    // GetStartVdu and GetEndVdu onto the split paths, which have to answer 0 then.
    tracker.measure = 7;
    tracker.splitStart = 100;
    tracker.splitEnd = 200;
    EXPECT_EQ(tracker.VduToX(1024, false, 0), 0);
    EXPECT_EQ(tracker.GetStartVdu(), 0);
    EXPECT_EQ(tracker.GetEndVdu(), 0);
}

namespace {

// The number is kept in fileId, so a callback can tell which clip it was given. Positions are
// passed in whole units and stored in 64ths.
AudioClip_Object Clip(int16_t number, int32_t left, int32_t right)
{
    AudioClip_Object clip(1, 1);
    clip.fileId = number;
    clip.SetBoundsFromFixedRect(ERECT(left * 64, 100 * 64, right * 64, 0));
    return clip;
}

}  // namespace

TEST(ReportListIteration, EveryItemIsVisitedInOrderUntilOneSaysStop)
{
    STVLIST<AudioClip_Object> clips;
    // The callback would say stop, but with no items it is not called, so true means only that
    // nobody stopped.
    EXPECT_TRUE(clips.ForEach([](auto&, int32_t, AudioClip_Object&, void*) { return false; }, nullptr))
        << "an empty list calls nothing and answers true";
    for (int16_t i = 0; i < 4; ++i)
        clips.Add(Clip(i, 0, 10));
    struct Case {
        int32_t stopAt;
        bool answer;
        std::vector<int32_t> visited;
    };
    // A stopAt of -1 matches no index. Stopping at 3 visits all four items and still answers
    // false: the answer tells whether a callback stopped, not whether items were left over.
    const Case cases[] = {{-1, true, {0, 1, 2, 3}}, {0, false, {0}}, {2, false, {0, 1, 2}}, {3, false, {0, 1, 2, 3}}};
    for (const Case& c : cases) {
        struct Data {
            int32_t stopAt;
            std::vector<int32_t> visited;
        } data{c.stopAt, {}};
        // The lambda captures nothing; what it needs comes in through the void pointer, which
        // ForEach passes on unchanged.
        const bool answer = clips.ForEach(
            [](STVLIST<AudioClip_Object>&, int32_t index, AudioClip_Object& item, void* raw) {
                auto* d = static_cast<Data*>(raw);
                EXPECT_EQ(item.fileId, index);
                d->visited.push_back(index);
                return index != d->stopAt;
            },
            &data);
        EXPECT_EQ(answer, c.answer) << c.stopAt;
        EXPECT_EQ(data.visited, c.visited) << c.stopAt;
    }
}

TEST(ReportListIteration, TheHitCallbackStopsAtTheFirstClipHit)
{
    STVLIST<AudioClip_Object> clips;
    clips.Add(Clip(1, 0, 10));
    clips.Add(Clip(2, 5000, 6000));
    // Overlaps clip 2 from 5500 to 6000. The iteration goes in list order and ends at the first
    // hit, so where both are hit clip 2 is the one that counts.
    clips.Add(Clip(3, 5500, 7000));
    const auto centre = [&](int32_t index) {
        // The point is taken from the device rectangle, so it is in the coordinates the hit test
        // works in. Half the sum is the middle whichever edge is the larger.
        const ERECT rect = clips[index].GetDeviceRect(true).FromVvpu64();
        return std::pair<int32_t, int32_t>((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
    };
    const ERECT last = clips[2].GetDeviceRect(true).FromVvpu64();
    struct Case {
        std::pair<int32_t, int32_t> point;
        bool wentOn;
        uint8_t hit;
    };
    const Case cases[] = {
        {centre(0), false, 1},
        {centre(1), false, 1},
        {{std::max(last.left, last.right) + 1000, (last.top + last.bottom) / 2}, true, 0},
    };
    for (const Case& c : cases) {
        // A new request for each point, as the callback writes its result into it and an earlier
        // hit would remain.
        AudioClipHitRequest request;
        request.x = c.point.first;
        request.y = c.point.second;
        // The callback returns false on a hit to end the iteration, so ForEach answers true only
        // when no clip was hit.
        EXPECT_EQ(clips.ForEach(AudioClipHitCallback, &request), c.wentOn) << c.point.first;
        EXPECT_EQ(request.hit, c.hit) << c.point.first;
    }
}

}  // namespace tracker_measure_cell_test

#include "velmar/records/eregion.h"

namespace tracker_measure_cell_test {

class RegionCellRects : public MeasuresDocument {};

TEST_F(RegionCellRects, TheRegionsCellSpansAreUnitedAndOthersLeftOut)
{
    AppendMeasure();
    AppendMeasure();
    AppendMeasure();
    IMTREPORTLIST list;
    // The index is (measure - 1) * 2 + (staff - 1), so slot 1 has the cells 0, 2 and 4.
    for (int16_t measure = 1; measure <= 3; ++measure) {
        for (int16_t staff = 1; staff <= 2; ++staff) {
            IMTRACKER cell;
            cell.system = 1;
            cell.measure = measure;
            cell.slot = staff;
            cell.staff = staff;
            cell.staffList = 0;  // the region's list: cells are held by slot
            cell.left = 600 * (measure - 1);
            cell.width = 600;
            // Staff 1 reaches from 700 down to 604 and staff 2 from 400 to 304. As they don't
            // overlap, taking in a cell of slot 2 would change the union.
            cell.topLineY = 1000 - 300 * staff;
            cell.bottomLineY = 1000 - 300 * staff - 96;
            list.AddTracker(cell);
        }
    }
    // Slot 1 of the score's list, from 1024 in measure 1 to 2048 in measure 2.
    EREGION region;
    region.SetStartSlot(1);
    region.SetStartMeas(1);
    region.SetStartVDU(1024);
    region.SetEndSlot(1);
    region.SetEndMeas(2);
    region.SetEndVDU(2048);
    RECT expected{0, 0, 0, 0};
    // Slot 1 in measures 1 and 2. Index 4 is the same slot in measure 3, past the region's end,
    // and the odd indexes are slot 2.
    for (const int32_t index : {0, 2}) {
        const IMTRACKER* cell = list.GetTracker(index);
        EHRECT span;
        // Only the first and the last measure are cut: measure 1 from 1024 to its end, with
        // INT_MAX as the open end, and measure 2 from 0 to 2048.
        cell->GetSpanDeviceRect(&span, cell->measure == 1 ? 1024 : 0, cell->measure == 2 ? 2048 : INT_MAX);
        const RECT spanRect{span.left, span.top, span.right, span.bottom};
        // UnionRects gets a copy, so its output is not also one of its inputs.
        const RECT sofar = expected;
        UnionRects(&expected, &sofar, &spanRect);
    }
    RECT rect{0, 0, 0, 0};
    // The global form works on the current list, which has not been set here; the member form asks
    // the list directly.
    EXPECT_FALSE(UnionRegionCellRects(region, &rect)) << "no current list";
    ASSERT_TRUE(list.UnionRegionCellRects(region, &rect));
    EXPECT_EQ(rect.left, expected.left);
    EXPECT_EQ(rect.top, expected.top);
    EXPECT_EQ(rect.right, expected.right);
    EXPECT_EQ(rect.bottom, expected.bottom);
    // Two empty rectangles would also be equal; this makes sure that something was covered.
    EXPECT_LT(rect.left, rect.right);
    RECT none{0, 0, 0, 0};
    EREGION later = region;
    later.SetStartMeas(5);
    later.SetEndMeas(6);
    EXPECT_FALSE(list.UnionRegionCellRects(later, &none)) << "measures without cells";
    EXPECT_EQ(none.right, 0);
}

}  // namespace tracker_measure_cell_test

#include "velmar/graphics/display_list_recording.h"
#include "velmar/graphics/gstate.h"

namespace tracker_measure_cell_test {

class OffscreenCells : public MeasuresDocument {};

TEST_F(OffscreenCells, AMeasureOnNoPageFindsNoCellAndTheScreenStateComesBack)
{
    AppendMeasure();
    IMTREPORTLIST screen;
    IMTREPORTLIST* saved = GetCurrentTrackerList();
    SetCurrentTrackerList(&screen);
    // The recording belongs to the screen list, which must be current first. The offscreen build
    // has to interrupt it and take it up again.
    ASSERT_TRUE(StartScreenRecording(100.0f));
    const uint16_t flags = GetDrawFlags();
    const uint16_t kind = GlobalGState.GetOutputKind();
    IMTREPORTLIST offscreen;
    // One default cell, so that the count of 0 below shows a reset and not a list that was empty
    // anyway.
    offscreen.AddTracker(IMTRACKER());
    EXPECT_EQ(offscreen.BuildOffscreenCells(1, 1), -1);
    EXPECT_EQ(offscreen.GetTrackerCount(), 0) << "the list was reset";
    EXPECT_EQ(GetCurrentTrackerList(), &screen);
    EXPECT_EQ(GetScreenDisplayListState(), 1) << "the screen's recording resumes";
    EXPECT_EQ(GetDrawFlags(), flags);
    EXPECT_EQ(GlobalGState.GetOutputKind(), kind);
    // Stops the recording while the screen list is still current, since the call goes to the
    // current list. After the next line it would no longer reach this one.
    StopScreenRecording();
    SetCurrentTrackerList(saved);
}

}  // namespace tracker_measure_cell_test
