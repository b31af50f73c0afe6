// Adding a played note to an entry: a rest becomes a one-note entry, a chord
// takes the note in pitch order, and a pitch already there or a thirteenth
// note is refused.
#include <gtest/gtest.h>

#include "velmar/records/entryrec.h"
#include "velmar/entry/tentry.h"
#include "velmar/records/key_spec.h"
#include "velmar/entry/layer_frame.h"
#include "velmar/entry/pitch_context.h"
#include "velmar/entry/pitch_words.h"
#include "support/packed_value.h"

namespace {

// Key values (displacements from the tonic of C major): C4 and the notes
// of the chord built around it.
constexpr int16_t kC4 = 0;

// Decodes only the displacement. The alteration is a required output of the conversion and is
// dropped here, so a wrong alteration would not show in tests that rely on this helper.
int16_t DisplacementOf(const TENTRY& entry, int16_t index)
{
    int16_t alteration = 0;
    return PitchWordToDisplacement(entry.notes[index].pitchWord, &alteration);
}

}  // namespace

TEST(AddNoteByMidiKey, ARestBecomesAOneNoteEntryWithNoteIdOne)
{
    const KeySpec key(0);
    TENTRY entry;
    // Starts as a rest so that the add has two flag changes to make: set the note flag and clear
    // the rest position flag.
    entry.flags = kEntryRestAtLayerPosition;
    int16_t index = -1;
    ASSERT_TRUE(entry.AddNoteByMidiKey(kC4, 0, &key, nullptr, &index));
    EXPECT_EQ(index, 0);
    EXPECT_EQ(entry.noteCount, 1);
    EXPECT_TRUE(entry.flags & kEntryIsNote);
    EXPECT_FALSE(entry.flags & kEntryRestAtLayerPosition);
    EXPECT_EQ(GetNoteId(entry.notes[0]), 1);
    EXPECT_EQ(PackedValue(entry.notes[0].noteWord) & kNoteShowAccidental, 0u);
    EXPECT_EQ(DisplacementOf(entry, 0), kC4);
    // The entry keeps a second array of notes, and the add must write the same note word to both.
    EXPECT_EQ(PackedValue(entry.refNotes[0].noteWord), PackedValue(entry.notes[0].noteWord));
}

TEST(AddNoteByMidiKey, ANoteWithAnAlterationShowsItsAccidental)
{
    const KeySpec key(0);
    TENTRY entry;
    // Also covers a null index pointer: a caller that does not need the position may leave it out.
    ASSERT_TRUE(entry.AddNoteByMidiKey(3, 1, &key, nullptr, nullptr));
    EXPECT_NE(PackedValue(entry.notes[0].noteWord) & kNoteShowAccidental, 0u);
}

TEST(AddNoteByMidiKey, APitchAlreadyThereIsRefusedAndChangesNothing)
{
    const KeySpec key(0);
    TENTRY entry;
    ASSERT_TRUE(entry.AddNoteByMidiKey(kC4, 0, &key, nullptr, nullptr));
    ASSERT_TRUE(entry.AddNoteByMidiKey(4, 0, &key, nullptr, nullptr));
    const TENTRY before = entry;
    // 77 is no index the add could give here, so finding it afterwards proves that a refused add
    // leaves the output untouched.
    int16_t index = 77;
    EXPECT_FALSE(entry.AddNoteByMidiKey(4, 0, &key, nullptr, &index));
    EXPECT_EQ(index, 77);
    EXPECT_EQ(entry.noteCount, 2);
    for (int16_t i = 0; i < 2; ++i) {
        EXPECT_EQ(entry.notes[i].pitchWord, before.notes[i].pitchWord);
        EXPECT_EQ(PackedValue(entry.notes[i].noteWord), PackedValue(before.notes[i].noteWord));
    }
}

TEST(AddNoteByMidiKey, AChordOfTwelveRefusesAThirteenth)
{
    const KeySpec key(0);
    TENTRY entry;
    for (int16_t d = 0; d < 12; ++d) {
        // Doubling d gives the twelve distinct displacements 0, 2, ... 22, so none of these adds
        // is refused as a duplicate.
        ASSERT_TRUE(entry.AddNoteByMidiKey(int16_t(d * 2), 0, &key, nullptr, nullptr)) << d;
    }
    EXPECT_EQ(entry.noteCount, 12);
    // 30 is not in the chord yet, so the refusal can only come from the note count.
    EXPECT_FALSE(entry.AddNoteByMidiKey(30, 0, &key, nullptr, nullptr));
    EXPECT_EQ(entry.noteCount, 12);
}

TEST(AddNoteByMidiKey, ALowerNoteReportsItsIndexAfterSorting)
{
    const KeySpec key(0);
    TENTRY entry;
    ASSERT_TRUE(entry.AddNoteByMidiKey(4, 0, &key, nullptr, nullptr));
    ASSERT_TRUE(entry.AddNoteByMidiKey(7, 0, &key, nullptr, nullptr));
    int16_t index = -1;
    ASSERT_TRUE(entry.AddNoteByMidiKey(kC4, 0, &key, nullptr, &index));
    EXPECT_EQ(index, 0) << "inserted into slot 2, sorted to the bottom";
    EXPECT_EQ(DisplacementOf(entry, 0), kC4);
    EXPECT_EQ(DisplacementOf(entry, 1), 4);
    EXPECT_EQ(DisplacementOf(entry, 2), 7);
    // Ids follow the order of adding, not of pitch: 4 got id 1, 7 got id 2 and this note id 3. The
    // id travels with the note when the chord is sorted.
    EXPECT_EQ(GetNoteId(entry.notes[0]), 3);
    ASSERT_TRUE(entry.AddNoteByMidiKey(5, 0, &key, nullptr, &index));
    // The chord is 0, 4, 7 at this point, so 5 lands between 4 and 7.
    EXPECT_EQ(index, 2);
}
