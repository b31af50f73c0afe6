// Lists that take bare blocks from the C heap (the record lists of a
// document) give their small blocks back to be kept, and the next list
// asking for the same size takes the last one given back: the list works as
// on a fresh block, whatever the block held before; other sizes, lists on
// the process heap and other threads go to the heap directly.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "velmar/util/stvlist.h"
#include "velmar/util/stvlist_kept_blocks.h"

namespace stvlist_kept_bare_blocks_test {

namespace {

// A byte list on bare blocks, as the record lists are.
class BareBytes : public STVLIST<unsigned char> {
public:
    BareBytes() = default;
    ~BareBytes() override { FreeStorage(); }
    bool Reserve(int32_t bytes) { return ReserveExactBytes(bytes); }
    const void* Block() const { return items; }
    // Frees the block to the C heap past the kept ones.
    void FreeToHeap()
    {
        std::free(items);
        items = nullptr;
        allocated = 0;
        count = 0;
    }

protected:
    bool TakesBareBlocks() const override { return true; }
};

// The same on the process heap.
class HeapBytes : public STVLIST<unsigned char> {
public:
    bool Reserve(int32_t bytes) { return ReserveExactBytes(bytes); }
    const void* Block() const { return items; }
};

// Blocks of a size no list of the tests' set-up keeps, emptied first.
constexpr int32_t kSize = 4 * 61;

void Drain(size_t bytes)
{
    std::vector<BareBytes*> lists;
    while (StvListKeptBareBlocks(bytes) > 0) {
        lists.push_back(new BareBytes);
        lists.back()->Reserve(int32_t(bytes));
    }
    for (BareBytes* list : lists) {
        list->FreeToHeap();
        delete list;
    }
}

}  // namespace

TEST(StvListKeptBareBlocks, AFreedBlockIsTheNextOneOfItsSize)
{
    Drain(kSize);
    const void* first = nullptr;
    {
        BareBytes list;
        ASSERT_TRUE(list.Reserve(kSize));
        ASSERT_TRUE(list.SetCount(kSize));
        std::memset(list.GetItems(), 0xa5, kSize);
        first = list.Block();
    }
    EXPECT_EQ(StvListKeptBareBlocks(kSize), 1u);
    BareBytes again;
    ASSERT_TRUE(again.Reserve(kSize));
    EXPECT_EQ(again.Block(), first);
    EXPECT_EQ(StvListKeptBareBlocks(kSize), 0u);
    EXPECT_EQ(again.GetAllocated(), kSize);
    EXPECT_EQ(again.GetCount(), 0);
    // New items read as zero, as on a fresh block.
    ASSERT_TRUE(again.SetCount(kSize));
    for (int32_t i = 0; i < kSize; ++i)
        ASSERT_EQ(again.GetItems()[i], 0) << i;
}

TEST(StvListKeptBareBlocks, AKeptBlockGrowsAndShrinksAsAnyOther)
{
    Drain(32);
    {
        BareBytes list;
        ASSERT_TRUE(list.SetCount(20));  // the first block: 32 bytes
        ASSERT_EQ(list.GetAllocated(), 32);
    }
    ASSERT_GE(StvListKeptBareBlocks(32), 1u);
    const size_t kept = StvListKeptBareBlocks(32);
    BareBytes list;
    ASSERT_TRUE(list.SetCount(30));
    EXPECT_EQ(StvListKeptBareBlocks(32), kept - 1);
    for (int32_t i = 0; i < 30; ++i)
        list.GetItems()[i] = static_cast<unsigned char>(i + 1);
    // Grown past the block: the bytes move with it.
    ASSERT_TRUE(list.SetCount(3000));
    for (int32_t i = 0; i < 30; ++i)
        ASSERT_EQ(list.GetItems()[i], i + 1) << i;
    for (int32_t i = 30; i < 3000; ++i)
        ASSERT_EQ(list.GetItems()[i], 0) << i;
    // Emptied: the block goes, to the heap (it is too large to keep).
    ASSERT_TRUE(list.SetCount(0));
    EXPECT_EQ(list.Block(), nullptr);
    EXPECT_EQ(StvListKeptBareBlocks(32), kept - 1);
    EXPECT_EQ(StvListKeptBareBlocks(4096), 0u);
}

TEST(StvListKeptBareBlocks, OnlySmallSizesOfBareListsAreKept)
{
    Drain(kSize);
    {
        HeapBytes onHeap;
        ASSERT_TRUE(onHeap.Reserve(kSize));
    }
    EXPECT_EQ(StvListKeptBareBlocks(kSize), 0u);
    {
        BareBytes odd;
        ASSERT_TRUE(odd.Reserve(kSize + 1));
        BareBytes large;
        ASSERT_TRUE(large.Reserve(512));
    }
    EXPECT_EQ(StvListKeptBareBlocks(kSize + 1), 0u);
    EXPECT_EQ(StvListKeptBareBlocks(512), 0u);
    EXPECT_EQ(StvListKeptBareBlocks(0), 0u);
}

TEST(StvListKeptBareBlocks, KeepsNoMoreThanItsLimit)
{
    Drain(kSize);
    std::vector<BareBytes*> lists;
    for (int i = 0; i < 1500; ++i) {
        lists.push_back(new BareBytes);
        ASSERT_TRUE(lists.back()->Reserve(kSize));
    }
    for (BareBytes* list : lists)
        delete list;
    // At most 64 kilobytes of one size.
    EXPECT_EQ(StvListKeptBareBlocks(kSize), size_t(64 * 1024 / kSize));
    Drain(kSize);
}

TEST(StvListKeptBareBlocks, AnotherThreadGoesToTheHeap)
{
    Drain(kSize);
    {
        // Makes sure this thread is the one that keeps blocks.
        BareBytes mine;
        ASSERT_TRUE(mine.Reserve(kSize));
    }
    ASSERT_EQ(StvListKeptBareBlocks(kSize), 1u);
    size_t keptThere = 0;
    std::thread([&] {
        BareBytes theirs;
        ASSERT_TRUE(theirs.Reserve(kSize));
        keptThere = StvListKeptBareBlocks(kSize);
    }).join();
    EXPECT_EQ(keptThere, 1u);
    EXPECT_EQ(StvListKeptBareBlocks(kSize), 1u);
    Drain(kSize);
}

}  // namespace stvlist_kept_bare_blocks_test
