// Pitch words, percussion note codes and the pitch context: how a note's
// stored word becomes a placement, and how displacements and MIDI keys
// become pitch words.
#include <gtest/gtest.h>

#include <vector>

#include "../db/record_access_document.h"
#include "velmar/maps/percussion_midi_maps.h"
#include "velmar/maps/percussion_note_info.h"
#include "velmar/db/record_access_entry.h"
#include "velmar/db/record_access_entry_detail.h"
#include "velmar/records/entryrec.h"
#include "velmar/entry/tentry.h"
#include "velmar/records/key_spec.h"
#include "velmar/maps/loaded_percussion_map.h"
#include "velmar/records/perc_note_code.h"
#include "velmar/entry/pitch_context.h"
#include "velmar/entry/pitch_words.h"
#include "support/packed_value.h"

namespace pitch_words_test {

namespace {

// An entry number whose cmper pair is (1, 2).
constexpr int32_t kEntry = 0x00010002;

// The note word carries two things: the in-use flag and the note id in its upper 16 bits. Id 3
// therefore gives kNoteInUse | 0x00030000, the value the transposition tests check for afterwards.
ENOTE NoteWithId(uint16_t pitchWord, uint16_t noteId)
{
    return ENOTE{pitchWord, kNoteInUse | (uint32_t(noteId) << 16)};
}

// Builds the code in memory only. It belongs to no entry until one of the save calls stores it.
PercNoteCode Code(uint16_t noteId, uint16_t type)
{
    PercNoteCode code(noteId);
    code.noteType = type;
    return code;
}

// The percussion mode, the loaded note types and the loaded MIDI maps are global, so the fixture
// resets them on both sides of each test. Tests that need percussion behaviour have to load types
// and switch the mode on themselves.
class PitchWords : public RecordAccessDocument {
protected:
    void SetUp() override
    {
        RecordAccessDocument::SetUp();
        // The setter returns the mode that was in force, which is kept so that TearDown can put it
        // back.
        savedMode = SetPercussionStaffMode(false);
        LoadedPercussionNotes.SetCount(0);
        ClearLoadedPercussionMidiMaps();
    }
    void TearDown() override
    {
        // Globals are restored before the base class takes the document down, the reverse of the
        // order in SetUp.
        SetPercussionStaffMode(savedMode);
        LoadedPercussionNotes.SetCount(0);
        ClearLoadedPercussionMidiMaps();
        RecordAccessDocument::TearDown();
    }

    // Appends to the global list without clearing it, so the order of the pairs is the order in
    // which types are searched. Each pair is a note type and its staff level: {12, 9} puts type 12
    // at displacement 9.
    void LoadTypes(std::initializer_list<std::pair<uint16_t, int16_t>> types)
    {
        for (const auto& [type, level] : types) {
            PercussionNoteInfo info;
            info.percNoteType = type;
            info.hLev = level;
            LoadedPercussionNotes.Add(info);
        }
    }

