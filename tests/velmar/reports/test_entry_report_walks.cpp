// Walking the entry reports of a staff and layer over a range of measures:
// drawn reports from the current tracker list with their system, scales and
// staff origin, reports of measures not on the page (or split over systems)
// from a cell measured off the page and kept, the voice, hidden-entry and
// rest rules; the reports at one position; one entry's report wherever it
// can be had.
#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "velmar/reports/entry_report_queries.h"
#include "velmar/reports/staff_tracker.h"
#include "support/frame_ranges.h"
#include "velmar/db/record_access_entry.h"
#include "velmar/records/entryrec.h"
#include "velmar/layout/gfhold.h"
#include "velmar/entry/layer_frame.h"
#include "velmar/records/records_fixture.h"
#include "support/tracker_cells.h"

namespace entry_report_walks_test {

// The arguments of one callback call, kept by value so that they can be checked after the walk. Of
// the two scales just the second, scales[1], is kept.
struct WalkStep {
    int32_t entry;
    int16_t system;
    int16_t measure;
    float scaleY;
    bool fromPage;
    int32_t origin;
};

// Passed to the walk as its context pointer. With stopAfter left at 0 the walk runs to its end,
// because the entries here have numbers from 11 up.
struct WalkLog {
    std::vector<WalkStep> steps;
    int32_t stopAfter = 0;  // the entry after which the callback answers false
};

// Logs the report first and decides afterwards, so the entry that ends the walk is still part of
// the log.
bool WalkRecord(const ENTREPORT& report, int16_t system, int16_t measure, const float scales[2], bool fromPage,
                int32_t origin, void* context)
{
    // The walk hands the pointer through untyped; the last argument of the walk must therefore be
    // a WalkLog whenever this callback is used.
    auto& log = *static_cast<WalkLog*>(context);
    log.steps.push_back({report.entryNumber, system, measure, scales[1], fromPage, origin});
    return report.entryNumber != log.stopAfter;
}

std::vector<int32_t> WalkEntries(const WalkLog& log)
{
    std::vector<int32_t> out;
    for (const WalkStep& step : log.steps)
        out.push_back(step.entry);
    return out;
}

// A drawn report that counts as a note, since the note flag is always added. A test that needs a
// rest has to build a plain ENTREPORT instead.
ENTREPORT WalkDrawn(int32_t entry, uint32_t flags, uint16_t reportFlags = 0)
{
    ENTREPORT report;
    report.entryNumber = entry;
    report.entryFlags = flags | kEntryReportNoteEntry;
    report.reportFlags = reportFlags;
    return report;
}

// Measure 1 of staff 1 drawn in system 3; measure 2 only stored: a note, a
// rest and a note in layer 0.
class EntryReportWalks : public records_fixture::HookedDocumentTest {
protected:
    void SetUp() override
    {
        HookedDocumentTest::SetUp();
        records_fixture::AddMeasures(3);
        // Links 21, 22 and 23 into a chain through their previous and next numbers, with 0 closing
        // both ends. Entry 22 gets neither the note flag nor a note, which makes it the rest.
        for (int32_t n = 21; n <= 23; ++n) {
            ENTRYREC e;
            e.entryNumber = n;
            e.prevEntry = n == 21 ? 0 : n - 1;
            e.nextEntry = n == 23 ? 0 : n + 1;
            e.notatedDuration = 1024;
            e.flags = kEntryValid | (n == 22 ? 0u : kEntryIsNote);
            if (n != 22) {
                e.notes[0].pitchWord = 0x10;
                e.notes[0].noteWord = kNoteInUse | (1u << 16);
                e.noteCount = 1;
            }
            ASSERT_EQ(StoreEntry(n, &e), n);
        }
        // Frame 6 spans the three entries, and the holder saved for staff 1 and measure 2 names
        // that frame as its layer 0. Measure 3 gets no holder, which a later test relies on.
        StoreRange(6, 21, 23);
        GFHOLD holder;
        holder.frames[0] = 6;
        ASSERT_TRUE(holder.Save(1, 2));

        // The cell goes in before its reports and carries a scale and an origin that differ from
        // the 100 and 0 reported for a measure off the page, so a test can tell the two sources
        // apart.
        IMTRACKER tracker;
        tracker.system = 3;
        tracker.staff = 1;
        tracker.slot = 1;
        tracker.measure = 1;
        tracker.staffScale = 80.0f;
        tracker.staffY = -240;
        trackers.AddTracker(tracker);
        // Entries 11 and 14 pass the default rules, 12 belongs to the second voice and 13 is
        // hidden. Each rule thus drops exactly one entry of its own.
        AddCellEntryReport(trackers, 3, 1, 1, WalkDrawn(11, 0));
        AddCellEntryReport(trackers, 3, 1, 1, WalkDrawn(12, kEntryReportVoiceTwo));
        AddCellEntryReport(trackers, 3, 1, 1, WalkDrawn(13, 0, kEntryReportHidden));
        AddCellEntryReport(trackers, 3, 1, 1, WalkDrawn(14, 0));
        SetCurrentTrackerList(&trackers);
    }
    void TearDown() override
    {
        // The current list is a member of the fixture and must not stay reachable once the fixture
        // is destroyed.
        SetCurrentTrackerList(nullptr);
        HookedDocumentTest::TearDown();
    }

