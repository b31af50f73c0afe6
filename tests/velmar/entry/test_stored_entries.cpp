// The stored entry chain, storing frame entries into it, and frame deletion.
#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>
#include <vector>

#include "../db/record_access_document.h"
#include "support/frame_ranges.h"
#include "velmar/db/record_access.h"
#include "velmar/db/record_access_entry_detail.h"
#include "velmar/records/entryrec.h"
#include "velmar/entry/stored_entries.h"
#include "velmar/entry/tentry.h"
#include "velmar/layout/clef_list.h"
#include "velmar/layout/gfhold.h"
#include "velmar/records/frame_record.h"
#include "support/packed_value.h"

namespace stored_entries_test {

namespace {

using Links = std::pair<int32_t, int32_t>;  // previous, next

// Takes both links as given, with 0 for no neighbour, so tests can also build chains that are
// one-sided or cyclic. A failed assertion here leaves only this helper, not the calling test.
void StoreLinked(int32_t number, int32_t prev, int32_t next, uint32_t flags = kEntryValid)
{
    ENTRYREC e;
    e.entryNumber = number;
    e.prevEntry = prev;
    e.nextEntry = next;
    e.flags = flags;
    ASSERT_EQ(StoreEntry(number, &e), number);
}

// Entries first..last linked in order.
void StoreChain(int32_t first, int32_t last)
{
    // The outer links are 0: for 1 to 3 the pairs are (0,2), (1,3) and (2,0). Storing over
    // existing numbers resets their links, which the case loops rely on.
    for (int32_t n = first; n <= last; ++n)
        StoreLinked(n, n == first ? 0 : n - 1, n == last ? 0 : n + 1);
}

// A missing entry gives -1 for both links, which keeps it apart from a stored entry without
// neighbours, whose links are 0.
Links LinksOf(int32_t number)
{
    ENTRYREC e;
    if (!LoadEntry(number, &e))
        return {-1, -1};
    return {e.prevEntry, e.nextEntry};
}

// Frame ids go into the layers in list order, from layer 0. Layers past the end of the list keep
// the holder's initial value.
void StoreHolder(uint16_t staff, uint16_t measure, std::initializer_list<int16_t> frames, uint16_t flag = 0,
                 int16_t clef = 0)
{
    GFHOLD holder;
    holder.flag = flag;
    holder.clef = clef;
    int16_t l = 0;
    for (int16_t f : frames)
        holder.frames[l++] = f;
    ASSERT_TRUE(holder.Save(staff, measure));
}

// The frame's own records besides its entries.
void StoreFrameExtras(uint16_t frameId)
{
    // The values don't matter, only that the records exist. Two option records are stored so that
    // a deletion that stops after the first is caught.
    int16_t words[6] = {1, 2, 3, 4, 5, 6};
    ASSERT_TRUE(SaveOtherRecord(kFrameOptionsTag, frameId, 0, words));
    ASSERT_TRUE(SaveOtherRecord(kFrameOptionsTag, frameId, 1, words));
    ASSERT_TRUE(SaveDetailRecord(kFrameAllowedNotesTag, frameId, 3, 0, words));
}

// True as long as one of the three records is left, so a false result proves that all of them are
// gone.
bool FrameExtrasExist(uint16_t frameId)
{
    return OtherRecordExists(kFrameOptionsTag, frameId, 0) || OtherRecordExists(kFrameOptionsTag, frameId, 1) ||
           DetailRecordExists(kFrameAllowedNotesTag, frameId, 3, 0);
}

class StoredEntries : public RecordAccessDocument {};

}  // namespace

TEST_F(StoredEntries, UnlinkJoinsTheNeighbours)
{
    struct Case {
        int32_t unlinked;
        std::vector<Links> after;  // entries 1 to 3
    };
    const Case cases[] = {
        {2, {{0, 3}, {0, 0}, {1, 0}}},  // A-B-C: A-C
        {1, {{0, 0}, {0, 3}, {2, 0}}},  // the first: the second loses its previous link
        {3, {{0, 2}, {1, 0}, {0, 0}}},
    };
    // An unlinked entry stays stored with both links 0, so the chain has to be rebuilt for each
    // case.
    for (const Case& c : cases) {
        StoreChain(1, 3);
        UnlinkStoredEntry(c.unlinked);
        for (int32_t n = 1; n <= 3; ++n)
            EXPECT_EQ(LinksOf(n), c.after[size_t(n - 1)]) << c.unlinked << ":" << n;
    }
}

// A neighbour is changed only if its link names the unlinked entry. Here 1 points on to 5 and 3
// points back to 7, so both keep their links while entry 2 still loses its own.
TEST_F(StoredEntries, UnlinkLeavesLinksThatDoNotPointBack)
{
    StoreLinked(1, 0, 5);
    StoreLinked(2, 1, 3);  // 1 does not name 2 as its next
    StoreLinked(3, 7, 0);  // 3 does not name 2 as its previous
    UnlinkStoredEntry(2);
    EXPECT_EQ(LinksOf(1), (Links{0, 5}));
    EXPECT_EQ(LinksOf(3), (Links{7, 0}));
    EXPECT_EQ(LinksOf(2), (Links{0, 0}));
    // In memory only: the record's own links are cleared but not saved.
    StoreChain(10, 12);
    ENTRYREC middle;
    ASSERT_TRUE(LoadEntry(11, &middle));
    // The neighbours 10 and 12 are joined in the store, but 11 is cleared only in this copy; its
    // stored record still reads (10, 12).
    EXPECT_TRUE(middle.Unlink());
    EXPECT_EQ(middle.prevEntry, 0);
    EXPECT_EQ(LinksOf(11), (Links{10, 12}));
    EXPECT_EQ(LinksOf(10), (Links{0, 12}));
    // Both links of the copy are 0 by now, so there is nothing left to unlink and the result is
    // false.
    EXPECT_FALSE(middle.Unlink());
    UnlinkStoredEntry(99);  // missing: nothing
}

// A detached run keeps its inner links and loses the outer ones. Taking 2 to 3 out of 1 to 5
// leaves 2-3 as a chain of its own and joins 1 to 4.
TEST_F(StoredEntries, DetachedRunsLeaveTheirNeighboursJoined)
{
    struct Case {
        int32_t first;
        int32_t last;
        std::vector<Links> after;  // entries 1 to 5
    };
    const Case cases[] = {
        {2, 3, {{0, 4}, {0, 3}, {2, 0}, {1, 5}, {4, 0}}},
        {1, 2, {{0, 2}, {1, 0}, {0, 4}, {3, 5}, {4, 0}}},
        {4, 5, {{0, 2}, {1, 3}, {2, 0}, {0, 5}, {4, 0}}},
    };
    for (const Case& c : cases) {
        StoreChain(1, 5);
        DetachEntryRun(c.first, c.last);
        for (int32_t n = 1; n <= 5; ++n)
            EXPECT_EQ(LinksOf(n), c.after[size_t(n - 1)]) << c.first << "-" << c.last << ":" << n;
    }
    // A missing end changes nothing.
    StoreChain(1, 5);
    DetachEntryRun(2, 77);
    EXPECT_EQ(LinksOf(1), (Links{0, 2}));
}

// StoreEntry takes the entry number, then the previous and the next entry. Number 0 makes a new
// entry and returns the number it was given.
TEST_F(StoredEntries, StoringAnEntryLinksItBetweenTheGivenOnes)
{
    StoreChain(1, 3);
    TENTRY entry;
    entry.notatedDuration = 512;
    entry.flags = 0x40000000;
    entry.noteCount = 2;
    entry.notes[0] = {0x0010, kNoteInUse | 0x10000};
    entry.notes[1] = {0x0020, kNoteInUse | 0x20000};
    // New at the end: after 2, which used to be followed by 3.
    const int32_t made = entry.StoreEntry(0, 2, 0);
    ASSERT_GT(made, 3);
    EXPECT_EQ(LinksOf(2), (Links{1, made}));
    EXPECT_EQ(LinksOf(made), (Links{2, 0}));
    // The new entry was stored with no next one, so 3 is cut off from 2 and not moved behind the
    // new entry.
    EXPECT_EQ(LinksOf(3), (Links{0, 0}));
    ENTRYREC stored;
    ASSERT_TRUE(LoadEntry(made, &stored));
    EXPECT_EQ(stored.notatedDuration, 512);
    // The frame entry did not have the valid flag; storing adds it.
    EXPECT_EQ(stored.flags, kEntryValid | 0x40000000u);
    EXPECT_EQ(stored.noteCount, 2);
    EXPECT_EQ(stored.notes[1], entry.notes[1]);
}

TEST_F(StoredEntries, StoringWithMatchingLinksRewritesOnlyTheFields)
{
    StoreChain(1, 3);
    ENTRYREC second;
    ASSERT_TRUE(LoadEntry(2, &second));
    // A used slot far beyond the notes about to be stored, to show that old notes are cleared and
    // not left behind.
    second.notes[5] = {0x50, kNoteInUse};
    second.noteCount = 6;
    SaveEntry(&second);
    TENTRY entry;
    entry.notatedDuration = 2048;
    entry.noteCount = 3;
    entry.notes[0] = {0x10, kNoteInUse};
    entry.notes[1] = {0x20, 0};  // the copy stops at the first slot without a note
    entry.notes[2] = {0x30, kNoteInUse};
    EXPECT_EQ(entry.StoreEntry(2, 1, 3), 2);
    EXPECT_EQ(LinksOf(1), (Links{0, 2}));
    EXPECT_EQ(LinksOf(2), (Links{1, 3}));
    EXPECT_EQ(LinksOf(3), (Links{2, 0}));
    ASSERT_TRUE(LoadEntry(2, &second));
    EXPECT_EQ(second.notatedDuration, 2048);
    // The entry claims 3 notes, but slot 1 is not in use, so only slot 0 is copied and the count
    // becomes 1. Slot 2 is dropped although it holds a note.
    EXPECT_EQ(second.noteCount, 1);
    EXPECT_EQ(PackedValue(second.notes[2].noteWord), 0u);
    EXPECT_EQ(second.notes[5].noteWord, 0u);
    EXPECT_EQ(entry.StoreEntry(99, 1, 3), 0);  // missing entry
}

TEST_F(StoredEntries, StoringMovesAnEntryToItsNewPlace)
{
    StoreChain(1, 4);
    TENTRY entry;
    // 4 goes between 1 and 2: 1-4-2-3.
    EXPECT_EQ(entry.StoreEntry(4, 1, 2), 4);
    EXPECT_EQ(LinksOf(1), (Links{0, 4}));
    EXPECT_EQ(LinksOf(4), (Links{1, 2}));
    EXPECT_EQ(LinksOf(2), (Links{4, 3}));
    // Entry 4 first leaves the end of the chain, which is why 3 now has no next entry.
    EXPECT_EQ(LinksOf(3), (Links{2, 0}));
    // A new first entry before 1 (a missing previous counts as none).
    const int32_t made = entry.StoreEntry(0, 55, 1);
    EXPECT_EQ(LinksOf(made), (Links{0, 1}));
    // Entry 1 gains the new entry before it and keeps 4 after it from the move above.
    EXPECT_EQ(LinksOf(1), (Links{made, 4}));
}

TEST_F(StoredEntries, DeletingFrameEntriesWalksEveryRange)
{
    struct Case {
        bool header;
        std::vector<bool> remain;  // entries 1 to 6
    };
    const Case cases[] = {
        {false, {false, false, false, false, false, true}},
        // The header's first word is a start position, not an entry.
        {true, {true, false, false, false, false, true}},
    };
    for (const Case& c : cases) {
        GetDocumentList().ClearDocument(kDocument);
        // Two chains with no link between them: 4 and 5 can't be reached from the first range, so
        // they go only if the later range is read too.
        StoreChain(1, 3);
        StoreChain(4, 6);
        if (c.header)
            StoreRange(8, 1, 1, kFrameRecordHeader);
        else
            StoreRange(8, 1, 3);
        if (c.header)
            StoreRange(8, 2, 3);
        StoreRange(8, 4, 5);
        int16_t lyric[5] = {1};
        ASSERT_TRUE(SaveEntryDetailRecord(1009, 5, 0, lyric));
        DeleteFrameEntries(8);
        for (int32_t n = 1; n <= 6; ++n)
            EXPECT_EQ(EntryExists(n), c.remain[size_t(n - 1)]) << c.header << ":" << n;
        // Only the entries are deleted; the frame record stays. Entry 6, just past the last range,
        // also stays but loses its link back to 5.
        EXPECT_TRUE(FrameRecordExists(8));
        EXPECT_EQ(LinksOf(6), (Links{0, 0}));
    }
}

TEST_F(StoredEntries, DeletingFrameEntriesTakesTheirDetails)
{
    StoreLinked(1, 0, 0, kEntryValid | 0x200000);
    StoreRange(3, 1, 1);
    int16_t words[5] = {1};
    ASSERT_TRUE(SaveEntryDetailRecord(1009, 1, 0, words));
    ASSERT_TRUE(SaveEntryDetailRecord(1009, 1, 1, words));
    DeleteFrameEntries(3);
    EXPECT_FALSE(EntryExists(1));
    EXPECT_FALSE(EntryDetailRecordExists(1009, 1, 0));
}

// The walk follows next links and never meets 50, so reaching the range's last entry can't be what
// ends it.
TEST_F(StoredEntries, ACyclicChainDoesNotHangTheDeletion)
{
    // 1 -> 2 -> 3 -> 1, and a range whose last entry is not on the cycle.
    StoreLinked(1, 3, 2);
    StoreLinked(2, 1, 3);
    StoreLinked(3, 2, 1);
    StoreLinked(9, 0, 0);  // outside the frame
    StoreRange(4, 1, 50);
    DeleteFrameEntries(4);
    EXPECT_FALSE(EntryExists(1));
    EXPECT_FALSE(EntryExists(2));
    EXPECT_FALSE(EntryExists(3));
    EXPECT_TRUE(EntryExists(9));
}

// The entries go only if the holder's frames are not shared, while the frame record and its extras
// go in all three cases. The holder itself goes once no layer has a frame.
TEST_F(StoredEntries, ClearingALayerFrameFollowsTheHolder)
{
    struct Case {
        uint16_t holderFlag;
        std::vector<int16_t> frames;
        bool entriesRemain;
        bool holderRemains;
    };
    const Case cases[] = {
        {0, {7, 8}, false, true},                         // one of several frames
        {0, {7}, false, false},                           // the last frame: the holder goes
        {kFrameHolderFramesShared, {7, 8}, true, true},   // mirrored: the entries are another measure's
    };
    for (const Case& c : cases) {
        GetDocumentList().ClearDocument(kDocument);
        StoreChain(1, 2);
        StoreRange(7, 1, 2);
        StoreFrameExtras(7);
        // Saved with just the flag, then loaded and filled below, because the helper takes an
        // initializer list and the case's frames are in a vector.
        StoreHolder(1, 1, {}, c.holderFlag);
        GFHOLD holder(1, 1);
        for (size_t i = 0; i < c.frames.size(); ++i)
            holder.frames[i] = c.frames[i];
        holder.Save(1, 1);
        ClearLayerFrame(1, 1, 0);
        EXPECT_EQ(EntryExists(1), c.entriesRemain);
        EXPECT_EQ(EntryExists(2), c.entriesRemain);
        EXPECT_FALSE(FrameRecordExists(7));
        EXPECT_FALSE(FrameExtrasExist(7));
        EXPECT_EQ(GFHOLDExists(1, 1), c.holderRemains);
        // Only a holder that is left can be read back: layer 0 is emptied and layer 1 keeps frame
        // 8.
        if (c.holderRemains) {
            const GFHOLD after(1, 1);
            EXPECT_EQ(after.frames[0], 0);
            EXPECT_EQ(after.frames[1], 8);
        }
    }
    ClearLayerFrame(5, 5, 0);  // no holder: nothing
    ClearLayerFrame(1, 1, 7);  // no such layer: nothing
}

TEST_F(StoredEntries, RemovingTheLastFrameDeletesTheHolderAndItsClefList)
{
    CLEFLIST list;
    CLEFENUM change;
    change.clef = 3;
    list.Add(change);
    list.Save(2);
    // With the clef list flag set, the last argument is the number of the list saved above, not a
    // clef. Frame 7 is in layers 0 and 2; if only one were cleared, the holder would stay.
    StoreHolder(1, 1, {7, 0, 7}, kFrameHolderHasClefList, 2);
    // A range of 0 to 0 gives the frame a record without any entries.
    StoreRange(7, 0, 0);
    DeleteLayerFrame(1, 1, 7);  // the id in both layers goes
    EXPECT_FALSE(GFHOLDExists(1, 1));
    EXPECT_FALSE(ClefListExists(2));
    EXPECT_FALSE(FrameRecordExists(7));
    // A frame whose holder is missing still loses its records.
    StoreRange(9, 0, 0);
    StoreFrameExtras(9);
    DeleteLayerFrame(4, 4, 9);
    EXPECT_FALSE(FrameRecordExists(9));
    EXPECT_FALSE(FrameExtrasExist(9));
    DeleteLayerFrame(4, 4, 0);  // frame id 0: nothing
}

}  // namespace stored_entries_test
