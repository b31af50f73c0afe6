// Rebarring: entries poured into new barlines, split and tied across them,
// overflow measures, the whole-rest rule, the stops of the region, deferred
// entry deletion, the details split pieces inherit, beat-attached items
// keeping their moment, and music that cannot be cut.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "measure_edit_document.h"
#include "velmar/chords/chord_assign.h"
#include "velmar/db/record_access_entry.h"
#include "velmar/db/record_access_entry_detail.h"
#include "velmar/db/record_access_undo.h"
#include "velmar/db/undo_edit.h"
#include "velmar/records/entryrec.h"
#include "velmar/entry/tie_flags.h"
#include "velmar/layout/clef_list.h"
#include "velmar/layout/gfhold.h"
#include "velmar/layout/gfhold_blocks.h"
#include "velmar/entry/tgraf_split.h"
#include "velmar/records/meas_expr_assign.h"
#include "velmar/measures/beat_items.h"
#include "velmar/entry/deferred_entry_deletion.h"
#include "velmar/measures/rebar_region.h"
#include "velmar/reports/expression_report.h"
#include "velmar/entry/smart_shape.h"
#include "velmar/entry/smart_shape_marks.h"
#include "velmar/layout/tuplet_def.h"

namespace rebar_region_test {

namespace {

// Tag under which the alteration records are stored with their entry. The flag below sits in the
// entry itself, so a split has to carry over both the records and the flag.
constexpr uint16_t kNoteAlterTag = 1058;
constexpr uint32_t kHasNoteDetails = 0x00400000;

// Fixture with a score of twelve measures, each 4096 VDU long until a test changes its beats.
// Tests store music, change the signatures and then rebar, so the music still lies in its old
// measures when the rebar begins.
class RebarMeasures : public MeasureEditDocument {
protected:
    void SetUp() override
    {
        MeasureEditDocument::SetUp();
        BuildScore(12, 1);
    }
    static void SetBeats(int16_t first, int16_t last, int16_t beats)
    {
        // The counter is wider than the parameters on purpose: with a last measure of 0x7FFF, a
        // 16-bit counter could never pass the end and the loop wouldn't finish. Only the signature
        // is changed here; the entries stay where they are.
        for (int32_t m = first; m <= last; ++m) {
            MSPEC spec;
            ASSERT_TRUE(spec.Load(int16_t(m)));
            spec.record.beats = beats;
            ASSERT_TRUE(spec.Save());
        }
    }
    // The options of a time-signature change, without the saved durations.
    static RebarOptions TimeSigChange(uint16_t stopFlags)
    {
        // Beaming, saved durations and the keeping of beat items are not set here; tests that need
        // them switch them on in the returned copy.
        RebarOptions options;
        options.stopFlags = stopFlags;
        options.fillEmptyMeasures = true;
        options.reduceOption1 = true;
        options.reduceOption2 = true;
        options.trackClefs = true;
        options.wholeRestRule = true;
        return options;
    }
    static TGRAF Layer(int16_t measure)
    {
        // Loads layer 0 of staff 1 into a frame in memory. Changing the returned frame doesn't
        // change the stored entries until it is saved.
        TGRAF frame;
        frame.LoadLayerEntries(1, uint16_t(measure), 0);
        return frame;
    }
    static std::vector<int32_t> EntryNumbers(int16_t measure)
    {
        std::vector<int32_t> out;
        const TGRAF frame = Layer(measure);
        // Ends at the first entry not marked valid, so slots of the frame that hold no music add
        // no number.
        for (int32_t i = 0; i < frame.GetEntryCount() && (frame.GetEntry(i)->flags & kEntryValid); ++i)
            out.push_back(frame.GetEntry(i)->entryNumber);
        return out;
    }
};

TEST_F(RebarMeasures, AHalfNoteOnBeatThreeBecomesTwoTiedQuartersAndTheLastMeasureIsFilled)
{
    StoreScoreLayer(1, 1, {{1024, {{0}}}, {1024, {{1}}}, {2048, {{2}}}});
    StoreScoreLayer(1, 2, {{1024, {{3}}}, {1024, {{4}}}, {1024, {{5}}}, {1024, {{6}}}});
    SetBeats(1, 12, 3);
    // Two measures of 4096 VDU make 8192. Measures of 3072 take 3072, 3072 and 2048, so the region
    // needs its third measure and 1024 are left to fill. The half note starts at 2048 in measure 1
    // and is cut at 3072, into 1024 and 1024.
    EREGION region = Region(1, 0, 3, kEndOfMeasure);
    ASSERT_TRUE(RebarRegion(region, TimeSigChange(kRebarStopAtRegionEnd)));
    EXPECT_EQ(region.GetEndMeas(), 3);
    EXPECT_EQ(Durations(1, 1), std::vector<int32_t>({1024, 1024, 1024}));
    EXPECT_EQ(Durations(1, 2), std::vector<int32_t>({1024, 1024, 1024}));
    // A negative duration in these lists is a rest; here it is the filler that completes the last
    // measure.
    EXPECT_EQ(Durations(1, 3), std::vector<int32_t>({1024, 1024, -1024}));

    const TGRAF first = Layer(1);
    const TGRAF second = Layer(2);
    EXPECT_TRUE(first.GetEntry(2)->notes[0].noteWord & kNoteTieStart);
    EXPECT_TRUE(second.GetEntry(0)->notes[0].noteWord & kNoteTieEnd);
    EXPECT_EQ(first.GetEntry(2)->notes[0].pitchWord, second.GetEntry(0)->notes[0].pitchWord);
    const TGRAF last = Layer(3);
    const TENTRY& filler = *last.GetEntry(2);
    // Compares with the whole mask, so each of the filler bits has to be set and not just one of
    // them.
    EXPECT_EQ(filler.flags & kFillerRestFlags, kFillerRestFlags);
    EXPECT_TRUE(filler.flags2 & kEntryFlags2FillerMarked) << "the rebar's filler mark 16";
    // The rebar defers its entry deletions. Afterwards nothing may be pending and the depth must
    // be back at 0, or later deletions would be held back as well.
    EXPECT_EQ(GetPendingEntryDeletes().size(), 0u);
    EXPECT_EQ(GetDeferredEntryDeleteDepth(), 0);
}

TEST_F(RebarMeasures, EntriesKeepTheirClefsAndAMeasureWithTwoGetsAClefList)
{
    constexpr int16_t kBass = 3;
    StoreScoreLayer(1, 1, std::vector<ScoreEntry>(4, ScoreEntry{1024, {{0}}}));
    StoreScoreLayer(1, 2, std::vector<ScoreEntry>(4, ScoreEntry{1024, {{0}}}));
    // Only measure 2 is set to the bass clef, so its four quarters are bass and those of measure 1
    // are treble. In 3/4 the fourth treble quarter opens measure 2 and the bass music begins at
    // 1024, which puts two clefs into one measure.
    GFHOLD holder;
    ASSERT_TRUE(holder.Load(1, 2));
    holder.clef = kBass;
    ASSERT_TRUE(holder.Save(1, 2));
    SetBeats(1, 12, 3);
    EREGION region = Region(1, 0, 3, kEndOfMeasure);
    ASSERT_TRUE(RebarRegion(region, TimeSigChange(kRebarStopAtRegionEnd)));

    ASSERT_TRUE(holder.Load(1, 1));
    EXPECT_FALSE(holder.HasClefList());
    EXPECT_EQ(holder.clef, 0);
    // Measure 2: the treble quarter carried over, then the bass music.
    ASSERT_TRUE(holder.Load(1, 2));
    ASSERT_TRUE(holder.HasClefList());
    // The clef field has two meanings: a clef while the holder has no list, and the number of the
    // list once it has one. HasClefList must be asked before the field is read.
    const CLEFLIST changes(uint16_t(holder.clef));
    ASSERT_EQ(changes.GetCount(), 2);
    EXPECT_EQ(changes.GetItems()[0].clef, 0);
    EXPECT_EQ(changes.GetItems()[0].clefVdu, 0);
    EXPECT_EQ(changes.GetItems()[1].clef, kBass);
    EXPECT_EQ(changes.GetItems()[1].clefVdu, 1024);
    ASSERT_TRUE(holder.Load(1, 3));
    EXPECT_FALSE(holder.HasClefList());
    EXPECT_EQ(holder.clef, kBass);
}

TEST_F(RebarMeasures, OverflowInsertsMeasuresOneAtATimeAndTheRegionGrows)
{
    StoreScoreLayer(1, 1, {{1024, {{0}}}, {1024, {{1}}}, {1024, {{2}}}, {1024, {{3}}}});
    StoreScoreLayer(1, 2, {{4096, {{4}}}});
    // Measure 1 shrinks to 2048 VDU while holding 4096, and the region ends there. The 2048 left
    // over may not run into the whole note of measure 2, so one measure is inserted and the
    // region's end moves from 1 to 2.
    SetBeats(1, 1, 2);
    EREGION region = Region(1, 0, 1, kEndOfMeasure);
    ASSERT_TRUE(RebarRegion(region, TimeSigChange(kRebarStopAtRegionEnd)));
    EXPECT_EQ(region.GetEndMeas(), 2);
    EXPECT_EQ(GetMeasureCount(), 13);
    EXPECT_EQ(Durations(1, 1), std::vector<int32_t>({1024, 1024}));
    EXPECT_EQ(Durations(1, 2), std::vector<int32_t>({1024, 1024}));
    // The measure that stood here before has four beats, so a 2 shows that the new one was copied
    // from measure 1.
    EXPECT_EQ(Beats(2), 2) << "a copy of the measure before";
    EXPECT_EQ(Durations(1, 3), std::vector<int32_t>({4096})) << "the old measure 2 moved up";
}

TEST_F(RebarMeasures, AWholeRestIntoTwoFourKeepsItsSymbolUnderTheWholeRestRule)
{
    // With the rule on, the whole rest stays one symbol in a measure of 2048 and nothing
    // overflows. With it off, the rest counts as 4096 VDU: half stays, and the other half needs a
    // thirteenth measure.
    const struct {
        bool rule;
        std::vector<int32_t> first;
        int16_t measures;
    } cases[] = {{true, {-4096}, 12}, {false, {-2048}, 13}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rule);
        // Each case starts from a new score, since the rebar of the case before has already
        // changed the measures.
        TearDown();
        SetUp();
        StoreScoreLayer(1, 1, {{4096, {}}});
        SetBeats(1, 1, 2);
        RebarOptions options = TimeSigChange(kRebarStopAtRegionEnd);
        options.wholeRestRule = c.rule;
        EREGION region = Region(1, 0, 1, kEndOfMeasure);
        ASSERT_TRUE(RebarRegion(region, options));
        EXPECT_EQ(Durations(1, 1), c.first);
        EXPECT_EQ(GetMeasureCount(), c.measures);
    }
}

TEST_F(RebarMeasures, AnEmptyMeasureKeepsItsTimeThroughFillersWhateverTheWholeRestRule)
{
    StoreScoreLayer(1, 2, std::vector<ScoreEntry>(4, ScoreEntry{1024, {{0}}}));
    SetBeats(1, 12, 3);
    STVLIST<SaveMeasDur> saved;
    // Measure 1 has no entries that could tell its length, and its signature is already 3/4 by
    // now. The saved 4096 is what keeps the quarters of measure 2 from starting a beat too early.
    saved.Add(SaveMeasDur{0, 1, 4096});
    RebarOptions options = TimeSigChange(kRebarStopAtRegionEnd);
    options.savedDurations = &saved;
    EREGION region = Region(1, 0, 3, kEndOfMeasure);
    ASSERT_TRUE(RebarRegion(region, options));
    // The empty measure's 4096 VDU of 4/4: a measure of rest and a beat of
    // the next (a filler of a whole rest's length is time, not a whole rest).
    EXPECT_EQ(Durations(1, 2), std::vector<int32_t>({-1024, 1024, 1024}));
    EXPECT_EQ(Durations(1, 3), std::vector<int32_t>({1024, 1024, -1024}));
}

TEST_F(RebarMeasures, TheStopFlagsEndTheRegionWhereTheirChangeComes)
{
    // The changes are spread out so that each flag meets just its own: the key changes at measure
    // 5, the time at 7, the barline kind at 9, and a forward repeat opens 11.
    MSPEC spec;
    ASSERT_TRUE(spec.Load(5));
    spec.record.key = 1;
    ASSERT_TRUE(spec.Save());
    SetBeats(7, 12, 3);
    ASSERT_TRUE(spec.Load(9));
    spec.SetBarlineKind(2);
    ASSERT_TRUE(spec.Save());
    ASSERT_TRUE(spec.Load(11));
    spec.SetForwardRepeat(true);
    ASSERT_TRUE(spec.Save());
    // A key or time change belongs to the measure it begins, so the region ends one before it, at
    // 4 or 6. A barline closes its own measure, so 9 is still included. A forward repeat at 11
    // ends the region at 10. Without flags it runs to the last measure, 12.
    const struct {
        uint16_t flags;
        int16_t start;
        int16_t end;
    } cases[] = {
        {0, 2, 12},
        {kRebarStopAtRegionEnd, 2, 3},
        {kRebarStopAtKeyChange, 2, 4},
        {kRebarStopAtTimeChange, 2, 6},
        {kRebarStopAtBarlineOrRepeat, 2, 9},
        {kRebarStopAtBarlineOrRepeat, 10, 10},
    };
    for (const auto& c : cases) {
        // Starts and ends inside a measure, at 512 and 100, to show that the region is widened to
        // whole measures whatever the flags say.
        EREGION region = Region(c.start, 512, 3, 100);
        ExtendRegionForRebar(region, c.flags);
        EXPECT_EQ(region.GetEndMeas(), c.end) << c.flags;
        EXPECT_EQ(region.GetStartVDU(), 0);
        EXPECT_EQ(region.GetEndVDU(), kEndOfMeasure);
    }
}

TEST_F(RebarMeasures, NestedDeferralDeletesOnlyAtTheOutermostEnd)
{
    StoreScoreLayer(1, 1, {{4096, {{0}}}});
    const int32_t entry = EntryNumbers(1).at(0);
    // Two levels are opened. The deletion only goes onto the pending list, and the first end
    // merely lowers the depth; the entry leaves the document at the second.
    BeginDeferredEntryDeletes();
    BeginDeferredEntryDeletes();
    TGRAF frame = Layer(1);
    frame.DeleteEntry(0, true, true, false);
    // Pending deletions are keyed by entry number. A second request for the same entry is accepted
    // but doesn't replace the first, so its false can't cancel the deletion of the details asked
    // for before.
    TENTRY again;
    again.entryNumber = entry;
    again.flags = 0x1234;
    EXPECT_TRUE(DeferEntryDelete(again, false));
    ASSERT_EQ(GetPendingEntryDeletes().size(), 1u);
    EXPECT_TRUE(GetPendingEntryDeletes().at(entry).deleteDetails) << "the first record is kept";
    EndDeferredEntryDeletes();
    EXPECT_TRUE(EntryExists(entry));
    EndDeferredEntryDeletes();
    EXPECT_FALSE(EntryExists(entry));
    // One end too many leaves the depth at 0. With no deferral open, a request is turned down with
    // false and the caller has to delete the entry itself.
    EndDeferredEntryDeletes();
    EXPECT_EQ(GetDeferredEntryDeleteDepth(), 0) << "never below 0";
    EXPECT_FALSE(DeferEntryDelete(again, false));
}

TEST_F(RebarMeasures, BothHalvesOfASplitNoteKeepItsAlterations)
{
    StoreScoreLayer(1, 1, {{1024, {{0}}}, {1024, {{1}}}, {2048, {{2}}}});
    const TGRAF before = Layer(1);
    const int32_t half = before.GetEntry(2)->entryNumber;
    // The note's id lies in the upper part of the note word, so it is masked out and shifted down
    // by 16. The record starts with this id, which ties the alteration to one note of the entry.
    const uint16_t noteId = uint16_t((before.GetEntry(2)->notes[0].noteWord & kNoteIdMask) >> 16);
    uint16_t alteration[10] = {noteId, 150, 12};
    // Two records are written from the one buffer of ten words, so the test also sees whether a
    // split copies more than the first record.
    ASSERT_TRUE(SaveEntryDetailRecords(kNoteAlterTag, half, 0, 2, alteration));
    ENTRYREC stored;
    ASSERT_TRUE(LoadEntry(half, &stored));
    // The records alone are not enough: the entry's flag is set as well, and it is expected on
    // both pieces after the split.
    stored.flags |= kHasNoteDetails;
    ASSERT_TRUE(SaveEntry(&stored));
    SetBeats(1, 12, 3);

    EREGION region = Region(1, 0, 2, kEndOfMeasure);
    ASSERT_TRUE(RebarRegion(region, TimeSigChange(kRebarStopAtRegionEnd)));
    const std::vector<int32_t> first = EntryNumbers(1);
    const std::vector<int32_t> second = EntryNumbers(2);
    ASSERT_EQ(first.size(), 3u);
    ASSERT_FALSE(second.empty());
    // The half note is the third entry of measure 1. After the cut its first piece is still third
    // there, and its second piece opens measure 2; each must have the two records and the flag.
    for (const int32_t entry : {first[2], second[0]}) {
        SCOPED_TRACE(entry);
        EXPECT_EQ(CountEntryDetailIncidents(kNoteAlterTag, entry), 2);
        uint16_t read[10] = {};
        ASSERT_TRUE(LoadEntryDetailRecords(kNoteAlterTag, entry, 0, 2, read, nullptr) == 2);
        EXPECT_EQ(read[1], 150);
        ASSERT_TRUE(LoadEntry(entry, &stored));
        EXPECT_TRUE(stored.flags & kHasNoteDetails);
    }
}

TEST_F(RebarMeasures, AnExpressionOnBeatFourOfMeasureTwoLandsOnBeatTwoOfMeasureThreeAndAChordFollowsToo)
{
    StoreScoreLayer(1, 1, std::vector<ScoreEntry>(4, ScoreEntry{1024, {{0}}}));
    StoreScoreLayer(1, 2, std::vector<ScoreEntry>(4, ScoreEntry{1024, {{1}}}));
    MEASEXPRASSIGN late;
    late.dynumber = 7;
    late.staffAssign = 1;
    // Counted from the start of the region this is 4096 + 3072 = 7168 VDU. Two new measures take
    // 6144 of that, which leaves position 1024 in measure 3. The other expression, at the start of
    // measure 1, has nowhere to move.
    late.SetMeasurePos(3072);
    ASSERT_EQ(late.Save(2, -1), 0);
    MEASEXPRASSIGN early;
    early.dynumber = 8;
    early.staffAssign = 1;
    ASSERT_EQ(early.Save(1, -1), 0);
    // A chord symbol on beat 3 of measure 2: 6144 VDU in, beat 1 of measure 3.
    ChordAssign chord;
    chord.horzDav = 2048;
    ASSERT_EQ(chord.CreateInMeasure(1, 2), 0);
    SetBeats(1, 12, 3);

    // The durations the measures had before the change.
    STVLIST<SaveMeasDur> saved;
    // These lengths have to be handed over because the stored signatures already say 3/4. Measured
    // by those, an item in measure 2 would seem to start at 3072 instead of 4096 and would land a
    // beat early.
    for (int16_t m = 1; m <= 3; ++m)
        saved.Add(SaveMeasDur{0, m, 4096});
    RebarOptions options = TimeSigChange(kRebarStopAtRegionEnd);
    options.keepBeatItems = 1;
    options.savedDurations = &saved;
    EREGION region = Region(1, 0, 3, kEndOfMeasure);
    ASSERT_TRUE(RebarRegion(region, options));
    EXPECT_EQ(Durations(1, 1), std::vector<int32_t>({1024, 1024, 1024}));
    EXPECT_EQ(CountMeasExprAssigns(2), 0);
    ASSERT_EQ(CountMeasExprAssigns(3), 1);
    MEASEXPRASSIGN moved;
    ASSERT_TRUE(moved.Load(3, 0));
    EXPECT_EQ(moved.dynumber, 7);
    EXPECT_EQ(moved.GetMeasurePos(), 1024);
    ASSERT_EQ(CountMeasExprAssigns(1), 1);
    ASSERT_TRUE(moved.Load(1, 0));
    EXPECT_EQ(moved.dynumber, 8);
    EXPECT_EQ(CountStaffMeasureChords(1, 2), 0);
    ASSERT_EQ(CountStaffMeasureChords(1, 3), 1);
    ASSERT_TRUE(chord.Load(1, 3, 0));
    EXPECT_EQ(chord.horzDav, 0);
}

TEST_F(RebarMeasures, ASlurWhoseEndsMeetInOneMeasureSpansOnlyThatMeasure)
{
    StoreScoreLayer(1, 1, std::vector<ScoreEntry>(4, ScoreEntry{1024, {{0}}}));
    StoreScoreLayer(1, 2, std::vector<ScoreEntry>(4, ScoreEntry{1024, {{1}}}));
    StoreScoreLayer(1, 3, std::vector<ScoreEntry>(2, ScoreEntry{2048, {{2}}}));
    const int32_t left = EntryNumbers(2).back();
    const int32_t right = EntryNumbers(3).front();
    constexpr uint16_t kSlur = 1;
    SMARTSHAPE slur(kSmartShapeSlurAuto, 0);
    // The slur hangs on entries and not on measures, so its ends have to follow the last quarter
    // of measure 2 and the first half note of measure 3 wherever these go.
    slur.flag |= kSmartShapeNotMeasureAttached;
    slur.SetLeftEndpoint(1, 2, left, 0);
    slur.SetRightEndpoint(1, 3, right, 0);
    ASSERT_TRUE(slur.Save(kSlur, false, 0));
    SmartShapeEntMark entryMark;
    entryMark.shapeNum = int16_t(kSlur);
    ASSERT_GE(entryMark.Add(left), 0);
    ASSERT_GE(entryMark.Add(right), 0);
    // Besides the shape itself, each entry at an end and each measure the slur touches holds a
    // mark with the shape's number. When the ends move, the measure marks have to be brought into
    // line with them.
    for (int16_t m : {2, 3}) {
        SmartShapeMeasMark mark;
        mark.shapeNum = int16_t(kSlur);
        ASSERT_GE(mark.Add(int16_t(kSlur), m), 0);
    }
    SetBeats(1, 12, 3);

    EREGION region = Region(1, 0, 3, kEndOfMeasure);
    ASSERT_TRUE(RebarRegion(region, TimeSigChange(kRebarStopAtRegionEnd)));
    // 4096 + 3072 and 2 * 4096 lie in the third 3/4 measure.
    SMARTSHAPE moved;
    ASSERT_TRUE(moved.Load(kSlur));
    EXPECT_EQ(moved.GetLeftEnd().meas, 3);
    EXPECT_EQ(moved.GetRightEnd().meas, 3);
    // Measure 2 is no longer touched, so its mark must be gone, while measure 3 keeps one. The
    // rebar's log of shapes must be empty again too.
    EXPECT_EQ(FindMeasMarkInci(int16_t(kSlur), 2, nullptr), int16_t(kNoSmartShapeMark));
    EXPECT_NE(FindMeasMarkInci(int16_t(kSlur), 3, nullptr), int16_t(kNoSmartShapeMark));
    EXPECT_EQ(GetSmartShapeRebarLog().GetCount(), 0);
}

TEST_F(RebarMeasures, AnItemPastTheLastMeasureStaysWhereItWasCollected)
{
    MEASEXPRASSIGN assign;
    assign.dynumber = 9;
    assign.staffAssign = 1;
    assign.SetMeasurePos(512);
    ASSERT_EQ(assign.Save(12, -1), 0);
    BeatObjectList list;
    CollectBeatItems(list, Region(12, 0, 12, kEndOfMeasure));
    ASSERT_EQ(list.GetCount(), 1);
    // Moves the collected item 40 measures of 4096 VDU along, far beyond the twelve the score has.
    // With no measure to take it, it is put back at measure 12, position 512, and not lost.
    list.items[0].position = 40 * 4096;
    PlaceBeatItems(list, Region(12, 0, 12, kEndOfMeasure));
    ASSERT_EQ(CountMeasExprAssigns(12), 1);
    ASSERT_TRUE(assign.Load(12, 0));
    EXPECT_EQ(assign.GetMeasurePos(), 512);
    EXPECT_EQ(list.GetAt(5).object, nullptr) << "outside the list: an empty element";
}

TEST_F(RebarMeasures, ATimeSignatureWithoutBeatsStopsTheRebarInsteadOfAddingMeasuresAndKeepsTheNote)
{
    StoreScoreLayer(1, 1, {{4096, {{0}}}});
    // With no beats the measure has no length, so no added copy of it could ever take up the note.
    // The rebar has to give up with false, and must still leave the deferral closed and the note
    // in place.
    SetBeats(1, 1, 0);
    EREGION region = Region(1, 0, 1, kEndOfMeasure);
    EXPECT_FALSE(RebarRegion(region, TimeSigChange(kRebarStopAtRegionEnd)));
    EXPECT_EQ(GetMeasureCount(), 12);
    EXPECT_EQ(GetDeferredEntryDeleteDepth(), 0);
    EXPECT_EQ(Durations(1, 1), std::vector<int32_t>({4096})) << "the note stays where it was";
    EXPECT_TRUE(Durations(1, 2).empty());
}

// Measure numbers are 16 bits: the last measure a score can have.
constexpr int16_t kLastMeasure = 0x7FFF;

// The options a paste rebars with: empty measures are left as they are.
RebarOptions PasteRebar()
{
    // Beaming is on here, so a rebar with these options also runs through the measures a second
    // time to beam them, which matters at the end of the 16-bit range.
    RebarOptions options;
    options.stopFlags = kRebarStopAtRegionEnd;
    options.rebeam = true;
    options.reduceOption2 = true;
    options.recalculateAccidentals = true;
    options.wholeRestRule = true;
    options.reduceOption3 = true;
    return options;
}

TEST_F(RebarMeasures, ARegionEndingAtTheLastMeasureAScoreCanHaveIsRebarredAndBeamedToItsEnd)
{
    // Brings the score from 12 measures to 32767. A 16-bit loop that runs up to and including this
    // measure would wrap round, so both the rebar and the beaming must end without stepping past
    // it.
    AppendMeasures(int16_t(kLastMeasure - GetMeasureCount()), 4);
    ASSERT_EQ(GetMeasureCount(), kLastMeasure);
    StoreScoreLayer(1, kLastMeasure - 1, {{1024, {{0}}}, {1024, {{1}}}, {2048, {{2}}}});
    // The two measures hold 4096 + 2048 = 6144 VDU, just two measures of 3/4. The cut half note
    // gives its second quarter to the last measure, which is then full without an overflow.
    StoreScoreLayer(1, kLastMeasure, {{512, {{0}}}, {512, {{1}}}, {1024, {{2}}}});
    SetBeats(kLastMeasure - 1, kLastMeasure, 3);
    EREGION region = Region(kLastMeasure - 1, 0, kLastMeasure, kEndOfMeasure);
    ASSERT_TRUE(RebarRegion(region, PasteRebar()));
    EXPECT_EQ(region.GetEndMeas(), kLastMeasure);
    EXPECT_EQ(GetMeasureCount(), kLastMeasure);
    EXPECT_EQ(Durations(1, kLastMeasure - 1), std::vector<int32_t>({1024, 1024, 1024}));
    EXPECT_EQ(Durations(1, kLastMeasure), std::vector<int32_t>({1024, 512, 512, 1024}));
    EXPECT_TRUE(Durations(1, kLastMeasure - 2).empty()) << "a measure before the region is left alone";
}

TEST_F(RebarMeasures, MusicOverflowingTheLastMeasureAScoreCanHaveStaysThereAndTheRebarStops)
{
    AppendMeasures(int16_t(kLastMeasure - GetMeasureCount()), 4);
    StoreScoreLayer(1, kLastMeasure, {{2048, {{0}}}, {2048, {{1}}}});
    // The last measure now has room for one of its two half notes, and no further number exists
    // for a new measure. Keeping both in an overfull measure is the expected outcome, together
    // with false.
    SetBeats(kLastMeasure, kLastMeasure, 2);
    EREGION region = Region(kLastMeasure, 0, kLastMeasure, kEndOfMeasure);
    EXPECT_FALSE(RebarRegion(region, PasteRebar())) << "no measure can be added after the last";
    EXPECT_EQ(GetMeasureCount(), kLastMeasure);
    EXPECT_EQ(Durations(1, kLastMeasure), std::vector<int32_t>({2048, 2048})) << "no note is dropped";
    EXPECT_EQ(GetDeferredEntryDeleteDepth(), 0);
}

// Every stored entry of the document, links and content, in number order.
std::vector<ENTRYREC> StoredEntries()
{
    std::vector<ENTRYREC> out;
    // Number 0 both starts the walk and ends it, so it never stands for an entry.
    for (int32_t e = GetNextEntryNumber(0); e != 0; e = GetNextEntryNumber(e)) {
        ENTRYREC stored;
        // A fatal assertion can't be used in a function that returns a value, so a failed load is
        // only reported and the walk goes on.
        EXPECT_TRUE(LoadEntry(e, &stored));
        out.push_back(stored);
    }
    return out;
}

bool SameEntries(const std::vector<ENTRYREC>& a, const std::vector<ENTRYREC>& b)
{
    if (a.size() != b.size())
        return false;
    // The links to the entries before and after are compared on their own as well as the content,
    // so a chain joined differently counts as a change even when each entry reads the same.
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].IsNotEqual(b[i]) || a[i].prevEntry != b[i].prevEntry || a[i].nextEntry != b[i].nextEntry)
            return false;
    return true;
}

