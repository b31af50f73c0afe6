// The maps' recycling allocator: which requests it keeps blocks for, that a
// given-back block is the next one handed out for the same size, that it
// keeps no more than its limit, that other threads go to the heap, and that
// maps built on kept blocks hold exactly what they were given.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "velmar/db/record_keys.h"
#include "velmar/db/recycled_allocator.h"
#include "velmar/db/stable_sorted_map.h"

namespace recycled_allocator_test {

namespace {

// An element size no other user of the allocator has, so the tests own its
// kept blocks.
struct Odd {
    char bytes[40 + 8 * 37];
};
using OddAllocator = RecycledAllocator<Odd>;

// Empties the kept blocks of `count` Odds back to the heap.
void Drain(size_t count)
{
    std::vector<Odd*> taken;
    while (OddAllocator::CountKept(count) > 0)
        taken.push_back(OddAllocator().allocate(count));
    for (Odd* block : taken)
        ::operator delete(block);
}

}  // namespace

TEST(RecycledAllocator, KeepsOneElementAndPowersOfTwoUpToTheLargestCount)
{
    EXPECT_EQ(recycled_blocks::ClassOf(1), 0u);
    EXPECT_EQ(recycled_blocks::ClassOf(2), 1u);
    EXPECT_EQ(recycled_blocks::ClassOf(64), 6u);
    EXPECT_EQ(recycled_blocks::ClassOf(recycled_blocks::kLargestCount), recycled_blocks::kClasses - 1);
    EXPECT_EQ(recycled_blocks::ClassOf(0), recycled_blocks::kClasses);
    EXPECT_EQ(recycled_blocks::ClassOf(3), recycled_blocks::kClasses);
    EXPECT_EQ(recycled_blocks::ClassOf(144), recycled_blocks::kClasses);
    EXPECT_EQ(recycled_blocks::ClassOf(2 * recycled_blocks::kLargestCount), recycled_blocks::kClasses);
}

TEST(RecycledAllocator, AGivenBackBlockIsTheNextOneOfItsSize)
{
    for (size_t count : {size_t(1), size_t(4), size_t(128)}) {
        SCOPED_TRACE(count);
        Drain(count);
        Drain(count * 2);
        OddAllocator allocator;
        Odd* first = allocator.allocate(count);
        Odd* second = allocator.allocate(count);
        ASSERT_NE(first, second);
        // The whole block is usable.
        std::memset(first, 0x5a, count * sizeof(Odd));
        allocator.deallocate(first, count);
        allocator.deallocate(second, count);
        EXPECT_EQ(OddAllocator::CountKept(count), 2u);
        // The last one given back comes first.
        EXPECT_EQ(allocator.allocate(count), second);
        EXPECT_EQ(allocator.allocate(count), first);
        EXPECT_EQ(OddAllocator::CountKept(count), 0u);
        // A kept block of another size is not handed out for this one.
        Odd* other = allocator.allocate(count * 2);
        allocator.deallocate(other, count * 2);
        ASSERT_EQ(OddAllocator::CountKept(count * 2), 1u);
        Odd* again = allocator.allocate(count);
        EXPECT_NE(again, other);
        EXPECT_EQ(OddAllocator::CountKept(count * 2), 1u);
        allocator.deallocate(again, count);
        allocator.deallocate(first, count);
        allocator.deallocate(second, count);
        Drain(count * 2);
        Drain(count);
    }
}

TEST(RecycledAllocator, OtherCountsGoToTheHeap)
{
    OddAllocator allocator;
    Odd* block = allocator.allocate(3);
    std::memset(block, 0, 3 * sizeof(Odd));
    allocator.deallocate(block, 3);
    for (size_t count = 1; count <= recycled_blocks::kLargestCount; count *= 2)
        Drain(count);
    Odd* big = allocator.allocate(2 * recycled_blocks::kLargestCount);
    allocator.deallocate(big, 2 * recycled_blocks::kLargestCount);
    for (size_t count = 1; count <= recycled_blocks::kLargestCount; count *= 2)
        EXPECT_EQ(OddAllocator::CountKept(count), 0u) << count;
}

TEST(RecycledAllocator, KeepsNoMoreThanItsLimit)
{
    constexpr size_t kCount = 8;
    constexpr size_t kLimit = recycled_blocks::KeptLimit(kCount * sizeof(Odd));
    ASSERT_GE(kLimit, 1u);
    ASSERT_LE(kLimit * kCount * sizeof(Odd), recycled_blocks::kKeptBytes);
    Drain(kCount);
    OddAllocator allocator;
    std::vector<Odd*> blocks;
    for (size_t i = 0; i < kLimit + 5; ++i)
        blocks.push_back(allocator.allocate(kCount));
    for (Odd* block : blocks)
        allocator.deallocate(block, kCount);
    EXPECT_EQ(OddAllocator::CountKept(kCount), kLimit);
    Drain(kCount);
    EXPECT_EQ(recycled_blocks::KeptLimit(1), recycled_blocks::kKeptBlocks);
    EXPECT_EQ(recycled_blocks::KeptLimit(recycled_blocks::kKeptBytes * 2), 1u);
}

TEST(RecycledAllocator, AnotherThreadNeitherTakesNorKeepsBlocks)
{
    Drain(1);
    OddAllocator allocator;
    // This thread may already own the kept blocks; make sure it does.
    Odd* mine = allocator.allocate(1);
    allocator.deallocate(mine, 1);
    ASSERT_EQ(OddAllocator::CountKept(1), 1u);
    Odd* theirs = nullptr;
    size_t keptSeenThere = 0;
    std::thread([&] {
        theirs = allocator.allocate(1);
        keptSeenThere = OddAllocator::CountKept(1);
        allocator.deallocate(theirs, 1);
    }).join();
    EXPECT_NE(theirs, mine);
    EXPECT_EQ(keptSeenThere, 1u);
    EXPECT_EQ(OddAllocator::CountKept(1), 1u);
    Drain(1);
}

TEST(RecycledAllocator, MapsMadeAgainOnKeptBlocksHoldWhatTheyAreGiven)
{
    using Map = StableSortedMap<CmperPair, std::string>;
    using Model = std::map<CmperPair, std::string>;
    auto value = [](const CmperPair& key) {
        return "held on the heap for " + std::to_string(key.cmp1) + "/" + std::to_string(key.cmp2);
    };
    // Rounds of many small maps dropped all at once, as documents do, each
    // round with other keys than the one before.
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        std::vector<Map> maps(60);
        std::vector<Model> models(60);
        for (size_t m = 0; m < maps.size(); ++m) {
            const size_t keys = (m * 7 + size_t(round) * 13) % 300;
            for (size_t k = 0; k < keys; ++k) {
                // Ascending on even maps, descending on odd ones.
                const uint16_t cmp1 = uint16_t(m % 2 == 0 ? k : keys - k);
                const CmperPair key{cmp1, uint16_t(round)};
                maps[m][key] = value(key);
                models[m][key] = value(key);
            }
            if (keys > 3) {
                const CmperPair gone{uint16_t(keys / 2), uint16_t(round)};
                EXPECT_EQ(maps[m].erase(gone), models[m].erase(gone));
            }
        }
        for (size_t m = 0; m < maps.size(); ++m) {
            ASSERT_EQ(maps[m].size(), models[m].size()) << m;
            auto it = maps[m].begin();
            for (const auto& [key, held] : models[m]) {
                ASSERT_TRUE(it != maps[m].end());
                EXPECT_TRUE(it->first == key);
                EXPECT_EQ(it->second, held);
                ++it;
            }
            EXPECT_TRUE(it == maps[m].end());
        }
        // A copy made on kept blocks is the same map.
        const Map copy = maps[5];
        ASSERT_EQ(copy.size(), maps[5].size());
        auto b = maps[5].begin();
        for (auto a = copy.begin(); a != copy.end(); ++a, ++b) {
            EXPECT_TRUE(a->first == b->first);
            EXPECT_EQ(a->second, b->second);
        }
    }
}

}  // namespace recycled_allocator_test
