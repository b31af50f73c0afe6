/*
 * Stores MIDI events in cells, one for each staff and measure, and checks how they are inserted,
 * saved, deleted, copied and walked. An event is addressed by staff, measure and its index in the
 * cell, and the indices stay without gaps. Saving goes by index and ignores the time; only
 * insertion looks at the time, and then only among events of the same kind.
 */
#include <gtest/gtest.h>

#include <vector>

#include "../db/record_access_document.h"
#include "velmar/playback/midi_event_record.h"
#include "support/packed_value.h"

// The stored MIDI events of a staff measure.
namespace midi_expressions_test {

constexpr int16_t kExprStaff = 2;
constexpr int16_t kExprMeasure = 5;

// The second data value may be left out for messages that have one data byte, such as program
// change (0xC0) and channel pressure (0xD0).
MidiEventRecord ExprEvent(int32_t time, uint16_t status, int16_t data1, int16_t data2 = 0)
{
    MidiEventRecord record;
    record.Set(time, status, data1, data2);
    return record;
}

// Reads a whole cell in stored order. The order is that of the indices, which need not be that of
// the times.
std::vector<MidiEventRecord> ExprCell(int16_t staff = kExprStaff, int16_t measure = kExprMeasure)
{
    STVLIST<MidiEventRecord> list;
    LoadAllMidiExpressions(staff, measure, list);
    std::vector<MidiEventRecord> out;
    for (int32_t i = 0; i < list.GetCount(); ++i) {
        MidiEventRecord record;
        list.GetAt(i, &record);
        out.push_back(record);
    }
    return out;
}

class MidiExpressionCells : public RecordAccessDocument {
protected:
    // Appends the events exactly as given, without sorting them, so a test can set up a cell in
    // any order.
    void Store(std::vector<MidiEventRecord> records)
    {
        for (const MidiEventRecord& r : records)
            SaveMidiExpression(r, kExprStaff, kExprMeasure, kMidiExpressionAppend);
    }
};

// An event goes in front of the first later event of its kind. Controller 7 at 512 passes the bend
// at 256 and lands at index 2, before controller 7 at 1024.
TEST_F(MidiExpressionCells, InsertionKeepsEachKindInTimeOrder)
{
    Store({ExprEvent(0, 0xB0, 7, 0), ExprEvent(256, 0xE0, 0, 64), ExprEvent(1024, 0xB0, 7, 100)});
    EXPECT_EQ(InsertMidiExpression(ExprEvent(512, 0xB0, 7, 50), kExprStaff, kExprMeasure), 2);
    const std::vector<MidiEventRecord> cell = ExprCell();
    ASSERT_EQ(cell.size(), 4u);
    EXPECT_EQ(cell[0].time, 0);
    EXPECT_EQ(cell[1].status, 0xE0);
    EXPECT_EQ(cell[2].time, 512);
    EXPECT_EQ(cell[2].data2, 50);
    EXPECT_EQ(PackedValue(cell[3].time), 1024);

    // The same kind at the same time replaces the event.
    EXPECT_EQ(InsertMidiExpression(ExprEvent(512, 0xB0, 7, 60), kExprStaff, kExprMeasure), 2);
    EXPECT_EQ(CountMidiExpressions(kExprStaff, kExprMeasure), 4);
    EXPECT_EQ(MidiEventRecord::Load(kExprStaff, kExprMeasure, 2).data2, 60);

    // Another controller ignores controller 7: no later event of its kind.
    EXPECT_EQ(InsertMidiExpression(ExprEvent(100, 0xB0, 10, 1), kExprStaff, kExprMeasure), 4);
    // A bend before the stored bend goes in front of it.
    EXPECT_EQ(InsertMidiExpression(ExprEvent(128, 0xE0, 0, 1), kExprStaff, kExprMeasure), 1);
    EXPECT_EQ(MidiEventRecord::Load(kExprStaff, kExprMeasure, 2).time, 256);
}

TEST_F(MidiExpressionCells, SaveLoadDeleteAndCount)
{
    MidiEventRecord loaded = ExprEvent(9, 0x90, 1, 1);
    // A failed load also clears the record, so the time 9 set above does not remain.
    EXPECT_FALSE(LoadMidiExpression(&loaded, kExprStaff, kExprMeasure, 0));
    EXPECT_EQ(loaded.time, 0);
    EXPECT_EQ(SaveMidiExpression(ExprEvent(10, 0xC0, 5), kExprStaff, kExprMeasure, kMidiExpressionAppend), 0);
    EXPECT_EQ(SaveMidiExpression(ExprEvent(20, 0xC0, 6), kExprStaff, kExprMeasure, kMidiExpressionAppend), 1);
    // Saving at an index that exists overwrites the event there and returns the same index; the
    // count stays at 2.
    EXPECT_EQ(SaveMidiExpression(ExprEvent(30, 0xC0, 7), kExprStaff, kExprMeasure, 1), 1);
    EXPECT_TRUE(MidiExpressionExists(kExprStaff, kExprMeasure, 1));
    EXPECT_FALSE(MidiExpressionExists(kExprStaff, kExprMeasure, 2));
    EXPECT_FALSE(MidiExpressionExists(kExprStaff, kExprMeasure, -1));
    ASSERT_TRUE(LoadMidiExpression(&loaded, kExprStaff, kExprMeasure, 1));
    EXPECT_EQ(loaded.time, 30);
    EXPECT_TRUE(DeleteMidiExpression(kExprStaff, kExprMeasure, 0));
    EXPECT_EQ(CountMidiExpressions(kExprStaff, kExprMeasure), 1);
    // Deleting index 0 moves the following event down, so the one with data 7 is now found there.
    EXPECT_EQ(MidiEventRecord::Load(kExprStaff, kExprMeasure, 0).data1, 7);
}

// The full range from 0 to the largest 32-bit value stands for the whole cell, so the event at
// -100 goes too although it lies before 0. A second deletion finds nothing and returns false.
TEST_F(MidiExpressionCells, RangeDeletionFromZeroToTheEndEmptiesTheCell)
{
    Store({ExprEvent(0, 0xB0, 7), ExprEvent(-100, 0xB0, 7), ExprEvent(900, 0xD0, 3)});
    EXPECT_TRUE(DeleteMidiExpressionsInRange(kExprStaff, kExprMeasure, 0, 2147483647));
    EXPECT_EQ(CountMidiExpressions(kExprStaff, kExprMeasure), 0);
    EXPECT_FALSE(DeleteMidiExpressionsInRange(kExprStaff, kExprMeasure, 0, 2147483647));
}

TEST_F(MidiExpressionCells, CellsCopyMoveAndReplace)
{
    Store({ExprEvent(0, 0xB0, 7, 1), ExprEvent(10, 0xB0, 7, 2)});
    ASSERT_TRUE(CopyMidiExpressions(kExprStaff, kExprMeasure, 3, 6));
    EXPECT_EQ(ExprCell(3, 6).size(), 2u);
    EXPECT_EQ(ExprCell().size(), 2u);
    ASSERT_TRUE(MoveMidiExpressions(kExprStaff, kExprMeasure, 4, 6));
    EXPECT_EQ(ExprCell().size(), 0u);
    EXPECT_EQ(ExprCell(4, 6).size(), 2u);
    // An absent source empties the destination.
    ReplaceMidiExpressions(kExprStaff, kExprMeasure, 4, 6);
    EXPECT_EQ(ExprCell(4, 6).size(), 0u);
    MoveMidiExpressionsReplacing(3, 6, 4, 7);
    EXPECT_EQ(ExprCell(3, 6).size(), 0u);
    EXPECT_EQ(ExprCell(4, 7).size(), 2u);
}

// The walk starts from zeros and goes by staff, then measure, then index, so staff 1 in measure 3
// comes before staff 2 in measure 1.
TEST_F(MidiExpressionCells, EventsAreWalkedInKeyOrder)
{
    SaveMidiExpression(ExprEvent(0, 0xB0, 7), 1, 3, kMidiExpressionAppend);
    SaveMidiExpression(ExprEvent(0, 0xB0, 7), 1, 3, kMidiExpressionAppend);
    SaveMidiExpression(ExprEvent(0, 0xB0, 7), 2, 1, kMidiExpressionAppend);
    int16_t staff = 0, measure = 0, incident = 0;
    std::vector<std::vector<int16_t>> seen;
    while (FindNextMidiExpression(&staff, &measure, &incident))
        seen.push_back({staff, measure, incident});
    const std::vector<std::vector<int16_t>> expected = {{1, 3, 0}, {1, 3, 1}, {2, 1, 0}};
    EXPECT_EQ(seen, expected);
    // The last call of the loop found nothing and left the keys on the final event, 2, 1, 0. The
    // step back from there gives 1, 3, 1.
    ASSERT_TRUE(FindPreviousMidiExpression(&staff, &measure, &incident));
    EXPECT_EQ(staff, 1);
    EXPECT_EQ(measure, 3);
    EXPECT_EQ(incident, 1);
}

TEST(MidiEventRecordBytes, SwappingReversesEachFieldAndOneDataBytePacketsLeaveTheSecondZero)
{
    MidiEventRecord record = ExprEvent(0x01020304, 0x00B0, 7, 100);
    // Each field is reversed on its own: the 16-bit value 7 becomes 0x0700. A second swap restores
    // the record.
    record.SwapBytes();
    EXPECT_EQ(uint32_t(record.time), 0x04030201u);
    EXPECT_EQ(record.status, 0xB000);
    EXPECT_EQ(record.data1, 0x0700);
    record.SwapBytes();
    EXPECT_EQ(record.time, 0x01020304);
    EXPECT_EQ(record.data2, 100);

    MIDIPACKET packet{};
    packet.status = 0xD0;
    packet.dataBytes = 1;
    packet.data[0] = 90;
    packet.data[1] = 33;
    // The packet declares one data byte, so the 33 behind it is ignored, and the 100 left in the
    // record from before is replaced by zero.
    record.SetFromPacket(512, &packet);
    EXPECT_EQ(record.data1, 90);
    EXPECT_EQ(record.data2, 0);
}

}  // namespace midi_expressions_test
