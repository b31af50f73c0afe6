/*
 * Checks that a list of plain byte items gives back exactly the bytes put into it, whatever mix of
 * append, insert, copy and assignment built it. ItemOf makes a recognisable item from a seed and
 * ItemsOf a run of consecutive seeds; Holds then compares the list with a std::vector that the
 * test keeps in step by hand. The last test turns to an item type that counts its copy constructor
 * calls, so a raw byte copy of such items would show up as a missing count.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "velmar/util/stvlist.h"

namespace stvlist_byte_copies_test {

namespace {

// Fourteen bytes: an item size that is no power of two.
struct Item14 {
    unsigned char b[14];
};
static_assert(std::is_trivially_copyable_v<Item14>);

// Byte i is seed * 31 + i * 7 + 1 cut to eight bits: seed 1 starts 32, 39, 46 and seed 2 starts
// 63, 70, 77. A copy displaced by one byte or one item therefore compares unequal.
Item14 ItemOf(int seed)
{
    Item14 item{};
    for (int i = 0; i < 14; ++i)
        item.b[i] = static_cast<unsigned char>(seed * 31 + i * 7 + 1);
    return item;
}

std::vector<Item14> ItemsOf(int first, int n)
{
    std::vector<Item14> items;
    for (int i = 0; i < n; ++i)
        items.push_back(ItemOf(first + i));
    return items;
}

// The count is compared first, so memcmp reads no further than the list reaches. An empty
// expectation is settled by the count alone, because memcmp must not be given a null pointer even
// for zero bytes.
bool Holds(const STVLIST<Item14>& list, const std::vector<Item14>& expected)
{
    return list.GetCount() == int32_t(expected.size()) &&
           (expected.empty() || std::memcmp(list.GetItems(), expected.data(), expected.size() * sizeof(Item14)) == 0);
}

// Copies counted, to see that items with a copy constructor of their own
// still go through it.
struct Counted {
    static inline int copies = 0;
    int value = 0;
    Counted() = default;
    explicit Counted(int v) : value(v) {}
    Counted(const Counted& other) : value(other.value) { ++copies; }
    // Assignment leaves the counter alone, so the totals below stand for constructor calls only.
    Counted& operator=(const Counted& other)
    {
        value = other.value;
        return *this;
    }
};

}  // namespace

}  // namespace stvlist_byte_copies_test

// Stands at global scope, which is why the namespace is closed before it and opened again after
// it.
STV_LIST_RELOCATABLE(stvlist_byte_copies_test::Counted);

namespace stvlist_byte_copies_test {

TEST(StvListByteCopies, AppendedRunsHoldEveryByteOfTheirSourceAndGrowAsBefore)
{
    STVLIST<Item14> list;
    const std::vector<Item14> run = ItemsOf(1, 5);
    EXPECT_EQ(list.Append(5, run.data()), 0);
    EXPECT_TRUE(Holds(list, run));
    // Five items need 70 bytes; doubling 28 gives 56, which is too small, then 112.
    EXPECT_EQ(list.GetAllocated(), 28 * 4) << "doubling from the first block, as with one item at a time";
    EXPECT_EQ(list.Add(ItemOf(6)), 5);
    EXPECT_EQ(list.Append(0, run.data()), 6) << "an empty run appends nothing";
    std::vector<Item14> expected = run;
    expected.push_back(ItemOf(6));
    EXPECT_TRUE(Holds(list, expected));

    // A run out of the list's own block, which moves when the block grows.
    EXPECT_EQ(list.Append(6, list.GetItems()), 6);
    // Twelve items need 168 bytes and the block has 112, so this append must grow while its source
    // still points into the old block. The copy is taken because a vector may not insert a range
    // of its own elements.
    const std::vector<Item14> once = expected;
    expected.insert(expected.end(), once.begin(), once.end());
    EXPECT_TRUE(Holds(list, expected));

    STVLIST<Item14> exact;
    EXPECT_EQ(exact.Append(3, run.data(), true), 0);
    EXPECT_EQ(exact.GetAllocated(), 3 * 14);
    EXPECT_TRUE(Holds(exact, ItemsOf(1, 3)));
}

TEST(StvListByteCopies, InsertedRunsHoldTheirSourceAndGapsReadAsZero)
{
    STVLIST<Item14> list;
    const std::vector<Item14> head = ItemsOf(1, 4);
    ASSERT_EQ(list.Append(4, head.data()), 0);
    const std::vector<Item14> run = ItemsOf(20, 3);
    ASSERT_TRUE(list.InsertAt(1, 3, run.data()));
    std::vector<Item14> expected = {head[0], run[0], run[1], run[2], head[1], head[2], head[3]};
    EXPECT_TRUE(Holds(list, expected));

    // Past the end: a gap of zero items, then the run.
    ASSERT_TRUE(list.InsertAt(9, 2, run.data()));
    // The list had seven items, so indexes 7 and 8 become the gap, the run lands on 9 and 10, and
    // the count is 11.
    expected.push_back(Item14{});
    expected.push_back(Item14{});
    expected.push_back(run[0]);
    expected.push_back(run[1]);
    EXPECT_TRUE(Holds(list, expected));

    // Default items inside (their bytes are left as the move left them),
    // then a run from the list itself.
    ASSERT_TRUE(list.InsertAt(0, 2, nullptr));
    ASSERT_EQ(list.GetCount(), int32_t(expected.size()) + 2);
    EXPECT_EQ(std::memcmp(list.GetItems() + 2, expected.data(), expected.size() * sizeof(Item14)), 0);
    // Holds compares the whole list, so the two unset items need known bytes first.
    list.GetItems()[0] = ItemOf(40);
    list.GetItems()[1] = ItemOf(41);
    expected.insert(expected.begin(), {ItemOf(40), ItemOf(41)});
    EXPECT_TRUE(Holds(list, expected));
    ASSERT_TRUE(list.InsertAt(1, 3, list.GetItems() + 2));
    // The source, items 2 to 4, lies behind the insertion point and is itself shifted by three.
    // The list must still insert the values from before the shift.
    const std::vector<Item14> from(expected.begin() + 2, expected.begin() + 5);
    expected.insert(expected.begin() + 1, from.begin(), from.end());
    EXPECT_TRUE(Holds(list, expected));
}

TEST(StvListByteCopies, CopiesAreExactAndItemsWithTheirOwnCopyStillUseIt)
{
    STVLIST<Item14> list;
    const std::vector<Item14> items = ItemsOf(3, 9);
    ASSERT_EQ(list.Append(9, items.data()), 0);
    STVLIST<Item14> copy(list);
    EXPECT_TRUE(Holds(copy, items));
    EXPECT_EQ(copy.GetAllocated(), 9 * 14) << "a copy has an exact block";
    STVLIST<Item14> assigned;
    assigned.Add(ItemOf(50));
    assigned = list;
    EXPECT_TRUE(Holds(assigned, items));
    EXPECT_EQ(assigned.GetAllocated(), 9 * 14);

    STVLIST<Counted> counted;
    const Counted source[3] = {Counted(1), Counted(2), Counted(3)};
    Counted::copies = 0;
    ASSERT_EQ(counted.Append(3, source), 0);
    EXPECT_EQ(Counted::copies, 3);
    // Two more copies make five. The old items 2 and 3 move up without a constructor call, and
    // copying the whole list then adds five more.
    ASSERT_TRUE(counted.InsertAt(1, 2, source));
    EXPECT_EQ(Counted::copies, 5);
    STVLIST<Counted> counted2(counted);
    EXPECT_EQ(Counted::copies, 10);
    const int expected[] = {1, 1, 2, 2, 3};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(counted2.GetItems()[i].value, expected[i]) << i;
}

}  // namespace stvlist_byte_copies_test
