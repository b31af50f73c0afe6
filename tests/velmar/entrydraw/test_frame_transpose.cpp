// Transposing the notes of a frame: diatonic moves keep each note's
// alteration relative to the key, chromatic moves keep the sounding
// interval, added notes stay beside the originals, and notes respelled for
// display get their saved spelling back.
#include <gtest/gtest.h>

#include <vector>

#include "../db/record_access_document.h"
#include "velmar/records/entryrec.h"
#include "velmar/entry/tgraf.h"
#include "velmar/records/key_spec.h"
#include "velmar/entry/note_keys.h"
#include "velmar/entry/layer_frame.h"
#include "velmar/entry/pitch_context.h"
#include "velmar/entry/pitch_words.h"
#include "support/packed_value.h"

namespace frame_transpose_test {

constexpr uint32_t kTransposeNoteEntry = kEntryValid | kEntryIsNote;

struct Pitch {
    int16_t displacement;
    int16_t alteration;
};

// A note entry at `elapsed` holding the pitches, ids assigned.
TENTRY MakeTransposeEntry(const std::vector<Pitch>& pitches, int32_t elapsed = 0)
{
    TENTRY entry;
    entry.flags = kTransposeNoteEntry;
    entry.notatedDuration = 1024;
    entry.elapsed = elapsed;
    entry.SetNoteCount(int16_t(pitches.size()));
    for (size_t i = 0; i < pitches.size(); ++i)
        entry.notes[i] = {DisplacementToPitchWord(pitches[i].displacement, pitches[i].alteration), kNoteInUse};
    entry.AssignNoteIds(false, nullptr);
    return entry;
}

Pitch ReadPitch(const ENOTE& note)
{
    Pitch pitch{0, 0};
    pitch.displacement = PitchWordToDisplacement(note.pitchWord, &pitch.alteration);
    return pitch;
}

std::vector<int16_t> SoundingKeys(const TENTRY& entry, const KeySpec* key)
{
    const PitchContext context(key, entry);
    std::vector<int16_t> keys;
    for (int16_t n = 0; n < entry.noteCount; ++n)
        keys.push_back(NoteToMidiKey(key, entry.notes[n], context));
    return keys;
}

}  // namespace frame_transpose_test

using namespace frame_transpose_test;

class FrameTransposeTest : public RecordAccessDocument {};

TEST_F(FrameTransposeTest, DiatonicStepKeepsTheAlterationRelativeToTheKey)
{
    // In D major displacement -1 is the key's C sharp; one step up is D, and
    // C natural (one below the key's C sharp) becomes D flat.
    const KeySpec dMajor{2};
    struct Case {
        Pitch before;
        Pitch after;
        int16_t soundingAfter;
    };
    for (const Case c : {Case{{-1, 0}, {0, 0}, 62}, Case{{-1, -1}, {0, -1}, 61}}) {
        TENTRY entry = MakeTransposeEntry({c.before});
        const uint32_t noteWord = entry.notes[0].noteWord;
        EXPECT_TRUE(entry.TransposeNotes(1, &dMajor, &dMajor, false, false, false));
        const Pitch after = ReadPitch(entry.notes[0]);
        EXPECT_EQ(after.displacement, c.after.displacement);
        EXPECT_EQ(after.alteration, c.after.alteration);
        EXPECT_EQ(SoundingKeys(entry, &dMajor), std::vector<int16_t>{c.soundingAfter});
        // Only the pitch word moves: id and flags stay with the note.
        EXPECT_EQ(PackedValue(entry.notes[0].noteWord), noteWord);
    }
}

TEST_F(FrameTransposeTest, ChromaticIntervalMovesEveryNoteByTheSameSemitones)
{
    const KeySpec cMajor{0};
    struct Case {
        int16_t steps, alteration;
        std::vector<int16_t> expected;
    };
    // Two steps less a semitone: a minor third up (C, D, E to E flat, F, G);
    // two steps down plus a semitone: a minor third down (C to A).
    for (const Case& c : {Case{2, -1, {63, 65, 67}}, Case{-2, 1, {57, 59, 61}}}) {
        LTGRAF frame;
        frame.AppendEntryCopy(MakeTransposeEntry({{0, 0}}, 0));
        frame.AppendEntryCopy(MakeTransposeEntry({{1, 0}}, 1024));
        frame.AppendEntryCopy(MakeTransposeEntry({{2, 0}}, 2048));
        frame.TransposeChromatic(0, 0x7FFFFFFF, c.steps, c.alteration, false, &cMajor, &cMajor, false, false);
        std::vector<int16_t> keys;
        for (int32_t i = 0; i < frame.GetEntryCount(); ++i)
            keys.push_back(SoundingKeys(*frame.GetEntry(i), &cMajor)[0]);
        EXPECT_EQ(keys, c.expected);
    }
    TENTRY c = MakeTransposeEntry({{0, 0}});
    c.TransposeChromatic(2, -1, false, &cMajor, &cMajor, false, false);
    EXPECT_EQ(ReadPitch(c.notes[0]).displacement, 2);
    EXPECT_EQ(ReadPitch(c.notes[0]).alteration, -1);
    c.TransposeChromatic(0, 0, false, &cMajor, &cMajor, false, false);
    EXPECT_EQ(ReadPitch(c.notes[0]).displacement, 2);
}

