// The stem-connection table's operations: the count stops at the first
// free entry, duplicates go there, copies and swaps stay inside the table,
// a removal closes the gap and clears the last slot.
#include "stv/dialogs/stem_connection_table.h"

#include <gtest/gtest.h>

#include <array>

#include "velmar/options/document_options.h"

namespace stem_connection_table_test {

using Table = std::array<StemConnection, kStemConnectionCount>;

// Entries 0 to n-1 in use, entry i with character 100 + i and offsets i.
Table Filled(int32_t n)
{
    // The braces zero the whole array first, so entries from n on have character 0, which is what
    // marks an entry as free.
    Table table{};
    for (int32_t i = 0; i < n; ++i)
        table[size_t(i)] = StemConnection{0, uint16_t(100 + i), {int16_t(i), int16_t(-i), int16_t(2 * i), 0}};
    return table;
}

TEST(StemConnectionTable, TheCountStopsAtTheFirstFreeEntryEvenWithLaterOnesFilled)
{
    // Entries 4 and 5 still hold characters after entry 3 is cleared, yet the count is 3. The
    // result is therefore the index of the first free slot, not the number of used ones.
    Table table = Filled(6);
    table[3].character = 0;
    EXPECT_EQ(StemConnectionCount(table.data(), kStemConnectionCount), 3);
    EXPECT_EQ(StemConnectionCount(Filled(0).data(), kStemConnectionCount), 0);
    // A full table has no free entry to stop at, so the count has to end at the size passed in.
    EXPECT_EQ(StemConnectionCount(Filled(kStemConnectionCount).data(), kStemConnectionCount), kStemConnectionCount);
}

TEST(StemConnectionTable, ADuplicateGoesIntoTheFirstFreeSlotAndAFullTableTakesNone)
{
    Table table = Filled(3);
    // The answer is the index written to. Filled(3) leaves slot 3 as the first free one, and it
    // takes character 101 and the third offset 2 * 1 = 2 from entry 1.
    EXPECT_EQ(DuplicateStemConnection(table.data(), kStemConnectionCount, 1), 3);
    EXPECT_EQ(table[3].character, 101);
    EXPECT_EQ(table[3].values[2], 2);
    Table full = Filled(kStemConnectionCount);
    EXPECT_EQ(DuplicateStemConnection(full.data(), kStemConnectionCount, 0), -1);
    EXPECT_EQ(DuplicateStemConnection(table.data(), kStemConnectionCount, kStemConnectionCount), -1)
        << "a source outside the table";
}

TEST(StemConnectionTable, CopiesAndSwapsRefuseSlotsOutsideTheTable)
{
    struct Case {
        int32_t a;
        int32_t b;
        bool done;
    };
    // Each bad index, -1 and 128, appears once as the first argument and once as the second, so a
    // check on only one of them fails here.
    const Case cases[] = {{0, 2, true}, {2, 0, true}, {-1, 0, false}, {0, -1, false}, {128, 0, false}, {0, 128, false}};
    for (const Case& c : cases) {
        Table table = Filled(4);
        EXPECT_EQ(CopyStemConnection(table.data(), kStemConnectionCount, c.a, c.b), c.done) << c.a << " " << c.b;
        // The swap gets its own table, because the copy has already overwritten slot b in the
        // first one.
        Table swapped = Filled(4);
        EXPECT_EQ(SwapStemConnections(swapped.data(), kStemConnectionCount, c.a, c.b), c.done) << c.a << " " << c.b;
        if (c.done) {
            // The copy runs from a to b: for {0, 2} slot 2 ends with character 100. The swap
            // leaves 102 in slot 0 and 100 in slot 2.
            EXPECT_EQ(table[size_t(c.b)].character, 100 + c.a);
            EXPECT_EQ(swapped[size_t(c.a)].character, 100 + c.b);
            EXPECT_EQ(swapped[size_t(c.b)].character, 100 + c.a);
        }
    }
}

TEST(StemConnectionTable, ARemovalClosesTheGapAndClearsOnlyTheLastSlot)
{
    Table table = Filled(5);
    ASSERT_TRUE(RemoveStemConnection(table.data(), kStemConnectionCount, 1));
    // Characters 102, 103 and 104 move down to slots 1 to 3, and slot 4 becomes free, so the used
    // entries stay contiguous and the count drops from 5 to 4.
    EXPECT_EQ(table[1].character, 102);
    EXPECT_EQ(table[3].character, 104);
    EXPECT_EQ(table[4].character, 0);
    EXPECT_EQ(StemConnectionCount(table.data(), kStemConnectionCount), 4);

    Table full = Filled(kStemConnectionCount);
    // Nothing follows entry 127, so no entry moves and only this slot is cleared.
    ASSERT_TRUE(RemoveStemConnection(full.data(), kStemConnectionCount, 127));
    EXPECT_EQ(full[126].character, 100 + 126) << "entry 126 stays";
    EXPECT_EQ(full[127].character, 0);
    EXPECT_EQ(full[127].values[0], 0);
    EXPECT_FALSE(RemoveStemConnection(full.data(), kStemConnectionCount, 128));
    EXPECT_FALSE(RemoveStemConnection(full.data(), kStemConnectionCount, -1));
}

TEST(StemConnectionTable, ClearingOffsetsKeepsTheFontAndTheCharacter)
{
    StemConnection entry{7, 192, {768, -768, 5, 6}};
    ClearStemConnectionOffsets(entry);
    EXPECT_EQ(entry.font, 7);
    EXPECT_EQ(entry.character, 192);
    for (int16_t value : entry.values)
        EXPECT_EQ(value, 0);
}

// Both ways a document's options go back to their defaults leave entry 0
// as the default notehead's connection and nothing after it.
TEST(StemConnectionTable, TheDefaultsPutBackEntryZeroAlone)
{
    struct Reset {
        const char* name;
        void (*run)();
    };
    const Reset resets[] = {{"music characters", ResetMusicCharOptions}, {"document options", SetDefaultDocumentOptions}};
    for (const Reset& reset : resets) {
        SCOPED_TRACE(reset.name);
        // The pointer is taken before the reset and read after it, so both resets must write into
        // this same array.
        StemConnection* table = GetMusicCharsPrefs().stemConnections;
        for (int32_t i = 0; i < 4; ++i)
            table[i] = StemConnection{3, uint16_t(200 + i), {1, 2, 3, 4}};
        reset.run();
        const StemConnection& first = table[0];
        EXPECT_EQ(first.font, 0);
        EXPECT_EQ(first.character, 192);
        const int16_t offsets[4] = {768, -768, 0, 0};
        for (int32_t k = 0; k < 4; ++k)
            EXPECT_EQ(first.values[k], offsets[k]) << "offset " << k;
        // A count of 1 means entry 1, filled with character 201 before the reset, is free again.
        EXPECT_EQ(StemConnectionCount(table, kStemConnectionCount), 1);
    }
    // The preferences are shared beyond this test, so they are left at their defaults.
    ResetMusicCharOptions();
}

}  // namespace stem_connection_table_test