    bool savedMode = false;
};

// ---- Pitch words -------------------------------------------------------------

TEST(PitchWordBits, DisplacementAndAlterationPackIntoTheWord)
{
    // The upper 12 bits hold the signed displacement. The low 4 bits hold the alteration as sign
    // and magnitude, with bit 3 as the sign. Displacement -3 gives 0xFFD and alteration -1 gives 8
    // | 1 = 9, hence 0xFFD9. The cases at 2047 and -2048 are the ends of the 12-bit range.
    struct Case {
        int16_t displacement;
        int16_t alteration;
        uint16_t word;
    };
    const Case cases[] = {
        {-3, -1, 0xFFD9}, {5, 2, 0x0052}, {0, 0, 0x0000}, {0, -7, 0x000F},
        {-1, 0, 0xFFF0},  {2047, 7, 0x7FF7}, {-2048, -1, 0x8009},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DisplacementToPitchWord(c.displacement, c.alteration), c.word) << c.displacement << " " << c.alteration;
        // With percussion off, the first argument goes into the word as a displacement, not as a
        // MIDI key, and the type pointer may be null.
        EXPECT_EQ(MidiKeyToPitchWord(c.displacement, c.alteration, false, nullptr), c.word);
        // 99 is a value no case expects, so a call that leaves the alteration unwritten makes the
        // test fail.
        int16_t alteration = 99;
        EXPECT_EQ(PitchWordToDisplacement(c.word, &alteration), c.displacement);
        EXPECT_EQ(alteration, c.alteration);
    }
    // Only the alteration's magnitude AND 7 is kept.
    EXPECT_EQ(DisplacementToPitchWord(1, 9), 0x0011);
}

// Displacement counts scale steps from middle C, key 60, with seven to the octave. Key 127 is five
// octaves and a fifth above it: 5 * 7 + 4 = 39. Black keys are spelled as the step below, raised:
// 58 is displacement -2 with alteration 1. Each case is also converted back, so both directions
// must agree.
TEST(PitchWordBits, MidiKeysAreSpelledInTheKeyWithoutSharpsOrFlats)
{
    struct Case {
        int16_t key;
        int16_t displacement;
        int16_t alteration;
    };
    const Case cases[] = {
        {60, 0, 0}, {61, 0, 1}, {62, 1, 0}, {64, 2, 0}, {65, 3, 0}, {66, 3, 1}, {71, 6, 0},
        {72, 7, 0}, {59, -1, 0}, {58, -2, 1}, {48, -7, 0}, {0, -35, 0}, {127, 39, 0}, {1, -35, 1},
    };
    for (const Case& c : cases) {
        int16_t alteration = 99;
        EXPECT_EQ(MidiKeyToDisplacement(c.key, &alteration), c.displacement) << c.key;
        EXPECT_EQ(alteration, c.alteration) << c.key;
        EXPECT_EQ(DisplacementToMidiKey(c.displacement, c.alteration), c.key) << c.key;
    }
}

TEST(PitchWordBits, AKeyGivenSpellsMidiKeysFromItsTonicInItsOwnSpelling)
{
    // Key codes: the signed accidental count in the low byte.
    const KeySpec twoSharps(0x0002);
    // The low byte 0xFD is -3 when read as signed, which means three flats.
    const KeySpec threeFlats(0x00FD);
    // Displacement 0 is now the tonic, not C: 62 in two sharps and 63 in three flats. An
    // alteration is measured against the step as the key already has it. Key 65 lies between the
    // second step (64) and the third (66) in two sharps and is expected as the third lowered,
    // while 64 in three flats is the tonic raised.
    struct Case {
        const KeySpec* key;
        int16_t midiKey;
        int16_t displacement;
        int16_t alteration;
    };
    const Case cases[] = {
        {&twoSharps, 62, 0, 0},   // D, the tonic
        {&twoSharps, 66, 2, 0},   // F sharp: the third step, unaltered in the key
        {&twoSharps, 65, 2, -1},  // F: that step lowered
        {&twoSharps, 73, 6, 0},   // C sharp, the seventh step
        {&twoSharps, 74, 7, 0},   // the tonic an octave up
        {&twoSharps, 61, -1, 0},  // the seventh step below the tonic
        {&threeFlats, 63, 0, 0},  // E flat, the tonic
        {&threeFlats, 68, 3, 0},  // A flat
        {&threeFlats, 70, 4, 0},  // B flat
        {&threeFlats, 64, 0, 1},  // E: the tonic raised
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "key " << c.key->keyCode << " midi " << c.midiKey);
        int16_t alteration = 99;
        EXPECT_EQ(MidiKeyToDisplacement(c.midiKey, &alteration, c.key), c.displacement);
        EXPECT_EQ(alteration, c.alteration);
        EXPECT_EQ(DisplacementToMidiKey(c.displacement, c.alteration, c.key), c.midiKey);
    }
    // No key, or the shared key of code 0, is the spelling of the key without
    // sharps or flats.
    int16_t alteration = 99;
    EXPECT_EQ(MidiKeyToDisplacement(66, &alteration, &GetEmptyKeySpec()), 3);
    EXPECT_EQ(alteration, 1);
    // The alteration pointer is optional; the displacement is returned all the same.
    EXPECT_EQ(MidiKeyToDisplacement(66, nullptr, nullptr), 3);
    EXPECT_EQ(DisplacementToMidiKey(3, 1, &GetEmptyKeySpec()), 66);
}