TEST_F(FrameTransposeTest, AddedNotesStayBesideTheOriginalsWithoutDuplicatePitches)
{
    const KeySpec cMajor{0};
    TENTRY chord = MakeTransposeEntry({{0, 0}, {2, 0}, {4, 0}});
    chord.TransposeNotes(2, &cMajor, &cMajor, false, true, false);
    // C-E-G plus a third higher: E and G fall on notes already there.
    EXPECT_EQ(SoundingKeys(chord, &cMajor), (std::vector<int16_t>{60, 64, 67, 71}));
    for (int16_t n = 0; n < chord.noteCount; ++n)
        EXPECT_NE(GetNoteId(chord.notes[n]), 0) << n;

    std::vector<Pitch> twelve;
    for (int16_t d = 0; d < kMaxEntryNotes; ++d)
        twelve.push_back({int16_t(d * 2), 0});
    TENTRY full = MakeTransposeEntry(twelve);
    full.TransposeNotes(1, &cMajor, &cMajor, false, true, false);
    EXPECT_EQ(full.noteCount, kMaxEntryNotes);
    EXPECT_EQ(ReadPitch(full.notes[0]).displacement, 1);

    LTGRAF frame;
    frame.AppendEntryCopy(MakeTransposeEntry({{0, 0}}));
    frame.TransposeChromatic(0, 0x7FFFFFFF, 4, 0, true, &cMajor, &cMajor, false, false);
    EXPECT_EQ(SoundingKeys(*frame.GetEntry(0), &cMajor), (std::vector<int16_t>{60, 67}));
}

TEST_F(FrameTransposeTest, RestoringGivesRespelledNotesTheirSavedSpellingBack)
{
    const KeySpec cMajor{0};
    // Note 0 shows D flat for a saved E flat; moving the saved spelling one
    // step back lands on D flat, so it comes back as E flat and is marked as
    // shown respelled. Note 1 is marked too, but its saved copy does not fit:
    // it simply moves. Note 2 has no mark and moves.
    TENTRY entry = MakeTransposeEntry({{1, -1}, {3, 0}, {5, 0}});
    entry.refNotes[0] = {DisplacementToPitchWord(2, -1), entry.notes[0].noteWord};
    entry.refNotes[1] = {DisplacementToPitchWord(0, 0), entry.notes[1].noteWord};
    entry.SetNoteEnharmonicMemo(0, true);
    entry.SetNoteEnharmonicMemo(1, true);
    entry.TransposeNotes(1, &cMajor, &cMajor, true, false, true);
    struct Expected {
        Pitch pitch;
        bool shownRespelled;
    };
    const Expected expected[] = {{{2, -1}, true}, {{4, 0}, false}, {{6, 0}, false}};
    for (int16_t n = 0; n < 3; ++n) {
        const Pitch pitch = ReadPitch(entry.notes[n]);
        EXPECT_EQ(pitch.displacement, expected[n].pitch.displacement) << n;
        EXPECT_EQ(pitch.alteration, expected[n].pitch.alteration) << n;
        EXPECT_EQ(entry.IsNoteEnharmonic(n), expected[n].shownRespelled) << n;
    }
    // With the key flag the pitch words are read through the key.
    EXPECT_EQ(entry.rawPitch, 0);
}

TEST_F(FrameTransposeTest, RangeStepsZeroAndFlagMasksAreHonoured)
{
    const KeySpec cMajor{0};
    LTGRAF frame;
    frame.AppendEntryCopy(MakeTransposeEntry({{0, 0}}, 0));
    frame.AppendEntryCopy(MakeTransposeEntry({{0, 0}}, 1024));
    TENTRY rest;
    rest.flags = kEntryValid;
    rest.elapsed = 2048;
    frame.AppendEntryCopy(rest);
    EXPECT_FALSE(frame.TransposeDiatonic(0, 0x7FFFFFFF, 0, &cMajor, &cMajor, false, false));
    EXPECT_EQ(ReadPitch(frame.GetEntry(0)->notes[0]).displacement, 0);
    // Only the entry starting inside [0, 1000] moves.
    EXPECT_TRUE(frame.TransposeDiatonic(0, 1000, 3, &cMajor, &cMajor, false, false));
    EXPECT_EQ(ReadPitch(frame.GetEntry(0)->notes[0]).displacement, 3);
    EXPECT_EQ(ReadPitch(frame.GetEntry(1)->notes[0]).displacement, 0);
    // Without the key flag the entry's pitch words are taken as they stand.
    EXPECT_EQ(frame.GetEntry(0)->rawPitch, 1);

    frame.GetEntry(0)->flags |= 0x18;
    frame.MaskEntryFlags(0xFFFFFFE7, 0xFFFF);
    EXPECT_EQ(frame.GetEntry(0)->flags & 0x18, 0u);
    EXPECT_EQ(frame.GetEntry(0)->flags & kTransposeNoteEntry, kTransposeNoteEntry);

    TENTRY& entry = *frame.GetEntry(1);
    entry.SetFlag0400(false);
    EXPECT_EQ(entry.flags2 & 0x0400, 0x0400);
    entry.SetFlag0400(true);
    EXPECT_EQ(entry.flags2 & 0x0400, 0);
}