    IMTREPORTLIST trackers;
};

}  // namespace entry_report_walks_test

using namespace entry_report_walks_test;

TEST_F(EntryReportWalks, DrawnMeasuresComeFromThePageOthersAreBuilt)
{
    WalkLog log;
    // The fifth argument is the voice, and false converts to 0, the first voice. Entry 12 falls
    // out by its voice and 13 because hidden entries aren't asked for; measure 2 follows from the
    // stored frame.
    EXPECT_TRUE(ForEachEntryReportInRange(1, 1, 2, 0, false, false, true, WalkRecord, &log));
    EXPECT_EQ(WalkEntries(log), (std::vector<int32_t>{11, 14, 21, 22, 23}));
    // The steps are indexed below, so a wrong count has to stop the test here.
    ASSERT_EQ(log.steps.size(), 5u);
    EXPECT_TRUE(log.steps[0].fromPage);
    EXPECT_EQ(log.steps[0].system, 3);
    EXPECT_FLOAT_EQ(log.steps[0].scaleY, 80.0f);
    EXPECT_EQ(log.steps[0].origin, -240);
    // Step 2 is entry 21, the first one of measure 2. It has no drawn cell, so it comes with the
    // scale 100 and the origin 0.
    EXPECT_FALSE(log.steps[2].fromPage);
    EXPECT_EQ(log.steps[2].measure, 2);
    EXPECT_FLOAT_EQ(log.steps[2].scaleY, 100.0f);
    EXPECT_EQ(log.steps[2].origin, 0);
}

TEST_F(EntryReportWalks, VoiceHiddenAndRestRulesChooseTheEntries)
{
    // A rest off the page is walked over like any entry, whether split
    // cells are resolved or not.
    const struct {
        // The voice is 0 or 1, or kEveryVoice for both. Voice 1 leaves just 12, as the stored
        // entries 21 to 23 count for voice 0. Asking for hidden entries adds 13, and asking for
        // every voice adds 12.
        int16_t voice;
        bool hidden;
        bool resolve;
        std::vector<int32_t> entries;
    } cases[] = {
        {1, false, true, {12}},
        {0, true, true, {11, 13, 14, 21, 22, 23}},
        {0, false, false, {11, 14, 21, 22, 23}},
        {kEveryVoice, false, true, {11, 12, 14, 21, 22, 23}},
    };
    for (const auto& c : cases) {
        WalkLog log;
        ForEachEntryReportInRange(1, 1, 2, 0, c.voice, c.hidden, c.resolve, WalkRecord, &log);
        EXPECT_EQ(WalkEntries(log), c.entries) << c.voice << c.hidden << c.resolve;
    }
}

TEST_F(EntryReportWalks, TheCallbackEndsTheWalk)
{
    WalkLog log;
    log.stopAfter = 14;
    // The range reaches measure 3, but the callback answers false at 14. The walk passes that
    // answer on and doesn't get to measure 2.
    EXPECT_FALSE(ForEachEntryReportInRange(1, 1, 3, 0, false, false, true, WalkRecord, &log));
    EXPECT_EQ(WalkEntries(log), (std::vector<int32_t>{11, 14}));
}

