#include "velmar/playback/playback_time_map.h"

#include "velmar/records/mspec.h"
#include "velmar/records/timesig.h"
#include "velmar/playback/packet_placement.h"
#include "velmar/playback/play_outputs.h"
#include "velmar/playback/play_queue.h"
#include "velmar/playback/play_run.h"
#include "velmar/playback/play_state.h"
#include "velmar/options/playback_options.h"
#include "velmar/playback/run_state.h"
#include "velmar/playback/time_map_store.h"
#include "velmar/util/engine_math.h"
#include "velmar/records/eregion.h"
#include "velmar/util/user_break.h"

namespace {

// What a position asks of the caches.
enum TimeMapQueryKind { kTimeMapAtStart = 1, kTimeMapAtEnd = 2, kTimeMapInside = 3 };

// The measure's duration; -1 when it does not exist.
int32_t TimeMapMeasureDuration(int16_t measure)
{
    MSPEC spec;
    if (measure <= 0 || !spec.Load(measure))
        return -1;
    return TIMESIG(spec).GetMeasureDuration();
}

// The silent plays skip the entries of every staff for as long as they run.
class TimeMapSilentPlay {
public:
    TimeMapSilentPlay() : saved(GetRunState().rebuildingTimeMap) { GetRunState().rebuildingTimeMap = true; }
    ~TimeMapSilentPlay()
    {
        RunState& run = GetRunState();
        run.rebuildingTimeMap = saved;
        run.generating = false;
        run.hasRenderTarget = false;
    }
    TimeMapSilentPlay(const TimeMapSilentPlay&) = delete;
    TimeMapSilentPlay& operator=(const TimeMapSilentPlay&) = delete;

private:
    bool saved;
};

// A run with no output from measure 1, pass 1: the repeat state cleared and
// built, the play queue emptied, the play specs prepared, nothing chased.
bool PrepareTimeMapRun()
{
    PlaybackOptions options;
    options.Load();
    RunStateInputs inputs;
    inputs.outputKind = kPlayOutputLive;
    inputs.openOutput = true;
    inputs.clearRepeatState = true;
    inputs.build = true;
    inputs.startMeasure = 1;
    inputs.startPass = 1;
    inputs.firstTime = 0;
    inputs.tempoScaling = (options.flags & kPlaybackTempoScaling) != 0;
    if (!PrepareRunState(inputs))
        return false;
    PreparePlaySpecs(GetPlayState(), nullptr, nullptr);
    GetPlacementState().chaseMask = 0;
    return true;
}

// Generates silently from the run's current position to `end`; false when
// generation failed or was broken off.
bool TimeMapGenerateTo(MeasPos* current, int16_t* pass, const MeasPos& end, int16_t endPass,
                       PlacementTarget& target)
{
    return PlayFromPosition(current, pass, end, endPass, kAllStavesIUList, false, 0, kPlayOutputLive, &target,
                            GetPlayState(), false, false, -1, 0, 0) != 0;
}

// The packet that makes the silent advance stop exactly at its time: a note
// of no staff's layer, stored behind every other packet of that time.
PLAYPACKET TimeMapEndMarker(int32_t time)
{
    PLAYPACKET marker;
    marker.time = time;
    marker.kind = 0x90;
    marker.flags = kPlayPacketNote;
    marker.layer = -1;
    marker.route = 0;
    marker.count = 4;
    marker.staffIndex = 0;
    marker.staff = 1;
    return marker;
}

// Converts everything generated up to the generation time and answers the
// time reached there.
int32_t TimeMapFinishSpan(bool record)
{
    const int32_t at = GetGenerationTime();
    PlacementTarget target;
    target.mode = kAdvanceToPosition;
    target.value = at;
    target.recordTimeMap = record;
    AdvancePlayPackets(target, GetPlayState());
    const PLAYPACKET marker = TimeMapEndMarker(at);
    QueuePlayPacket(&marker, false);
    target.value = at + 1;
    AdvancePlayPackets(target, GetPlayState());
    return GetPlacementState().lastTime;
}

bool TimeMapRunIsOn()
{
    return IsPlayRunActive() || IsRunClockRunning();
}

// The break handler of the reverse question: a break once the silent
// advance has passed its time, or when the handler before it says so.
UserBreakCallbackProc TimeMapPreviousBreak = nullptr;

bool TimeMapTargetPassed()
{
    if (TimeMapPreviousBreak && TimeMapPreviousBreak())
        return true;
    return GetPlacementState().latchFrozen;
}

}  // namespace

bool RenderTimeSpan(const MeasPos& start, int16_t startPass, const MeasPos& end, int16_t endPass, int32_t* startMs,
                    int32_t* endMs, bool record)
{
    if (start.measure == 0)
        return false;
    TimeMapSilentPlay silent;
    if (!PrepareTimeMapRun())
        return false;
    PlacementTarget target;
    target.mode = kAdvanceToPosition;
    target.value = -1;
    target.recordTimeMap = record;
    target.send = false;
    MeasPos current(1, 0);
    int16_t pass = 1;
    if (start != MeasPos(1, 0)) {
        if (!TimeMapGenerateTo(&current, &pass, start, startPass, target)) {
            ClearPlayQueue();
            return true;
        }
        const int32_t reached = TimeMapFinishSpan(record);
        if (startMs)
            *startMs = reached;
    } else if (startMs) {
        *startMs = 0;
    }
    current = start;
    pass = startPass;
    MeasPos to = end;
    if (to.position == kEndOfMeasure)
        to = PlayRunEndAfterMeasure(end.measure);
    if (TimeMapGenerateTo(&current, &pass, to, endPass, target)) {
        const int32_t reached = TimeMapFinishSpan(record);
        if (endMs)
            *endMs = reached;
    }
    ClosePlayOutput(kPlayOutputLive, false, nullptr);
    return true;
}

