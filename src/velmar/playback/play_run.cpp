/*
 * Carries one playback from start to stop. PlayRegion calls StartPlayback, which works out the
 * count-off, prepares the run state, allocates the driver queues and may chase from the first
 * measure to the start position; then PlayFromPosition generates measure by measure, and
 * StopPlayback drains the queues, stops the driver and frees what the start took. The steps share
 * the run state and the placement state, so their order matters: the chase borrows both and must
 * put back what the start had set. A failed start returns without StopPlayback and cleans up by
 * itself.
 */
#include "velmar/playback/play_run.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "velmar/parts/measure_pickup.h"
#include "stvmidi/driver_exports.h"
#include "velmar/records/mspec.h"
#include "velmar/records/timesig.h"
#include "velmar/options/click_settings.h"
#include "velmar/playback/host_playback_events.h"
#include "velmar/playback/measure_generation.h"
#include "velmar/playback/packet_placement.h"
#include "velmar/playback/play_outputs.h"
#include "velmar/playback/play_queue.h"
#include "velmar/playback/play_state.h"
#include "velmar/playback/playback_data_change.h"
#include "velmar/options/playback_options.h"
#include "velmar/playback/playback_run_services.h"
#include "velmar/playback/playback_time_map.h"
#include "velmar/playback/run_state.h"
#include "velmar/playback/stv_midi_binding.h"
#include "velmar/services/view_services.h"
#include "velmar/util/user_break.h"

