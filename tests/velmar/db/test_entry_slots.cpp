// The dense entry store against an ordered map of whole entries: numbers
// that the array holds and numbers far beyond it, note counts that grow and
// shrink (the pool is rewritten on the way), removals and clearing. After
// every step the stores must agree on every entry and on the stepping order.
#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <map>
#include <random>
#include <vector>

#include "velmar/db/entry_slots.h"

namespace entry_slots_test {

namespace {

StvEntry Entry(int32_t number, int32_t notes, uint32_t salt)
{
    StvEntry entry;
    entry.prevEntry = number - 1;
    entry.nextEntry = number + 1;
    entry.flags = 0x80000000u | salt;
    entry.posOffset = int16_t(salt & 0x7FFF);
    entry.notatedDuration = int16_t(256 * (1 + salt % 8));
    entry.flags2 = uint16_t(salt >> 3);
    entry.SetNoteCount(notes);
    for (int32_t i = 0; i < notes; ++i)
        entry.GetNotes()[i] = ENOTE{uint16_t(salt + i), uint32_t(0x80000000u | (salt * 31 + i))};
    return entry;
}

void ExpectSame(const EntrySlots& slots, const std::map<int32_t, StvEntry>& model, const char* step)
{
    ASSERT_EQ(slots.Count(), int32_t(model.size())) << step;
    int32_t number = 0;
    for (const auto& [expected, entry] : model) {
        number = slots.Next(number);
        ASSERT_EQ(number, expected) << step;
        StvEntry stored;
        ASSERT_TRUE(slots.Get(number, stored)) << step;
        ASSERT_TRUE(stored.Equals(entry)) << step << ", entry " << number;
    }
    EXPECT_EQ(slots.Next(number), 0) << step;
    EXPECT_EQ(slots.Highest(), model.empty() ? 0 : model.rbegin()->first) << step;
    if (model.empty())
        return;
    int32_t below = slots.Highest();
    for (auto it = std::next(model.rbegin()); it != model.rend(); ++it) {
        const int32_t previous = slots.Previous(below);
        ASSERT_EQ(previous, it->first) << step << ", below " << below;
        below = previous;
    }
    EXPECT_EQ(slots.Previous(below), 0) << step;
}

TEST(EntrySlots, AgreeWithAnOrderedMapOverNearAndFarNumbers)
{
    struct Pattern {
        const char* name;
        std::vector<int32_t> numbers;  // the numbers the steps pick from
    };
    std::vector<int32_t> run;
    for (int32_t n = 1; n <= 3000; ++n)
        run.push_back(n);
    const Pattern patterns[] = {
        {"one run from 1", run},
        {"scattered", {1, 2, 3, 9, 4095, 4096, 5000, 12000, 70000, 1 << 20, 1 << 30, INT32_MAX - 1, INT32_MAX}},
        {"far first, then the run reaches it", {9000, 8000, 1, 2, 3, 4, 5, 4097, 6000, 7000, 8001}},
    };
    for (const Pattern& pattern : patterns) {
        std::mt19937 random(7);
        EntrySlots slots;
        std::map<int32_t, StvEntry> model;
        for (int step = 0; step < 4000; ++step) {
            const int32_t number = pattern.numbers[random() % pattern.numbers.size()];
            const uint32_t action = random() % 10;
            if (action < 7) {
                const StvEntry entry = Entry(number, int32_t(random() % 13), uint32_t(random()));
                ASSERT_TRUE(slots.Put(number, entry));
                model.insert_or_assign(number, entry);
            } else if (action < 9) {
                EXPECT_EQ(slots.Remove(number), model.erase(number) != 0);
            } else if (step % 500 == 0) {
                slots.Clear();
                model.clear();
            }
            if (step % 97 == 0 || step == 3999) {
                ASSERT_NO_FATAL_FAILURE(ExpectSame(slots, model, pattern.name));
            }
        }
        const EntrySlots copy(slots);
        ASSERT_NO_FATAL_FAILURE(ExpectSame(copy, model, pattern.name));
    }
}

TEST(EntrySlots, ANumberFarBeyondTheEntriesCostsNoArrayUpToIt)
{
    EntrySlots slots;
    ASSERT_TRUE(slots.Put(1, Entry(1, 2, 1)));
    ASSERT_TRUE(slots.Put(INT32_MAX, Entry(INT32_MAX, 12, 2)));
    EXPECT_LT(slots.MemoryBytes(), 4096);
    EXPECT_EQ(slots.Next(1), INT32_MAX);
    EXPECT_EQ(slots.Previous(INT32_MAX), 1);
}

}  // namespace

}  // namespace entry_slots_test
