// Transposing, restemming and remapping the percussion notes of one layer
// over a region.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "../db/record_access_document.h"
#include "note_pitches.h"
#include "score_slots.h"
#include "velmar/entry/measure_staff_info.h"
#include "velmar/maps/percussion_map.h"
#include "velmar/options/key_signature_options.h"
#include "velmar/options/transposed_display.h"
#include "velmar/db/record_access.h"
#include "velmar/db/record_access_other.h"
#include "velmar/entry/entry_reduction.h"
#include "velmar/records/entryrec.h"
#include "velmar/entry/mirror_frames.h"
#include "velmar/db/record_array_storage.h"
#include "velmar/entry/region_transpose.h"
#include "velmar/entry/tgraf.h"
#include "velmar/entry/tgraf_save.h"
#include "velmar/layout/gfhold.h"
#include "velmar/records/staff_spec.h"
#include "velmar/records/timesig.h"
#include "velmar/records/drum_staff_rec.h"
#include "velmar/entry/layer_frame.h"
#include "velmar/maps/loaded_percussion_map.h"
#include "velmar/records/perc_note_code.h"
#include "velmar/entry/pitch_words.h"
#include "velmar/records/tablature_alter.h"
#include "velmar/records/eregion.h"
#include "velmar/maps/transpose_options.h"
#include "support/packed_value.h"

namespace region_transpose_test {

namespace {

// Tests one region pass over a document of a plain staff and a percussion staff. The usual path is
// to save four quarter notes per measure, fill a TransposeOptions, run TransposePercussionNotes,
// then reload the layer and compare pitches, stem flags, note codes or beam breaks. Two tests
// instead call ResortPercussionFrame and MeasureStaffInfo::Load directly. Besides the document's
// records, the tests share the percussion map cache, the percussion staff mode and the
// TransposedDisplay global, so whatever changes one of these has to put it back before the next
// test or case runs.
constexpr int16_t kPlain = 1;
constexpr int16_t kDrums = 2;
constexpr uint16_t kStaffRecordTag = 231;
constexpr uint16_t kMapId = 1;
constexpr uint16_t kSnare = 10;
constexpr uint16_t kKick = 11;
constexpr int16_t kSnareLevel = 4;
constexpr uint16_t kSnareHeads[4] = {1, 2, 3, 4};
constexpr int16_t kDisplacement = 2;  // E above middle C

class RegionTranspose : public RecordAccessDocument {
protected:
    void SetUp() override
    {
        InstallRecordAccessHooks();
        RecordAccessDocument::SetUp();
        MakeScoreSlots({kPlain, kDrums});
        StaffRecord record;
        for (int16_t staff : {kPlain, kDrums}) {
            // The record is reused for both staves, so the flag is assigned in both cases rather
            // than only set for the drums.
            record.flagsA = staff == kDrums ? kStaffFlagPercussion : 0;
            SaveOtherArrayData(kStaffRecordTag, uint16_t(staff), 0, &record, sizeof record, true);
        }
        DrumStaffRec drums;
        drums.whichDrumLib = kMapId;
        ASSERT_TRUE(drums.Save(false, kDrums));
        // The snare and the kick get the same noteheads and differ only in level, 4 against 0.
        // These two entries are the baseline count that the remapping test compares with.
        for (uint16_t type : {kSnare, kKick}) {
            PercussionNoteInfo info;
            info.percNoteType = type;
            info.hLev = type == kSnare ? kSnareLevel : 0;
            info.closedNoteHead = kSnareHeads[0];
            info.halfNoteHead = kSnareHeads[1];
            info.wholeNoteHead = kSnareHeads[2];
            info.dWholeNoteHead = kSnareHeads[3];
            ASSERT_GE(CreateOtherRecord(kPercussionMapNotesTag, kMapId, &info), 0);
        }
        // The reset comes after the map's records are written, so a map cached earlier cannot
        // stand in for them.
        ResetPercussionMapCache();
        AppendCommonTimeMeasures(2);
    }
    void TearDown() override
    {
        // The map cache and the staff mode are reset here as well as the document, so neither
        // carries over into the next test.
        ResetPercussionMapCache();
        SetPercussionStaffMode(false);
        RecordAccessDocument::TearDown();
    }