// The buffer is treated as a 2-byte field followed by a 4-byte field, each reversed in its own
// place. Reversing all six bytes as one run would mix the two fields. A null buffer is accepted.
TEST(PitchWordBits, WordAndLongSwapReversesEachField)
{
    uint8_t bytes[6] = {0x01, 0x02, 0x10, 0x20, 0x30, 0x40};
    SwapWordAndLong(bytes);
    const uint8_t expected[6] = {0x02, 0x01, 0x40, 0x30, 0x20, 0x10};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(bytes[i], expected[i]) << i;
    SwapWordAndLong(nullptr);
}

// ---- Transposition ---------------------------------------------------------------

uint16_t WordOfKey(int16_t key)
{
    int16_t alteration = 0;
    const int16_t displacement = MidiKeyToDisplacement(key, &alteration);
    return DisplacementToPitchWord(displacement, alteration);
}

TEST_F(PitchWords, TranspositionStaysOnTheKeyboard)
{
    struct Case {
        int16_t key;
        int16_t semitones;
        int16_t result;
    };
    // The two ends of the keyboard behave differently. 120 up 10 is held at 127, but a sum of -1
    // comes back as 1 and not 0, as in 5 down 6 and 0 down 1.
    const Case cases[] = {
        {120, 10, 127}, {5, -6, 1}, {6, -6, 0}, {60, 2, 62}, {60, -1, 59}, {64, 0, 64}, {0, -1, 1}, {127, 1, 127},
    };
    for (const Case& c : cases) {
        ENOTE note = NoteWithId(0, 3);
        SetNoteFromMidiKey(c.key, &note, nullptr);
        // Checks the starting pitch first, so that a failure after the transposition can only come
        // from the transposition.
        ASSERT_EQ(note.pitchWord, WordOfKey(c.key)) << c.key;
        TransposeNoteBySemitones(c.semitones, &note, nullptr);
        EXPECT_EQ(note.pitchWord, WordOfKey(c.result)) << c.key << " " << c.semitones;
        // Only the pitch may change. The id in the upper half is what links a note to its
        // percussion code, so losing it would detach the note from that code.
        EXPECT_EQ(PackedValue(note.noteWord), kNoteInUse | (3u << 16));
    }
}

