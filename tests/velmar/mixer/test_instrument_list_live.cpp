// Mixer changes while the music plays: the model's edit reaches the running
// channels at once, through the real driver on a memory port.
#include <gtest/gtest.h>

#include <vector>

#include "../playback/placement_driver_harness.h"
#include "velmar/layout/iulist.h"
#include "velmar/mixer/instrument_list_model.h"
#include "velmar/records/output_channel.h"
#include "velmar/records/play_specs.h"
#include "velmar/playback/play_state.h"

namespace instrument_list_live_test {

using placement_driver_harness::PortMessage;

// Stored specs and running channels are separate copies of the mixer state. The setup makes them
// agree and starts the run, so the one difference a test sees on the port is its own edit.
class LiveMixerChanges : public placement_driver_harness::PlacementDriverTest {
protected:
    void SetUp() override
    {
        PlacementDriverTest::SetUp();
        // Staff 2 plays instruments 0 (channel 3) and 1 (channel 4), whose
        // volumes are 90 and 100; the run's channels know their numbers.
        IULIST list(kFirstReservedIUList);
        INSTUSED slot;
        slot.inst = 2;
        slot.slotKind = kInstSlotStaff;
        ASSERT_TRUE(list.AppendSlot(slot));
        for (int16_t instrument = 0; instrument < 2; ++instrument) {
            InstPlayRecordExt record;
            record.SetName(instrument == 0 ? "Horn" : "Bassoon");
            record.record.channel = int16_t(3 + instrument);
            ASSERT_TRUE(record.Save(instrument + 1));
        }
        SC_StaffPlaySpec spec;
        for (int16_t e = 0; e < kStaffSelectorCount; ++e) {
            // Even entries take instrument 0 and odd ones instrument 1, which makes the single row
            // span channels 3 and 4.
            spec.SetRouteId(e, int16_t(e % 2));
            spec.SetPlay(e, true);
        }
        ASSERT_TRUE(spec.Save(2));
        for (int16_t channel = 3; channel <= 4; ++channel) {
            SC_ChannelPlaySpec stored;
            stored.volume.value = int16_t(channel == 3 ? 90 : 100);
            ASSERT_TRUE(stored.Save(channel));
            SC_ChannelPlaySpec& running = GetPlayState().ChannelAt(channel).mixer;
            running = stored;
            // The assignment above replaces the whole running spec, its channel number too, so the
            // number is set after it.
            running.channel = channel;
        }
        // The rebuild reads the stored records, so it follows all the saves.
        ASSERT_TRUE(GetInstrumentListModel().Rebuild(0));
        SetPlayRunPlaying(true);
        // What the driver sends on its way to 10 is cleared next, which leaves only messages
        // caused by the test.
        RunDriverTo(10);
        StvMemoryMidiClearSent();
    }
    void TearDown() override
    {
        SetPlayRunPlaying(false);
        PlacementDriverTest::TearDown();
    }
    // A status byte of 0xB0 to 0xBF is a MIDI control change with the channel in its low four
    // bits, and controller 7 is volume. Other messages on the port are skipped.
    static std::vector<PortMessage> VolumeMessages()
    {
        std::vector<PortMessage> volumes;
        for (const PortMessage& m : placement_driver_harness::PortMessages())
            if ((m.status & 0xF0) == 0xB0 && m.data0 == 7)
                volumes.push_back(m);
        return volumes;
    }
};

TEST_F(LiveMixerChanges, ARowVolumeOverTwoChannelsSendsControllerSevenOnBoth)
{
    InstrumentListModel& model = GetInstrumentListModel();
    ASSERT_EQ(model.GetRowVolume(0), kRowMixed);
    model.SetRowVolume(0, 80);
    // The messages are looked for after the driver has run on from 10 to 20.
    RunDriverTo(20);
    const std::vector<PortMessage> volumes = VolumeMessages();
    ASSERT_EQ(volumes.size(), 2u);
    // 0xB3 is a control change on channel 3 and 0xB4 one on channel 4, in ascending order. The
    // values are compared with each other below, not with 80.
    EXPECT_EQ(volumes[0].status, 0xB3);
    EXPECT_EQ(volumes[1].status, 0xB4);
    EXPECT_EQ(volumes[0].data1, volumes[1].data1) << "both at the same setting";
    // The same value again sends nothing.
    StvMemoryMidiClearSent();
    model.SetRowVolume(0, 80);
    RunDriverTo(30);
    EXPECT_TRUE(VolumeMessages().empty());
}

}  // namespace instrument_list_live_test