// Two measures of eighths, beamed once: the rebeam that follows finds them
// as it leaves them.
class RebeamMeasures : public RebarMeasures {
protected:
    void SetUp() override
    {
        RebarMeasures::SetUp();
        for (int16_t m = 1; m <= 2; ++m)
            StoreScoreLayer(1, m, {{512, {{0}}}, {512, {{1}}}, {512, {{2}}}, {512, {{3}}}, {512, {{4}}},
                                   {512, {{5}}}, {512, {{6}}}, {512, {{7}}}});
        // Beams the music once beforehand, since freshly stored entries don't have their beam
        // breaks yet. Without this step the first rebeam in a test would always have something to
        // write.
        ASSERT_TRUE(RebeamRegion(Region(1, 0, 2, kEndOfMeasure), nullptr));
    }
    static GFHOLD Holder(int16_t measure)
    {
        GFHOLD holder;
        EXPECT_TRUE(holder.Load(1, uint16_t(measure)));
        return holder;
    }
};

TEST_F(RebeamMeasures, RebeamingBeamedMusicAgainWritesNothingAndKeepsEveryEntry)
{
    const std::vector<ENTRYREC> before = StoredEntries();
    ASSERT_EQ(before.size(), 16u);
    const GFHOLD holder = Holder(2);
    // The undo edit serves as a detector of writes: a saved record would show up in it. It has to
    // be open before the rebeam and is asked before it is closed.
    const uint32_t edit = StartUndoEdit(5001, 1, 0, nullptr, 0, "rebeam");
    ASSERT_NE(edit, 0u);
    // The result tells that frames were found, not that they changed, so it is true here although
    // nothing is written.
    EXPECT_TRUE(RebeamRegion(Region(1, 0, 2, kEndOfMeasure), nullptr)) << "frames were there to beam";
    EXPECT_TRUE(IsUndoTransactionEmpty(edit)) << "nothing changed, so nothing is recorded";
    EndUndoEdit(1, 0);
    EXPECT_TRUE(SameEntries(StoredEntries(), before));
    EXPECT_TRUE(Holder(2).IsEqual(holder));
}