    // Four quarter notes at the displacement; with a note type, each note
    // carries it as its percussion note code.
    static void Store(int16_t staff, int16_t measure, uint16_t noteType = 0, int16_t layer = 0)
    {
        TGRAF frame;
        // Four entries of 1024 fill a 4096 common-time measure and start at 0, 1024, 2048 and
        // 3072. Tests with partial regions depend on these positions.
        for (int i = 0; i < 4; ++i) {
            TENTRY entry;
            entry.notatedDuration = 1024;
            entry.flags = kEntryValid | kEntryIsNote;
            entry.SetNoteCount(1);
            entry.notes[0] = {DisplacementToPitchWord(kDisplacement, 0), kNoteInUse | (1u << 16)};
            frame.AppendEntryCopy(entry);
        }
        frame.CalcElapsedAndDurations(0);
        SaveTGF(&frame, staff, measure, layer, nullptr, 0, false, false, 0);
        if (noteType == 0)
            return;
        // Note codes are saved under entry numbers, which are read back from the stored layer, so
        // the frame has to be saved first. The 1 given to PercNoteCode is the same number the note
        // carries in the upper half of its note word. A failed ASSERT here leaves only Store; the
        // calling test goes on.
        for (int32_t number : Numbers(staff, measure, layer)) {
            PercNoteCode code(1);
            code.noteType = noteType;
            ASSERT_GE(SavePercNoteCode(code, number), 0);
        }
    }
    static TGRAF Load(int16_t staff, int16_t measure, int16_t layer = 0)
    {
        TGRAF frame;
        frame.LoadLayerFrame(uint16_t(staff), uint16_t(measure), layer, true, nullptr, false, false, nullptr);
        return frame;
    }
    static std::vector<int32_t> Numbers(int16_t staff, int16_t measure, int16_t layer = 0)
    {
        TGRAF frame = Load(staff, measure, layer);
        std::vector<int32_t> out;
        for (int32_t i = 0; i < frame.GetEntryCount(); ++i)
            out.push_back(frame.GetEntry(i)->entryNumber);
        return out;
    }
    // Reads just the first note of each entry, which is enough for the single-note entries that
    // Store writes.
    static std::vector<int16_t> Displacements(int16_t staff, int16_t measure)
    {
        TGRAF frame = Load(staff, measure);
        std::vector<int16_t> out;
        for (int32_t i = 0; i < frame.GetEntryCount(); ++i)
            out.push_back(PitchOf(frame.GetEntry(i)->notes[0].pitchWord).displacement);
        return out;
    }
    static std::vector<bool> StemsFrozen(int16_t staff, int16_t measure)
    {
        TGRAF frame = Load(staff, measure);
        std::vector<bool> out;
        for (int32_t i = 0; i < frame.GetEntryCount(); ++i)
            out.push_back((frame.GetEntry(i)->flags & kEntryFrozenStem) != 0);
        return out;
    }
    // Looks the codes up by entry number and note 1, so it sees what was saved as records and not
    // what a frame in memory holds.
    static std::vector<uint16_t> NoteTypes(int16_t staff, int16_t measure)
    {
        std::vector<uint16_t> out;
        for (int32_t number : Numbers(staff, measure))
            out.push_back(PercNoteCode(number, 1).noteType);
        return out;
    }
    static EREGION WholeMeasures(int16_t first, int16_t last)
    {
        // The region runs from the plain staff to the drum staff, even in tests that store music
        // on the plain staff alone. INT_MAX lies past the last entry's start, so the last measure
        // is covered whole.
        return EREGION(kScoreIUList, kPlain, first, 0, kDrums, last, INT_MAX);
    }
    static std::vector<int16_t> Four(int16_t value) { return {value, value, value, value}; }
    // The map's note-shape entry of a type; false when it has none.
    static bool NoteShape(uint16_t noteType, PercussionNoteInfo* out)
    {
        // Builds the map anew on each call and copies the match out, because the map is gone when
        // the function returns.
        PercussionMap map(kMapId);
        for (int32_t i = 0; i < map.notes.GetCount(); ++i) {
            if (map.notes.GetItems()[i].percNoteType == noteType) {
                *out = map.notes.GetItems()[i];
                return true;
            }
        }
        return false;
    }
};

TEST_F(RegionTranspose, AMirroredStaffMeasureIsLeftAloneAndMakesThePassAnswerTrue)
{
    Store(kPlain, 1);
    Store(kPlain, 2);
    GFHOLD holder;
    ASSERT_TRUE(holder.Load(kPlain, 2));
    // The mirror flag is added to the holder that Store created for measure 2, so the measure
    // keeps its music and differs from measure 1 only in the flag.
    holder.flag |= kFrameHolderMirrors;
    ASSERT_TRUE(holder.Save(kPlain, 2));
    TransposeOptions options;
    options.diatonicSteps = 3;
    EXPECT_EQ(TransposePercussionNotes(WholeMeasures(1, 2), options, 0), 1);
    EXPECT_EQ(Displacements(kPlain, 1), Four(kDisplacement + 3));
    EXPECT_EQ(Displacements(kPlain, 2), Four(kDisplacement));
    // Without a mirror the answer is false.
    EXPECT_EQ(TransposePercussionNotes(WholeMeasures(1, 1), options, 0), 0);
    // The second pass starts from notes that were already moved: 2 + 3 = 5 after the first pass, 5
    // + 3 = 8 now.
    EXPECT_EQ(Displacements(kPlain, 1), Four(kDisplacement + 6));
}

TEST_F(RegionTranspose, PercussionStavesSkipDiatonicAndChromaticStepsButTakeStemSettings)
{
    struct Case {
        const char* name;
        int16_t diatonic;
        int16_t chromatic;  // low byte steps, high byte alteration
        int16_t plainDisplacement;
        int16_t plainAlteration;
    };
    // The chromatic word 0x0101 is one step with an alteration of one. A plain step counts as a
    // major second, E to F sharp, and the extra semitone makes it F double sharp: displacement 3,
    // alteration 2.
    const Case cases[] = {
        {"diatonic", -2, 0, kDisplacement - 2, 0},
        // A step plus a semitone from E sounds three semitones up: F double sharp.
        {"chromatic", 0, int16_t(0x0101), kDisplacement + 1, 2},
        {"stems only", 0, 0, kDisplacement, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both staves are stored again for each case, so a shift from one case does not add to the
        // next.
        Store(kPlain, 1);
        Store(kDrums, 1, kSnare);
        TransposeOptions options;
        options.diatonicSteps = c.diatonic;
        options.chromatic = c.chromatic;
        // This setting should freeze the stems and point them up on both staves, which shows that
        // the pass visits the drum staff even though its pitches stay put.
        options.stemSetWithBit0 = 1;
        EXPECT_EQ(TransposePercussionNotes(WholeMeasures(1, 1), options, 0), 0);
        TGRAF plain = Load(kPlain, 1);
        ASSERT_EQ(plain.GetEntryCount(), 4);
        const Pitch pitch = PitchOf(plain.GetEntry(0)->notes[0].pitchWord);
        EXPECT_EQ(pitch.displacement, c.plainDisplacement);
        EXPECT_EQ(pitch.alteration, c.plainAlteration);
        EXPECT_EQ(Displacements(kDrums, 1), Four(kDisplacement));
        for (int16_t staff : {kPlain, kDrums}) {
            TGRAF frame = Load(staff, 1);
            for (int32_t i = 0; i < frame.GetEntryCount(); ++i)
                EXPECT_EQ(frame.GetEntry(i)->flags & (kEntryFrozenStem | kEntryStemUp),
                          kEntryFrozenStem | kEntryStemUp)
                    << staff;
        }
    }
}

TEST_F(RegionTranspose, EntriesOutsideTheSpanOfTheFirstAndLastMeasuresKeepNotesAndFlags)
{
    Store(kPlain, 1);
    Store(kPlain, 2);
    TransposeOptions options;
    options.diatonicSteps = 1;
    options.stemSetWithoutBit0 = 1;
    // Both ends are inclusive. In measure 1 the entry at 0 falls before the start and the other
    // three move; in measure 2 the entries at 0 and 1024 move, while those at 2048 and 3072 stay.
    const EREGION region(kScoreIUList, kPlain, 1, 1024, kPlain, 2, 1024);
    TransposePercussionNotes(region, options, 0);
    const int16_t d = kDisplacement;
    EXPECT_EQ(Displacements(kPlain, 1), (std::vector<int16_t>{d, int16_t(d + 1), int16_t(d + 1), int16_t(d + 1)}));
    EXPECT_EQ(Displacements(kPlain, 2), (std::vector<int16_t>{int16_t(d + 1), int16_t(d + 1), d, d}));
    EXPECT_EQ(StemsFrozen(kPlain, 1), (std::vector<bool>{false, true, true, true}));
    EXPECT_EQ(StemsFrozen(kPlain, 2), (std::vector<bool>{true, true, false, false}));
    // Resetting clears what was set.
    TransposeOptions reset;
    // Measure 2 enters this pass with two frozen and two free stems, so the check covers both
    // clearing a set flag and leaving a clear one alone.
    reset.stemReset = 1;
    TransposePercussionNotes(WholeMeasures(1, 2), reset, 0);
    EXPECT_EQ(StemsFrozen(kPlain, 2), (std::vector<bool>(4, false)));
}

TEST_F(RegionTranspose, AnEmptyLayerIsSkippedWithoutSaving)
{
    Store(kPlain, 1);
    TransposeOptions options;
    options.diatonicSteps = 2;
    // The pass runs on layer 1 while the music is in layer 0. Measure 1 must gain no layer 1
    // frame, and measure 2, where nothing was stored, must gain no frame holder.
    TransposePercussionNotes(WholeMeasures(1, 2), options, 1);
    GFHOLD holder;
    ASSERT_TRUE(holder.Load(kPlain, 1));
    EXPECT_EQ(holder.frames[1], 0);
    EXPECT_FALSE(holder.Load(kPlain, 2));
    EXPECT_EQ(Displacements(kPlain, 1), Four(kDisplacement));
}

TEST_F(RegionTranspose, RemappedNoteTypesGetNoteShapeEntriesOnlyWhenNew)
{
    struct Case {
        const char* name;
        PercussionNoteKey source;
        uint16_t target;
        bool typedNotes;
        bool entryAdded;
        int16_t level;        // of the added entry
        bool snareHeads;      // copied from the snare's entry, else the defaults
    };
    // Without a source type to copy from, the new entry's level comes from where the note stands:
    // its displacement, adjusted by the base position of clef 0 and by 10.
    const int16_t musicLevel = int16_t(kDisplacement + GetClefBasePosition(0) + 10);
    // The kick already has a map entry, so none is added. Type 20 is new and takes over the
    // snare's level and noteheads. The last row stores notes without codes and matches them by
    // sound: displacement 2, E above middle C, is MIDI key 64.
    const Case cases[] = {
        {"to a type the map draws", {kPercussionNoKey, kSnare}, kKick, true, false, 0, false},
        {"to a new type from a drawn one", {kPercussionNoKey, kSnare}, 20, true, true, kSnareLevel, true},
        {"from a MIDI key to a new type", {64, 0}, 30, false, true, musicLevel, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Store(kDrums, 1, c.typedNotes ? kSnare : 0);
        auto* info = new PercussionTransposeInfo;
        PercussionNoteKey target;
        target.noteType = c.target;
        info->Add(c.source, target);
        TransposeOptions options;
        ASSERT_TRUE(options.SetPercussionInfo(info));
        TransposePercussionNotes(WholeMeasures(1, 1), options, 0);
        EXPECT_EQ(NoteTypes(kDrums, 1), (std::vector<uint16_t>(4, c.target)));
        // In the MIDI row the notes start without codes, so this also checks that the entries were
        // marked when they got them.
        TGRAF drums = Load(kDrums, 1);
        for (int32_t i = 0; i < drums.GetEntryCount(); ++i)
            EXPECT_NE(drums.GetEntry(i)->flags & kEntryHasNoteDetails, 0u);
        PercussionNoteInfo shape;
        const int32_t entries = PercussionMap(kMapId).notes.GetCount();
        EXPECT_EQ(entries, c.entryAdded ? 3 : 2);
        if (c.entryAdded) {
            ASSERT_TRUE(NoteShape(c.target, &shape));
            EXPECT_EQ(shape.hLev, c.level);
            const uint16_t* heads = c.snareHeads ? kSnareHeads : kDefaultPercussionNoteheads;
            EXPECT_EQ(shape.closedNoteHead, heads[0]);
            EXPECT_EQ(shape.dWholeNoteHead, heads[3]);
            // The added entry follows the two from SetUp, so its index is 2. Deleting it and
            // resetting the cache returns the map to two entries, which the count in the next case
            // relies on.
            DeleteOtherRecord(kPercussionMapNotesTag, kMapId, 2);
            ResetPercussionMapCache();
        }
    }
}

TEST_F(RegionTranspose, ResortingLeavesFramesOfTwoNonPercussionStavesAlone)
{
    TGRAF frame;
    TENTRY entry;
    entry.flags = kEntryValid | kEntryIsNote;
    entry.SetNoteCount(2);
    // The notes are put in descending order on purpose, 5 before 0, so that a sort shows in the
    // first note.
    entry.notes[0] = {DisplacementToPitchWord(5, 0), kNoteInUse | (1u << 16)};
    entry.notes[1] = {DisplacementToPitchWord(0, 0), kNoteInUse | (2u << 16)};
    frame.AppendEntryCopy(entry);
    ResortPercussionFrame(kPlain, 1, kPlain, 1, frame);
    EXPECT_EQ(PitchOf(frame.GetEntry(0)->notes[0].pitchWord).displacement, 5);
    // One percussion staff of the two is enough for the frame to be sorted, and displacement 0
    // comes first.
    ResortPercussionFrame(kPlain, 1, kDrums, 1, frame);
    EXPECT_EQ(PitchOf(frame.GetEntry(0)->notes[0].pitchWord).displacement, 0);
    // Sorting must not leave percussion staff mode switched on for later code.
    EXPECT_FALSE(IsPercussionStaffMode());
}

TEST_F(RegionTranspose, RespellingWritesEachNoteAsTheKeySpellsItsSound)
{
    struct Case {
        const char* name;
        bool transposedDisplay;
        int16_t transposition;  // the staff's transposition word
    };
    const Case cases[] = {
        {"concert pitch", false, 0},
        {"a transposing staff shown transposed", true, int16_t(0x2000 | 0x0001)},
        {"shown transposed, diatonic word", true, int16_t(1 << 6)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StaffRecord record;
        record.transposition = c.transposition;
        SaveOtherArrayData(kStaffRecordTag, uint16_t(kPlain), 0, &record, sizeof record, true);
        TGRAF frame;
        TENTRY entry;
        entry.notatedDuration = 4096;
        entry.flags = kEntryValid | kEntryIsNote;
        entry.SetNoteCount(1);
        // D flat and C sharp are the same sound, one semitone above C. The expected spelling is
        // the same in all rows, so neither transposition word may affect it.
        entry.notes[0] = {DisplacementToPitchWord(1, -1), kNoteInUse | (1u << 16)};  // D flat
        frame.AppendEntryCopy(entry);
        frame.CalcElapsedAndDurations(0);
        SaveTGF(&frame, kPlain, 1, 0, nullptr, 0, false, false, 0);
        // The global is put back before the result is loaded and checked. An ASSERT placed between
        // the two assignments could return early and leave it changed.
        const bool saved = TransposedDisplay;
        TransposedDisplay = c.transposedDisplay;
        TransposeOptions options;
        options.respell = 1;
        TransposePercussionNotes(WholeMeasures(1, 1), options, 0);
        TransposedDisplay = saved;
        const Pitch pitch = PitchOf(Load(kPlain, 1).GetEntry(0)->notes[0].pitchWord);
        EXPECT_EQ(pitch.displacement, 0);  // C sharp
        EXPECT_EQ(pitch.alteration, 1);
    }
}

TEST_F(RegionTranspose, TheStaffTranspositionIsAnIntervalWordOnlyWhenShownTransposed)
{
    struct Case {
        uint16_t word;
        bool transposedDisplay;
        int16_t interval;
        uint8_t chromatic;
    };
    // In 0x2F01 the low byte is 1 step and the nibble F is -1, giving -1 * 256 + 1 = -255. In
    // 0x20FE the low byte FE is -2 steps with no alteration. The diatonic word holds six bits
    // above bit 5: 0x3E is 62, and 62 - 64 = -2.
    const Case cases[] = {
        {0x2F01, true, int16_t(-256 + 1), 1},   // one step up, one semitone less than major
        {0x20FE, true, int16_t(0x00FE), 1},     // two steps down
        {uint16_t(0x3E << 6), true, -2, 0},     // diatonic: two steps down
        {0x2F01, false, 0, 0},                  // concert pitch
        {0, true, 0, 0},
    };
    for (const Case& c : cases) {
        StaffRecord record;
        record.transposition = int16_t(c.word);
        SaveOtherArrayData(kStaffRecordTag, uint16_t(kPlain), 0, &record, sizeof record, true);
        const bool saved = TransposedDisplay;
        TransposedDisplay = c.transposedDisplay;
        MeasureStaffInfo info;
        info.Load(kPlain, 1);
        TransposedDisplay = saved;
        EXPECT_EQ(info.transposition, c.interval) << std::hex << c.word;
        EXPECT_EQ(info.isTransposed, c.chromatic) << std::hex << c.word;
        // The duration stays 4 * 1024 = 4096 in every row, whatever the transposition.
        EXPECT_EQ(PackedValue(info.measureDuration), 4096);
    }
}

TEST_F(RegionTranspose, RebeamingFollowsTheOptionsTimeSignatureOrTheStaffsOwn)
{
    struct Case {
        const char* name;
        int16_t beats;
        int16_t beatDuration;
    };
    // All three signatures fill the same 4096 measure, so only the grouping of the eighths can
    // differ. Zero beats stand for the staff's own common time.
    const Case cases[] = {{"the staff's own", 0, 0}, {"two halves", 2, 2048}, {"eight eighths", 8, 512}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TGRAF frame;
        for (int i = 0; i < 8; ++i) {
            TENTRY entry;
            entry.notatedDuration = 512;
            entry.flags = kEntryValid | kEntryIsNote;
            entry.SetNoteCount(1);
            entry.notes[0] = {DisplacementToPitchWord(kDisplacement, 0), kNoteInUse | (1u << 16)};
            frame.AppendEntryCopy(entry);
        }
        // A locked break that the pass overrides.
        frame.GetEntry(1)->flags |= kEntryBeamBreak;
        frame.GetEntry(1)->flags2 |= kEntryFlags2BeamBreakLocked;
        frame.CalcElapsedAndDurations(0);
        // The copy is taken with the locked break already in place and only the copy is rebeamed
        // here; the frame is saved as built. Since RebeamToTimeSig makes the expected result, the
        // test checks which time signature the pass uses, not the beaming rules themselves.
        TGRAF expected = frame;
        TIMESIG timeSig;
        timeSig.Set(c.beats == 0 ? int16_t(4) : c.beats, c.beats == 0 ? int16_t(1024) : c.beatDuration, false, false);
        expected.RebeamToTimeSig(timeSig, 0, INT_MAX, true, true);
        SaveTGF(&frame, kPlain, 1, 0, nullptr, 0, false, false, 0);
        TransposeOptions options;
        options.rebeam = 1;
        options.rebeamTimeSig[0] = c.beats;
        options.rebeamTimeSig[1] = c.beatDuration;
        TransposePercussionNotes(WholeMeasures(1, 1), options, 0);
        TGRAF after = Load(kPlain, 1);
        ASSERT_EQ(after.GetEntryCount(), 8);
        for (int32_t i = 0; i < 8; ++i)
            EXPECT_EQ(after.GetEntry(i)->flags & kEntryBeamBreak, expected.GetEntry(i)->flags & kEntryBeamBreak) << i;
        // The break's lock must be gone too, not just overruled for this one pass.
        EXPECT_EQ(after.GetEntry(1)->flags2 & kEntryFlags2BeamBreakLocked, 0);
    }
}

}  // namespace

}  // namespace region_transpose_test
