// Freezing runs of measures, deleting measures and clearing regions with
// everything keyed by measure number kept in step, and cutting staff styles
// out of regions in the score and the parts.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "measure_edit_document.h"
#include "velmar/db/current_state.h"
#include "velmar/db/document_switching.h"
#include "velmar/db/meas_spec_list_mgr.h"
#include "velmar/db/record_access_other.h"
#include "velmar/layout/page_spec.h"
#include "velmar/layout/staff_system_spec.h"
#include "velmar/measuredraw/freeze_measures.h"
#include "velmar/measures/measure_deletion.h"
#include "velmar/layout/staff_style_clearing.h"
#include "velmar/parts/part_definition_record.h"

namespace measure_delete_parts_test {

namespace {

using Pairs = std::vector<std::pair<int16_t, int16_t>>;

// Each test starts from a score of 12 measures on staves 1 and 2. Frozen runs and multimeasure
// rests are stored as a first measure and an end one past the last, so {5, 9} means measures 5 to
// 8.
class MeasureRecordsFollow : public MeasureEditDocument {
protected:
    void SetUp() override
    {
        MeasureEditDocument::SetUp();
        BuildScore(12, 2);
    }
    // Systems of four measures, two systems on page 1 and one on page 2.
    static void StoreSystems()
    {
        // The end is one past the last measure here too: the loop stores systems 1-5, 5-9 and
        // 9-13, which together cover the 12 measures without a gap.
        for (int16_t s = 1; s <= 3; ++s) {
            StaffSystemSpec system;
            system.mestart = int16_t(4 * s - 3);
            system.mend = int16_t(4 * s + 1);
            ASSERT_TRUE(system.Save(s));
        }
        // A page stores only the number of its first system. Page 1 starts at system 1 and page 2
        // at system 3, so system 2 falls to page 1. The second save reuses the object and so keeps
        // the same height and width.
        PageSpec page;
        page.height = 3168;
        page.width = 2448;
        page.stavestr = 1;
        ASSERT_TRUE(page.Save(1));
        page.stavestr = 3;
        ASSERT_TRUE(page.Save(2));
    }
    static void SetNewSystem(int16_t measure)
    {
        MSPEC spec;
        ASSERT_TRUE(spec.Load(measure));
        spec.record.meflag |= kMeflagNewSystem;
        ASSERT_TRUE(spec.Save());
    }
    // Both measures are included, unlike the ends of runs and rests: Whole(5, 7) covers measures
    // 5, 6 and 7 on both staves.
    static EREGION Whole(int16_t first, int16_t last) { return Region(first, 0, last, kEndOfMeasure, 1, 2); }
    static std::vector<int32_t> Quarters(int n) { return std::vector<int32_t>(size_t(n), kQuarter); }
};

TEST_F(MeasureRecordsFollow, FreezingEndsBeforeAPageBreakAndClearsTheSystemBreaksItTakesIn)
{
    // Every measure from 5 to 10 gets the flag first, so that the checks below can tell a cleared
    // flag from one that was never set.
    for (int16_t m = 5; m <= 10; ++m)
        SetNewSystem(m);
    MSPEC page;
    ASSERT_TRUE(page.Load(9));
    page.record.newflag |= kNewflagNewPage;
    ASSERT_TRUE(page.Save());

    // Measures 5 to 12 are asked for, but measure 9 begins a page, so the run stops after measure
    // 8 and is stored with end 9.
    ASSERT_TRUE(FreezeMeasureRange(5, 12, 1, true, true));
    EXPECT_EQ(Runs(), Pairs({{5, 9}}));
    EXPECT_TRUE(Meflag(5) & kMeflagNewSystem) << "the run's own start";
    // The loop takes in measure 9 although the run ends before it: the measure that begins the
    // page loses its system flag as well, and 10 is the first to keep it.
    for (int16_t m = 6; m <= 9; ++m)
        EXPECT_FALSE(Meflag(m) & kMeflagNewSystem) << m;
    EXPECT_TRUE(Meflag(10) & kMeflagNewSystem) << "after the page break";
}

TEST_F(MeasureRecordsFollow, FreezingInsideARunCutsItAndASingleMeasureChangesNoSpec)
{
    // The old run holds measures 3 to 10. Freezing 5 to 8 leaves it 3 and 4 only; measures 9 and
    // 10 do not come back as a run of their own.
    StoreRun(3, 11);
    ASSERT_TRUE(FreezeMeasureRange(5, 8, 1, true, true));
    EXPECT_EQ(Runs(), Pairs({{3, 5}, {5, 9}}));

    // The flag is set before the freeze so that a single-measure run which cleared it would show
    // up in the comparison with the saved value.
    SetNewSystem(12);
    const uint16_t before = Meflag(12);
    ASSERT_TRUE(FreezeMeasureRange(12, 12, 2, true, true));
    EXPECT_EQ(Runs(), Pairs({{3, 5}, {5, 9}, {12, 13}}));
    EXPECT_EQ(Meflag(12), before);
    EXPECT_EQ(FreezeMeasures(12).mode, 2) << "the mode asked for";
    EXPECT_EQ(FreezeMeasures(5).mode, 1);

    // Only the run that spans measure 4 is cut, from end 5 to end 4, which leaves it measure 3
    // alone. The runs that start later stay whole.
    TruncateFreezeRanges(4);
    EXPECT_EQ(Runs(), Pairs({{3, 4}, {5, 9}, {12, 13}}));
}

TEST_F(MeasureRecordsFollow, UnfreezingASelectionRemovesTheRunsOfItsSystemsOnly)
{
    StoreSystems();
    StoreRun(2, 6);  // starts before the selection's system
    StoreRun(5, 8);
    StoreRun(8, 9);
    StoreRun(9, 12);
    // Measures 6 and 7 lie in system 2, which holds 5 to 8, and what counts is where a run starts.
    // The runs at 5 and 8 go. The run from 2 stays although it reaches into measure 5, and the run
    // from 9 belongs to system 3.
    ASSERT_TRUE(UnfreezeRegionSystems(Whole(6, 7)));
    EXPECT_EQ(Runs(), Pairs({{2, 6}, {9, 12}}));
    // No run left there: still found.
    EXPECT_TRUE(UnfreezeRegionSystems(Whole(6, 7)));
    int16_t first = 0, last = 0;
    // Measures 6 and 10 lie in systems 2 and 3, so the bounds widen to the start of the one and
    // the end of the other. The last measure returned is included: 12, where the system record
    // stores 13.
    ASSERT_TRUE(GetSystemMeasureBounds(6, 10, &first, &last));
    EXPECT_EQ(first, 5);
    EXPECT_EQ(last, 12);
}

TEST_F(MeasureRecordsFollow, DeletingMeasuresCutsOrMovesTheMultimeasureRests)
{
    // Measures 5 to 7 are deleted in each row. A rest stored as {6, 10} covers 6 to 9; of these 8
    // and 9 survive and become 5 and 6, hence {5, 7}. The rest {4, 7} keeps only measure 4 and is
    // removed.
    const struct {
        int16_t start, end;
        Pairs after;
    } cases[] = {
        {4, 7, {}},          // keeps one measure, fewer than two
        {6, 10, {{5, 7}}},   // its surviving tail starts at the first deleted measure
        {2, 6, {{2, 5}}},    // keeps three
        {9, 12, {{6, 9}}},   // after the deleted measures
        {1, 3, {{1, 3}}},    // before them
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.start);
        // Deleting changes the measure count and every later number, so each row rebuilds the
        // 12-measure score by hand instead of working on what the row before left.
        TearDown();
        SetUp();
        StoreRest(c.start, c.end);
        ASSERT_TRUE(DeleteMeasures(Whole(5, 7), nullptr, false));
        EXPECT_EQ(GetMeasureCount(), 9);
        EXPECT_EQ(Rests(), c.after);
    }
}

TEST_F(MeasureRecordsFollow, DeletingMeasuresShrinksMovesOrEndsTheFrozenRuns)
{
    // Measures 5 and 6 are deleted in each row, so an end past them drops by two. The run {6, 10}
    // loses measure 6; its measures 7 to 9 become 5 to 7, stored as {5, 8}.
    const struct {
        int16_t start, end;
        Pairs after;
    } cases[] = {
        {3, 9, {{3, 7}}},    // covers the deleted measures
        {5, 7, {}},          // all of it goes
        {5, 9, {{5, 7}}},    // starts at the first deleted measure
        {6, 10, {{5, 8}}},   // starts among them: its tail stays at the first
        {3, 6, {{3, 5}}},    // reaches into them: ends at the first
        {9, 12, {{7, 10}}},  // after them
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.start);
        TearDown();
        SetUp();
        StoreRun(c.start, c.end);
        ASSERT_TRUE(DeleteMeasures(Whole(5, 6), nullptr, false));
        EXPECT_EQ(Runs(), c.after);
    }
}

