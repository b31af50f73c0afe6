// Respelling notes for a key keeps their sound: notes become MIDI keys with
// spelling hints, then are spelled in the new key; chord symbols follow.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "../db/record_access_document.h"
#include "velmar/entry/key_table.h"
#include "velmar/chords/chord_assign.h"
#include "velmar/records/entryrec.h"
#include "velmar/entry/key_respelling.h"
#include "velmar/entry/tgraf.h"
#include "velmar/entrydraw/chord_transpose.h"
#include "velmar/records/key_spec.h"
#include "velmar/entry/note_keys.h"
#include "velmar/entry/layer_frame.h"
#include "velmar/entry/pitch_context.h"
#include "velmar/entry/pitch_words.h"
#include "support/packed_value.h"

namespace key_respelling_test {

namespace {

constexpr uint16_t kCMajor = 0x0000;
constexpr uint16_t kDMajor = 0x0002;
constexpr uint16_t kGMajor = 0x0001;
// The low byte of a key word reads as a signed count of sharps: 0x02 is the two sharps of D major,
// and 0xF9 is -7, the seven flats of C flat major.
constexpr uint16_t kCFlatMajor = 0x00F9;

class KeyRespelling : public RecordAccessDocument {
protected:
    // A one-entry frame of the notes (displacement, alteration) in the key.
    static LTGRAF Chord(const std::vector<std::pair<int16_t, int16_t>>& notes)
    {
        LTGRAF frame;
        TENTRY entry;
        entry.flags = kEntryValid | kEntryIsNote;
        entry.notatedDuration = 1024;
        entry.SetNoteCount(int16_t(notes.size()));
        for (size_t i = 0; i < notes.size(); ++i)
            entry.notes[i] = {DisplacementToPitchWord(notes[i].first, notes[i].second), kNoteInUse};
        // Ids are given out here so that later checks mean something: the first respelling pass
        // sets them to 0 and the second must give every note a nonzero id again.
        entry.AssignNoteIds(false, nullptr);
        frame.AppendEntryCopy(entry);
        return frame;
    }
    // Pass the key the notes are spelled in at that moment. The result holds only while the pitch
    // words are real pitch words, so not between the two respelling passes, when they hold plain
    // MIDI keys.
    static std::vector<int16_t> MidiKeys(LTGRAF& frame, const KeySpec& key)
    {
        TENTRY& entry = *frame.GetEntry(0);
        const PitchContext context(&key, entry);
        std::vector<int16_t> keys;
        for (int16_t n = 0; n < entry.noteCount; ++n)
            keys.push_back(NoteToMidiKey(&key, entry.notes[n], context));
        return keys;
    }
};

TEST_F(KeyRespelling, HintsChooseTheStepAMidiKeyIsSpelledOn)
{
    const KeySpec dMajor(kDMajor);
    struct Case {
        const char* name;
        int16_t midiKey;
        uint32_t hint;
        int16_t displacement;
        int16_t alteration;
    };
    // Displacements count scale steps from the tonic D, key 62. Key 65 is either step 2 (F sharp,
    // 66) lowered by one or step 1 (E, 64) raised by one, and the hint decides. Key 78 is 66 plus
    // 12, so step 2 + 7 = 9; key 49 is the D at 50, step -7, lowered.
    const Case cases[] = {
        {"lowered step above", 65, kRespellNeedsAlteration | kRespellLoweredAbove, 2, -1},
        {"raised step below", 65, kRespellNeedsAlteration, 1, 1},
        {"a step of the key itself", 66, 0, 2, 0},
        {"an octave higher", 78, 0, 9, 0},
        {"below the base octave", 49, kRespellNeedsAlteration | kRespellLoweredAbove, -7, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Going in, the pitch word holds a bare MIDI key; RespellNoteForKey replaces it in place
        // with a displacement and alteration, and clears the hints it has used up.
        ENOTE note{uint16_t(c.midiKey), kNoteInUse | c.hint};
        RespellNoteForKey(note, dMajor);
        int16_t alteration = 0;
        EXPECT_EQ(PitchWordToDisplacement(note.pitchWord, &alteration), c.displacement);
        EXPECT_EQ(alteration, c.alteration);
        EXPECT_FALSE(note.noteWord & (kRespellNeedsAlteration | kRespellLoweredAbove | kRespellShowAccidental));
    }
}

TEST_F(KeyRespelling, AShownAccidentalHintBecomesTheShownAccidentalFlag)
{
    // Key 66 is F sharp, a step of D major, so no alteration is involved. The id bits 0x00030000
    // must survive, the low bits 0x1234 must go, and the hint must turn into the flag 0x01000000.
    ENOTE note{66, uint32_t(kNoteInUse) | uint32_t(kRespellShowAccidental) | 0x00030000u | 0x1234u};
    RespellNoteForKey(note, KeySpec(kDMajor));
    EXPECT_EQ(PackedValue(note.noteWord), uint32_t(kNoteInUse) | 0x01000000u | 0x00030000u);
}

TEST_F(KeyRespelling, FirstPassLeavesMidiKeysAndHintsOfAlteredNotes)
{
    const KeySpec cMajor(kCMajor);
    LTGRAF frame = Chord({{0, 0}, {2, -1}, {3, 0}, {4, 1}});  // C, E flat, F, G sharp
    frame.GetEntry(0)->notes[1].noteWord |= 0x40000000;      // tie bits survive
    // After this pass the pitch words are MIDI keys, and the hint bits are all that remembers the
    // old spelling: both bits for a lowered note, only kRespellNeedsAlteration for a raised one,
    // none for an unaltered one.
    frame.RespellNotesInKey(&cMajor);
    const TENTRY& entry = *frame.GetEntry(0);
    // E flat is 64 lowered to 63, and G sharp is 67 raised to 68.
    const uint16_t keys[] = {60, 63, 65, 68};
    const uint32_t hints[] = {0, kRespellNeedsAlteration | kRespellLoweredAbove, 0, kRespellNeedsAlteration};
    for (int n = 0; n < 4; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(entry.notes[n].pitchWord, keys[n]);
        EXPECT_EQ(entry.notes[n].noteWord & (kRespellNeedsAlteration | kRespellLoweredAbove), hints[n]);
        EXPECT_TRUE(entry.notes[n].noteWord & kNoteInUse);
        EXPECT_EQ(GetNoteId(entry.notes[n]), 0);
    }
    EXPECT_TRUE(entry.notes[1].noteWord & 0x40000000);
}

TEST_F(KeyRespelling, CMajorToDMajorKeepsEverySound)
{
    const KeySpec cMajor(kCMajor);
    const KeySpec dMajor(kDMajor);
    for (bool keyTable : {false, true}) {
        SCOPED_TRACE(keyTable ? "hints from the key table" : "hints of the old key");
        // The keys are 60, 63, 65, 67, 68 and 71. Only 67 and 71 are steps of D major, so the
        // other four have to come out with an alteration.
        LTGRAF frame = Chord({{0, 0}, {2, -1}, {3, 0}, {4, 0}, {4, 1}, {6, 0}});  // C E-flat F G G-sharp B
        // The sound is measured before the first pass, because that pass overwrites the pitch
        // words this reading depends on.
        const std::vector<int16_t> before = MidiKeys(frame, cMajor);
        frame.RespellNotesInKey(&cMajor);
        // The key table has to run between the two passes: it works on notes that already hold
        // MIDI keys, and the second pass spells from the hints it finds.
        if (keyTable)
            ApplyKeyTableToEntries(frame, 0, frame.GetEntryCount(), 0, INT_MAX, &dMajor);
        frame.RespellNotesForKey(&dMajor);
        EXPECT_EQ(MidiKeys(frame, dMajor), before);
        const TENTRY& entry = *frame.GetEntry(0);
        for (int16_t n = 0; n < entry.noteCount; ++n)
            EXPECT_NE(GetNoteId(entry.notes[n]), 0);
    }
}

TEST_F(KeyRespelling, ANoteFlattenedInTheOldKeyIsSpelledFlatInTheNewOne)
{
    const KeySpec cMajor(kCMajor);
    const KeySpec dMajor(kDMajor);
    LTGRAF frame = Chord({{2, -1}});  // E flat
    // E flat becomes key 63 with the lowered hint. Without that hint the second pass would have no
    // reason to prefer E lowered to D raised, which sounds the same.
    frame.RespellNotesInKey(&cMajor);
    frame.RespellNotesForKey(&dMajor);
    // E flat lies a step above D in D major, lowered.
    int16_t alteration = 0;
    EXPECT_EQ(PitchWordToDisplacement(frame.GetEntry(0)->notes[0].pitchWord, &alteration), 1);
    EXPECT_EQ(alteration, -1);
}

TEST_F(KeyRespelling, AFormatWithoutStepsEndsTheSearchAfterOneOctave)
{
    KeySpec key(kCMajor);
    // A standard key points at a static table shared with other keys, so the pointer is swapped
    // and the table itself is left unwritten. It is put back at the end, so that the key is not
    // destroyed while pointing at a local array.
    uint32_t* const shared = key.chromaticTable;
    uint32_t noSteps[12] = {};
    key.chromaticTable = noSteps;
    // The three hints cover a plain lookup, a search for the step below and a search for the step
    // above. With no step in the table, each must give up after an octave and answer 0.
    for (uint32_t hint : {0u, uint32_t(kRespellNeedsAlteration), uint32_t(kRespellNeedsAlteration | kRespellLoweredAbove)}) {
        ENOTE note{64, kNoteInUse | hint};
        EXPECT_EQ(RespellStepOfMidiKey(note, key), 0);
        // Nothing is checked afterwards; the call only has to return, since an unbounded search
        // would hang here.
        RespellNoteForKey(note, key);
    }
    key.chromaticTable = shared;
}

TEST_F(KeyRespelling, ChordRootsFollowAKeyChange)
{
    struct Case {
        const char* name;
        uint16_t oldKey;
        uint16_t newKey;
        int32_t mode;
        int16_t degree;
        int16_t newDegree;
        int16_t newAlteration;
    };
    // G is degree 4 of C major and degree 0 of G major. The tonic of C flat major lies at 59, so C
    // at 60 is its degree 0 raised by one. In mode 1 the degree stays 4, so the root moves with
    // the key, from G to A.
    const Case cases[] = {
        {"G keeps its letter as the tonic of G major", kCMajor, kGMajor, 2, 4, 0, 0},
        {"a root across the octave is wrapped into half an octave", kCMajor, kCFlatMajor, 2, 0, 0, 1},
        {"other modes keep the degrees", kCMajor, kDMajor, 1, 4, 4, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChordAssign chord;
        // The degree sits in the low bits; the 0x6000 bits stand beside it and have to come
        // through the transposition unchanged.
        chord.showPlay = uint16_t(0x6000 | c.degree);
        chord.altBass = 0;
        // The new key comes before the old one in the argument list; swapping them would transpose
        // the other way.
        TransposeChordAssign(chord, c.mode, KeySpec(c.newKey), KeySpec(c.oldKey));
        EXPECT_EQ(ChordWordDegree(chord.showPlay), c.newDegree);
        EXPECT_EQ(ChordWordAlteration(chord.showPlay), c.newAlteration);
        EXPECT_EQ(chord.showPlay & 0x6000, 0x6000);
    }
}

TEST_F(KeyRespelling, RespellingAChordRootKeepsItsSound)
{
    for (int16_t degree = 0; degree < 7; ++degree) {
        SCOPED_TRACE(degree);
        const KeySpec cMajor(kCMajor);
        const KeySpec dMajor(kDMajor);
        ChordAssign chord;
        chord.showPlay = uint16_t(0x6000 | degree);
        // The bass gets the same degree as the root, so one value measured beforehand serves for
        // both checks.
        chord.altBass = uint16_t(degree);
        // Both sides are reduced to one octave, because respelling may name the same pitch class
        // in a different octave. This has to be read first, as the transposition rewrites the
        // chord in place.
        const int16_t before = NormalizeMidiKeyToOctave(cMajor, chord.GetRootKey(cMajor));
        TransposeChordAssign(chord, 5, dMajor, cMajor);
        EXPECT_EQ(NormalizeMidiKeyToOctave(dMajor, chord.GetRootKey(dMajor)), before);
        EXPECT_EQ(NormalizeMidiKeyToOctave(dMajor, chord.GetBassKey(dMajor)), before);
    }
}

}  // namespace

}  // namespace key_respelling_test