// The key applies to reading only. Displacement 2 in two sharps is F sharp, key 66; up 1 is 67,
// which is stored as displacement 4 counted from C, not as a step of the key. A caller that goes
// on reading the word in the old key would get another pitch.
TEST_F(PitchWords, TranspositionReadsTheNoteInTheKeyGivenAndStoresTheKeyWithoutSharpsOrFlats)
{
    const KeySpec twoSharps(0x0002);
    const KeySpec threeFlats(0x00FD);
    struct Case {
        const KeySpec* key;
        uint16_t pitchWord;  // as stored, read in the key
        int16_t semitones;
        int16_t result;  // MIDI key the note becomes
    };
    const Case cases[] = {
        {nullptr, DisplacementToPitchWord(2, 0), 1, 65},       // E up to F
        {&twoSharps, DisplacementToPitchWord(2, 0), 1, 67},    // F sharp up to G
        {&twoSharps, DisplacementToPitchWord(0, 0), -2, 60},   // D down to C
        {&twoSharps, DisplacementToPitchWord(2, -1), 2, 67},   // F up to G
        {&threeFlats, DisplacementToPitchWord(0, 0), 2, 65},   // E flat up to F
        {&threeFlats, DisplacementToPitchWord(4, 0), 1, 71},   // B flat up to B
        {&twoSharps, DisplacementToPitchWord(60, 0), 10, 127}, // still kept on the keyboard
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "word " << c.pitchWord << " by " << c.semitones);
        ENOTE note = NoteWithId(c.pitchWord, 4);
        TransposeNoteBySemitones(c.semitones, &note, c.key);
        EXPECT_EQ(note.pitchWord, WordOfKey(c.result));
        EXPECT_EQ(PackedValue(note.noteWord), kNoteInUse | (4u << 16));
    }
    // Nothing moves by 0 semitones, whatever the key.
    ENOTE note = NoteWithId(DisplacementToPitchWord(2, 0), 4);
    TransposeNoteBySemitones(0, &note, &twoSharps);
    EXPECT_EQ(note.pitchWord, DisplacementToPitchWord(2, 0));
}

// Key 66 is the unaltered third step in two sharps, so using the key would give displacement 2,
// alteration 0. The expected word is displacement 3 raised with or without a key, and the note's
// id survives.
TEST_F(PitchWords, NoteSetFromAMidiKeyIsSpelledWithoutSharpsOrFlatsInAnyKey)
{
    const KeySpec twoSharps(0x0002);
    for (const KeySpec* key : {static_cast<const KeySpec*>(nullptr), &twoSharps}) {
        ENOTE note = NoteWithId(DisplacementToPitchWord(5, 1), 2);
        SetNoteFromMidiKey(66, &note, key);
        EXPECT_EQ(note.pitchWord, DisplacementToPitchWord(3, 1));  // F raised
        EXPECT_EQ(PackedValue(note.noteWord), kNoteInUse | (2u << 16));
    }
    SetNoteFromMidiKey(66, nullptr, &twoSharps);
}

// The note's type sits at level 9, which would read as key 76. Starting from there, 4 semitones up
// would end at 80. The expected 64 shows that the stored word, middle C, is the starting point.
TEST_F(PitchWords, TranspositionReadsThePitchWordEvenOnAPercussionStaff)
{
    LoadTypes({{12, 9}});
    PercNoteCode code = Code(1, 12);
    ASSERT_GE(SavePercNoteCode(code, kEntry), 0);
    SetPercussionStaffMode(true);

    ENOTE note = NoteWithId(DisplacementToPitchWord(0, 0), 1);  // middle C
    TransposeNoteBySemitones(4, &note, nullptr);
    EXPECT_EQ(note.pitchWord, WordOfKey(64));
    // The mode is global, so a transposition must leave it as it found it.
    EXPECT_TRUE(IsPercussionStaffMode());
    TransposeNoteBySemitones(4, nullptr, nullptr);
}

// ---- Percussion note codes --------------------------------------------------------

TEST_F(PitchWords, AbsentNoteCodeLoadsAsTheNoteWithoutAType)
{
    PercNoteCode code = Code(9, 9);
    code.reserved[1] = 4;
    EXPECT_LT(code.Load(kEntry, 5), 0);
    EXPECT_EQ(code.noteID, 5);
    EXPECT_EQ(code.noteType, 0);
    EXPECT_EQ(code.reserved[1], 0);
    EXPECT_TRUE(code.IsEmpty());
    EXPECT_FALSE(NoteHasPercNoteCode(kEntry, 5));
}