TEST_F(RebeamMeasures, AFrameWhoseBeamsChangeIsSavedWithThem)
{
    // Two beats of 2048 VDU replace the measure's own beats of 1024. Eighths that broke at entries
    // 0, 2, 4 and 6 should now break at 0 and 4 only.
    const int16_t twoFour[3] = {2, 2048, 0};
    const std::vector<ENTRYREC> before = StoredEntries();
    const uint32_t edit = StartUndoEdit(5001, 1, 0, nullptr, 0, "rebeam");
    ASSERT_TRUE(RebeamRegion(Region(1, 0, 1, kEndOfMeasure), twoFour));
    EXPECT_FALSE(IsUndoTransactionEmpty(edit));
    EndUndoEdit(1, 0);
    const std::vector<ENTRYREC> after = StoredEntries();
    ASSERT_EQ(after.size(), before.size());
    int changed = 0;
    // Both lists are in number order and of equal size, so the same index means the same entry.
    // Only the beam break is compared, as other bits may differ for other reasons.
    for (size_t i = 0; i < after.size(); ++i)
        changed += (after[i].flags & kEntryBeamBreak) != (before[i].flags & kEntryBeamBreak) ? 1 : 0;
    EXPECT_GT(changed, 0) << "beats of a half note break the beams elsewhere";
}

