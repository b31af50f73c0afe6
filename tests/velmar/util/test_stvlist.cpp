/*
 * Checks a growable list that keeps its items in one heap block, whose size in bytes follows a
 * doubling rule unless an exact size is asked, and which moves items as raw bytes. Small item
 * types feed the tests: sized byte arrays expose the block arithmetic, and types owning heap
 * memory expose copies, moves and destructions. Two pieces of state outlive a single list: the
 * construction counters, which tests reset before comparing totals, and the count of allocations
 * to refuse, which tests set back to 0 after use. Totals are compared once an inner scope has
 * destroyed the lists.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>

#include "velmar/util/bounded_copy.h"
#include "velmar/util/stvlist.h"
#include "win32/winbase.h"

namespace stvlist_test {

namespace {

// An array of unsigned char has alignment 1, so no padding is added and sizeof(Bytes<N>) is
// exactly N. The block size tests depend on that for odd sizes such as 5 and 9.
template <size_t N>
struct Bytes {
    unsigned char b[N];
};

// Counts constructions and destructions so tests can see what a list does to
// its items.
struct Tracked {
    static int constructed;
    static int destroyed;
    // The default of -1 marks an item that was only default constructed, so gaps and regrown items
    // can be told from assigned ones.
    int value;
    int* owned;  // heap memory, as element types may own
    Tracked() : value(-1), owned(new int(7)) { ++constructed; }
    // The copy gets its own int, so two live items never share one and each destructor frees its
    // own memory.
    Tracked(const Tracked& o) : value(o.value), owned(new int(*o.owned)) { ++constructed; }
    Tracked& operator=(const Tracked& o)
    {
        // Assignment writes into the int this object already owns, so no counter changes and
        // assigning an item to itself is harmless.
        value = o.value;
        *owned = *o.owned;
        return *this;
    }
    ~Tracked()
    {
        // Running this for an item whose bytes were also moved elsewhere would free the same int
        // twice, so a list must treat a byte move as the item itself moving, without destroying
        // the old place.
        delete owned;
        ++destroyed;
    }
    bool operator==(const Tracked& o) const { return value == o.value; }
};
// The counters run on from test to test. A test that expects absolute numbers sets both to 0
// first, while one that only looks for a change saves the value beforehand.
int Tracked::constructed = 0;
int Tracked::destroyed = 0;

// Comparing instead of subtracting keeps the sign right for distant values, where x - y could
// overflow an int.
int CompareInts(const void* a, const void* b)
{
    const int x = *static_cast<const int32_t*>(a);
    const int y = *static_cast<const int32_t*>(b);
    return x < y ? -1 : x > y ? 1 : 0;
}

// Gives the comparison the shape the binary search expects: key first, item second, and a context
// pointer that is ignored here.
int SearchInts(const void* key, const void* item, void*)
{
    return CompareInts(key, item);
}

// Element types of every kind the relocation rule tells apart.
struct PlainRecord {
    int32_t number;
    char name[8];
};
struct HoldsText {
    std::string text;
};
struct HoldsMap {
    std::map<int, int> entries;
};
// Every construction, copies included, allocates a new buffer and assignment leaves the target's
// buffer alone. An unchanged buffer address after a move therefore shows that the item's bytes
// were moved and not copied through the constructor.
struct OwnsABuffer {
    OwnsABuffer() : buffer(new char[4]) {}
    OwnsABuffer(const OwnsABuffer&) : buffer(new char[4]) {}
    OwnsABuffer& operator=(const OwnsABuffer&) { return *this; }
    ~OwnsABuffer() { delete[] buffer; }
    char* buffer;
};

// Items go in one by one through Add, so the block has the size of ordinary growth and not an
// exact one: eight values fill 32 bytes. An empty initializer returns a list that has had nothing
// added.
STVLIST<int32_t> MakeInts(std::initializer_list<int32_t> values)
{
    STVLIST<int32_t> list;
    for (int32_t v : values)
        list.Add(v);
    return list;
}

}  // namespace

}  // namespace stvlist_test

// The list's relocation trait is specialised where the trait lives.
STV_LIST_RELOCATABLE(stvlist_test::Tracked);
// These declarations stand at global scope and before the assertions and tests below, because a
// specialisation must be declared before the first use that would instantiate the trait for that
// type.
STV_LIST_RELOCATABLE(stvlist_test::OwnsABuffer);

namespace stvlist_test {

// A list moves its items as raw bytes, so only types that allow it compile
// into one: trivially copyable types and lists by themselves, others only by
// declaring it; std::string and std::map never.
static_assert(StvListRelocatable<int32_t>::value && StvListRelocatable<PlainRecord>::value);
static_assert(StvListRelocatable<STVLIST<int32_t>>::value && StvListRelocatable<CHAR_LIST>::value);
static_assert(StvListRelocatable<OwnsABuffer>::value && StvListRelocatable<Tracked>::value);
// One member that is not trivially copyable makes the whole struct so, which is why the wrappers
// are refused like the types they hold.
static_assert(!StvListRelocatable<std::string>::value && !StvListRelocatable<HoldsText>::value);
static_assert(!StvListRelocatable<std::map<int, int>>::value && !StvListRelocatable<HoldsMap>::value);

TEST(GrowableArray, AnItemThatDeclaresItselfRelocatableMovesWithTheBlock)
{
    STVLIST<OwnsABuffer> list;
    ASSERT_EQ(list.GrowBy(1), 0);
    // The address is kept rather than a reference to the item, since the item's own place changes
    // when the block grows. A copy made while the old item lived would have had a different
    // buffer.
    char* const buffer = list.GetItems()[0].buffer;
    ASSERT_TRUE(list.InsertAt(0, 40, nullptr));  // grows the block and moves the item to the end
    EXPECT_EQ(list.GetItems()[40].buffer, buffer);
}

TEST(GrowableArray, NewListHasNoBlockAndZeroCountAllocatesNothing)
{
    STVLIST<int32_t> list;
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(list.GetAllocated(), 0);
    EXPECT_EQ(list.GetItems(), nullptr);
    EXPECT_TRUE(list.SetCount(0, false));
    EXPECT_EQ(list.GetAllocated(), 0);
}

// The size has to be a template argument, as it is part of the item type. The result is the block
// size in bytes after one item, not a number of items.
template <size_t N>
int32_t FirstCapacityOf()
{
    STVLIST<Bytes<N>> list;
    list.AddDefault();
    return list.GetAllocated();
}

TEST(GrowableArray, FirstBlockHoldsWholeItemsThatFitIn32Bytes)
{
    struct Case {
        int32_t itemSize;
        int32_t expected;
    };
    const int32_t got[] = {FirstCapacityOf<1>(), FirstCapacityOf<2>(), FirstCapacityOf<4>(), FirstCapacityOf<5>(),
                           FirstCapacityOf<8>(), FirstCapacityOf<9>(), FirstCapacityOf<12>(),
                           FirstCapacityOf<16>(), FirstCapacityOf<20>(), FirstCapacityOf<26>(),
                           FirstCapacityOf<38>()};
    // The expected size is the item size times the whole items that fit in 32 bytes, with at least
    // one item: 32 / 5 is 6 items, so 30 bytes; 32 / 9 is 3, so 27; a 38-byte item exceeds 32 and
    // gets a block of its own size.
    const Case cases[] = {{1, 32}, {2, 32}, {4, 32}, {5, 30}, {8, 32}, {9, 27},
                          {12, 24}, {16, 32}, {20, 20}, {26, 26}, {38, 38}};
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(got[i], cases[i].expected) << "item size " << cases[i].itemSize;
}

TEST(GrowableArray, CapacityDoublesInBytes)
{
    STVLIST<Bytes<9>> nine;
    // Doubling starts from the rounded first block, not from 32. Three 9-byte items fill 27 bytes,
    // the fourth needs 36 and takes 54, and the seventh needs 63 and takes 108.
    const int32_t expected9[] = {27, 27, 27, 54, 54, 54, 108};
    for (int32_t i = 0; i < 7; ++i) {
        nine.AddDefault();
        EXPECT_EQ(nine.GetAllocated(), expected9[i]) << "after item " << i + 1;
    }
    STVLIST<Bytes<16>> sixteen;
    sixteen.AddDefault();
    sixteen.AddDefault();
    EXPECT_EQ(sixteen.GetAllocated(), 32);
    sixteen.AddDefault();
    EXPECT_EQ(sixteen.GetAllocated(), 64);
}

TEST(GrowableArray, ShrinkingGivesMemoryBack)
{
    STVLIST<Bytes<16>> list;
    ASSERT_TRUE(list.SetCount(100, false));
    // 100 items need 1600 bytes, and doubling from 32 passes 1024 before reaching 2048. Ten items
    // need 160 and so fall back to 256.
    EXPECT_EQ(list.GetAllocated(), 2048);
    ASSERT_TRUE(list.SetCount(10, false));
    EXPECT_EQ(list.GetAllocated(), 256);
    ASSERT_TRUE(list.SetCount(0, false));
    EXPECT_EQ(list.GetAllocated(), 0);
    EXPECT_EQ(list.GetItems(), nullptr);
}

TEST(GrowableArray, AShrinkingListFallsBackToTheSmallestDoublingStepThatHoldsIt)
{
    // From the first block (two 16-byte items) doubling until the items fit:
    // 5 items (room for 8) down to 3 take room for 4, down to 2 room for 2.
    STVLIST<Bytes<16>> list;
    ASSERT_TRUE(list.SetCount(5, false));
    EXPECT_EQ(list.GetAllocated(), 128);
    ASSERT_TRUE(list.SetCount(3, false));
    EXPECT_EQ(list.GetAllocated(), 64);
    ASSERT_TRUE(list.SetCount(2, false));
    EXPECT_EQ(list.GetAllocated(), 32);
    // Removing an item shrinks the same way.
    STVLIST<Bytes<16>> big;
    ASSERT_TRUE(big.SetCount(128, false));
    struct Case {
        int32_t count;
        int32_t allocated;
    };
    // Counts sit on both sides of a step: 33 items need 528 bytes and keep 1024, while 32 need
    // exactly 512 and take that. The list shrinks from one case to the next, so the order of the
    // rows matters.
    const Case cases[] = {{97, 2048}, {33, 1024}, {32, 512}, {9, 256}, {8, 128}, {3, 64}, {1, 32}};
    for (const Case& c : cases) {
        ASSERT_TRUE(big.SetCount(c.count, false));
        EXPECT_EQ(big.GetAllocated(), c.allocated) << "count " << c.count;
    }
    // The list still holds two items in 32 bytes; a third needs 48 and takes 64, which the removal
    // then gives back.
    ASSERT_TRUE(list.AddDefault() >= 0);
    ASSERT_TRUE(list.RemoveAt(2));
    EXPECT_EQ(list.GetAllocated(), 32);
}

TEST(GrowableArray, ItemsAddedAgainReadZero)
{
    // Within the same block and after a move of the block alike.
    STVLIST<uint8_t> list;
    ASSERT_TRUE(list.SetCount(64, false));
    std::memset(list.GetItems(), 0xAB, 64);
    // 40 bytes still need the 64-byte step, so the block stays and the old 0xAB bytes lie beyond
    // the count. Growing again has to clear them.
    ASSERT_TRUE(list.SetCount(40, false));
    ASSERT_TRUE(list.SetCount(64, false));
    for (int32_t i = 40; i < 64; ++i)
        ASSERT_EQ(list.ElementAt(i), 0) << i;
    std::memset(list.GetItems(), 0xCD, 64);
    ASSERT_TRUE(list.SetCount(50, false));
    // 1000 bytes do not fit in 64, so here the first 50 bytes must be carried to a new block and
    // the rest must read zero.
    ASSERT_TRUE(list.SetCount(1000, false));
    for (int32_t i = 0; i < 50; ++i)
        ASSERT_EQ(list.ElementAt(i), 0xCD) << i;
    for (int32_t i = 50; i < 1000; ++i)
        ASSERT_EQ(list.ElementAt(i), 0) << i;
}

TEST(GrowableArray, ExactCountSetsExactBlock)
{
    STVLIST<Bytes<16>> list;
    ASSERT_TRUE(list.SetCount(3, true));
    // Three 16-byte items take exactly 48 bytes, where ordinary growth would have taken 64.
    EXPECT_EQ(list.GetAllocated(), 48);
    // The same count in exact mode changes nothing.
    ASSERT_TRUE(list.SetCount(3, true));
    EXPECT_EQ(list.GetAllocated(), 48);
    // An exact resize whose size equals the block keeps it and takes the count.
    STVLIST<int32_t> ints;
    ASSERT_TRUE(ints.SetCount(5, false));  // 32 bytes
    void* block = ints.GetItems();
    ASSERT_TRUE(ints.ResizeStorage(8, true));
    EXPECT_EQ(ints.GetCount(), 8);
    EXPECT_EQ(ints.GetAllocated(), 32);
    EXPECT_EQ(ints.GetItems(), block);
}

TEST(GrowableArray, GrowingWithinTheBlockKeepsItAndZeroesOnlyTheNewItems)
{
    // From each count to each larger one the block holds: the block, its
    // size and the items before stay; the new items read zero. An exact
    // size asked inside the block takes exactly that size instead.
    struct Case {
        int32_t from, to;
        bool exact;
        int32_t allocated;
    };
    const Case cases[] = {{1, 2, false, 32},  {1, 16, false, 64}, {9, 10, false, 64},
                          {15, 16, false, 64}, {3, 12, true, 48}, {0, 5, false, 32}};
    for (const Case& c : cases) {
        STVLIST<int32_t> list;
        ASSERT_TRUE(list.SetCount(16, false));
        ASSERT_EQ(list.GetAllocated(), 64);
        // Shrinking from 16 items sets the starting block by the same doubling rule: one item
        // leaves 32 bytes, nine need 36 and keep 64, and zero leaves no block, which is why the
        // fill below is skipped for it.
        ASSERT_TRUE(list.SetCount(c.from, false));
        if (c.from > 0)
            std::memset(list.GetItems(), 0x5A, size_t(c.from) * sizeof(int32_t));
        const int32_t before = list.GetAllocated();
        const void* block = list.GetItems();
        ASSERT_TRUE(list.ResizeStorage(c.to, c.exact)) << c.from << " to " << c.to;
        EXPECT_EQ(list.GetCount(), c.to) << c.from << " to " << c.to;
        EXPECT_EQ(list.GetAllocated(), c.allocated) << c.from << " to " << c.to;
        // The address is only compared when the block already had room. Going from 1 to 16 items
        // needs 64 bytes but starts with 32, so that block may move.
        if (!c.exact && before >= c.to * int32_t(sizeof(int32_t)))
            EXPECT_EQ(list.GetItems(), block) << c.from << " to " << c.to;
        for (int32_t i = 0; i < c.from; ++i)
            EXPECT_EQ(list.ElementAt(i), 0x5A5A5A5A) << c.from << " to " << c.to << ": " << i;
        for (int32_t i = c.from; i < c.to; ++i)
            EXPECT_EQ(list.ElementAt(i), 0) << c.from << " to " << c.to << ": " << i;
    }
}

TEST(GrowableArray, GrowingForBuildingTakesTheBlocksOfAGrowthWithoutConstruction)
{
    // Step by step and at once, within the block and past it: the count, the
    // block's size and the items kept are those SetCountNoInit leaves.
    const int32_t steps[] = {1, 3, 2, 40, 41, 100, 7, 0, 12};
    STVLIST<Bytes<9>> built;
    STVLIST<Bytes<9>> plain;
    for (const int32_t n : steps) {
        // Taken before the resize, because afterwards the old count is gone. Only items present
        // both before and after are compared, as the contents of new ones are not part of what
        // this test promises.
        const int32_t kept = std::min(n, built.GetCount());
        ASSERT_TRUE(built.SetCountForBuilding(n)) << n;
        ASSERT_TRUE(plain.SetCountNoInit(n)) << n;
        EXPECT_EQ(built.GetCount(), plain.GetCount()) << n;
        EXPECT_EQ(built.GetAllocated(), plain.GetAllocated()) << n;
        for (int32_t i = 0; i < kept; ++i)
            ASSERT_EQ(std::memcmp(built.GetItems()[i].b, plain.GetItems()[i].b, 9), 0) << n << ": " << i;
        // Both lists get the same fill, and it varies with the index and the step, so an item kept
        // from the wrong place would show up in the next comparison.
        for (int32_t i = 0; i < n; ++i) {
            std::memset(built.GetItems()[i].b, int(i + n), 9);
            std::memset(plain.GetItems()[i].b, int(i + n), 9);
        }
    }
}

TEST(GrowableArray, NewPartOfBlockReadsZero)
{
    STVLIST<uint8_t> list;
    ASSERT_TRUE(list.SetCount(40, false));
    for (int32_t i = 0; i < list.GetCount(); ++i)
        ASSERT_EQ(list.ElementAt(i), 0);
    std::memset(list.GetItems(), 0xAB, 40);
    // Forty bytes already took a 64-byte block, so this growth needs no new one and must leave the
    // bytes past the old count reading zero.
    ASSERT_TRUE(list.SetCount(64, false));
    for (int32_t i = 40; i < 64; ++i)
        ASSERT_EQ(list.ElementAt(i), 0) << i;
}

TEST(GrowableArray, ItemsAreConstructedAndDestroyedOnce)
{
    Tracked::constructed = Tracked::destroyed = 0;
    {
        STVLIST<Tracked> list;
        list.SetCount(5, false);
        EXPECT_EQ(Tracked::constructed, 5);
        list.SetCount(2, false);
        EXPECT_EQ(Tracked::destroyed, 3);
        list.RemoveAt(0);
        EXPECT_EQ(Tracked::destroyed, 4);
        STVLIST<Tracked> copy(list);
        EXPECT_EQ(copy.GetCount(), 1);
        // A copied list gets a block of exactly its items, here one, instead of the usual first
        // block.
        EXPECT_EQ(copy.GetAllocated(), int32_t(sizeof(Tracked)));
    }
    // Checked after the scope so that both lists have destroyed what they held. Equal totals rule
    // out a net surplus of constructions or destructions.
    EXPECT_EQ(Tracked::constructed, Tracked::destroyed);
}

TEST(GrowableArray, TruncatingKeepsTheBlockAndDestroysTheItemsPastTheCount)
{
    Tracked::constructed = Tracked::destroyed = 0;
    {
        STVLIST<Tracked> list;
        ASSERT_TRUE(list.SetCount(6, false));
        list.GetItems()[1].value = 11;
        const int32_t allocated = list.GetAllocated();
        Tracked* block = list.GetItems();
        list.TruncateKeepingBlock(2);
        EXPECT_EQ(list.GetCount(), 2);
        EXPECT_EQ(Tracked::destroyed, 4);
        EXPECT_EQ(list.GetAllocated(), allocated);
        EXPECT_EQ(list.GetItems(), block);
        EXPECT_EQ(list.ElementAt(1).value, 11);
        // A count outside the items changes nothing.
        list.TruncateKeepingBlock(2);
        // A count above the current one does not grow the list, and a negative one does not empty
        // it.
        list.TruncateKeepingBlock(7);
        list.TruncateKeepingBlock(-1);
        EXPECT_EQ(list.GetCount(), 2);
        EXPECT_EQ(Tracked::destroyed, 4);
        // Down to no items the block stays as well, and growing again within
        // it neither moves it nor asks the heap.
        list.TruncateKeepingBlock(0);
        EXPECT_EQ(list.GetCount(), 0);
        EXPECT_EQ(list.GetItems(), block);
        // Any request for a new block would be refused now, so success shows the old one was
        // reused. Six 16-byte items need 96 bytes and five need 80, and both fall on the 128-byte
        // step.
        StvHeapFailNextAllocations(1);
        EXPECT_TRUE(list.SetCount(5, false));
        StvHeapFailNextAllocations(0);
        EXPECT_EQ(list.GetItems(), block);
        EXPECT_EQ(list.GetAllocated(), allocated);
        // This slot held 11 before truncation, so -1 shows that the item was constructed anew.
        EXPECT_EQ(list.ElementAt(1).value, -1);
    }
    EXPECT_EQ(Tracked::constructed, Tracked::destroyed);
}

TEST(GrowableArray, ItemsAddedAfterTruncatingReadZeroAsInANewBlock)
{
    STVLIST<uint8_t> list;
    ASSERT_TRUE(list.SetCount(64, false));
    std::memset(list.GetItems(), 0xAB, 64);
    list.TruncateKeepingBlock(10);
    ASSERT_TRUE(list.SetCount(64, false));
    for (int32_t i = 0; i < 10; ++i)
        ASSERT_EQ(list.ElementAt(i), 0xAB) << i;
    for (int32_t i = 10; i < 64; ++i)
        ASSERT_EQ(list.ElementAt(i), 0) << i;
    // A list shrunk the ordinary way still gives its room back.
    ASSERT_TRUE(list.SetCount(1, false));
    EXPECT_EQ(list.GetAllocated(), 32);
}

TEST(GrowableArray, InsertPastEndDefaultFillsGap)
{
    STVLIST<Tracked> list;
    Tracked a;
    a.value = 1;
    list.Add(a);
    Tracked b;
    b.value = 9;
    // Index 4 lies three past the end of a one-item list, so items 1 to 3 have to be constructed
    // before the new one can stand at 4.
    ASSERT_TRUE(list.InsertAt(4, 1, &b));
    ASSERT_EQ(list.GetCount(), 5);
    EXPECT_EQ(list.ElementAt(0).value, 1);
    for (int32_t i = 1; i < 4; ++i)
        EXPECT_EQ(list.ElementAt(i).value, -1);
    EXPECT_EQ(list.ElementAt(4).value, 9);
}

TEST(GrowableArray, InsertInsideMovesTail)
{
    STVLIST<int32_t> list = MakeInts({1, 2, 5});
    const int32_t mid[] = {3, 4};
    ASSERT_TRUE(list.InsertAt(2, 2, mid));
    ASSERT_EQ(list.GetCount(), 5);
    for (int32_t i = 0; i < 5; ++i)
        EXPECT_EQ(list.ElementAt(i), i + 1);
    // Only the first value of the array is used, as the count is 1, so 3 lands at index 5.
    ASSERT_TRUE(list.InsertAt(-1, 1, mid));  // negative index appends
    EXPECT_EQ(list.ElementAt(5), 3);
}

TEST(GrowableArray, RemoveRangeClipsAndRejectsOutOfRange)
{
    STVLIST<int32_t> list = MakeInts({0, 1, 2, 3, 4});
    // An index equal to the count is already out of range, even though inserting there is allowed.
    // A start inside the list with too long a length removes up to the end: 10 from index 3
    // removes two items.
    EXPECT_FALSE(list.RemoveRange(5, 1));
    EXPECT_FALSE(list.RemoveRange(-1, 1));
    EXPECT_TRUE(list.RemoveRange(3, 10));
    ASSERT_EQ(list.GetCount(), 3);
    EXPECT_TRUE(list.RemoveRange(0, 1));
    ASSERT_EQ(list.GetCount(), 2);
    EXPECT_EQ(list.ElementAt(0), 1);
    EXPECT_EQ(list.ElementAt(1), 2);
}

TEST(GrowableArray, RemovingByAPredicateKeepsTheOrderOfTheRestAndDestroysEachDroppedItemOnce)
{
    Tracked::constructed = Tracked::destroyed = 0;
    {
        STVLIST<Tracked> list;
        list.SetCount(7, false);
        for (int32_t i = 0; i < 7; ++i)
            list.ElementAt(i).value = i;
        // The return value is the number removed: 1, 3 and 5 go, and 0, 2, 4 and 6 close up, which
        // gives 2 * i at index i.
        EXPECT_EQ(list.RemoveIf([](const Tracked& item) { return item.value % 2 == 1; }), 3);
        EXPECT_EQ(Tracked::destroyed, 3);
        ASSERT_EQ(list.GetCount(), 4);
        for (int32_t i = 0; i < 4; ++i) {
            EXPECT_EQ(list.ElementAt(i).value, 2 * i);
            EXPECT_EQ(*list.ElementAt(i).owned, 7) << "a moved item keeps what it owns";
        }
        EXPECT_EQ(list.RemoveIf([](const Tracked&) { return false; }), 0);
        EXPECT_EQ(list.GetCount(), 4);
        EXPECT_EQ(list.RemoveIf([](const Tracked&) { return true; }), 4);
        EXPECT_EQ(list.GetCount(), 0);
    }
    EXPECT_EQ(Tracked::constructed, Tracked::destroyed);
}

TEST(GrowableArray, AddingAnItemOfTheListItselfCopiesItBeforeTheBlockMoves)
{
    STVLIST<Tracked> list;
    for (int i = 0; i < 4; ++i) {
        Tracked t;
        t.value = i;
        *t.owned = 100 + i;
        list.Add(t);
    }
    // Each Add below may reallocate the block that holds its source.
    for (int i = 0; i < 20; ++i)
        ASSERT_GE(list.Add(list.ElementAt(i)), 0);
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(list.ElementAt(i + 4).value, i % 4);
        EXPECT_EQ(*list.ElementAt(i + 4).owned, 100 + i % 4);
    }
    STVLIST<int32_t> ints = MakeInts({1, 2, 3, 4, 5, 6, 7, 8});  // block exactly full
    // The source lies in the full block that must grow, and inserting at the front also shifts it.
    // The result has to be 1 to 8 twice.
    ASSERT_TRUE(ints.InsertAt(0, 8, ints.GetItems()));
    for (int32_t i = 0; i < 16; ++i)
        EXPECT_EQ(ints.ElementAt(i), i % 8 + 1);
}

TEST(GrowableArray, RefusedAllocationLeavesListUnchanged)
{
    STVLIST<Tracked> list;
    Tracked t;
    t.value = 3;
    list.Add(t);
    list.Add(t);  // 2 items of 16 bytes: a full 32-byte block
    const int32_t count = list.GetCount();
    const int32_t allocated = list.GetAllocated();
    Tracked* block = list.GetItems();
    // Compared after the refusals to show that no item is constructed when the block cannot be
    // had. The failure is set again for every call, since one refused allocation uses it up.
    const int before = Tracked::constructed;
    StvHeapFailNextAllocations(1);
    EXPECT_EQ(list.Add(t), -1);
    StvHeapFailNextAllocations(1);
    EXPECT_FALSE(list.SetCount(10, false));
    StvHeapFailNextAllocations(1);
    EXPECT_FALSE(list.InsertAt(0, 3, nullptr));
    StvHeapFailNextAllocations(1);
    EXPECT_EQ(list.GrowBy(4), -1);
    StvHeapFailNextAllocations(0);
    EXPECT_EQ(Tracked::constructed, before);
    EXPECT_EQ(list.GetCount(), count);
    EXPECT_EQ(list.GetAllocated(), allocated);
    EXPECT_EQ(list.GetItems(), block);
    EXPECT_EQ(list.ElementAt(1).value, 3);
}

TEST(GrowableArray, RefusedShrinkStillDropsTheDestroyedItems)
{
    Tracked::constructed = Tracked::destroyed = 0;
    {
        STVLIST<Tracked> list;
        list.SetCount(20, false);
        StvHeapFailNextAllocations(1);
        // Shrinking reports success even without a smaller block, because the old one still holds
        // the two items. The count must drop all the same, or the 18 destroyed items would be
        // destroyed again with the list.
        EXPECT_TRUE(list.SetCount(2, false));
        StvHeapFailNextAllocations(0);
        EXPECT_EQ(list.GetCount(), 2);
        EXPECT_EQ(Tracked::destroyed, 18);
    }
    EXPECT_EQ(Tracked::constructed, Tracked::destroyed);
}

TEST(GrowableArray, RefusedCopyReadsAsEmpty)
{
    STVLIST<int32_t> source = MakeInts({1, 2, 3});
    StvHeapFailNextAllocations(1);
    // A constructor has no result to report failure with, so a caller tells a refused copy by its
    // count.
    STVLIST<int32_t> copy(source);
    StvHeapFailNextAllocations(0);
    EXPECT_EQ(copy.GetCount(), 0);
    EXPECT_EQ(copy.GetItems(), nullptr);
}

TEST(GrowableArray, OutOfRangeElementIsAResetScratchItem)
{
    STVLIST<int16_t> list;
    list.Add(5);
    int16_t& scratch = list.ElementAt(-1);
    EXPECT_EQ(scratch, 0);
    scratch = 42;
    // The 42 written through the earlier reference is gone, so the shared scratch item is cleared
    // on each such access. What is written to it never reaches the list.
    EXPECT_EQ(list.ElementAt(7), 0);
    int16_t out = 9;
    // A failed read leaves the caller's variable as it was, so 9 survives.
    EXPECT_FALSE(list.GetAt(1, &out));
    EXPECT_EQ(out, 9);
    EXPECT_TRUE(list.GetAt(0, &out));
    EXPECT_EQ(out, 5);
}

TEST(GrowableArray, FindUsesEquality)
{
    STVLIST<int32_t> list = MakeInts({4, 8, 8});
    int32_t out = 0;
    // With duplicates the first match counts, so the index is 1 and not 2.
    EXPECT_EQ(list.Find(8, &out), 1);
    EXPECT_EQ(out, 8);
    EXPECT_EQ(list.Find(3), -1);
}

TEST(GrowableArray, SortRangeIfNeededSortsOnlyWhatIsOutOfOrder)
{
    STVLIST<int32_t> sorted = MakeInts({1, 2, 2, 3});
    EXPECT_FALSE(sorted.SortRangeIfNeeded(CompareInts));
    STVLIST<int32_t> list = MakeInts({9, 3, 1, 7, 5});
    // The end index is exclusive, so 3, 1, 7 become 1, 3, 7 while the outer 9 and 5 stay. The
    // result says whether sorting was needed; equal neighbours, as in the list above, do not count
    // as out of order.
    EXPECT_TRUE(list.SortRangeIfNeeded(CompareInts, 1, 4));  // items 1..3 only
    const int32_t expected[] = {9, 1, 3, 7, 5};
    for (int32_t i = 0; i < 5; ++i)
        EXPECT_EQ(list.ElementAt(i), expected[i]);
    EXPECT_TRUE(list.SortRangeIfNeeded(CompareInts));
    EXPECT_EQ(list.ElementAt(0), 1);
    EXPECT_EQ(list.ElementAt(4), 9);
}

TEST(GrowableArray, BinarySearchGivesMatchOrInsertionPoint)
{
    const int32_t items[] = {1, 3, 5};
    struct Case {
        int32_t key;
        int32_t index;
        bool found;
    };
    const Case cases[] = {{4, 2, false}, {0, 0, false}, {6, 3, false}, {3, 1, true}, {1, 0, true}, {5, 2, true}};
    for (const Case& c : cases) {
        // Starting from the opposite of the expected answer makes the case fail if the search
        // leaves the flag unset.
        bool found = !c.found;
        EXPECT_EQ(BinarySearch(&c.key, items, 3, 4, SearchInts, &found, nullptr), c.index) << c.key;
        EXPECT_EQ(found, c.found) << c.key;
    }
    bool found = true;
    EXPECT_EQ(BinarySearch(&cases[0].key, items, 0, 4, SearchInts, &found, nullptr), 0);
    EXPECT_FALSE(found);
}

TEST(GrowableArray, SearchSortedCopiesTheFollowingItem)
{
    STVLIST<int32_t> list = MakeInts({1, 3, 5});
    const int32_t key = 4;
    int32_t out = 0;
    bool found = true;
    // Key 4 is missing and belongs at index 2, so the item copied out is the 5 now standing there.
    EXPECT_EQ(list.SearchSorted(SearchInts, &key, &out, &found), 2);
    EXPECT_FALSE(found);
    EXPECT_EQ(out, 5);
    STVLIST<int32_t> empty;
    EXPECT_EQ(empty.SearchSorted(SearchInts, &key, &out, &found), 0);
}

TEST(GrowableArray, AssignMakesAnExactDeepCopy)
{
    STVLIST<Tracked> a;
    Tracked t;
    t.value = 4;
    a.Add(t);
    a.Add(t);
    a.Add(t);
    STVLIST<Tracked> b;
    b.Assign(a);
    EXPECT_EQ(b.GetCount(), 3);
    EXPECT_EQ(b.GetAllocated(), 3 * int32_t(sizeof(Tracked)));
    EXPECT_NE(b.ElementAt(0).owned, a.ElementAt(0).owned);
    // Assigning a list to itself must not release the items before they are copied.
    b.Assign(b);
    EXPECT_EQ(b.GetCount(), 3);
    b.AppendList(a);
    EXPECT_EQ(b.GetCount(), 6);
}

TEST(GrowableArray, CharListTermination)
{
    CHAR_LIST text;
    EXPECT_EQ(text.AppendText("abc"), 0);
    EXPECT_FALSE(text.LastByteIsZero());
    text.EnsureTerminated();
    // The appended text brings no zero of its own, so the first call adds one to the three bytes
    // and the second finds it and adds nothing. An empty list gains a single zero.
    EXPECT_EQ(text.GetCount(), 4);
    EXPECT_TRUE(text.LastByteIsZero());
    text.EnsureTerminated();
    EXPECT_EQ(text.GetCount(), 4);
    CHAR_LIST empty;
    empty.EnsureTerminated();
    EXPECT_EQ(empty.GetCount(), 1);
    EXPECT_EQ(text.AppendByteChained('x').AppendTextChained("yz").GetCount(), 7);
}

TEST(GrowableArray, AverageTruncatesTowardZero)
{
    EXPECT_EQ(MakeInts({1, 2, 4}).Average(), 2);
    // -3 / 2 is -1.5 and gives -1, where rounding down would give -2. The empty list below gives 0
    // rather than dividing by its count.
    EXPECT_EQ(MakeInts({-3, 0}).Average(), -1);
    EXPECT_EQ(MakeInts({}).Average(), 0);
}

TEST(GrowableArray, ListsOfListsCopyDeeply)
{
    STVLIST<STVLIST<int32_t>> outer;
    outer.SetCount(3, false);
    for (int i = 0; i < 3; ++i)
        outer.ElementAt(i).Add(i);
    // The source is an item of the same list, and the copy at index 3 needs its own block, or both
    // inner lists would free the same one.
    outer.Add(outer.ElementAt(0));
    for (int i = 0; i < 40; ++i)  // several reallocations move the inner lists as bytes
        outer.AddDefault();
    EXPECT_EQ(outer.ElementAt(3).ElementAt(0), 0);
    EXPECT_EQ(outer.ElementAt(2).ElementAt(0), 2);
    // The list has 44 items, so index 99 is out of range and yields an empty scratch list.
    EXPECT_EQ(outer.ElementAt(99).GetCount(), 0);
}

TEST(GrowableArray, SixteenBitItemsAreReadOnlyInsideTheCount)
{
    STVLIST<uint16_t> list;
    uint16_t item = 0xBEEF;
    EXPECT_FALSE(list.GetAt2(0, &item));  // no block yet
    ASSERT_GE(list.Add(uint16_t(7)), 0);
    ASSERT_GE(list.Add(uint16_t(9)), 0);
    EXPECT_FALSE(list.GetAt2(-1, &item));
    EXPECT_FALSE(list.GetAt2(2, &item));
    // The refused reads left the variable untouched, including index 2, which equals the count and
    // lies inside the block's spare room.
    EXPECT_EQ(item, 0xBEEF);
    EXPECT_TRUE(list.GetAt2(1, &item));
    EXPECT_EQ(item, 9);
}

}  // namespace stvlist_test
