/*
 * Stores layers and MIDI events for one staff measure, has them turned into play packets, and
 * reads the packets back from the play queue in the order they would play. The first test builds a
 * single staff directly; the second starts from a request and lets the staff list lead to the
 * staff. The queue is shared state, so it is emptied before and after each test.
 */
#include <gtest/gtest.h>

#include <vector>

#include "../entry/measures_document.h"
#include "stvmidi/midi_packet.h"
#include "velmar/records/entryrec.h"
#include "velmar/entry/tgraf.h"
#include "velmar/entry/tgraf_save.h"
#include "velmar/layout/instused.h"
#include "velmar/layout/iulist.h"
#include "velmar/playback/entry_packets.h"
#include "velmar/playback/midi_event_record.h"
#include "velmar/playback/packet_placement.h"
#include "velmar/playback/play_queue.h"
#include "velmar/records/play_specs.h"
#include "velmar/entry/layer_frame.h"
#include "velmar/records/layers.h"

// A staff measure of stored music and MIDI events becomes play packets.
namespace staff_entry_packets_test {

constexpr int16_t kStaffEntryStaff = 1;

class StaffEntryPacketBuilding : public MeasuresDocument {
protected:
    void SetUp() override
    {
        MeasuresDocument::SetUp();
        AppendMeasure();
        ClearPlayQueue();
        GetPlacementState().lastPosition = 0;
        // With placing off, the packets stay in the queue until Drain takes them.
        GetPlacementState().placingActive = false;
    }
    void TearDown() override
    {
        ClearPlayQueue();
        MeasuresDocument::TearDown();
    }
    // Writes one single-note entry per duration into measure 1, one after the other.
    static void SaveStaffMusic(int16_t layer, const std::vector<int16_t>& durations)
    {
        TGRAF frame;
        for (int16_t duration : durations) {
            TENTRY entry;
            entry.notatedDuration = duration;
            entry.flags = kEntryValid | kEntryIsNote;
            entry.SetNoteCount(1);
            entry.notes[0] = {0x10, kNoteInUse};
            frame.AppendEntryCopy(entry);
        }
        // Turns the notated durations into start times within the measure, so it has to come after
        // the last entry and before the save.
        frame.CalcElapsedAndDurations(0);
        SaveTGF(&frame, kStaffEntryStaff, 1, layer, nullptr, 0, false, false, 0);
    }
    static std::vector<PLAYPACKET> Drain()
    {
        std::vector<PLAYPACKET> out;
        PQPLAYPACKET element;
        // Pops until nothing is left, so the result holds every packet and the queue ends up
        // empty.
        while (PopPlayPacket(0, &element, false, true))
            out.push_back(element.packet);
        return out;
    }
};

TEST_F(StaffEntryPacketBuilding, PlayingLayersAndMidiEventsOfTheStaffAreQueued)
{
    SaveStaffMusic(0, {1024, 1024});
    SaveStaffMusic(1, {2048});
    LayerPrefs plays{};
    // This bit makes a layer play. Layer 1 is saved without it, so its long note must not appear.
    plays.flag = 0x1000;
    ASSERT_TRUE(plays.Save(0));
    LayerPrefs silent{};
    ASSERT_TRUE(silent.Save(1));
    SC_StaffPlaySpec spec(4);
    ASSERT_TRUE(spec.Save(kStaffEntryStaff));
    MidiEventRecord controller;
    // Placed 512 into the measure, it falls between the first note's start and end.
    controller.Set(512, 0xB0, 7, 80);
    SaveMidiExpression(controller, kStaffEntryStaff, 1, kMidiExpressionAppend);

    StaffEntryPlayback staff;
    staff.staffIndex = 0;
    staff.staff = kStaffEntryStaff;
    staff.measure = 1;
    staff.measureTime = 2048;
    staff.measureDuration = 4096;
    staff.playMidiExpressions = true;
    staff.window.currentMeasure = 1;
    ASSERT_TRUE(BuildStaffEntryPackets(staff));
    const std::vector<PLAYPACKET> packets = Drain();
    std::vector<std::pair<int, int32_t>> seen;
    for (const PLAYPACKET& p : packets)
        seen.push_back({p.kind, p.time});
    // The measure starts at 2048 and each note ends one unit before its full 1024, so the first
    // stops at 2048 + 1023, just ahead of the second. The controller sorts in at 2560, and five
    // packets in all show that layer 1 added none.
    const std::vector<std::pair<int, int32_t>> expected = {
        {MIDI_KEYON, 2048},         {MIDI_CONTROLLER, 2048 + 512}, {MIDI_KEYOFF, 2048 + 1023},
        {MIDI_KEYON, 2048 + 1024},  {MIDI_KEYOFF, 2048 + 2047}};
    EXPECT_EQ(seen, expected);
    // The route comes from the staff's play spec, for the controller as well as for the notes.
    for (const PLAYPACKET& p : packets)
        EXPECT_EQ(p.route, 4);
}

TEST_F(StaffEntryPacketBuilding, AMeasureWalksTheStaffSlotsOfItsList)
{
    INSTUSED slot;
    slot.inst = kStaffEntryStaff;
    ASSERT_TRUE(slot.Save(kScoreIUList, -1, false));
    SaveStaffMusic(0, {4096});
    LayerPrefs plays{};
    plays.flag = 0x1000;
    ASSERT_TRUE(plays.Save(0));

    SC_StaffPlaySpec spec(2);
    ASSERT_TRUE(spec.Save(kStaffEntryStaff));
    EntryPlayRequest request;
    request.listId = kScoreIUList;
    request.measure = 1;
    request.measureDuration = 4096;
    // Selecting the staff doubles its packets: key on and key off, each with a copy, make four.
    request.selectedStaff = kStaffEntryStaff;
    request.window.currentMeasure = 1;
    ASSERT_TRUE(BuildEntryPlayPackets(request));
    const std::vector<PLAYPACKET> packets = Drain();
    ASSERT_EQ(packets.size(), 4u);  // the note and its selected-staff copies
    for (const PLAYPACKET& p : packets) {
        EXPECT_EQ(p.staff, kStaffEntryStaff);
        EXPECT_EQ(p.staffIndex, GetRunStaffIndex(kScoreIUList, 1, kStaffEntryStaff));
    }
    // In both calls the result is the second argument less 2, so 3 gives 1 and 1 gives -1.
    EXPECT_EQ(GetRunStaffIndex(kFirstReservedIUList, 3, 9), 1);
    EXPECT_EQ(GetRunStaffIndex(kFirstReservedIUList, 1, 9), -1);
}

}  // namespace staff_entry_packets_test
