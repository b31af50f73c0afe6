// The score playing while the user records: the run starts the play engine
// with hooks of its own, keeps the generated music a few measures ahead of
// the measure sounding, takes its beats from the beats playback plays and
// hands the writer the measures in the order playback visits them. The
// staves being recorded into are silent for the run and sound again after.
//
// The engine calls its beat and measure hooks wherever it places packets,
// which is the driver's timer thread when playing live. The hooks therefore
// only note what happened and queue count-in clicks with the driver (whose
// queues have locks of their own); the run's timer step on the UI thread
// adds the beats and generates the next measures.
#include <algorithm>
#include <mutex>

#include "stv/midifile/capturio_options.h"
#include "stv/midifile/capturio_run.h"
#include "velmar/records/mspec.h"
#include "velmar/options/transcription_record_mode.h"
#include "velmar/options/playback_transport_options.h"
#include "velmar/options/click_settings.h"
#include "velmar/playback/measure_generation.h"
#include "velmar/playback/packet_placement.h"
#include "velmar/playback/play_outputs.h"
#include "velmar/playback/play_run.h"
#include "velmar/playback/play_state.h"
#include "velmar/options/playback_options.h"
#include "velmar/playback/run_state.h"
#include "velmar/playback/stv_midi_binding.h"
#include "velmar/records/layers.h"
#include "velmar/util/user_break.h"

namespace {

// The run reads its input from queue 0 and sounds its clicks on queue 3:
// the play engine leaves both to it.
constexpr uint8_t kCaptureHeldQueues = uint8_t((1u << kCaptureNoteQueue) | (1u << kCaptureClickQueue));

struct PlayedBeat {
    int32_t ticks;  // since the run's start
    bool first;
};
std::mutex g_beatsLock;
std::vector<PlayedBeat> g_playedBeats;
UserBreakCallbackProc g_savedBreakTest = nullptr;

// Generation never stops for a click or key while recording: the run's
// window ends the run instead.
bool NeverBreak()
{
    return false;
}

void ClearPlayedBeats()
{
    const std::lock_guard<std::mutex> hold(g_beatsLock);
    g_playedBeats.clear();
}

// The beats the engine played since the last step, in order.
std::vector<PlayedBeat> TakePlayedBeats()
{
    const std::lock_guard<std::mutex> hold(g_beatsLock);
    std::vector<PlayedBeat> beats;
    beats.swap(g_playedBeats);
    return beats;
}


// The staff's layer (and, when continuous data is recorded, its secondary
// channel) is silent while it is being recorded into; its play spec as it
// was is kept once.
void SilenceStaffLayer(int16_t staff, int16_t layer)
{
    CapturioRun& run = GetCapturioRun();
    if (staff <= 0)
        return;
    SC_StaffPlaySpec spec;
    spec.Load(staff);
    const auto kept = std::find_if(run.savedPlaySpecs.begin(), run.savedPlaySpecs.end(),
                                   [staff](const CapturioRun::SavedStaffPlaySpec& s) { return s.staff == staff; });
    if (kept == run.savedPlaySpecs.end())
        run.savedPlaySpecs.push_back({spec, staff});
    const int16_t selector = layer >= 0 && layer <= 3 ? layer : GetCurrentLayer();
    spec.SetPlay(selector, false);
    spec.SetSolo(selector, false);
    if (GetCaptoContDataOptions().IsFlagA()) {
        spec.SetPlay(kStaffSelectorSecondary, false);
        spec.SetSolo(kStaffSelectorSecondary, false);
    }
    spec.Save(staff);
}

}  // namespace

int16_t CaptureMeasuresAhead()
{
    return GetCaptureOptions().followMusic ? 6 : 4;
}

void SaveCapturePlaySpecs()
{
    CapturioRun& run = GetCapturioRun();
    run.savedPlaySpecs.clear();
    const int32_t mode = GetTranscriptionRecordMode();
    if (mode == kCaptureModeByChannel) {
        for (const INPUTMAP_INFO& entry : GetCaptureInputMap()) {
            if (entry.slotKind == 0)
                SilenceStaffLayer(entry.staff, entry.layer);
        }
        return;
    }
    int16_t layer = -1;
    GetCaptureStaff(&layer);
    SilenceStaffLayer(run.staff, layer);
    if (mode == kCaptureModeFixedSplit || mode == kCaptureModeFloatingSplit)
        SilenceStaffLayer(run.secondStaff, layer);
}

void RestoreCapturePlaySpecs()
{
    CapturioRun& run = GetCapturioRun();
    for (const CapturioRun::SavedStaffPlaySpec& kept : run.savedPlaySpecs)
        kept.spec.Save(kept.staff);
    run.savedPlaySpecs.clear();
}