TEST_F(EntryReportWalks, AnEntrysReportIsOnThePageBuiltOrNone)
{
    ENTREPORT report;
    // The answer names the source: 1 for a report on the page, 2 for one built off the page, 0 for
    // none.
    EXPECT_EQ(GetEntryReportAnywhere(1, 1, 14, &report), 1);
    EXPECT_EQ(report.entryNumber, 14);
    EXPECT_EQ(GetEntryReportAnywhere(1, 2, 23, &report), 2);
    EXPECT_EQ(report.entryNumber, 23);
    EXPECT_TRUE(report.IsNoteEntry());
    EXPECT_EQ(report.measure, 2);
    // Measure 2 can be built, but it holds no entry 99, so a built cell alone isn't enough for an
    // answer of 2.
    EXPECT_EQ(GetEntryReportAnywhere(1, 2, 99, &report), 0);
    EXPECT_EQ(GetEntryReportAnywhere(1, 3, 21, nullptr), 0) << "measure 3 holds no layer";
}

TEST_F(EntryReportWalks, ARestOnThePageEndsTheWholeWalkUnlessSplitCellsAreResolved)
{
    // No note flag is set, which is what makes this drawn report a rest. It is added last and so
    // comes after 14 in the cell.
    ENTREPORT rest;
    rest.entryNumber = 15;
    AddCellEntryReport(trackers, 3, 1, 1, rest);
    WalkLog log;
    // The result is false although the callback never asked to stop, so a caller can't tell the
    // two endings apart from the answer alone. Measure 2 is lost as well, not just the remainder
    // of measure 1.
    EXPECT_FALSE(ForEachEntryReportInRange(1, 1, 2, 0, 0, false, false, WalkRecord, &log));
    EXPECT_EQ(WalkEntries(log), (std::vector<int32_t>{11, 14}));
    WalkLog resolved;
    EXPECT_TRUE(ForEachEntryReportInRange(1, 1, 2, 0, 0, false, true, WalkRecord, &resolved));
    EXPECT_EQ(WalkEntries(resolved), (std::vector<int32_t>{11, 14, 15, 21, 22, 23}));
}

TEST_F(EntryReportWalks, AMeasureSplitOverTwoSystemsIsWalkedThroughItsOffscreenCell)
{
    // Measure 2 shows its first part at the end of system 3 and the rest at
    // the start of system 4; each part holds a drawn report of its own.
    for (int16_t system : {int16_t(3), int16_t(4)}) {
        IMTRACKER part;
        part.system = system;
        part.staff = 1;
        part.slot = 1;
        part.measure = 2;
        // The first part ends at 400, where the second one begins.
        part.splitStart = system == 3 ? 0 : 400;
        part.splitEnd = system == 3 ? 400 : 0;
        trackers.InsertTracker(part);
        AddCellEntryReport(trackers, system, 1, 2, WalkDrawn(system == 3 ? 21 : 23, 0));
    }
    WalkLog log;
    EXPECT_TRUE(ForEachEntryReportInRange(1, 2, 2, 0, 0, false, true, WalkRecord, &log));
    // Entry 22 is drawn in neither part, so finding it between 21 and 23 shows that the whole
    // measure was built anew and that the two partial cells were not joined.
    EXPECT_EQ(WalkEntries(log), (std::vector<int32_t>{21, 22, 23}));
    for (const WalkStep& step : log.steps) {
        EXPECT_FALSE(step.fromPage);
        // A measure taken from an offscreen cell has no place on the page, so its system is given
        // as 0.
        EXPECT_EQ(step.system, 0);
    }
    EXPECT_EQ(trackers.GetCacheCellCount(), 1);
}

TEST_F(EntryReportWalks, AnEntryOffThePageBuildsItsMeasuresCellOnceAndTheResetDropsIt)
{
    ENTREPORT report;
    // Nothing is measured in advance; the first request for an entry off the page creates the
    // cell.
    EXPECT_EQ(trackers.GetCacheCellCount(), 0);
    EXPECT_EQ(GetEntryReportAnywhere(1, 2, 22, &report), 2);
    EXPECT_EQ(report.entryNumber, 22);
    EXPECT_FALSE(report.IsNoteEntry());
    EXPECT_EQ(GetEntryReportAnywhere(1, 2, 21, &report), 2);
    EXPECT_EQ(trackers.GetCacheCellCount(), 1) << "the second query finds the cell";
    // The answer is an index, so 0 means the first cached cell and not a failure.
    EXPECT_EQ(trackers.FindCacheCell(1, 2), 0);
    EXPECT_EQ(GetEntryReportAnywhere(1, 1, 11, &report), 1) << "a drawn entry never reaches the cache";
    EXPECT_EQ(trackers.GetCacheCellCount(), 1);
    EXPECT_FALSE(trackers.GetCachedEntryReport(1, 2, 0, &report)) << "entry 0 is never searched for";
    // Measured cells are kept until a reset, so the reset is what stops old ones from being
    // answered.
    trackers.Reset();
    EXPECT_EQ(trackers.GetCacheCellCount(), 0);
    // Entry 21 is still stored in the document, but without a current list the query gives up with
    // 0.
    SetCurrentTrackerList(nullptr);
    EXPECT_EQ(GetEntryReportAnywhere(1, 2, 21, &report), 0) << "no list";
}

