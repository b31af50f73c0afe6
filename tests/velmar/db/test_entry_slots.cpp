// The dense entry store against an ordered map of whole entries: numbers
// that the array holds and numbers far beyond it, note counts that grow and
// shrink (the pool is rewritten on the way), removals and clearing. After
// every step the stores must agree on every entry and on the stepping order.
#include <gtest/gtest.h>

#include <algorithm>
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

// A record of the entry with the number, as the access layer hands it over;
// its note count may say more notes than a record holds.
ENTRYREC Record(int32_t number, int32_t notes, uint32_t salt)
{
    const StvEntry entry = Entry(number, std::min<int32_t>(notes, kMaxEntryNotes), salt);
    ENTRYREC record;
    record.entryNumber = number;
    record.prevEntry = entry.prevEntry;
    record.nextEntry = entry.nextEntry;
    record.notatedDuration = entry.notatedDuration;
    record.posOffset = entry.posOffset;
    record.flags = entry.flags;
    record.flags2 = entry.flags2;
    record.noteCount = int16_t(notes);
    for (int32_t i = 0; i < notes && i < kMaxEntryNotes; ++i)
        record.notes[i] = entry.GetNotes()[i];
    return record;
}

TEST(EntrySlots, NewRecordsPutTogetherLeaveWhatPutsOneByOneLeave)
{
    // What is stored before the run, and the run's numbers (rising, none
    // stored). Runs past the array's end, into holes a removal left, beyond
    // the array's reach (the map), with a map already holding numbers, with
    // a pool due to be rewritten, and with note counts out of range.
    struct Case {
        const char* name;
        std::vector<int32_t> before;
        std::vector<int32_t> removed;
        std::vector<int32_t> run;
        int32_t notes;  // each record's note count (-1: 0 to 13 in turn)
    };
    std::vector<int32_t> thousands;
    for (int32_t n = 1; n <= 5000; ++n)
        thousands.push_back(n);
    std::vector<int32_t> after;
    for (int32_t n = 41; n <= 2040; ++n)
        after.push_back(n);
    std::vector<int32_t> holes;
    for (int32_t n = 1; n <= 30; n += 2)
        holes.push_back(n);
    std::vector<int32_t> dozens;
    for (int32_t n = 1; n <= 40; ++n)
        dozens.push_back(n);
    std::vector<int32_t> many;
    for (int32_t n = 1; n <= 9000; ++n)
        many.push_back(n);
    std::vector<int32_t> twoInThree;
    for (int32_t n = 1; n <= 9000; ++n)
        if (n % 3 != 0)
            twoInThree.push_back(n);
    const Case cases[] = {
        {"an empty store", {}, {}, thousands, 1},
        {"after the stored ones", dozens, {}, after, -1},
        {"into holes", dozens, holes, holes, 3},
        {"with gaps of the array's reach", dozens, {}, {50, 4100, 8200, 8201}, 2},
        {"beyond the reach", dozens, {}, {45, 100000, 100001}, 1},
        {"a map holding numbers", {1, 2, 900000}, {}, {3, 4, 5}, 1},
        {"a pool due to be rewritten", many, twoInThree, {9001, 9002}, 12},
        {"note counts out of range", {}, {}, {1, 2, 3}, 40},
        {"no notes", dozens, {}, {41, 42, 43}, 0},
    };
    for (const Case& c : cases) {
        EntrySlots together;
        EntrySlots alone;
        std::map<int32_t, StvEntry> model;
        for (const int32_t number : c.before) {
            const StvEntry entry = Entry(number, 12, uint32_t(number));
            ASSERT_TRUE(together.Put(number, entry));
            ASSERT_TRUE(alone.Put(number, entry));
            model.insert_or_assign(number, entry);
        }
        for (const int32_t number : c.removed) {
            together.Remove(number);
            alone.Remove(number);
            model.erase(number);
        }
        std::vector<ENTRYREC> records;
        for (size_t i = 0; i < c.run.size(); ++i) {
            const int32_t notes = c.notes >= 0 ? c.notes : int32_t(i % 14);
            records.push_back(Record(c.run[i], notes, uint32_t(i * 7 + 1)));
            model.insert_or_assign(c.run[i], StvEntry(records.back()));
        }
        ASSERT_TRUE(together.PutNew(records.data(), int32_t(records.size()))) << c.name;
        for (const ENTRYREC& record : records)
            ASSERT_TRUE(alone.Put(record.entryNumber, record)) << c.name;
        ASSERT_NO_FATAL_FAILURE(ExpectSame(together, model, c.name));
        ASSERT_NO_FATAL_FAILURE(ExpectSame(alone, model, c.name));
        // The room each store took is the same too.
        EXPECT_EQ(together.MemoryBytes(), alone.MemoryBytes()) << c.name;
    }
}

