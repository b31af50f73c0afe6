// A play run from its start to its stop against a driver whose every call is
// logged (and, for the framing of a run, the real driver on a memory port):
// the queues a run takes, the chase before a start inside the piece, tempo
// and MIDI Start by sync mode, count-off lengths and clicks, the drain, a
// break, the stop's silencing and a data change applied at the run's end.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "../db/record_access_document.h"
#include "fake_midi_procs.h"
#include "placement_driver_harness.h"
#include "velmar/records/entryrec.h"
#include "velmar/entry/tgraf.h"
#include "velmar/entry/tgraf_save.h"
#include "velmar/layout/instused.h"
#include "velmar/layout/iulist.h"
#include "velmar/records/mspec.h"
#include "velmar/options/click_settings.h"
#include "velmar/records/output_channel.h"
#include "velmar/playback/packet_placement.h"
#include "velmar/records/patch_spec.h"
#include "velmar/playback/play_outputs.h"
#include "velmar/playback/play_queue.h"
#include "velmar/playback/play_run.h"
#include "velmar/records/play_specs.h"
#include "velmar/playback/play_state.h"
#include "velmar/playback/playback_data_change.h"
#include "velmar/playback/playback_run_services.h"
#include "velmar/playback/run_state.h"
#include "velmar/playback/tempo_conversions.h"
#include "velmar/playback/time_map_store.h"
#include "velmar/entry/layer_frame.h"
#include "velmar/records/eregion.h"
#include "velmar/records/layers.h"
#include "velmar/util/user_break.h"
#include "win32/winuser.h"
#include "support/packed_value.h"