TEST_F(EntryReportWalks, TheObjectFormVisitsAsTheCallbackDoes)
{
    // The same contract as the callback, but the state lives in the object, so no context pointer
    // is needed. The report is recorded before the answer, and 21 is therefore the last one seen.
    struct Visitor : EntryReportVisitor {
        std::vector<int32_t> seen;
        bool Visit(const ENTREPORT& report, int16_t, int16_t, const float[2], bool, int32_t) override
        {
            seen.push_back(report.entryNumber);
            return report.entryNumber != 21;
        }
    } visitor;
    EXPECT_FALSE(ForEachEntryReportInRangeObj(1, 1, 2, 0, 0, false, true, visitor));
    EXPECT_EQ(visitor.seen, (std::vector<int32_t>{11, 14, 21}));
}

TEST_F(EntryReportWalks, OneEntrysStoredReportWithItsCellAnyStaffOrMeasure)
{
    ENTREPORT report;
    IMTRACKER cell;
    // A 0 for the staff or the measure matches any, so entry 14 is found by its number alone and
    // the cell tells where it is drawn.
    EXPECT_TRUE(GetEntryReport(0, 0, 14, &report, &cell));
    EXPECT_EQ(report.entryNumber, 14);
    EXPECT_EQ(cell.system, 3);
    EXPECT_FALSE(GetEntryReport(2, 0, 14, &report)) << "another staff";
    EXPECT_FALSE(GetEntryReport(0, 0, 0, &report));
    const ENTREPORT* stored = FindTrackerOfEntry(1, 0, 12, &cell);
    ASSERT_NE(stored, nullptr);
    // Both calls answer a pointer to the report inside the list, so the addresses can be compared.
    // The caller doesn't own it.
    EXPECT_EQ(stored, trackers.FindEntryReport(1, 1, 12)) << "the stored report itself";
    EXPECT_EQ(FindTrackerEntryReport(0, 14, nullptr), trackers.FindEntryReport(1, 1, 14));
    // The first argument is the index of a cell. An index out of range and an entry the cell
    // doesn't hold both answer null.
    EXPECT_EQ(FindTrackerEntryReport(-1, 14, nullptr), nullptr);
    EXPECT_EQ(FindTrackerEntryReport(0, 99, nullptr), nullptr);
}

TEST_F(EntryReportWalks, TheEntryFromAGivenListKeepsItsCellsUnlessReset)
{
    IMTREPORTLIST other;
    // The same entry number as in the current list, but in system 1 instead of 3, so the system
    // shows which list was searched.
    AddCellEntryReport(other, 1, 1, 1, WalkDrawn(14, 0));
    ENTREPORT report;
    IMTRACKER cell;
    EXPECT_TRUE(GetEntryReportFromList(1, 1, 14, &report, &cell, false, &other));
    EXPECT_EQ(cell.system, 1) << "the given list answers, not the current one";
    EXPECT_FALSE(GetEntryReportFromList(1, 1, 0, &report, nullptr, false, &other));
}

TEST_F(EntryReportWalks, AnEntrysLyricReportComesFromItsReportsSyllables)
{
    ENTREPORT sung = WalkDrawn(16, 0);
    // Two syllables that share the tag 7 and differ by verse and ordinal, so the verse has to take
    // part in the match.
    for (int16_t verse : {int16_t(1), int16_t(2)}) {
        Lyric_Object syllable;
        syllable.entry = 16;
        syllable.lyricNumber = verse;
        syllable.lyricTag = 7;
        syllable.firstOrdinal = syllable.secondOrdinal = int16_t(verse - 1);
        sung.noteTable.lyrics.push_back(syllable);
    }
    AddCellEntryReport(trackers, 3, 1, 1, sung);
    Lyric_Object out;
    EXPECT_TRUE(GetLyricReport(0, 0, 16, 2, 7, &out));
    EXPECT_EQ(out.lyricNumber, 2);
    // Verse 2 was stored with the ordinal 2 - 1 = 1.
    EXPECT_EQ(out.firstOrdinal, 1);
    Lyric_Object untouched;
    EXPECT_FALSE(GetLyricReport(1, 1, 16, 3, 7, &untouched));
    EXPECT_EQ(untouched.lyricNumber, 0) << "written only on a match";
    EXPECT_FALSE(GetLyricReport(1, 1, 14, 1, 7, &untouched)) << "an entry without syllables";
}