// The return value is the incident, the code's index within its entry. Saving note 2 a second time
// gives 0 again and the count stays at 2, because a code is matched by note id before a new one is
// appended.
TEST_F(PitchWords, SavingOverwritesTheNotesCodeOrAppendsANewOne)
{
    ASSERT_EQ(SavePercNoteCode(Code(2, 40), kEntry), 0);
    ASSERT_EQ(SavePercNoteCode(Code(4, 41), kEntry), 1);
    ASSERT_EQ(SavePercNoteCode(Code(2, 42), kEntry), 0);
    EXPECT_EQ(CountEntryDetailIncidents(kPercNoteCodeTag, kEntry), 2);

    const PercNoteCode two(kEntry, 2);
    EXPECT_EQ(two.noteType, 42);
    PercNoteCode four;
    EXPECT_EQ(four.Load(kEntry, 4), 1);
    EXPECT_EQ(four.noteType, 41);
    EXPECT_TRUE(NoteHasPercNoteCode(kEntry, 4));
    EXPECT_TRUE(PercNoteCodeExists(kEntry));
    EXPECT_FALSE(PercNoteCodeExists(kEntry + 1));

    PercNoteCode byNote = Code(0, 43);
    // The id passed in is written into the caller's object before saving, replacing the 0 it was
    // built with.
    EXPECT_EQ(SavePercNoteCodeForNote(byNote, kEntry, 6), 2);
    EXPECT_EQ(byNote.noteID, 6);
}

// Here the incident decides, not the note id. Saving note 3 at incident 0 overwrites the code of
// note 1, and both kPercNoteCodeCreate and -1 append.
TEST_F(PitchWords, SavingAtAnIncidentStoresThereOrCreates)
{
    ASSERT_EQ(SavePercNoteCodeAt(Code(1, 10), kEntry, kPercNoteCodeCreate), 0);
    ASSERT_EQ(SavePercNoteCodeAt(Code(2, 11), kEntry, -1), 1);
    ASSERT_EQ(SavePercNoteCodeAt(Code(3, 12), kEntry, 0), 0);

    PercNoteCode code;
    ASSERT_TRUE(code.LoadByIncident(kEntry, 0));
    EXPECT_EQ(code.noteID, 3);
    EXPECT_FALSE(code.LoadByIncident(kEntry, 5));
    // A non-zero id is set first so that the reset by the failed LoadOrReset can be seen.
    code.noteID = 8;
    EXPECT_FALSE(code.LoadOrReset(kEntry, 5));
    EXPECT_EQ(code.noteID, 0);
    EXPECT_TRUE(code.LoadOrReset(kEntry, 1));
    EXPECT_EQ(code.noteType, 11);
}

// Incidents close up after a deletion. With note 2 gone, note 3 moves from incident 2 to incident
// 1, so deleting at 2 finds nothing and deleting at 1 removes note 3. Code that deletes while
// stepping through incidents has to allow for this shift.
TEST_F(PitchWords, DeletingNoteCodes)
{
    SavePercNoteCode(Code(1, 10), kEntry);
    SavePercNoteCode(Code(2, 11), kEntry);
    SavePercNoteCode(Code(3, 12), kEntry);

    EXPECT_TRUE(DeletePercNoteCode(kEntry, 2));
    EXPECT_FALSE(DeletePercNoteCode(kEntry, 2));
    EXPECT_TRUE(NoteHasPercNoteCode(kEntry, 3));
    EXPECT_FALSE(DeletePercNoteCodeAt(kEntry, 2));
    EXPECT_TRUE(DeletePercNoteCodeAt(kEntry, 1));
    EXPECT_FALSE(NoteHasPercNoteCode(kEntry, 3));
    EXPECT_TRUE(DeleteAllPercNoteCodes(kEntry));
    EXPECT_FALSE(PercNoteCodeExists(kEntry));
}

TEST_F(PitchWords, IncidentStepEndsWithMinusOne)
{
    SavePercNoteCode(Code(1, 10), kEntry);
    SavePercNoteCode(Code(2, 11), kEntry);
    // -1 means before the first incident. The step leaves -1 again when it runs out, so the same
    // variable can start another pass.
    int16_t index = -1;
    std::vector<int16_t> seen;
    while (NextPercNoteCodeIncident(kEntry, &index))
        seen.push_back(index);
    EXPECT_EQ(seen, (std::vector<int16_t>{0, 1}));
    EXPECT_EQ(index, -1);
    EXPECT_FALSE(NextPercNoteCodeIncident(kEntry, nullptr));
}