namespace play_run_test {

// One call the run made of the driver.
struct PlayRunDriverCall {
    // The name the logging table gives the call, such as "alloc", "xmit" or "empty-poll"; the
    // tests search the log by it.
    std::string op;
    int32_t value = 0;  // the queue, the mode or the time
    // Filled by "alloc" with the requested queue size, and 0 for the other calls.
    int32_t size = 0;
    MIDIPACKET packet{};
};

// The lambdas in the logging table capture nothing, so they reach the log through this one static
// vector. The fixture empties it before and after each test, and tests empty it again to look at
// one phase alone.
std::vector<PlayRunDriverCall>& DriverCalls()
{
    static std::vector<PlayRunDriverCall> calls;
    return calls;
}

void LogDriverCall(const char* op, int32_t value = 0, int32_t size = 0)
{
    DriverCalls().push_back(PlayRunDriverCall{op, value, size, MIDIPACKET{}});
}

// What the stand-in answers.
struct PlayRunDriverAnswers {
    bool startSucceeds = true;
    int32_t queueEmptyAfter = 0;  // StvXmitEmpty(false) answers false this many times
    // Reported as the fill of queue 3, so a test can make the click queue look nearly full.
    int16_t clickQueueCount = 0;
};

PlayRunDriverAnswers& Answers()
{
    static PlayRunDriverAnswers answers;
    return answers;
}

int32_t& BreakPolls()
{
    static int32_t polls = 0;
    return polls;
}

// Installed as the break callback: false lets the drain go on, and the count shows how often the
// drain asked.
bool PlayRunNeverBreak()
{
    ++BreakPolls();
    return false;
}

bool PlayRunAlwaysBreak()
{
    ++BreakPolls();
    return true;
}

std::vector<std::string> CallNames()
{
    std::vector<std::string> names;
    for (const PlayRunDriverCall& call : DriverCalls())
        names.push_back(call.op);
    return names;
}

int32_t CountCalls(const std::string& op)
{
    int32_t count = 0;
    for (const PlayRunDriverCall& call : DriverCalls())
        count += call.op == op ? 1 : 0;
    return count;
}

// The packets sent on a queue, in order.
std::vector<MIDIPACKET> SentOn(int32_t queue)
{
    // Queue -1 is used in the log too: the stop sends its closing message there rather than on a
    // numbered queue.
    std::vector<MIDIPACKET> sent;
    for (const PlayRunDriverCall& call : DriverCalls())
        if (call.op == "xmit" && call.value == queue)
            sent.push_back(call.packet);
    return sent;
}

// Finds the first matching call; a status of 0 accepts any packet. A call that was not made gives
// -1, which is below every real index, so an order check is sound once the earlier call is known
// to be there.
int32_t IndexOf(const std::string& op, uint8_t status = 0)
{
    for (std::size_t i = 0; i < DriverCalls().size(); ++i) {
        const PlayRunDriverCall& call = DriverCalls()[i];
        if (call.op == op && (status == 0 || call.packet.status == status))
            return int32_t(i);
    }
    return -1;
}

StvMidiProcTable PlayRunLoggingProcs()
{
    // The complete fake table fills every entry first; the entries replaced below are those whose
    // calls or answers the tests look at.
    StvMidiProcTable procs = fake_midi_procs::MakeCompleteFakeMidiProcs();
    procs.StvAllocMIDI = [](int16_t queue, int16_t count) {
        LogDriverCall("alloc", queue, count);
        return true;
    };
    procs.StvFreeMIDI = [](int16_t queue) {
        LogDriverCall("free", queue);
        return true;
    };
    procs.StvStartMIDI = [](bool) {
        LogDriverCall("start");
        return Answers().startSucceeds;
    };
    procs.StvStopMIDI = []() {
        LogDriverCall("stop");
        return true;
    };
    procs.StvSyncMIDI = [](int16_t mode) -> int16_t {
        LogDriverCall("sync", mode);
        return 0;
    };
    procs.StvKillMIDI = [](bool) {
        LogDriverCall("kill");
        return true;
    };
    procs.StvTimeMIDI = [](bool reset) -> int32_t {
        LogDriverCall("time", reset ? 1 : 0);
        return 0;
    };
    procs.StvSetMIDITimer = [](int32_t time) {
        LogDriverCall("timer", time);
        return time;
    };
    procs.StvXmitEmpty = [](bool wait) {
        LogDriverCall(wait ? "empty-wait" : "empty-poll");
        // Just the polling form uses up the false answers; the waiting form reports empty at once.
        // With 3 set, the first three polls fail and the fourth succeeds.
        if (!wait && Answers().queueEmptyAfter > 0) {
            --Answers().queueEmptyAfter;
            return false;
        }
        return true;
    };
    // Queue 3 reports 256 places and the fill chosen by the test, the others 500 places and
    // nothing waiting.
    procs.StvReportMQ = [](int16_t queue, int16_t* capacity, int16_t* count) {
        *capacity = queue == 3 ? 256 : 500;
        *count = queue == 3 ? Answers().clickQueueCount : 0;
        return true;
    };
    // The packet is copied into the log, so the record stays valid whatever the caller does with
    // its buffer afterwards.
    procs.StvXmit = [](int16_t queue, const MIDIPACKET* packet) {
        DriverCalls().push_back(PlayRunDriverCall{"xmit", queue, 0, *packet});
        return true;
    };
    return procs;
}

// Measures of 4/4, as the measure tools make them.
void AppendPlayRunMeasures(int16_t count)
{
    for (int16_t m = 1; m <= count; ++m) {
        MSPEC spec;
        spec.ResetToDefaults();
        // Append returns the new measure's number, so this also demands a document without
        // measures. A failed ASSERT leaves just this helper, not the test that called it.
        ASSERT_EQ(spec.Append(), m);
    }
}

// Routes 0..127 on channels 0..127 with velocity 100, one staff.
void SetUpPlayRunRoutes()
{
    placement_driver_harness::SetUpOneStaffPlayState();
}

// A run spreads its state over several globals. The fixture puts them back on both sides of a
// test, so that neither a run cut short nor a break callback left installed reaches the next one.
void ResetPlayRunState()
{
    SetPlayRunActive(false);
    ClearPlayQueue();
    GetPlayState().Clear();
    GetRunState() = RunState();
    GetPlacementState() = PlacementState();
    GetPlacementTempo() = PlacementTempo();
    GetTimeMap().Clear();
    GetTimeMap().ClearCaches();
    SetPlayRunSyncMode(0);
    SetRealTimeRecording(false);
    UserBreakCallback = nullptr;
}

// Fixes what the tests do not vary, namely all staves and live output. The spec mode defaults to
// preparing, which does not chase, so a test that wants the chase must ask for it.
bool StartAt(const MeasPos& start, int16_t pass, int32_t specMode = kPlaySpecsPrepare,
             const ClickRequest* click = nullptr)
{
    return StartPlayback(start, pass, kAllStavesIUList, true, 3, kPlayOutputLive, specMode, false, false, false,
                         nullptr, click, false, false);
}

// With aborted true the stop goes straight to silencing; with false it first waits for the queues
// to empty, polling the break callback meanwhile.
bool StopRun(bool aborted)
{
    return StopPlayback(aborted, kPlaySpecsPrepare, kPlayOutputLive, nullptr, GetPlayState(), true);
}

// Runs playback against the logging table on a document of four 4/4 measures. The table is
// attached last, once the state, the log and the answers are fresh, and detached before that state
// is reset again.
class PlayRunWithLoggedDriver : public RecordAccessDocument {
protected:
    void SetUp() override
    {
        RecordAccessDocument::SetUp();
        AppendPlayRunMeasures(4);
        ResetPlayRunState();
        DriverCalls().clear();
        Answers() = PlayRunDriverAnswers();
        BreakPolls() = 0;
        ASSERT_TRUE(StvMidiBinding::Attach(fake_midi_procs::FakeMidiModule(), PlayRunLoggingProcs()));
    }
    void TearDown() override
    {
        StvMidiBinding::Detach();
        ResetPlayRunState();
        ClickSettings::Reset();
        DriverCalls().clear();
        RecordAccessDocument::TearDown();
    }
};

TEST_F(PlayRunWithLoggedDriver, AStartAtTheVeryBeginningTakesTheQueuesAndSendsTempoThenMidiStart)
{
    ASSERT_TRUE(StartAt(MeasPos(1, 0), 1, kPlaySpecsChase));
    EXPECT_TRUE(IsPlayRunActive());
    EXPECT_EQ(GetCurrentPlayMeasure(), 1);
    EXPECT_EQ(GetRunState().startTime, 0);
    std::vector<std::pair<int32_t, int32_t>> allocated;
    for (const PlayRunDriverCall& call : DriverCalls())
        if (call.op == "alloc")
            allocated.emplace_back(call.value, call.size);
    // The order matters as well as the sizes: queue 1 is taken last. The next test compares the
    // same order for freeing.
    const std::vector<std::pair<int32_t, int32_t>> expected = {{0, 500}, {2, 500}, {3, 256}, {4, 500},
                                                               {5, 10},  {6, 64},  {1, 10}};
    EXPECT_EQ(allocated, expected);
    EXPECT_EQ(CountCalls("start"), 1) << "no chase from measure 1, position 0";
    const std::vector<MIDIPACKET> timed = SentOn(2);
    // The tempo must precede the start message on the queue. Status 0xFF with type 0x51 is the Set
    // Tempo meta event and 0xFA is MIDI Start; both are to go out at once instead of waiting for a
    // clock time.
    ASSERT_EQ(timed.size(), 2u);
    EXPECT_EQ(timed[0].status, 0xFF);
    EXPECT_EQ(timed[0].data[0], 0x51);
    EXPECT_EQ(PackedValue(timed[0].time), kPlacementTimeAtOnce);
    EXPECT_EQ(timed[1].status, 0xFA);
    EXPECT_EQ(timed[1].virtChannel, kMidiAllChannels);
    EXPECT_EQ(PackedValue(timed[1].time), kPlacementTimeAtOnce);
    EXPECT_TRUE(IsPlaybackRunningNotified());
    EXPECT_TRUE(StopRun(true));
}

TEST_F(PlayRunWithLoggedDriver, QueuesHeldByARecordingAreNeitherTakenNorFreedByTheRun)
{
    // One bit for each queue: bits 0 and 3 mark queues 0 and 3 as held by someone else, which
    // leaves five of the seven to the run.
    SetPlayRunHeldQueues(uint8_t((1u << 0) | (1u << 3)));
    ASSERT_TRUE(StartAt(MeasPos(1, 0), 1, kPlaySpecsChase));
    EXPECT_TRUE(StopRun(true));
    // The fixture's reset does not touch this mask, so the test clears it itself.
    SetPlayRunHeldQueues(0);
    std::vector<int32_t> allocated;
    std::vector<int32_t> freed;
    for (const PlayRunDriverCall& call : DriverCalls()) {
        if (call.op == "alloc")
            allocated.push_back(call.value);
        if (call.op == "free")
            freed.push_back(call.value);
    }
    const std::vector<int32_t> expected = {2, 4, 5, 6, 1};
    EXPECT_EQ(allocated, expected);
    EXPECT_EQ(freed, expected);
}

TEST_F(PlayRunWithLoggedDriver, ALaterPassOfTheFirstMeasureRunsNoChaseButTakesItsTimeFromTheMap)
{
    // Pass 1 of the same position starts at time 0; pass 2 has a time in the map, and the run must
    // take its 16000 from there.
    RecordMeasureTime(MeasPos(1, 0), 2, 16000);
    ASSERT_TRUE(StartAt(MeasPos(1, 0), 2, kPlaySpecsChase));
    EXPECT_EQ(GetRunState().startTime, 16000);
    EXPECT_EQ(CountCalls("start"), 1);
    EXPECT_TRUE(StopRun(true));
}

TEST_F(PlayRunWithLoggedDriver, OnlyPlaySpecModeZeroChasesAStartInsideThePiece)
{
    struct Case {
        int32_t mode;
        int32_t starts;
    };
    // The chase starts the driver once for itself and the run then starts it again, so two starts
    // show that a chase took place and one that it did not.
    for (const Case c : {Case{kPlaySpecsChase, 2}, Case{kPlaySpecsPrepare, 1}, Case{kPlaySpecsSnapshot, 1}}) {
        DriverCalls().clear();
        ASSERT_TRUE(StartAt(MeasPos(3, 0), 1, c.mode)) << c.mode;
        EXPECT_EQ(CountCalls("start"), c.starts) << c.mode;
        // The mask that limits sending during a chase must be back to 0, or the run itself would
        // still be filtered.
        EXPECT_EQ(GetPlacementState().chaseMask, 0) << c.mode;
        EXPECT_EQ(GetCurrentPlayMeasure(), 3) << c.mode;
        StopRun(true);
    }
}

TEST_F(PlayRunWithLoggedDriver, TheSyncModeDecidesTheTempoPacketAndTheStartAndStopMessages)
{
    struct Case {
        int32_t mode;
        bool tempo;
        bool startStop;
    };
    // Mode 1 gives the tempo packet and both start and stop messages, mode 3 the tempo alone, and
    // modes 2 and 4 neither.
    const Case cases[] = {{1, true, true}, {2, false, false}, {3, true, false}, {4, false, false}};
    for (const Case& c : cases) {
        DriverCalls().clear();
        SetPlayRunSyncMode(c.mode);
        ASSERT_TRUE(StartAt(MeasPos(1, 0), 1)) << c.mode;
        EXPECT_NE(std::find_if(DriverCalls().begin(), DriverCalls().end(),
                               [&](const PlayRunDriverCall& call) {
                                   return call.op == "sync" && call.value == c.mode;
                               }),
                  DriverCalls().end())
            << c.mode;
        bool tempo = false;
        bool start = false;
        for (const MIDIPACKET& packet : SentOn(2)) {
            tempo = tempo || (packet.status == 0xFF && packet.data[0] == 0x51);
            start = start || packet.status == 0xFA;
        }
        EXPECT_EQ(tempo, c.tempo) << c.mode;
        EXPECT_EQ(start, c.startStop) << c.mode;
        StopRun(true);
        // MIDI Stop (0xFC) travels on queue -1 and must be the last message there. The modes that
        // sent no MIDI Start must send no MIDI Stop either.
        const std::vector<MIDIPACKET> atOnce = SentOn(-1);
        const bool stop = !atOnce.empty() && atOnce.back().status == 0xFC;
        EXPECT_EQ(stop, c.startStop) << c.mode;
        if (stop) {
            EXPECT_GT(IndexOf("xmit", 0xFC), IndexOf("kill")) << "MIDI Stop follows the silencing";
        }
    }
}

TEST_F(PlayRunWithLoggedDriver, AStartThatCannotBeHadLeavesNoRunBehind)
{
    // The document has four measures, so measure 9 fails before anything is taken from the driver.
    EXPECT_FALSE(StartAt(MeasPos(9, 0), 1));
    EXPECT_EQ(CountCalls("alloc"), 0) << "a missing start measure takes no queue";
    EXPECT_FALSE(IsPlayRunActive());

    // Here the failure comes later, with all seven queues already taken, so the failed start has
    // to give each of them back. The count is read before PlayRegion adds frees of its own.
    Answers().startSucceeds = false;
    EXPECT_FALSE(StartAt(MeasPos(1, 0), 1));
    EXPECT_FALSE(IsPlayRunActive());
    EXPECT_EQ(CountCalls("free"), 7);
    EXPECT_FALSE(PlayRegion(MeasPos(1, 0), 1, MeasPos(kLastMeasure, 0), 0, kAllStavesIUList, true, 3,
                            kPlayOutputLive, kPlaySpecsPrepare, false, false, false, true, nullptr, nullptr, false,
                            false, 0));
}

TEST_F(PlayRunWithLoggedDriver, TheChaseSendsOnlyPatchesAndControllersAtOnceAndRestoresTheClock)
{
    SetUpPlayRunRoutes();
    PatchSpec patch;
    patch.Set(kPatchProgramOnly, 12, 0, 0);
    using placement_driver_harness::HarnessPacket;
    // One packet of each sort, in time order. The chase passes on the program change and the
    // controller and drops the note, since it brings the instruments into the state of the start
    // position without sounding what lies before it.
    const PLAYPACKET packets[] = {
        HarnessPacket(100, MIDI_PATCH_CHANGE, patch.kindProgram, patch.bank, 0, 0, 1),
        HarnessPacket(200, MIDI_CONTROLLER, 7, 90),
        HarnessPacket(300, MIDI_KEYON, 60, 80),
    };
    for (const PLAYPACKET& packet : packets)
        ASSERT_TRUE(QueuePlayPacket(&packet, false));
    // An arbitrary mark: the chase uses the generation clock for itself, and the run that follows
    // needs the former value back.
    GetRunState().generationTime = 4096;
    ASSERT_TRUE(ChaseToStartPosition(MeasPos(3, 0), 1, kAllStavesIUList, false, 3, false, kPlayOutputLive, nullptr,
                                      GetPlayState()));
    std::vector<uint8_t> statuses;
    for (const MIDIPACKET& packet : SentOn(kPlacementQueue)) {
        statuses.push_back(uint8_t(packet.status & 0xF0));
        EXPECT_EQ(PackedValue(packet.time), kPlacementTimeAtOnce);
    }
    // The mask above drops the channel, which leaves program change (0xC0) and controller (0xB0).
    // A program-only patch adds no bank select, which would show as a further 0xB0.
    EXPECT_EQ(statuses, (std::vector<uint8_t>{0xC0, 0xB0}));
    EXPECT_EQ(GetPlayQueueCount(), 0);
    EXPECT_EQ(GetPlacementState().chaseMask, 0);
    EXPECT_EQ(GetRunState().generationTime, 4096);
    EXPECT_EQ(CallNames().front(), "sync");
    // The driver is put into sync mode 1 before any other call of the chase.
    EXPECT_EQ(DriverCalls().front().value, 1);
    // Stopping before the queues have emptied could lose the patches and controllers just sent, so
    // the wait comes first.
    EXPECT_GT(IndexOf("stop"), IndexOf("empty-wait"));
}

TEST_F(PlayRunWithLoggedDriver, ABrokenOffRunIsNotDrainedButSilencedAndEmptied)
{
    ASSERT_TRUE(StartAt(MeasPos(1, 0), 1));
    using placement_driver_harness::HarnessPacket;
    // A note far in the future: a stop that drained would have to wait for it, while an aborted
    // one must throw it away.
    const PLAYPACKET late = HarnessPacket(100000, MIDI_KEYON, 60, 80);
    ASSERT_TRUE(QueuePlayPacket(&late, false));
    // Emptying the log here keeps the calls of the start out of the counts, so they describe the
    // stop alone.
    DriverCalls().clear();
    EXPECT_TRUE(StopRun(true));
    EXPECT_EQ(CountCalls("empty-poll"), 0);
    EXPECT_EQ(CountCalls("kill"), 1);
    EXPECT_EQ(CountCalls("free"), 7);
    EXPECT_EQ(GetPlayQueueCount(), 0);
    EXPECT_FALSE(IsPlayRunActive());
    EXPECT_FALSE(IsRunClockRunning());
    EXPECT_FALSE(IsPlaybackRunningNotified());
}

TEST_F(PlayRunWithLoggedDriver, AFinishedRunDrainsBeforeItSilences)
{
    ASSERT_TRUE(StartAt(MeasPos(1, 0), 1));
    DriverCalls().clear();
    Answers().queueEmptyAfter = 3;
    UserBreakCallback = PlayRunNeverBreak;
    // The count runs on through the process, so the test compares it with its value before the
    // stop.
    const int32_t enables = CountPlaybackControlEnables();
    EXPECT_TRUE(StopRun(false));
    EXPECT_EQ(CountCalls("empty-poll"), 4);
    // One break poll follows each of the three unsuccessful polls; the fourth finds the queues
    // empty and ends the drain without asking.
    EXPECT_EQ(BreakPolls(), 3);
    // No measure started the clock, so the stop starts it before it drains.
    EXPECT_NE(IndexOf("time"), -1);
    EXPECT_LT(IndexOf("time"), IndexOf("empty-poll"));
    EXPECT_FALSE(IsRunClockRunning());
    EXPECT_LT(IndexOf("empty-poll"), IndexOf("kill"));
    EXPECT_LT(IndexOf("kill"), IndexOf("empty-wait"));
    EXPECT_LT(IndexOf("empty-wait"), IndexOf("stop"));
    EXPECT_EQ(CountPlaybackControlEnables(), enables + 1);
    EXPECT_FALSE(IsPlayRunActive());
}

TEST_F(PlayRunWithLoggedDriver, ABreakEndsTheDrainEarlyAndTheStopRunsOn)
{
    ASSERT_TRUE(StartAt(MeasPos(1, 0), 1));
    DriverCalls().clear();
    // Far more failures than the drain should see: the first break poll must end it, and the
    // silencing and freeing still follow.
    Answers().queueEmptyAfter = 1000;
    UserBreakCallback = PlayRunAlwaysBreak;
    EXPECT_TRUE(StopRun(false));
    EXPECT_EQ(BreakPolls(), 1);
    EXPECT_EQ(CountCalls("kill"), 1);
    EXPECT_EQ(CountCalls("free"), 7);
}

TEST_F(PlayRunWithLoggedDriver, ADataChangeDuringARecordingRunIsAppliedAtItsEnd)
{
    ASSERT_TRUE(StartAt(MeasPos(1, 0), 1));
    RecordMeasureTime(MeasPos(2, 0), 1, 4000);
    SetRealTimeRecording(true);
    const uint32_t serial = GetPlaybackDataSerial();
    // During a recording the change is just noted: the call returns false and the recorded measure
    // time survives until the stop.
    EXPECT_FALSE(PlaybackDataChanged(1, 0));
    EXPECT_EQ(GetTimeMap().measureStarts.size(), 1u);
    EXPECT_TRUE(StopRun(true));
    // The stop replays the noted change, which gives the data a new serial and empties the time
    // map.
    EXPECT_NE(GetPlaybackDataSerial(), serial);
    EXPECT_TRUE(GetTimeMap().measureStarts.empty());
    int32_t reason = 0;
    EXPECT_FALSE(TakePendingDataChange(&reason)) << "the change was replayed and forgotten";
}

TEST_F(PlayRunWithLoggedDriver, TheCountOffCoversItsMeasuresAndTheBeatsBeforeTheStart)
{
    struct Case {
        int16_t measures;
        int32_t position;
        bool countIn;
        int32_t length;
        int16_t clicks;
    };
    // A 4/4 measure is 4096 units and a beat 1024. Two measures and a start at 1024 give 2 * 4096
    // + 1024 = 9216 units. Their clicks are 8 for the measures plus the beats at 0 and 1024, 10 in
    // all, so a beat that falls on the start counts too. The count-in flag matters when no
    // measures are asked for: with measures, the beats before the start are added even when it is
    // false.
    const Case cases[] = {
        {1, 0, false, 4096, 4},
        {0, 1536, true, 1536, 2},   // the beats at 0 and 1024, then the start
        {0, 1536, false, 0, 0},     // no measures and no count-in: none
        {0, 0, true, 0, 0},         // counting in from the start of the measure at its start: none
        {2, 1024, false, 9216, 10}, // two measures and the beats up to the start
    };
    for (const Case& c : cases) {
        ClickRequest click;
        click.countOffMeasures = c.measures;
        // The flag at index 1 asks for counting in from the start of the measure when playback
        // begins inside it.
        click.flagsA[1] = c.countIn ? 1 : 0;
        ASSERT_TRUE(StartAt(MeasPos(1, c.position), 1, kPlaySpecsPrepare, &click)) << c.measures << c.countIn;
        EXPECT_EQ(GetCountOffLength(), c.length) << c.measures << " " << c.position;
        EXPECT_EQ(GetRunState().countOffClicksLeft, c.clicks) << c.measures << " " << c.position;
        // Generation begins after the count-off, so the first played position is moved back by
        // exactly the count-off length.
        EXPECT_EQ(GetGenerationTime(), c.length) << "the start position sounds after the count-off";
        EXPECT_EQ(GetCountOffTime() > 0, c.length > 0);
        EXPECT_EQ(GetPlacementState().positionCallback, nullptr) << "no handler was asked for";
        StopRun(true);
    }
}

TEST_F(PlayRunWithLoggedDriver, CountOffClicksSoundOnQueueThreeUntilTheyAreUsedUp)
{
    ClickSettings::Reset();
    GetRunState().countOffClicksLeft = 2;
    // With clicks during playback off, just the remaining count lets a click through, so the third
    // call below sends nothing.
    GetRunState().clickDuringPlayback = false;
    CountOffClickHandler(1000, 1024, 1);
    CountOffClickHandler(2000, 1024, 2);
    CountOffClickHandler(3000, 1024, 3);
    const std::vector<MIDIPACKET> clicks = SentOn(3);
    ASSERT_EQ(clicks.size(), 4u) << "two clicks, each with its note-off";
    MIDIPACKET first{};
    ClickSettings::MakeNoteOnPacket(&first, 0, 0);
    // Beat 1 uses click kind 0 and beat 2 kind 1; the expected keys come from the settings rather
    // than from fixed numbers.
    MIDIPACKET second{};
    ClickSettings::MakeNoteOnPacket(&second, 1, 0);
    EXPECT_EQ(PackedValue(clicks[0].time), 1000);
    EXPECT_EQ(clicks[0].data[1], first.data[1]) << "beat 1 sounds the first click kind";
    EXPECT_EQ(clicks[0].virtChannel, ClickSettings::GetChannel(0, 0));
    EXPECT_EQ(PackedValue(clicks[2].time), 2000);
    EXPECT_EQ(clicks[2].data[1], second.data[1]);
    EXPECT_GT(PackedValue(clicks[1].time), 1000);
    // The note-off follows its note-on by at least one unit and by no more than the duration set
    // for that click.
    EXPECT_LE(PackedValue(clicks[1].time), 1000 + ClickSettings::GetDuration(0, 0));
    // Three calls take the count from 2 through 1 and 0 to -1. The call that finds 0 sounds
    // nothing but still counts down, and from then on the value stays negative.
    EXPECT_EQ(GetRunState().countOffClicksLeft, -1);
    CountOffClickHandler(4000, 1024, 4);
    EXPECT_EQ(GetRunState().countOffClicksLeft, -1) << "a negative count stays";

    // A nearly full click queue takes nothing.
    DriverCalls().clear();
    GetRunState().clickDuringPlayback = true;
    // Of 256 places, 254 filled leave two, which would just hold a note-on and its note-off, yet
    // nothing is sent. With 253 filled, three are free and the pair goes out.
    Answers().clickQueueCount = 254;
    CountOffClickHandler(5000, 1024, 1);
    EXPECT_TRUE(SentOn(3).empty());
    Answers().clickQueueCount = 253;
    CountOffClickHandler(6000, 1024, 1);
    EXPECT_EQ(SentOn(3).size(), 2u);
}

// The window procedure is a plain function, so it shares what it receives with the test through
// this static vector.
std::vector<UINT>& MovieMessages()
{
    static std::vector<UINT> messages;
    return messages;
}

LRESULT CALLBACK PlayRunMovieWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Creating and destroying the window brings messages of its own; keeping just these two makes
    // the exact comparison below possible.
    if (message == kMovieWindowPrepare || message == kMovieWindowStop)
        MovieMessages().push_back(message);
    return DefWindowProcA(window, message, wParam, lParam);
}