// Measure numbers are 16 bits: the last measure a score can have, and the
// end a run to it stores (one past it, kept in the word's 16 bits).
constexpr int16_t kLastMeasure = 0x7FFF;
// This needs 32 bits: 32768 does not fit in an int16_t, where the same bits read as -32768.
constexpr int32_t kPastLastMeasure = 0x8000;

// The stored end word of the run at `key`, as the record holds it.
uint16_t StoredRunEnd(int16_t key)
{
    // The payload is read directly rather than through FreezeMeasures, so the test sees the stored
    // word itself. The end is the first word, and a missing record gives 0.
    int16_t payload[6] = {};
    if (!LoadOtherRecord(kFreezeMeasuresTag, uint16_t(key), 0, payload, nullptr))
        return 0;
    return uint16_t(payload[0]);
}

TEST_F(MeasureRecordsFollow, ARunFrozenToTheLastMeasureAScoreCanHaveIsStoredAndReadBack)
{
    AppendMeasures(int16_t(kLastMeasure - GetMeasureCount()), 4);
    ASSERT_EQ(GetMeasureCount(), kLastMeasure);
    const struct {
        int16_t first;
        int16_t mode;
    } cases[] = {
        {int16_t(kLastMeasure - 7), 1},  // a run of the last eight measures
        {kLastMeasure, 2},               // the last measure alone, another mode
    };
    // The rows share one document on purpose: the second freeze has to meet the run that the first
    // one stored.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        ASSERT_TRUE(FreezeMeasureRange(c.first, kLastMeasure, c.mode, true, true));
        const FreezeMeasures run(c.first);
        EXPECT_EQ(run.key, c.first);
        EXPECT_EQ(run.measure, kPastLastMeasure);
        EXPECT_EQ(run.mode, c.mode);
        EXPECT_EQ(StoredRunEnd(c.first), 0x8000u) << "the record keeps its 16-bit word";
    }
    // The second freeze cut the first run at the last measure.
    EXPECT_EQ(FreezeMeasures(int16_t(kLastMeasure - 7)).measure, kLastMeasure);
}

