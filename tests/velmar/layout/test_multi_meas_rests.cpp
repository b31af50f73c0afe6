// Multimeasure rests: the record and its walk, the questions over a range,
// and the rule that turns runs of empty measures into rests, with each thing
// that breaks a run.
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <utility>
#include <vector>

#include "layout_document.h"
#include "velmar/options/multi_meas_rest_options.h"
#include "velmar/parts/measure_pickup.h"
#include "velmar/chords/chord_assign.h"
#include "velmar/db/edoc_list.h"
#include "velmar/db/meas_spec_list_mgr.h"
#include "velmar/db/record_access_entry.h"
#include "velmar/db/record_access_other.h"
#include "velmar/records/entryrec.h"
#include "velmar/db/record_array_storage.h"
#include "velmar/records/expression_defs.h"
#include "velmar/records/meas_expr_assign.h"
#include "velmar/layout/gfhold.h"
#include "velmar/records/mspec.h"
#include "velmar/layout/multi_meas_rest.h"
#include "velmar/records/staff_spec.h"
#include "velmar/layout/staff_style_record.h"
#include "velmar/layout/staff_system_spec.h"
#include "velmar/records/frame_record.h"
#include "velmar/entry/layer_frame.h"
#include "velmar/records/meas_num_region.h"
#include "velmar/records/repeat_records.h"
#include "velmar/records/text_repeat_def.h"

namespace multi_meas_rests_test {

namespace {

constexpr int16_t kStaffA = 1;
constexpr int16_t kStaffB = 2;
using Rest = std::pair<int16_t, int16_t>;  // start, end measure

// Each test starts with two staves stored and listed but no measures, so a test that creates rests
// appends its own. Assertions in the static helpers leave only the helper on failure; the calling
// test goes on, and its later failures may follow from the first.
class MultiMeasRests : public LayoutDocument {
protected:
    void SetUp() override
    {
        LayoutDocument::SetUp();
        // The defaults live in the global DefaultMultiMeasRest, which some tests overwrite.
        // Resetting them before and after a test keeps a changed threshold from reaching the next
        // one.
        ResetMultiMeasRestOptions();
        // An empty measure has to be empty on both of these staves, so music on either one is
        // enough to break a run.
        for (int16_t staff : {kStaffA, kStaffB}) {
            ASSERT_TRUE(StaffSpec().record.Save(staff));
            StoreSlot(0, staff, 0);
        }
    }
    void TearDown() override
    {
        ResetMultiMeasRestOptions();
        // One test sets a pickup, which would take measure 1 out of the rests of any test that ran
        // later in the same process.
        SetPickupValue(0);
        LayoutDocument::TearDown();
    }

