// Building a frame entry from its stored entry record.
#include <gtest/gtest.h>

#include "velmar/records/entryrec.h"
#include "velmar/entry/tentry.h"
#include "velmar/entry/layer_frame.h"
#include "support/packed_value.h"

namespace entry_from_stored_test {

// The count comes from the note words, not from the record's noteCount of 5: slot 0 is in use and
// slot 1 is not, so the count is 1 even though slot 2 is in use again. The stopping slot is still
// copied, to both notes and refNotes, while slot 2 ends up zero.
TEST(EntryFromStored, InitFromStoredStopsAfterTheFirstSlotWithoutANote)
{
    // The entry is given old values first, so the checks can tell what the call clears (elapsed,
    // layoutAux2, noteLayouts) from staffRefY, which stays 77.
    ENTRYREC stored;
    stored.entryNumber = 7;
    stored.notatedDuration = 512;
    stored.posOffset = 3;
    stored.flags = kEntryValid | kEntryIsNote;
    stored.flags2 = 0x40;
    stored.noteCount = 5;  // the note words decide
    stored.notes[0] = {0x10, kNoteInUse | 0x10000};
    stored.notes[1] = {0x20, 0x00020000};
    stored.notes[2] = {0x30, kNoteInUse};
    TENTRY entry;
    entry.noteCount = 3;
    entry.notes[2] = {0x40, kNoteInUse};
    entry.elapsed = 900;
    entry.staffRefY = 77;
    entry.layoutAux2 = 5;
    ASSERT_TRUE(entry.EnsureNoteLayouts());
    entry.InitFromStored(stored);
    EXPECT_EQ(entry.entryNumber, 7);
    EXPECT_EQ(entry.notatedDuration, 512);
    EXPECT_EQ(entry.flags2, 0x40);
    EXPECT_EQ(entry.noteCount, 1);
    EXPECT_EQ(entry.notes[1], stored.notes[1]);
    EXPECT_EQ(entry.refNotes[1], stored.notes[1]);
    EXPECT_EQ(PackedValue(entry.notes[2].noteWord), 0u);
    EXPECT_EQ(entry.posOffset, 3);
    EXPECT_EQ(entry.xPos, 0);
    EXPECT_EQ(entry.elapsed, 0);
    EXPECT_EQ(entry.staffRefY, 77);
    EXPECT_EQ(entry.layoutAux2, 0);
    EXPECT_EQ(entry.noteLayouts, nullptr);
    EXPECT_EQ(entry.layoutFlags, kEntryDefaultLayoutFlags);

    // With slot 0 unused the count is 0, yet its pitch word is still copied. Here the stored
    // offset 3 lands in xPos and posOffset is 0, the reverse of the member call above.
    stored.notes[0].noteWord = 0;
    const TENTRY rest = TENTRY::InitFromStoredEntry(stored);
    EXPECT_EQ(rest.noteCount, 0);
    EXPECT_EQ(rest.notes[0].pitchWord, 0x10);
    EXPECT_EQ(rest.xPos, 3);
    EXPECT_EQ(rest.posOffset, 0);
}

// Unlike InitFromStored, which zeroes layoutAux2, Reset leaves it at 9.
TEST(EntryFromStored, ResetKeepsOnlyTheDrawingValue)
{
    // Filling slot 1 and allocating tabNotes first gives Reset something to clear.
    TENTRY entry;
    entry.entryNumber = 4;
    entry.noteCount = 2;
    entry.notes[1] = {0x10, kNoteInUse};
    entry.layoutAux2 = 9;
    ASSERT_TRUE(entry.EnsureTabNotes());
    entry.Reset();
    EXPECT_EQ(entry.entryNumber, 0);
    EXPECT_EQ(entry.noteCount, 0);
    EXPECT_EQ(entry.notes[1].noteWord, 0u);
    EXPECT_EQ(entry.tabNotes, nullptr);
    EXPECT_EQ(entry.layoutAux2, 9);
    EXPECT_EQ(entry.staffSpace, kEntryDefaultStaffSpace);
}

}  // namespace entry_from_stored_test
