/*
 * Holds the state of the play run and controls when its clock starts. PrepareRunState sets up
 * output, tempo, repeat list and count-off with the clock stopped. The generator then queues
 * packets through QueueGeneratedPacket and reports finished measures to NoteMeasureGenerated. For
 * live output the clock starts once enough measures are ready, or earlier when the queue is full.
 * Whether it runs is kept in the placement state's placingActive, not in the run state.
 */
#include "velmar/playback/run_state.h"

#include "velmar/playback/play_outputs.h"
#include "velmar/playback/play_queue.h"
#include "velmar/playback/play_state.h"
#include "velmar/playback/repeat_play_list.h"
#include "velmar/playback/stv_midi_binding.h"
#include "velmar/playback/tempo_conversions.h"
#include "velmar/util/user_break.h"

namespace {

RunState TheRunState;
RunMovieSettings TheRunMovieSettings;

// Driver queues of the movie markers.
constexpr int16_t kMovieSyncQueue = 1;
constexpr int16_t kMovieStartQueue = 5;
// The break context of a generator waiting for room.
constexpr int kRunStateBreakContext = 0;

// The fields not set here stay zero. The second data byte tells the markers apart: 0x00 for the
// start, 0x01 for sync.
MIDIPACKET RunStateMovieMarker(int32_t time, uint8_t which, uint16_t flags)
{
    MIDIPACKET marker{};
    marker.flags = flags;
    marker.time = time;
    marker.virtChannel = kMidiAllChannels;
    marker.status = MIDI_METAEVENT;
    marker.data[0] = 0x7F;
    marker.data[1] = which;
    return marker;
}

}  // namespace

RunState& GetRunState()
{
    return TheRunState;
}

bool IsPlayRunActive()
{
    return TheRunState.runActive;
}

void SetPlayRunActive(bool active)
{
    TheRunState.runActive = active;
}

int16_t GetCurrentPlayMeasure()
{
    return TheRunState.currentMeasure;
}

int32_t GetGenerationTime()
{
    return TheRunState.generationTime;
}

bool IsGenerating()
{
    return TheRunState.generating;
}

int32_t GetCountOffLength()
{
    return TheRunState.countOffLength;
}

int32_t GetCountOffTime()
{
    return TheRunState.countOffTime;
}

bool IsRunClockRunning()
{
    return GetPlacementState().placingActive;
}

void NotePendingDataChange(int32_t reason)
{
    // There is one slot: a second change before the first is taken replaces its reason.
    TheRunState.pendingDataChange = true;
    TheRunState.pendingDataChangeReason = reason;
}

bool TakePendingDataChange(int32_t* reason)
{
    if (!TheRunState.pendingDataChange)
        return false;
    // Taking clears the change, so a second call answers false and leaves `reason` untouched.
    TheRunState.pendingDataChange = false;
    if (reason)
        *reason = TheRunState.pendingDataChangeReason;
    return true;
}

RunMovieSettings& GetRunMovieSettings()
{
    return TheRunMovieSettings;
}

// ---- Preparation ---------------------------------------------------------------------

void InitRunTempo(bool hasTempo, int32_t rate, int32_t outputKind)
{
    // Reads the sync mode, so PrepareRunState has to set that first. A packet source in mode 2 or
    // 4 gets the fixed rate, whatever tempo was passed in.
    PlacementState& placement = GetPlacementState();
    const bool external = placement.syncMode == 2 || placement.syncMode == 4;
    if (outputKind == kPlayOutputPacketSource && external)
        SetPlacementTempoRate(0x10000, 65536.0);
    else if (hasTempo && rate > 0)
        SetPlacementTempoRate(rate, double(rate));
    else
        SetPlacementTempoRate(0, 0.0);  // the document's tempo
    placement.anchorTime = 0;
    placement.anchorPosition = 0;
}

bool PrepareRunState(const RunStateInputs& inputs)
{
    RunState& run = TheRunState;
    PlacementState& placement = GetPlacementState();
    // Comes first so that a failed open leaves the run state fields as they were.
    if (inputs.openOutput && !OpenPlayOutput(inputs.outputKind, inputs.keepTables))
        return false;
    run.outputKind = inputs.outputKind;
    // The options give the click and sync settings the time conversion uses.
    run.options.Load();
    // A sync mode of 0 in the inputs means the one from the options.
    placement.syncMode = inputs.syncMode != 0 ? inputs.syncMode : run.options.GetSyncMode();

    InitRunTempo(inputs.hasTempo, inputs.tempoRate, inputs.outputKind);

    // Clearing must come before the walk, which needs fresh counters. To start at measure 5, pass
    // 2, the walk enters 5 twice and takes the second entry back, because generation will count it
    // again.
    if (inputs.clearRepeatState)
        GetRunRepeatPlayList().Clear();
    if (inputs.build)
        GetRunRepeatPlayList().AdvanceToPass(inputs.startMeasure, inputs.startPass, true);

    // With 0 the clock starts after the first generated measure.
    if (inputs.outputKind == kPlayOutputLive)
        run.measuresBeforeClockStart = 0;
    run.generationTime = inputs.firstTime;
    run.generating = true;
    run.currentMeasure = inputs.startMeasure;
    ResetPlacementTimes();
    placement.tempoScaling = inputs.tempoScaling;
    placement.placingActive = false;
    run.countOffLength = inputs.countOffLength;
    run.countOffTime = EngineTimeToMs(inputs.countOffLength);
    run.countOffClicksLeft = inputs.countOffClicks;
    run.clickDuringPlayback = inputs.clickDuringPlayback;
    return true;
}