TEST_F(RebeamMeasures, EveryLayerWithAFrameIsBeamedAndAMeasureWithoutOneIsPassed)
{
    // The only frame is in layer 2 of measure 4. A rebeam that looked at the first layer alone, or
    // stopped at the empty measure 3, would miss it.
    StoreScoreLayer(1, 4, {{512, {{0}}}, {512, {{1}}}, {512, {{2}}}, {512, {{3}}}}, 2);
    TGRAF frame;
    ASSERT_TRUE(frame.LoadLayerEntries(1, 4, 2));
    ASSERT_EQ(frame.GetEntry(2)->flags & kEntryBeamBreak, 0u);
    EXPECT_TRUE(RebeamRegion(Region(3, 0, 4, kEndOfMeasure), nullptr));
    ASSERT_TRUE(frame.LoadLayerEntries(1, 4, 2));
    // The third eighth starts at 1024, on beat two, so both it and the first must begin a beam.
    EXPECT_NE(frame.GetEntry(0)->flags & kEntryBeamBreak, 0u);
    EXPECT_NE(frame.GetEntry(2)->flags & kEntryBeamBreak, 0u) << "beat two starts a beam";
    EXPECT_FALSE(RebeamRegion(Region(3, 0, 3, kEndOfMeasure), nullptr)) << "no frame to beam";
}