bool GetPlaybackTimeAtMeasPos(const MeasPos& position, int16_t pass, int32_t* ms, bool cacheIt, bool force)
{
    if (position.measure <= 0 || ms == nullptr)
        return false;
    const int32_t duration = TimeMapMeasureDuration(position.measure);
    MeasPos point = position;
    if (point.position == kEndOfMeasure && duration >= 0)
        point.position = duration;
    const TimeMapQueryKind kind = point.position == 0          ? kTimeMapAtStart
                                  : point.position == duration ? kTimeMapAtEnd
                                                               : kTimeMapInside;
    TimeMap& map = GetTimeMap();
    if (!force && map.FindCachedTime(point, pass, ms, duration))
        return true;
    if (TimeMapRunIsOn())
        return map.valid && map.GetTimeAt(point, pass, ms);

    if (kind != kTimeMapInside) {
        // The caches already hold every measure the piece plays: a measure
        // missing from them is not played on that pass, and playing the
        // whole piece again would only find the same.
        if (map.complete && !force)
            return false;
        // Once through the whole piece: every measure's start and end.
        map.measureStarts.clear();
        map.measureEnds.clear();
        map.complete = false;
        const bool recordingHere = !map.valid;
        if (recordingHere) {
            map.Clear();
            map.recording = true;
        }
        const bool played =
            RenderTimeSpan(MeasPos(1, 0), 1, PlayRunEndAfterMeasure(GetMeasureCount()), 0, nullptr, nullptr, true);
        if (recordingHere) {
            map.recording = false;
            map.valid = played;
        }
        if (!played)
            return false;
        map.complete = true;
        return map.FindCachedTime(point, pass, ms, duration);
    }
    int32_t reached = -1;
    if (!RenderTimeSpan(MeasPos(1, 0), 1, point, pass, nullptr, &reached, force) || reached < 0)
        return false;
    *ms = reached;
    if (cacheIt)
        RecordMeasureTime(point, pass, reached, duration);
    return true;
}

bool FindMeasPosAtPlaybackTime(int32_t ms, MeasPos* position, int16_t* pass)
{
    TimeMapSilentPlay silent;
    if (!PrepareTimeMapRun())
        return false;
    PlacementState& placement = GetPlacementState();
    TimeMapPreviousBreak = UserBreakCallback;
    UserBreakCallback = TimeMapTargetPassed;
    PlacementTarget target;
    target.mode = kAdvanceToTime;
    target.value = ms;
    placement.latch = PlacementMarkLatch();
    placement.latch.pass = 1;
    placement.latchFrozen = false;
    MeasPos current(1, 0);
    int16_t currentPass = 1;
    TimeMapGenerateTo(&current, &currentPass, PlayRunEndOfPiece(), 0, target);
    int32_t at = placement.targetPosition;
    if (!placement.latchFrozen) {
        // Never passed: on from the last tempo anchor at the last tempo.
        at = RoundHalfAwayToInt32(placement.anchorPosition +
                                  (double(ms) - placement.anchorTime) * GetPlacementTempo().rate / 65536.0);
    }
    if (position)
        *position = MeasPos(placement.latch.measure, at - placement.latch.position + placement.latch.inMeasure);
    if (pass)
        *pass = placement.latch.pass;
    UserBreakCallback = TimeMapPreviousBreak;
    TimeMapPreviousBreak = nullptr;
    ClearPlayQueue();
    placement.latchFrozen = false;
    return true;
}

bool GetMeasPosAtPlaybackTime(int32_t ms, MeasPos* position, int16_t* pass)
{
    TimeMap& map = GetTimeMap();
    MeasPointAndPass cached;
    if (map.FindCachedPosition(ms, &cached)) {
        if (position)
            *position = MeasPos(cached.measure, cached.position);
        if (pass)
            *pass = cached.pass;
        return true;
    }
    if (TimeMapRunIsOn())
        return map.valid && map.GetMeasPosAt(ms, position, pass);
    MeasPos found;
    int16_t foundPass = 1;
    if (!FindMeasPosAtPlaybackTime(ms, &found, &foundPass))
        return false;
    map.CachePosition(ms, MeasPointAndPass{found.measure, found.position, foundPass});
    if (position)
        *position = found;
    if (pass)
        *pass = foundPass;
    return true;
}

bool GetPlaybackTimesOfMeasures(int16_t firstMeasure, int32_t secondMeasure, int32_t* firstMs, int32_t* secondMs,
                                bool record)
{
    int32_t first = -1;
    int32_t second = -1;
    const MeasPos secondStart = PlayRunEndAfterMeasure(secondMeasure - 1);
    if (!RenderTimeSpan(MeasPos(firstMeasure, 0), 1, secondStart, 1, &first, &second, record) ||
        first < 0 || second < 0)
        return false;
    if (firstMs)
        *firstMs = first;
    if (secondMs)
        *secondMs = second;
    return true;
}

bool GetTempoAtPosition(const MeasPos& position, int32_t* inverseRate, int32_t* rate)
{
    TimeMapSilentPlay silent;
    if (!PrepareTimeMapRun())
        return false;
    if (position != MeasPos(1, 0)) {
        PlacementTarget target;
        target.mode = kAdvanceToPosition;
        target.value = -1;
        MeasPos current(1, 0);
        int16_t pass = 1;
        if (TimeMapGenerateTo(&current, &pass, position, 0, target))
            TimeMapFinishSpan(false);
    }
    if (inverseRate)
        *inverseRate = GetPlacementTempo().inverse;
    if (rate)
        *rate = GetPlacementTempo().rate;
    ClosePlayOutput(kPlayOutputLive, false, nullptr);
    return true;
}