// The walk keeps its whole position in the two variables, both starting at 0. It finishes the
// incidents of one entry before going on to the next, and the incident starts again at 0 there.
TEST_F(PitchWords, DocumentWalkVisitsEveryNoteCode)
{
    SavePercNoteCode(Code(1, 10), 5);
    SavePercNoteCode(Code(2, 11), 5);
    SavePercNoteCode(Code(1, 12), kEntry);
    int32_t entry = 0;
    int16_t incident = 0;
    std::vector<std::pair<int32_t, int16_t>> seen;
    while (NextPercNoteCode(&entry, &incident))
        seen.emplace_back(entry, incident);
    EXPECT_EQ(seen, (std::vector<std::pair<int32_t, int16_t>>{{5, 0}, {5, 1}, {kEntry, 0}}));
}

// The steps build on one another. Copy and replace leave the source alone, which is why entry 7
// still has a code for the last move. The replacing forms drop what the target held: after 7
// replaces 6, the code for note 1 in entry 6 is gone.
TEST_F(PitchWords, NoteCodesCopyAndMoveBetweenEntries)
{
    SavePercNoteCode(Code(1, 10), 5);
    SavePercNoteCode(Code(2, 11), 7);

    ASSERT_TRUE(CopyPercNoteCodes(5, 6));
    EXPECT_EQ(PercNoteCode(6, 1).noteType, 10);
    EXPECT_TRUE(PercNoteCodeExists(5));

    ASSERT_TRUE(ReplacePercNoteCodes(7, 6));
    EXPECT_EQ(PercNoteCode(6, 2).noteType, 11);
    EXPECT_FALSE(NoteHasPercNoteCode(6, 1));

    ASSERT_TRUE(MovePercNoteCodes(5, 8));
    EXPECT_FALSE(PercNoteCodeExists(5));
    EXPECT_EQ(PercNoteCode(8, 1).noteType, 10);

    ASSERT_TRUE(MovePercNoteCodesReplacing(7, 8));
    EXPECT_FALSE(PercNoteCodeExists(7));
    EXPECT_EQ(PercNoteCode(8, 2).noteType, 11);
    EXPECT_FALSE(NoteHasPercNoteCode(8, 1));
}

// ---- Placement in a pitch context ------------------------------------------------------

TEST_F(PitchWords, PercussionNotesSitAtTheirTypesLevel)
{
    LoadTypes({{12, 9}, {13, 4}});
    SavePercNoteCode(Code(1, 12), kEntry);
    SavePercNoteCode(Code(2, 99), kEntry);  // a type the loaded map lacks
    const PitchContext context(nullptr, true, false, kEntry);

    struct Case {
        bool mode;
        uint16_t noteId;
        int16_t displacement;
        int16_t alteration;
    };
    const Case cases[] = {
        {true, 1, 9, 0},    // its type's level, unaltered
        {true, 2, -3, -1},  // unknown type: its own pitch word
        {true, 3, -3, -1},  // no code
        {false, 1, -3, -1}, // percussion mode off
    };
    for (const Case& c : cases) {
        // The mode is read at conversion time. The context was built once, before the loop, and
        // still gives different results as the mode changes.
        SetPercussionStaffMode(c.mode);
        int16_t alteration = 99;
        EXPECT_EQ(ConvertNoteWithPitchContext(NoteWithId(0xFFD9, c.noteId), context, &alteration), c.displacement)
            << c.mode << " " << c.noteId;
        EXPECT_EQ(alteration, c.alteration) << c.mode << " " << c.noteId;
    }
}

