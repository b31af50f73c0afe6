// The cells of the tracker list: each tracker is a report of its staff
// measure (owned by the measure tool, or the selection tool for a slot that
// is not a notated staff; selected and plain through the current region),
// and each cell keeps the measure-attached reports drawn in it in its own
// per-kind lists, which go with the cell.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "../entry/measures_document.h"
#include "support/graphics_state_guard.h"
#include "velmar/reports/item_ref.h"
#include "velmar/reports/report_hit.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/services/region_highlight_services.h"
#include "velmar/view/current_selection.h"

namespace tracker_cells_test {

namespace {

// Sets only the three keys that place a cell; every other field keeps its default, so a test sets
// what it needs on the result.
IMTRACKER Cell(int16_t system, int16_t staff, int16_t measure)
{
    IMTRACKER tracker;
    tracker.system = system;
    tracker.staff = staff;
    tracker.measure = measure;
    return tracker;
}

// Builds a clef box 10 units wide and 40 high, with coordinates in 64ths: left 50 gives 3200 to
// 3840. Within one cell, midMeasure tells one clef from another.
Clef_Object ClefAt(uint8_t midMeasure, int32_t left)
{
    Clef_Object clef;
    clef.midMeasure = midMeasure;
    clef.SetBoundsFromFixedRect(ERECT(left * 64, 64 * 40, (left + 10) * 64, 0));
    return clef;
}

}  // namespace

TEST(TrackerCells, TheTrackerIsAReportOwnedByTheMeasureToolUnlessItsSlotIsNoStaff)
{
    struct Case {
        int32_t nonStaffSlot;
        int32_t tool;
    };
    // Only slot value 1 changes the tool. The row with 2 is there because a plain nonzero test
    // would give it 33000 as well.
    const Case cases[] = {{0, 33005}, {1, 33000}, {2, 33005}};
    for (const Case& c : cases) {
        IMTRACKER tracker = Cell(1, 2, 3);
        tracker.nonStaffSlot = c.nonStaffSlot;
        const Report_Object& report = tracker;
        EXPECT_EQ(report.GetOwnerToolId(), c.tool) << c.nonStaffSlot;
    }
}

TEST(TrackerCells, CloneCopiesEveryFieldAndResetGivesANewTracker)
{
    IMTRACKER tracker = Cell(1, 2, 3);
    tracker.staffList = 4;
    tracker.left = 500;
    tracker.systemScale = 75.0f;
    tracker.cellRect = ERECT(1, 2, 3, 4);
    tracker.SetBoundsFromFixedRect(ERECT(0, 640, 640, 0));
    tracker.displayObjectId = 9;
    std::unique_ptr<Report_Object> copy(static_cast<const Report_Object&>(tracker).Clone());
    const auto* typed = dynamic_cast<const IMTRACKER*>(copy.get());
    ASSERT_NE(typed, nullptr);
    EXPECT_TRUE(*typed == tracker);
    // These fields are checked one by one so that the test does not rest on what the equality
    // operator compares.
    EXPECT_EQ(typed->staffList, 4);
    EXPECT_EQ(typed->left, 500);
    EXPECT_EQ(typed->cellRect, tracker.cellRect);

    tracker.Reset();
    EXPECT_TRUE(tracker.HasEmptyBounds());
    EXPECT_EQ(tracker.displayObjectId, 0u);
    EXPECT_EQ(tracker.staff, 0);
    EXPECT_EQ(tracker.staffList, 0);
    // Reset brings the scale back to 100 percent, not to zero as it does the staff and the staff
    // list.
    EXPECT_FLOAT_EQ(tracker.systemScale, 100.0f);
    EXPECT_TRUE(tracker.cellRect.IsEmpty());
}

TEST(TrackerCells, EachCellKeepsItsOwnReportsAndAddingTheSameItemUpdatesIt)
{
    const GraphicsStateGuard state;
    GraphicsStateGuard::OneDeviceUnitPerVvpu();
    IMTREPORTLIST list;
    // Trackers are addressed by the order of adding, so measure 1 is cell 0 and measure 2 is cell
    // 1 in the calls below.
    list.AddTracker(Cell(1, 1, 1));
    list.AddTracker(Cell(1, 1, 2));
    list.AddClefReport(0, ClefAt(0, 10));
    list.AddClefReport(0, ClefAt(1, 50));
    list.AddClefReport(0, ClefAt(0, 20));  // the same clef drawn again elsewhere
    list.AddClefReport(1, ClefAt(0, 30));
    list.AddClefReport(2, ClefAt(0, 40));  // no such cell: not recorded

    const std::vector<Clef_Object> first = list.GetClefReports(0);
    ASSERT_EQ(first.size(), 2u);
    // The clef with midMeasure 0 was added at 10 and again at 20. The second call overwrote the
    // first in place, so it still comes first and the cell holds two clefs, not three.
    EXPECT_EQ(first[0].GetRect().left, 20 * 64);
    ASSERT_NE(list.GetCellReports(0), nullptr);
    EXPECT_EQ(list.GetCellReports(0)->clefs.GetCount(), 2);
    EXPECT_EQ(list.GetClefReports(1).size(), 1u);
    EXPECT_TRUE(list.GetClefReports(2).empty());
    // An index past the last cell or below zero gives null, so callers have to check the result
    // before using it.
    EXPECT_EQ(list.GetCellReports(2), nullptr);
    EXPECT_EQ(list.GetCellReports(-1), nullptr);

    // The reports are found again by hit collection over the cell's lists.
    STVLIST<ITEMREF> hits;
    // A rectangle with equal sides acts as a point. At x 55 it lies in the clef spanning 50 to 60
    // and misses the one moved to 20 to 30, so exactly one hit is expected.
    EXPECT_TRUE(list.GetCellReports(0)->CollectHits(ERECT(55, 20, 55, 20), kReportKindClef, 0, nullptr, hits, false));
    ASSERT_EQ(hits.GetCount(), 1);
    const auto* hit = dynamic_cast<const Clef_Object*>(hits.GetItems()[0].report);
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->midMeasure, 1);