    static void AppendMeasures(int16_t count, int16_t beats = 4)
    {
        // The counter stays in 16 bits even for a count of 0x7FFF: the last pass runs with m at
        // 32766, and the step to 32767 ends the loop.
        for (int16_t m = 0; m < count; ++m) {
            MeasSpecData record;
            record.beats = beats;
            // With the default 4 beats a measure comes to 4 * 1024 = 4096, which the four 1024
            // entries of Music fill exactly.
            record.divBeat = 1024;
            ASSERT_NE(GetDocumentList().GetMeasSpecListMgr()->AppendMeasure(record, false), 0);
        }
    }
    // Loads the stored measure, lets the callback edit it and saves it back. Fields the callback
    // leaves alone survive, so a flag set by an earlier call stays set until a later one clears
    // it.
    template <typename Change>
    static void ChangeMeasure(int16_t measure, Change change)
    {
        MSPEC spec;
        ASSERT_TRUE(spec.Load(measure));
        change(spec.record);
        ASSERT_TRUE(GetDocumentList().GetMeasSpecListMgr()->SaveMeasure(measure, spec.record, false));
    }
    // Stored entries of one duration each in one frame of the staff measure.
    static void StoreEntries(int16_t staff, int16_t measure, std::initializer_list<int16_t> durations,
                             bool notes = true, int16_t layer = 0)
    {
        // The counters are static so that no two calls share an entry or frame number, whichever
        // test makes them. Four durations in the first call take entries 1001 to 1004 and frame
        // 101; the next call starts at entry 1005 and frame 102.
        static int32_t nextEntry = 1000;
        static uint16_t nextFrame = 100;
        const int32_t first = ++nextEntry;
        int32_t number = first;
        // The list needs at least one duration: with none, last would be first - 1 and the frame
        // would get a reversed range.
        const int32_t last = first + int32_t(durations.size()) - 1;
        for (int16_t duration : durations) {
            ENTRYREC e;
            e.entryNumber = number;
            // The entries form a doubly linked chain closed by 0 at both ends: 1001 has no
            // previous entry, 1004 no next one.
            e.prevEntry = number == first ? 0 : number - 1;
            e.nextEntry = number == last ? 0 : number + 1;
            e.notatedDuration = duration;
            // Without the note bit the entry is stored as a rest, which is how the whole-rest
            // tests get theirs.
            e.flags = kEntryValid | (notes ? kEntryIsNote : 0u);
            if (notes) {
                e.noteCount = 1;
                e.notes[0].noteWord = kNoteInUse | (1u << 16);
            }
            ASSERT_EQ(StoreEntry(number, &e), number);
            ++number;
        }
        nextEntry = last;
        const uint16_t frame = ++nextFrame;
        FrameRecord range;
        range.firstEntry = first;
        range.lastEntry = last;
        ASSERT_GE(range.Save(frame, kAppendIncident), 0);
        GFHOLD holder;
        // Loading the holder first keeps the frames of the other layers, so a second call for the
        // same measure adds a layer. The result is not checked because the first call for a
        // measure finds no holder.
        holder.Load(uint16_t(staff), uint16_t(measure));
        holder.frames[layer] = int16_t(frame);
        ASSERT_TRUE(holder.Save(uint16_t(staff), uint16_t(measure)));
    }
    static void Music(int16_t staff, int16_t measure) { StoreEntries(staff, measure, {1024, 1024, 1024, 1024}); }