TEST_F(MeasureRecordsFollow, DeletingTheLastMeasuresAScoreCanHaveShrinksOrEndsTheRunsToIt)
{
    // The last eight measures go; the runs stand as (first measure, end).
    constexpr int16_t kFirstDeleted = kLastMeasure - 7;
    // The first deleted measure is 32760. A run that starts before it is cut to end there, whether
    // it reached the last measure or only 32762. A run that starts at it or later has no measures
    // left and disappears.
    const struct {
        int16_t start;
        int32_t end;
        std::vector<std::pair<int16_t, int32_t>> after;
    } cases[] = {
        {int16_t(kFirstDeleted - 5), kPastLastMeasure, {{int16_t(kFirstDeleted - 5), kFirstDeleted}}},
        {kFirstDeleted, kPastLastMeasure, {}},
        {int16_t(kFirstDeleted + 2), kPastLastMeasure, {}},
        {int16_t(kFirstDeleted - 2), kFirstDeleted + 2, {{int16_t(kFirstDeleted - 2), kFirstDeleted}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.start);
        TearDown();
        SetUp();
        AppendMeasures(int16_t(kLastMeasure - GetMeasureCount()), 4);
        ASSERT_EQ(GetMeasureCount(), kLastMeasure);
        FreezeMeasures run;
        run.key = c.start;
        run.measure = c.end;
        ASSERT_TRUE(run.Save());
        ASSERT_TRUE(DeleteMeasures(Whole(kFirstDeleted, kLastMeasure), nullptr, false));
        EXPECT_EQ(GetMeasureCount(), kFirstDeleted - 1);
        // Pairs cannot serve here, because its 16-bit second value could not hold an end of 32768.
        std::vector<std::pair<int16_t, int32_t>> runs;
        for (FreezeMeasures left; left.Next();)
            runs.emplace_back(left.key, left.measure);
        EXPECT_EQ(runs, c.after);
    }
}

// A staff of the score's list that the all-staves list lacks: its later
// music moves down with its measures too, in step with the other staves.
TEST_F(MeasureRecordsFollow, LaterMusicOfAStaffMissingFromTheAllStavesListMovesDownToo)
{
    ASSERT_TRUE(AddStaffToScore(3, 0, -480));
    // Staff 3 gets two half notes and staff 2 one whole note, so music that landed on the wrong
    // staff would show. With three measures deleted, measure 8 becomes 5.
    StoreScoreLayer(3, 8, {{2048, {{8}}}, {2048, {{9}}}});
    StoreScoreLayer(2, 8, {{4096, {{0}}}});
    ASSERT_TRUE(DeleteMeasures(Whole(5, 7), nullptr, false));
    EXPECT_EQ(GetMeasureCount(), 9);
    EXPECT_EQ(Durations(2, 5), std::vector<int32_t>({4096}));
    EXPECT_EQ(Durations(3, 5), std::vector<int32_t>({2048, 2048}));
    EXPECT_TRUE(Durations(3, 8).empty());
}

TEST_F(MeasureRecordsFollow, LaterMusicAndStylesMoveDownAndARegionPastTheEndIsCut)
{
    StoreScoreLayer(2, 9, {{2048, {{0}}}, {2048, {{1}}}});
    AssignStyle(1, 3, MeasPos(9, 0), MeasPos(10, kEndOfMeasure));
    ASSERT_TRUE(DeleteMeasures(Whole(5, 7), nullptr, false));
    EXPECT_EQ(GetMeasureCount(), 9);
    EXPECT_EQ(Durations(2, 6), std::vector<int32_t>({2048, 2048}));
    EXPECT_TRUE(Durations(2, 9).empty());
    EXPECT_EQ(Styles(1), std::vector<MeasRange>({{MeasPos(6, 0), MeasPos(7, kEndOfMeasure)}}));

    // The region ends at measure 40 but only 9 measures are left, so just 8 and 9 are deleted.
    ASSERT_TRUE(DeleteMeasures(Region(8, 0, 40, 0, 1, 2), nullptr, false));
    EXPECT_EQ(GetMeasureCount(), 7);
}

TEST_F(MeasureRecordsFollow, ARegionInsideOneMeasureMovesNothingAndIsRebarredFromThere)
{
    StoreScoreLayer(1, 3, {{1024, {{0}}}, {1024, {{1}}}, {1024, {{2}}}, {1024, {{3}}}});
    StoreScoreLayer(1, 4, {{2048, {{4}}}, {2048, {{5}}}});
    // The rest and the run lie after the edited measure, so they would move if any measure were
    // removed.
    StoreRest(8, 11);
    StoreRun(6, 9);
    // The end position is included: 1024 to 2047 takes exactly the second quarter.
    ASSERT_TRUE(DeleteMeasures(Region(3, 1024, 3, 2047), nullptr, false));
    EXPECT_EQ(GetMeasureCount(), 12);
    EXPECT_EQ(Rests(), Pairs({{8, 11}}));
    EXPECT_EQ(Runs(), Pairs({{6, 9}}));
    // Three quarters were left; the rebar fills the measure from the next.
    int32_t total = 0;
    // Durations can come back negative, so the sum goes by size. The three quarters left make
    // 3072, and the missing 1024 has to come from measure 4.
    for (const int32_t d : Durations(1, 3))
        total += d < 0 ? -d : d;
    EXPECT_EQ(total, 4096);
    EXPECT_EQ(Durations(1, 3).front(), 1024);
}

TEST_F(MeasureRecordsFollow, DeletingTheLastMeasuresDropsTheSystemsAndPagesAfterThem)
{
    StoreSystems();
    // Only measures 1 to 4 remain. Systems 2 and 3 began at 5 and 9 and have nothing to show, and
    // page 2 goes because its first system was 3.
    ASSERT_TRUE(DeleteMeasures(Whole(5, 12), nullptr, false));
    EXPECT_EQ(GetMeasureCount(), 4);
    StaffSystemSpec system;
    ASSERT_TRUE(system.Load(1));
    EXPECT_EQ(system.mend, 5);
    EXPECT_FALSE(StaffSystemSpec().Load(2));
    EXPECT_FALSE(StaffSystemSpec().Load(3));
    EXPECT_TRUE(PageSpecExists(1));
    EXPECT_FALSE(PageSpecExists(2));
}

TEST_F(MeasureRecordsFollow, EmptyOrInvalidRegionsAreRefusedUnchanged)
{
    EXPECT_FALSE(DeleteMeasures(EREGION(), nullptr, false));
    // A region that starts past the last measure is refused, whereas one that only ends past it is
    // cut to fit.
    EXPECT_FALSE(DeleteMeasures(Region(13, 0, 14, kEndOfMeasure), nullptr, false));
    EXPECT_EQ(GetMeasureCount(), 12);
}

TEST_F(MeasureRecordsFollow, ClearingARegionEmptiesItAndKeepsItsMeasures)
{
    StoreScoreLayer(1, 2, {{1024, {{0}}}, {1024, {{1}}}, {2048, {{2}}}});
    StoreScoreLayer(2, 2, {{4096, {{0}}}});
    AssignStyle(1, 3, MeasPos(1, 0), MeasPos(4, kEndOfMeasure));
    // Only staff 1 is in the region. Its style over measures 1 to 4 loses measure 2 and is left as
    // two pieces, 1 and 3 to 4.
    ASSERT_TRUE(ClearRegion(Region(2, 0, 2, kEndOfMeasure, 1, 1), false, true));
    EXPECT_EQ(GetMeasureCount(), 12);
    EXPECT_TRUE(Durations(1, 2).empty());
    EXPECT_EQ(Durations(2, 2), std::vector<int32_t>({4096})) << "the other staff stays";
    EXPECT_EQ(Styles(1), std::vector<MeasRange>({{MeasPos(1, 0), MeasPos(1, kEndOfMeasure)},
                                                 {MeasPos(3, 0), MeasPos(4, kEndOfMeasure)}}));
}

TEST_F(MeasureRecordsFollow, CuttingStylesOutOfARegionSplitsThemAndHonoursTheScope)
{
    AssignStyle(1, 3, MeasPos(1, 0), MeasPos(kLastMeasure, kEndOfMeasure));
    SCPartDefinition definition;
    definition.partID = 1;
    ASSERT_TRUE(definition.Save());
    // Styles are stored for whichever part is current, so the switch decides that this second
    // style belongs to part 1 and not to the score.
    SetCurrentPartID(1, false);
    AssignStyle(1, 5, MeasPos(2, 0), MeasPos(10, kEndOfMeasure));
    SetCurrentPartID(0, false);

    // The call is made with the score current, yet it changes part 1; the scope picks the targets,
    // not the current part.
    ASSERT_TRUE(RemoveStaffStylesInRegion(Whole(5, 8), kStyleScopePartsOnly));
    EXPECT_EQ(Styles(1), std::vector<MeasRange>({{MeasPos(1, 0), MeasPos(kLastMeasure, kEndOfMeasure)}}))
        << "scope 2 leaves the score alone";
    SetCurrentPartID(1, false);
    EXPECT_EQ(Styles(1), std::vector<MeasRange>({{MeasPos(2, 0), MeasPos(4, kEndOfMeasure)},
                                                 {MeasPos(9, 0), MeasPos(10, kEndOfMeasure)}}));
    SetCurrentPartID(0, false);

    ASSERT_TRUE(RemoveStaffStylesInRegion(Whole(5, 8), kStyleScopeScoreOnly));
    EXPECT_EQ(Styles(1), std::vector<MeasRange>({{MeasPos(1, 0), MeasPos(4, kEndOfMeasure)},
                                                 {MeasPos(9, 0), MeasPos(kLastMeasure, kEndOfMeasure)}}));
    // Working through other parts must not leave one of them current.
    EXPECT_EQ(CurrentPartID, 0);

    // Scope 1 takes part 0 only, scope 2 any part but 0, scope 3 both kinds, and scope 4 only the
    // part that is current.
    const struct {
        int16_t scope, part, current;
        bool in;
    } scopes[] = {{1, 0, 0, true}, {1, 2, 0, false}, {2, 0, 0, false}, {2, 3, 0, true}, {3, 0, 1, true},
                  {3, 1, 1, true}, {4, 1, 1, true}, {4, 0, 1, false}};
    for (const auto& s : scopes)
        EXPECT_EQ(PartInScope(s.scope, s.part, s.current), s.in) << s.scope << " " << s.part;
}

TEST_F(MeasureRecordsFollow, ARegionEndingAtTheLastMeasureTakesStylesToTheEndOfTheDocument)
{
    AssignStyle(2, 3, MeasPos(10, 0), MeasPos(kLastMeasure, kEndOfMeasure));
    // The style runs on to measure 32767, far past the 12 that exist. Because the region ends at
    // the last real measure, no piece from 13 onward is kept.
    ASSERT_TRUE(RemoveStaffStylesInRegion(Whole(9, 12), kStyleScopeScoreAndParts));
    EXPECT_TRUE(Styles(2).empty());
    // No style is left by now, so clearing them all reports false.
    EXPECT_TRUE(ClearAllStaffStyles() == false);
}

}  // namespace

}  // namespace measure_delete_parts_test