TEST(EntrySlots, ARunPutFromItsDescriptionLeavesWhatItsRecordsPutTogetherLeave)
{
    // The run past the array's end (right after it, past a gap, after
    // removals at the end), within the map's numbers, over a hole, and with
    // each note count a model can have, from none to more than a record
    // holds; long runs cross several growths of the array and the pool.
    struct Case {
        const char* name;
        int32_t storedUpTo;
        std::vector<int32_t> removed;
        int32_t farNumber;  // 0: none
        int32_t first;
        int32_t n;
        int32_t notes;
    };
    const Case cases[] = {
        {"an empty store", 0, {}, 0, 1, 5000, 1},
        {"right after the stored ones", 40, {}, 0, 41, 3000, 12},
        {"past a gap", 40, {}, 0, 300, 700, 3},
        {"after removals at the end", 40, {38, 39, 40}, 0, 41, 100, 1},
        {"over a hole", 40, {20, 21}, 0, 20, 2, 1},
        {"with far numbers", 3, {}, 800000, 4, 100, 1},
        {"beyond the reach", 3, {}, 0, 100000, 10, 1},
        {"no notes", 10, {}, 0, 11, 2000, 0},
        {"note counts out of range", 0, {}, 0, 1, 50, 40},
        {"one entry", 0, {}, 0, 1, 1, 7},
    };
    for (const Case& c : cases) {
        const ENTRYREC model = Record(0, c.notes, 77);
        std::vector<int16_t> durations;
        for (int32_t k = 0; k < c.n; ++k)
            durations.push_back(int16_t(k % 3000 + 1));
        EntryRun run;
        run.model = &model;
        run.first = c.first;
        run.n = c.n;
        run.before = 5;
        run.after = 6;
        run.durations = durations.data();
        std::vector<ENTRYREC> records(size_t(c.n));
        for (int32_t k = 0; k < c.n; ++k)
            run.RecordAt(k, &records[size_t(k)]);
        EntrySlots fromRun;
        EntrySlots fromRecords;
        std::map<int32_t, StvEntry> expected;
        for (EntrySlots* slots : {&fromRun, &fromRecords}) {
            for (int32_t number = 1; number <= c.storedUpTo; ++number)
                ASSERT_TRUE(slots->Put(number, Entry(number, 2, uint32_t(number))));
            if (c.farNumber)
                ASSERT_TRUE(slots->Put(c.farNumber, Entry(c.farNumber, 1, 3)));
            for (const int32_t number : c.removed)
                slots->Remove(number);
        }
        for (int32_t number = 1; number <= c.storedUpTo; ++number)
            expected.insert_or_assign(number, Entry(number, 2, uint32_t(number)));
        if (c.farNumber)
            expected.insert_or_assign(c.farNumber, Entry(c.farNumber, 1, 3));
        for (const int32_t number : c.removed)
            expected.erase(number);
        for (const ENTRYREC& record : records)
            expected.insert_or_assign(record.entryNumber, StvEntry(record));
        ASSERT_TRUE(fromRun.PutRun(run)) << c.name;
        ASSERT_TRUE(fromRecords.PutNew(records.data(), c.n)) << c.name;
        ASSERT_NO_FATAL_FAILURE(ExpectSame(fromRun, expected, c.name));
        ASSERT_NO_FATAL_FAILURE(ExpectSame(fromRecords, expected, c.name));
        EXPECT_EQ(fromRun.MemoryBytes(), fromRecords.MemoryBytes()) << c.name;
    }
}

}  // namespace

}  // namespace entry_slots_test