TEST_F(RebeamMeasures, OnlyTheLayersNamedAreBeamed)
{
    const std::vector<ScoreEntry> eighths = {
        {512, {{0}}}, {512, {{1}}}, {512, {{2}}}, {512, {{3}}}};
    StoreScoreLayer(1, 4, eighths, 0);
    StoreScoreLayer(1, 4, eighths, 2);
    // The last argument is a mask in which bit n stands for layer n. Both layers hold the same
    // eighths, so the difference afterwards comes from the mask alone. Naming only layer 1, which
    // has no frame, gives false.
    EXPECT_TRUE(RebeamRegion(Region(3, 0, 4, kEndOfMeasure), nullptr, uint16_t(1u << 2)));
    TGRAF frame;
    ASSERT_TRUE(frame.LoadLayerEntries(1, 4, 2));
    EXPECT_NE(frame.GetEntry(2)->flags & kEntryBeamBreak, 0u) << "the layer named is beamed";
    ASSERT_TRUE(frame.LoadLayerEntries(1, 4, 0));
    EXPECT_EQ(frame.GetEntry(2)->flags & kEntryBeamBreak, 0u) << "the other layer is left as it was";
    EXPECT_FALSE(RebeamRegion(Region(3, 0, 4, kEndOfMeasure), nullptr, uint16_t(1u << 1))) << "no frame to beam";
}

