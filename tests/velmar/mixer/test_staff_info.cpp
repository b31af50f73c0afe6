/*
 * Checks how staff rows and their channel entries start out, how they copy, and how the instrument
 * list model stores them. Copying is not bitwise: an assignment takes only certain flag bits from
 * the source and leaves the other bits of the destination alone, while the identifying numbers are
 * copied whole. A shared helper builds a row with a different value in nearly every field, so that
 * a skipped or swapped entry is noticed.
 */
#include <gtest/gtest.h>

#include "velmar/mixer/instrument_list_model.h"
#include "velmar/mixer/staff_info.h"

namespace staff_info_test {

STAFFINFO StaffInfoTestRow()
{
    STAFFINFO row;
    row.nameOffset = 0x12345;
    row.staffInput.channel = -7;
    row.staffInput.flags = 0xF1;
    for (int i = 0; i < kStaffChannelEntryCount; ++i) {
        row.entries[i].instrument = int16_t(10 + i);
        row.entries[i].input.channel = int16_t(100 + i);
        row.entries[i].input.flags = uint32_t(i & 1);
        // Stays within 0 to 3, the two bits that an entry copy carries over, so copied entries can
        // be compared with i % 4 directly.
        row.entries[i].flags = uint32_t(i % 4);
        row.entries[i].patchKind = int16_t(50 + i);
    }
    return row;
}

TEST(StaffRows, NewRowsAndEntriesHoldTheDefaults)
{
    const STAFFINFO row;
    EXPECT_EQ(row.nameOffset, 0);
    EXPECT_EQ(row.staffInput.channel, 0);
    EXPECT_FALSE(row.staffInput.IsArmed());
    for (const STAFFCHANNELINFO& entry : row.entries) {
        EXPECT_EQ(entry.instrument, 0);
        EXPECT_EQ(entry.input.channel, 0);
        EXPECT_FALSE(entry.input.IsArmed());
        EXPECT_EQ(entry.flags, 0u);
        // The one default here that is not zero or off, so zero-filling an entry does not give a
        // valid new one.
        EXPECT_EQ(entry.patchKind, 101);
    }
}

TEST(StaffRows, EntryCopiesOnlyItsTwoSwitchesAndTheOnBit)
{
    struct Case {
        // The result is the destination without its low two bits, combined with the low two bits
        // of the source. For 0x7 onto 0x10, bit 2 of the source is dropped and bit 4 of the
        // destination stays: 0x10 | 0x3 = 0x13.
        uint32_t source, destination, result;
    } const cases[] = {{0x7, 0x10, 0x13}, {0x0, 0x13, 0x10}, {0x2, 0x1, 0x2}, {0xFFFFFFFF, 0, 0x3}};
    for (const Case& c : cases) {
        STAFFCHANNELINFO source;
        source.flags = c.source;
        source.instrument = 4;
        source.patchKind = 90;
        source.input.channel = 12;
        source.input.flags = 0x101;
        STAFFCHANNELINFO destination;
        destination.flags = c.destination;
        destination.input.flags = 0x40;
        destination = source;
        EXPECT_EQ(destination.flags, c.result) << std::hex << c.source;
        EXPECT_EQ(destination.instrument, 4);
        EXPECT_EQ(destination.patchKind, 90);
        EXPECT_EQ(destination.input.channel, 12);
        // The input flags follow the same pattern with bit 0 alone: 0x101 gives 0x1, which joins
        // the 0x40 already there.
        EXPECT_EQ(destination.input.flags, 0x41u);
    }
    STAFFCHANNELINFO flagged;
    flagged.flags = 0x7;
    flagged.input.flags = 0x81;
    // A copy-constructed entry has no earlier bits to keep, so only the carried bits appear: 0x3
    // of 0x7, and 0x1 of 0x81.
    const STAFFCHANNELINFO copy(flagged);
    EXPECT_EQ(copy.flags, 0x3u);
    EXPECT_EQ(copy.input.flags, 0x1u);
}

TEST(StaffRows, RowsCopyEveryEntryAndSelfAssignmentChangesNothing)
{
    const STAFFINFO source = StaffInfoTestRow();
    STAFFINFO assigned;
    assigned = source;
    const STAFFINFO constructed(source);
    for (const STAFFINFO* row : {static_cast<const STAFFINFO*>(&assigned), &constructed}) {
        EXPECT_EQ(row->nameOffset, 0x12345);
        EXPECT_EQ(row->staffInput.channel, -7);
        EXPECT_EQ(row->staffInput.flags, 0x1u);
        for (int i = 0; i < kStaffChannelEntryCount; ++i) {
            EXPECT_EQ(row->entries[i].instrument, 10 + i);
            EXPECT_EQ(row->entries[i].input.channel, 100 + i);
            EXPECT_EQ(row->entries[i].flags, uint32_t(i % 4));
            EXPECT_EQ(row->entries[i].patchKind, 50 + i);
        }
    }
    STAFFINFO self = StaffInfoTestRow();
    STAFFINFO& alias = self;
    self = alias;
    // The bits above bit 0 would be lost if assignment cleared the destination before reading the
    // source.
    EXPECT_EQ(self.staffInput.flags, 0xF1u);
    EXPECT_EQ(self.entries[3].flags, 3u);
}

TEST(StaffRows, TheModelKeepsRowsInItsList)
{
    InstrumentListModel model;
    EXPECT_FALSE(model.HasSolo());
    EXPECT_EQ(model.GetRowCount(), 0);
    EXPECT_EQ(model.GetStaffRows().GetCount(), 0);
    for (int i = 0; i < 40; ++i) {
        STAFFINFO row = StaffInfoTestRow();
        row.nameOffset = i;
        // Later calls to GetStaffRows see these rows, so it has to give access to the model's own
        // list and not to a copy.
        model.GetStaffRows().Add(row);
    }
    ASSERT_EQ(model.GetStaffRows().GetCount(), 40);
    EXPECT_EQ(model.GetStaffRows()[39].nameOffset, 39);
    EXPECT_EQ(model.GetStaffRows()[39].entries[5].patchKind, 55);
}

}  // namespace staff_info_test
