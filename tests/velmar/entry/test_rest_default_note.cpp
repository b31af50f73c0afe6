// A rest turned into a note by the note-entry tools: one note on the staff's
// reference step, under the clef, key and notation style in effect there.
#include <gtest/gtest.h>

#include <cstring>

#include "measures_document.h"
#include "note_pitches.h"
#include "velmar/maps/percussion_note_info.h"
#include "velmar/options/transposed_display.h"
#include "velmar/layout/fret_instrument.h"
#include "velmar/db/record_access_other.h"
#include "velmar/db/record_array_storage.h"
#include "velmar/entry/tgraf.h"
#include "velmar/records/key_spec.h"
#include "velmar/layout/gfhold.h"
#include "velmar/records/staff_spec.h"
#include "velmar/entry/layer_frame.h"
#include "velmar/maps/loaded_percussion_map.h"
#include "velmar/records/perc_note_code.h"
#include "velmar/entry/pitch_words.h"
#include "velmar/records/tablature_alter.h"
#include "support/packed_value.h"

namespace rest_default_note_test {

namespace {

constexpr uint16_t kStaff = 2;
constexpr uint16_t kStaffRecordTag = 231;
constexpr uint16_t kFretInstrumentTag = 149;
constexpr int32_t kEntry = 60;

// Clef indices of the clef definitions.
constexpr int16_t kTreble = 0;
constexpr int16_t kAlto = 1;
constexpr int16_t kBass = 3;
// Key code of two sharps.
constexpr uint16_t kTwoSharps = 2;

Pitch OnlyNote(const TENTRY& entry)
{
    EXPECT_EQ(entry.noteCount, 1);
    return PitchOf(entry.notes[0].pitchWord);
}

class RestToNote : public MeasuresDocument {
protected:
    void SetUp() override
    {
        MeasuresDocument::SetUp();
        AppendMeasure();
        savedMode = SetPercussionStaffMode(false);
        LoadedPercussionNotes.SetCount(0);
        TransposedDisplay = false;
    }
    void TearDown() override
    {
        TransposedDisplay = false;
        LoadedPercussionNotes.SetCount(0);
        SetPercussionStaffMode(savedMode);
        MeasuresDocument::TearDown();
    }

    static void StoreStaff(const StaffRecord& record)
    {
        ASSERT_GE(SaveOtherArrayData(kStaffRecordTag, kStaff, 0, &record, int32_t(sizeof record), true), 0);
    }
    static void StoreClef(int16_t clef)
    {
        GFHOLD holder;
        holder.clef = clef;
        ASSERT_TRUE(holder.Save(kStaff, 1));
    }
    // An instrument whose header says `stringCount` strings, with the
    // first six string keys stored.
    static void StoreInstrument(uint16_t id, uint16_t stringCount, const SCStringData (&firstSix)[6])
    {
        FretInstrumentRec header;
        header.noOfFrets = 20;
        header.noOfStrings = stringCount;
        uint8_t block[sizeof header];
        std::memcpy(block, &header, sizeof header);
        for (int16_t i = 0; i < kFretInstrumentHeaderIncidences; ++i)
            ASSERT_TRUE(SaveOtherRecord(kFretInstrumentTag, id, i, block + 12 * i));
        ASSERT_TRUE(SaveOtherRecord(kFretInstrumentTag, id, kFretInstrumentHeaderIncidences, firstSix));
    }
    // A rest placed by the layer settings.
    static TENTRY Rest(int32_t number = kEntry)
    {
        TENTRY entry;
        entry.entryNumber = number;
        entry.flags = uint32_t(kEntryValid) | kEntryRestAtLayerPosition;
        return entry;
    }

