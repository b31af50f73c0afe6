// The storage routine of lists of 4-byte items under its own name, and the
// list operations that go through it.
#include <gtest/gtest.h>

#include "velmar/util/stvlist.h"
#include "win32/winbase.h"

namespace stvlist_four_byte_items_test {

TEST(FourByteItemLists, CountsSetWithoutExactSizeTakeDoublingBlocks)
{
    // The counts need 12, 36, 8 and 0 bytes. The third step shows that the block also shrinks
    // again, from 64 to 32 bytes, and the last that a count of zero gives it up.
    const struct {
        int32_t count;
        int32_t bytes;
    } steps[] = {{3, 32}, {9, 64}, {2, 32}, {0, 0}};
    STVLIST<int32_t> list;
    for (const auto& step : steps) {
        ASSERT_TRUE(list.ResizePointerArray(step.count, false, 1)) << step.count;
        EXPECT_EQ(list.GetCount(), step.count);
        EXPECT_EQ(list.GetAllocated(), step.bytes) << "count " << step.count;
    }
    EXPECT_EQ(list.GetItems(), nullptr);
}

TEST(FourByteItemLists, ExactCountsTakeExactBlocksAndAFittingBlockIsKept)
{
    STVLIST<int32_t> exact;
    ASSERT_TRUE(exact.ResizePointerArray(3, true));
    EXPECT_EQ(exact.GetAllocated(), 12);

    STVLIST<int32_t> list;
    ASSERT_TRUE(list.SetCount4(3, false));
    ASSERT_EQ(list.GetAllocated(), 32);
    const int32_t* block = list.GetItems();
    // Eight items fill the 32 bytes exactly, so even an exact request has no reason to move, and
    // pointers into the block stay good.
    ASSERT_TRUE(list.ResizePointerArray(8, true));
    EXPECT_EQ(list.GetCount(), 8);
    EXPECT_EQ(list.GetAllocated(), 32);
    EXPECT_EQ(list.GetItems(), block);
    // New items are zero.
    int32_t item = -1;
    EXPECT_TRUE(list.GetAt4(7, &item));
    EXPECT_EQ(item, 0);
    EXPECT_FALSE(list.GetAt4(8, &item));
}

TEST(FourByteItemLists, ARefusedBlockLeavesTheListAsItWas)
{
    STVLIST<int32_t> list;
    ASSERT_TRUE(list.ResizePointerArray(3, false));
    // Nine items need 36 bytes, more than the 32 at hand, so the call must ask the heap and meets
    // the refusal. Setting the number back to 0 keeps an unused refusal from reaching later
    // allocations.
    StvHeapFailNextAllocations(1);
    EXPECT_FALSE(list.ResizePointerArray(9, false));
    StvHeapFailNextAllocations(0);
    EXPECT_EQ(list.GetCount(), 3);
    EXPECT_EQ(list.GetAllocated(), 32);
}

TEST(FourByteItemLists, AppendPointerAddsThePointedToPointer)
{
    int a = 1;
    int b = 2;
    STVLIST<int*> list;
    int* first = &a;
    int* second = &b;
    // The argument is the address of a pointer, and the pointer read from there becomes the item.
    // A null address adds nothing and answers -1 instead of an index.
    EXPECT_EQ(list.AppendPointer(&first, 0), 0);
    EXPECT_EQ(list.AppendPointer(&second, 0), 1);
    EXPECT_EQ(list.AppendPointer(nullptr, 0), -1);
    ASSERT_EQ(list.GetCount(), 2);
    EXPECT_EQ(list.GetItems()[1], &b);
}

}  // namespace stvlist_four_byte_items_test
