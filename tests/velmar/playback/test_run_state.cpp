/*
 * Runs PrepareRunState and the steps that follow it against a clock the tests move by hand. The
 * fixture swaps the user-break callback for one that moves that clock and runs the due timer
 * events, so a push that waits for queue room lets the driver empty the queue from inside its own
 * wait. Run state, movie settings and the callback outlive a test, so set-up and tear-down both
 * put them back. Tests that start the clock prepare the run first and set startTime only
 * afterwards.
 */
#include <gtest/gtest.h>

#include "placement_driver_harness.h"
#include "velmar/playback/play_outputs.h"
#include "velmar/playback/run_state.h"
#include "velmar/playback/tempo_conversions.h"
#include "velmar/util/user_break.h"

// A run's state, its preparation, the waiting step and the clock start, on
// the real driver.
namespace run_state_test {

using placement_driver_harness::HarnessPacket;
using placement_driver_harness::PlacementDriverTest;
using placement_driver_harness::QueueCount;
using placement_driver_harness::SetHarnessClockMs;

// Doubles as the clock: poll n puts the harness at n x 10 ms. SetUp zeroes it, or the times would
// carry over from an earlier test.
int RunStateBreakPolls = 0;

// Each poll lets the driver run a tick 10 ms later.
bool RunStateDriverTicks()
{
    // Counted before the clock is set, so the first poll already moves the time to 10 ms instead
    // of leaving it at 0.
    ++RunStateBreakPolls;
    SetHarnessClockMs(RunStateBreakPolls * 10);
    StvRunDueTimerEvents();
    // False means the user has not broken off, so the waiting push polls again.
    return false;
}

class RunStatePreparation : public PlacementDriverTest {
protected:
    void SetUp() override
    {
        PlacementDriverTest::SetUp();
        GetRunState() = RunState();
        GetRunMovieSettings() = RunMovieSettings();
        RunStateBreakPolls = 0;
        savedBreak = UserBreakCallback;
        UserBreakCallback = &RunStateDriverTicks;
    }
    void TearDown() override
    {
        // The callback goes back first, so a poll during the rest of the tear-down cannot move the
        // harness clock.
        UserBreakCallback = savedBreak;
        GetRunState() = RunState();
        GetRunMovieSettings() = RunMovieSettings();
        PlacementDriverTest::TearDown();
    }
    // Live output into the harness's play state.
    static RunStateInputs LiveInputs()
    {
        RunStateInputs inputs;
        inputs.outputKind = kPlayOutputLive;
        inputs.keepTables = true;
        inputs.syncMode = 1;
        return inputs;
    }
    // Packets that placement drops at once (no route), filling the queue.
    static void FillPlayQueue()
    {
        PLAYPACKET silent = HarnessPacket(0, MIDI_KEYON, 60);
        silent.route = -1;
        // The refused push ends the loop, which leaves the queue full. This goes straight to
        // QueuePlayPacket, which does not wait or start the clock as QueueGeneratedPacket does.
        while (QueuePlayPacket(&silent, false)) {
        }
    }
    UserBreakCallbackProc savedBreak = nullptr;
};

TEST_F(RunStatePreparation, PreparingSetsTheTempoTimesAndCounters)
{
    RunStateInputs inputs = LiveInputs();
    inputs.hasTempo = true;
    inputs.tempoRate = TempoToTickRate(120, 1024);
    inputs.firstTime = 2048;
    inputs.countOffLength = 4096;
    inputs.countOffClicks = 4;
    inputs.startMeasure = 3;
    // Stale values on purpose: the position of 0 and the stopped clock expected below can then
    // only come from the preparation.
    GetPlacementState().lastPosition = 999;
    GetPlacementState().placingActive = true;
    ASSERT_TRUE(PrepareRunState(inputs));
    EXPECT_EQ(GetPlacementTempo().rate, TempoToTickRate(120, 1024));
    EXPECT_EQ(GetPlacementTempo().inverse, InvertTempoRatio(TempoToTickRate(120, 1024)));
    EXPECT_EQ(GetGenerationTime(), 2048);
    EXPECT_TRUE(IsGenerating());
    EXPECT_FALSE(IsRunClockRunning());
    EXPECT_EQ(GetPlacementState().lastPosition, 0);
    EXPECT_EQ(GetCountOffLength(), 4096);
    // 4096 is four quarters of 1024; at 120 a minute each lasts 500 ms, so 4 x 500 = 2000.
    EXPECT_EQ(GetCountOffTime(), 2000);
    EXPECT_EQ(GetRunState().countOffClicksLeft, 4);
    EXPECT_EQ(GetCurrentPlayMeasure(), 3);

    // Without a tempo the document's base tempo is taken.
    inputs.hasTempo = false;
    ASSERT_TRUE(PrepareRunState(inputs));
    EXPECT_EQ(GetPlacementTempo().rate, TempoToTickRate(96, 1024));
}

TEST_F(RunStatePreparation, ACaptureRunClockedFromOutsideRunsAtOne)
{
    for (int32_t mode : {2, 4}) {
        SCOPED_TRACE(mode);
        RunStateInputs inputs = LiveInputs();
        inputs.outputKind = kPlayOutputPacketSource;
        inputs.hasTempo = true;
        // A rate that must not survive: with these sync modes the request's own tempo is overruled
        // although hasTempo is set.
        inputs.tempoRate = 5000;
        inputs.syncMode = mode;
        ASSERT_TRUE(PrepareRunState(inputs));
        // 0x10000 is 1.0 with 16 fraction bits, so the rate and its inverse are the same number.
        EXPECT_EQ(GetPlacementTempo().rate, 0x10000);
        EXPECT_EQ(GetPlacementTempo().inverse, 0x10000);
        ReleasePacketSource(true);
    }
}

TEST_F(RunStatePreparation, AQueueFullBeforeTheFirstMeasureEndsStartsTheClock)
{
    ASSERT_TRUE(PrepareRunState(LiveInputs()));
    FillPlayQueue();
    ASSERT_FALSE(IsRunClockRunning());
    // The push waits: the clock starts, the driver's ticks drain the queue.
    EXPECT_TRUE(QueueGeneratedPacket(HarnessPacket(0, MIDI_KEYON, 62), false));
    EXPECT_TRUE(IsRunClockRunning());
    // Room can only come from driver ticks, and here those run inside the break poll.
    EXPECT_GE(RunStateBreakPolls, 1);
    EXPECT_LT(GetPlayQueueCount(), kPlayQueueCapacity);
}

TEST_F(RunStatePreparation, ABreakWhileWaitingGivesUpAndKeepsWhatIsQueued)
{
    ASSERT_TRUE(PrepareRunState(LiveInputs()));
    FillPlayQueue();
    const int32_t queued = GetPlayQueueCount();
    // The clock runs already, so waiting does nothing; the user breaks off
    // at the first poll, before any driver tick.
    GetPlacementState().placingActive = true;
    UserBreakCallback = [] { return true; };
    EXPECT_FALSE(QueueGeneratedPacket(HarnessPacket(10, MIDI_KEYON, 62), false));
    // Neither drained nor added to: the refused packet leaves no trace.
    EXPECT_EQ(GetPlayQueueCount(), queued);
}

TEST_F(RunStatePreparation, TheClockStartsAfterTheFirstMeasureWithTheMovieMarkers)
{
    // Queue 1 takes the sync marker and queue 5 the movie's, as the next test shows by expecting
    // only queue 1 filled.
    ASSERT_TRUE(StvMidiBinding::StvAllocMIDI(1, 8));
    ASSERT_TRUE(StvMidiBinding::StvAllocMIDI(5, 8));
    GetRunMovieSettings().windowOpen = true;
    GetRunMovieSettings().syncOn = true;
    GetRunMovieSettings().movieStart = 3000;
    GetRunMovieSettings().movieEnd = 60000;
    ASSERT_TRUE(PrepareRunState(LiveInputs()));
    GetRunState().startTime = 1000;
    SetHarnessClockMs(250);
    StvMidiBinding::StvSetMIDITimer(40);
    NoteMeasureGenerated();
    EXPECT_TRUE(IsRunClockRunning());
    // Read after the start, so both expectations rest on the driver's own time; the offset is that
    // time less the 40 set beforehand.
    const int32_t now = StvMidiBinding::StvTimeMIDI(false);
    EXPECT_EQ(GetPlacementTime(), now);
    EXPECT_EQ(GetPlayStartTimeOffset(), now - 40);
    EXPECT_EQ(QueueCount(5), 1);
    EXPECT_EQ(QueueCount(1), 1);
    // Later measures do not start it again.
    NoteMeasureGenerated();
    EXPECT_EQ(QueueCount(1), 1);
}

TEST_F(RunStatePreparation, AMovieThatEndedBeforeTheStartGetsOnlyTheSyncMarker)
{
    ASSERT_TRUE(StvMidiBinding::StvAllocMIDI(1, 8));
    ASSERT_TRUE(StvMidiBinding::StvAllocMIDI(5, 8));
    GetRunMovieSettings().windowOpen = true;
    GetRunMovieSettings().syncOn = true;
    // The movie ends at 500, before the run's start at 1000, so nothing of it is left to cue.
    GetRunMovieSettings().movieEnd = 500;
    ASSERT_TRUE(PrepareRunState(LiveInputs()));
    GetRunState().startTime = 1000;
    StartRunClock();
    EXPECT_EQ(QueueCount(5), 0);
    EXPECT_EQ(QueueCount(1), 1);
}

TEST_F(RunStatePreparation, ARenderTargetTakesTheQueuedPacketsUpToAQuarterMeasureAhead)
{
    ASSERT_TRUE(PrepareRunState(LiveInputs()));
    GetRunState().hasRenderTarget = true;
    // A quarter of 4096 is 1024, so packets up to 4096 + 1024 = 5120 are taken: the one at 5000
    // goes, the one at 6000 stays.
    GetRunState().currentMeasureDuration = 4096;
    GetRunState().generationTime = 4096;
    Queue(HarnessPacket(5000, MIDI_CONTROLLER, 1, 10, 0, 0, 1));
    Queue(HarnessPacket(6000, MIDI_CONTROLLER, 1, 20, 0, 0, 1));
    WaitForQueueRoom();
    EXPECT_EQ(GetPlayQueueCount(), 1);
    // 10 and not 20 shows that the later controller was not applied.
    EXPECT_EQ(GetPlayState().ChannelAt(0).controllers[1], 10);
    EXPECT_FALSE(IsRunClockRunning());
}

TEST_F(RunStatePreparation, TheClockSnapshotBringsTheTimesBack)
{
    PlacementState& placement = GetPlacementState();
    placement.lastPosition = 100;
    placement.lastTimeExact = 12.5;
    placement.nextClockPosition = 128;
    placement.clockFraction = 0x1234;
    GetRunState().generationTime = 4096;
    GetRunState().countOffClicksLeft = 3;
    RunClockSnapshot snapshot;
    snapshot.Save();
    // Each saved field gets another value, so one that Restore skipped would show up below. The
    // snapshot spans both the placement state and the run state.
    placement.lastPosition = 9000;
    placement.lastTimeExact = 99.0;
    placement.nextClockPosition = 9100;
    placement.clockFraction = 0;
    GetRunState().generationTime = 0;
    GetRunState().countOffClicksLeft = 0;
    snapshot.Restore();
    EXPECT_EQ(placement.lastPosition, 100);
    EXPECT_EQ(placement.lastTimeExact, 12.5);
    EXPECT_EQ(placement.nextClockPosition, 128);
    EXPECT_EQ(placement.clockFraction, 0x1234);
    EXPECT_EQ(GetGenerationTime(), 4096);
    EXPECT_EQ(GetRunState().countOffClicksLeft, 3);
}

TEST_F(RunStatePreparation, ADataChangeDuringTheRunIsKeptForItsEnd)
{
    int32_t reason = 0;
    EXPECT_FALSE(TakePendingDataChange(&reason));
    NotePendingDataChange(7);
    EXPECT_TRUE(TakePendingDataChange(&reason));
    EXPECT_EQ(reason, 7);
    // Taking the reason also clears it, so a change is handed out once.
    EXPECT_FALSE(TakePendingDataChange(&reason));
}

}  // namespace run_state_test