namespace entry_report_walks_test {

// Reports of staff 1 measure 1 at two positions: at 0 one in layer 0 and one
// in layer 1, then a grace note and a note at 512.
class ReportsAtAPosition : public EntryReportWalks {
protected:
    // The base class makes its list the current one and fills it; the reset then empties that same
    // list, so it stays current and holds just the five reports added below.
    void SetUp() override
    {
        EntryReportWalks::SetUp();
        trackers.Reset();
        for (const auto& [entry, layer, at, flags] :
             {std::tuple{31, 0, 0, 0u}, std::tuple{32, 1, 0, 0u}, std::tuple{33, 0, 512, uint32_t(kEntryReportGrace)},
              std::tuple{34, 0, 512, 0u}, std::tuple{35, 0, 1024, 0u}}) {
            ENTREPORT report = WalkDrawn(entry, flags);
            report.layer = int16_t(layer);
            report.elapsed = at;
            AddCellEntryReport(trackers, 1, 1, 1, report);
        }
    }
    // Returns the entry numbers in the order collected. The two last arguments of the query are
    // off here: the first of them is the snap to an attachment point, which has a test of its own.
    std::vector<int32_t> Collect(int16_t layer, int32_t at, int32_t offset)
    {
        STVLIST<ENTREPORT> out;
        CollectEntryReports(1, 1, layer, at, out, offset, false, false);
        std::vector<int32_t> entries;
        for (int32_t i = 0; i < out.GetCount(); ++i)
            entries.push_back(out.GetItems()[i].entryNumber);
        return entries;
    }
};

}  // namespace entry_report_walks_test

TEST_F(ReportsAtAPosition, LayerFilterOffsetAndGraceChooseTheReports)
{
    const struct {
        int16_t layer;
        int32_t at;
        int32_t offset;
        std::vector<int32_t> entries;
    } cases[] = {
        {kEveryLayer, 0, 0, {31, 32}},
        {1, 0, 0, {32}},
        {0, 512, 0, {34}},   // the grace note is passed over
        {0, 512, 1, {33}},   // an offset of 1: the matching report itself
        {0, 512, 2, {34}},   // an offset of 2: only the report after it
        {0, 1024, 2, {35}},  // past the cell's end: the match itself
        {0, 100, 0, {}},
    };
    // At 512 in layer 0 the cell holds 33, the grace note, and then 34. Offset 0 skips to 34,
    // offset 1 takes the first match 33, and offset 2 takes its successor 34. Position 100 holds
    // no report, and without the snap nothing near it is taken.
    for (const auto& c : cases)
        EXPECT_EQ(Collect(c.layer, c.at, c.offset), c.entries) << c.layer << " " << c.at << " " << c.offset;
    STVLIST<ENTREPORT> out;
    // This form takes the index of a cell instead of a staff and measure, and -1 names none. Index
    // 0 is the fixture's single cell, where layer 1 has entry 32 at position 0.
    EXPECT_FALSE(CollectEntryReportsAt(-1, kEveryLayer, 0, out, 0, false));
    EXPECT_TRUE(CollectEntryReportsAt(0, 1, 0, out, 0, false));
    EXPECT_FALSE(CollectEntryReports(2, 1, kEveryLayer, 0, out, 0, false, false)) << "no cell of staff 2";
}

TEST_F(ReportsAtAPosition, SnapMovesThePositionToTheNearestAttachmentPoint)
{
    STVLIST<ENTREPORT> out;
    // No report stands at 490. The nearest point is 512, 22 away, and there the grace note 33 is
    // passed over as it is without the snap.
    EXPECT_TRUE(CollectEntryReports(1, 1, 0, 490, out, 0, true, false));
    ASSERT_EQ(out.GetCount(), 1);
    EXPECT_EQ(out.GetItems()[0].entryNumber, 34);
}
