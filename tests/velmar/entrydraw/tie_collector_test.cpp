// Tie collection and drawing: ties collected while entries are drawn are
// drawn afterwards between the entries' reports, whole or in halves at
// system breaks, each leaving a tie report.
#include <gtest/gtest.h>

#include <stdexcept>

#include "velmar/reports/staff_tracker.h"
#include "velmar/entry/tie_alter.h"
#include "velmar/entrydraw/tie_collector.h"
#include "velmar/options/tie_options.h"
#include "velmar/measuredraw/page_drawer.h"
#include "support/tracker_cells.h"

namespace tie_collector_test {

// Feeds hand-made entry reports and ties to TieCollector and reads the resulting tie reports from
// the tracker list. A drawing collector looks up entries and measure edges in the current tracker
// list, while a measuring one, built from a TieOrigin, keeps the entry reports passed to it and
// takes its edge from that origin. The current list and the current collector are global state, so
// the fixture and StCurrentTieCollector put them in place before any call that relies on them. In
// a tie report points[0] and points[1] are the start, points[6] and points[7] the end.
constexpr int16_t kCollectStaff = 1;

// A one-note entry at x 100..120 (VVPU) with its note at y, in its frame.
ENTREPORT TieCollectorReport(int32_t entry, int16_t measure, int32_t y, bool stemUp, uint16_t noteFlags)
{
    ENTREPORT report;
    report.staff = kCollectStaff;
    report.measure = measure;
    report.entryNumber = entry;
    report.entryFlags = 0x80000000u | kEntryReportNoteEntry | (stemUp ? kEntryReportStemUp : 0u);
    report.noteCount = 1;
    // The rectangle counts in 1/64 VVPU, with the top at the greater y. The note below gets the
    // same rectangle, so expected tie ends start from x 100 or 120.
    report.SetBoundsFromFixedRect(ERECT(100 * 64, (y + 6) * 64, 120 * 64, (y - 6) * 64));
    report.rightExtent = 120;
    report.leftExtent = 100;
    NOTEREPORT note;
    note.noteOffsetY = y;
    note.noteFlags = noteFlags;
    note.noteId = 1;
    note.noteWord = 0x10000;
    note.SetBoundsFromFixedRect(ERECT(100 * 64, (y + 6) * 64, 120 * 64, (y - 6) * 64));
    report.noteTable.push_back(note);
    return report;
}

TIEINFO TieCollectorTie(int32_t kind, int32_t entry, int16_t measure, int16_t system, int32_t y)
{
    TIEINFO tie{};
    tie.kind = kind;
    tie.entryNumber = entry;
    // The same note word as in TieCollectorReport: with equal entry, measure and y, the tie and
    // the report describe one note.
    tie.note.noteWord = 0x10000;
    tie.noteKey = y;
    tie.staffId = kCollectStaff;
    tie.measure = measure;
    tie.systemId = system;
    tie.noteWidth = 20.0f;
    return tie;
}

IMTRACKER TieCollectorTracker(int16_t system, int16_t measure, int32_t x, int16_t width)
{
    IMTRACKER tracker;
    tracker.staff = kCollectStaff;
    tracker.system = system;
    tracker.measure = measure;
    // left and left + width are the measure's edges, from which the ends of half ties are
    // expected.
    tracker.left = x;
    tracker.width = width;
    return tracker;
}

class TieCollectorDrawing : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The globals are captured before the defaults overwrite them, so that TearDown can put
        // them back.
        saved.CaptureFromGlobals();
        DocOptions98To100 defaults;
        defaults.SetDefaults(0);
        defaults.ApplyToGlobals();
        // With these two options off, a tie end is simply the notehead's edge plus fixed offsets,
        // as in 120 + 5 + 8.
        DocTieOptions.avoidStaffLines = 0;
        DocTieOptions.outerPlacement = false;
        SetCurrentTrackerList(&list);
    }
    void TearDown() override
    {
        // The list is a member of the fixture, so the global pointer must let go of it before the
        // fixture is destroyed.
        SetCurrentTrackerList(nullptr);
        saved.ApplyToGlobals();
    }
    DocOptions98To100 saved;
    IMTREPORTLIST list;
};

}  // namespace tie_collector_test

using namespace tie_collector_test;