    static std::vector<Rest> Rests()
    {
        std::vector<Rest> rests;
        // Measure numbers start at 1, so 0 stands before the first possible rest. NextStart moves
        // the variable on to the next stored start and leaves it alone when there is none.
        int16_t start = 0;
        while (MultiMeasRest::NextStart(&start))
            rests.emplace_back(start, MultiMeasRest(start).endMeasure);
        return rests;
    }
    // Returns all rests stored in the document, so one left standing outside the range shows up in
    // the result too.
    static std::vector<Rest> Create(int16_t first, int16_t last)
    {
        CreateMultiMeasRestsInRange(0, first, last);
        return Rests();
    }
    // Writes the record directly, past the rule that looks for empty measures. The measures need
    // not exist, and a rest can be laid across music on purpose.
    static void StoreRest(int16_t start, int16_t end)
    {
        MultiMeasRest rest;
        rest.endMeasure = end;
        ASSERT_TRUE(rest.Save(start));
    }
};

// ---- The record ----

TEST_F(MultiMeasRests, RecordRoundTripsAndAMissingOneReadsAsTheDefaults)
{
    MultiMeasRest rest;
    rest.measureWidth = 420;
    rest.endMeasure = 9;
    rest.flags = 1;
    ASSERT_TRUE(rest.Save(4));
    // One rest takes two incidences of the record store, and both have to come back for the
    // comparison below to hold.
    EXPECT_EQ(CountOtherIncidents(kMultiMeasRestTag, 4), 2);
    const MultiMeasRest loaded(4);
    EXPECT_EQ(std::memcmp(&loaded, &rest, sizeof rest), 0);
    EXPECT_TRUE(MultiMeasRestExists(4));

    MultiMeasRest missing;
    // A value other than the default shows that a failed Load puts the defaults back and does not
    // just leave the object as it was.
    missing.measureWidth = 1;
    EXPECT_FALSE(missing.Load(5));
    EXPECT_EQ(std::memcmp(&missing, &rest, sizeof rest) == 0, false);
    EXPECT_EQ(missing.measureWidth, 360);
    EXPECT_EQ(missing.numberThreshold, 2);
    EXPECT_EQ(missing.symbolThreshold, 9);

    // The stored flags value is 1, so the 0 found below can come only from the default: the field
    // lies in the second incidence.
    MultiMeasRest first;
    EXPECT_TRUE(first.LoadFirstIncidence(4));
    EXPECT_EQ(first.endMeasure, 9);
    EXPECT_EQ(first.flags, 0);  // incidence 1 not read

    EXPECT_TRUE(DeleteMultiMeasRest(4));
    EXPECT_FALSE(MultiMeasRestExists(4));
}

TEST_F(MultiMeasRests, StartsAreWalkedInOrderBothWays)
{
    // Stored in descending order, so the ascending walk below has to come from the measure numbers
    // and not from the order of saving.
    StoreRest(7, 9);
    StoreRest(2, 4);
    int16_t m = 0;
    ASSERT_TRUE(MultiMeasRest::NextStart(&m));
    EXPECT_EQ(m, 2);
    ASSERT_TRUE(MultiMeasRest::NextStart(&m));
    EXPECT_EQ(m, 7);
    // A step that finds nothing returns false and keeps the measure at 7, which lets the walk back
    // start from there.
    EXPECT_FALSE(MultiMeasRest::NextStart(&m));
    EXPECT_EQ(m, 7);
    ASSERT_TRUE(MultiMeasRest::PreviousStart(&m));
    EXPECT_EQ(m, 2);
    EXPECT_FALSE(MultiMeasRest::PreviousStart(&m));
    EXPECT_EQ(m, 2);
}

TEST_F(MultiMeasRests, MeasureLiesInARestFromItsStartToTheMeasureBeforeItsEnd)
{
    StoreRest(3, 7);
    // The cases stand on both sides of each edge: 2 and 3 around the start, 6 and 7 around the end
    // word. 100 lies past the only rest.
    const struct {
        int16_t measure;
        bool inside;
    } cases[] = {{2, false}, {3, true}, {6, true}, {7, false}, {100, false}};
    for (const auto& c : cases)
        EXPECT_EQ(MeasureInMultiMeasRest(c.measure), c.inside) << c.measure;
}

TEST_F(MultiMeasRests, RangeQueriesReportTheSpanOfTheOverlappingRests)
{
    StoreRest(2, 5);   // 2..4
    StoreRest(7, 10);  // 7..9
    StoreRest(12, 14);
    int16_t first = 0;
    int16_t last = 0;
    // Measure 4 touches the rest 2..4 and measure 8 the rest 7..9, so the reported span 2..9 is
    // wider than the question. The last value is inclusive, one less than the stored end word 10.
    EXPECT_TRUE(FindMultiMeasRestInRange(4, 8, &first, &last));
    EXPECT_EQ(first, 2);
    EXPECT_EQ(last, 9);
    EXPECT_TRUE(FindMultiMeasRestInRange(4, 8, &first, nullptr));
    EXPECT_EQ(first, 2);
    // 5 is the end word of the first rest but not one of its measures, so 5..6 falls in the gap.
    // Both results are then set to -1 and do not keep their earlier values.
    EXPECT_FALSE(FindMultiMeasRestInRange(5, 6, &first, &last));
    EXPECT_EQ(first, -1);
    EXPECT_EQ(last, -1);

    // Whole rests go, including measures 2, 3 and 9 outside the range asked for. The span comes
    // back so that a caller can remake the same stretch.
    EXPECT_TRUE(DeleteMultiMeasRestsInRange(4, 8, &first, &last));
    EXPECT_EQ(first, 2);
    EXPECT_EQ(last, 9);
    EXPECT_EQ(Rests(), (std::vector<Rest>{{12, 14}}));
    EXPECT_FALSE(DeleteMultiMeasRestsInRange(1, 11, &first, &last));
    EXPECT_EQ(first, -1);
}

// ---- Creating rests ----

TEST_F(MultiMeasRests, RunsOfEmptyMeasuresAtTheThresholdBecomeRests)
{
    AppendMeasures(10);
    for (int16_t m : {3, 5, 8})
        Music(kStaffB, m);
    // 1-2 (two measures), 4 (one: no rest), 6-7, 9-10.
    EXPECT_EQ(Create(1, 10), (std::vector<Rest>{{1, 3}, {6, 8}, {9, 11}}));
}

TEST_F(MultiMeasRests, RunsUpToTheLastMeasureAScoreCanHaveBecomeRestsAndTheWalkEnds)
{
    // Measure numbers are 16 bits: the last measure a score can have.
    constexpr int16_t kLast = 0x7FFF;
    AppendMeasures(kLast);
    ASSERT_EQ(GetMeasureCount(), kLast);
    // The music is at 32757, so the runs are 32747..32756 and 32758..32767. The second would need
    // the end word 32768, which 16 bits cannot hold; it ends at 32767, and the last measure is in
    // no rest.
    Music(kStaffA, int16_t(kLast - 10));
    // A rest's end word holds the measure after its last one, so the rest of
    // the run reaching the last measure ends before it.
    EXPECT_EQ(Create(int16_t(kLast - 20), kLast),
              (std::vector<Rest>{{int16_t(kLast - 20), int16_t(kLast - 10)}, {int16_t(kLast - 9), kLast}}));
    EXPECT_TRUE(MeasureInMultiMeasRest(int16_t(kLast - 1)));
    EXPECT_FALSE(MeasureInMultiMeasRest(kLast));
}

TEST_F(MultiMeasRests, TheDefaultSettingsGiveTheThresholdAndTheNewRestsValues)
{
    AppendMeasures(6);
    // Leaves the runs 1-3 and 5-6. A threshold of 3 takes the first and drops the second, which
    // the default of 2 would have accepted.
    Music(kStaffA, 4);
    MultiMeasRest settings;
    settings.numberThreshold = 3;
    settings.measureWidth = 500;
    ASSERT_EQ(SaveOtherArrayData(kMultiMeasRestOptionTag, 0xFFFE, 0, &settings, 24, true), 2);
    // Saving the option record does not by itself change the global defaults that Create works
    // from, so they are loaded again here.
    LoadMultiMeasRestOptions();
    EXPECT_EQ(Create(1, 6), (std::vector<Rest>{{1, 4}}));
    EXPECT_EQ(MultiMeasRest(1).measureWidth, 500);
    EXPECT_EQ(MultiMeasRest(1).numberThreshold, 3);
}

TEST_F(MultiMeasRests, AThresholdBelowOneMakesNoRestOfAnEmptyRun)
{
    AppendMeasures(4);
    for (int16_t m : {1, 3, 4})
        Music(kStaffA, m);
    for (int16_t threshold : {0, -3}) {
        DefaultMultiMeasRest.numberThreshold = threshold;
        // Below one counts as one: the single empty measure becomes a rest,
        // and no rest of no measures appears after a full one.
        EXPECT_EQ(Create(1, 4), (std::vector<Rest>{{2, 3}})) << threshold;
    }
    // Now no measure is empty. A threshold of 0 must not let runs of length zero through, so
    // nothing may be created.
    Music(kStaffB, 2);
    DefaultMultiMeasRest.numberThreshold = 0;
    EXPECT_TRUE(Create(1, 4).empty());
}

TEST_F(MultiMeasRests, RepeatsEndARunAfterOrBeforeTheirMeasure)
{
    AppendMeasures(8);
    // A backward repeat closes its measure, so 5 still belongs to the first rest: 1-5, then 6-8.
    ChangeMeasure(5, [](MeasSpecData& r) { r.meflag |= kMeflagBackwardRepeat; });
    EXPECT_EQ(Create(1, 8), (std::vector<Rest>{{1, 6}, {6, 9}}));
    // The backward bit has to be cleared as the forward one is set, or both breaks would act. A
    // forward repeat opens its measure, so the run ends before it: 1-4, then 5-8.
    ChangeMeasure(5, [](MeasSpecData& r) { r.meflag = uint16_t((r.meflag & ~kMeflagBackwardRepeat) | kMeflagForwardRepeat); });
    EXPECT_EQ(Create(1, 8), (std::vector<Rest>{{1, 5}, {5, 9}}));
    ChangeMeasure(5, [](MeasSpecData& r) { r.meflag = uint16_t((r.meflag & ~kMeflagForwardRepeat) | kMeflagMultiRestBreak); });
    EXPECT_EQ(Create(1, 8), (std::vector<Rest>{{1, 6}, {6, 9}}));
}

TEST_F(MultiMeasRests, APickupMeasureIsNeverPartOfARestMadeFromMeasureOne)
{
    AppendMeasures(5);
    // Any rest made here must start at 2, although measure 1 is as empty as the others.
    SetPickupValue(1024);
    EXPECT_EQ(Create(1, 5), (std::vector<Rest>{{2, 6}}));
    SetPickupValue(0);
    EXPECT_EQ(Create(1, 5), (std::vector<Rest>{{1, 6}}));
}

TEST_F(MultiMeasRests, CreatingAgainFirstDeletesTheRestsThatOverlapTheRange)
{
    AppendMeasures(9);
    Music(kStaffA, 5);
    StoreRest(2, 9);  // a stale rest across the music
    StoreRest(9, 10);
    // Both stored rests overlap 1..9 and are removed before the measures are looked at; otherwise
    // the one starting at 2 would still be in the list. Music in 5 then leaves 1-4 and 6-9.
    const std::vector<Rest> made = Create(1, 9);
    EXPECT_EQ(made, (std::vector<Rest>{{1, 5}, {6, 10}}));
    EXPECT_EQ(Create(1, 9), made);
    // The range is clamped to the measures of the document.
    EXPECT_EQ(Create(1, 200), made);
}

TEST_F(MultiMeasRests, TextRepeatsEndARunByTheirPosition)
{
    AppendMeasures(8);
    TextRepeatDef after;
    after.SetFlagField0to1(1);
    ASSERT_TRUE(after.Save(1));
    TextRepeatDef before;
    before.SetFlagField0to1(2);
    ASSERT_TRUE(before.Save(2));
    // An assignment names its definition by number: definition 1 is put on measure 3 and
    // definition 2 on measure 6.
    TextRepeatAssign assign;
    assign.SetRepnum(1);
    ASSERT_GE(assign.Save(3, -1), 0);
    assign.SetRepnum(2);
    ASSERT_GE(assign.Save(6, -1), 0);
    // The assignment and the measure's flag are separate data, so the test sets both. The repeat
    // ending test shows a record without its flag breaking nothing.
    for (int16_t m : {3, 6})
        ChangeMeasure(m, [](MeasSpecData& r) { r.meflag |= kMeflagTextRepeats; });
    // After 3 (position 1); before 6 (any other position).
    EXPECT_EQ(Create(1, 8), (std::vector<Rest>{{1, 4}, {4, 6}, {6, 9}}));
}

TEST_F(MultiMeasRests, KeyAndTimeChangesBreakARunBeforeThem)
{
    AppendMeasures(8);
    // Each measure stores its own key, so the new key is repeated through 8. Left out of 5, it
    // would count as a change back. The breaks come from comparing neighbours: the key at 4 and
    // the beats at 7.
    ChangeMeasure(4, [](MeasSpecData& r) { r.key = 2; });
    ChangeMeasure(5, [](MeasSpecData& r) { r.key = 2; });
    ChangeMeasure(6, [](MeasSpecData& r) { r.key = 2; });
    ChangeMeasure(7, [](MeasSpecData& r) { r.key = 2; r.beats = 3; });
    ChangeMeasure(8, [](MeasSpecData& r) { r.key = 2; r.beats = 3; });
    EXPECT_EQ(Create(1, 8), (std::vector<Rest>{{1, 4}, {4, 7}, {7, 9}}));
    // A measure that hides its key signature shows none.
    ChangeMeasure(4, [](MeasSpecData& r) { r.auxflag |= kAuxflagKeyDisplayOff; });
    EXPECT_EQ(Create(1, 8), (std::vector<Rest>{{1, 7}, {7, 9}}));
}

TEST_F(MultiMeasRests, ARepeatEndingStartingInTheRunBreaksIt)
{
    AppendMeasures(6);
    RepeatEndingStart ending;
    ASSERT_TRUE(ending.Save(4));
    // The stored ending alone leaves the run whole, 1-6. Once the flag is set the run breaks
    // before measure 4.
    EXPECT_EQ(Create(1, 6), (std::vector<Rest>{{1, 7}}));  // the measure flag is not set
    ChangeMeasure(4, [](MeasSpecData& r) { r.meflag |= kMeflagRepeatEnding; });
    EXPECT_EQ(Create(1, 6), (std::vector<Rest>{{1, 4}, {4, 7}}));
}

TEST_F(MultiMeasRests, ChordSymbolsAndNotationThatBreaksRestsMakeAMeasureFull)
{
    AppendMeasures(6);
    ChordAssign chord;
    ASSERT_TRUE(chord.Save(kStaffA, 3, 0));
    EXPECT_TRUE(StaffMeasureHasChords(kStaffA, 3));
    // Staff B shows slash notation (kind 2, no break) over 4-6 and kind 1
    // (a break) over measure 5.
    StaffSpec staff;
    staff.SetFlagsA(true, 0x1000);
    ASSERT_TRUE(staff.record.Save(kStaffB));
    const auto styleWith = [](int32_t kind) {
        StaffStyleRecord style;
        StaffAttrMask info;
        info.kind = kind;
        style.SetNotationInfoEx(true, info);
        return style;
    };
    ASSERT_TRUE(styleWith(2).Save(1));
    ASSERT_TRUE(styleWith(1).Save(2));
    const auto assign = [](int16_t n, uint16_t styleId, int16_t m1, int16_t m2) {
        // The assignment is laid out by hand: the style number in the first two bytes, the measure
        // range from byte 12, the rest zero. The range runs from the start of m1 to the end of m2,
        // so both measures are covered whole.
        uint8_t stored[24] = {};
        std::memcpy(stored, &styleId, 2);
        const MeasRange range{MeasPos(m1, 0), MeasPos(m2, kEndOfMeasure)};
        std::memcpy(stored + 12, &range, sizeof range);
        // Each assignment takes two incidences, hence the step of 2: number 0 fills 0 and 1,
        // number 1 fills 2 and 3.
        ASSERT_TRUE(SaveOtherRecords(kStaffStyleAssignTag, uint16_t(kStaffB), int16_t(2 * n), 2, stored));
    };
    assign(0, 1, 4, 6);
    assign(1, 2, 5, 5);
    EXPECT_FALSE(StaffMeasureHasRestBreakingNotation(kStaffB, 4));
    EXPECT_TRUE(StaffMeasureHasRestBreakingNotation(kStaffB, 5));
    // Measure 3 is full through its chord and 5 through its notation. That leaves 4 and 6 as runs
    // of one, below the default threshold of 2, so 1-2 is the only rest.
    EXPECT_EQ(Create(1, 6), (std::vector<Rest>{{1, 3}}));
}

TEST_F(MultiMeasRests, ExpressionsThatBreakRestsCountWhereTheyAreShown)
{
    AppendMeasures(6);
    // Definition 1 carries the breaking flag and definition 2 does not; the assignments below
    // refer to them by these numbers.
    TextExprDef breaking;
    breaking.flag = kTextExprBreaksMultiRest;
    ASSERT_GT(SaveOtherArrayData(kTextExprDefTag, 1, 0, &breaking.Words(), int32_t(sizeof(ExprDefWords)), true), 0);
    TextExprDef plain;
    ASSERT_GT(SaveOtherArrayData(kTextExprDefTag, 2, 0, &plain.Words(), int32_t(sizeof(ExprDefWords)), true), 0);
    const auto assign = [](int16_t measure, int16_t definition, int16_t staff, uint16_t flag) {
        MEASEXPRASSIGN a;
        a.dynumber = definition;
        a.staffAssign = staff;
        a.flag = flag;
        ASSERT_GE(a.Save(measure, -1), 0);
    };
    assign(2, 2, kStaffA, 0);                          // does not break rests
    assign(3, 1, kStaffA, kExprAssignHiddenInScore);   // hidden in the score
    assign(4, 1, 9, 0);                                // on a staff outside the list
    EXPECT_FALSE(MeasureHasBreakingExpression(2, 0));
    EXPECT_FALSE(MeasureHasBreakingExpression(3, 0));
    EXPECT_FALSE(MeasureHasBreakingExpression(4, 0));
    assign(5, 1, kStaffB, kExprAssignHiddenInParts);  // hidden only in the parts
    EXPECT_TRUE(MeasureHasBreakingExpression(5, 0));
    // Only measure 5 breaks, and the break falls before it. Unlike music, the expression does not
    // make its measure full: 5 opens the next rest, 5-6.
    EXPECT_EQ(Create(1, 6), (std::vector<Rest>{{1, 5}, {5, 7}}));
}

TEST_F(MultiMeasRests, MeasureNumbersThatBreakRestsEndARun)
{
    AppendMeasures(8);
    MeasNumbRegion region;
    region.SetDefaults();
    // The region runs to 9, one past the last of the eight measures, so it covers them all.
    region.startMeas = 1;
    region.endMeas = 9;
    region.region = 1;
    region.scoreData.flags = kMeasNumbEveryN;
    region.scoreData.startWith = 0;
    region.scoreData.incidence = 4;
    ASSERT_TRUE(region.Save(0));
    EXPECT_EQ(Create(1, 8), (std::vector<Rest>{{1, 9}}));
    // The numbers themselves stay as they were; this flag is what lets them break a rest. Saving
    // under the same number 0 replaces the region.
    region.scoreData.flags2 = kMeasNumbShowsRestriction;
    ASSERT_TRUE(region.Save(0));
    // Numbers at 1 and 5: the run breaks before 5.
    EXPECT_EQ(Create(1, 8), (std::vector<Rest>{{1, 5}, {5, 9}}));
}

// ---- A staff measure's entries ----

TEST_F(MultiMeasRests, ALoneWholeRestPassesOnlyWhenAllowed)
{
    AppendMeasures(3);
    StoreEntries(kStaffA, 1, {4096}, false);
    // The flag works both ways: going in, it says whether a lone whole rest may pass; coming out,
    // whether one was seen. It is therefore set again before each call.
    bool wholeRest = true;
    EXPECT_FALSE(StaffMeasureHasShownEntries(kStaffA, 1, &wholeRest));
    EXPECT_TRUE(wholeRest);
    wholeRest = false;
    EXPECT_TRUE(StaffMeasureHasShownEntries(kStaffA, 1, &wholeRest));
    // A half rest, or a whole note, is content either way.
    StoreEntries(kStaffA, 2, {2048}, false);
    wholeRest = true;
    EXPECT_TRUE(StaffMeasureHasShownEntries(kStaffA, 2, &wholeRest));
    StoreEntries(kStaffA, 3, {4096}, true);
    wholeRest = true;
    EXPECT_TRUE(StaffMeasureHasShownEntries(kStaffA, 3, &wholeRest));
    // No frame holder: nothing shown, no whole rest seen.
    wholeRest = true;
    EXPECT_FALSE(StaffMeasureHasShownEntries(kStaffB, 1, &wholeRest));
    EXPECT_FALSE(wholeRest);
}

TEST_F(MultiMeasRests, ContentInALaterLayerCounts)
{
    AppendMeasures(2);
    // On its own this layer would pass as a lone whole rest, so the check has to go on to the next
    // layer before it can answer.
    StoreEntries(kStaffA, 1, {4096}, false, 0);
    StoreEntries(kStaffA, 1, {1024, 1024}, true, 1);
    bool wholeRest = true;
    EXPECT_TRUE(StaffMeasureHasShownEntries(kStaffA, 1, &wholeRest));
    EXPECT_TRUE(StaffMeasureBreaksMultiRest(kStaffA, 1, &wholeRest));
}

// ---- Renewing rests after an edit ----

TEST_F(MultiMeasRests, EnsuringRemakesTheSpanOfTheOverlappingRests)
{
    AppendMeasures(8);
    StoreRest(2, 7);
    Music(kStaffA, 4);
    // A value no page has, so the 0 expected below proves that the call wrote to it.
    int16_t page = -5;
    // Only measure 4 is asked about, but the old rest covered 2..6 and that whole span is remade:
    // 2-3 and 5-6 around the music. Measures 1, 7 and 8 are empty too and stay outside.
    EXPECT_TRUE(EnsureMultiMeasRestsAt(0, 4, 4, false, &page));
    EXPECT_EQ(Rests(), (std::vector<Rest>{{2, 4}, {5, 7}}));
    EXPECT_EQ(page, 0);  // no page holds the measure yet
    // Nothing to remake and no widening outside mode 1.
    EXPECT_FALSE(EnsureMultiMeasRestsAt(0, 8, 8, false, nullptr));
}

TEST_F(MultiMeasRests, EnsuringInModeOneWidensOverTheEmptyNeighbours)
{
    AppendMeasures(8);
    // SetUp puts the staves in list 0 only, so this list has to be filled for the call in mode 1.
    for (int16_t staff : {kStaffA, kStaffB})
        StoreSlot(kSpecialPageViewList, staff, 0);
    Music(kStaffA, 2);
    Music(kStaffB, 7);
    // No rest exists yet. From measure 5 the range grows both ways until the music in 2 and 7
    // stops it, giving 3-6; the empty measures 1 and 8 beyond are not reached.
    EXPECT_TRUE(EnsureMultiMeasRestsAt(1, 5, 5, false, nullptr));
    EXPECT_EQ(Rests(), (std::vector<Rest>{{3, 7}}));
}

}  // namespace

}  // namespace multi_meas_rests_test