TEST_F(RebeamMeasures, AStoredChainTheSaveWouldMendIsStillMended)
{
    // The last entry of measure 1 no longer leads on to measure 2.
    const std::vector<int32_t> first = EntryNumbers(1);
    const std::vector<int32_t> second = EntryNumbers(2);
    ENTRYREC last;
    ASSERT_TRUE(LoadEntry(first.back(), &last));
    ASSERT_EQ(last.nextEntry, second.front());
    // Breaks the link without touching the beams. A rebeam that looked only at beam flags to
    // decide whether to save would pass over this frame and leave the chain cut.
    last.nextEntry = 0;
    ASSERT_TRUE(SaveEntry(&last));
    ASSERT_TRUE(RebeamRegion(Region(1, 0, 1, kEndOfMeasure), nullptr));
    ASSERT_TRUE(LoadEntry(first.back(), &last));
    EXPECT_EQ(last.nextEntry, second.front());
}

TEST_F(RebeamMeasures, ANoteStoredWithoutItsIdIsGivenOneAsTheSaveDoes)
{
    const std::vector<int32_t> first = EntryNumbers(1);
    ENTRYREC stored;
    ASSERT_TRUE(LoadEntry(first[3], &stored));
    ASSERT_NE(GetNoteId(stored.notes[0]), 0);
    // Clears the id and leaves pitch and beams as they were, so the missing id is the one reason
    // to write the frame.
    stored.notes[0].noteWord &= ~uint32_t(kNoteIdMask);
    ASSERT_TRUE(SaveEntry(&stored));
    ASSERT_TRUE(RebeamRegion(Region(1, 0, 1, kEndOfMeasure), nullptr));
    ASSERT_TRUE(LoadEntry(first[3], &stored));
    EXPECT_NE(GetNoteId(stored.notes[0]), 0);
}