    // The next drawing starts from empty cells.
    list.ClearTrackers();
    list.AddTracker(Cell(1, 1, 1));
    // The new cell takes index 0 again, so clefs left over from the cleared cell would show up
    // here.
    EXPECT_TRUE(list.GetClefReports(0).empty());
}

TEST(TrackerCells, AudioClipsFindTheirCellBySystemStaffAndMeasure)
{
    IMTREPORTLIST list;
    list.AddTracker(Cell(2, 5, 7));
    AudioClip_Object clip(5, 7);
    clip.SetBoundsFromFixedRect(ERECT(0, 640, 640, 0));
    list.AddAudioClipReport(2, 5, 7, clip);
    list.AddAudioClipReport(2, 5, 7, clip);  // the same drawing
    list.AddAudioClipReport(1, 5, 7, clip);  // no cell there
    // Two calls with the same clip leave one report, and the call for system 1 adds nothing
    // because the only cell is on system 2.
    EXPECT_EQ(list.GetAudioClipReports(2, 5, 7).size(), 1u);
    EXPECT_TRUE(list.GetAudioClipReports(1, 5, 7).empty());
    EXPECT_EQ(list.GetCellReports(0)->audioClips.GetCount(), 1);
}

TEST(TrackerCells, RemovingAChordOrAnExpressionMovesTheLaterOnesDown)
{
    IMTREPORTLIST list;
    list.AddTracker(Cell(1, 1, 1));
    // Chords and expressions are numbered 0, 1 and 2 in step. The expressions all share id 8, so
    // the number alone tells them apart.
    for (int16_t i = 0; i < 3; ++i) {
        Chord_Object chord;
        chord.assignmentInci = i;
        list.AddChordReport(0, chord);
        Expression_Object expression;
        expression.assignmentInci = i;
        expression.expressionId = 8;
        list.AddExpressionReport(0, expression);
    }
    // Chord 1 had a fretboard only for chord 2.
    Fretboard_Object fretboard;
    fretboard.assignmentInci = 2;
    list.AddFretboardReport(0, fretboard);

    // Removing chord 1 turns chord 2 into chord 1, and its fretboard must follow from 2 to 1, or
    // it would no longer belong to any chord in the cell.
    list.RemoveChordReports(0, 1);
    const std::vector<Chord_Object> chords = list.GetChordReports(0);
    ASSERT_EQ(chords.size(), 2u);
    EXPECT_EQ(chords[0].assignmentInci, 0);
    EXPECT_EQ(chords[1].assignmentInci, 1);
    ASSERT_EQ(list.GetFretboardReports(0).size(), 1u);
    EXPECT_EQ(list.GetFretboardReports(0)[0].assignmentInci, 1);

    // Number 0 exists but its id is 8, so asking for id 9 must neither remove it nor renumber the
    // others.
    list.RemoveExpressionReport(0, 0, 9);  // another expression: nothing
    EXPECT_EQ(list.GetExpressionReports(0).size(), 3u);
    // Number and id both match now, so expression 0 goes and the old 1 and 2 become 0 and 1.
    list.RemoveExpressionReport(0, 0, 8);
    const std::vector<Expression_Object> expressions = list.GetExpressionReports(0);
    ASSERT_EQ(expressions.size(), 2u);
    EXPECT_EQ(expressions[0].assignmentInci, 0);
    EXPECT_EQ(expressions[1].assignmentInci, 1);
}