TEST_F(PlayRunWithLoggedDriver, AnOpenMovieWindowIsPreparedWhenSyncedAndAlwaysStopped)
{
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = PlayRunMovieWindowProc;
    windowClass.lpszClassName = "PlayRunMovieTest";
    ASSERT_NE(RegisterClassA(&windowClass), 0);
    HWND movie = CreateWindowExA(0, "PlayRunMovieTest", "", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(movie, nullptr);
    // From here on the run sees an open movie window and addresses its messages to this handle.
    SetMovieWindowHandle(movie);
    struct Case {
        bool syncOn;
        std::vector<UINT> messages;
    };
    const Case cases[] = {{true, {kMovieWindowPrepare, kMovieWindowStop}}, {false, {kMovieWindowStop}}};
    for (const Case& c : cases) {
        MovieMessages().clear();
        GetRunMovieSettings().syncOn = c.syncOn;
        ASSERT_TRUE(StartAt(MeasPos(1, 0), 1));
        StopRun(true);
        // The test runs no message loop of its own, so both messages must have been delivered by
        // the time the start and the stop return.
        EXPECT_EQ(MovieMessages(), c.messages) << c.syncOn;
    }
    // The handle is withdrawn before the window goes, so that no later run addresses a destroyed
    // window. The class can be unregistered once no window of it is left.
    SetMovieWindowHandle(nullptr);
    GetRunMovieSettings() = RunMovieSettings();
    DestroyWindow(movie);
    UnregisterClassA("PlayRunMovieTest", nullptr);
}

// The real driver on a memory port, its clock run by the test.
class PlayRunOnMemoryPort : public placement_driver_harness::PlacementDriverTest {
protected:
    void SetUp() override
    {
        // The base fixture has already loaded a driver. It is stopped and unloaded, its settings
        // file rewritten and the driver loaded again, so that the new port options take effect.
        PlacementDriverTest::SetUp();
        // The driver again, its port passing MIDI sync, without queues: the
        // run takes its own and starts the driver itself.
        StvMidiBinding::StvStopMIDI();
        StvMidiBinding::Unload();
        // The stream is a temporary and closes at the end of this statement, so the file is
        // complete on disk before Load is called.
        std::ofstream(folder + "/STVMIDI.INI")
            << "[MMEDRVR]\nOutName1=Harness Out\nOutBase1=1\nOutEnableTxMidiSync1=1\n";
        StvMidiBinding::ForgetKillVersion();
        ASSERT_EQ(StvMidiBinding::Load("StvMidi", true, nullptr), kMidiLoadStarted);
        // What the earlier driver sent must not count as part of the run, since the tests look at
        // the first message heard.
        StvMemoryMidiClearSent();
        GetRunState() = RunState();
        AppendPlayRunMeasures(2);
        SetPlayRunSyncMode(1);
        // The clock is a static shared by the tests of this fixture, so each of them has to start
        // it from 0.
        PortClock() = 0;
    }
    void TearDown() override
    {
        // The break callback moves the driver's clock, so it is removed before the driver is taken
        // down.
        UserBreakCallback = nullptr;
        SetPlayRunActive(false);
        SetPlayRunSyncMode(0);
        GetRunState() = RunState();
        SetDocumentBaseTempo(96, 1024);  // the program's default, which later tests expect
        PlacementDriverTest::TearDown();
    }
    static int32_t& PortClock()
    {
        static int32_t ms = 0;
        return ms;
    }
    // The drain's break poll moves the driver's clock on.
    static bool AdvancePortClock()
    {
        // Each poll moves the driver 10 ms on, so queued packets fall due and the drain can end
        // without real waiting. Returning false means that no break was asked for.
        PortClock() += 10;
        RunDriverTo(PortClock());
        return false;
    }
};

TEST_F(PlayRunOnMemoryPort, ARunIsFramedByMidiStartAndAfterTheSilencingMidiStop)
{
    ASSERT_TRUE(StartAt(MeasPos(1, 0), 1));
    UserBreakCallback = AdvancePortClock;
    ASSERT_TRUE(StopRun(false));
    const std::vector<placement_driver_harness::PortMessage> heard = placement_driver_harness::PortMessages();
    ASSERT_GE(heard.size(), 2u);
    // Nothing may come before MIDI Start or after MIDI Stop; the silencing has to lie between the
    // two.
    EXPECT_EQ(heard.front().status, 0xFA);
    EXPECT_EQ(heard.back().status, 0xFC);
    // Between them the silencing: sustain off and all notes off.
    bool sustainOff = false;
    bool allNotesOff = false;
    for (const auto& m : heard) {
        // Controller 64 with value 0 lifts the sustain pedal, and controller 123 is All Notes Off;
        // 0xB0 addresses the first channel.
        sustainOff = sustainOff || (m.status == 0xB0 && m.data0 == 64 && m.data1 == 0);
        allNotesOff = allNotesOff || (m.status == 0xB0 && m.data0 == 123);
    }
    EXPECT_TRUE(sustainOff);
    EXPECT_TRUE(allNotesOff);
    EXPECT_FALSE(IsPlayRunActive());
}

// Needs the measure generation: one 4/4 measure of quarter notes at tempo
// 60, played with the port passing MIDI sync, is heard as MIDI Start, four
// note-ons 1000 ms apart, then the silencing (sustain off, all notes off,
// centre bend) and MIDI Stop.
TEST_F(PlayRunOnMemoryPort, AMeasureOfQuartersAtTempoSixtyPlaysASecondApart)
{
    // Sixty beats of 1024 units a minute make each quarter note last 1000 ms, the spacing checked
    // below.
    SetDocumentBaseTempo(60, 1024);
    InstPlayRecordExt instrument;
    instrument.SetName("Keys");
    instrument.record.channel = 0;
    ASSERT_TRUE(instrument.Save(1));
    ASSERT_TRUE(SC_StaffPlaySpec(0).Save(1));
    // The saved instrument 1 is tied to a staff slot of this list, which is how the notes find its
    // channel 0.
    IULIST list(kFirstReservedIUList);
    INSTUSED slot;
    slot.inst = 1;
    slot.slotKind = kInstSlotStaff;
    ASSERT_TRUE(list.AppendSlot(slot));
    LayerPrefs plays{};
    plays.flag = 0x1000;
    ASSERT_TRUE(plays.Save(0));
    TGRAF frame;
    // Four entries of 1024 units fill the 4096 units of the measure exactly.
    for (int i = 0; i < 4; ++i) {
        TENTRY entry;
        entry.notatedDuration = 1024;
        entry.flags = kEntryValid | kEntryIsNote;
        entry.SetNoteCount(1);
        entry.notes[0] = {0x10, kNoteInUse};
        frame.AppendEntryCopy(entry);
    }
    // The elapsed times are worked out once all entries are in place and before the frame is
    // saved.
    frame.CalcElapsedAndDurations(0);
    SaveTGF(&frame, 1, 1, 0, nullptr, 0, false, false, 0);

    // Installed before the call, because PlayRegion carries the run through to its stop and polls
    // for a break on the way.
    UserBreakCallback = AdvancePortClock;
    // The end position is the beginning of measure 2, so just the first of the two measures is
    // covered.
    ASSERT_TRUE(PlayRegion(MeasPos(1, 0), 1, MeasPos(2, 0), 0, kAllStavesIUList, true, 3, kPlayOutputLive,
                           kPlaySpecsPrepare, false, false, false, true, nullptr, nullptr, false, false, 0));
    std::vector<StvMidiSentMessage> heard;
    StvMidiSentMessage message{};
    for (int k = 0; StvMemoryMidiSent(k, &message); ++k)
        heard.push_back(message);
    ASSERT_FALSE(heard.empty());
    EXPECT_EQ(heard.back().bytes[0], 0xFC);
    std::vector<DWORD> noteOns;
    // The size of the list stands for "not found" in both start and firstNote, and it lets
    // std::min pick the first note without a special case.
    std::size_t firstNote = heard.size();
    std::size_t lastNote = 0;
    std::size_t start = heard.size();
    for (std::size_t i = 0; i < heard.size(); ++i) {
        // The second condition keeps the first MIDI Start, should there be more than one.
        if (heard[i].bytes[0] == 0xFA && start == heard.size())
            start = i;
        // A note-on with velocity 0 acts as a note-off in MIDI, so it is not counted as a sounding
        // note.
        if ((heard[i].bytes[0] & 0xF0) == 0x90 && heard[i].bytes[2] != 0) {
            noteOns.push_back(heard[i].time);
            firstNote = std::min(firstNote, i);
            lastNote = i;
        }
    }
    ASSERT_EQ(noteOns.size(), 4u);
    // The channel's initial settings may come first; MIDI Start comes before
    // any note.
    EXPECT_LT(start, firstNote);
    // The clock starts with the first measure, so the first note may leave
    // one driver step (10 ms here) after its time; the rest keep the beat.
    EXPECT_NEAR(double(noteOns[1] - noteOns[0]), 1000.0, 10.0);
    // Beyond the first interval the gaps must be exactly 1000 ms, so a late first note may not
    // shift the spacing of the others.
    for (std::size_t i = 2; i < noteOns.size(); ++i)
        EXPECT_EQ(noteOns[i] - noteOns[i - 1], 1000u);
    // After the last note: sustain off, all notes off and a centre bend on
    // the channel, before MIDI Stop.
    bool sustainOff = false;
    bool allNotesOff = false;
    bool centreBend = false;
    // The bound i + 1 leaves out the last message, already known to be MIDI Stop, so what is found
    // here came before it.
    for (std::size_t i = lastNote + 1; i + 1 < heard.size(); ++i) {
        const BYTE* b = heard[i].bytes;
        sustainOff = sustainOff || (b[0] == 0xB0 && b[1] == 64 && b[2] == 0);
        allNotesOff = allNotesOff || (b[0] == 0xB0 && b[1] == 123);
        // A pitch bend is sent low byte first: 0 and 0x40 make 0x40 * 128 = 8192, the middle of
        // the 14-bit range.
        centreBend = centreBend || (b[0] == 0xE0 && b[1] == 0 && b[2] == 0x40);
    }
    EXPECT_TRUE(sustainOff);
    EXPECT_TRUE(allNotesOff);
    EXPECT_TRUE(centreBend);
}

}  // namespace play_run_test