// ---- Waiting and the clock --------------------------------------------------------------

void WaitForQueueRoom()
{
    RunState& run = TheRunState;
    if (run.hasRenderTarget) {
        // A render has no clock to drain the queue, so the packets are advanced here, a quarter of
        // a measure past the generation time. The stored target is copied and stays unchanged.
        PlacementTarget target = run.renderTarget;
        target.mode = kAdvanceToPosition;
        target.value = run.generationTime + run.currentMeasureDuration / 4;
        AdvancePlayPackets(target, GetPlayState());
        return;
    }
    if (run.outputKind == kPlayOutputLive && !IsRunClockRunning()) {
        // The queue filled before the first measure was complete: playing
        // starts now, so that the queue drains.
        StvMidiBinding::StvTimeMIDI(true);
        GetPlacementState().placingActive = true;
    }
}

bool QueueGeneratedPacket(const PLAYPACKET& packet, bool collect)
{
    // Tries again until the packet fits. WaitForQueueRoom may return without having made room, so
    // the break test in each round is what lets the user end the wait. On false the packet was not
    // queued.
    while (!QueuePlayPacket(&packet, collect)) {
        WaitForQueueRoom();
        if (PollUserBreak(kRunStateBreakContext, false))
            return false;
    }
    return true;
}

void NoteMeasureGenerated()
{
    RunState& run = TheRunState;
    if (run.outputKind != kPlayOutputLive || run.hasRenderTarget || IsRunClockRunning())
        return;
    // Compares the value before the decrement: 0 starts the clock now, 2 starts it with the third
    // measure. Once the clock runs, the test above returns first and the count stops.
    const int16_t before = run.measuresBeforeClockStart--;
    if (before == 0)
        StartRunClock();
}

void StartRunClock()
{
    // One reading serves the anchor, the offset and both markers, so they share the same origin.
    const int32_t now = StvMidiBinding::StvTimeMIDI(false);
    SetPlacementTimeAnchor(now, double(now));
    SetPlayStartTimeOffset(now - StvMidiBinding::GetLastMIDITimerSet());
    if (TheRunMovieSettings.windowOpen && TheRunMovieSettings.syncOn) {
        QueueMovieStartMarker(now);
        QueueMovieSyncMarker(now);
    }
    // Set last, so IsRunClockRunning answers true only when the anchor and markers are in place.
    GetPlacementState().placingActive = true;
}

bool QueueMovieStartMarker(int32_t origin)
{
    const RunMovieSettings& movie = TheRunMovieSettings;
    // A run that starts at or after the movie's end needs no marker, which counts as success.
    if (TheRunState.startTime >= movie.movieEnd)
        return true;
    // With the movie at 5000 and the run starting at 2000, the marker goes 3000 after the origin.
    // A run that starts inside the movie puts it at the origin.
    int32_t after = movie.movieStart - TheRunState.startTime;
    if (after < 0)
        after = 0;
    const MIDIPACKET marker = RunStateMovieMarker(origin + after, 0x00, kMidiPacketMarker);
    return StvMidiBinding::StvXmit(kMovieStartQueue, &marker);
}

bool QueueMovieSyncMarker(int32_t origin)
{
    const MIDIPACKET marker = RunStateMovieMarker(origin, 0x01, kMidiPacketKeepLastEtime | kMidiPacketMarker);
    return StvMidiBinding::StvXmit(kMovieSyncQueue, &marker);
}

// ---- The clock snapshot ------------------------------------------------------------------

void RunClockSnapshot::Save()
{
    // Save and Restore must cover the same fields. The snapshot holds positions, clock counters
    // and click settings; placingActive and the repeat list's counters are not part of it.
    const PlacementState& s = GetPlacementState();
    lastPosition = s.lastPosition;
    lastPositionCopy = s.lastPositionCopy;
    lastTime = s.lastTime;
    lastTimeExact = s.lastTimeExact;
    lastComputedTime = s.lastComputedTime;
    anchorTime = s.anchorTime;
    anchorPosition = s.anchorPosition;
    nextClockPosition = s.nextClockPosition;
    clockFraction = s.clockFraction;
    clockCount = s.clockCount;
    generationTime = TheRunState.generationTime;
    countOffClicksLeft = TheRunState.countOffClicksLeft;
    clickDuringPlayback = TheRunState.clickDuringPlayback;
}

void RunClockSnapshot::Restore() const
{
    PlacementState& s = GetPlacementState();
    s.lastPosition = lastPosition;
    s.lastPositionCopy = lastPositionCopy;
    s.lastTime = lastTime;
    s.lastTimeExact = lastTimeExact;
    s.lastComputedTime = lastComputedTime;
    s.anchorTime = anchorTime;
    s.anchorPosition = anchorPosition;
    s.nextClockPosition = nextClockPosition;
    s.clockFraction = clockFraction;
    s.clockCount = clockCount;
    TheRunState.generationTime = generationTime;
    TheRunState.countOffClicksLeft = countOffClicksLeft;
    TheRunState.clickDuringPlayback = clickDuringPlayback;
}