TEST(TieCollectorPending, KindOneTiesCountOnlyForTheLastMeasureTheyWereAddedIn)
{
    TieCollector collector;
    for (int16_t measure : {7, 7, 9})
        EXPECT_GE(collector.AddTie(TieCollectorTie(kTieIntoNextMeasure, 5, measure, 1, 0)), 0);
    EXPECT_GE(collector.AddTie(TieCollectorTie(kTieWithinFrame, 5, 4, 1, 0)), 0);
    // Ties from measure 9 lead into 10. Adding the tie in 9 restarted the count at 1, so those
    // from 7 no longer answer for 8, though all four ties stay in the collection.
    EXPECT_TRUE(collector.HasPendingTiesFrom(10));
    EXPECT_FALSE(collector.HasPendingTiesFrom(8));
    EXPECT_EQ(collector.pendingCount, 1);
    EXPECT_EQ(collector.GetCount(), 4);
}

TEST(TieCollectorPending, TheGuardPutsThePreviousCollectorBackOnEveryWayOut)
{
    TieCollector outer;
    TieCollector inner;
    {
        StCurrentTieCollector guard(&outer);
        EXPECT_EQ(CurrentTieCollector, &outer);
        try {
            StCurrentTieCollector nested(&inner);
            EXPECT_EQ(CurrentTieCollector, &inner);
            // Leaving by an exception runs the nested guard's destructor, which must bring back
            // outer, not null.
            throw std::runtime_error("pass abandoned");
        } catch (const std::runtime_error&) {
        }
        EXPECT_EQ(CurrentTieCollector, &outer);
        // Replace changes the current collector but not what the guard will restore: at the end of
        // the block the pointer is null again, as before the guard.
        guard.Replace(&inner);
        EXPECT_EQ(CurrentTieCollector, &inner);
    }
    EXPECT_EQ(CurrentTieCollector, nullptr);
}

TEST(TieCollectorPending, OnlyAMeasuringCollectorKeepsEntryReportsAndHiddenOnesLoseTheirNotes)
{
    ENTREPORT hidden = TieCollectorReport(12, 3, 0, true, kNoteReportTieStart);
    hidden.reportFlags |= kEntryReportHidden;
    TieCollector drawing;
    drawing.AddEntryReport(1, kCollectStaff, 3, hidden);
    EXPECT_TRUE(drawing.keptReports.empty());

    // Being built with an origin is what makes this collector a measuring one, and only such a
    // collector keeps reports.
    TieCollector measuring(TieOrigin{100.0f, 100.0f, 0, 500});
    StCurrentTieCollector guard(&measuring);
    PassEntryReportToTieCollector(1, kCollectStaff, 3, hidden);
    ASSERT_EQ(measuring.keptReports.size(), 1u);
    ENTREPORT copy;
    const ENTREPORT* found = measuring.GetEntryReport(kCollectStaff, 3, 12, &copy);
    // The result points to the caller's own copy, so it lives only as long as that copy.
    ASSERT_EQ(found, &copy);
    EXPECT_EQ(copy.noteCount, 0);
    EXPECT_FALSE(copy.IsNoteEntry());
    EXPECT_EQ(measuring.FindEntryReport(99), nullptr);
}

TEST_F(TieCollectorDrawing, AMeasuredTieIntoTheNextMeasureEndsAtTheOriginsRightEdge)
{
    // The list has no tracker for measure 7, so the right edge can come only from the origin: 40 +
    // 300 = 340.
    TieCollector measuring(TieOrigin{100.0f, 100.0f, 40, 300});
    StCurrentTieCollector guard(&measuring);
    PassEntryReportToTieCollector(1, kCollectStaff, 7, TieCollectorReport(20, 7, -12, false, kNoteReportTieStart));
    ASSERT_GE(measuring.AddTie(TieCollectorTie(kTieIntoNextMeasure, 20, 7, 1, -12)), 0);
    measuring.DrawAllTies();
    // The collector rewrites the kind in its stored item: a later look at the items finds a first
    // half, not a tie into the next measure.
    EXPECT_EQ(measuring.GetItems()[0].kind, kTieFirstHalf) << "changed for good";
    ASSERT_EQ(list.GetTieReports().size(), 1u);
    const Tie_Object& report = list.GetTieReports()[0];
    EXPECT_EQ(report.points[6], 40 + 300) << "end at originLeft + originWidth";
    EXPECT_EQ(report.points[0], 120 + 5 + 8) << "after the notehead, nudged, offset";
    EXPECT_EQ(report.points[1], -12 + 6);
    EXPECT_EQ(report.detailTag, kTieStartAlterTag);
    // -1 says that no alteration was found for this note.
    EXPECT_EQ(report.incident, -1);
    EXPECT_FALSE(report.HasEmptyBounds());
}

