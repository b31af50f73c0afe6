/*
 * Builds small scores as records in a test document, prepares the play state from them and checks
 * the routes, channels, staves and MIDI packets that result. A test saves its records first, then
 * resizes and prepares the state. The live update functions change that state later, and they act
 * once a run is marked as playing. Play state, master spec, placement tempo and packet log are
 * reached through global accessors, so the fixture puts them back around each test. Packets go to
 * fake MIDI procedures that log them, and the tests compare whole logs, so order and number count
 * as well as content.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "../db/record_access_document.h"
#include "velmar/options/document_options.h"
#include "velmar/options/playback_document_options.h"
#include "velmar/db/record_access_other.h"
#include "velmar/db/record_array_storage.h"
#include "velmar/layout/iulist.h"
#include "velmar/playback/fake_midi_procs.h"
#include "velmar/records/output_channel.h"
#include "velmar/playback/play_state.h"
#include "support/packed_value.h"

namespace play_state_test {

using fake_midi_procs::SentPackets;

// The helpers are static and write to the shared document, so a test may mix them freely before
// PrepareRun. Record numbers start at 1 and route numbers at 0: record 1 is route 0, record 2 is
// route 1.
class PlayStateRun : public RecordAccessDocument {
protected:
    void SetUp() override
    {
        RecordAccessDocument::SetUp();
        SentPackets().clear();
        // The reset counter is global like the packet log. It has to start at zero because a test
        // below expects an exact count of one.
        fake_midi_procs::FakeMidiTimeResets() = 0;
        ASSERT_TRUE(StvMidiBinding::Attach(fake_midi_procs::FakeMidiModule(),
                                           fake_midi_procs::MakeCompleteFakeMidiProcs()));
        // The whole spec is replaced first and the flags are set afterwards; in the other order
        // the assignment would wipe them out.
        GetMasterChannelPlaySpec() = SC_ChannelPlaySpec();
        GetMasterChannelPlaySpec().volume.flags = kControllerSettingScale;  // master off
        GetMasterChannelPlaySpec().reverb.flags = kControllerSettingReplace;
    }
    void TearDown() override
    {
        // Tests that switch the run on do not switch it off themselves. Without this line the next
        // test would start with a run playing, and its checks that nothing is sent before the run
        // would fail.
        SetPlayRunPlaying(false);
        GetPlayState().Clear();
        StvMidiBinding::Detach();
        SentPackets().clear();
        GetMasterChannelPlaySpec() = SC_ChannelPlaySpec();
        GetPlacementTempo() = PlacementTempo();
        RecordAccessDocument::TearDown();
    }
    // Record `number` in use on a channel with a program and percussion map.
    static void MakeRoute(int32_t number, int16_t channel, uint8_t program, uint16_t percussionMap = 0)
    {
        InstPlayRecordExt ext;
        ext.SetName("Route");
        ext.record.channel = channel;
        ext.record.percussionMap = percussionMap;
        PatchSpec patch;
        patch.Set(0, program, 0, 0);
        ext.SetPatch(patch);
        // A failed ASSERT leaves this helper but not the calling test, which then goes on with the
        // record missing.
        ASSERT_TRUE(ext.Save(number));
    }
    static void AddSlot(int16_t number, int16_t kind)
    {
        // Slots are appended, so the order of the calls fixes the list index by which the play
        // state later finds a staff.
        IULIST list(kFirstReservedIUList);
        INSTUSED slot;
        slot.inst = number;
        slot.slotKind = kind;
        ASSERT_TRUE(list.AppendSlot(slot));
    }
    static void PrepareRun()
    {
        // Resize comes before the preparation that fills the lists. The two null tables mean that
        // channels and patches are taken from the stored instrument records.
        ASSERT_TRUE(GetPlayState().Resize());
        PreparePlaySpecs(GetPlayState(), nullptr, nullptr);
    }
    // Staff 1 on route 0 (record 1, channel 3), staff 2 on route 1 (record
    // 2, channel 5, drums), audio track 4 between them.
    void MakeScore()
    {
        MakeRoute(1, 3, 40);
        MakeRoute(2, 5, 0, 12);
        // The constructor argument is the route, while Save takes the staff number. Layer
        // arguments start at 0, so SetSolo(1, true) solos the second layer.
        SC_StaffPlaySpec first(0);
        first.SetSolo(1, true);  // layer 2
        ASSERT_TRUE(first.Save(1));
        SC_StaffPlaySpec second(1);
        second.SetPlay(0, false);
        ASSERT_TRUE(second.Save(2));
        SC_AudioPlaySpec audio;
        audio.play = 0;
        ASSERT_TRUE(audio.Save(4));
        // The appended order 1, 4, 2 gives staff 1 index 0, audio track 4 index 1 and staff 2
        // index 2. Tests pass these indexes, not the staff numbers, to the play state.
        AddSlot(1, kInstSlotStaff);
        AddSlot(4, kInstSlotNonStaff);
        AddSlot(2, kInstSlotStaff);
    }
    // controller, value of each packet sent, with its channel.
    static std::vector<std::vector<int>> Sent()
    {
        // Queue and time stamp are left out here; a test that cares about them reads SentPackets
        // itself.
        std::vector<std::vector<int>> out;
        for (const auto& sent : SentPackets())
            out.push_back({sent.packet.virtChannel, sent.packet.status, sent.packet.data[0], sent.packet.data[1]});
        return out;
    }
};

TEST_F(PlayStateRun, AScoreWithOnlyThePlaceholderSlotHasNoStaves)
{
    INSTUSED placeholder;
    placeholder.inst = kInstSlotPlaceholder;
    ASSERT_TRUE(SaveOtherRecords(kInstUsedTag, kFirstReservedIUList, 0, 2, &placeholder));
    // The list does hold a slot, so the zero staff count below comes from skipping the placeholder
    // and not from an empty list.
    ASSERT_EQ(IULIST(kFirstReservedIUList).GetCount(), 1);
    PrepareRun();
    EXPECT_EQ(GetPlayState().staves.GetCount(), 0);
    EXPECT_EQ(GetPlayState().staffSpecs.GetCount(), 0);
    EXPECT_EQ(GetPlayState().routes.GetCount(), 128);
    // The indexes lie before, at and beyond the start of an empty list, and none of them may be
    // reported as audible.
    for (int32_t index : {-1, 0, 1, 5})
        for (int16_t layer = 0; layer < 6; ++layer)
            EXPECT_FALSE(IsStaffLayerAudible(index, layer));
    EXPECT_EQ(GetStaffLayerPercussionMap(0, 0), -1);
}

TEST_F(PlayStateRun, PreparationTakesRoutesChannelsStavesAndSolos)
{
    MakeScore();
    // The mixer record must be stored before PrepareRun, which reads it. Channel 3 then has volume
    // 80, while channel 4, without a record, gets 101.
    SC_ChannelPlaySpec mixer;
    mixer.volume.Init(80, true, false);
    ASSERT_TRUE(mixer.Save(3));
    PrepareRun();
    PlayState& state = GetPlayState();

    // The staves list counts all three slots, and the specs are split by kind: two for staves and
    // one for audio.
    EXPECT_EQ(state.staves.GetCount(), 3);
    EXPECT_EQ(state.staffSpecs.GetCount(), 2);
    EXPECT_EQ(state.audioSpecs.GetCount(), 1);
    EXPECT_EQ(state.soloCount, 1);
    ASSERT_EQ(state.staffNumbers.GetCount(), 3);
    EXPECT_EQ(state.staffNumbers.GetItems()[1], 4);
    PLAY_SPEC_INDEX index;
    // List index 1 is the audio track. It is the first of its kind, so it maps to element 0 of the
    // audio specs. Index 3 is one past the last slot and fails.
    ASSERT_TRUE(state.GetSpecIndex(1, &index));
    EXPECT_EQ(index.kind, kPlaySpecAudioSlot);
    EXPECT_EQ(index.element, 0);
    EXPECT_FALSE(state.GetSpecIndex(3, &index));

    EXPECT_EQ(state.RouteAt(0).channel, 3);
    EXPECT_EQ(state.RouteAt(1).channel, 5);
    // No record 3 was stored, so route 2 has no channel, which is shown as -1.
    EXPECT_EQ(state.RouteAt(2).channel, -1);
    EXPECT_EQ(state.RouteAt(0).velocity, kDefaultPlaybackVelocity);
    EXPECT_EQ(state.RouteAt(0).doubling1, -1);
    EXPECT_EQ(state.ChannelAt(3).patch.GetProgram(), 40);
    EXPECT_EQ(state.ChannelAt(3).mixer.volume.value, 80);
    EXPECT_EQ(state.ChannelAt(3).mixer.channel, 3);
    EXPECT_EQ(state.ChannelAt(4).mixer.volume.value, 101);
    // The mixer volume is held in the channel's mixer spec and not in its controller table, so
    // controller 7 counts as unset even on channel 3.
    for (int32_t c = 0; c < 128; ++c) {
        EXPECT_EQ(state.ChannelAt(c).pitchWheel, 8128) << c;
        EXPECT_FALSE(ChannelTable::IsSet(state.ChannelAt(c).controllers, 7));
    }

    // The solo on layer 1 does not make layer 0 inaudible here: audibility and solo are separate
    // answers, and a caller has to combine them.
    EXPECT_TRUE(IsStaffLayerAudible(0, 0));
    EXPECT_TRUE(IsStaffLayerSoloed(0, 1));
    EXPECT_FALSE(IsStaffLayerSoloed(0, 0));
    EXPECT_FALSE(IsStaffLayerAudible(1, 0));  // the audio track does not play
    EXPECT_FALSE(IsStaffLayerAudible(2, 0));
    EXPECT_TRUE(IsStaffLayerAudible(2, 1));
    EXPECT_FALSE(IsStaffLayerAudible(0, 6));
    // The map 12 comes from record 2 by way of staff 2's route. An audio track has no such route,
    // so index 1 gives -1.
    EXPECT_EQ(GetStaffLayerPercussionMap(2, 3), 12);
    EXPECT_EQ(GetStaffLayerPercussionMap(1, 0), -1);
    SetStaffLayerPercussionMap(2, 3, 77);
    EXPECT_EQ(GetStaffLayerPercussionMap(2, 3), 77);

    // Accessors outside the lists give defaults or null.
    EXPECT_EQ(state.RouteEntryAt(128), nullptr);
    EXPECT_EQ(state.StaffStateAt(3), nullptr);
    // A channel out of range gives a blank state with pitch wheel 0, unlike the 8128 of a prepared
    // channel.
    EXPECT_EQ(state.ChannelAt(200).pitchWheel, 0);
    EXPECT_EQ(state.AudioSpecAt(9).pan, 64);
    EXPECT_EQ(state.StaffSpecAt(9).GetRouteId(0), -1);
}

TEST_F(PlayStateRun, CallersMayGiveTheRouteTables)
{
    MakeScore();
    // This table is indexed by route and the patch table by channel. With all routes on channel 9,
    // patches[9] is the one that counts for them.
    int16_t channels[128];
    for (int16_t& channel : channels)
        channel = 9;
    PatchSpec patches[128] = {};
    patches[9].Set(2, 7, 1, 0);
    ASSERT_TRUE(GetPlayState().Resize());
    PreparePlaySpecs(GetPlayState(), channels, patches);
    EXPECT_EQ(GetPlayState().RouteAt(0).channel, 9);
    EXPECT_EQ(GetPlayState().ChannelAt(9).patch, patches[9]);
    // Record 1 holds program 40 for channel 3, but the given patch table has nothing there, so the
    // table wins over the records.
    EXPECT_EQ(GetPlayState().ChannelAt(3).patch, PatchSpec());
}

TEST_F(PlayStateRun, ALiveReloadRecountsTheSolos)
{
    MakeScore();
    PrepareRun();
    ASSERT_EQ(GetPlayState().soloCount, 1);

    SC_StaffPlaySpec first(0);
    ASSERT_TRUE(first.Save(1));
    UpdateStaffPlaySpecLive(0);
    EXPECT_EQ(GetPlayState().soloCount, 1);  // no run playing: nothing changes

    SetPlayRunPlaying(true);
    UpdateStaffPlaySpecLive(0);
    EXPECT_EQ(GetPlayState().soloCount, 0);
    EXPECT_FALSE(IsStaffLayerSoloed(0, 1));

    SC_AudioPlaySpec audio;
    audio.solo = 1;
    ASSERT_TRUE(audio.Save(4));
    // The update takes the list index 1, whereas the spec was saved under the track's own number
    // 4.
    UpdateStaffPlaySpecLive(1);
    EXPECT_EQ(GetPlayState().soloCount, 1);
    EXPECT_TRUE(IsStaffLayerSoloed(1, 0));

    // A staff whose record went away keeps its spec and its count.
    SC_StaffPlaySpec soloed(1);
    soloed.SetSolo(0, true);
    ASSERT_TRUE(soloed.Save(2));
    UpdateStaffPlaySpecLive(2);
    // The audio track's solo and the one just stored for staff 2 make two.
    EXPECT_EQ(GetPlayState().soloCount, 2);
    DeleteOtherRecords(kStaffPlaySpecTag, 2, 0, 0x7FFF);
    UpdateStaffPlaySpecLive(2);
    EXPECT_EQ(GetPlayState().soloCount, 2);
    EXPECT_TRUE(IsStaffLayerSoloed(2, 0));
}

TEST_F(PlayStateRun, LiveMixerChangesAreSentUnderThePlayStateLock)
{
    MakeScore();
    PrepareRun();
    SetPlayRunPlaying(true);

    // A lambda without captures can still name a static local. Being static, the vector outlives
    // the test body, so it is cleared in case the test is repeated in one process.
    static std::vector<bool> takenByOtherThread;
    takenByOtherThread.clear();
    StvMidiProcTable procs = fake_midi_procs::MakeCompleteFakeMidiProcs();
    procs.StvXmit = [](int16_t queue, const MIDIPACKET* packet) {
        // The timer thread tries the lock while the UI thread sends.
        bool taken = false;
        // The try needs a thread of its own, since one made by the sending thread would not show
        // that others are kept out. The join makes the write to taken visible before it is read.
        std::thread timer([&] {
            taken = PlayStateLock::TryLock();
            if (taken)
                PlayStateLock::Unlock();
        });
        timer.join();
        takenByOtherThread.push_back(taken);
        SentPackets().push_back({queue, *packet});
        return true;
    };
    // This replaces the table attached in SetUp and must come before the update, or the packet
    // would go out without the lock being tried.
    ASSERT_TRUE(StvMidiBinding::Attach(fake_midi_procs::FakeMidiModule(), procs));

    SC_ChannelPlaySpec changed;
    changed.pan.Init(20, true, true);
    ASSERT_TRUE(changed.Save(3));
    // The arguments are channel 3 and controller 10, pan. One packet is expected: volume is not
    // sent again.
    UpdateChannelPlaySpecLive(3, 10);
    const std::vector<std::vector<int>> expected = {{3, 0xB0, 10, 20}};
    EXPECT_EQ(Sent(), expected);
    ASSERT_EQ(takenByOtherThread.size(), 1u);
    EXPECT_FALSE(takenByOtherThread[0]);
    EXPECT_EQ(GetPlayState().ChannelAt(3).mixer.pan.value, 20);

    // Once the update is done the lock is free again.
    ASSERT_TRUE(PlayStateLock::TryLock());
    PlayStateLock::Unlock();
}

TEST_F(PlayStateRun, PatchesAndMixerSettingsGoOutOncePerUsedChannel)
{
    MakeScore();
    // Its program 99 must not appear below: channel 3 gets one program change, with the 40 of
    // route 0.
    MakeRoute(3, 3, 99);  // a third route on channel 3
    PrepareRun();

    SendInitialPrograms(false);
    EXPECT_TRUE(SentPackets().empty());
    SendInitialPrograms(true);
    const std::vector<std::vector<int>> programs = {{3, 0xC0, 40, 0}, {5, 0xC0, 0, 0}};
    EXPECT_EQ(Sent(), programs);
    for (const auto& sent : SentPackets()) {
        EXPECT_EQ(sent.queue, -1);
        EXPECT_EQ(sent.packet.flags, 1);
        EXPECT_EQ(PackedValue(sent.packet.time), int32_t(0x80000000u));
    }
    // Two programs went out but the time was reset once, so the reset belongs to the start and not
    // to each patch.
    EXPECT_EQ(fake_midi_procs::FakeMidiTimeResets(), 1);

    SentPackets().clear();
    SendInitialChannelSettings();
    const std::vector<std::vector<int>> settings = {{3, 0xB0, 7, 101}, {3, 0xB0, 10, 64}, {5, 0xB0, 7, 101},
                                                    {5, 0xB0, 10, 64}};
    EXPECT_EQ(Sent(), settings);

    // The master volume changes: each staff channel's volume once.
    SentPackets().clear();
    SendMixerControllerLive(7);
    EXPECT_TRUE(SentPackets().empty());  // no run playing
    SetPlayRunPlaying(true);
    GetMasterChannelPlaySpec().volume.Init(50, true, false);
    SendMixerControllerLive(7);
    // The channels' own volume is 101; with the master volume on, 50 is sent in its place.
    const std::vector<std::vector<int>> resent = {{3, 0xB0, 7, 50}, {5, 0xB0, 7, 50}};
    EXPECT_EQ(Sent(), resent);

    SentPackets().clear();
    PatchSpec patch;
    patch.Set(2, 8, 4, 0);
    // The 5 is a channel, the one route 1 plays on. The bank select (controller 0, value 4) goes
    // out before program 8, because a MIDI bank takes effect with the next program change.
    UpdateRoutePatchLive(5, patch);
    EXPECT_EQ(GetPlayState().ChannelAt(5).patch, patch);
    const std::vector<std::vector<int>> change = {{5, 0xB0, 0, 4}, {5, 0xC0, 8, 0}};
    EXPECT_EQ(Sent(), change);
}

TEST_F(PlayStateRun, TheChannelSnapshotKeepsOnlyTheControllersSet)
{
    MakeScore();
    PrepareRun();
    PlayState& state = GetPlayState();
    EXPECT_FALSE(HasChannelSnapshot());
    ChannelTable::Set(state.ChannelAt(2).controllers, 7, 90);
    ChannelTable::Set(state.ChannelAt(2).controllers, 200, 1);  // ignored
    state.ChannelAt(2).pitchWheel = 1000;
    state.ChannelAt(2).pressure = 33;
    state.RouteAt(4).velocity = 70;
    state.RouteAt(4).transposition = -12;
    state.RouteAt(4).swing = 25;
    // In 16.16 fixed point 0x20000 is 2.0. The inverse checked at the end is 0x8000, or 0.5,
    // although the test sets no inverse itself.
    GetPlacementTempo().rate = 0x20000;
    // An old table of a channel that has none now goes away.
    uint8_t stale[128] = {1};
    ASSERT_GT(SaveOtherArrayData(6, 9, 0, stale, 128, true), 0);
    SaveChannelSnapshot();

    EXPECT_TRUE(HasChannelSnapshot());
    EXPECT_FALSE(OtherRecordExists(6, 0, 0));
    EXPECT_FALSE(OtherRecordExists(6, 9, 0));
    uint8_t table[128] = {};
    // Tables are stored under the channel number. An entry of 255 means not set, which cannot
    // clash with a controller value, as those end at 127.
    ASSERT_EQ(LoadOtherArrayData(6, 2, 0, table, 128, nullptr), 128);
    for (int c = 0; c < 128; ++c)
        EXPECT_EQ(table[c], c == 7 ? 90 : 255) << c;

    // Starting from it: the prepared state, then the snapshot's values.
    GetPlacementTempo() = PlacementTempo();
    LoadChannelSnapshot();
    EXPECT_EQ(state.RouteAt(4).velocity, 70);
    EXPECT_EQ(state.RouteAt(4).transposition, -12);
    EXPECT_EQ(state.RouteSwingAt(4)->swing, 25);
    EXPECT_EQ(state.ChannelAt(2).pitchWheel, 1000);
    EXPECT_EQ(state.ChannelAt(2).pressure, 33);
    EXPECT_EQ(state.ChannelAt(3).patch.GetProgram(), 40);
    EXPECT_EQ(state.ChannelAt(4).pitchWheel, 8128);
    EXPECT_EQ(ChannelTable::GetChecked(state.ChannelAt(2).controllers, 7), 90);
    EXPECT_FALSE(ChannelTable::IsSet(state.ChannelAt(2).controllers, 8));
    EXPECT_EQ(GetPlacementTempo().rate, 0x20000);
    EXPECT_EQ(GetPlacementTempo().inverse, 0x8000);
}

TEST(PlayStateChannelTable, ControllersOutsideTheTableAreNeverSet)
{
    MIDICHANNELSTATE channel;
    EXPECT_FALSE(ChannelTable::IsSet(channel.controllers, 0));
    // An unset controller reads as 0, the same as one set to 0, so only IsSet tells them apart.
    EXPECT_EQ(ChannelTable::GetChecked(channel.controllers, 0), 0);
    ChannelTable::Set(channel.controllers, 0, 5);
    EXPECT_TRUE(ChannelTable::IsSet(channel.controllers, 0));
    EXPECT_FALSE(ChannelTable::IsSet(channel.controllers, 128));
    EXPECT_FALSE(ChannelTable::IsSet(channel.controllers, -1));
    EXPECT_FALSE(ChannelTable::IsSet(nullptr, 1));
}

}  // namespace play_state_test
