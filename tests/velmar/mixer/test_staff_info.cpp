#include <gtest/gtest.h>

#include "velmar/mixer/instrument_list_model.h"
#include "velmar/mixer/staff_info.h"

namespace staff_info_test {

STAFFINFO StaffInfoTestRow()
{
    STAFFINFO row;
    row.key = 0x12345;
    row.setting.value = -7;
    row.setting.word = 0xF1;
    for (int i = 0; i < kStaffChannelEntryCount; ++i) {
        row.channels[i].id = int16_t(10 + i);
        row.channels[i].setting.value = int16_t(100 + i);
        row.channels[i].setting.word = uint32_t(i & 1);
        row.channels[i].stateFlags = uint32_t(i % 4);
        row.channels[i].level = int16_t(50 + i);
    }
    return row;
}

TEST(StaffRows, NewRowsAndEntriesHoldTheDefaults)
{
    const STAFFINFO row;
    EXPECT_EQ(row.key, 0);
    EXPECT_EQ(row.setting.value, 0);
    EXPECT_FALSE(row.setting.IsOn());
    for (const STAFFCHANNELINFO& entry : row.channels) {
        EXPECT_EQ(entry.id, 0);
        EXPECT_EQ(entry.setting.value, 0);
        EXPECT_FALSE(entry.setting.IsOn());
        EXPECT_EQ(entry.stateFlags, 0u);
        EXPECT_EQ(entry.level, 101);
    }
}

TEST(StaffRows, EntryCopiesOnlyItsTwoSwitchesAndTheOnBit)
{
    struct Case {
        uint32_t source, destination, result;
    } const cases[] = {{0x7, 0x10, 0x13}, {0x0, 0x13, 0x10}, {0x2, 0x1, 0x2}, {0xFFFFFFFF, 0, 0x3}};
    for (const Case& c : cases) {
        STAFFCHANNELINFO source;
        source.stateFlags = c.source;
        source.id = 4;
        source.level = 90;
        source.setting.value = 12;
        source.setting.word = 0x101;
        STAFFCHANNELINFO destination;
        destination.stateFlags = c.destination;
        destination.setting.word = 0x40;
        destination = source;
        EXPECT_EQ(destination.stateFlags, c.result) << std::hex << c.source;
        EXPECT_EQ(destination.id, 4);
        EXPECT_EQ(destination.level, 90);
        EXPECT_EQ(destination.setting.value, 12);
        EXPECT_EQ(destination.setting.word, 0x41u);
    }
    STAFFCHANNELINFO flagged;
    flagged.stateFlags = 0x7;
    flagged.setting.word = 0x81;
    const STAFFCHANNELINFO copy(flagged);
    EXPECT_EQ(copy.stateFlags, 0x3u);
    EXPECT_EQ(copy.setting.word, 0x1u);
}

TEST(StaffRows, RowsCopyEveryEntryAndSelfAssignmentChangesNothing)
{
    const STAFFINFO source = StaffInfoTestRow();
    STAFFINFO assigned;
    assigned = source;
    const STAFFINFO constructed(source);
    for (const STAFFINFO* row : {static_cast<const STAFFINFO*>(&assigned), &constructed}) {
        EXPECT_EQ(row->key, 0x12345);
        EXPECT_EQ(row->setting.value, -7);
        EXPECT_EQ(row->setting.word, 0x1u);
        for (int i = 0; i < kStaffChannelEntryCount; ++i) {
            EXPECT_EQ(row->channels[i].id, 10 + i);
            EXPECT_EQ(row->channels[i].setting.value, 100 + i);
            EXPECT_EQ(row->channels[i].stateFlags, uint32_t(i % 4));
            EXPECT_EQ(row->channels[i].level, 50 + i);
        }
    }
    STAFFINFO self = StaffInfoTestRow();
    STAFFINFO& alias = self;
    self = alias;
    EXPECT_EQ(self.setting.word, 0xF1u);
    EXPECT_EQ(self.channels[3].stateFlags, 3u);
}

TEST(StaffRows, TheModelKeepsRowsInItsList)
{
    InstrumentListModel model;
    EXPECT_EQ(model.GetState(), 0);
    EXPECT_EQ(model.GetPercent(), 100);
    EXPECT_EQ(model.GetStaffRows().GetCount(), 0);
    for (int i = 0; i < 40; ++i) {
        STAFFINFO row = StaffInfoTestRow();
        row.key = i;
        model.GetStaffRows().Add(row);
    }
    ASSERT_EQ(model.GetStaffRows().GetCount(), 40);
    EXPECT_EQ(model.GetStaffRows()[39].key, 39);
    EXPECT_EQ(model.GetStaffRows()[39].channels[5].level, 55);
}

}  // namespace staff_info_test