TEST_F(TieCollectorDrawing, ATieOverASystemBreakIsDrawnAsTwoHalvesWithTheirOwnTags)
{
    // Measure 7 spans 500 to 800 on system 1 and measure 8 starts at 60 on system 2. The first
    // half therefore ends at 800, and the second runs from 60 to 100 - 5 - 8 = 87.
    list.AddTracker(TieCollectorTracker(1, 7, 500, 300));
    list.AddTracker(TieCollectorTracker(2, 8, 60, 280));
    AddCellEntryReport(list, 1, kCollectStaff, 7, TieCollectorReport(30, 7, -24, false, kNoteReportTieStart));
    AddCellEntryReport(list, 2, kCollectStaff, 8, TieCollectorReport(31, 8, -24, false, kNoteReportTieEnd));

    TieCollector first;
    first.AddTie(TieCollectorTie(kTieFirstHalf, 30, 7, 1, -24));
    first.DrawAllTies();
    TieCollector second;
    second.AddTie(TieCollectorTie(kTieSecondHalf, 31, 8, 2, -24));
    second.DrawAllTies();

    ASSERT_EQ(list.GetTieReports().size(), 2u);
    const Tie_Object& firstHalf = list.GetTieReports()[0];
    const Tie_Object& secondHalf = list.GetTieReports()[1];
    EXPECT_EQ(firstHalf.detailTag, kTieStartAlterTag);
    EXPECT_EQ(firstHalf.points[6], 500 + 300) << "the end of the measure";
    EXPECT_EQ(secondHalf.detailTag, kTieEndAlterTag);
    EXPECT_EQ(secondHalf.points[0], 60) << "the start of the measure, moved by record 98 word 8 (0)";
    EXPECT_EQ(secondHalf.points[6], 100 - 5 - 8) << "before the notehead";
    EXPECT_EQ(secondHalf.points[1], secondHalf.points[7]) << "both ends at the note's height";
}

TEST_F(TieCollectorDrawing, AWholeTieRunsFromNoteToNoteAndTurnsAwayFromTheStems)
{
    list.AddTracker(TieCollectorTracker(1, 4, 0, 400));
    ENTREPORT to = TieCollectorReport(41, 4, -30, true, kNoteReportTieEnd);
    // Only the entry's bounds move to 200..220, while its note keeps the rectangle at 100..120.
    // The expected end, 200 - 5 - 8 = 187, thus follows the entry's bounds.
    to.SetBoundsFromFixedRect(ERECT(200 * 64, -24 * 64, 220 * 64, -36 * 64));
    AddCellEntryReport(list, 1, kCollectStaff, 4, TieCollectorReport(40, 4, -30, true, kNoteReportTieStart));
    AddCellEntryReport(list, 1, kCollectStaff, 4, to);
    TieCollector collector;
    TIEINFO tie = TieCollectorTie(kTieWithinFrame, 40, 4, 1, -30);
    tie.otherEntryNumber = 41;
    EXPECT_TRUE(collector.DrawTie(tie));
    ASSERT_EQ(list.GetTieReports().size(), 1u);
    const Tie_Object& report = list.GetTieReports()[0];
    EXPECT_EQ(report.points[0], 120 + 5 + 8);
    EXPECT_EQ(report.points[6], 200 - 5 - 8);
    // Both stems point up, so the tie goes below and the vertical offset changes sign: -36 here,
    // against +6 for the stem-down entries in the tests above.
    EXPECT_EQ(report.points[1], -30 - 6) << "under: the under offsets";
    EXPECT_LT(report.points[3], report.points[1]) << "the control point bends down";
    EXPECT_EQ(report.secondEntry, 41);
}

