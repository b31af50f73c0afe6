#include <gtest/gtest.h>

#include <cstring>

#include "../db/record_access_document.h"
#include "velmar/db/record_access_other.h"
#include "velmar/playback/output_channel.h"

namespace output_channel_test {

namespace {

class InstPlayRecords : public RecordAccessDocument {
protected:
    // Record number in use (name record) with, when asked, its record 185.
    static void MakeRecord(uint16_t number, bool withChannelRecord, int16_t channel, int16_t kindProgram,
                           int16_t bank)
    {
        uint8_t name[12] = {'P', 'i', 'a', 'n', 'o'};
        ASSERT_TRUE(SaveOtherRecord(kInstPlayNameTag, number, 0, name));
        if (!withChannelRecord)
            return;
        OUTPUTCHANNEL record;
        record.channel = channel;
        record.patch.kindProgram = kindProgram;
        record.patch.bank = bank;
        ASSERT_TRUE(SaveOtherRecord(kOutputChannelTag, number, 0, &record));
    }
};

}  // namespace

TEST_F(InstPlayRecords, NumbersOutsideTheRangeAreNeverInUse)
{
    MakeRecord(1, true, 3, 0, 0);
    EXPECT_TRUE(InstPlayRecordExists(1));
    EXPECT_FALSE(InstPlayRecordExists(2));
    EXPECT_FALSE(InstPlayRecordExists(0));
    EXPECT_FALSE(InstPlayRecordExists(129));
    EXPECT_FALSE(InstPlayRecordExists(-1));
}

TEST_F(InstPlayRecords, RouteChannelsTellUnusedMissingAndPlayingRecords)
{
    MakeRecord(1, true, 17, 0, 0);
    MakeRecord(2, false, 0, 0, 0);
    MakeRecord(128, true, 5, 0, 0);

    int16_t table[128];
    std::memset(table, 0x55, sizeof(table));
    LoadRouteChannels(table, 128);
    EXPECT_EQ(table[0], 17);
    EXPECT_EQ(table[1], 0);   // in use without record 185
    EXPECT_EQ(table[2], -1);  // not in use
    EXPECT_EQ(table[127], 5);

    // Only `count` entries are filled; a bad count or table fills nothing.
    int16_t small[3] = {9, 9, 9};
    LoadRouteChannels(small, 2);
    EXPECT_EQ(small[0], 17);
    EXPECT_EQ(small[2], 9);
    LoadRouteChannels(small, 129);
    LoadRouteChannels(small, -1);
    LoadRouteChannels(nullptr, 128);
    EXPECT_EQ(small[2], 9);
}

TEST_F(InstPlayRecords, PatchesGoToTheChannelsTheRecordsPlayOn)
{
    MakeRecord(1, true, 3, 0x0105, 0x0203);
    MakeRecord(2, true, 3, 0x0007, 0);      // channel 3 is taken by record 1
    MakeRecord(3, true, 200, 0x0009, 0);    // outside 0..127: passed over
    MakeRecord(4, false, 0, 0, 0);          // reads as channel 0, patch {0, 0}

    PatchSpec table[128];
    for (PatchSpec& patch : table)
        patch = PatchSpec{0x0042, 0x0042};
    ApplyInstPlayRecordsToSpecs(table);
    EXPECT_EQ(table[3], (PatchSpec{0x0105, 0x0203}));
    EXPECT_EQ(table[3].GetKind(), 1);
    EXPECT_EQ(table[3].GetProgram(), 5);
    EXPECT_EQ(table[3].GetBankMSB(), 2);
    EXPECT_EQ(table[3].GetBankLSB(), 3);
    EXPECT_EQ(table[0], (PatchSpec{0, 0}));
    // Channels no record plays on keep the caller's entries.
    EXPECT_EQ(table[1], (PatchSpec{0x0042, 0x0042}));
    EXPECT_EQ(table[127], (PatchSpec{0x0042, 0x0042}));
    ApplyInstPlayRecordsToSpecs(nullptr);
}

}  // namespace output_channel_test
