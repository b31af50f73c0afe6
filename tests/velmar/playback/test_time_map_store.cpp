/*
 * Queues measure marks and tempo changes, lets AdvancePlayPackets run through them without
 * playing, and checks the time map that this leaves behind. The map is read in both directions,
 * from measure, position and pass to milliseconds and back. Recording needs the map's own flag,
 * set by the fixture, as well as recordTimeMap in the target. Two further tests use the same
 * advance for a stop at a given time and for chasing patches and notes.
 */
#include <gtest/gtest.h>

#include "placement_driver_harness.h"
#include "velmar/playback/tempo_conversions.h"

// The time map as the silent advance records it, and what reading it gives.
namespace time_map_store_test {

using placement_driver_harness::HarnessPacket;
using placement_driver_harness::PlacementDriverTest;
using placement_driver_harness::QueueCount;

constexpr int32_t kMapMeasure = 4096;  // a 4/4 measure

// Plays at 60 beats of 1024 units a minute, so a beat lasts 1000 ms and a measure 4000 ms; the
// expected times below follow from that. The base SetUp runs first and these settings are laid
// over it.
class TimeMapRecording : public PlacementDriverTest {
protected:
    void SetUp() override
    {
        PlacementDriverTest::SetUp();
        GetPlacementState().syncMode = 1;
        SetPlacementTempoRate(TempoToTickRate(60, 1024), 0.0);
        GetTimeMap().recording = true;
    }
    static void QueueMark(int32_t time, int16_t measure, int16_t pass)
    {
        Queue(HarnessPacket(time, kPlayKindMeasureMark, measure, 0, 0, pass));
    }
    static void RecordAll()
    {
        PlacementTarget target;
        target.mode = kAdvanceToPosition;
        // One below INT32_MAX and far beyond the queued marks, so the advance uses up the whole
        // queue.
        target.value = 0x7FFFFFFE;
        target.recordTimeMap = true;
        ASSERT_TRUE(AdvancePlayPackets(target, GetPlayState()));
        EXPECT_EQ(GetPlayQueueCount(), 0);
    }
    static int32_t TimeAt(int16_t measure, int32_t position, int16_t pass)
    {
        // A failed lookup is reported here and yields -1, but does not stop the calling test.
        int32_t ms = -1;
        EXPECT_TRUE(GetTimeMap().GetTimeAt(MeasPos(measure, position), pass, &ms));
        return ms;
    }
};

// The mark of measure 101 closes measure 100, so the end of one and the start of the other share a
// time. The middle of measure 50 is 49 x 4000 + 2000 = 198000 ms.
TEST_F(TimeMapRecording, AHundredMeasuresAtSixtyEndAfterFourHundredSeconds)
{
    for (int16_t m = 1; m <= 101; ++m)
        QueueMark((m - 1) * kMapMeasure, m, 1);
    RecordAll();
    EXPECT_EQ(TimeAt(1, 0, 1), 0);
    EXPECT_EQ(TimeAt(101, 0, 1), 400000);
    EXPECT_EQ(TimeAt(100, 4096, 1), 400000);
    EXPECT_EQ(TimeAt(50, 2048, 1), 198000);
    int32_t ms = 0;
    EXPECT_FALSE(GetTimeMap().GetTimeAt(MeasPos(50, 0), 2, &ms));

    MeasPos at;
    int16_t pass = 0;
    ASSERT_TRUE(GetTimeMap().GetMeasPosAt(198000, &at, &pass));
    EXPECT_EQ(at, MeasPos(50, 2048));
    EXPECT_EQ(pass, 1);
    // Measure starts and ends went to their caches as they were met.
    ASSERT_TRUE(GetTimeMap().FindCachedTime(MeasPos(50, 0), 1, &ms));
    EXPECT_EQ(ms, 196000);
    // The key is pass first, then measure: measure 99 ends at 99 x 4000 ms. The subscript adds a
    // zero entry when the key is missing, so a missing end shows as 0 here.
    EXPECT_EQ((GetTimeMap().measureEnds[{int16_t(1), int16_t(99)}]), 396000);
}

TEST_F(TimeMapRecording, ATempoChangeInsideAMeasureSplitsItsSpan)
{
    QueueMark(0, 1, 1);
    // Twice as fast from the middle of measure 1.
    const int32_t doubled = TempoToTickRate(120, 1024);
    // The 32-bit rate is split over two 16-bit fields, low half first.
    Queue(HarnessPacket(2048, kPlayKindTempo, int16_t(doubled & 0xFFFF), int16_t(doubled >> 16), 0, 0, 1));
    QueueMark(kMapMeasure, 2, 1);
    QueueMark(2 * kMapMeasure, 3, 1);
    RecordAll();
    ASSERT_EQ(GetTimeMap().entries.size(), 6u);
    EXPECT_EQ(GetTimeMap().entries[1].kind, kTimeMapTempo);
    EXPECT_EQ(GetTimeMap().entries[1].position, 2048);
    // Positions before 2048 run at the old tempo and later ones at the new: 3072 lies 2048 units
    // (2000 ms) plus 1024 units at double speed (500 ms) after the start. Measure 1 lasts 3000 ms,
    // measure 2 just 2000.
    EXPECT_EQ(TimeAt(1, 1024, 1), 1000);
    EXPECT_EQ(TimeAt(1, 3072, 1), 2500);
    EXPECT_EQ(TimeAt(2, 0, 1), 3000);
    EXPECT_EQ(TimeAt(3, 0, 1), 5000);
}

TEST_F(TimeMapRecording, ARepeatedMeasureIsLaterOnItsSecondPassByTheSection)
{
    const int16_t order[][2] = {{1, 1}, {2, 1}, {1, 2}, {2, 2}, {3, 1}};
    int32_t time = 0;
    for (const auto& mark : order) {
        QueueMark(time, mark[0], mark[1]);
        time += kMapMeasure;
    }
    RecordAll();
    // The repeated section has two measures of 4000 ms, so the same place is 8000 ms later on pass
    // 2. Measure 3 follows four played measures, and its pass starts at 1 again.
    EXPECT_EQ(TimeAt(2, 1024, 2) - TimeAt(2, 1024, 1), 8000);
    EXPECT_EQ(TimeAt(3, 0, 1), 16000);
}

TEST_F(TimeMapRecording, ATimeTargetStopsBeforeThePacketPastItAndFreezesTheLatch)
{
    for (int16_t m = 1; m <= 4; ++m)
        QueueMark((m - 1) * kMapMeasure, m, 1);
    PlacementTarget target;
    target.mode = kAdvanceToTime;
    target.value = 5000;
    ASSERT_TRUE(AdvancePlayPackets(target, GetPlayState()));
    // 5000 ms are five beats, position 5120. The marks at 0 and 4096 lie before it and are
    // consumed; those at 8192 and 12288 stay queued.
    EXPECT_EQ(GetPlayQueueCount(), 2);
    EXPECT_TRUE(GetPlacementState().latchFrozen);
    EXPECT_EQ(GetPlacementState().latch.measure, 2);
    EXPECT_EQ(GetPlacementState().targetPosition, 5120);
    // Not recording: the map stays empty.
    EXPECT_TRUE(GetTimeMap().entries.empty());
}

TEST_F(TimeMapRecording, TheChaseSendsTheChasedKindsAtOnce)
{
    GetTimeMap().recording = false;
    GetPlacementState().chaseMask = kChaseAll;
    PatchSpec patch;
    patch.Set(kPatchProgramOnly, 12, 0, 0);
    // Both packets lie before the target position of 1000, so the advance passes them both and
    // treats them by kind.
    Queue(HarnessPacket(100, MIDI_PATCH_CHANGE, patch.kindProgram, patch.bank, 0, 0, 1));
    Queue(HarnessPacket(200, MIDI_KEYON, 60));
    PlacementTarget target;
    target.mode = kAdvanceToPosition;
    target.value = 1000;
    target.send = true;
    ASSERT_TRUE(AdvancePlayPackets(target, GetPlayState()));
    // The patch change goes out at once; the note only fills its slot.
    EXPECT_EQ(QueueCount(kPlacementQueue), 1);
    EXPECT_EQ(GetPlayState().ChannelAt(0).patch.GetProgram(), 12);
    EXPECT_EQ(GetPlayState().RouteAt(0).notes[0].notatedKey, 60);
}

TEST(TimeMapReading, AnEmptyMapAnswersNothing)
{
    TimeMap map;
    int32_t ms = 0;
    MeasPos at;
    EXPECT_FALSE(map.GetTimeAt(MeasPos(1, 0), 1, &ms));
    EXPECT_FALSE(map.GetMeasPosAt(0, &at, nullptr));
    // Entries are kept only while the map records.
    GetTimeMap().Clear();
    RecordTimeMapEntry(kTimeMapMark, 1, 0, 1, 0x10000, 0x10000);
    EXPECT_TRUE(GetTimeMap().entries.empty());
}

}  // namespace time_map_store_test