// A default context is a percussion context with entry number 0. Even with the mode on, the note
// falls back to its own word, 0x0052, which is displacement 5 and alteration 2.
TEST_F(PitchWords, NotesOfEntryZeroAreNeverLookedUp)
{
    LoadTypes({{12, 9}});
    SetPercussionStaffMode(true);
    int16_t alteration = 0;
    EXPECT_EQ(ConvertNoteWithPitchContext(NoteWithId(0x0052, 1), PitchContext(), &alteration), 5);
    EXPECT_EQ(alteration, 2);
    EXPECT_EQ(ConvertNoteWithPitchContext(NoteWithId(0x0052, 1), PitchContext(), nullptr), 5);
}

TEST_F(PitchWords, PitchWordOfANoteIsItsOwn)
{
    const ENOTE note = NoteWithId(0x0031, 1);
    EXPECT_EQ(GetNotePitchWord(note, PitchContext()), 0x0031);
    EXPECT_EQ(GetNotePitchWord(note, PitchContext(nullptr, false, true, kEntry)), 0x0031);
}

// A loaded type passed in overrides the displacement: 12 turns 0 into 9. Type 0 asks for a search
// by level. Types 13 and 14 both sit at 4, so the first one loaded, 13, is written back and the
// alteration is dropped. When nothing matches, displacement and alteration are packed as given and
// the type stays as it was.
TEST_F(PitchWords, PercussionPitchWordRecordsTheTypesLevelWithoutAMidiKey)
{
    LoadTypes({{12, 9}, {13, 4}, {14, 4}});
    struct Case {
        int16_t displacement;
        int16_t alteration;
        uint16_t typeIn;
        uint16_t typeOut;
        uint16_t word;
    };
    const Case cases[] = {
        {0, 0, 12, 12, DisplacementToPitchWord(9, 0)},
        {4, 1, 0, 13, DisplacementToPitchWord(4, 0)},     // first type at the level
        {5, 1, 0, 0, DisplacementToPitchWord(5, 1)},      // no type there
        {2, -1, 77, 77, DisplacementToPitchWord(2, -1)},  // type not loaded
    };
    for (const Case& c : cases) {
        uint16_t type = c.typeIn;
        EXPECT_EQ(MidiKeyToPitchWord(c.displacement, c.alteration, true, &type), c.word) << c.displacement;
        EXPECT_EQ(type, c.typeOut) << c.displacement;
    }
    ENOTE note = NoteWithId(0, 1);
    SetPercussionPitchWord(&note, 14);
    EXPECT_EQ(note.pitchWord, DisplacementToPitchWord(4, 0));
    // Type 0 again starts the search by level, and 9 leads to type 12.
    uint16_t type = 0;
    SetPitchWordFromMidiKey(&note, 9, 0, true, &type);
    EXPECT_EQ(type, 12);
    SetPitchWordFromMidiKey(nullptr, 9, 0, true, &type);
}

// ---- Pitch contexts ---------------------------------------------------------------------

TEST_F(PitchWords, ContextsTakeTheirRulesFromTheEntry)
{
    constexpr uint32_t kAltered = 0x40000000 | 0x00400000;

    TENTRY frameEntry;
    frameEntry.entryNumber = 44;
    frameEntry.flags = kAltered;
    frameEntry.staffFlags = 0;
    const PitchContext pitched(nullptr, frameEntry);
    EXPECT_FALSE(pitched.percussion);
    EXPECT_TRUE(pitched.alteredEntry);
    EXPECT_EQ(pitched.entryNumber, 44);

    frameEntry.staffFlags = 0x2000;
    const PitchContext drums(nullptr, frameEntry);
    EXPECT_TRUE(drums.percussion);
    EXPECT_FALSE(drums.alteredEntry);

    ENTRYREC record;
    record.entryNumber = 45;
    record.flags = 0x40000000;  // only one of the two flags
    const PitchContext stored(nullptr, record);
    EXPECT_FALSE(stored.percussion);
    EXPECT_FALSE(stored.alteredEntry);
    EXPECT_EQ(stored.entryNumber, 45);

    record.flags = kAltered;
    const PitchContext placed(3, 8, record);
    EXPECT_TRUE(placed.alteredEntry);
    EXPECT_EQ(placed.staff, 3);
    EXPECT_EQ(placed.measure, 8);
    EXPECT_EQ(placed.keySpec, nullptr);

    const PitchContext byDefault;
    EXPECT_TRUE(byDefault.percussion);
    EXPECT_EQ(byDefault.entryNumber, 0);
    EXPECT_EQ(byDefault.staff, 0);
}