namespace {

// The counters are globals because the lambdas in the table below stand at namespace scope and
// have no local state to capture.
int g_drawn = 0;
int g_erased = 0;
const RegionHighlightServices kCountingRegions = {[] { ++g_drawn; }, [] { ++g_erased; }};

// Puts a counting table in place of the region highlight services, so a test can tell how often
// the selection was drawn or erased. The found table is put back and the selection emptied before
// the base fixture tears the document down, because both are shared state.
class TrackerRegionRedraw : public MeasuresDocument {
protected:
    void SetUp() override
    {
        MeasuresDocument::SetUp();
        for (int i = 0; i < 3; ++i)
            AppendMeasure();
        // The counters outlive each fixture object, so they have to be zeroed for every test.
        g_drawn = g_erased = 0;
        foundRegionHighlight = &GetRegionHighlightServices();
        SetRegionHighlightServices(&kCountingRegions);
    }
    void TearDown() override
    {
        SetRegionHighlightServices(foundRegionHighlight);
        ClearCurERegion();
        MeasuresDocument::TearDown();
    }
    const RegionHighlightServices* foundRegionHighlight = nullptr;
};

}  // namespace

TEST_F(TrackerRegionRedraw, HighlightSelectsTheWholeStaffMeasureAndPlainClearsIt)
{
    IMTRACKER tracker = Cell(1, 1, 2);
    tracker.Redraw(2);
    EREGION selected;
    GetCurERegion(&selected, true);
    EXPECT_EQ(selected.GetStartMeas(), 2);
    EXPECT_EQ(selected.GetStartVDU(), 0);
    EXPECT_EQ(selected.GetEndMeas(), 2);
    // The end is the largest signed 32-bit value, so together with start 0 the region covers the
    // measure whatever its length.
    EXPECT_EQ(selected.GetEndVDU(), 0x7FFFFFFF);
    EXPECT_EQ(g_drawn, 1);

    tracker.Redraw(3);
    EXPECT_TRUE(IsCurERegionEmpty());
    EXPECT_EQ(g_erased, 1);
    // Going back to plain erases once and must not draw again, so the draw count stays at 1.
    EXPECT_EQ(g_drawn, 1);
}

}  // namespace tracker_cells_test
