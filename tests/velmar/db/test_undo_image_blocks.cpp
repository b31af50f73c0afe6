/*
 * Checks how the memory of deleted undo images is kept and used again for the next image of the
 * same type. The tests build and delete images, singly or through an entry list, and read
 * UndoImageBlocks<Image>::CountKept() to see whether a block came from the store or went back to
 * it. That store outlives a test, so each test begins by draining the stores it counts. What is
 * checked is last-freed-first reuse, one store per image type, the exact block size, the upper
 * limit, the thread that keeps blocks, and that reuse leaves a list's contents and figures
 * unchanged.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "velmar/db/undo_image_blocks.h"
#include "velmar/db/undo_records.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
// The __has_feature call sits in an #if of its own because a preprocessor without that operator
// could not parse it on the same line as the defined() check.
#define UNDO_IMAGE_BLOCKS_TEST_ASAN 1
#endif
#endif
#ifdef UNDO_IMAGE_BLOCKS_TEST_ASAN
#include <sanitizer/asan_interface.h>
#endif

namespace undo_image_blocks_test {

namespace {

// Empties the kept blocks of an image type back to the heap, so each test
// starts from none.
template <typename Image>
void DrainKept()
{
    std::vector<void*> taken;
    // Taking at the image's own size lowers the count by one, which ends the loop; a larger size
    // would go to the heap and leave the count as it was.
    while (UndoImageBlocks<Image>::CountKept() > 0)
        taken.push_back(UndoImageBlocks<Image>::Take(sizeof(Image)));
    // These are raw blocks with no object in them, so they are freed without a destructor, and not
    // through Give, which would keep them again.
    for (void* block : taken)
        ::operator delete(block);
}

// An image type made from the entry image, asking for more bytes.
struct LargerEntryImage : EntryUndoRecord {
    char more[24] = {};
};

// Fields follow from the number, so neighbouring records differ: number 5 gets a duration of 256 *
// (1 + 1) = 512, number 8 gets 256. The notes array must have room for the count passed, at most
// 12 here.
ENTRYREC Record(int32_t number, int16_t notes)
{
    ENTRYREC record;
    record.entryNumber = number;
    record.prevEntry = number - 1;
    record.notatedDuration = int16_t(256 * (1 + number % 4));
    record.flags = 0x80000000u | uint32_t(number);
    record.noteCount = notes;
    for (int16_t n = 0; n < notes; ++n)
        record.notes[n] = ENOTE{uint16_t(0x100 + n), uint32_t(0x40000000u | uint32_t(n))};
    return record;
}

// Everything an entry image list holds and tells of itself.
struct EntryListFigures {
    int32_t count, memory, unused, objects, records, changes;
    std::vector<int32_t> numbers, kinds;
    std::vector<bool> same;
};

// Compares image i with records[i], so the records must be in the list's own order. An image past
// the end of records is marked false instead of being read out of range.
EntryListFigures FiguresOf(const EntryUndoRecordList& list, const std::vector<ENTRYREC>& records)
{
    EntryListFigures f{list.GetCount(), list.GetMemorySize(), list.GetUnusedMemory(), list.CountObjects(),
                       list.CountRecords(), list.CountChanges(), {}, {}, {}};
    for (int32_t i = 0; i < list.GetCount(); ++i) {
        const EntryUndoRecord* image = list.ImageAt(i);
        f.numbers.push_back(image->entryNumber);
        f.kinds.push_back(image->kind);
        // A creation holds the new record in savedImage and leaves newImage equal to an empty
        // entry.
        f.same.push_back(size_t(i) < records.size() && image->savedImage.Equals(StvEntry(records[size_t(i)])) &&
                         image->newImage.Equals(StvEntry()));
    }
    return f;
}

}  // namespace

TEST(UndoImageBlocks, AFreedImageIsTheNextOneBuiltOnAndStartsAfresh)
{
    DrainKept<EntryUndoRecord>();
    auto* first = new EntryUndoRecord();
    first->FillCreation(12, Record(12, 6));
    auto* second = new EntryUndoRecord();
    EXPECT_NE(first, second);
    EXPECT_EQ(UndoImageBlocks<EntryUndoRecord>::CountKept(), 0u);

    // The address is copied before the delete, since the pointer itself may not be used
    // afterwards.
    void* firstBlock = first;
    delete first;
    EXPECT_EQ(UndoImageBlocks<EntryUndoRecord>::CountKept(), 1u);
#ifdef UNDO_IMAGE_BLOCKS_TEST_ASAN
    EXPECT_TRUE(__asan_address_is_poisoned(firstBlock)) << "a kept block is not to be touched";
#endif
    auto* third = new EntryUndoRecord();
    EXPECT_EQ(static_cast<void*>(third), firstBlock);
    EXPECT_EQ(UndoImageBlocks<EntryUndoRecord>::CountKept(), 0u);
    EXPECT_EQ(third->kind, kUndoChangeNone) << "nothing of the image before survives";
    EXPECT_EQ(third->entryNumber, 0);
    EXPECT_TRUE(third->savedImage.Equals(StvEntry()));
    EXPECT_EQ(third->savedImage.GetNoteCount(), 0);

    // A copy through the owning pointer is built in a kept block too.
    delete second;
    const StvStrictSmartPtr<EntryUndoRecord> owner(third);
    EXPECT_EQ(UndoImageBlocks<EntryUndoRecord>::CountKept(), 0u);
    EXPECT_EQ(owner->kind, third->kind);
    // The owner holds a copy of its own, so third is still deleted here. That copy sits in
    // second's old block, hence a count of one and not two.
    delete third;
    EXPECT_EQ(UndoImageBlocks<EntryUndoRecord>::CountKept(), 1u);
    UndoImageBlocks<EntryUndoRecord>::Give(nullptr, sizeof(EntryUndoRecord));
    EXPECT_EQ(UndoImageBlocks<EntryUndoRecord>::CountKept(), 1u);
    // The owner is still alive here and gives its block back after this drain, one reason why
    // tests drain at their start.
    DrainKept<EntryUndoRecord>();
}

TEST(UndoImageBlocks, EachImageTypeKeepsItsOwnBlocks)
{
    DrainKept<OtherUndoRecord>();
    DrainKept<DetailUndoRecord>();
    DrainKept<TextUndoRecord>();
    const char bytes[] = "0123456789AB";
    auto* other = new OtherUndoRecord();
    // The length of 12 leaves out the terminator; the image gets content so that a leftover buffer
    // would show in the one built next.
    other->AddChange(kUndoChangeCreated, OtherRecKey(40, 1, 0, 0), 0, 12, bytes, nullptr);
    auto* detail = new DetailUndoRecord();
    auto* text = new TextUndoRecord();
    text->AddChange(kUndoChangeCreated, 2002, 1, "la", nullptr);
    delete other;
    delete detail;
    delete text;
    EXPECT_EQ(UndoImageBlocks<OtherUndoRecord>::CountKept(), 1u);
    EXPECT_EQ(UndoImageBlocks<DetailUndoRecord>::CountKept(), 1u);
    EXPECT_EQ(UndoImageBlocks<TextUndoRecord>::CountKept(), 1u);
    auto* again = new OtherUndoRecord();
    EXPECT_EQ(UndoImageBlocks<OtherUndoRecord>::CountKept(), 0u);
    EXPECT_EQ(again->savedImage.GetCount(), 0) << "the buffers of the image before went with it";
    EXPECT_EQ(again->kind, kUndoChangeNone);
    delete again;
    DrainKept<OtherUndoRecord>();
    DrainKept<DetailUndoRecord>();
    DrainKept<TextUndoRecord>();
}

TEST(UndoImageBlocks, ARequestOfAnotherSizeGoesToTheHeap)
{
    DrainKept<EntryUndoRecord>();
    EntryUndoRecord* larger = new LargerEntryImage();
    // Deleting through the base pointer relies on a virtual destructor, which also makes operator
    // delete receive the larger size.
    delete larger;
    EXPECT_EQ(UndoImageBlocks<EntryUndoRecord>::CountKept(), 0u) << "only blocks of the image's own size stay";
    auto* plain = new EntryUndoRecord();
    delete plain;
    EXPECT_EQ(UndoImageBlocks<EntryUndoRecord>::CountKept(), 1u);
    auto* larger2 = new LargerEntryImage();
    EXPECT_EQ(UndoImageBlocks<EntryUndoRecord>::CountKept(), 1u) << "nor is a kept block given to a larger one";
    delete larger2;
    DrainKept<EntryUndoRecord>();
}

TEST(UndoImageBlocks, NoMoreThanTheKeptLimitStays)
{
    DrainKept<DetailUndoRecord>();
    const size_t limit = UndoImageBlocks<DetailUndoRecord>::kKeptBlocks;
    EXPECT_GE(limit, size_t(4096)) << "an edit of a few thousand records fits";
    std::vector<DetailUndoRecord*> made;
    // All images must be alive together: deleting each at once would use a single block over and
    // over. Of the limit + 5 blocks freed, five go to the heap.
    for (size_t i = 0; i < limit + 5; ++i)
        made.push_back(new DetailUndoRecord());
    for (DetailUndoRecord* image : made)
        delete image;
    EXPECT_EQ(UndoImageBlocks<DetailUndoRecord>::CountKept(), limit);
    DrainKept<DetailUndoRecord>();
}

TEST(UndoImageBlocks, AnotherThreadsImagesGoToTheHeap)
{
    DrainKept<EntryUndoRecord>();
    delete new EntryUndoRecord();  // this thread keeps the blocks
    EXPECT_EQ(UndoImageBlocks<EntryUndoRecord>::CountKept(), 1u);
    std::thread other([] {
        auto* image = new EntryUndoRecord();
        image->entryNumber = 3;
        delete image;
    });
    // Joining first makes sure the other thread's delete is done before the count is read; had its
    // block been kept, the count would be 2.
    other.join();
    EXPECT_EQ(UndoImageBlocks<EntryUndoRecord>::CountKept(), 1u);
    DrainKept<EntryUndoRecord>();
}

TEST(UndoImageBlocks, ListsBuiltInKeptBlocksHoldAndTellWhatListsOfFreshBlocksDo)
{
    DrainKept<EntryUndoRecord>();
    std::vector<ENTRYREC> records;
    for (int32_t n = 1; n <= 300; ++n)
        records.push_back(Record(n, int16_t(n % 13)));
    EntryListFigures fresh;
    std::vector<const void*> blocks;
    {
        EntryUndoRecordList list;
        // The first 200 records go in as one batch and the other 100 singly, so both ways of
        // recording are covered.
        list.RecordCreations(records.data(), 200);
        for (size_t i = 200; i < records.size(); ++i)
            list.RecordCreation(records[i].entryNumber, records[i]);
        fresh = FiguresOf(list, records);
        for (int32_t i = 0; i < list.GetCount(); ++i)
            blocks.push_back(list.ImageAt(i));
    }
    EXPECT_EQ(UndoImageBlocks<EntryUndoRecord>::CountKept(), 300u);
    EntryUndoRecordList again;
    again.RecordCreations(records.data(), 200);
    for (size_t i = 200; i < records.size(); ++i)
        again.RecordCreation(records[i].entryNumber, records[i]);
    // The images are built by the time the list is read.
    const EntryListFigures kept = FiguresOf(again, records);
    EXPECT_EQ(UndoImageBlocks<EntryUndoRecord>::CountKept(), 0u) << "every image is built in a kept block";
    EXPECT_EQ(kept.count, 300);
    EXPECT_EQ(kept.count, fresh.count);
    EXPECT_EQ(kept.memory, fresh.memory);
    EXPECT_EQ(kept.unused, fresh.unused);
    EXPECT_EQ(kept.objects, fresh.objects);
    EXPECT_EQ(kept.records, fresh.records);
    EXPECT_EQ(kept.changes, fresh.changes);
    EXPECT_EQ(kept.numbers, fresh.numbers);
    EXPECT_EQ(kept.kinds, fresh.kinds);
    EXPECT_EQ(kept.same, fresh.same);
    // Two lists that were wrong in the same way would still agree, so each image must also match
    // its record.
    EXPECT_EQ(std::vector<bool>(300, true), kept.same);
    // The last freed is built on first: the images of the second list sit in
    // the blocks of the first.
    size_t reused = 0;
    // Live images have distinct addresses, so a sum of 300 means that each image found its block
    // among the old ones.
    for (int32_t i = 0; i < again.GetCount(); ++i)
        for (const void* block : blocks)
            reused += block == again.ImageAt(i);
    EXPECT_EQ(reused, size_t(300));

    // A copy of the list, and images dropped from it, go the same way.
    {
        const EntryUndoRecordList copy(again);
        EXPECT_EQ(FiguresOf(copy, records).same, kept.same);
    }
    // The store was empty while the copy was built, so these 300 are the copy's own blocks, given
    // back when it went out of scope; the list it was copied from still holds its own.
    EXPECT_EQ(UndoImageBlocks<EntryUndoRecord>::CountKept(), 300u);
    DrainKept<EntryUndoRecord>();
}

}  // namespace undo_image_blocks_test