    bool savedMode = false;
};

}  // namespace

TEST_F(RestToNote, TheNoteLiesOnTheReferenceLineUnderTheClefAndKeyInEffect)
{
    struct Case {
        int16_t clef;
        uint16_t keyCode;
        int16_t refLineStep;
        Pitch expected;
    };
    const Case cases[] = {
        {kTreble, 0, -4, {6, 0}},           // B above middle C, the middle line
        {kAlto, 0, -4, {0, 0}},             // middle C
        {kBass, 0, -4, {-6, 0}},            // D below middle C
        {kTreble, kTwoSharps, -4, {5, 0}},  // the same B, counted from the tonic D
        {kTreble, 0, -2, {8, 0}},           // a staff whose reference line is a line higher
    };
    for (const Case& c : cases) {
        StaffRecord record;
        record.refLineStep = c.refLineStep;
        StoreStaff(record);
        StoreClef(c.clef);
        const KeySpec key(c.keyCode);
        TENTRY entry = Rest();
        entry.RestToDefaultNote(kStaff, 1, 0, &key);
        const Pitch pitch = OnlyNote(entry);
        EXPECT_EQ(pitch.displacement, c.expected.displacement) << c.clef << " " << c.keyCode;
        EXPECT_EQ(pitch.alteration, c.expected.alteration) << c.clef << " " << c.keyCode;
        EXPECT_EQ(entry.flags & (kEntryIsNote | kEntryRestAtLayerPosition), kEntryIsNote);
        EXPECT_EQ(PackedValue(entry.notes[0].noteWord), kNoteInUse | (1u << 16));
        EXPECT_EQ(entry.refNotes[0], entry.notes[0]);
        EXPECT_EQ(entry.flags & kEntryHasNoteDetails, 0u);
    }
}

TEST_F(RestToNote, ATransposingStaffUsesItsTranspositionClefOnlyWhileItIsShown)
{
    StaffRecord record;
    record.clefWord = uint16_t(kBass << 8);
    record.transposition = int16_t(0x8000);
    StoreStaff(record);
    StoreClef(kTreble);
    for (const bool shown : {false, true}) {
        TransposedDisplay = shown;
        TENTRY entry = Rest();
        entry.RestToDefaultNote(kStaff, 1, 0, nullptr);
        EXPECT_EQ(OnlyNote(entry).displacement, shown ? -6 : 6) << shown;
    }
}

TEST_F(RestToNote, APercussionStaffTakesTheNoteTypeAtItsLevelAndStoresIt)
{
    StaffRecord record;
    record.flagsA = kStaffFlagPercussion;
    StoreStaff(record);
    StoreClef(kBass);  // a percussion staff places notes as the treble clef does
    PercussionNoteInfo snare;
    snare.percNoteType = 38;
    snare.hLev = 6;
    LoadedPercussionNotes.Append(1, &snare);

    TENTRY entry = Rest();
    entry.RestToDefaultNote(kStaff, 1, 0, nullptr);
    EXPECT_EQ(OnlyNote(entry).displacement, 6);
    EXPECT_FALSE(IsPercussionStaffMode());  // switched on only while the note was added
    EXPECT_EQ(entry.flags & kEntryHasNoteDetails, kEntryHasNoteDetails);
    EXPECT_EQ(PercNoteCode(kEntry, 1).noteType, 38);

    // Without a note type at that level nothing is stored; a loose entry stores nothing.
    LoadedPercussionNotes.SetCount(0);
    TENTRY other = Rest(kEntry + 1);
    other.RestToDefaultNote(kStaff, 1, 0, nullptr);
    EXPECT_EQ(other.flags & kEntryHasNoteDetails, 0u);
    EXPECT_FALSE(PercNoteCodeExists(kEntry + 1));
    LoadedPercussionNotes.Append(1, &snare);
    TENTRY loose = Rest(0);
    loose.RestToDefaultNote(kStaff, 1, 0, nullptr);
    EXPECT_EQ(OnlyNote(loose).displacement, 6);
    EXPECT_EQ(loose.flags & kEntryHasNoteDetails, 0u);
}

TEST_F(RestToNote, ATablatureStaffSoundsTheCapoFretOfItsMiddleString)
{
    // A stored four-string instrument: G2 D2 A1 E1.
    StoreInstrument(7, 4, {{43, 0}, {38, 0}, {33, 0}, {28, 0}});

    struct Case {
        uint16_t instrument;  // 0: none stored, the default guitar
        uint16_t capoBytes;
        int16_t string;
        Pitch expected;
    };
    const Case cases[] = {
        {0, 0x0000, 4, {-6, 0}},    // D3, the guitar's fourth string
        {0, 0x0102, 4, {-4, 0}},    // three frets up: F3
        {0, 0x0001, 4, {-6, 1}},    // D sharp 3 in the key without sharps or flats
        {7, 0x0000, 3, {-16, 0}},   // A1, the stored instrument's third string
    };
    int32_t number = kEntry;
    for (const Case& c : cases) {
        StaffRecord record;
        record.flagsA = kStaffFlagTablature;
        record.fretInstId = c.instrument;
        record.tabBytes = c.capoBytes;
        StoreStaff(record);
        TENTRY entry = Rest(++number);
        entry.RestToDefaultNote(kStaff, 1, 0, nullptr);
        const Pitch pitch = OnlyNote(entry);
        EXPECT_EQ(pitch.displacement, c.expected.displacement) << c.instrument << " " << c.capoBytes;
        EXPECT_EQ(pitch.alteration, c.expected.alteration) << c.instrument << " " << c.capoBytes;
        EXPECT_EQ(entry.flags & kEntryHasNoteDetails, kEntryHasNoteDetails);
        TABALTER alter;
        ASSERT_GE(alter.Find(number, 1), 0);
        EXPECT_EQ(alter.string, c.string);
    }
}

TEST_F(RestToNote, AVoiceTwoPlaceholderMakesWayAndANoteEntryIsLeftAlone)
{
    StoreClef(kTreble);
    TENTRY launcher = Rest();
    launcher.SetNoteCount(1);
    launcher.notes[0].noteWord = kNoteInUse | (uint32_t(kRestNoteId) << 16);
    launcher.RestToDefaultNote(kStaff, 1, 0, nullptr);
    EXPECT_EQ(OnlyNote(launcher).displacement, 6);
    EXPECT_EQ(GetNoteId(launcher.notes[0]), 1);

    TENTRY note = launcher;
    note.notes[0].pitchWord = DisplacementToPitchWord(2, 0);
    note.RestToDefaultNote(kStaff, 1, 0, nullptr);
    EXPECT_EQ(OnlyNote(note).displacement, 2);
}

TEST_F(RestToNote, AddingByDisplacementKeepsTheChordInPitchOrder)
{
    TENTRY entry;
    entry.flags = uint32_t(kEntryValid) | kEntryIsNote;
    const KeySpec& key = GetEmptyKeySpec();
    EXPECT_EQ(entry.AddNoteByDisplacement(4, 0, &key, nullptr), 0);
    EXPECT_EQ(entry.AddNoteByDisplacement(0, 0, &key, nullptr), 0);  // below the G: first
    EXPECT_EQ(entry.AddNoteByDisplacement(2, -1, &key, nullptr), 1);
    ASSERT_EQ(entry.noteCount, 3);
    const int16_t expected[] = {0, 2, 4};
    for (int16_t i = 0; i < 3; ++i) {
        int16_t alteration = 0;
        EXPECT_EQ(PitchWordToDisplacement(entry.notes[i].pitchWord, &alteration), expected[i]);
        EXPECT_EQ(entry.refNotes[i], entry.notes[i]);
    }
    EXPECT_EQ(GetNoteId(entry.notes[1]), 3);  // the E flat, added third
    for (int16_t i = 3; i < kMaxEntryNotes; ++i)
        EXPECT_GE(entry.AddNoteByDisplacement(int16_t(5 + i), 0, &key, nullptr), 0);
    EXPECT_EQ(entry.AddNoteByDisplacement(20, 0, &key, nullptr), -1);  // twelve notes: full
    EXPECT_EQ(entry.noteCount, kMaxEntryNotes);
}

TEST_F(RestToNote, AStoredInstrumentLoadsItsStringsAndAMissingOrDamagedOneStaysSafe)
{
    StoreInstrument(7, 4, {{43, 0}, {38, 0}, {33, 0}, {28, 0}});
    const FretInstrument bass(7);
    EXPECT_EQ(bass.id, 7);
    ASSERT_EQ(bass.rec.noOfStrings, 4);
    const int16_t keys[] = {43, 38, 33, 28};
    for (int32_t k = 1; k <= 4; ++k)
        EXPECT_EQ(bass.GetStringPitch(k), keys[k - 1]) << k;
    EXPECT_EQ(bass.GetStringPitch(5), 0);

    // Nothing stored: the default guitar, under the id asked for.
    const FretInstrument missing(9);
    EXPECT_EQ(missing.id, 9);
    EXPECT_EQ(missing.rec.noOfStrings, 6);
    EXPECT_EQ(missing.GetStringPitch(1), 64);

    // A header claiming more strings than an instrument holds is damaged
    // data: refused before any string list is sized, it loads as the
    // default instrument under the id asked for.
    StoreInstrument(8, 200, {{50, 0}, {51, 0}, {52, 0}, {53, 0}, {54, 0}, {55, 0}});
    const FretInstrument damaged(8);
    EXPECT_EQ(damaged.id, 8);
    ASSERT_EQ(damaged.rec.noOfStrings, 6);
    EXPECT_EQ(damaged.strings.GetCount(), 6);
    EXPECT_EQ(damaged.GetStringPitch(1), 64);
    EXPECT_EQ(damaged.GetStringPitch(6), 40);
    EXPECT_EQ(damaged.GetStringPitch(7), 0);
}

}  // namespace rest_default_note_test
