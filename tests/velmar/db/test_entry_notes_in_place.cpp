// An entry keeps up to four notes inside itself and a larger chord in a block
// of its own. Wherever they sit, the notes must behave as an array of exactly
// the entry's count: growing keeps the first notes and adds zero ones,
// shrinking keeps the first ones, and copies own their notes.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "velmar/records/enote.h"
#include "velmar/records/entryrec.h"
#include "velmar/records/stv_entry.h"

namespace entry_notes_in_place_test {

namespace {

ENOTE NoteOf(int32_t seed, int32_t i)
{
    return ENOTE{uint16_t(0x100 * (seed + 1) + i), uint32_t(0x10000 * (i + 1) + uint32_t(seed))};
}

// An entry holding n notes made from the seed.
StvEntry EntryWith(int32_t n, int32_t seed)
{
    StvEntry entry;
    entry.prevEntry = seed;
    entry.nextEntry = seed + 1;
    entry.flags = uint32_t(seed) * 3u;
    entry.SetNoteCount(n);
    for (int32_t i = 0; i < entry.GetNoteCount(); ++i)
        entry.GetNotes()[i] = NoteOf(seed, i);
    return entry;
}

std::vector<ENOTE> NotesOf(const StvEntry& entry)
{
    if (entry.GetNoteCount() == 0)
        return {};
    return std::vector<ENOTE>(entry.GetNotes(), entry.GetNotes() + entry.GetNoteCount());
}

bool SameNotes(const std::vector<ENOTE>& a, const std::vector<ENOTE>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (!(a[i] == b[i]))
            return false;
    return true;
}

bool NotesInsideTheEntry(const StvEntry& entry)
{
    const auto* notes = reinterpret_cast<const unsigned char*>(entry.GetNotes());
    const auto* start = reinterpret_cast<const unsigned char*>(&entry);
    return notes >= start && notes < start + sizeof(StvEntry);
}

}  // namespace

TEST(EntryNotesInPlace, ChangingTheCountKeepsTheFirstNotesAndAddsZeroOnesOnEitherSideOfFour)
{
    for (int32_t had = 0; had <= kMaxEntryNotes; ++had) {
        for (int32_t n = -1; n <= kMaxEntryNotes + 1; ++n) {
            StvEntry entry = EntryWith(had, had);
            std::vector<ENOTE> expected = NotesOf(entry);
            expected.resize(size_t(StvEntry::LimitNoteCount(n)), ENOTE{0, 0});
            entry.SetNoteCount(n);
            ASSERT_EQ(entry.GetNoteCount(), StvEntry::LimitNoteCount(n)) << had << " " << n;
            EXPECT_TRUE(SameNotes(NotesOf(entry), expected)) << had << " " << n;
            EXPECT_EQ(entry.GetNotes() == nullptr, entry.GetNoteCount() == 0) << had << " " << n;
            EXPECT_EQ(entry.GetMemorySize(), int32_t(sizeof(StvEntry)) + entry.GetNoteCount() * kNoteSlotSize);
            if (entry.GetNoteCount() > 0)
                EXPECT_EQ(NotesInsideTheEntry(entry), entry.GetNoteCount() <= 4) << had << " " << n;
            // Grown again, the notes past the kept ones read zero, whatever
            // the slots held before.
            entry.SetNoteCount(kMaxEntryNotes);
            expected.resize(size_t(kMaxEntryNotes), ENOTE{0, 0});
            EXPECT_TRUE(SameNotes(NotesOf(entry), expected)) << had << " " << n;
        }
    }
}

TEST(EntryNotesInPlace, AssignedNotesAndTheEntryOfARecordHoldExactlyTheirCount)
{
    ENTRYREC record{};
    for (int32_t i = 0; i < kMaxEntryNotes; ++i)
        record.notes[i] = NoteOf(7, i);
    for (int32_t had : {0, 2, 4, 5, 12}) {
        for (int32_t n : {-3, 0, 1, 3, 4, 5, 11, 12, 40}) {
            StvEntry entry = EntryWith(had, 2);
            entry.AssignNotes(record.notes, n);
            const std::vector<ENOTE> expected(record.notes, record.notes + StvEntry::LimitNoteCount(n));
            EXPECT_TRUE(SameNotes(NotesOf(entry), expected)) << had << " " << n;
            record.noteCount = int16_t(n);
            const StvEntry made(record);
            EXPECT_TRUE(SameNotes(NotesOf(made), expected)) << n;
        }
    }
    // Assigning no notes, or from nowhere, leaves none.
    StvEntry entry = EntryWith(9, 1);
    entry.AssignNotes(nullptr, 3);
    EXPECT_EQ(entry.GetNoteCount(), 0);
    EXPECT_EQ(entry.GetNotes(), nullptr);
}

TEST(EntryNotesInPlace, CopiesOwnTheirNotesAndCompareByTheNotesOnly)
{
    for (int32_t a = 0; a <= kMaxEntryNotes; ++a) {
        for (int32_t b : {0, 1, 4, 5, 12}) {
            const StvEntry original = EntryWith(a, a + 3);
            StvEntry copy(original);
            EXPECT_TRUE(copy.Equals(original)) << a;
            StvEntry assigned = EntryWith(b, 40);
            assigned = original;
            EXPECT_TRUE(assigned.Equals(original)) << a << " " << b;
            EXPECT_TRUE(SameNotes(NotesOf(assigned), NotesOf(original))) << a << " " << b;
            if (a > 0) {
                EXPECT_NE(copy.GetNotes(), original.GetNotes());
                EXPECT_NE(assigned.GetNotes(), original.GetNotes());
                // A change of the copy's notes leaves the original's alone.
                copy.GetNotes()[a - 1].noteWord ^= 0xFFu;
                EXPECT_FALSE(copy.Equals(original)) << a;
                EXPECT_TRUE(SameNotes(NotesOf(original), NotesOf(EntryWith(a, a + 3)))) << a;
            }
            // An entry assigned to itself keeps its notes.
            StvEntry& self = assigned;
            assigned = self;
            EXPECT_TRUE(assigned.Equals(original)) << a << " " << b;
        }
    }
    // Entries of one count and the same notes are equal wherever the notes
    // sit; one note more, or another note, is a difference.
    StvEntry grown = EntryWith(3, 5);
    grown.SetNoteCount(6);
    grown.SetNoteCount(3);
    EXPECT_TRUE(grown.Equals(EntryWith(3, 5)));
    StvEntry longer = EntryWith(3, 5);
    longer.SetNoteCount(4);
    EXPECT_FALSE(longer.Equals(EntryWith(3, 5)));
    StvEntry other = EntryWith(5, 5);
    other.GetNotes()[4].pitchWord ^= 1;
    EXPECT_FALSE(other.Equals(EntryWith(5, 5)));
}

TEST(EntryNotesInPlace, TheBlocksOfAnEntryCarryItsNotesBackAndForth)
{
    for (int32_t n = 0; n <= kMaxEntryNotes; ++n) {
        const StvEntry entry = EntryWith(n, n + 11);
        EntryBlockData block0;
        ASSERT_TRUE(entry.WriteBlock(0, block0));
        StvEntry read(block0);
        for (int16_t b = 1; b < entry.CountBlocks(); ++b) {
            EntryBlockData data;
            ASSERT_TRUE(entry.WriteBlock(b, data));
            read.ReadBlockNotes(b, data);
        }
        EXPECT_TRUE(read.Equals(entry)) << n;
        ENTRYREC record{};
        entry.CopyToRecord(9, &record);
        EXPECT_EQ(record.noteCount, n);
        for (int32_t i = 0; i < kMaxEntryNotes; ++i)
            EXPECT_TRUE(record.notes[i] == (i < n ? NoteOf(n + 11, i) : ENOTE{0, 0})) << n << " " << i;
    }
}

// The notes alone, as any holder of them uses them: a count below 0 leaves
// none (never a negative count, nor a copy of a negative length out of a
// block) and one above twelve keeps twelve, from the room and from a block.
TEST(EntryNotesInPlace, TheNotesThemselvesTakeACountBelowNoneAsNoneAndAboveTwelveAsTwelve)
{
    ENOTE from[kMaxEntryNotes];
    for (int32_t i = 0; i < kMaxEntryNotes; ++i)
        from[i] = NoteOf(4, i);
    for (int32_t had : {0, 3, 4, 7, 12}) {
        for (int32_t n : {-1, -4, -5, -13, -32768, 13, 40}) {
            const int32_t kept = n < 0 ? 0 : kMaxEntryNotes;
            EntryNotes resized;
            resized.Assign(from, had);
            resized.Resize(n);
            ASSERT_EQ(resized.Size(), kept) << had << " " << n;
            EXPECT_EQ(resized.Empty(), kept == 0) << had << " " << n;
            for (int32_t i = 0; i < kept; ++i)
                EXPECT_TRUE(resized[i] == (i < had ? from[i] : ENOTE{0, 0})) << had << " " << n << " " << i;
            EntryNotes assigned;
            assigned.Assign(from, had);
            assigned.Assign(from, n);
            ASSERT_EQ(assigned.Size(), kept) << had << " " << n;
            for (int32_t i = 0; i < kept; ++i)
                EXPECT_TRUE(assigned[i] == from[i]) << had << " " << n << " " << i;
            // Either goes on growing and shrinking as notes of that count.
            resized.Resize(5);
            EXPECT_EQ(resized.Size(), 5);
            assigned.Resize(2);
            EXPECT_EQ(assigned.Size(), 2);
        }
    }
}

// A file's entry block may give any count: below 0 it carries no notes.
TEST(EntryNotesInPlace, AnEntryBlockWithACountBelowNoneReadsAsAnEntryWithoutNotes)
{
    for (int16_t count : {int16_t(-1), int16_t(-2), int16_t(-12), int16_t(-32768)}) {
        EntryBlockData withCount;
        ASSERT_TRUE(EntryWith(0, 6).WriteBlock(0, withCount));
        // The count is the word at byte 18 of a first block.
        constexpr int32_t at = 18;
        std::memcpy(withCount + at, &count, sizeof count);
        const StvEntry read(withCount);
        EXPECT_EQ(read.GetNoteCount(), 0) << count;
        EXPECT_EQ(read.GetNotes(), nullptr) << count;
        EXPECT_EQ(read.CountBlocks(), 1) << count;
        EXPECT_EQ(read.prevEntry, 6) << count;
    }
}

}  // namespace entry_notes_in_place_test
