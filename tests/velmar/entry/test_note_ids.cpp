// Note ids: given, kept, found and carried into the stored entry.
#include <gtest/gtest.h>

#include <vector>

#include "../db/record_access_document.h"
#include "velmar/db/record_access_entry.h"
#include "velmar/records/entryrec.h"
#include "velmar/entry/tgraf.h"
#include "velmar/entry/note_keys.h"
#include "velmar/entry/layer_frame.h"
#include "velmar/records/perc_note_code.h"
#include "velmar/entry/pitch_context.h"
#include "velmar/records/tablature_alter.h"
#include "velmar/entry/pitch_words.h"
#include "support/packed_value.h"

namespace note_ids_test {

namespace {

constexpr uint32_t kNote = kEntryValid | kEntryIsNote;

int16_t IdOf(const ENOTE& note)
{
    return int16_t((note.noteWord & kNoteIdMask) >> 16);
}

// A note entry whose notes sit at the displacements with the given ids.
TENTRY Entry(std::vector<int16_t> displacements, std::vector<int16_t> ids, uint32_t flags = kNote)
{
    TENTRY entry;
    entry.flags = flags;
    entry.SetNoteCount(int16_t(displacements.size()));
    for (size_t i = 0; i < displacements.size(); ++i) {
        entry.notes[i].pitchWord = DisplacementToPitchWord(displacements[i], 0);
        entry.notes[i].noteWord = kNoteInUse | (uint32_t(ids[i]) << 16);
    }
    return entry;
}

// A stored note entry of two notes at the displacements given; the first has
// id 1, the second the id given (0: none yet).
ENTRYREC StoredTwoNotes(int32_t entryNumber, int16_t lower, int16_t upper, uint32_t upperId)
{
    ENTRYREC stored;
    stored.entryNumber = entryNumber;
    stored.flags = kNote;
    stored.noteCount = 2;
    stored.notes[0] = {DisplacementToPitchWord(lower, 0), kNoteInUse | (1u << 16)};
    stored.notes[1] = {DisplacementToPitchWord(upper, 0), kNoteInUse | (upperId << 16)};
    return stored;
}

std::vector<int16_t> Ids(const TENTRY& entry)
{
    std::vector<int16_t> ids;
    for (int16_t i = 0; i < entry.noteCount; ++i)
        ids.push_back(IdOf(entry.notes[i]));
    return ids;
}

}  // namespace

TEST(NoteIds, NewNotesGetTheLowestFreeIdsAndAFreedIdIsGivenAgain)
{
    TENTRY chord = Entry({0, 2, 4}, {0, 0, 0});
    EXPECT_TRUE(chord.AssignNoteIds(false, nullptr));
    EXPECT_EQ(Ids(chord), (std::vector<int16_t>{1, 2, 3}));
    EXPECT_FALSE(chord.AssignNoteIds(false, nullptr));
    EXPECT_TRUE(chord.AllNotesHaveIds());

    // The note with id 2 goes; a new note takes its id.
    chord.CopyNoteWithin(1, 2);
    chord.SetNoteCount(2);
    EXPECT_EQ(chord.InsertNote(2), 3);
    EXPECT_EQ(Ids(chord), (std::vector<int16_t>{1, 3, 2}));
    EXPECT_EQ(chord.FindNoteById(2), 2);
    EXPECT_EQ(chord.FindNoteById(5), -1);
}

TEST(NoteIds, ARestsSlotsCarryThePlaceholderUntilTheEntryBecomesANote)
{
    TENTRY rest = Entry({0}, {0}, kEntryValid);
    EXPECT_FALSE(rest.AssignNoteIds(false, nullptr));
    EXPECT_EQ(IdOf(rest.notes[0]), kRestNoteId);
    EXPECT_TRUE(rest.AllNotesHaveIds());

    rest.flags |= kEntryIsNote;
    EXPECT_TRUE(rest.AssignNoteIds(false, nullptr));
    EXPECT_EQ(IdOf(rest.notes[0]), 1);
}

// Ids 13-30 arise only from damaged data; the used-id table holds 1-12.
TEST(NoteIds, IdsBeyondTheTableFromDamagedDataAreGivenAfresh)
{
    TENTRY damaged = Entry({0, 2, 4, 6}, {2, 13, 30, 0});
    EXPECT_TRUE(damaged.AssignNoteIds(false, nullptr));
    EXPECT_EQ(Ids(damaged), (std::vector<int16_t>{2, 1, 3, 4}));
}

TEST(NoteIds, InsertingMovesLaterNotesUpAndAFullEntryIsLeftAlone)
{
    TENTRY chord = Entry({0, 4}, {1, 2});
    chord.SetNoteEnharmonic(1, true);
    EXPECT_EQ(chord.InsertNote(1), 3);
    EXPECT_EQ(chord.notes[1].pitchWord, 0);
    EXPECT_EQ(chord.notes[1].noteWord, kNoteInUse | (3u << 16));
    EXPECT_EQ(IdOf(chord.notes[2]), 2);
    EXPECT_FALSE(chord.IsNoteEnharmonic(1));
    EXPECT_TRUE(chord.IsNoteEnharmonic(2));

    // An index beyond the notes appends.
    EXPECT_EQ(chord.InsertNote(9), 4);
    EXPECT_EQ(IdOf(chord.notes[3]), 4);

    TENTRY full = Entry({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
    const TENTRY before = full;
    EXPECT_EQ(full.InsertNote(0), 12);
    EXPECT_EQ(Ids(full), Ids(before));
    EXPECT_EQ(full.notes[0].pitchWord, before.notes[0].pitchWord);
}

TEST(NoteIds, TheFrameGivesIdsWhileItsEntriesAreValid)
{
    LTGRAF frame;
    ASSERT_TRUE(frame.SetEntryCount(2));
    *frame.GetEntry(0) = Entry({0}, {0});
    *frame.GetEntry(1) = Entry({0}, {0}, kEntryIsNote);  // not valid: the walk stops
    EXPECT_TRUE(frame.AssignNoteIds(false, nullptr));
    EXPECT_EQ(IdOf(frame.GetEntry(0)->notes[0]), 1);
    EXPECT_EQ(IdOf(frame.GetEntry(1)->notes[0]), 0);
    EXPECT_FALSE(frame.AssignNoteIds(false, nullptr));
}

TEST(NoteIds, AStoredEntryFindsItsNoteById)
{
    ENTRYREC stored;
    stored.noteCount = 2;
    stored.notes[0].noteWord = kNoteInUse | (4u << 16);
    stored.notes[1].noteWord = kNoteInUse | (7u << 16);
    stored.notes[2].noteWord = kNoteInUse | (9u << 16);  // beyond the count
    EXPECT_EQ(stored.FindNoteById(7), 1);
    EXPECT_EQ(stored.FindNoteById(9), -1);
}

class StoredNoteIds : public RecordAccessDocument {};

TEST_F(StoredNoteIds, WithUpdateOnlyNotesTheStoredEntryHoldsGetIdsAndAreSaved)
{
    ENTRYREC record;
    record.entryNumber = 40;
    record.flags = kNote;
    record.noteCount = 1;
    record.notes[0] = {DisplacementToPitchWord(2, 0), kNoteInUse};
    ASSERT_TRUE(SaveEntry(&record));

    TENTRY entry = Entry({2, 5}, {0, 0});
    entry.entryNumber = 40;
    EXPECT_TRUE(entry.AssignNoteIds(true, nullptr));
    EXPECT_EQ(Ids(entry), (std::vector<int16_t>{1, 0}));  // the note added only here keeps none
    ENTRYREC saved;
    ASSERT_TRUE(LoadEntry(40, &saved));
    EXPECT_EQ(IdOf(saved.notes[0]), 1);

    TENTRY missing = Entry({2}, {0});
    missing.entryNumber = 41;
    EXPECT_FALSE(missing.AssignNoteIds(true, nullptr));
    EXPECT_EQ(IdOf(missing.notes[0]), 0);
}

TEST_F(StoredNoteIds, WithoutUpdateTheStoredEntryIsNeitherReadNorWritten)
{
    // The stored entry of the same number holds a note without id, and a
    // note of another pitch: without update only the frame's notes change.
    ENTRYREC record;
    record.entryNumber = 40;
    record.flags = kNote;
    record.noteCount = 2;
    record.notes[0] = {DisplacementToPitchWord(2, 0), kNoteInUse};
    record.notes[1] = {DisplacementToPitchWord(9, 0), kNoteInUse};
    ASSERT_TRUE(SaveEntry(&record));

    TENTRY entry = Entry({2, 5, 7, 11}, {0, 2, 0, 0});
    entry.entryNumber = 40;
    EXPECT_TRUE(entry.AssignNoteIds(false, nullptr));
    EXPECT_EQ(Ids(entry), (std::vector<int16_t>{1, 2, 3, 4}));  // notes without a stored twin get ids too
    ENTRYREC saved;
    ASSERT_TRUE(LoadEntry(40, &saved));
    EXPECT_EQ(IdOf(saved.notes[0]), 0);
    EXPECT_EQ(IdOf(saved.notes[1]), 0);
    EXPECT_FALSE(entry.AssignNoteIds(false, nullptr));

    // An entry number the store does not hold changes nothing there either.
    TENTRY loose = Entry({3, 4}, {0, 0});
    loose.entryNumber = 41;
    EXPECT_TRUE(loose.AssignNoteIds(false, nullptr));
    EXPECT_EQ(Ids(loose), (std::vector<int16_t>{1, 2}));
    EXPECT_FALSE(LoadEntry(41, &saved));
}

TEST_F(StoredNoteIds, WithUpdateTheFreeIdsGoToMatchedNotesOnlyAndEachMatchIsSaved)
{
    // Ids 1 and 3 are taken in the frame; of the three notes without id the
    // first and the last have a stored twin (pitch and note word).
    ENTRYREC record;
    record.entryNumber = 50;
    record.flags = kNote;
    record.noteCount = 3;
    record.notes[0] = {DisplacementToPitchWord(0, 0), kNoteInUse};
    record.notes[1] = {DisplacementToPitchWord(6, 0), kNoteInUse};
    record.notes[2] = {DisplacementToPitchWord(8, 0), kNoteInUse};
    ASSERT_TRUE(SaveEntry(&record));

    TENTRY entry = Entry({0, 1, 4, 6}, {0, 1, 3, 0});
    entry.entryNumber = 50;
    entry.SetNoteCount(5);
    entry.notes[4].pitchWord = DisplacementToPitchWord(10, 0);
    entry.notes[4].noteWord = kNoteInUse;
    EXPECT_TRUE(entry.AssignNoteIds(true, nullptr));
    EXPECT_EQ(Ids(entry), (std::vector<int16_t>{2, 1, 3, 4, 0}));
    ENTRYREC saved;
    ASSERT_TRUE(LoadEntry(50, &saved));
    EXPECT_EQ(IdOf(saved.notes[0]), 2);
    EXPECT_EQ(IdOf(saved.notes[1]), 4);
    EXPECT_EQ(IdOf(saved.notes[2]), 0);
}

TEST(FindingNotes, ByPitchTheFirstNoteWithTheKeyValueAndNothingInARest)
{
    TENTRY chord = Entry({-2, 3, 3}, {1, 2, 3});
    chord.staffFlags &= ~kEntryStaffPercussion;
    for (bool perNote : {false, true}) {
        int16_t index = -9;
        ENOTE* found = perNote ? chord.FindNoteWithPitch(3, nullptr, &index) : chord.FindNoteByPitch(3, nullptr, &index);
        EXPECT_EQ(found, chord.notes + 1);
        EXPECT_EQ(index, 1);
        EXPECT_EQ(perNote ? chord.FindNoteWithPitch(7, nullptr, &index) : chord.FindNoteByPitch(7, nullptr, &index),
                  nullptr);
        EXPECT_EQ(index, -1);
    }
    TENTRY rest = Entry({3}, {31}, kEntryValid);
    int16_t index = 0;
    EXPECT_EQ(rest.FindNoteByPitch(3, nullptr, &index), nullptr);
    EXPECT_EQ(index, -1);
}

TEST(FindingNotes, AStoredEntryComparesItselfAndTheOrderOfItsNotes)
{
    ENTRYREC stored = StoredTwoNotes(5, 1, 4, 2);
    EXPECT_TRUE(stored.NotesInOrder(nullptr));
    const PitchContext context(nullptr, stored);
    EXPECT_EQ(stored.FindNoteByPitchWord(GetNotePitchWord(stored.notes[1], context), context), stored.notes + 1);

    ENTRYREC other = stored;
    EXPECT_TRUE(stored.IsEqual(other));
    other.notes[11].noteWord = 1;  // a slot beyond the count still counts
    EXPECT_TRUE(stored.IsNotEqual(other));

    std::swap(stored.notes[0], stored.notes[1]);
    EXPECT_FALSE(stored.NotesInOrder(nullptr));
}

TEST_F(StoredNoteIds, ALooseNoteTakesTheIdItsStoredEntryAssigns)
{
    ENTRYREC record = StoredTwoNotes(50, 0, 3, 0);
    ASSERT_TRUE(SaveEntry(&record));

    ENOTE loose = record.notes[1];
    EXPECT_TRUE(AssignStoredNoteId(50, &loose, nullptr));
    EXPECT_EQ(IdOf(loose), 2);
    // Every note of the entry has an id now: nothing more is assigned.
    ENOTE again = record.notes[1];
    EXPECT_FALSE(AssignStoredNoteId(50, &again, nullptr));
    EXPECT_EQ(again, record.notes[1]);
    EXPECT_FALSE(AssignStoredNoteId(51, &again, nullptr));
}

TEST_F(StoredNoteIds, ByPercussionCodeTheFirstNoteWhoseRecordNamesIt)
{
    TENTRY chord = Entry({0, 2}, {1, 2});
    chord.entryNumber = 60;
    PercNoteCode code;
    code.noteType = 77;
    ASSERT_GE(SavePercNoteCodeForNote(code, 60, 2), 0);
    int16_t index = -9;
    EXPECT_EQ(chord.FindNoteByPercCode(77, &index), chord.notes + 1);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(chord.FindNoteByPercCode(78, &index), nullptr);
    EXPECT_EQ(index, -1);
}

TEST_F(StoredNoteIds, ByTablatureStringTheFirstRecordWhoseNoteTheEntryHolds)
{
    TENTRY chord = Entry({0, 2}, {1, 2});
    chord.entryNumber = 70;
    for (auto [noteId, string] : {std::pair<int16_t, int16_t>{9, 3}, {2, 3}, {1, 3}}) {
        TABALTER alter;
        alter.noteId = noteId;
        alter.string = string;
        ASSERT_GE(alter.Save(70), 0);
    }
    int16_t index = -9;
    EXPECT_EQ(chord.FindNoteByTabValue(3, &index), chord.notes + 1);  // id 9 is no note of the entry
    EXPECT_EQ(index, 1);
    EXPECT_EQ(chord.FindNoteByTabValue(4, &index), nullptr);
    EXPECT_EQ(index, -1);
}

TEST(FindingNotes, AStoredNoteIsFoundByItsMovedKeyAndAnsweredUnmoved)
{
    // C and E in the key without sharps or flats: MIDI keys 60 and 64.
    const ENTRYREC stored = StoredTwoNotes(5, 0, 2, 2);
    struct Case {
        int16_t value;
        int16_t interval;
        bool chromatic;
        int16_t found;  // -1: none
    };
    for (const Case c : {Case{64, 0, false, 1}, Case{63, 0, false, -1}, Case{63, int16_t(0xFF02), true, 0},
                         Case{66, 2, false, 1}, Case{58, int16_t(0x00FF), true, 0}}) {
        const ENOTE* note = stored.FindNoteByMidiKey(c.value, nullptr, c.interval, c.chromatic);
        EXPECT_EQ(note, c.found < 0 ? nullptr : stored.notes + c.found) << c.value << " " << c.interval;
    }
    // Key values: E by a step up sits at F.
    EXPECT_EQ(stored.FindNoteByKeyValue(3, nullptr, 1, true), stored.notes + 1);
    EXPECT_EQ(stored.FindNoteByKeyValue(2, nullptr, 0, false), stored.notes + 1);
    EXPECT_EQ(stored.FindNoteByKeyValue(5, nullptr, 0, false), nullptr);
    EXPECT_EQ(stored.notes[1].pitchWord, DisplacementToPitchWord(2, 0));
}

TEST(NoteKeys, AnIntervalMovesTheStepsAndSoundsTheSemitones)
{
    const PitchContext context;
    struct Case {
        int16_t displacement, alteration, steps, change;
        int16_t expectedDisplacement, expectedAlteration;
    };
    // C by a third down a semitone: E flat; E by a step: F sharp (a major
    // second); G by a step down: F (a major second); nothing moves for (0, 0).
    for (const Case c : {Case{0, 0, 2, -1, 2, -1}, Case{2, 0, 1, 0, 3, 1}, Case{4, 0, -1, 0, 3, 0},
                         Case{4, 0, 0, 0, 4, 0}}) {
        ENOTE note{DisplacementToPitchWord(c.displacement, c.alteration), kNoteInUse};
        TransposeNoteByInterval(&note, c.steps, c.change, nullptr, context);
        int16_t alteration = 0;
        EXPECT_EQ(PitchWordToDisplacement(note.pitchWord, &alteration), c.expectedDisplacement);
        EXPECT_EQ(alteration, c.expectedAlteration);
        EXPECT_EQ(PackedValue(note.noteWord), kNoteInUse);
    }
    EXPECT_EQ(DiatonicStepsToSemitones(9), 16);
    const ENOTE aFlat{DisplacementToPitchWord(5, -1), kNoteInUse};
    EXPECT_EQ(NoteToMidiKey(nullptr, aFlat, context), 68);
}

}  // namespace note_ids_test
