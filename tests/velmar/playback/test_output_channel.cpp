/*
 * Checks how instrument play records are turned into MIDI channel routing and patches. A record
 * consists of a name record and an output channel record saved under the same number. The first
 * fixture writes those two directly, so it can leave the channel record out, while the second
 * saves through InstPlayRecordExt and also routes staves to records and lists the staves in an
 * order. Records are numbered from 1, the table LoadRouteChannels fills starts with record 1 at
 * index 0, and patch tables are indexed by channel. The records must be saved before a lookup,
 * since the lookups read the current document.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "../db/record_access_document.h"
#include "velmar/db/record_access_other.h"
#include "velmar/records/output_channel.h"

namespace output_channel_test {

namespace {

class InstPlayRecords : public RecordAccessDocument {
protected:
    // Record number in use (name record) with, when asked, its record 185.
    static void MakeRecord(uint16_t number, bool withChannelRecord, int16_t channel, int16_t kindProgram,
                           int16_t bank)
    {
        uint8_t name[12] = {'P', 'i', 'a', 'n', 'o'};
        // The name record alone makes a number count as in use. A failed assertion in this helper
        // returns from the helper only, so the calling test goes on.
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
    // Filling with 0x55 gives each entry the value 0x5555, which no expectation uses, so an entry
    // the call left unwritten could not pass for a result.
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
    // A count of 129 is refused as a whole, not cut to 128. The array has three entries, so
    // filling by that count would run past its end.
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
    // The kind is the high byte of kindProgram and the program the low byte, so 0x0105 gives 1 and
    // 5. The bank 0x0203 splits in the same way into 2 and 3.
    EXPECT_EQ(table[3].GetKind(), 1);
    EXPECT_EQ(table[3].GetProgram(), 5);
    EXPECT_EQ(table[3].GetBankMSB(), 2);
    EXPECT_EQ(table[3].GetBankLSB(), 3);
    EXPECT_EQ(table[0], (PatchSpec{0, 0}));
    // Channels no record plays on keep the caller's entries.
    EXPECT_EQ(table[1], (PatchSpec{0x0042, 0x0042}));
    EXPECT_EQ(table[127], (PatchSpec{0x0042, 0x0042}));
    // No expectation follows for the null table; returning without a crash is the whole check.
    ApplyInstPlayRecordsToSpecs(nullptr);
}

}  // namespace output_channel_test

#include "velmar/layout/iulist.h"
#include "velmar/records/play_specs.h"

namespace output_channel_staff_order_test {

// A staff reaches a channel in three steps: a slot in the list names the staff, the staff's play
// spec names a record, and the record names the channel. Tests leave out one of these steps to
// reach the fallback cases.
class InstPlayStaffOrder : public RecordAccessDocument {
protected:
    // Record `number` in use, playing on `channel` with a program.
    static void MakePlayRecord(int32_t number, int16_t channel, uint8_t program)
    {
        InstPlayRecordExt ext;
        ext.SetName("Part");
        ext.record.channel = channel;
        PatchSpec patch;
        patch.Set(0, program, 0, 0);
        ext.SetPatch(patch);
        ASSERT_TRUE(ext.Save(number));
    }
    // The staff's layer 1 plays through record `number`.
    static void RouteStaff(int16_t staff, int32_t number)
    {
        // The play spec counts from 0 where records count from 1, so record 1 is stored as 0 and
        // record 12 as 11.
        SC_StaffPlaySpec spec(int16_t(number - 1));
        ASSERT_TRUE(spec.Save(staff));
    }
    // The score's staff slots, in this order.
    static void ListStaves(std::initializer_list<int16_t> staves)
    {
        IULIST list(kFirstReservedIUList);
        for (int16_t staff : staves) {
            INSTUSED slot;
            slot.inst = staff;
            slot.slotKind = kInstSlotStaff;
            ASSERT_TRUE(list.AppendSlot(slot));
        }
    }
};

TEST_F(InstPlayStaffOrder, TheFirstStaffInTheListWinsASharedChannel)
{
    MakePlayRecord(1, 3, 10);
    MakePlayRecord(2, 3, 20);
    RouteStaff(1, 1);
    RouteStaff(2, 2);
    // Record 1 has the lower number, but staff 2 is listed first, so channel 3 gets program 20
    // from record 2.
    ListStaves({2, 1});

    PatchSpec table[128] = {};
    ApplyInstPlayRecordsToSpecs(table);
    EXPECT_EQ(table[3].GetProgram(), 20);

    int16_t staff = 0;
    EXPECT_EQ(FindInstrumentForChannel(3, &staff), 2);
    EXPECT_EQ(staff, 2);
    PatchSpec patch;
    GetChannelPatch(&patch, 3);
    EXPECT_EQ(patch.GetProgram(), 20);
    // The patch still holds program 20 here. A channel without a record resets it to the default
    // instead of leaving the old value.
    GetChannelPatch(&patch, 77);
    EXPECT_EQ(patch, PatchSpec());
    EXPECT_EQ(FindInstrumentForChannel(77, nullptr), -1);
}

TEST_F(InstPlayStaffOrder, RecordsNoStaffUsesStillAnswerByNumber)
{
    MakePlayRecord(5, 40, 1);
    ListStaves({});
    EXPECT_EQ(FindInstrumentForChannel(40, nullptr), 5);
    PatchSpec table[128] = {};
    ApplyInstPlayRecordsToSpecs(table);
    EXPECT_EQ(table[40].GetProgram(), 1);
}

TEST_F(InstPlayStaffOrder, TheWalkForAllChannelsAnswersAsEachChannelAskedAlone)
{
    // Two staves sharing a channel (the later in the list wins), a record
    // of no staff on a channel of its own and one behind a staff's channel,
    // a staff routed to a record that does not exist (channel 0).
    MakePlayRecord(1, 3, 10);
    MakePlayRecord(2, 3, 20);
    MakePlayRecord(4, 9, 1);
    MakePlayRecord(6, 3, 5);
    MakePlayRecord(7, 127, 2);
    RouteStaff(1, 1);
    RouteStaff(2, 2);
    RouteStaff(3, 12);
    ListStaves({2, 1, 3});
    int32_t instruments[128];
    int16_t staves[128];
    FindInstrumentsForChannels(128, instruments, staves);
    for (int16_t channel = 0; channel < 128; ++channel) {
        // Starting from 0 on each pass matches the 0 that the walk stores for a channel without a
        // staff, such as channel 9 with record 4.
        int16_t staff = 0;
        EXPECT_EQ(instruments[channel], FindInstrumentForChannel(channel, &staff)) << channel;
        EXPECT_EQ(staves[channel], staff) << channel;
    }
    // Staff 2 comes first in the list, so its record 2 takes channel 3 ahead of record 1 of staff
    // 1 and record 6, which has no staff.
    EXPECT_EQ(instruments[3], 2);
    EXPECT_EQ(staves[3], 2);
    EXPECT_EQ(instruments[9], 4);
    EXPECT_EQ(staves[9], 0);
    EXPECT_EQ(instruments[127], 7);
    EXPECT_EQ(instruments[50], -1);
}

TEST_F(InstPlayStaffOrder, PatchSearchPrefersTheStavesThenFreeChannels)
{
    MakePlayRecord(1, 3, 10);
    MakePlayRecord(2, 3, 30);   // shares the staff's channel: passed over
    MakePlayRecord(3, 4, 30);
    MakePlayRecord(4, 5, 10);
    RouteStaff(1, 1);
    ListStaves({1});
    PatchSpec patch;
    // Records 1 and 4 both hold program 10; record 1 is found because a listed staff plays through
    // it.
    patch.Set(0, 10, 0, 0);
    EXPECT_EQ(FindInstPlayRecordByPatch(patch), 1);
    patch.Set(0, 30, 0, 0);
    EXPECT_EQ(FindInstPlayRecordByPatch(patch), 3);
    // Program 30 exists, but not with this kind and bank, so an equal program alone is no match.
    patch.Set(1, 30, 1, 0);
    EXPECT_EQ(FindInstPlayRecordByPatch(patch), -1);
}

TEST_F(InstPlayStaffOrder, FreeChannelsSkipTheStavesChannels)
{
    MakePlayRecord(1, 9, 0);
    MakePlayRecord(2, 25, 0);
    RouteStaff(1, 1);
    RouteStaff(2, 2);
    ListStaves({1, 2});
    // With true the search goes through channel 9 of each group of 16: 9 and 25 are taken, so 41
    // is the answer.
    EXPECT_EQ(FindFreeOutputChannel(true), 41);
    EXPECT_EQ(FindFreeOutputChannel(false), 0);

    // Saving under the same numbers moves both staves to channels 0 and 1 without routing them
    // again, which also frees channels 9 and 25.
    MakePlayRecord(1, 0, 0);
    MakePlayRecord(2, 1, 0);
    EXPECT_EQ(FindFreeOutputChannel(false), 2);
    EXPECT_EQ(FindFreeOutputChannel(true), 9);
}

TEST_F(InstPlayStaffOrder, NamesAreCutAndRecordsDeleteTogether)
{
    InstPlayRecordExt ext;
    ext.SetName("A name of exactly thirty chars");
    // The 30 characters are cut to 23 and still end in a null, which strlen and the string
    // comparison depend on.
    EXPECT_EQ(std::strlen(ext.name), 23u);
    EXPECT_STREQ(ext.name, "A name of exactly thirt");
    ext.record.channel = 12;
    ASSERT_TRUE(ext.Save(7));

    InstPlayRecordExt loaded;
    EXPECT_FALSE(loaded.Load(8));
    ASSERT_TRUE(loaded.Init(7));
    EXPECT_STREQ(loaded.name, "A name of exactly thirt");
    int16_t channel = 0;
    loaded.record.GetChannel(&channel);
    EXPECT_EQ(channel, 12);
    OUTPUTCHANNEL buffer;
    EXPECT_EQ(LoadInstPlayRecordInto(&buffer, 7)->channel, 12);

    // The lowest unused number is returned, not the one after the highest, so record 7 does not
    // matter here.
    EXPECT_EQ(FindFreeInstPlayRecordId(), 1);
    MakePlayRecord(1, 0, 0);
    EXPECT_EQ(FindFreeInstPlayRecordId(), 2);

    DeleteInstPlayRecords(7);
    EXPECT_FALSE(InstPlayRecordExists(7));
    // The channel record is looked up separately because a number counts as in use without it, so
    // the check above could not show one left behind.
    EXPECT_FALSE(OtherRecordExists(kOutputChannelTag, 7, 0));
    DeleteAllInstPlayRecords();
    EXPECT_FALSE(InstPlayRecordExists(1));
    EXPECT_FALSE(OtherRecordExists(kOutputChannelTag, 1, 0));
}

}  // namespace output_channel_staff_order_test
