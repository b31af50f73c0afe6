// The gap of spare slots an entry walk keeps where it stands: what it leaves
// is the list that plain insertions at the same places leave.
#include <gtest/gtest.h>

#include <vector>

#include "velmar/entry/entry_gap.h"
#include "velmar/entry/tentry.h"
#include "velmar/util/stvlist.h"

namespace entry_gap_test {

namespace {

// `n` numbered entries and an end entry; every third one owns a buffer.
void Fill(STVLIST<TENTRY>& list, int32_t n)
{
    ASSERT_TRUE(list.SetCount(n + 1));
    for (int32_t i = 0; i < n; ++i) {
        TENTRY& entry = list.GetItems()[i];
        entry.entryNumber = i + 1;
        entry.flags = kEntryValid | kEntryIsNote;
        entry.SetNoteCount(1);
        if (i % 3 == 0) {
            ASSERT_TRUE(entry.EnsureCarriedDetails());
            entry.carriedDetails[0] = CarriedNoteDetail{};
        }
    }
}

std::vector<int32_t> Numbers(const STVLIST<TENTRY>& list)
{
    std::vector<int32_t> out;
    for (int32_t i = 0; i < list.GetCount(); ++i)
        out.push_back(list.GetItems()[i].entryNumber);
    return out;
}

std::vector<bool> Buffers(const STVLIST<TENTRY>& list)
{
    std::vector<bool> out;
    for (int32_t i = 0; i < list.GetCount(); ++i)
        out.push_back(list.GetItems()[i].carriedDetails != nullptr);
    return out;
}

constexpr int64_t kRoomy = int64_t(1) << 30;

// The list the gap worked on holds what plain insertions left: the same
// count, the same entries in order, each buffer with the entry that owns it.
void ExpectSameEntries(const STVLIST<TENTRY>& withGap, const STVLIST<TENTRY>& plain)
{
    EXPECT_EQ(withGap.GetCount(), plain.GetCount());
    EXPECT_EQ(Numbers(withGap), Numbers(plain));
    EXPECT_EQ(Buffers(withGap), Buffers(plain));
}

}  // namespace

// Insertions walking forward, one taking several slots, one just after the
// entry the walk last read and one at the end entry, as the reduction does
// them: the same entries in the same order, new ones fresh, each buffer with
// the entry that owns it, and the list's own count once the gap is closed.
TEST(EntryGap, InsertionsOnAWalkLeaveWhatPlainInsertionsLeave)
{
    STVLIST<TENTRY> withGap;
    STVLIST<TENTRY> plain;
    Fill(withGap, 30);
    Fill(plain, 30);
    struct Step {
        int32_t index;
        int32_t count;
    };
    const std::vector<Step> steps{{1, 1}, {3, 4}, {9, 1}, {10, 2}, {20, 3}, {21, 1}, {40, 2}};
    {
        EntryGap gap(withGap);
        int32_t read = 0;
        for (const Step& step : steps) {
            // The walk reads up to the entry after the place it inserts at.
            for (; read <= step.index && read < gap.Count(); ++read)
                EXPECT_EQ(gap.At(read)->entryNumber, plain.GetItems()[read].entryNumber) << "entry " << read;
            read = step.index;
            ASSERT_TRUE(gap.Insert(step.index, step.count, 2, kRoomy)) << "at " << step.index;
            ASSERT_TRUE(plain.InsertAt(step.index, step.count, nullptr, false));
            for (int32_t k = 0; k < step.count; ++k) {
                TENTRY* added = gap.At(step.index + k);
                EXPECT_EQ(added->entryNumber, 0);
                EXPECT_EQ(added->flags, 0u);
                EXPECT_EQ(added->carriedDetails, nullptr);
                added->entryNumber = 100 + step.index + k;
                plain.GetItems()[step.index + k].entryNumber = 100 + step.index + k;
            }
            EXPECT_EQ(gap.Count(), plain.GetCount());
            EXPECT_EQ(gap.EntryCount(), plain.GetCount() - 1);
        }
        for (int32_t i = 0; i < gap.Count(); ++i)
            EXPECT_EQ(gap.At(i)->entryNumber, plain.GetItems()[i].entryNumber) << "entry " << i;
        gap.Close();
        EXPECT_EQ(gap.GapSize(), 0);
    }
    ExpectSameEntries(withGap, plain);
    EXPECT_EQ(withGap.GetItems()[withGap.GetCount() - 1].flags, 0u);
}

// An insertion before the gap (the walk read one entry too many) moves that
// entry back over the gap; one the gap cannot hold grows it; entries before
// the gap keep their addresses while it moves on.
TEST(EntryGap, TheGapFollowsTheWalkBackAndGrowsWhenTooSmall)
{
    STVLIST<TENTRY> withGap;
    STVLIST<TENTRY> plain;
    Fill(withGap, 12);
    Fill(plain, 12);
    EntryGap gap(withGap);
    ASSERT_TRUE(gap.Insert(2, 1, 1, kRoomy));
    ASSERT_TRUE(plain.InsertAt(2, 1, nullptr, false));
    EXPECT_EQ(gap.GapSize(), 1);
    TENTRY* kept = gap.At(1);
    EXPECT_EQ(gap.At(5)->entryNumber, plain.GetItems()[5].entryNumber);
    EXPECT_EQ(gap.At(1), kept);
    ASSERT_TRUE(gap.Insert(4, 1, 3, kRoomy));
    ASSERT_TRUE(plain.InsertAt(4, 1, nullptr, false));
    EXPECT_EQ(gap.GapSize(), 0);
    ASSERT_TRUE(gap.Insert(6, 2, 3, kRoomy));
    ASSERT_TRUE(plain.InsertAt(6, 2, nullptr, false));
    EXPECT_EQ(gap.GapSize(), 3);
    gap.Close();
    EXPECT_EQ(Numbers(withGap), Numbers(plain));
    EXPECT_EQ(Buffers(withGap), Buffers(plain));
}

// What the gap refuses leaves the list as it was, for the caller to insert
// without it: past the end entry, nothing to insert, a list without its end
// entry, and spare slots that would take the list past its bound.
TEST(EntryGap, RefusedInsertionsLeaveTheListAsItWas)
{
    STVLIST<TENTRY> list;
    Fill(list, 4);
    const std::vector<int32_t> before = Numbers(list);
    {
        EntryGap gap(list);
        EXPECT_FALSE(gap.Insert(5, 1, 1, kRoomy));
        EXPECT_FALSE(gap.Insert(-1, 1, 1, kRoomy));
        EXPECT_FALSE(gap.Insert(1, 0, 1, kRoomy));
        EXPECT_FALSE(gap.Insert(1, 1, 100, int64_t(sizeof(TENTRY)) * 20));
        EXPECT_EQ(gap.GapSize(), 0);
    }
    EXPECT_EQ(Numbers(list), before);
    STVLIST<TENTRY> empty;
    EntryGap none(empty);
    EXPECT_FALSE(none.Insert(0, 1, 1, kRoomy));
    EXPECT_EQ(empty.GetCount(), 0);
}

// A walk that inserts once gets no spare slots; later gaps get twice the
// last one's, at least what is inserted and at most the list's length.
TEST(EntryGap, SpareSlotsDoubleFromNoneUpToTheListsLength)
{
    STVLIST<TENTRY> list;
    Fill(list, 20);
    STVLIST<TENTRY> plain;
    Fill(plain, 20);
    EntryGap gap(list);
    std::vector<int32_t> spares;
    for (int32_t at = 1; at < 40; at += 2) {
        if (gap.GapSize() < 1)
            spares.push_back(gap.SpareFor(1));
        ASSERT_TRUE(gap.Insert(at, 1, gap.SpareFor(1), kRoomy));
        ASSERT_TRUE(plain.InsertAt(at, 1, nullptr, false));
        gap.At(at)->entryNumber = 100 + at;
        plain.GetItems()[at].entryNumber = 100 + at;
    }
    EXPECT_EQ(spares, (std::vector<int32_t>{0, 1, 2, 4, 8}));
    EXPECT_EQ(gap.SpareFor(3), 16);
    gap.Close();
    EXPECT_EQ(Numbers(list), Numbers(plain));
    EXPECT_EQ(Buffers(list), Buffers(plain));
    STVLIST<TENTRY> small;
    Fill(small, 3);
    EntryGap capped(small);
    ASSERT_TRUE(capped.Insert(1, 1, 100, kRoomy));
    EXPECT_EQ(capped.Count(), 5);
    EXPECT_EQ(capped.SpareFor(1), 5);
    EXPECT_EQ(capped.SpareFor(9), 9);
}

// The walk's next entry in its voice, read through the gap, is the frame's.
TEST(EntryGap, TheNextVoiceEntryIsFoundAcrossTheGap)
{
    STVLIST<TENTRY> list;
    Fill(list, 6);
    list.GetItems()[4].flags = kEntryValid;
    list.GetItems()[4].flags2 = kEntryFlags2FillerTemporary;
    EntryGap gap(list);
    ASSERT_TRUE(gap.Insert(1, 1, 4, kRoomy));
    gap.At(1)->flags = kEntryValid | kEntryIsNote;
    EXPECT_EQ(gap.NextVoiceEntry(0), 1);
    EXPECT_EQ(gap.NextVoiceEntry(1), 2);
    EXPECT_EQ(gap.NextVoiceEntry(4), -1);  // entry 5 is the temporary filler
    EXPECT_EQ(gap.NextVoiceEntry(5), 6);
    EXPECT_EQ(gap.NextVoiceEntry(6), -1);  // the end entry follows
    EXPECT_EQ(gap.NextVoiceEntry(-1), -1);
}

// A gap too small for an insertion grows where the insertion is, whether the
// walk stands before or after it: the old slots and the list's new ones
// become the fresh entries and the new gap, every entry keeps its buffer,
// and nothing is left of the old gap once the list is closed.
TEST(EntryGap, AGapTooSmallGrowsWhereTheInsertionIs)
{
    for (const int32_t behind : {0, 1}) {
        STVLIST<TENTRY> withGap;
        STVLIST<TENTRY> plain;
        Fill(withGap, 16);
        Fill(plain, 16);
        {
            EntryGap gap(withGap);
            ASSERT_TRUE(gap.Insert(6, 1, 2, kRoomy));
            ASSERT_TRUE(plain.InsertAt(6, 1, nullptr, false));
            gap.At(6)->entryNumber = 106;
            plain.GetItems()[6].entryNumber = 106;
            ASSERT_EQ(gap.GapSize(), 2);
            // Behind the gap (entry 3) or past it (entry 10), five entries
            // and seven spare slots: the two old slots are not enough.
            const int32_t at = behind ? 3 : 10;
            ASSERT_TRUE(gap.Insert(at, 5, 7, kRoomy));
            ASSERT_TRUE(plain.InsertAt(at, 5, nullptr, false));
            EXPECT_EQ(gap.GapSize(), 7);
            EXPECT_EQ(gap.Count(), plain.GetCount());
            for (int32_t k = 0; k < 5; ++k) {
                TENTRY* added = gap.At(at + k);
                EXPECT_EQ(added->entryNumber, 0) << k;
                EXPECT_EQ(added->flags, 0u) << k;
                EXPECT_EQ(added->carriedDetails, nullptr) << k;
                EXPECT_EQ(added->noteCount, 0) << k;
                added->entryNumber = 200 + k;
                plain.GetItems()[at + k].entryNumber = 200 + k;
            }
            // The grown gap serves the next insertions without growing.
            ASSERT_TRUE(gap.Insert(at + 6, 3, 1, kRoomy));
            ASSERT_TRUE(plain.InsertAt(at + 6, 3, nullptr, false));
            EXPECT_EQ(gap.GapSize(), 4);
            for (int32_t i = 0; i < gap.Count(); ++i)
                EXPECT_EQ(gap.At(i)->entryNumber, plain.GetItems()[i].entryNumber) << "entry " << i;
        }
        ExpectSameEntries(withGap, plain);
        EXPECT_EQ(withGap.GetItems()[withGap.GetCount() - 1].flags, 0u);
    }
}

// A gap that cannot grow past the bound is closed and the list is as it
// was with the insertions before: the caller inserts without it.
TEST(EntryGap, AGapRefusedGrowthIsClosed)
{
    STVLIST<TENTRY> withGap;
    STVLIST<TENTRY> plain;
    Fill(withGap, 10);
    Fill(plain, 10);
    EntryGap gap(withGap);
    ASSERT_TRUE(gap.Insert(2, 1, 2, kRoomy));
    ASSERT_TRUE(plain.InsertAt(2, 1, nullptr, false));
    gap.At(2)->entryNumber = 102;
    plain.GetItems()[2].entryNumber = 102;
    EXPECT_FALSE(gap.Insert(5, 4, 100, int64_t(sizeof(TENTRY)) * 40));
    EXPECT_EQ(gap.GapSize(), 0);
    ExpectSameEntries(withGap, plain);
}

// Closing the gap leaves the list its block: the entries end where plain
// insertions put them, and a gap made again within the block moves no block.
TEST(EntryGap, ClosingKeepsTheListsBlock)
{
    STVLIST<TENTRY> withGap;
    STVLIST<TENTRY> plain;
    Fill(withGap, 8);
    Fill(plain, 8);
    EntryGap gap(withGap);
    ASSERT_TRUE(gap.Insert(3, 1, 0, kRoomy));
    ASSERT_TRUE(gap.Insert(5, 2, 12, kRoomy));
    ASSERT_TRUE(plain.InsertAt(3, 1, nullptr, false));
    ASSERT_TRUE(plain.InsertAt(5, 2, nullptr, false));
    const TENTRY* block = withGap.GetItems();
    const int32_t bytes = withGap.GetAllocated();
    gap.Close();
    EXPECT_EQ(withGap.GetItems(), block);
    EXPECT_EQ(withGap.GetAllocated(), bytes);
    ExpectSameEntries(withGap, plain);
    ASSERT_TRUE(gap.Insert(1, 4, 6, kRoomy));
    ASSERT_TRUE(plain.InsertAt(1, 4, nullptr, false));
    EXPECT_EQ(withGap.GetItems(), block);
    gap.Close();
    EXPECT_EQ(Numbers(withGap), Numbers(plain));
    EXPECT_EQ(Buffers(withGap), Buffers(plain));
}

}  // namespace entry_gap_test
