// The mixer's meter level of a row: the loudest note of the row's staff on
// the real driver's queue, scaled by its channel's volumes, fading while no
// new note comes, and 0 whenever playback is not running.
#include <gtest/gtest.h>

#include <future>
#include <thread>

#include "placement_driver_harness.h"
#include "velmar/layout/iulist.h"
#include "velmar/mixer/instrument_list_model.h"
#include "velmar/records/play_specs.h"
#include "velmar/playback/row_meter.h"

namespace row_meter_test {

using placement_driver_harness::HarnessPacket;
using placement_driver_harness::PlacementDriverTest;
using placement_driver_harness::SetHarnessClockMs;

class RowMeter : public PlacementDriverTest {
protected:
    void SetUp() override
    {
        PlacementDriverTest::SetUp();
        // Rows 0 and 1: staff 1, whose entries play through instrument 0
        // (route 0 of the play state), and staff 2, which the run does not
        // play.
        for (int16_t staff : {1, 2}) {
            IULIST list(kFirstReservedIUList);
            INSTUSED slot;
            slot.inst = staff;
            slot.slotKind = kInstSlotStaff;
            ASSERT_TRUE(list.AppendSlot(slot));
            SC_StaffPlaySpec spec;
            for (int16_t e = 0; e < kStaffSelectorCount; ++e) {
                spec.SetRouteId(e, 0);
                spec.SetPlay(e, true);
            }
            ASSERT_TRUE(spec.Save(staff));
        }
        ASSERT_TRUE(GetInstrumentListModel().Rebuild(0));
        ASSERT_EQ(GetInstrumentListModel().GetRowCount(), 2);
    }
    void TearDown() override
    {
        SetPlayRunPlaying(false);
        PlacementDriverTest::TearDown();
    }
    // Staff 1 sounds key 60 at the route's velocity 100.
    static void SoundNote()
    {
        const PLAYPACKET note = HarnessPacket(0, MIDI_KEYON, 60);
        ASSERT_TRUE(QueuePlayPacket(&note, false));
        GetPlacementState().placingActive = true;
        ASSERT_TRUE(QMCB_PlacePacketsOnMIDIQueue());
        RunDriverTo(20);
    }
};

TEST_F(RowMeter, APlayingRowShowsItsLoudestNoteFadingAndAStoppedRunShowsNothing)
{
    const int16_t instrument = GetInstrumentListModel().GetRowInstrument(0);
    EXPECT_EQ(instrument, 0);
    SoundNote();
    EXPECT_EQ(GetRowMeterLevel(0, instrument, 0), 0) << "stopped: dark";

    SetPlayRunPlaying(true);
    EXPECT_EQ(GetRowMeterLevel(0, instrument, 0), 100);
    EXPECT_EQ(GetRowMeterLevel(1, instrument, 0), 0) << "a staff the run does not play";
    EXPECT_EQ(GetRowMeterLevel(5, instrument, 0), 0) << "no such row";
    // 200 ms on without a new note: 100 x 0.8 x 0.8.
    SetHarnessClockMs(220);
    EXPECT_EQ(GetRowMeterLevel(0, instrument, 0), 64);
    // A row of several instruments reads through its first entry's.
    SetHarnessClockMs(220);
    EXPECT_EQ(GetRowMeterLevel(0, kRowMixed, 0), 64);

    SetPlayRunPlaying(false);
    EXPECT_EQ(GetRowMeterLevel(0, instrument, 0), 0);
}

TEST_F(RowMeter, WhileThePlayerHoldsThePlayStateTheMeterHasNoFreshLevel)
{
    SoundNote();
    SetPlayRunPlaying(true);
    std::promise<void> taken;
    std::promise<void> release;
    std::thread player([&] {
        PlayStateLock held;
        taken.set_value();
        release.get_future().wait();
    });
    taken.get_future().wait();
    EXPECT_EQ(GetRowMeterLevel(0, 0, 0), -1);
    release.set_value();
    player.join();
    EXPECT_EQ(GetRowMeterLevel(0, 0, 0), 100);
}

}  // namespace row_meter_test