bool StartCapturePlayback(int16_t countInBeats)
{
    CapturioRun& run = GetCapturioRun();
    const CaptureOptions& options = GetCaptureOptions();
    const bool sync = run.driverState == kCapturePlaybackSync;
    PlaybackOptions playback;
    playback.Load();
    run.playPerformanceBits = uint16_t(playback.flags & kPlaybackPerformanceOptions);
    run.playMidiExpressions = (playback.flags & kPlaybackMidiExpressions) != 0;
    SaveCapturePlaySpecs();

    run.savedPlaybackTempo = GetPlaybackTempo();
    run.savedPlaybackTempoUnit = GetPlaybackTempoBeatUnit();
    if (options.useOwnTempo) {
        SetPlaybackTempo(GetCaptureTempo());
        SetPlaybackTempoBeatUnit(std::max<int32_t>(options.tapTrigger.beatLength, 1));
    }
    run.beatsSeen = 0;
    run.countInClicksLeft = sync ? int16_t(0) : countInBeats;
    run.nextPlayMeasure = run.measure;
    run.nextPlayPass = std::max<int16_t>(run.pass, 1);
    run.playCountOff = run.countOffMeasures > 0 ? run.countOffMeasures : int16_t(-1);
    run.playedMeasures = 0;
    run.playedOrder.clear();
    run.reportedMeasure = 0;
    run.reportedPass = 0;
    run.playbackBusy.value = false;
    run.playbackStepWanted.value = false;
    ClearPlayedBeats();

    g_savedBreakTest = UserBreakCallback;
    UserBreakCallback = NeverBreak;
    SetPlayRunHeldQueues(kCaptureHeldQueues);
    const ClickRequest click = ClickSettings::MakeTranscriptionRequest(sync ? 2 : 0);
    // In playback sync the player's taps drive the engine's time.
    const int32_t keptSyncMode = GetPlayRunSyncMode();
    if (sync)
        SetPlayRunSyncMode(kCapturePlaybackSync);
    const bool started =
        StartPlayback(MeasPos(run.measure, run.startPosition), run.nextPlayPass, kCapturePlayList, true, run.playPerformanceBits,
                      kPlayOutputLive, kPlaySpecsChase, run.playMidiExpressions,
                      (playback.flags & kPlaybackTempoScaling) != 0, false, nullptr, &click,
                      PlaybackOptions::SendsPatchesAtStart(&playback), false);
    SetPlayRunSyncMode(keptSyncMode);
    if (!started) {
        // Without playback the run still takes its input; no beat comes.
        run.measuresFromPlayback = true;
        StopCapturePlayback();
        return false;
    }
    run.measuresFromPlayback = true;
    PlacementState& placement = GetPlacementState();
    placement.positionCallback = OnCapturePlaybackBeat;
    placement.measureCallback = OnCapturePlaybackMeasure;
    return true;
}

void PrimeCapturePlayback()
{
    CapturioRun& run = GetCapturioRun();
    if (!run.measuresFromPlayback)
        return;
    run.playbackRunning = true;
    for (int16_t i = 0; i < CaptureMeasuresAhead(); ++i) {
        if (!PlayNextCaptureMeasure())
            break;
    }
}

bool PlayNextCaptureMeasure()
{
    CapturioRun& run = GetCapturioRun();
    if (!run.playbackRunning)
        return false;
    // The first measure plays from the run's start inside it.
    MeasPos at(run.nextPlayMeasure, run.playedMeasures == 0 ? run.startPosition : 0);
    MeasPos workingEnd(run.nextPlayMeasure, kEndOfMeasure);
    int16_t pass = std::max<int16_t>(run.nextPlayPass, 1);
    const MeasPointAndPass generated{at.measure, 0, pass};
    const bool countOff = run.playCountOff > 0;
    int16_t* counter = run.playCountOff >= 0 ? &run.playCountOff : nullptr;
    // Past the last measure playback goes on with beats only, so that the
    // run can record into measures it adds.
    if (!PlayMeasures(&at, &workingEnd, &pass, MeasPos(kPlayRunAfterLastMeasure, kEndOfMeasure), 0, false,
                      kCapturePlayList, run.playMidiExpressions, run.playPerformanceBits, kPlayOutputLive, nullptr,
                      std::max<int32_t>(GetCaptureOptions().tapTrigger.beatLength, 1), true, GetPlayState(), false,
                      counter, 0, false))
        return false;
    if (countOff)
        return true;
    if (run.playedMeasures > 0 && run.measuresFromPlayback)
        run.playedOrder.push_back(generated);
    ++run.playedMeasures;
    run.nextPlayMeasure = at.measure > 0 ? at.measure : int16_t(generated.measure + 1);
    run.nextPlayPass = at.measure > 0 ? std::max<int16_t>(pass, 1) : generated.pass;
    return true;
}