// Given only a number, the context fetches the flags from the saved entry. Entry 13 was not saved
// and comes out as not altered, with no error. Entry 12 is altered only when the context is not
// percussion.
TEST_F(PitchWords, ContextByEntryNumberReadsTheStoredFlags)
{
    ENTRYREC record;
    record.entryNumber = 12;
    record.flags = kEntryValid | 0x40000000 | 0x00400000;
    record.noteCount = 1;
    ASSERT_TRUE(SaveEntry(&record));

    EXPECT_TRUE(PitchContext(nullptr, false, 12).alteredEntry);
    EXPECT_FALSE(PitchContext(nullptr, true, 12).alteredEntry);
    EXPECT_FALSE(PitchContext(nullptr, false, 13).alteredEntry);
}

// ---- Doubled notes --------------------------------------------------------------------

TENTRY ChordOf(std::initializer_list<uint16_t> words)
{
    TENTRY entry;
    entry.entryNumber = 0;
    uint16_t id = 1;
    for (const uint16_t word : words)
        entry.notes[entry.noteCount++] = NoteWithId(word, id++);
    return entry;
}

// 0x0020 and 0x0021 share displacement 2 and differ only in alteration, which is enough to count
// as doubled. The index reported is that of the first of the pair. A position without such a pair
// gives false.
TEST_F(PitchWords, DoubledNoteIsFoundAtItsPosition)
{
    const TENTRY chord = ChordOf({0x0000, 0x0020, 0x0021, 0x0040});
    int16_t index = -1;
    EXPECT_TRUE(FindDoubledNoteAtPosition(chord, 2, &index));
    EXPECT_EQ(index, 1);
    EXPECT_FALSE(FindDoubledNoteAtPosition(chord, 0, &index));
    EXPECT_FALSE(FindDoubledNoteAtPosition(chord, 4, &index));
    EXPECT_FALSE(FindDoubledNoteAtPosition(chord, 3, &index));
}

// The pair starts in the order 0x0021, 0x0020 and ends with the unaltered note first, so the sort
// takes alteration into account as well as displacement.
TEST_F(PitchWords, DoubledNoteMovesToTheEndAndTheChordIsSortedAgain)
{
    TENTRY chord = ChordOf({0x0000, 0x0021, 0x0020, 0x0040});
    ASSERT_TRUE(MoveDoubledNoteToEnd(chord, 2));
    std::vector<uint16_t> words;
    for (int16_t i = 0; i < chord.noteCount; ++i)
        words.push_back(chord.notes[i].pitchWord);
    EXPECT_EQ(words, (std::vector<uint16_t>{0x0000, 0x0020, 0x0021, 0x0040}));
    EXPECT_FALSE(MoveDoubledNoteToEnd(chord, 4));

    // Twelve notes, two of them with the word 0x0020. The pair is there, yet the move is refused,
    // so callers have to check the result even when they know a note is doubled.
    TENTRY full = ChordOf({0x0000, 0x0020, 0x0020, 0x0030, 0x0040, 0x0050, 0x0060, 0x0070, 0x0080, 0x0090, 0x00A0,
                           0x00B0});
    EXPECT_FALSE(MoveDoubledNoteToEnd(full, 2));
}

}  // namespace

}  // namespace pitch_words_test
