// MIDI thru: the output channel each thru mode gives an incoming message,
// and drum keys translated from the keyboard's percussion map to the map of
// the percussion staff's instrument on the output channel.
#include <gtest/gtest.h>

#include "../db/record_access_document.h"
#include "velmar/maps/percussion_midi_maps.h"
#include "velmar/layout/iulist.h"
#include "velmar/records/staff_spec.h"
#include "velmar/playback/midi_thru.h"
#include "velmar/records/output_channel.h"
#include "velmar/records/play_specs.h"

namespace midi_thru_test {

class MidiThru : public RecordAccessDocument {
protected:
    void SetUp() override
    {
        RecordAccessDocument::SetUp();
        ClearLoadedPercussionMidiMaps();
        SetThruChannelMode(kThruOff);
    }
    void TearDown() override
    {
        SetThruChannelMode(kThruOff);
        for (int16_t i = 0; i < kThruChannelCount; ++i) {
            SetThruChannelTableEntry(i, uint8_t(i));
            SetStaffThruChannel(i, i);
        }
        SetThruFixedChannel(0);
        ClearLoadedPercussionMidiMaps();
        RebuildEchoKeyMap();
        RecordAccessDocument::TearDown();
    }

    // Staff 1 is a percussion staff whose layer 1 plays record 1 on
    // `channel`, with the loaded map `mapIndex`.
    static void PercussionStaffOn(int16_t channel, int32_t mapIndex)
    {
        InstPlayRecordExt ext;
        ext.SetName("Drums");
        ext.record.channel = channel;
        ext.record.percussionMap = AssignPercussionMap(0, mapIndex);
        ASSERT_NE(ext.record.percussionMap, 0);
        ASSERT_TRUE(ext.Save(1));
        SC_StaffPlaySpec spec(0);
        ASSERT_TRUE(spec.Save(1));
        StaffSpec staff;
        staff.SetNotationStyleFlags(2);
        ASSERT_TRUE(staff.record.Save(1));
        IULIST list(kFirstReservedIUList);
        INSTUSED slot;
        slot.inst = 1;
        slot.slotKind = kInstSlotStaff;
        ASSERT_TRUE(list.AppendSlot(slot));
    }
    static MIDIPACKET Note(uint8_t status, uint16_t channel, uint8_t key, uint8_t velocity)
    {
        MIDIPACKET packet{};
        packet.status = status;
        packet.virtChannel = channel;
        packet.dataBytes = 2;
        packet.data[0] = key;
        packet.data[1] = velocity;
        return packet;
    }
};

TEST_F(MidiThru, EachModeGivesItsOutputChannel)
{
    SetThruChannelTableEntry(5, 9);
    SetStaffThruChannel(5, 11);
    SetThruFixedChannel(14);
    const struct {
        int32_t mode;
        int16_t input;
        int16_t output;
    } cases[] = {
        {kThruOff, 5, 5},           {kThruKeepChannel, 5, 5},  {kThruByChannelTable, 5, 9},
        {kThruByChannelTable, 200, 0}, {kThruByStaffTable, 5, 11}, {kThruByStaffTable, -3, 0},
        {kThruFixedChannel, 5, 14}, {7, 33, 33},
    };
    for (const auto& c : cases) {
        SetThruChannelMode(c.mode);
        EXPECT_EQ(GetThruOutputChannel(c.input), c.output) << "mode " << c.mode << " input " << c.input;
    }
    EXPECT_TRUE(IsThruChannelModeOn());
    SetThruChannelMode(kThruOff);
    EXPECT_FALSE(IsThruChannelModeOn());
}

TEST_F(MidiThru, TheStaffTableTakesEveryInputAndIgnoresChannelsOutOfRange)
{
    SetThruChannelMode(kThruByStaffTable);
    SetStaffThruChannel(-1, 6);
    EXPECT_EQ(GetThruOutputChannel(0), 6);
    EXPECT_EQ(GetThruOutputChannel(127), 6);
    SetStaffThruChannel(3, 200);
    EXPECT_EQ(GetThruOutputChannel(3), 6);
}

TEST_F(MidiThru, SystemMessagesAndAllChannelPacketsEchoUnchanged)
{
    SetThruChannelMode(kThruFixedChannel);
    SetThruFixedChannel(4);
    MIDIPACKET clock = Note(0xF8, 2, 0, 0);
    QMCB_GetEchoPacket(&clock);
    EXPECT_EQ(clock.virtChannel, 2);
    MIDIPACKET all = Note(0xB0, 0xFFFF, 123, 0);
    QMCB_GetEchoPacket(&all);
    EXPECT_EQ(all.virtChannel, 0xFFFF);
    MIDIPACKET controller = Note(0xB0, 2, 7, 100);
    QMCB_GetEchoPacket(&controller);
    EXPECT_EQ(controller.virtChannel, 4);
    EXPECT_EQ(controller.data[0], 7);
}

TEST_F(MidiThru, AKeyboardWithoutAnInputMapPlaysThePercussionStaffsOwnKeys)
{
    // The keyboard plays note type 20 on key 36; the staff's map sounds it
    // on key 38. Type 21 has no key in the staff's map.
    const PercussionMidiKeyPair keyboard[] = {{20, 36}, {21, 40}};
    const PercussionMidiKeyPair staffMap[] = {{20, 38}, {22, 42}};
    ASSERT_EQ(AddLoadedPercussionMidiMap(keyboard, 2), 0);
    ASSERT_EQ(AddLoadedPercussionMidiMap(staffMap, 2), 1);
    PercussionStaffOn(9, 1);
    SetThruChannelMode(kThruFixedChannel);
    SetThruFixedChannel(9);
    RebuildEchoKeyMap();

    // Without an input map the keyboard plays the staff map's own keys.
    EXPECT_EQ(TranslateEchoKey(38, 0, 9), 38);

    // A note-on, and its end sent as a note-on of velocity 0, both move.
    MIDIPACKET on = Note(0x90, 0, 38, 90);
    QMCB_GetEchoPacket(&on);
    EXPECT_EQ(on.virtChannel, 9);
    EXPECT_EQ(on.data[0], 38);
    MIDIPACKET off = Note(0x90, 0, 38, 0);
    QMCB_GetEchoPacket(&off);
    EXPECT_EQ(off.data[0], 38);
    // A key of no note type passes unchanged.
    MIDIPACKET other = Note(0x80, 0, 50, 0);
    QMCB_GetEchoPacket(&other);
    EXPECT_EQ(other.data[0], 50);
}

TEST_F(MidiThru, WithoutAPercussionStaffOnTheOutputKeysPassUnchanged)
{
    const PercussionMidiKeyPair keyboard[] = {{20, 36}};
    ASSERT_EQ(AddLoadedPercussionMidiMap(keyboard, 1), 0);
    SetThruChannelMode(kThruFixedChannel);
    SetThruFixedChannel(3);
    RebuildEchoKeyMap();
    MIDIPACKET on = Note(0x90, 0, 36, 90);
    QMCB_GetEchoPacket(&on);
    EXPECT_EQ(on.virtChannel, 3);
    EXPECT_EQ(on.data[0], 36);
}

}  // namespace midi_thru_test
