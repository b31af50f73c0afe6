// Reducing entries to their simplest notation, rebeaming by beats and the
// note snapshots that move notes between entries.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../db/record_access_document.h"
#include "tuplet_defs.h"
#include "velmar/options/quantize_settings.h"
#include "velmar/options/beaming_options.h"
#include "velmar/entry/entry_reduction.h"
#include "velmar/records/entryrec.h"
#include "velmar/entry/tgraf.h"
#include "velmar/entry/tie_flags.h"
#include "velmar/entry/note_alter.h"
#include "velmar/layout/tuplet_def.h"
#include "velmar/records/perc_note_code.h"
#include "velmar/entry/layer_frame.h"
#include "velmar/db/record_access_entry_detail.h"

namespace entry_reduction_test {

namespace {

// Runs TGRAF's reduction and rebeaming on small frames and compares the resulting durations, ties,
// beam breaks and stored details. A table of Spec rows goes through Build, which stores each
// entry, appends a copy to the frame and recounts positions; the test then reduces or rebeams and
// reads the frame back. Durations and FrameShape condense a frame for comparison, and the tests of
// long notes also check it against a recounted copy. Document options are shared between tests and
// are put back at teardown. The last tests move single notes between entries through NoteSnapshot.
struct Spec {
    int16_t duration;
    bool note;
    uint32_t tie = 0;  // note word bits of every note
    uint32_t flags = 0;
    uint16_t flags2 = 0;
};

class EntryReduction : public RecordAccessDocument {
protected:
    void SetUp() override
    {
        RecordAccessDocument::SetUp();
        // Four beats of 1024 give a measure of 4096, the length the expected durations are worked
        // out against.
        common.Set(4, 1024, false, false);
    }
    void TearDown() override
    {
        // Both settings live outside the fixture, so a test's changes would reach the tests after
        // it if they were not put back here.
        GetDocumentBeamingOptions() = 0;
        GetQuantizeSettings() = QuantizeSettings();
        RecordAccessDocument::TearDown();
    }
    // Stored entries; notes are two-note chords.
    void Build(const std::vector<Spec>& specs)
    {
        for (const Spec& s : specs) {
            TENTRY entry;
            entry.notatedDuration = s.duration;
            entry.flags = kEntryValid | (s.note ? uint32_t(kEntryIsNote) : 0u) | s.flags;
            entry.flags2 = s.flags2;
            if (s.note) {
                // The count is set before the two notes, as resizing writes the slots it adds.
                // Both notes get the same tie bits, so a chord is tied as a whole. The ids in the
                // upper half of the note word stay zero unless a test or Spec sets them.
                entry.SetNoteCount(2);
                entry.notes[0] = {0x10, kNoteInUse | s.tie};
                entry.notes[1] = {0x30, kNoteInUse | s.tie};
            }
            // Storing yields the entry number, which must be in the entry before it is copied into
            // the frame: detail records, tuplets and split sources are all looked up by that
            // number.
            entry.entryNumber = entry.StoreEntry(0, 0, 0);
            ASSERT_GE(frame.AppendEntryCopy(entry), 0);
        }
        // Positions are worked out once all entries are in. Tests that change flags affecting
        // time, such as a tuplet start, have to recount again.
        frame.CalcElapsedAndDurations(0);
    }
    void Reduce(bool dropTuplets = true)
    {
        // The range 0 to 0x7FFFFFFF takes in the whole frame. Tests that need a narrower range,
        // another meter or no merging call ReduceEntries themselves.
        frame.ReduceEntries(true, 0, common, true, true, dropTuplets, nullptr, 1, 1, 0, 0x7FFFFFFF, true, false);
    }
    std::vector<int16_t> Durations() const
    {
        std::vector<int16_t> out;
        for (int32_t i = 0; i < frame.GetEntryCount(); ++i)
            out.push_back(frame.GetEntry(i)->notatedDuration);
        return out;
    }