void CapturePlaybackStep()
{
    CapturioRun& run = GetCapturioRun();
    for (const PlayedBeat& beat : TakePlayedBeats())
        AddCaptureBeat(beat.ticks, beat.first);
    // Generation moves on when a new measure began to sound.
    if (!run.playbackStepWanted.value.exchange(false))
        return;
    if (run.playbackBusy.value.exchange(true))
        return;
    if (run.playbackRunning) {
        int16_t measure = 0;
        int16_t pass = 0;
        int32_t markEtime = 0;
        int32_t markPosition = 0;
        int32_t position = 0;
        StvMidiBinding::StvEtimeMIDI(kPlacementQueue, &measure, &markEtime, &markPosition, &position, &pass);
        if (measure > 0) {
            run.reportedMeasure = measure;
            run.reportedPass = pass;
        }
        // Playback that runs past the last measure adds the measures it
        // reaches, so that the display can show them.
        if (run.playbackDisplayStarted && measure > GetMeasureCount()) {
            while (GetMeasureCount() < measure) {
                const int32_t before = GetMeasureCount();
                AppendCaptureMeasure(int16_t(before), 1);
                if (GetMeasureCount() == before)
                    break;
            }
        }
        const int16_t sounding = run.reportedMeasure > 0 ? run.reportedMeasure : run.measure;
        const int32_t wanted = CaptureMeasuresAhead() - (run.nextPlayMeasure - sounding);
        for (int32_t i = 0; i < wanted; ++i) {
            if (!PlayNextCaptureMeasure())
                break;
        }
        if (run.playbackDisplayStarted && GetCaptureScreen().updatePlaybackDisplay)
            GetCaptureScreen().updatePlaybackDisplay();
    }
    run.playbackBusy.value = false;
}

void OnCapturePlaybackBeat(int32_t ticks, int32_t beatDuration, int16_t beatNumber)
{
    CapturioRun& run = GetCapturioRun();
    if (!run.started)
        return;
    const int32_t t = ticks - run.startTicks;
    // The beat itself waits for the run's step; a click goes out now, as
    // the engine places the beat ahead of its time, so that it sounds on it.
    if (run.driverState != kCapturePlaybackSync) {
        const std::lock_guard<std::mutex> hold(g_beatsLock);
        g_playedBeats.push_back({t, run.beatsSeen == 0});
    }
    if (run.countInClicksLeft > 0)
        SendCaptureClick(t, t + EngineTimeToMs(beatDuration), beatNumber);
    ++run.beatsSeen;
    if (run.countInClicksLeft >= 0)
        --run.countInClicksLeft;
}

void OnCapturePlaybackMeasure(int16_t, int16_t)
{
    GetCapturioRun().playbackStepWanted.value = true;
}

void StopCapturePlayback()
{
    CapturioRun& run = GetCapturioRun();
    if (!run.measuresFromPlayback)
        return;
    if (run.playbackDisplayStarted && GetCaptureScreen().closePlaybackDisplay)
        GetCaptureScreen().closePlaybackDisplay();
    run.playbackDisplayStarted = false;
    PlacementState& placement = GetPlacementState();
    placement.positionCallback = nullptr;
    placement.measureCallback = nullptr;
    UserBreakCallback = g_savedBreakTest;
    g_savedBreakTest = nullptr;
    if (IsPlayRunActive())
        StopPlayback(true, kPlaySpecsChase, kPlayOutputLive, nullptr, GetPlayState(), false);
    SetPlayRunHeldQueues(0);
    RestoreCapturePlaySpecs();
    SetPlaybackTempo(run.savedPlaybackTempo);
    SetPlaybackTempoBeatUnit(run.savedPlaybackTempoUnit);
    run.playbackRunning = false;
    run.measuresFromPlayback = false;
    run.playedOrder.clear();
    ClearPlayedBeats();
}

void NextCaptureMeasure(int16_t measure, int16_t* next, int16_t* nextPass)
{
    CapturioRun& run = GetCapturioRun();
    if (run.measuresFromPlayback && !run.playedOrder.empty()) {
        const MeasPointAndPass played = run.playedOrder.front();
        run.playedOrder.pop_front();
        *next = played.measure;
        *nextPass = std::max<int16_t>(played.pass, 1);
        return;
    }
    *next = int16_t(measure + 1);
    *nextPass = 1;
}