TEST_F(RebeamMeasures, AHolderStoredOtherwiseThanItsSaveWritesIsWrittenAgain)
{
    // A clef percent of 0 loads as the default one, which the save stores.
    GFHOLD holder = Holder(1);
    const int16_t loaded = holder.clefPercent;
    uint8_t bytes[kFrameHolderSize] = {};
    ASSERT_TRUE(LoadFrameHolderBytes(1, 1, bytes));
    // Bytes 4 and 5 hold the clef percent. The zero is written past the holder's own save, since
    // loading turns it into the default: compared after loading, the stored holder would look
    // unchanged, and only its raw bytes show the difference.
    bytes[4] = 0;
    bytes[5] = 0;
    ASSERT_TRUE(SaveFrameHolderBytes(1, 1, bytes));
    // Reads the bytes back to be sure that the zero was really stored; otherwise the check at the
    // end would pass without the rebeam doing anything.
    ASSERT_TRUE(LoadFrameHolderBytes(1, 1, bytes));
    ASSERT_EQ(bytes[4] | bytes[5], 0);
    ASSERT_TRUE(RebeamRegion(Region(1, 0, 1, kEndOfMeasure), nullptr));
    ASSERT_TRUE(LoadFrameHolderBytes(1, 1, bytes));
    int16_t percent = 0;
    std::memcpy(&percent, bytes + 4, sizeof(percent));
    EXPECT_EQ(percent, loaded);
}

TEST_F(RebarMeasures, EveryLayerRebarredIsBeamedToItsMeasure)
{
    const std::vector<ScoreEntry> eighths = {
        {512, {{0}}}, {512, {{1}}}, {512, {{2}}}, {512, {{3}}}, {512, {{4}}}, {512, {{5}}}};
    // Layers 0, 1 and 3 are filled and layer 2 is left out, so the beaming has to go past a gap to
    // reach the last one. Six eighths make 3072 VDU and fill the 3/4 measure without a cut.
    StoreScoreLayer(1, 1, eighths, 0);
    StoreScoreLayer(1, 1, eighths, 1);
    StoreScoreLayer(1, 1, eighths, 3);
    SetBeats(1, 12, 3);
    RebarOptions options = TimeSigChange(kRebarStopAtRegionEnd);
    options.rebeam = true;
    EREGION region = Region(1, 0, 1, kEndOfMeasure);
    ASSERT_TRUE(RebarRegion(region, options));
    for (const int16_t layer : {0, 1, 3}) {
        TGRAF frame;
        ASSERT_TRUE(frame.LoadLayerEntries(1, 1, layer)) << "layer " << layer;
        ASSERT_GE(frame.GetEntryCount(), 6) << "layer " << layer;
        // Two eighths make a beat, so entries 0, 2 and 4 begin a beam and 1, 3 and 5 continue one.
        for (int32_t i = 0; i < 6; ++i)
            EXPECT_EQ((frame.GetEntry(i)->flags & kEntryBeamBreak) != 0, i % 2 == 0)
                << "layer " << layer << " entry " << i << ": a beam starts on each beat";
    }
}

TEST_F(RebarMeasures, ARebarThatBeamsLeavesNothingForALaterRebeamAndItsChainWhole)
{
    const std::vector<ScoreEntry> eighths = {{512, {{0}}}, {512, {{1}}}, {512, {{2}}}, {512, {{3}}},
                                             {512, {{4}}}, {512, {{5}}}, {512, {{6}}}, {512, {{7}}}};
    StoreScoreLayer(1, 1, eighths);
    // The half note runs over the new barline: its second half is a new
    // entry at the start of the next measure.
    StoreScoreLayer(1, 2, {{512, {{1}}}, {512, {{2}}}, {2048, {{3}}}, {1024, {{4}}}});
    StoreScoreLayer(1, 3, eighths);
    SetBeats(1, 12, 3);
    RebarOptions options = TimeSigChange(kRebarStopAtRegionEnd);
    options.rebeam = true;
    // Three measures of 4096 VDU make 12288, exactly four of 3072, so the region reaches to
    // measure 4 and no filler is needed. In measure 2, four eighths take 2048 and the half note is
    // cut after its first 1024.
    EREGION region = Region(1, 0, 4, kEndOfMeasure);
    ASSERT_TRUE(RebarRegion(region, options));
    EXPECT_EQ(Durations(1, 2), std::vector<int32_t>({512, 512, 512, 512, 1024})) << "the half note is cut";
    const uint32_t edit = StartUndoEdit(5001, 1, 0, nullptr, 0, "rebeam");
    ASSERT_NE(edit, 0u);
    EXPECT_TRUE(RebeamRegion(Region(1, 0, 4, kEndOfMeasure), nullptr));
    EXPECT_TRUE(IsUndoTransactionEmpty(edit)) << "every frame was beamed and linked as a rebeam leaves it";
    EndUndoEdit(1, 0);
    // Goes through the entries by number and checks that each one's successor points back to it.
    // The new second piece of the half note must be linked in both directions; an entry without a
    // successor is passed over.
    for (int32_t e = GetNextEntryNumber(0); e != 0; e = GetNextEntryNumber(e)) {
        ENTRYREC stored;
        ASSERT_TRUE(LoadEntry(e, &stored));
        ENTRYREC next;
        if (stored.nextEntry != 0 && LoadEntry(stored.nextEntry, &next))
            EXPECT_EQ(next.prevEntry, e) << "entry " << e << " and the one after it";
    }
}

