// The notes of one entry, its per-note values and the note selection.
#include <gtest/gtest.h>

#include "velmar/records/entryrec.h"
#include "velmar/entry/tgraf.h"
#include "velmar/entry/layer_frame.h"
#include "velmar/entry/pitch_context.h"
#include "velmar/entry/pitch_words.h"
#include "support/packed_value.h"

namespace entry_notes_test {

namespace {

// Exercises the note slots of single TENTRY objects built in memory: resizing, index bounds, grace
// cycling, packed per-note bits, sorting and selection. Chord fills slots and reference notes from
// displacements, the tests act on the entry directly, and Displacement turns pitch words back for
// checking. The note selection is one shared object outside the entries, matched to them by entry
// number, so the tests that select notes run under a fixture that resets it.
constexpr uint32_t kNote = kEntryValid | kEntryIsNote;

// A note entry with notes at the displacements, ids 1, 2, ... in slot order.
TENTRY Chord(std::initializer_list<int16_t> displacements, int32_t number = 10)
{
    TENTRY entry;
    entry.entryNumber = number;
    entry.flags = kNote;
    // The count is set before the slots are filled, because resizing itself writes the slots it
    // adds and clears those above the count.
    entry.SetNoteCount(int16_t(displacements.size()));
    int16_t i = 0;
    for (int16_t d : displacements) {
        entry.notes[i].pitchWord = DisplacementToPitchWord(d, 0);
        // The id sits in the upper 16 bits, one above the slot: slot 2 gets 3 << 16, or
        // 0x00030000, beside kNoteInUse.
        entry.notes[i].noteWord = kNoteInUse | (uint32_t(i + 1) << 16);
        entry.refNotes[i] = entry.notes[i];
        ++i;
    }
    return entry;
}

int16_t Displacement(const ENOTE& note)
{
    int16_t alteration = 0;
    return PitchWordToDisplacement(note.pitchWord, &alteration);
}

// Resets the shared selection on both sides of a test. One left behind could match a later entry
// of the same number, and Chord numbers its entries 10 unless told otherwise.
class NoteSelectionTest : public ::testing::Test {
protected:
    void SetUp() override { GetNoteSelection() = NoteSelection(); }
    void TearDown() override { GetNoteSelection() = NoteSelection(); }
};

}  // namespace

TEST(EntryNotes, SetNoteCountOnARestGivesEmptyNotesAndClearsWhenShrunk)
{
    TENTRY entry;
    entry.SetNoteCount(3);
    EXPECT_EQ(entry.noteCount, 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(PackedValue(entry.notes[i].noteWord), kNoteInUse) << i;
        EXPECT_EQ(entry.notes[i].pitchWord, 0) << i;
        EXPECT_EQ(PackedValue(entry.refNotes[i].noteWord), 0u) << i;
    }
    // Slot 2 gets a pitch in both arrays so that shrinking to one note has something to clear.
    entry.notes[2].pitchWord = 0x50;
    entry.refNotes[2] = entry.notes[2];
    entry.SetNoteCount(1);
    for (int i = 1; i < kMaxEntryNotes; ++i) {
        EXPECT_EQ(PackedValue(entry.notes[i].noteWord), 0u) << i;
        EXPECT_EQ(entry.refNotes[i].pitchWord, 0) << i;
    }
}

TEST(EntryNotes, SetNoteCountKeepsTheNotesBelowTheCountAndClearsEveryWordAbove)
{
    for (int16_t count = 0; count <= kMaxEntryNotes; ++count) {
        TENTRY entry;
        entry.SetNoteCount(kMaxEntryNotes);
        for (int16_t i = 0; i < kMaxEntryNotes; ++i) {
            // Notes and reference notes get different values, so a mix-up between the arrays
            // shows. With a count of 2, slots 0 and 1 keep 0x100 and 0x101 while slot 2 and up
            // read zero.
            entry.notes[i] = {uint16_t(0x100 + i), 0x80000000u | uint32_t(i)};
            entry.refNotes[i] = {uint16_t(0x200 + i), 0x40000000u | uint32_t(i)};
        }
        entry.SetNoteCount(count);
        EXPECT_EQ(entry.noteCount, count);
        for (int16_t i = 0; i < kMaxEntryNotes; ++i) {
            const bool kept = i < count;
            EXPECT_EQ(entry.notes[i].pitchWord, kept ? 0x100 + i : 0) << count << " " << i;
            EXPECT_EQ(PackedValue(entry.notes[i].noteWord), kept ? 0x80000000u | uint32_t(i) : 0u) << count << " " << i;
            EXPECT_EQ(entry.refNotes[i].pitchWord, kept ? 0x200 + i : 0) << count << " " << i;
            EXPECT_EQ(PackedValue(entry.refNotes[i].noteWord), kept ? 0x40000000u | uint32_t(i) : 0u)
                << count << " " << i;
        }
    }
}

TEST(EntryNotes, SetNoteCountIsClampedToWhatAnEntryHolds)
{
    struct Case {
        int16_t asked, count;
    } cases[] = {{13, 12}, {100, 12}, {-1, 0}, {12, 12}};
    for (const Case& c : cases) {
        TENTRY entry;
        entry.SetNoteCount(c.asked);
        EXPECT_EQ(entry.noteCount, c.count) << c.asked;
    }
}

TEST(EntryNotes, SetNoteCountGrowsTheBuffersHeld)
{
    TENTRY entry;
    entry.SetNoteCount(1);
    // The tab buffer is made while the entry has one note, so the later count of 4 must enlarge it
    // and carry fret 5 over. The layout buffer was not asked for and stays at capacity 0.
    ASSERT_TRUE(entry.EnsureTabNotes());
    entry.tabNotes[0].fret = 5;
    entry.SetNoteCount(4);
    EXPECT_EQ(entry.GetTabNoteCapacity(), 4);
    EXPECT_EQ(entry.tabNotes[0].fret, 5);
    EXPECT_EQ(entry.GetNoteLayoutCapacity(), 0);
}

TEST(EntryNotes, NoteIndicesOutsideTheSlotsReadAndWriteNothing)
{
    TENTRY entry = Chord({0, 2});
    const TENTRY before = entry;
    // Index 12 is the first past the last slot and -1 lies just below the first.
    for (int16_t index : {int16_t(-1), int16_t(12), int16_t(40)}) {
        entry.SetNoteEnharmonic(index, true);
        entry.SetNoteEnharmonicMemo(index, true);
        entry.SetNoteLayoutBits(index, 3);
        entry.SetNoteY(index, 99, 9);
        entry.CopyNoteWithin(index, 0);
        entry.CopyNoteFrom(0, before, index);
        EXPECT_FALSE(entry.IsNoteEnharmonic(index));
        EXPECT_FALSE(entry.GetNoteEnharmonicMemo(index));
        EXPECT_EQ(entry.GetNoteLayoutBits(index), 0);
    }
    EXPECT_EQ(entry.enharmonicBits, 0);
    EXPECT_EQ(entry.enharmonicMemo, 0);
    EXPECT_EQ(entry.noteLayoutBits, 0u);
    EXPECT_EQ(entry.noteCount, 2);
    EXPECT_EQ(entry.notes[0], before.notes[0]);
}

TEST(EntryNotes, CycleGraceStepsThroughTheStates)
{
    TENTRY eighth = Chord({0});
    eighth.notatedDuration = 512;
    eighth.posOffset = 4;
    // An eighth goes from plain to grace, to slashed grace, back to plain; the fourth step shows
    // the cycle starting again.
    struct Step {
        bool grace, slash;
    } steps[] = {{true, false}, {true, true}, {false, false}, {true, false}};
    for (const Step& s : steps) {
        eighth.CycleGrace();
        EXPECT_EQ((eighth.flags & kEntryGraceNote) != 0, s.grace);
        EXPECT_EQ((eighth.flags2 & kEntryFlags2GraceSlash) != 0, s.slash);
    }
    EXPECT_EQ(eighth.posOffset, 0);

    // A quarter has no slashed state: the second call already brings it back to plain.
    TENTRY quarter = Chord({0});
    quarter.notatedDuration = 1024;
    quarter.CycleGrace();
    quarter.CycleGrace();
    EXPECT_EQ(quarter.flags & kEntryGraceNote, 0u);
    EXPECT_EQ(quarter.flags2 & kEntryFlags2GraceSlash, 0);
}

TEST(EntryNotes, LayoutBitsOriginsAndStemFlags)
{
    TENTRY entry = Chord({0, 1});
    // Each note has two bits in noteLayoutBits, so value 2 for note 1 is 2 << 2, or 0x8.
    entry.SetNoteLayoutBits(1, 2);
    EXPECT_TRUE(entry.IsNoteLayout2(1));
    EXPECT_TRUE(entry.IsNoteLayout0or2(1));
    EXPECT_TRUE(entry.IsNoteLayout0(0));
    EXPECT_EQ(entry.noteLayoutBits, 0x8u);
    // Without the origins buffer the getter answers false, here even with null outputs.
    EXPECT_FALSE(entry.GetNoteOrigin(0, nullptr, nullptr));
    ASSERT_TRUE(entry.EnsureNoteOrigins());
    entry.SetNoteOrigin(1, 3, 44);
    int16_t id = 0;
    int32_t number = 0;
    ASSERT_TRUE(entry.GetNoteOrigin(1, &id, &number));
    EXPECT_EQ(id, 3);
    EXPECT_EQ(number, 44);
    // Both stem modes share the two bits 0x60, so setting one replaces the other.
    entry.SetStemMode3Flag(true);
    EXPECT_EQ(entry.staffFlags & 0x60, 0x40u);
    entry.SetStemMode2Flag(true);
    EXPECT_EQ(entry.staffFlags & 0x60, 0x20u);
    TENTRY rest;
    // The limit is the slot range, not the note count: a rest with no notes still takes a y in
    // slot 0.
    rest.SetNoteY(0, 640, 2);
    EXPECT_EQ(rest.noteY[0], 640);
}

TEST_F(NoteSelectionTest, SortingAChordEnteredTopDownCarriesItsNotesBelongings)
{
    // Sorting turns 4, 2, 0 into 0, 2, 4, so what belonged to slot 0 must be found at slot 2.
    TENTRY entry = Chord({4, 2, 0});
    entry.SetNoteEnharmonic(0, true);
    entry.SelectNote(0, true);
    const PitchContext context(nullptr, false, false, 0);
    EXPECT_TRUE(entry.SortNotes(context));
    EXPECT_EQ(Displacement(entry.notes[0]), 0);
    EXPECT_EQ(Displacement(entry.notes[2]), 4);
    EXPECT_EQ(entry.refNotes[2].pitchWord, DisplacementToPitchWord(4, 0));
    EXPECT_TRUE(entry.IsNoteEnharmonic(2));
    EXPECT_FALSE(entry.IsNoteEnharmonic(0));
    EXPECT_TRUE(entry.IsNoteSelected(2));
    EXPECT_FALSE(entry.IsNoteSelected(0));
    EXPECT_EQ(entry.flags2 & kEntryFlags2NotesSorted, kEntryFlags2NotesSorted);
    // A chord already in order reports no change.
    EXPECT_FALSE(entry.SortNotes(context));
    EXPECT_TRUE(entry.AreNotesSorted(nullptr));
}

TEST_F(NoteSelectionTest, SelectionFollowsTheEntryNumber)
{
    TENTRY first = Chord({0, 2}, 10);
    // The selection's end is elapsed plus actual duration: 1024 + 512 = 1536.
    first.elapsed = 1024;
    first.actualDuration = 512;
    TENTRY second = Chord({0, 2, 4}, 11);
    first.SelectNote(1, true);
    EXPECT_TRUE(first.IsNoteSelected(1));
    EXPECT_EQ(GetNoteSelection().end, 1536);
    second.SelectAllNotes(true);
    EXPECT_FALSE(first.HasSelection());  // selecting in another entry cleared it
    EXPECT_TRUE(second.AreAllNotesSelected());
    EXPECT_EQ(second.CountSelectedNotes(), 3);
    // Selecting each note is not the same as selecting the entry, which has its own state.
    EXPECT_FALSE(second.IsEntrySelected());
    second.SelectWholeEntry(true);
    EXPECT_TRUE(second.IsEntrySelected());

    // A rest has no notes to mark, yet selecting it whole also answers true for all notes.
    TENTRY rest;
    rest.entryNumber = 12;
    rest.SelectWholeEntry(true);
    EXPECT_TRUE(rest.AreAllNotesSelected());

    // The frame holds copies, and the rest is found among them because a copy keeps its entry
    // number.
    TGRAF frame;
    frame.AppendEntryCopy(first);
    frame.AppendEntryCopy(rest);
    int32_t index = 0;
    EXPECT_EQ(frame.FindSelectedEntry(&index), frame.GetEntry(1));
    EXPECT_EQ(index, 1);
    // An empty mask alone means no selection, though the entry number is still set; the search
    // then writes -1.
    GetNoteSelection().mask = 0;
    EXPECT_EQ(frame.FindSelectedEntry(&index), nullptr);
    EXPECT_EQ(index, -1);
}

}  // namespace entry_notes_test
