// Transcription record lists: the scratch record, the sort, deletions and
// insertions inside a fixed length, tied pairs and copies.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "velmar/entrydraw/cptr_record.h"

namespace cptr_list_test {

namespace {

// Checks the transcription record list, whose notes end at a terminator record with start INT_MAX
// while the list itself may run on with zeroed records. Note and ListOf build such lists, Keys
// reads back the notes before the terminator, and each test compares these after an edit. The two
// lengths are kept apart throughout: CountRecords() stops at the terminator, GetCount() takes in
// all records. Insertions work inside the fixed length and are refused when there is no room.
CPTRRECORD Note(int32_t start, int32_t end, int16_t key)
{
    CPTRRECORD record{};
    record.start = record.playedStart = start;
    record.end = record.playedEnd = end;
    record.key = key;
    record.playedKey = uint8_t(key);
    record.noteWord = kCptrNoteBit;
    return record;
}

// The notes, a terminator, then zero records up to `length`.
CptrList ListOf(const std::vector<CPTRRECORD>& notes, int32_t length)
{
    CptrList list;
    for (const CPTRRECORD& note : notes)
        list.Append(note);
    list.AppendTerminator();
    // A `length` not above the notes plus the terminator adds nothing: two notes with length 3
    // give a full list.
    while (list.GetCount() < length)
        list.AppendEmpty();
    return list;
}

std::vector<int16_t> Keys(const CptrList& list)
{
    std::vector<int16_t> keys;
    for (int32_t i = 0; i < list.CountRecords(); ++i)
        keys.push_back(list.GetItems()[i].key);
    return keys;
}

}  // namespace

TEST(CptrListAt, OutsideTheListAZeroedScratchRecordAbsorbsWrites)
{
    CptrList empty;
    CPTRRECORD* scratch = empty.At(0);
    ASSERT_NE(scratch, nullptr);
    scratch->start = INT_MAX;
    EXPECT_EQ(empty.GetCount(), 0);
    EXPECT_EQ(empty.At(0)->start, 0) << "zeroed again on every call";

    CptrList list = ListOf({Note(0, 10, 60)}, 3);
    // The list has three records, so 3 is the first index past its end. All three indexes get the
    // scratch record, and the 99 written in one round must be gone in the next.
    for (const int32_t index : {-1, 3, 100}) {
        CPTRRECORD* record = list.At(index);
        EXPECT_EQ(record->key, 0);
        record->key = 99;
    }
    EXPECT_EQ(Keys(list), (std::vector<int16_t>{60}));
    EXPECT_EQ(list.At(0)->key, 60);
}

TEST(CptrListCount, RecordsBeforeTheFirstTerminatorOrTheWholeList)
{
    struct Case {
        const char* what;
        CptrList list;
        int32_t records;
    };
    CptrList noTerminator;
    noTerminator.Append(Note(0, 10, 60));
    noTerminator.Append(Note(10, 20, 62));
    CptrList twoTerminators = ListOf({Note(0, 10, 60)}, 2);
    twoTerminators.AppendTerminator();
    twoTerminators.Append(Note(20, 30, 64));
    Case cases[] = {{"an empty list", CptrList(), 0},
                    {"a terminator alone", ListOf({}, 4), 0},
                    {"notes, a terminator, zero records", ListOf({Note(0, 10, 60), Note(5, 10, 62)}, 8), 2},
                    {"no terminator: the whole list", noTerminator, 2},
                    {"the first of two terminators", twoTerminators, 1}};
    for (const Case& c : cases)
        EXPECT_EQ(c.list.CountRecords(), c.records) << c.what;
}

TEST(CptrListSort, EqualStartsTheLongestFirstThenByKey)
{
    // Both notes ending at 1024 come before the one ending at 512, and among them key 62 before
    // 64.
    CptrList list = ListOf({Note(0, 512, 60), Note(0, 1024, 64), Note(0, 1024, 62)}, 4);
    EXPECT_TRUE(list.SortByStart(0));
    EXPECT_EQ(Keys(list), (std::vector<int16_t>{62, 64, 60}));
    EXPECT_FALSE(list.SortByStart(0)) << "already in order";
}

TEST(CptrListEdits, DeleteRecordKeepsTheCount)
{
    CptrList list = ListOf({Note(0, 10, 60), Note(10, 20, 62)}, 4);
    list.DeleteRecord(0);
    EXPECT_EQ(list.GetCount(), 4);
    EXPECT_EQ(Keys(list), (std::vector<int16_t>{62}));
    // The terminator moved down from 2 to 1 with the records behind the deleted one, and a zeroed
    // record fills the end.
    EXPECT_TRUE(list.GetItems()[1].IsTerminator());
    EXPECT_EQ(list.GetItems()[2].start, 0);
    EXPECT_EQ(list.GetItems()[3].start, 0);
}

TEST(CptrListEdits, DuplicateRecordsIsRefusedWhenTheTerminatorFillsTheLastRecord)
{
    CptrList full = ListOf({Note(0, 10, 60), Note(10, 20, 62)}, 3);
    EXPECT_FALSE(full.DuplicateRecords(1, 0, 0));
    EXPECT_EQ(Keys(full), (std::vector<int16_t>{60, 62}));

    CptrList list = ListOf({Note(0, 10, 60), Note(10, 20, 62), Note(20, 30, 64)}, 6);
    // Copies one record from index 2 to index 1. Opening the gap pushes the source, key 64, to
    // index 3, so reading it at its old index would copy 62 instead.
    EXPECT_TRUE(list.DuplicateRecords(1, 2, 1)) << "a source behind the gap is read where it moved";
    EXPECT_EQ(Keys(list), (std::vector<int16_t>{60, 64, 62, 64}));
    EXPECT_TRUE(list.DuplicateRecords(1, 0, 0));
    EXPECT_EQ(Keys(list), (std::vector<int16_t>{60, 60, 64, 62, 64}));
    // Five notes and the terminator now fill all six records; another copy would push the
    // terminator out.
    EXPECT_FALSE(list.DuplicateRecords(1, 0, 0)) << "now full";
}

TEST(CptrListEdits, MoveRecordsOpensRoomAndRefusesAFullList)
{
    CptrList list = ListOf({Note(0, 10, 60), Note(10, 20, 62)}, 5);
    // Open room at 1: move records 1..2 (the terminator included) up by one.
    EXPECT_TRUE(list.MoveRecords(2, 1, 2));
    *list.At(1) = Note(5, 8, 61);
    // The move leaves the old record at 1 to be overwritten; the terminator went from 2 to 3, so
    // three notes are counted.
    EXPECT_EQ(Keys(list), (std::vector<int16_t>{60, 61, 62}));
    EXPECT_EQ(list.GetItems()[4].start, INT_MAX);
    EXPECT_FALSE(list.MoveRecords(2, 2, 3)) << "the block would reach the last record";
}

TEST(CptrListEdits, LatestEndStopsAtAHeldNote)
{
    EXPECT_EQ(ListOf({}, 2).LatestEnd(), 0);
    EXPECT_EQ(ListOf({Note(0, 300, 60), Note(10, 200, 62)}, 3).LatestEnd(), 300);
    // The end INT_MAX marks a note still held: the scan stops there, so neither it nor the later
    // end 900 counts.
    EXPECT_EQ(ListOf({Note(0, 100, 60), Note(10, INT_MAX, 62), Note(20, 900, 64)}, 4).LatestEnd(), 100);
}

TEST(CptrListEdits, TiedPairsFuseIntoOneRecord)
{
    CPTRRECORD first = Note(0, 512, 60);
    first.noteWord |= kCptrTiedForward;
    CPTRRECORD second = Note(512, 1024, 60);
    second.noteWord |= kCptrTiedFromBefore | kCptrTiedForward;
    CPTRRECORD third = Note(1024, 1536, 60);
    third.noteWord |= kCptrTiedFromBefore;
    CPTRRECORD other = Note(512, 600, 62);
    // Marked as tied from before and starting where the first note ends, but on another key, so it
    // must not be taken for the continuation.
    other.noteWord |= kCptrTiedFromBefore;
    CptrList list = ListOf({first, other, second, third}, 6);
    list.FuseTiedPairs();
    ASSERT_EQ(Keys(list), (std::vector<int16_t>{60, 62}));
    // The chain 512, 1024, 1536 collapses into the first record, which has to be compared again
    // after taking over the second's end and forward tie.
    EXPECT_EQ(list.GetItems()[0].end, 1536);
    EXPECT_EQ(list.GetItems()[0].noteWord & kCptrTiedForward, 0u);
    EXPECT_EQ(list.GetCount(), 6);
}

TEST(CptrListCopy, WithAndWithoutResize)
{
    const CptrList five = ListOf({Note(0, 1, 1), Note(1, 2, 2), Note(2, 3, 3), Note(3, 4, 4), Note(4, 5, 5)}, 8);
    CptrList resized = ListOf({}, 2);
    CopyCptrList(five, resized, true);
    // Five notes and one cleared slot; neither the source's eight records nor the destination's
    // old two set the size.
    EXPECT_EQ(resized.GetCount(), 6);
    for (int16_t i = 0; i < 5; ++i)
        EXPECT_EQ(resized.GetItems()[i].key, i + 1);
    EXPECT_EQ(resized.GetItems()[5].start, 0) << "the slot behind the copy is cleared for the caller's terminator";

    CptrList shorter = ListOf({Note(9, 9, 9)}, 3);
    CopyCptrList(five, shorter, false);
    EXPECT_EQ(shorter.GetCount(), 3);
    // Three of the five notes fit and no terminator does, so the count runs to the end of the
    // list.
    EXPECT_EQ(shorter.CountRecords(), 3) << "the whole destination is filled";

    CptrList longer = ListOf({Note(9, 9, 9), Note(9, 9, 9), Note(9, 9, 9)}, 12);
    CopyCptrList(five, longer, false);
    EXPECT_EQ(Keys(longer), (std::vector<int16_t>{1, 2, 3, 4, 5}));
    // The source has eight records; those of the destination beyond them must be zero.
    for (int32_t i = 8; i < 12; ++i)
        EXPECT_EQ(longer.GetItems()[i].key, 0);
}

TEST(CptrListModule, TheMainListHolds128RecordsBetweenInitAndClear)
{
    EXPECT_TRUE(InitTranscriptionLists());
    EXPECT_EQ(MainCptrList.GetCount(), kMainCptrListRecords);
    EXPECT_EQ(SideCptrList.GetCount(), 0);
    ClearTranscriptionLists();
    EXPECT_EQ(MainCptrList.GetCount(), 0);
}

TEST(CptrRecord, MarkersSwapsAndLyrics)
{
    CPTRRECORD record = Note(100, 50, 60);
    record.SwapTimes();
    EXPECT_EQ(record.start, 50);
    EXPECT_EQ(record.end, 100);
    record.SetMarker(7);
    EXPECT_EQ(record.start, 7);
    EXPECT_EQ(record.end, 7);
    EXPECT_EQ(record.key, 0);
    // The numbers are stored low byte first: 0x54 + 0x04 * 256 = 84 + 1024 = 1108.
    const uint8_t lyric[kCptrLyricBytes] = {1, 0x54, 0x04, 3, 0, 2, 0};
    record.AttachLyric(lyric);
    EXPECT_EQ(record.hasLyric, 1);
    EXPECT_EQ(record.lyricType, 1108);
    EXPECT_EQ(record.lyricNumber, 3);
    EXPECT_EQ(record.syllable, 2);
}

}  // namespace cptr_list_test