namespace {

struct PlayRunQueueSize {
    int16_t queue;
    int16_t packets;
};
// In the order they are allocated (and freed).
constexpr PlayRunQueueSize kPlayRunQueues[] = {{0, 500}, {2, 500}, {3, 256}, {4, 500}, {5, 10}, {6, 64}, {1, 10}};
constexpr int16_t kPlayRunTimedQueue = 2;
constexpr int16_t kPlayRunClickQueue = 3;
constexpr int16_t kPlayRunSendAtOnce = -1;
// The break context of the drain at the end of a run.
constexpr int kPlayRunBreakContext = 0;
// The drain gives up when no queue moved for this long: a driver whose
// timer never started would otherwise hold the program forever.
constexpr auto kPlayRunDrainPatience = std::chrono::seconds(5);

int32_t PlayRunSyncModeSetting = 0;
// Bit n stands for driver queue n, which is then neither allocated nor freed here; 0x0A holds
// queues 1 and 3.
uint8_t PlayRunHeldQueues = 0;

bool PlayRunQueueHeld(int16_t queue)
{
    return (PlayRunHeldQueues >> queue) & 1;
}

bool PlayRunExternalSync(int32_t mode)
{
    // In these two modes StartPlayback sends the driver no tempo of its own.
    return mode == 2 || mode == 4;
}

// A system message to every virtual channel, at once on the queue.
void PlayRunSendSystem(int16_t queue, uint8_t status)
{
    MIDIPACKET packet{};
    packet.time = kPlacementTimeAtOnce;
    packet.virtChannel = kMidiAllChannels;
    packet.status = status;
    StvMidiBinding::StvXmit(queue, &packet);
}

// The run's tempo for the driver, at once on the timed queue.
void PlayRunSendTempo()
{
    MIDIPACKET packet{};
    packet.time = kPlacementTimeAtOnce;
    packet.status = 0xFF;
    packet.dataBytes = 2;
    packet.data[0] = 0x51;
    // The rate goes out low byte first: 0x00012345 fills data[2] to data[5] with 45, 23, 01, 00.
    const uint32_t tempo = uint32_t(GetPlacementTempo().rate);
    for (int i = 0; i < 4; ++i)
        packet.data[2 + i] = uint8_t(tempo >> (8 * i));
    StvMidiBinding::StvXmit(kPlayRunTimedQueue, &packet);
}

// What is still waiting: the play queue and the driver's queues.
int32_t PlayRunPendingPackets()
{
    // The drain only looks for changes in this sum, so a queue whose report fails can simply add
    // nothing.
    int32_t pending = GetPlayQueueCount();
    for (const PlayRunQueueSize& q : kPlayRunQueues) {
        int16_t capacity = 0;
        int16_t count = 0;
        if (StvMidiBinding::StvReportMQ(q.queue, &capacity, &count))
            pending += count;
    }
    return pending;
}

// Spins until the play queue and the driver's output queues are empty, a
// break is asked for, or nothing moved for a while. The UI thread yields a
// millisecond a round so that the driver's thread gets the processor.
void PlayRunDrain()
{
    auto lastMove = std::chrono::steady_clock::now();
    int32_t last = PlayRunPendingPackets();
    for (;;) {
        // Both sides are tested because a packet leaves the play queue before the driver has sent
        // it; an empty play queue alone could cut off the end of the music.
        if (GetPlayQueueCount() == 0 && StvMidiBinding::StvXmitEmpty(false))
            return;
        if (PollUserBreak(kPlayRunBreakContext, false))
            return;
        const int32_t now = PlayRunPendingPackets();
        // A change in either direction counts as movement and restarts the patience, so a long but
        // moving run is never given up.
        if (now != last) {
            last = now;
            lastMove = std::chrono::steady_clock::now();
        } else if (std::chrono::steady_clock::now() - lastMove >= kPlayRunDrainPatience) {
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// The count-off of a click request: measures (0 with only the count-in from
// the start of the start measure), and whether it counts in at all.
bool PlayRunHasCountOff(const ClickRequest* click, int32_t startPosition)
{
    if (click == nullptr)
        return false;
    // With zero count-off measures there is only the stretch from the barline to the start
    // position to count, so a start at position 0 has no count-off.
    return click->countOffMeasures > 0 || (click->flagsA[1] != 0 && click->countOffMeasures == 0 && startPosition > 0);
}

// The sync options of the driver: the defaults of the preferences and the
// movie-sync switch.
MidiSyncOptions PlayRunSyncOptions()
{
    MidiSyncOptions options{0, -1, 1, 4, 0, 0, 0};
    options.msPerUnit = GetPlacementTempo().inverse;
    const RunMovieSettings& movie = GetRunMovieSettings();
    options.movieSync = movie.windowOpen && movie.syncOn ? 1 : 0;
    return options;
}

void PlayRunAbandonStart()
{
    // For a start that fails once the queues exist. PlayRegion does not call StopPlayback then, so
    // the queues and the active and generating marks are dealt with here.
    FreePlayDriverQueues();
    SetPlayRunActive(false);
    GetRunState().generating = false;
}

}  // namespace

bool AllocPlayDriverQueues()
{
    for (std::size_t i = 0; i < std::size(kPlayRunQueues); ++i) {
        // A held queue counts as allocated already, so the driver is not asked for it.
        if (PlayRunQueueHeld(kPlayRunQueues[i].queue) ||
            StvMidiBinding::StvAllocMIDI(kPlayRunQueues[i].queue, kPlayRunQueues[i].packets))
            continue;
        // Undoes the allocations made before the failing one, in reverse. If queue 4 fails, i is 3
        // and queues 3, 2 and 0 are freed, so a failure leaves none behind.
        while (i-- > 0) {
            if (!PlayRunQueueHeld(kPlayRunQueues[i].queue))
                StvMidiBinding::StvFreeMIDI(kPlayRunQueues[i].queue);
        }
        return false;
    }
    return true;
}

void FreePlayDriverQueues()
{
    for (const PlayRunQueueSize& q : kPlayRunQueues) {
        if (!PlayRunQueueHeld(q.queue))
            StvMidiBinding::StvFreeMIDI(q.queue);
    }
}

void SetPlayRunHeldQueues(uint8_t queues)
{
    // Change the mask only while no run has its queues allocated. Freeing tests the mask again, so
    // a bit set in between would leave a queue allocated, and a bit cleared would free one the run
    // never took.
    PlayRunHeldQueues = queues;
}

uint8_t GetPlayRunHeldQueues()
{
    return PlayRunHeldQueues;
}

void SetPlayRunSyncMode(int32_t mode)
{
    // Read when StartPlayback fills its inputs, so a change during a run waits for the next start.
    PlayRunSyncModeSetting = mode;
}

int32_t GetPlayRunSyncMode()
{
    return PlayRunSyncModeSetting;
}

// ---- The play command -------------------------------------------------------------------

bool PlayRegion(const MeasPos& start, int16_t startPass, const MeasPos& end, int16_t endPass,
                uint16_t instrumentsUsedList, bool clearRepeatState, uint16_t performanceOptions, int32_t outputKind,
                int32_t playSpecMode, bool midiExpressions, bool tempoScaling, bool unusedFlag, bool reenableControls,
                VELMARFILE* writer, const ClickRequest* click, bool initialPatch, bool clampStartToPickup,
                int16_t staffNumber)
{
    StvMidiBinding::StvFlushSoftSynthMIDIQueue();
    HostOnPlaybackPrepare();
    if (!StartPlayback(start, startPass, instrumentsUsedList, clearRepeatState, performanceOptions, outputKind,
                       playSpecMode, midiExpressions, tempoScaling, unusedFlag, writer, click, initialPatch,
                       clampStartToPickup))
        return false;

    const bool countIn = click != nullptr && click->flagsA[1] != 0;
    // -1 means no count-off, 0 only the part of the start measure before the start position, and a
    // positive value that many whole measures.
    int16_t countOff = -1;
    if (click != nullptr && click->countOffMeasures > 0)
        countOff = click->countOffMeasures;
    else if (countIn && click->countOffMeasures == 0 && start.position > 0)
        countOff = 0;
    // -1 when clicks are wanted during playback or for a count-in, otherwise 0, which is also what
    // the chase passes.
    int32_t clickUnit = 0;
    if (click != nullptr &&
        (click->clickDuringPlayback != 0 || (countIn && click->countOffMeasures > 0) ||
         (countIn && click->countOffMeasures == 0 && start.position > 0)))
        clickUnit = -1;

    MeasPos current = start;
    int16_t pass = startPass;
    const bool reached = PlayFromPosition(&current, &pass, end, endPass, instrumentsUsedList, midiExpressions,
                                          performanceOptions, outputKind, nullptr, GetPlayState(), clampStartToPickup,
                                          true, countOff, clickUnit, staffNumber) != 0;
    // Stopping early is reported as aborted, which skips the drain, so a break does not wait for
    // the queued packets to play out.
    StopPlayback(!reached, playSpecMode, outputKind, writer, GetPlayState(), reenableControls);
    return reached;
}

// ---- The start ------------------------------------------------------------------------

bool StartPlayback(const MeasPos& start, int16_t startPass, uint16_t instrumentsUsedList, bool clearRepeatState,
                   uint16_t performanceOptions, int32_t outputKind, int32_t playSpecMode, bool midiExpressions,
                   bool tempoScaling, bool unusedFlag, VELMARFILE* writer, const ClickRequest* click,
                   bool initialPatch, bool clampStartToPickup)
{
    (void)unusedFlag;
    MSPEC spec;
    // The number is tested first, so Load is never asked for a measure below 1. Nothing of the run
    // is set up yet, so there is nothing to undo.
    if (start.measure <= 0 || !spec.Load(start.measure))
        return false;
    RunMovieSettings& movie = GetRunMovieSettings();
    // Refreshed at each start because PlayRunSyncOptions later reads it to decide on movie sync.
    movie.windowOpen = GetMovieWindowHandle() != nullptr;
    if (outputKind == kPlayOutputLive)
        PrepareMovieForPlayback();

    const TIMESIG time(spec);
    const int32_t duration = time.GetMeasureDuration();
    // The pickup adjustment moves this copy only; the caller's start stays as it was.
    MeasPos from = start;
    if (clampStartToPickup)
        ClampStartToPickup(&from, duration);

    // The count-off, in VDU and in clicks.
    int32_t countOffLength = 0;
    int16_t countOffClicks = 0;
    if (PlayRunHasCountOff(click, from.position)) {
        // The stretch before the start position is part of the count-off. Two measures of 4096
        // with a start at 1024 give 2 * 4096 + 1024 = 9216.
        countOffLength = click->countOffMeasures * duration + from.position;
        int32_t clicks = int32_t(click->countOffMeasures) * time.GetBeatCount();
        if (from.position > 0)
            clicks += time.GetBeatAtVdu(from.position) + 1;
        // The run state counts clicks in 16 bits, so a large request is capped instead of wrapping
        // to a negative count.
        countOffClicks = int16_t(std::clamp(clicks, 0, 0x7FFF));
    }
    // The count-off plays at the tempo in force where playing starts.
    bool hasTempo = false;
    int32_t tempoRate = 0;
    int32_t countOffTime = 0;
    if (countOffLength != 0) {
        int32_t inverse = 0;
        if (GetTempoAtPosition(MeasPos(int16_t(from.measure + 1), 0), &inverse, &tempoRate) && tempoRate > 0) {
            hasTempo = true;
            // The factor is a fraction of 65536: length 9216 with inverse 32000 gives 9216 * 32000
            // / 65536 = 4500. The product is formed in 64 bits because a long count-off can exceed
            // 32.
            countOffTime = int32_t(int64_t(countOffLength) * inverse / 65536);
        } else {
            InitRunTempo(false, 0, outputKind);
            countOffTime = EngineTimeToMs(countOffLength);
        }
    }

    RunState& run = GetRunState();
    int32_t startTime = 0;
    // The very beginning in its first pass is time 0 without a lookup, and a failed lookup falls
    // back to 0 too.
    if (!(from == MeasPos(1, 0) && startPass == 1) && !GetPlaybackTimeAtMeasPos(from, startPass, &startTime))
        startTime = 0;

    if (from.measure != 0) {
        RunStateInputs inputs;
        inputs.outputKind = outputKind;
        inputs.openOutput = true;
        inputs.hasTempo = hasTempo;
        inputs.tempoRate = tempoRate;
        inputs.clearRepeatState = clearRepeatState;
        inputs.build = true;
        inputs.startMeasure = from.measure;
        inputs.startPass = startPass;
        // The first measure is placed after the count-off, which occupies the time from 0 up to
        // this value.
        inputs.firstTime = countOffLength;
        inputs.tempoScaling = tempoScaling;
        inputs.countOffLength = countOffLength;
        inputs.countOffClicks = countOffClicks;
        inputs.clickDuringPlayback = click != nullptr && click->clickDuringPlayback != 0;
        inputs.syncMode = PlayRunSyncModeSetting;
        if (!PrepareRunState(inputs))
            return false;
        // The inputs carry the count-off's length but not its time, so the time is stored once the
        // state has been prepared.
        if (countOffLength != 0)
            run.countOffTime = countOffTime;
    }
    run.startTime = startTime;

    if (!AllocPlayDriverQueues())
        return false;
    SetPlayRunActive(true);

    int32_t specMode = playSpecMode;
    // These output kinds get freshly prepared specs whatever the caller asked for, so they neither
    // load a snapshot nor chase.
    if (outputKind >= 2 && outputKind <= kPlayOutputPacketSource)
        specMode = kPlaySpecsPrepare;
    if (specMode == kPlaySpecsSnapshot && HasChannelSnapshot()) {
        LoadChannelSnapshot();
    } else {
        // Also reached when a snapshot was asked for but none is held; the specs are then prepared
        // without a chase. A start at measure 1, position 0 has nothing before it to chase.
        PreparePlaySpecs(GetPlayState(), nullptr, nullptr);
        if (specMode != kPlaySpecsPrepare && specMode != kPlaySpecsSnapshot && from != MeasPos(1, 0) &&
            !ChaseToStartPosition(from, startPass, instrumentsUsedList, midiExpressions, performanceOptions,
                                  tempoScaling, outputKind, writer, GetPlayState())) {
            PlayRunAbandonStart();
            return false;
        }
    }

    if (outputKind == kPlayOutputLive) {
        if (!IsRealTimeRecording())
            GetViewServices().startPlaybackFollow(from, startPass, 0);
        // From here the mixer's changes reach the running channels at once.
        SetPlayRunPlaying(true);
        NotifyPlaybackRunning(true);
    }

    PlacementState& placement = GetPlacementState();
    // The handler goes in only after the chase, so the measures played there cannot use up the
    // count-off clicks.
    if (click != nullptr && click->installHandler != 0 &&
        (click->clickDuringPlayback != 0 || click->countOffMeasures > 0 ||
         (click->flagsA[1] != 0 && from.position > 0))) {
        run.countOffClickHandler = CountOffClickHandler;
        placement.positionCallback = CountOffClickHandler;
    }

    if (outputKind == kPlayOutputLive) {
        // Time 0 is where the music starts, and the count-off lies in negative time. With a
        // count-off of 4500 the timer is set to -4500 and reaches 0 as it ends.
        const int32_t offset = run.countOffTime;
        SetPlacementTimeAnchor(0, 0.0);
        SetPlacementTimeAnchor(-offset, -double(offset));
        StvMidiBinding::StvSyncMIDI(int16_t(placement.syncMode));
        const MidiSyncOptions options = PlayRunSyncOptions();
        StvMidiBinding::StvSetSyncOptions(&options);
        if (!StvMidiBinding::StvStartMIDI(true)) {
            PlayRunAbandonStart();
            return false;
        }
        StvMidiBinding::StvSetMIDITimer(-offset);
        SendInitialPrograms(initialPatch);
        SendInitialChannelSettings();
        // Set once more so that time spent sending the initial programs and settings is not taken
        // from the count-off.
        StvMidiBinding::StvSetMIDITimer(-offset);
        if (!PlayRunExternalSync(placement.syncMode))
            PlayRunSendTempo();
        // MIDI Start goes out in mode 1 only; StopPlayback sends the matching Stop under the same
        // test.
        if (placement.syncMode == 1)
            PlayRunSendSystem(kPlayRunTimedQueue, 0xFA);
    }
    run.measuresBeforeClockStart = 0;
    run.currentMeasure = from.measure;
    return true;
}

// ---- The chase ------------------------------------------------------------------------

bool ChaseToStartPosition(const MeasPos& start, int16_t startPass, uint16_t instrumentsUsedList,
                          bool midiExpressions, uint16_t performanceOptions, bool tempoScaling, int32_t outputKind,
                          VELMARFILE* writer, PlayState& state)
{
    PlacementState& placement = GetPlacementState();
    RunState& run = GetRunState();
    // Has to be cleared on each way out, or the run proper would still be placed as a chase.
    placement.chaseMask = kChaseAll;
    StvMidiBinding::StvSyncMIDI(1);
    if (!StvMidiBinding::StvStartMIDI(true)) {
        placement.chaseMask = 0;
        return false;
    }
    RunClockSnapshot snapshot;
    // Must be saved before the clock fields are changed below. It is restored only after a
    // successful chase, since a failed one abandons the start.
    snapshot.Save();
    // What the run start set up and the chase's own preparation would lose.
    const int32_t syncMode = placement.syncMode;
    const int32_t countOffTime = run.countOffTime;
    const int16_t currentMeasure = run.currentMeasure;
    // The chase generates from measure 1 on a time line of its own, beginning at 0.
    run.generationTime = 0;
    run.generating = true;

    RunStateInputs inputs;
    inputs.outputKind = outputKind;
    inputs.openOutput = outputKind == kPlayOutputCollectFirst;
    inputs.keepTables = true;
    inputs.clearRepeatState = true;
    inputs.build = false;
    inputs.tempoScaling = tempoScaling;
    inputs.firstTime = 0;
    inputs.countOffLength = run.countOffLength;
    inputs.countOffClicks = run.countOffClicksLeft;
    inputs.clickDuringPlayback = run.clickDuringPlayback;
    inputs.syncMode = syncMode;
    bool chased = PrepareRunState(inputs);
    if (chased) {
        PlacementTarget target;
        target.mode = kAdvanceToPosition;
        target.value = -1;
        target.send = true;
        MeasPos current(1, 0);
        int16_t pass = 1;
        // Runs from measure 1 in pass 1 up to the start position and pass, without an end mark,
        // count-off or clicks.
        chased = PlayFromPosition(&current, &pass, start, startPass, instrumentsUsedList, midiExpressions,
                                  performanceOptions, outputKind, &target, state, false, false, -1, 0, 0) != 0;
    }
    PlacementTarget rest;
    rest.mode = kAdvanceToPosition;
    // The largest time there is, so packets that the chase generated but had not yet advanced past
    // are dealt with before the driver stops.
    rest.value = 0x7FFFFFFF;
    rest.send = true;
    AdvancePlayPackets(rest, state);
    StvMidiBinding::StvXmitEmpty(true);
    StvMidiBinding::StvStopMIDI();
    // Put back before the result is tested, so that both outcomes leave the values StartPlayback
    // had set.
    run.countOffTime = countOffTime;
    run.currentMeasure = currentMeasure;
    placement.syncMode = syncMode;
    if (!chased) {
        // StartPlayback does not close the output when the chase fails, so it is closed here,
        // marked as failed.
        ClosePlayOutput(outputKind, true, writer);
        placement.chaseMask = 0;
        return false;
    }
    snapshot.Restore();
    // Packets left over from the chase would otherwise stand in the queue among those of the run
    // itself.
    if (outputKind == kPlayOutputCollectFirst)
        ClearPlayQueue();
    placement.chaseMask = 0;
    return true;
}

// ---- Generation ---------------------------------------------------------------------

int32_t PlayFromPosition(MeasPos* current, int16_t* currentPass, const MeasPos& end, int16_t endPass,
                         uint16_t instrumentsUsedList, bool midiExpressions, uint16_t performanceOptions,
                         int32_t outputKind, PlacementTarget* renderTarget, PlayState& state, bool clampStartToPickup,
                         bool emitEndMark, int16_t countOffMeasures, int32_t clickUnit, int16_t staffNumber)
{
    RunState& run = GetRunState();
    // The caller's target is kept and put back at the end, so a nested call such as the chase
    // leaves the surrounding run's target intact.
    const bool savedHasTarget = run.hasRenderTarget;
    const PlacementTarget savedTarget = run.renderTarget;
    run.hasRenderTarget = renderTarget != nullptr;
    if (renderTarget)
        run.renderTarget = *renderTarget;

    // Generation works on copies. The caller's position and pass are updated only on moving on to
    // a further measure, so after a failure they name the last one entered.
    MeasPos at = *current;
    int16_t pass = *currentPass;
    // The end of the piece is met as a shorter score's is: where the
    // measures run out.
    bool endReached =
        !IsPlayRunEndOfPiece(end) && end.measure == at.measure && (endPass == 0 || endPass == pass);
    // Measures are generated to their full length until the one holding the end is reached. From
    // measure 3 to an end at measure 5, position 100, the limit is the end of the measure at first
    // and becomes position 100 on entering measure 5.
    MeasPos workingEnd = endReached ? end : MeasPos(at.measure, kEndOfMeasure);
    int16_t countOffLeft = countOffMeasures;
    int32_t result = 0;
    for (;;) {
        // Noted before the call, which receives the counter's address and may change it. A
        // negative counter is passed as null, meaning no count-off at all.
        const bool countOffMeasure = countOffLeft > 0;
        if (!PlayMeasures(&at, &workingEnd, &pass, end, endPass, endReached, instrumentsUsedList, midiExpressions,
                          performanceOptions, outputKind, renderTarget, clickUnit, false, state, clampStartToPickup,
                          countOffLeft >= 0 ? &countOffLeft : nullptr, staffNumber, renderTarget != nullptr))
            break;
        // A count-off measure leaves the position where it was.
        if (countOffMeasure)
            continue;
        // Measure 0 means the measures ran out, which counts as a full success just as the
        // requested end does. Only these two cases return 1; a refusal from PlayMeasures returns
        // 0.
        if (at.measure == 0 || endReached) {
            if (emitEndMark)
                QueueRunEndMark(end, outputKind, renderTarget != nullptr);
            result = 1;
            break;
        }
        *current = at;
        *currentPass = pass;
        run.currentMeasure = at.measure;
        // End pass 0 accepts whichever pass arrives first; otherwise a repeated measure ends the
        // run only in the wanted pass.
        if (at.measure == end.measure && end.position < workingEnd.position && (endPass == 0 || endPass == pass)) {
            workingEnd = end;
            endReached = true;
        }
    }
    run.hasRenderTarget = savedHasTarget;
    run.renderTarget = savedTarget;
    return result;
}

bool QueueRunEndMark(const MeasPos& end, int32_t outputKind, bool render)
{
    MeasPos mark = end;
    if (mark.measure == kPlayRunAfterLastMeasure) {
        // After the last measure; the end of the piece names no position
        // in the measure after it.
        const int32_t count = GetMeasureCount();
        // In a piece of 40 measures the mark lands on measure 41. When the count already equals
        // the last possible measure number there is no next one, and the mark stays as given.
        if (count < kLastMeasure)
            mark = MeasPos(int16_t(count + 1), IsPlayRunEndOfPiece(end) ? 0 : end.position);
    }
    MSPEC spec;
    // The measure after the last has no record to load, so a duration of 0 is normal here.
    const int32_t duration = spec.Load(mark.measure) ? TIMESIG(spec).GetMeasureDuration() : 0;
    return QueueMeasureMarkPacket(mark, 1, GetRunState().generationTime, outputKind, render, duration);
}

// ---- The stop -----------------------------------------------------------------------

bool StopPlayback(bool aborted, int32_t playSpecMode, int32_t outputKind, VELMARFILE* writer, PlayState& state,
                  bool reenableControls)
{
    (void)state;
    RunState& run = GetRunState();
    PlacementState& placement = GetPlacementState();
    run.generating = false;
    if (outputKind == kPlayOutputLive) {
        if (!aborted) {
            // A short run can be fully generated before its clock has started. Without this, timed
            // packets might never fall due and the drain would wait until its patience ran out.
            if (!IsRunClockRunning())
                StartRunClock();
            // Must come before the driver is stopped below, so that queued packets can still be
            // heard.
            PlayRunDrain();
        }
        placement.placingActive = false;
        SetPlayRunPlaying(false);
        if (reenableControls)
            EnablePlaybackControls();
        StvMidiBinding::StvKillMIDI(false);
        if (placement.syncMode == 1)
            PlayRunSendSystem(kPlayRunSendAtOnce, 0xFC);
        HostSyncWithDocument();
        StvMidiBinding::StvXmitEmpty(true);
        StvMidiBinding::StvStopMIDI();
        if (HWND movieWindow = GetMovieWindowHandle())
            SendMessageA(movieWindow, kMovieWindowStop, 0, 0);
        if (!IsRealTimeRecording())
            GetViewServices().closePlaybackFollow();
        NotifyPlaybackRunning(false);
    }
    // These callbacks outlive the run unless cleared, and packets placed later would call them.
    run.countOffClickHandler = nullptr;
    placement.positionCallback = nullptr;
    placement.measureCallback = nullptr;
    // Kept so that the next start in this mode can load the channels instead of chasing.
    if (playSpecMode == kPlaySpecsSnapshot)
        SaveChannelSnapshot();
    ClosePlayOutput(outputKind, false, writer);
    FreePlayDriverQueues();
    placement.placingActive = false;
    SetPlayRunActive(false);
    // A data change that arrived during the run is handed on only now, when the queues are freed
    // and the run is no longer active.
    int32_t reason = 0;
    if (TakePendingDataChange(&reason))
        PlaybackDataChanged(char(reason), 1);
    return true;
}

// ---- Pieces of the run --------------------------------------------------------------

void ClampStartToPickup(MeasPos* start, int32_t measureDuration)
{
    const int16_t pickup = GetPickupValue(start->measure);
    if (pickup <= 0)
        return;
    // A pickup of 1024 in a measure of 4096 starts at 3072: a start at 0 moves there, while one at
    // 3500 stays. A pickup as long as the measure or longer moves nothing.
    const int32_t firstMusic = measureDuration - pickup;
    if (firstMusic > 0 && start->position < firstMusic)
        start->position = firstMusic;
}

void CountOffClickHandler(int32_t dueTime, int32_t beatUnit, int16_t beat)
{
    RunState& run = GetRunState();
    if (run.countOffClicksLeft > 0 || run.clickDuringPlayback)
        SendCountOffClick(dueTime, beatUnit, beat);
    // Counts down to -1 and stays there. With 2 clicks left, two calls sound and the third is
    // silent, unless clicks go on during playback.
    if (run.countOffClicksLeft >= 0)
        --run.countOffClicksLeft;
}

void SendCountOffClick(int32_t dueTime, int32_t beatUnit, int16_t beat)
{
    int16_t capacity = 0;
    int16_t count = 0;
    StvMidiBinding::StvReportMQ(kPlayRunClickQueue, &capacity, &count);
    // A click may need a note-on and a note-off, so it is dropped whole when the queue is nearly
    // full; a note-on alone would leave the note sounding. A report that fails leaves both numbers
    // 0, which also drops the click.
    if (count >= capacity - 2)
        return;
    // Beat 1 gets click kind 0, the other beats kind 1.
    const int kind = beat == 1 ? 0 : 1;
    const int config = ClickSettings::GetConfig();
    MIDIPACKET on{};
    ClickSettings::MakeNoteOnPacket(&on, kind, config);
    on.virtChannel = ClickSettings::GetChannel(kind, config);
    on.time = dueTime;
    StvMidiBinding::StvXmit(kPlayRunClickQueue, &on);
    if (!ClickSettings::SendsNoteOff(config))
        return;
    MIDIPACKET off{};
    ClickSettings::MakeNoteOffPacket(&off, kind, config);
    off.virtChannel = on.virtChannel;
    // The note ends after its set duration or after one beat unit, whichever is shorter, so it
    // does not run into the next click.
    off.time = dueTime + std::min<int32_t>(EngineTimeToMs(beatUnit), ClickSettings::GetDuration(kind, 0));
    StvMidiBinding::StvXmit(kPlayRunClickQueue, &off);
}

void PrepareMovieForPlayback()
{
    const RunMovieSettings& movie = GetRunMovieSettings();
    HWND window = GetMovieWindowHandle();
    if (window != nullptr && movie.syncOn)
        SendMessageA(window, kMovieWindowPrepare, 0, 0);
}
