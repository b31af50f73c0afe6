/*
 * Checks how channel, staff and audio play specs turn mixer settings into MIDI controllers, and
 * how they are stored in and read back from document records. The message tests attach fake MIDI
 * procedures, drive a channel spec, and then compare the changed event or the packets collected in
 * SentPackets. The record tests save specs and output channel records in a test document, load
 * them back, and follow staff route ids to a channel and percussion map. The packet list and the
 * master channel spec are shared between tests, so whoever changes them has to put them back.
 */
#include <gtest/gtest.h>

#include <vector>

#include "../db/record_access_document.h"
#include "velmar/db/record_access_other.h"
#include "velmar/db/record_array_storage.h"
#include "velmar/playback/fake_midi_procs.h"
#include "velmar/records/output_channel.h"
#include "velmar/records/play_specs.h"
#include "velmar/playback/staff_playback_value.h"
#include "support/packed_value.h"

namespace play_specs_test {

using fake_midi_procs::SentPackets;

// controller, value, flags of each packet sent.
std::vector<std::vector<int>> PlaySpecsSent()
{
    // Order is kept, so comparing the result also checks the sending order. Queue, time, status
    // and channel are dropped; MixerChangesSendOnlyWhatChanged reads those from SentPackets
    // itself.
    std::vector<std::vector<int>> out;
    for (const auto& sent : SentPackets())
        out.push_back({sent.packet.data[0], sent.packet.data[1], sent.packet.flags});
    return out;
}

// Fixture for tests that send or alter controllers. Each test starts with an empty packet list,
// the fake procedures attached and a master whose volume does not scale.
class PlaySpecMessages : public RecordAccessDocument {
protected:
    void SetUp() override
    {
        RecordAccessDocument::SetUp();
        SentPackets().clear();
        ASSERT_TRUE(StvMidiBinding::Attach(fake_midi_procs::FakeMidiModule(),
                                           fake_midi_procs::MakeCompleteFakeMidiProcs()));
        // The master outlives a single test, so it is rebuilt here before its volume is switched
        // off. The constructor sets the on bit, which is why clearing it has to come second. Tests
        // that want master scaling turn it on again with volume.Init(50, true, false).
        GetMasterChannelPlaySpec() = SC_ChannelPlaySpec();
        GetMasterChannelPlaySpec().volume.flags &= uint16_t(~kControllerSettingOn);
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse: the binding goes first, then the shared list and master, and
        // the base document last.
        StvMidiBinding::Detach();
        SentPackets().clear();
        GetMasterChannelPlaySpec() = SC_ChannelPlaySpec();
        RecordAccessDocument::TearDown();
    }
    // Builds an incoming score event. The braces zero the remaining fields, so the channel stays 0
    // here and the spec under test has to supply its own.
    static MIDIPACKET Controller(uint8_t controller, uint8_t value)
    {
        MIDIPACKET packet{};
        packet.status = MIDI_CONTROLLER;
        packet.dataBytes = 2;
        packet.data[0] = controller;
        packet.data[1] = value;
        return packet;
    }
};

TEST(PlaySpecVolume, ScaleVolumeIsTheProductOverOneHundredAndOneSquared)
{
    // The divisor is 101 * 101 = 10201, so 101 is the neutral factor. 100 * 50 * 101 = 505000
    // gives 49.5 and is cut to 49, not rounded. 127 * 127 * 127 would give about 200 and is held
    // at 127, and the product with -1 is held at 0.
    struct Case {
        int a, b, c, answer;
    } const cases[] = {{101, 101, 101, 101}, {127, 127, 127, 127}, {100, 50, 101, 49},
                       {90, 101, 50, 44},    {0, 127, 127, 0},     {-1, 101, 101, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(ScaleVolume(c.a, c.b, c.c), c.answer) << c.a << " " << c.b << " " << c.c;
}

TEST(PlaySpecDefaults, ConstructedSpecsHoldTheirDefaults)
{
    SC_ChannelPlaySpec channel;
    EXPECT_EQ(channel.channel, -1);
    EXPECT_EQ(channel.volume.value, 101);
    EXPECT_EQ(channel.volume.flags, kControllerSettingOn | kControllerSettingScale);
    EXPECT_EQ(channel.pan.value, 64);
    EXPECT_EQ(channel.pan.flags, kControllerSettingOn | kControllerSettingReplace);
    EXPECT_EQ(channel.reverb.flags, kControllerSettingReplace);
    EXPECT_EQ(channel.volume.scoreValue, -1);

    SC_StaffPlaySpec staff;
    // Six selectors are valid: 0 to 3 are layers, 4 is the primary and 5 the secondary assignment.
    // A default spec has no route (-1) and plays nothing.
    for (int16_t selector = 0; selector < 6; ++selector) {
        EXPECT_EQ(staff.GetRouteId(selector), -1);
        EXPECT_EQ(staff.GetLevel(selector), 101);
        EXPECT_FALSE(staff.GetPlay(selector));
    }
    // Constructing with a route id gives that route to all six selectors and turns play on for
    // them.
    SC_StaffPlaySpec routed(7);
    for (int16_t selector = 0; selector < 6; ++selector) {
        EXPECT_EQ(routed.GetRouteId(selector), 7);
        EXPECT_TRUE(routed.GetPlay(selector));
    }
    // Selectors outside 0-5 answer the defaults and set nothing.
    for (int16_t selector : {-1, 6, 100}) {
        routed.SetRouteId(selector, 3);
        routed.SetSolo(selector, true);
        EXPECT_EQ(routed.GetRouteId(selector), -1);
        EXPECT_EQ(routed.GetPercussionMap(selector), -1);
        EXPECT_EQ(routed.GetLevel(selector), 101);
        EXPECT_FALSE(routed.GetPlay(selector));
        EXPECT_FALSE(routed.GetSolo(selector));
    }
    EXPECT_FALSE(routed.HasSolo());
    // Selector numbers are not slot numbers: selector 5 lands in channels[1], because the two
    // assignments are stored ahead of the layers.
    routed.SetSolo(5, true);
    EXPECT_TRUE(routed.HasSolo());
    EXPECT_EQ(routed.channels[1].flags & kStaffChannelSolo, kStaffChannelSolo);  // the secondary
}

TEST_F(PlaySpecMessages, ScoreVolumeIsScaledBySettingAndMaster)
{
    // Setting off, master off: the event goes out as it is.
    SC_ChannelPlaySpec plain;
    plain.channel = 3;
    plain.volume.flags &= uint16_t(~kControllerSettingOn);
    MIDIPACKET event = Controller(7, 90);
    EXPECT_TRUE(plain.ApplyControllerEvent(&event, true));
    EXPECT_EQ(event.data[1], 90);

    // Setting on at 101, master on at 50.
    GetMasterChannelPlaySpec().volume.Init(50, true, false);
    SC_ChannelPlaySpec scaled;
    scaled.channel = 3;
    event = Controller(7, 90);
    EXPECT_TRUE(scaled.ApplyControllerEvent(&event, true));
    // 90 * 101 * 50 / 10201 is 44.55, cut to 44. The spec keeps both numbers: the unscaled 90, so
    // a later mixer or master change can be applied to it, and the 44 last sent, so repeats can be
    // dropped.
    EXPECT_EQ(event.data[1], 44);
    EXPECT_EQ(scaled.volume.scoreValue, 90);
    EXPECT_EQ(scaled.volume.sentValue, 44);
    // The same value again is not sent.
    event = Controller(7, 90);
    // The result tells whether the event should still go out. The repeated 90 scales to 44 again,
    // which equals sentValue, so the answer is false.
    EXPECT_FALSE(scaled.ApplyControllerEvent(&event, true));
    // Without the master allowed only the setting scales.
    event = Controller(7, 90);
    // With the master left out the result is 90 * 101 * 101 / 10201 = 90. That differs from the 44
    // sent before, so the event goes out again.
    EXPECT_TRUE(scaled.ApplyControllerEvent(&event, false));
    EXPECT_EQ(event.data[1], 90);
}

TEST_F(PlaySpecMessages, AScorePanSwitchesOffAReplacingSettingItDiffersFrom)
{
    SC_ChannelPlaySpec spec;
    MIDIPACKET event = Controller(10, 30);
    // Pan starts at 64 in replace mode. The score asks for 30, so the score wins: the event keeps
    // its value and the setting loses its on bit.
    EXPECT_TRUE(spec.ApplyControllerEvent(&event, true));
    EXPECT_EQ(event.data[1], 30);
    EXPECT_FALSE(spec.pan.IsOn());
    EXPECT_EQ(spec.pan.scoreValue, 30);
    EXPECT_EQ(spec.pan.sentValue, 30);

    // A score pan equal to the setting's 64 is no conflict, so the setting stays on.
    SC_ChannelPlaySpec same;
    event = Controller(10, 64);
    EXPECT_TRUE(same.ApplyControllerEvent(&event, true));
    EXPECT_TRUE(same.pan.IsOn());

    // Other controllers pass unchanged.
    event = Controller(91, 5);
    EXPECT_TRUE(same.ApplyControllerEvent(&event, true));
    EXPECT_EQ(event.data[1], 5);
}

TEST_F(PlaySpecMessages, MixerChangesSendOnlyWhatChanged)
{
    SC_ChannelPlaySpec spec;
    spec.channel = 5;
    // The volume set to its current value sends nothing, even with new flags.
    spec.ApplySettingChange(7, 101, kControllerSettingScale);
    // The flags are stored even though the value is unchanged, so the on bit is now gone; the next
    // call brings it back.
    EXPECT_TRUE(SentPackets().empty());
    EXPECT_EQ(spec.volume.flags, kControllerSettingScale);

    spec.ApplySettingChange(7, 50, kControllerSettingOn | kControllerSettingScale);
    spec.ApplySettingChange(10, 20, kControllerSettingOn | kControllerSettingReplace);
    spec.ApplySettingChange(91, 40, kControllerSettingReplace);  // off: stored, not sent
    const std::vector<std::vector<int>> expected = {{7, 50, 1}, {10, 20, 1}};
    EXPECT_EQ(PlaySpecsSent(), expected);
    EXPECT_EQ(spec.reverb.value, 40);
    // The channel travels in virtChannel, which leaves the status byte at plain 0xB0 with no
    // channel in its low bits.
    for (const auto& sent : SentPackets()) {
        EXPECT_EQ(sent.queue, 2);
        EXPECT_EQ(PackedValue(sent.packet.time), int32_t(0x80000000u));
        EXPECT_EQ(sent.packet.virtChannel, 5);
        EXPECT_EQ(sent.packet.status, 0xB0);
    }
}

TEST_F(PlaySpecMessages, StartOfPlaybackSendsVolumePanAndReverb)
{
    GetMasterChannelPlaySpec().volume.Init(50, true, false);
    SC_ChannelPlaySpec spec;
    spec.channel = 9;
    // Reverb is constructed without its on bit, so it is turned on here before a packet for
    // controller 91 is expected.
    spec.reverb.Init(30, true, true);
    spec.SendMixerControllers();
    const std::vector<std::vector<int>> expected = {{7, 50, 0}, {10, 64, 0}, {91, 30, 0}};
    EXPECT_EQ(PlaySpecsSent(), expected);
    // No score volume has arrived yet, so the setting's 101 is taken as the score value, and the
    // master's 50 brings the sent value down to 50.
    EXPECT_EQ(spec.volume.scoreValue, 101);
    EXPECT_EQ(spec.volume.sentValue, 50);

    // The master rises to 101: the volume is sent again at 101.
    SentPackets().clear();
    GetMasterChannelPlaySpec().volume.value = 101;
    // Now 101 * 101 * 101 / 10201 = 101, which differs from the 50 sent before. The call for
    // controller 10 adds nothing, since only volume is resent.
    spec.ResendVolume(7);
    spec.ResendVolume(10);
    const std::vector<std::vector<int>> resent = {{7, 101, 1}};
    EXPECT_EQ(PlaySpecsSent(), resent);
    // 101 is already the last value sent, so the list stays at one packet.
    spec.ResendVolume(7);
    EXPECT_EQ(SentPackets().size(), 1u);
}

TEST_F(PlaySpecMessages, GlobalSynthSettingsFollowTheMastersThirdSetting)
{
    SC_ChannelPlaySpec& master = GetMasterChannelPlaySpec();
    master.InitDefault();
    master.pan.value = 2;
    master.reverb.value = 9;
    std::vector<MIDIPACKET> list;
    CollectGlobalSynthPackets(list);
    ASSERT_EQ(list.size(), 5u);
    // In MIDI, controllers 99 and 98 select a non-registered parameter and 6 and 38 carry its
    // value, so the selecting pair must come first. The 2 is the master's pan value and the 9 its
    // reverb value, here used as global synth settings rather than as pan and reverb. They belong
    // to no single channel, hence 0xFFFF.
    const int controllers[5][2] = {{99, 0}, {98, 4}, {6, 0}, {38, 2}, {12, 9}};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(list[i].data[0], controllers[i][0]);
        EXPECT_EQ(list[i].data[1], controllers[i][1]);
        EXPECT_EQ(list[i].virtChannel, 0xFFFF);
    }
    // The reverb on bit gates the whole group, including the packets that carry the pan value.
    master.reverb.flags &= uint16_t(~kControllerSettingOn);
    list.clear();
    CollectGlobalSynthPackets(list);
    EXPECT_TRUE(list.empty());
    SendGlobalSynthSettings();
    EXPECT_TRUE(SentPackets().empty());

    // A single controller goes out whatever the on bit says.
    SendGlobalSynthController(6);
    SendGlobalSynthController(12);
    SendGlobalSynthController(7);
    // The three calls together give the same five packets as the full list, now with flags 1.
    // Controller 7 is not a global synth setting and adds none.
    const std::vector<std::vector<int>> expected = {{99, 0, 1}, {98, 4, 1}, {6, 0, 1}, {38, 2, 1}, {12, 9, 1}};
    EXPECT_EQ(PlaySpecsSent(), expected);
}

// Fixture for the storage tests, which need the document but no MIDI binding.
class PlaySpecRecords : public RecordAccessDocument {};

TEST_F(PlaySpecRecords, ChannelSpecsRoundTripAndAMissingOneKeepsTheSettings)
{
    SC_ChannelPlaySpec spec;
    spec.volume.Init(80, true, false);
    spec.pan.Init(12, false, true);
    ASSERT_TRUE(spec.Save(4));
    SC_ChannelPlaySpec loaded;
    ASSERT_TRUE(loaded.Load(4));
    // The channel comes from the number passed to Load, not from the saved spec, whose own channel
    // was still -1.
    EXPECT_EQ(loaded.channel, 4);
    EXPECT_EQ(loaded.volume.value, 80);
    EXPECT_EQ(loaded.pan.value, 12);
    EXPECT_EQ(loaded.pan.flags, kControllerSettingReplace);

    SC_ChannelPlaySpec missing;
    // A failed load still sets the channel, so the spec can be used with its default settings.
    EXPECT_FALSE(missing.Load(5));
    EXPECT_EQ(missing.channel, 5);
    EXPECT_EQ(missing.volume.value, 101);

    // The master lives under 0xFFFF; without a record it takes its defaults.
    LoadMasterChannelPlaySpec();
    EXPECT_EQ(GetMasterChannelPlaySpec().pan.value, 2);
    EXPECT_TRUE(GetMasterChannelPlaySpec().reverb.IsOn());
    // -1 becomes 0xFFFF as a 16-bit record number, so this writes the master's record.
    spec.Save(-1);
    EXPECT_TRUE(OtherRecordExists(kChannelPlaySpecTag, 0xFFFF, 0));
    LoadMasterChannelPlaySpec();
    EXPECT_EQ(GetMasterChannelPlaySpec().volume.value, 80);
    // This fixture does not reset the master, so the test does it itself to keep volume 80 out of
    // later tests.
    GetMasterChannelPlaySpec() = SC_ChannelPlaySpec();
}

TEST_F(PlaySpecRecords, StaffSpecsRoundTripAndAShortRecordIsRefused)
{
    SC_StaffPlaySpec spec(3);
    spec.SetRouteId(1, 9);
    spec.SetLevel(1, 70);
    spec.SetSolo(1, true);
    spec.SetPlay(4, false);
    spec.SetPercussionMap(1, 55);  // not stored
    ASSERT_TRUE(spec.Save(2));
    SC_StaffPlaySpec loaded;
    ASSERT_TRUE(loaded.Load(2));
    EXPECT_EQ(loaded.GetRouteId(1), 9);
    EXPECT_EQ(loaded.GetLevel(1), 70);
    EXPECT_TRUE(loaded.GetSolo(1));
    EXPECT_FALSE(loaded.GetPlay(4));
    EXPECT_TRUE(loaded.GetPlay(5));
    EXPECT_EQ(loaded.GetRouteId(5), 3);
    EXPECT_EQ(loaded.GetPercussionMap(1), -1);

    // The layout: secondary at byte 8, layer 2 at byte 24.
    int16_t words[24] = {};
    // The record is six slots of four 16-bit words, 48 bytes: primary, secondary, then the four
    // layers. Selector 1 is therefore slot 3 and starts at word 12, with the route id first, the
    // level second and the flags last.
    ASSERT_EQ(LoadOtherArrayData(kStaffPlaySpecTag, 2, 0, words, 48, nullptr), 48);
    EXPECT_EQ(words[4], 3);
    EXPECT_EQ(words[12], 9);
    EXPECT_EQ(words[13], 70);
    // The constructor had set the play bit; SetSolo adds its own bit and leaves that one alone.
    EXPECT_EQ(words[15], kStaffChannelPlays | kStaffChannelSolo);

    // 24 bytes only: the default spec stays.
    ASSERT_GT(SaveOtherArrayData(kStaffPlaySpecTag, 6, 0, words, 24, true), 0);
    SC_StaffPlaySpec shortSpec;
    EXPECT_FALSE(shortSpec.Load(6));
    EXPECT_EQ(shortSpec.GetRouteId(1), -1);
    EXPECT_FALSE(shortSpec.Load(7));
}

TEST_F(PlaySpecRecords, RoutePercussionMapsComeFromTheRouteRecords)
{
    uint8_t name[12] = {'D', 'r', 'u', 'm', 's'};
    ASSERT_TRUE(SaveOtherRecord(kInstPlayNameTag, 4, 0, name));
    OUTPUTCHANNEL record;
    record.channel = 9;
    record.percussionMap = 12;
    ASSERT_TRUE(SaveOtherRecord(kOutputChannelTag, 4, 0, &record));

    // A route id is one less than its record number. A route whose record is absent resolves to
    // map 0, while a selector with no route keeps -1, so the two cases can be told apart.
    SC_StaffPlaySpec spec;
    spec.SetRouteId(0, 3);   // record 4
    spec.SetRouteId(5, 10);  // record 11: none
    spec.ResolveRoutePercussionMaps();
    EXPECT_EQ(spec.GetPercussionMap(0), 12);
    EXPECT_EQ(spec.GetPercussionMap(5), 0);
    EXPECT_EQ(spec.GetPercussionMap(4), -1);
}

TEST_F(PlaySpecRecords, AudioSpecsRoundTrip)
{
    SC_AudioPlaySpec spec;
    EXPECT_FALSE(spec.Load(3));
    EXPECT_EQ(spec.play, 1);
    EXPECT_EQ(spec.pan, 64);
    spec.play = 0;
    spec.solo = 1;
    spec.volume = -6;
    spec.pan = 20;
    ASSERT_TRUE(spec.Save(3));
    int16_t words[6] = {};
    ASSERT_TRUE(LoadOtherRecord(kAudioPlaySpecTag, 3, 0, words, nullptr));
    // Play and solo share the last word as flags. With play off and solo on, only the solo bit, 2,
    // is left.
    EXPECT_EQ(words[5], 2);
    SC_AudioPlaySpec loaded;
    ASSERT_TRUE(loaded.Load(3));
    EXPECT_EQ(loaded.play, 0);
    EXPECT_EQ(loaded.solo, 1);
    EXPECT_EQ(loaded.volume, -6);
    EXPECT_EQ(loaded.pan, 20);
}

namespace {

// Writes a name record and an output channel record under the same number. The number is the
// record's own, one more than the route id that refers to it.
void SaveRoute(uint16_t number, int16_t channel, uint16_t map)
{
    uint8_t name[12] = {'R'};
    ASSERT_TRUE(SaveOtherRecord(kInstPlayNameTag, number, 0, name));
    OUTPUTCHANNEL record;
    record.channel = channel;
    record.percussionMap = map;
    ASSERT_TRUE(SaveOtherRecord(kOutputChannelTag, number, 0, &record));
}

}  // namespace

TEST_F(PlaySpecRecords, TheChannelAndPercussionMapAStaffLayerOrAssignmentPlaysOn)
{
    SaveRoute(4, 9, 12);
    SaveRoute(5, 128, 0);
    SaveRoute(6, 3, 0);
    SC_StaffPlaySpec spec;
    spec.SetRouteId(0, 3);   // record 4
    spec.SetRouteId(1, 4);   // record 5: channel 128
    spec.SetRouteId(2, 5);   // record 6: no map
    spec.SetRouteId(3, 20);  // record 21: none
    spec.SetRouteId(4, 5);
    spec.SetRouteId(5, 3);
    ASSERT_TRUE(spec.Save(2));

    struct Case {
        int16_t layer;
        int16_t channel;
        bool hasMap;
        int16_t map;
    };
    // Layer 1 shows that the two lookups are independent: channel 128 is out of range and gives
    // -1, yet the record exists, so a map of 0 is reported as found. Layer 3 has no record and
    // finds neither. Layer 4 is refused although selector 4 holds a route, because these lookups
    // accept only layers 0 to 3.
    const Case cases[] = {
        {0, 9, true, 12}, {1, -1, true, 0}, {2, 3, true, 0}, {3, -1, false, 0}, {4, -1, false, 0}, {-1, -1, false, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GetStaffPlaybackValue(2, c.layer), c.channel) << c.layer;
        // 77 is a marker that no record holds; it proves the map is overwritten with 0 even when
        // the lookup returns false.
        int16_t map = 77;
        EXPECT_EQ(GetStaffPercussionMapId(2, c.layer, &map), c.hasMap) << c.layer;
        EXPECT_EQ(map, c.map) << c.layer;
    }
    // Assignments are numbered from 0 here, so 0 reads selector 4 (route 5, record 6, channel 3)
    // and 1 reads selector 5 (route 3, record 4, channel 9).
    EXPECT_EQ(GetStaffAssignedChannel(2, 0), 3) << "primary";
    EXPECT_EQ(GetStaffAssignedChannel(2, 1), 9) << "secondary";
    EXPECT_EQ(GetStaffAssignedChannel(2, 2), -1);
    EXPECT_EQ(GetStaffPlaybackValue(3, 0), -1) << "a staff without a play spec";
    int16_t map = 77;
    EXPECT_FALSE(GetStaffPercussionMapId(3, 0, &map));
    EXPECT_EQ(map, 0);
}

TEST_F(PlaySpecRecords, AnAssignedChannelNeedsOnlyThePlayRecordNotItsName)
{
    // Record 38 holds channel 37 and has no name record beside it.
    OUTPUTCHANNEL record;
    record.channel = 37;
    record.percussionMap = 5;
    ASSERT_TRUE(SaveOtherRecord(kOutputChannelTag, 38, 0, &record));
    ASSERT_FALSE(OtherRecordExists(kInstPlayNameTag, 38, 0));
    SC_StaffPlaySpec spec;
    // Route 37 points to record 38. It is set for layer 0 and for the secondary assignment, so
    // both ways of looking up the channel are tried without a name record.
    spec.SetRouteId(0, 37);
    spec.SetRouteId(5, 37);
    ASSERT_TRUE(spec.Save(4));
    EXPECT_EQ(GetStaffAssignedChannel(4, 1), 37);
    EXPECT_EQ(GetStaffPlaybackValue(4, 0), 37);
    int16_t map = 0;
    EXPECT_TRUE(GetStaffPercussionMapId(4, 0, &map));
    EXPECT_EQ(map, 5);
}

}  // namespace play_specs_test