    TIMESIG common;
    TGRAF frame;
};

}  // namespace

TEST_F(EntryReduction, TiedQuarterChordsOnBeatsOneAndTwoBecomeAHalfChord)
{
    // The tied pair covers 0 to 2048 and becomes one half chord. The untied half after it stays
    // apart, although together they would fill the measure.
    Build({{1024, true, kNoteTieStart}, {1024, true, kNoteTieEnd}, {2048, true}});
    Reduce();
    EXPECT_EQ(Durations(), (std::vector<int16_t>{2048, 2048}));
    EXPECT_EQ(frame.GetEntry(0)->noteCount, 2);
    // The tie was inside the merged pair, so the joined chord must not keep a start that leads
    // nowhere.
    EXPECT_EQ(frame.GetEntry(0)->notes[0].noteWord & kNoteTieStart, 0u);
}

TEST_F(EntryReduction, OneVoiceFrameLosesAStrayLaunchMarkWhileReduced)
{
    // Reducing takes a second voice apart first: a frame without one keeps
    // no mark of launching it, and is reduced as one voice.
    Build({{1024, true, kNoteTieStart, kEntryLaunchesVoice2}, {1024, true, kNoteTieEnd}, {2048, true}});
    Reduce();
    EXPECT_EQ(Durations(), (std::vector<int16_t>{2048, 2048}));
    for (int32_t i = 0; i < frame.GetEntryCount(); ++i)
        EXPECT_EQ(frame.GetEntry(i)->flags & kEntryLaunchesVoice2, 0u) << i;
}

TEST_F(EntryReduction, RunsFollowTheBeats)
{
    const struct {
        std::vector<Spec> in;
        std::vector<int16_t> out;
    } cases[] = {
        // Tied chords from beat 2 to the end: a dotted half.
        {{{1024, true}, {1024, true, kNoteTieStart}, {1024, true, kNoteTieStart | kNoteTieEnd}, {1024, true, kNoteTieEnd}},
         {1024, 3072}},
        // A tied whole note's worth from beat 2 is cut at the barline's beats and tied again.
        {{{1024, true}, {2048, true, kNoteTieStart}, {1024, true, kNoteTieEnd}}, {1024, 3072}},
        {{{1024, true}, {512, false}, {512, false}, {2048, true}}, {1024, 1024, 2048}},  // two eighth rests
        {{{1024, true}, {1024, true}, {2048, true}}, {1024, 1024, 2048}},                // untied notes stay
    };
    for (const auto& c : cases) {
        // Build appends, so the frame has to be emptied before each case or the entries of the
        // previous one would come first.
        frame.Empty();
        Build(c.in);
        Reduce();
        EXPECT_EQ(Durations(), c.out);
    }
}

TEST_F(EntryReduction, RestsMeterRangesAndBlockers)
{
    // Each row differs in meter, dotted-rest setting or range. In 6/8 the rests 1024 + 512 fill
    // one beat of 1536 and join even with dotted rests off. In 3/4 the same rests from beat 2 join
    // to 1536 only when the setting allows it. With a range from 2048, the two rests before it
    // stay separate. A grace note between rests, or marks attached to one, also keeps them apart.
    const struct {
        const char* what;
        int16_t beats;
        int16_t beatDuration;
        bool dottedRests;
        int32_t from;
        int32_t to;
        std::vector<Spec> in;
        std::vector<int16_t> out;
    } cases[] = {
        {"6/8 dotted beats", 2, 1536, false, 0, 0x7FFFFFFF, {{1024, false}, {512, false}, {1536, true}}, {1536, 1536}},
        {"3/4 eighths on beat 2", 3, 1024, false, 0, 0x7FFFFFFF, {{1024, true}, {512, false}, {512, false}, {1024, true}},
         {1024, 1024, 1024}},
        {"3/4 no dotted rest", 3, 1024, false, 0, 0x7FFFFFFF, {{1024, true}, {1024, false}, {512, false}, {512, true}},
         {1024, 1024, 512, 512}},
        {"3/4 dotted rest allowed", 3, 1024, true, 0, 0x7FFFFFFF,
         {{1024, true}, {1024, false}, {512, false}, {512, true}}, {1024, 1536, 512}},
        {"outside the range", 4, 1024, false, 2048, 0x7FFFFFFF,
         {{1024, false}, {1024, false}, {1024, false}, {1024, true}}, {1024, 1024, 1024, 1024}},
        {"grace note breaks the chain", 4, 1024, false, 0, 0x7FFFFFFF,
         {{1024, false}, {256, true, 0, kEntryGraceNote}, {1024, false}, {2048, true}}, {1024, 256, 1024, 2048}},
        {"attached items", 4, 1024, false, 0, 0x7FFFFFFF,
         {{1024, false}, {1024, false, 0, 0, kEntryFlags2HasEntryMarks}, {2048, true}}, {1024, 1024, 2048}},
    };
    for (const auto& c : cases) {
        frame.Empty();
        // Set before reducing, which takes no argument for it; the fixture's teardown puts the
        // default back.
        GetQuantizeSettings().dottedRestsAreLegal = c.dottedRests;
        TIMESIG meter;
        meter.Set(c.beats, c.beatDuration, false, false);
        Build(c.in);
        frame.ReduceEntries(true, 0, meter, true, true, true, nullptr, 1, 1, c.from, c.to, true, false);
        EXPECT_EQ(Durations(), c.out) << c.what;
    }
}

TEST_F(EntryReduction, NewPieceOfASplitChordIsTiedAndRemembersItsSource)
{
    // Without syncopations a dotted quarter on the second eighth is cut at
    // beat 2.
    GetQuantizeSettings().softEbeats = false;
    // The dotted quarter runs from 512 to 2048. Cut at 1024, the start of beat 2, it gives pieces
    // of 512 and 1024.
    Build({{512, true}, {1536, true}, {2048, true}});
    // The number is read before reducing, because the split puts a new entry into the frame. It is
    // later compared with the piece's splitSource.
    const int32_t source = frame.GetEntry(1)->entryNumber;
    // Without merging, so that no later pass joins the tied pieces again.
    frame.ReduceEntries(true, 0, common, true, false, true, nullptr, 1, 1, 0, 0x7FFFFFFF, true, false);
    ASSERT_EQ(Durations(), (std::vector<int16_t>{512, 512, 1024, 2048}));
    // The two pieces are entries 1 and 2. The tie has to start on the first and end on the second,
    // and the new piece must hold both notes of the chord.
    const TENTRY& first = *frame.GetEntry(1);
    const TENTRY& piece = *frame.GetEntry(2);
    EXPECT_NE(first.notes[0].noteWord & kNoteTieStart, 0u);
    EXPECT_NE(piece.notes[1].noteWord & kNoteTieEnd, 0u);
    EXPECT_EQ(piece.noteCount, 2);
    EXPECT_EQ(piece.splitSource, source);
    EXPECT_TRUE(frame.hasSplitSources);
}

TEST_F(EntryReduction, TiedNotesWithDetailsMergeOnlyWithEqualPercussionTypes)
{
    // Equal types let the tied quarters join to 2048. With 41 on the second chord's second note
    // alone, one unlike note out of two is enough to keep the chords apart.
    const struct {
        uint16_t secondType;
        std::vector<int16_t> out;
    } cases[] = {{40, {2048, 2048}}, {41, {1024, 1024, 2048}}};
    for (const auto& c : cases) {
        frame.Empty();
        Build({{1024, true, kNoteTieStart, kEntryHasNoteDetails}, {1024, true, kNoteTieEnd, kEntryHasNoteDetails},
               {2048, true}});
        for (int32_t i = 0; i < 2; ++i) {
            for (uint16_t note = 1; note <= 2; ++note) {
                PercNoteCode code(note);
                code.noteType = (i == 1 && note == 2) ? c.secondType : 40;
                // The code is saved under the entry's own number and a note id from 1, so it must
                // follow Build, which assigns the numbers.
                ASSERT_GE(SavePercNoteCodeForNote(code, frame.GetEntry(i)->entryNumber, note), 0);
            }
        }
        Reduce();
        EXPECT_EQ(Durations(), c.out) << c.secondType;
    }
}

TEST_F(EntryReduction, TiedNotesMergeOnlyWithEqualStoredNoteAlterationsOnTheSameNotes)
{
    struct Alter {
        uint16_t noteId;
        int16_t size;
    };
    // Alterations are compared note by note, not as lists: the same size on another note or a
    // missing record blocks the merge, while the same two records saved in reverse order do not.
    const struct {
        const char* name;
        std::vector<Alter> first;
        std::vector<Alter> second;
        std::vector<int16_t> out;
    } cases[] = {
        {"equal", {{1, 80}}, {{1, 80}}, {2048, 2048}},
        {"other size", {{1, 80}}, {{1, 60}}, {1024, 1024, 2048}},
        {"same size on the other note", {{1, 80}}, {{2, 80}}, {1024, 1024, 2048}},
        {"only the first has one", {{1, 80}}, {}, {1024, 1024, 2048}},
        {"two in another order", {{1, 80}, {2, 70}}, {{2, 70}, {1, 80}}, {2048, 2048}},
    };
    for (const auto& c : cases) {
        frame.Empty();
        Build({{1024, true, kNoteTieStart, kEntryHasNoteDetails}, {1024, true, kNoteTieEnd, kEntryHasNoteDetails},
               {2048, true}});
        for (int32_t i = 0; i < 2; ++i) {
            TENTRY& entry = *frame.GetEntry(i);
            // Build leaves the ids at zero. Here slot 0 gets id 1 and slot 1 gets id 2, so that an
            // alteration saved for an id belongs to a definite note.
            for (int16_t n = 0; n < 2; ++n)
                entry.notes[n].noteWord |= uint32_t(n + 1) << 16;
            for (const Alter& a : i == 0 ? c.first : c.second) {
                NOTEALTER alter(a.noteId);
                alter.resizePercent = a.size;
                ASSERT_GE(alter.SaveForNoteId(entry.entryNumber, a.noteId, true), 0) << c.name;
            }
        }
        Reduce();
        EXPECT_EQ(Durations(), c.out) << c.name;
    }
}

TEST_F(EntryReduction, TripletOfEighthRestsBecomesAQuarterRest)
{
    // Three eighths in the time of two last 1024. As rests they become one quarter rest before the
    // 3072 note; with a note in the middle the triplet has to stay.
    for (const bool withNote : {false, true}) {
        frame.Empty();
        Build({{512, false}, {512, withNote}, {512, false}, {3072, true}});
        const TupletDef def = MakeTupletDef(3, 512, 2, 512);
        // Kept from before the reduction, since the tuplet record is looked up by this number even
        // after the three entries have been replaced.
        const int32_t first = frame.GetEntry(0)->entryNumber;
        ASSERT_GE(def.CreateForEntry(first), 0);
        // The stored definition counts once the entry is flagged as starting a tuplet, and the
        // recount after it shortens the three eighths to fit 1024.
        frame.GetEntry(0)->flags |= kEntryStartsTuplet;
        frame.CalcElapsedAndDurations(0);
        Reduce();
        if (withNote) {
            EXPECT_EQ(frame.GetEntryCount(), 4);  // a triplet holding a note stays
            EXPECT_TRUE(TupletExists(first, 0));
        } else {
            EXPECT_EQ(Durations(), (std::vector<int16_t>{1024, 3072}));
            EXPECT_FALSE(frame.GetEntry(0)->flags & kEntryStartsTuplet);
            // The record must go along with the flag; one left behind would still be stored for an
            // entry that no longer starts a tuplet.
            EXPECT_FALSE(TupletExists(first, 0));
        }
    }
}

TEST_F(EntryReduction, LayerOfPlainRestsEmpties)
{
    Build({{1024, false}, {2048, false}, {1024, false}});
    // Confirms the starting point: the rests add up to a full measure of 4096, and with no note
    // among them the reduction removes them all instead of leaving a whole rest.
    EXPECT_FALSE(frame.HasNoteEntry());
    Reduce();
    EXPECT_EQ(frame.GetEntryCount(), 0);
}

TEST_F(EntryReduction, FourEighthsOptionBeamsTwoGroupsOfFour)
{
    // Eight eighths fill the measure. With the option a group lasts 2048, so breaks fall on
    // entries 0 and 4; without it a group is one beat of 1024, giving 0, 2, 4 and 6. With a rest
    // at entry 1 the first half falls back to beats, 0 and 2, while the second half still beams
    // from 4.
    const struct {
        uint16_t options;
        int32_t restAt;  // -1 none
        std::vector<int32_t> breaks;
    } cases[] = {
        {kBeamFourEighthsInCommonTime, -1, {0, 4}},
        {0, -1, {0, 2, 4, 6}},
        {kBeamFourEighthsInCommonTime, 1, {0, 2, 4}},  // a rest among the first four keeps the beats
    };
    for (const auto& c : cases) {
        frame.Empty();
        GetDocumentBeamingOptions() = c.options;
        std::vector<Spec> eighths(8, Spec{512, true});
        if (c.restAt >= 0)
            eighths[size_t(c.restAt)].note = false;
        Build(eighths);
        // The last two arguments keep beam details and respect locked breaks; the two tests below
        // vary them.
        frame.RebeamToTimeSig(common, 0, 0x7FFFFFFF, false, false);
        std::vector<int32_t> breaks;
        for (int32_t i = 0; i < frame.GetEntryCount(); ++i) {
            if (frame.GetEntry(i)->flags & kEntryBeamBreak)
                breaks.push_back(i);
        }
        EXPECT_EQ(breaks, c.breaks) << c.options << " " << c.restAt;
    }
}

TEST_F(EntryReduction, LockedBeamBreaksSurviveUnlessOverridden)
{
    for (const bool override : {false, true}) {
        frame.Empty();
        Build(std::vector<Spec>(4, Spec{1024, true}));
        // Entry 1 is a quarter on beat 2, where rebeaming would set a break. Clearing the break
        // and locking that state makes the two outcomes differ: the lock keeps it clear, while the
        // override sets the break and removes the lock.
        frame.GetEntry(1)->flags &= ~kEntryBeamBreak;
        frame.GetEntry(1)->flags2 |= kEntryFlags2BeamBreakLocked;
        frame.GetEntry(3)->flags |= kEntryBeamBreak;
        frame.RebeamToTimeSig(common, 0, 0x7FFFFFFF, false, override);
        EXPECT_EQ((frame.GetEntry(1)->flags & kEntryBeamBreak) != 0, override);
        EXPECT_EQ((frame.GetEntry(1)->flags2 & kEntryFlags2BeamBreakLocked) != 0, !override);
    }
}

// Rebeaming that drops beam details takes an entry's secondary beam breaks
// (bit 0x400, detail 1061) and leaves its beam extensions (bit 0x4000,
// details 1021 and 1022) as they were.
TEST_F(EntryReduction, RebeamingDropsSecondaryBreaksAndKeepsBeamExtensions)
{
    constexpr uint16_t kSecondaryBreaks = 1061;
    constexpr uint16_t kExtensionDown = 1021;
    constexpr uint16_t kExtensionUp = 1022;
    for (const bool dropDetails : {false, true}) {
        SCOPED_TRACE(dropDetails);
        frame.Empty();
        // All four eighths carry both flags, but records are saved for entry 1 alone, so that is
        // the entry checked.
        Build(std::vector<Spec>(4, Spec{512, true, 0, kEntryHasSecondaryBreaks | kEntryHasBeamExtension}));
        const int32_t number = frame.GetEntry(1)->entryNumber;
        const uint8_t breaks[10] = {1};
        const int16_t extension[5] = {12, 24, 0x0200};
        ASSERT_TRUE(SaveEntryDetailRecord(kSecondaryBreaks, number, 0, breaks));
        ASSERT_TRUE(SaveEntryDetailRecord(kExtensionDown, number, 0, extension));
        ASSERT_TRUE(SaveEntryDetailRecord(kExtensionUp, number, 0, extension));
        frame.RebeamToTimeSig(common, 0, 0x7FFFFFFF, dropDetails, false);
        const TENTRY& entry = *frame.GetEntry(1);
        // Flag and record have to change together: a flag without its record, or a record without
        // its flag, would leave the entry and its stored details in disagreement.
        EXPECT_EQ((entry.flags & kEntryHasSecondaryBreaks) != 0, !dropDetails);
        EXPECT_EQ(EntryDetailRecordExists(kSecondaryBreaks, number, 0), !dropDetails);
        EXPECT_NE(entry.flags & kEntryHasBeamExtension, 0u);
        EXPECT_TRUE(EntryDetailRecordExists(kExtensionDown, number, 0));
        EXPECT_TRUE(EntryDetailRecordExists(kExtensionUp, number, 0));
    }
}

// Every entry as "elapsed/notated/actual" with n for a note, g for a grace
// note, s and e for a tie's start and end on its first note.
std::string FrameShape(const TGRAF& frame)
{
    std::string out;
    for (int32_t i = 0; i < frame.GetEntryCount(); ++i) {
        const TENTRY& entry = *frame.GetEntry(i);
        out += std::to_string(entry.elapsed) + "/" + std::to_string(entry.notatedDuration) + "/" +
               std::to_string(entry.actualDuration);
        if (entry.flags & kEntryIsNote)
            out += "n";
        if (entry.flags & kEntryGraceNote)
            out += "g";
        // The note count is tested first so that a rest's slots are not read as ties.
        if (entry.noteCount > 0 && (entry.notes[0].noteWord & kNoteTieStart))
            out += "s";
        if (entry.noteCount > 0 && (entry.notes[0].noteWord & kNoteTieEnd))
            out += "e";
        // The space follows the last entry too, so each expected string ends with one.
        out += " ";
    }
    return out;
}

// Splitting places each new piece without recounting the whole frame; what
// comes out is what a recount after every piece gave.
TEST_F(EntryReduction, SplitsGiveTheFramesTheyGaveWithARecountPerPiece)
{
    // A piece runs as far as the beat structure lets it. From position 1 each piece ends at twice
    // its start, 2, 4, 8 and so on; a note then takes 256 to 1024 as one dotted piece of 768,
    // while a rest is cut there into 256 and 512. A grace note keeps its notated length but lasts
    // 0, so the note after it also stands at 0.
    const struct {
        const char* what;
        std::vector<Spec> in;
        bool triplet;  // the first three entries are a triplet of eighths
        const char* out;
    } cases[] = {
        {"a note from the second eighth to the end", {{512, true}, {3584, true}}, false,
         "0/512/512n 512/512/512ns 1024/3072/3072n "},
        {"long rests", {{512, false}, {3072, false}, {512, true}}, false,
         "0/2048/2048 2048/1024/1024 3072/512/512 3584/512/512n "},
        {"a tied run across the beats", {{512, true}, {1536, true, kNoteTieStart}, {1536, true, kNoteTieEnd}, {512, true}},
         false,
         "0/512/512n 512/512/512ns 1024/1024/1024ns 2048/1536/1536n 3584/512/512n "},
        {"a grace note before a long note", {{256, true, 0, kEntryGraceNote}, {512, true}, {3584, true}}, false,
         "0/256/0ng 0/512/512n 512/512/512ns 1024/3072/3072n "},
        {"many pieces from a 1024th", {{1, true}, {4095, true}}, false,
         "0/1/1n 1/1/1ns 2/2/2ns 4/4/4ns 8/8/8ns 16/16/16ns 32/32/32ns 64/64/64ns 128/128/128ns 256/768/768ns 1024/3072/3072n "},
        {"many pieces of rest", {{1, true}, {4095, false}}, false,
         "0/1/1n 1/1/1 2/2/2 4/4/4 8/8/8 16/16/16 32/32/32 64/64/64 128/128/128 256/256/256 512/512/512 1024/1024/1024 2048/2048/2048 "},
        {"two long notes in a row", {{256, true}, {1792, true}, {2048, true}}, false,
         "0/256/256n 256/768/768ns 1024/1024/1024n 2048/2048/2048n "},
        {"a triplet then a long note", {{512, true}, {512, true}, {512, true}, {256, true}, {2816, true}}, true,
         "0/512/341n 341/512/342n 683/512/341n 1024/256/256n 1280/768/768ns 2048/2048/2048n "},
        {"a tie into a long note", {{256, true, kNoteTieStart}, {3840, true, kNoteTieEnd}}, false,
         "0/4096/4096n "},
    };
    for (const auto& c : cases) {
        frame.Empty();
        Build(c.in);
        if (c.triplet) {
            // The triplet's thirds of 1024 fall at 0, 341 and 683 after rounding, which is why the
            // expected actual durations are 341, 342 and 341 and still add up to 1024.
            const TupletDef def = MakeTupletDef(3, 512, 2, 512);
            ASSERT_GE(def.CreateForEntry(frame.GetEntry(0)->entryNumber), 0);
            frame.GetEntry(0)->flags |= kEntryStartsTuplet;
            frame.CalcElapsedAndDurations(0);
        }
        Reduce();
        EXPECT_EQ(FrameShape(frame), c.out) << c.what;
    }
}

// Notes of several measures each are cut into notatable pieces; the next
// pass joins each note's tied pieces and cuts them again into the same
// entries. Every entry then stands where a recount of the frame puts it and
// lasts what a recount says, though no run was recounted whole.
TEST_F(EntryReduction, LongNotesCutAgainIntoTheirOwnPiecesStandWhereARecountPutsThem)
{
    // 32767 is the largest duration an int16_t holds. The total of 68767 goes beyond that type, so
    // positions have to be kept in a wider one.
    Build({{7000, true}, {32767, true}, {5000, true}, {9000, true}, {3000, true}, {12000, true}});
    Reduce();
    // More entries than the six notes put in shows that something was cut; without this the checks
    // below could pass on an untouched frame.
    ASSERT_GT(frame.GetEntryCount(), 6);
    int32_t ties = 0;
    int32_t at = 0;
    for (int32_t i = 0; i < frame.GetEntryCount(); ++i) {
        const TENTRY& entry = *frame.GetEntry(i);
        EXPECT_EQ(entry.elapsed, at) << "entry " << i;
        // No tuplets or grace notes here, so actual and notated durations agree and positions are
        // a plain running sum.
        EXPECT_EQ(entry.actualDuration, entry.notatedDuration) << "entry " << i;
        at += entry.notatedDuration;
        if (entry.notes[0].noteWord & kNoteTieStart)
            ++ties;
    }
    EXPECT_EQ(at, 7000 + 32767 + 5000 + 9000 + 3000 + 12000);
    // Six notes in n pieces have n - 6 joins, one tie start for each. A missing tie, or one
    // leading from one note into the next, changes the sum.
    EXPECT_EQ(ties, frame.GetEntryCount() - 6) << "each piece but a note's last is tied on";
    // The recount is done on a copy, so the frame under test keeps the positions the reduction
    // itself gave it.
    TGRAF recounted(frame);
    recounted.CalcElapsedAndDurations(0);
    EXPECT_EQ(FrameShape(recounted), FrameShape(frame));
}

// A note of many pieces followed by other entries: its pieces, made room
// for together, stand tied one after the other before the entries that came
// after it, which keep their order, and every position is a recount's.
TEST_F(EntryReduction, PiecesOfALongNoteComeBeforeTheEntriesAfterItInTheirOrder)
{
    // The long note runs from 1 to 16384, the end of the fourth measure. The entries after it
    // start at 16384, 17408 and 18432 and need no cutting, so their numbers should come through
    // unchanged.
    Build({{1, true}, {16383, true}, {1024, true}, {1024, false}, {2048, true}});
    // Numbers are taken before reducing, because the inserted pieces move these entries to other
    // indexes.
    const int32_t first = frame.GetEntry(1)->entryNumber;
    const std::vector<int32_t> after{frame.GetEntry(2)->entryNumber, frame.GetEntry(3)->entryNumber,
                                     frame.GetEntry(4)->entryNumber};
    Reduce();
    ASSERT_GT(frame.GetEntryCount(), 8);
    int32_t at = 0;
    std::vector<int32_t> stored;
    int32_t pieces = 0;
    for (int32_t i = 0; i < frame.GetEntryCount(); ++i) {
        const TENTRY& entry = *frame.GetEntry(i);
        EXPECT_EQ(entry.elapsed, at) << "entry " << i;
        EXPECT_EQ(entry.actualDuration, entry.notatedDuration) << "entry " << i;
        // Advanced before the checks below, so from here on the running position is where this
        // entry ends.
        at += entry.notatedDuration;
        // Pieces are told apart by position, not index, as their number is not fixed. The last one
        // ends at 16384 and is the one piece that must not be tied on.
        if (i > 0 && entry.elapsed < 1 + 16383) {
            // A piece of the long note: tied on unless it is the last.
            const bool tiedOn = (entry.notes[0].noteWord & kNoteTieStart) != 0;
            EXPECT_EQ(tiedOn, at != 1 + 16383) << "entry " << i;
            // One piece may keep the original number; the others carry it as their split source.
            EXPECT_TRUE(entry.entryNumber == first || entry.splitSource == first) << "entry " << i;
            ++pieces;
        } else if (i > 0) {
            // The long note's tie must not run on into what follows it.
            EXPECT_EQ(entry.noteCount > 0 && (entry.notes[0].noteWord & kNoteTieEnd), false) << "entry " << i;
            stored.push_back(entry.entryNumber);
        }
    }
    EXPECT_GT(pieces, 3);
    EXPECT_EQ(at, 1 + 16383 + 1024 + 1024 + 2048);
    EXPECT_EQ(stored, after);
    TGRAF recounted(frame);
    recounted.CalcElapsedAndDurations(0);
    EXPECT_EQ(FrameShape(recounted), FrameShape(frame));
}

// Each piece of a long chord split off in place takes the chord's notes
// whole: pitch, reference spelling, enharmonic state and the details its
// notes carry, tied on from the piece before it.
TEST_F(EntryReduction, PiecesOfALongChordTakeEveryNoteWithItsDetails)
{
    Build({{1, true}, {16383, true}});
    TENTRY& chord = *frame.GetEntry(1);
    // Copied out because the chord reference points into the frame, which the reduction changes;
    // it is not used after that call.
    const int32_t source = chord.entryNumber;
    // Reference pitches 0x11 and 0x31 differ from the notes' 0x10 and 0x30, so a piece filled from
    // the wrong array is noticed. The enharmonic state is set for note 1 and its memo for note 0
    // for the same reason.
    chord.refNotes[0] = {0x11, kNoteInUse};
    chord.refNotes[1] = {0x31, kNoteInUse};
    chord.enharmonicBits = 0x2;
    chord.enharmonicMemo = 0x1;
    // The carried details have to exist, with room for both notes, before the writes below.
    ASSERT_TRUE(chord.EnsureCarriedDetails());
    ASSERT_GE(chord.GetCarriedDetailCapacity(), 2);
    // Each note gets different fields: a percussion code for note 0, a tab value and an alteration
    // word for note 1. A swap or a partial copy then shows in the pieces.
    chord.carriedDetails[0].hasPercussionCode = 1;
    chord.carriedDetails[0].percussionCode = 7;
    chord.carriedDetails[1].tabValue = 3;
    chord.carriedDetails[1].alteration.words[2] = 55;
    // Merging is off, so the pieces are looked at as first cut and are not joined and cut again.
    frame.ReduceEntries(true, 0, common, true, false, true, nullptr, 1, 1, 0, 0x7FFFFFFF, true, false);
    int32_t pieces = 0;
    // The short first entry ends at 1, where the loop and the chord both begin.
    int32_t at = 1;
    for (int32_t i = 1; i < frame.GetEntryCount(); ++i) {
        const TENTRY& piece = *frame.GetEntry(i);
        ASSERT_EQ(piece.elapsed, at) << "entry " << i;
        at += piece.notatedDuration;
        // The first piece is the chord itself, shortened, and keeps its number. The later ones are
        // new entries naming it as their source.
        EXPECT_TRUE(i == 1 ? piece.entryNumber == source : piece.splitSource == source) << "entry " << i;
        ASSERT_EQ(piece.noteCount, 2) << "entry " << i;
        EXPECT_EQ(piece.notes[0].pitchWord, 0x10u) << "entry " << i;
        EXPECT_EQ(piece.notes[1].pitchWord, 0x30u) << "entry " << i;
        EXPECT_EQ(piece.refNotes[0].pitchWord, 0x11u) << "entry " << i;
        EXPECT_EQ(piece.refNotes[1].pitchWord, 0x31u) << "entry " << i;
        EXPECT_EQ(piece.enharmonicBits & 0x3, 0x2) << "entry " << i;
        EXPECT_EQ(piece.enharmonicMemo & 0x3, 0x1) << "entry " << i;
        for (int16_t n = 0; n < 2; ++n) {
            // A tie ends on each piece but the first and starts on each but the last, on both
            // notes of the chord.
            EXPECT_EQ((piece.notes[n].noteWord & kNoteTieEnd) != 0, i > 1) << "entry " << i;
            EXPECT_EQ((piece.notes[n].noteWord & kNoteTieStart) != 0, i + 1 < frame.GetEntryCount())
                << "entry " << i;
        }
        // Entry 1 is left out because it is the chord the details were written to; the copies are
        // what is in question.
        if (i > 1) {
            ASSERT_NE(piece.carriedDetails, nullptr) << "entry " << i;
            ASSERT_GE(piece.GetCarriedDetailCapacity(), 2) << "entry " << i;
            EXPECT_EQ(piece.carriedDetails[0].hasPercussionCode, 1) << "entry " << i;
            EXPECT_EQ(piece.carriedDetails[0].percussionCode, 7) << "entry " << i;
            // Nothing was written to note 0's tab value, and it has to read 0x8000 in the copies
            // too, not the 3 of note 1.
            EXPECT_EQ(piece.carriedDetails[0].tabValue, int16_t(0x8000)) << "entry " << i;
            EXPECT_EQ(piece.carriedDetails[1].tabValue, 3) << "entry " << i;
            EXPECT_EQ(piece.carriedDetails[1].alteration.words[2], 55) << "entry " << i;
            EXPECT_EQ(piece.carriedDetails[1].hasPercussionCode, 0) << "entry " << i;
        }
        ++pieces;
    }
    EXPECT_GT(pieces, 4);
    EXPECT_EQ(at, 1 + 16383);
}

// Many long notes after short ones, each split into pieces where it stands:
// every note's pieces fill its own span, tied one to the next, in place of it
// and before the entries after it, and every position is a recount's.
TEST_F(EntryReduction, EachOfManyLongNotesIsSplitInItsOwnPlace)
{
    // A run is a note of 1 and one of 2047, together 2048, so run r starts at 2048 * r and 40 runs
    // end at 81920.
    constexpr int kRuns = 40;
    std::vector<Spec> specs;
    for (int r = 0; r < kRuns; ++r) {
        specs.push_back({1, true});
        specs.push_back({2047, true});
    }
    Build(specs);
    // Numbers are collected before the split, while entry 2r is still the short note of run r and
    // 2r + 1 the long one.
    std::vector<int32_t> shortOnes;
    std::vector<int32_t> longOnes;
    for (int r = 0; r < kRuns; ++r) {
        shortOnes.push_back(frame.GetEntry(2 * r)->entryNumber);
        longOnes.push_back(frame.GetEntry(2 * r + 1)->entryNumber);
    }
    Reduce();
    ASSERT_GT(frame.GetEntryCount(), 3 * kRuns);
    int32_t at = 0;
    // Starting at -1 lets the first entry, at position 0, open run 0 by the same test as the
    // others.
    int run = -1;
    int32_t runStart = 0;
    std::vector<int32_t> shortSeen;
    std::vector<int> piecesOf(kRuns, 0);
    for (int32_t i = 0; i < frame.GetEntryCount(); ++i) {
        const TENTRY& entry = *frame.GetEntry(i);
        EXPECT_EQ(entry.elapsed, at) << "entry " << i;
        EXPECT_EQ(entry.actualDuration, entry.notatedDuration) << "entry " << i;
        // A piece of zero length would leave the position where it is and could be taken for the
        // start of a run.
        EXPECT_GT(entry.notatedDuration, 0) << "entry " << i;
        // A multiple of 2048 marks the next short note. A piece that crossed this point would make
        // the test miss the run, which the end check below also guards against.
        if (at == 2048 * (run + 1)) {
            ++run;
            // Stops the test before a surplus run could index past the end of the vectors.
            ASSERT_LT(run, kRuns);
            EXPECT_EQ(entry.notatedDuration, 1) << "entry " << i;
            shortSeen.push_back(entry.entryNumber);
            runStart = at + 1;
        } else {
            // A piece of run `run`'s long note: tied on unless it is the last.
            ASSERT_GE(run, 0);
            const int32_t end = at + entry.notatedDuration;
            // A long note's span ends at runStart + 2047: for run 0 that is 1 + 2047 = 2048, where
            // the next short note stands.
            EXPECT_LE(end, runStart + 2047) << "entry " << i;
            EXPECT_EQ((entry.notes[0].noteWord & kNoteTieStart) != 0, end != runStart + 2047) << "entry " << i;
            EXPECT_TRUE(entry.entryNumber == longOnes[run] || entry.splitSource == longOnes[run]) << "entry " << i;
            ++piecesOf[run];
        }
        at += entry.notatedDuration;
    }
    EXPECT_EQ(at, 2048 * kRuns);
    // The short notes come out with their own numbers and in their old order.
    EXPECT_EQ(shortSeen, shortOnes);
    // Checked for each run, since the total above could be reached with some long notes left
    // whole.
    for (int r = 0; r < kRuns; ++r)
        EXPECT_GT(piecesOf[r], 1) << "run " << r;
    TGRAF recounted(frame);
    recounted.CalcElapsedAndDurations(0);
    EXPECT_EQ(FrameShape(recounted), FrameShape(frame));
}

TEST(NoteSnapshots, NoteTwoSetAsNoteZeroCarriesEverything)
{
    TENTRY from;
    from.SetNoteCount(3);
    // The note has id 5 in its upper bits and a tie start, while its reference has another pitch
    // and no tie, so both words must be carried separately.
    from.notes[2] = {0x123, kNoteInUse | 0x00050000 | kNoteTieStart};
    from.refNotes[2] = {0x456, kNoteInUse | 0x00050000};
    from.SetNoteEnharmonic(2, true);
    from.SetNoteEnharmonicMemo(2, true);
    NoteSnapshot snapshot;
    from.GetNoteInfo(2, &snapshot);
    // The target has one note, so slot 2's contents land in slot 0, and the enharmonic bits must
    // move with them from bit 2 to bit 0.
    TENTRY to;
    to.SetNoteCount(1);
    to.SetNoteInfo(0, snapshot);
    EXPECT_EQ(to.notes[0], from.notes[2]);
    EXPECT_EQ(to.refNotes[0], from.refNotes[2]);
    EXPECT_TRUE(to.IsNoteEnharmonic(0));
    EXPECT_TRUE(to.GetNoteEnharmonicMemo(0));
    EXPECT_EQ(to.noteCount, 1);
    // Setting from a snapshot also clears: a state of 0 has to remove the bit the first call set.
    snapshot.enharmonic = 0;
    to.SetNoteInfo(0, snapshot);
    EXPECT_FALSE(to.IsNoteEnharmonic(0));
}

TEST(NoteSnapshots, IndicesOutsideTheSlotsReadAndWriteNothing)
{
    TENTRY entry;
    entry.SetNoteCount(1);
    entry.notes[0] = {0x10, kNoteInUse};
    entry.enharmonicBits = 0x0001;
    NoteSnapshot snapshot;
    // The snapshot's 0x77 differs from the entry's 0x10, so a write in either direction would
    // show.
    snapshot.note = {0x77, kNoteInUse};
    snapshot.referenceNote = {0x77, kNoteInUse};
    snapshot.enharmonic = 1;
    for (const int16_t index : {int16_t(-1), int16_t(12), int16_t(15)}) {
        // Filled beforehand, so that an index outside the slots can be seen to leave the output as
        // it was, not zeroed.
        NoteSnapshot read = snapshot;
        entry.GetNoteInfo(index, &read);
        EXPECT_EQ(read.note, snapshot.note) << index;
        entry.SetNoteInfo(index, snapshot);
        EXPECT_EQ(entry.enharmonicBits, 0x0001) << index;
        EXPECT_EQ(entry.notes[0].pitchWord, 0x10) << index;
    }
}

}  // namespace entry_reduction_test