TEST_F(TieCollectorDrawing, MissingOrUnplaceableReportsDrawNothing)
{
    TieCollector collector;
    TIEINFO missing = TieCollectorTie(kTieWithinFrame, 50, 4, 1, 0);
    // The two failures answer differently: a tie without an anchor report counts as done and
    // returns true, while a report that is there but has neither bounds nor notes gives false.
    EXPECT_TRUE(collector.DrawTie(missing)) << "no anchor report: nothing to draw";
    ENTREPORT empty;
    empty.entryNumber = 51;
    empty.entryFlags = 0x80000000u | kEntryReportNoteEntry;
    AddCellEntryReport(list, 1, kCollectStaff, 4, empty);
    TIEINFO unplaceable = TieCollectorTie(kTieWithinFrame, 51, 4, 1, 0);
    EXPECT_FALSE(collector.DrawTie(unplaceable));
    EXPECT_TRUE(list.GetTieReports().empty());
}

TEST_F(TieCollectorDrawing, DeliveredEntryReportsReachTheMeasuringCollectorAndTheTrackerList)
{
    // SetDrawFlags returns the flags it replaces, which are put back at the end of the test.
    const uint16_t savedFlags = SetDrawFlags(0);
    EnsureTrackerCell(list, 1, kCollectStaff, 2);
    const ENTREPORT report = TieCollectorReport(60, 2, 0, true, 0);
    TieCollector measuring(TieOrigin{});
    StCurrentTieCollector guard(&measuring);
    StoreEntryReport(1, kCollectStaff, 2, report, true);
    EXPECT_TRUE(measuring.keptReports.empty()) << "without drawing option 0x200 nothing is delivered";
    EXPECT_EQ(list.FindEntryReport(kCollectStaff, 2, 60), nullptr);

    SetDrawFlags(0x200);
    StoreEntryReport(1, kCollectStaff, 2, report, true);
    // With 0x200 set, one call serves both receivers: the current measuring collector and the
    // tracker list.
    EXPECT_EQ(measuring.keptReports.size(), 1u);
    ASSERT_NE(list.FindEntryReport(kCollectStaff, 2, 60), nullptr);
    StoreEntryReport(1, kCollectStaff, 2, TieCollectorReport(61, 2, 0, true, 0), false);
    EXPECT_EQ(list.FindEntryReport(kCollectStaff, 2, 61), nullptr) << "not stored without the store flag";
    SetDrawFlags(savedFlags);
}

TEST_F(TieCollectorDrawing, ATieIntoAnEmptyNextMeasureEndsAtThatMeasuresStart)
{
    list.AddTracker(TieCollectorTracker(1, 3, 0, 300));
    list.AddTracker(TieCollectorTracker(1, 4, 300, 250));
    AddCellEntryReport(list, 1, kCollectStaff, 3, TieCollectorReport(70, 3, 12, false, kNoteReportTieStart));
    TieCollector collector;
    TIEINFO tie = TieCollectorTie(kTieIntoNextMeasure, 70, 3, 1, 12);
    EXPECT_TRUE(collector.DrawTie(tie));
    ASSERT_EQ(list.GetTieReports().size(), 1u);
    const Tie_Object& report = list.GetTieReports()[0];
    // Measure 4 has a tracker but no entries, so its left edge, 300, stands in for a notehead: 300
    // - 5 - 8 = 287.
    EXPECT_EQ(report.points[6], 300 - 5 - 8) << "the substitute stands at the next measure's start";
    EXPECT_EQ(tie.kind, kTieIntoNextMeasure) << "a drawing collector keeps the kind";

    ENTREPORT next = TieCollectorReport(71, 4, 12, false, kNoteReportTieEnd);
    next.SetBoundsFromFixedRect(ERECT(360 * 64, 18 * 64, 380 * 64, 6 * 64));
    AddCellEntryReport(list, 1, kCollectStaff, 4, next);
    // The same tie is drawn again now that measure 4 has an entry. The real entry replaces the
    // substitute, giving 360 - 5 - 8 = 347, and the new report is added after the first.
    EXPECT_TRUE(collector.DrawTie(tie));
    ASSERT_EQ(list.GetTieReports().size(), 2u);
    EXPECT_EQ(list.GetTieReports()[1].points[6], 360 - 5 - 8) << "the next measure's first entry";
}