TEST_F(RebarMeasures, MusicPulledBackIntoAMeasureFillsTheNextOneByItsOwnSignature)
{
    // A measure of 3/4 holding two eighths and a measure of 4/4 holding
    // fourteen: the second's music fills the first, and the same turn writes
    // the second to its own length, cut, reduced and beamed by its own
    // signature, not by the one of the measure written before it.
    StoreScoreLayer(1, 1, std::vector<ScoreEntry>(2, ScoreEntry{512, {{0}}}));
    StoreScoreLayer(1, 2, std::vector<ScoreEntry>(14, ScoreEntry{512, {{1}}}));
    // Measure 1 now takes 3072 VDU and holds 1024, so it draws four eighths from measure 2. Eight
    // of the ten left fill that one, and the last two go on to measure 3.
    SetBeats(1, 1, 3);
    RebarOptions options = TimeSigChange(kRebarStopAtRegionEnd);
    options.rebeam = true;
    EREGION region = Region(1, 0, 3, kEndOfMeasure);
    ASSERT_TRUE(RebarRegion(region, options));
    EXPECT_EQ(Durations(1, 1), std::vector<int32_t>(6, 512));
    EXPECT_EQ(Durations(1, 2), std::vector<int32_t>(8, 512)) << "4/4 takes eight eighths";
    // The two eighths take 1024 VDU, and rests of 1024 and 2048 complete the 4096.
    EXPECT_EQ(Durations(1, 3), std::vector<int32_t>({512, 512, -1024, -2048})) << "the last two, filled to 4/4";
    const uint32_t edit = StartUndoEdit(5001, 1, 0, nullptr, 0, "rebeam");
    ASSERT_NE(edit, 0u);
    // The result isn't needed here; what counts is that the undo edit stays empty, which shows
    // that the rebar had already beamed each measure correctly.
    RebeamRegion(Region(1, 0, 3, kEndOfMeasure), nullptr);
    EXPECT_TRUE(IsUndoTransactionEmpty(edit)) << "each frame was beamed as its own signature beams it";
    EndUndoEdit(1, 0);
}

TEST_F(RebarMeasures, ARegionWithoutSlotsIsRefused)
{
    // A region as constructed covers no staff slots, so there is nothing to rebar and the call
    // reports false.
    EREGION region;
    EXPECT_FALSE(RebarRegion(region, TimeSigChange(0)));
}

TEST_F(RebarMeasures, ATripletKeepsItsTimingThroughTheRebarWhetherItStaysOrIsCarriedOn)
{
    struct Case {
        const char* name;
        int16_t beats;
        int16_t halfNoteMeasure;
    };
    // With the triplet in 2048 VDU and the half note in another 2048, four beats hold everything.
    // Two beats hold only the triplet, and the half note moves uncut into an inserted measure 2.
    const Case cases[] = {
        {"the measure holds it all", 4, 1},
        {"the half note is carried into a new measure", 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        // Three quarters in the time of a half, then a half note.
        StoreScoreLayer(1, 1, {{1024, {{0}}}, {1024, {{1}}}, {1024, {{2}}}, {2048, {{3}}}});
        TGRAF stored = Layer(1);
        // A tuplet needs two things: the flag on its first entry and a definition stored under
        // that entry's number. The flag is set only in the loaded frame, so the frame has to be
        // saved afterwards.
        stored.GetEntry(0)->flags |= kEntryStartsTuplet;
        const int32_t first = stored.GetEntry(0)->entryNumber;
        TupletDef triplet;
        // Three quarters written as 3072 VDU sound in the time of 2048.
        triplet.SetFromDurations(3072, 2048);
        ASSERT_EQ(triplet.CreateForEntry(first), 0);
        stored.CalcElapsedAndDurations(0);
        SaveTGF(&stored, 1, 1, 0, nullptr, 0, false, false, 0);
        TGRAF before = Layer(1);
        before.CalcElapsedAndDurations(0);
        // Makes sure the triplet is in force before the rebar: without it the half note would
        // begin at 3072, and the comparisons below would prove nothing about tuplets.
        ASSERT_EQ(before.GetEntry(3)->elapsed, 2048);
        SetBeats(1, 1, c.beats);
        EREGION region = Region(1, 0, 1, kEndOfMeasure);
        ASSERT_TRUE(RebarRegion(region, TimeSigChange(kRebarStopAtRegionEnd)));
        TGRAF after = Layer(1);
        // Elapsed times are worked out anew from the stored entries, so a triplet whose flag or
        // definition was lost in the rebar would show up as different times.
        after.CalcElapsedAndDurations(0);
        for (int32_t i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(after.GetEntry(i)->entryNumber, before.GetEntry(i)->entryNumber);
            EXPECT_EQ(after.GetEntry(i)->elapsed, before.GetEntry(i)->elapsed);
            EXPECT_EQ(after.GetEntry(i)->actualDuration, before.GetEntry(i)->actualDuration);
        }
        EXPECT_TRUE(TupletExists(first, 0));
        EXPECT_EQ(Durations(1, c.halfNoteMeasure).back(), 2048);
        // Four entries if the half note stayed, three if it was carried on; more would mean that
        // an entry was cut or a filler added.
        EXPECT_EQ(Durations(1, 1).size(), c.halfNoteMeasure == 1 ? 4u : 3u);
    }
}

}  // namespace

}  // namespace rebar_region_test
