// The run itself: its start checks, the capture buffers, the modeless
// capture window with its 50 ms timer, the driver set-up for input and the
// one undo edit that holds everything the run writes.
#include "stv/midifile/capturio_run.h"

#include <algorithm>

#include "stv/midifile/capturio_options.h"
#include "velmar/db/undo_edit.h"
#include "velmar/records/key_spec.h"
#include "velmar/layout/iulist.h"
#include "velmar/records/mspec.h"
#include "velmar/records/timesig.h"
#include "velmar/layout/shown_clef.h"
#include "velmar/layout/layout_update.h"
#include "velmar/midifile/beat_grid.h"
#include "velmar/options/quantize_settings.h"
#include "velmar/options/transcription_record_mode.h"
#include "velmar/midifile/transcription_split.h"
#include "velmar/mixer/instrument_list_model.h"
#include "velmar/mixer/staff_layer_inputs.h"
#include "velmar/options/document_option_switches.h"
#include "velmar/options/playback_transport_options.h"
#include "velmar/options/click_settings.h"
#include "velmar/parts/measure_pickup.h"
#include "velmar/reports/current_tracker.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/playback/host_playback_events.h"
#include "velmar/playback/midi_thru.h"
#include "velmar/playback/playback_time_map.h"
#include "velmar/records/tempo_records.h"
#include "stv/midifile/capto_last_tempo.h"
#include "velmar/playback/tempo_conversions.h"
#include "stvmidi/driver_exports.h"
#include "velmar/playback/playback_data_change.h"
#include "velmar/playback/run_state.h"
#include "velmar/playback/stv_midi_binding.h"
#include "velmar/spacing/auto_respace.h"
#include "velmar/text/lyric_smart_shapes.h"
#include "velmar/util/app_globals.h"
#include "velmar/dialogs/dialog_bool.h"
#include "velmar/util/engine_errors.h"
#include "velmar/records/layers.h"
#include "velmar/util/platform_services.h"
#include "velmar/layout/view_mode.h"
#include "win32/winuser.h"

namespace {

CapturioRun g_run;
KeySpec g_runKey(uint16_t(0));
TIMESIG g_runTimeSig;
std::vector<INPUTMAP_INFO> g_inputMap;

// The audio row of the instrument list.
constexpr int16_t kCaptureAudioRow = 0x7FFF;
// Input the run reads: notes, controllers, programs, pressure, the wheel;
// and the system messages of a clock.
constexpr int16_t kCaptureKindFilter = 0x84;
constexpr int16_t kCaptureSystemFilter = int16_t(0xE3FF);

void RestoreBeatOptions()
{
    CaptureOptions& options = GetCaptureOptions();
    options.clickBeats = g_run.savedClickBeats;
    options.playStaves = g_run.savedPlayStaves;
    options.beatSource = g_run.savedBeatSource;
}

bool FailBegin(bool restoreOptions)
{
    FreeCaptureInputMap();
    if (restoreOptions)
        RestoreBeatOptions();
    if (g_run.editOpen) {
        CancelUndoEdit();
        g_run.editOpen = false;
    }
    g_run.capturing = false;
    SetRealTimeRecording(false);
    return false;
}

// The staff below the recorded one in the score, for the second hand.
int16_t FollowingStaff(int16_t staff)
{
    const int16_t slot = GetSlotFromInst(kScoreIUList, staff);
    return slot > 0 ? GetInstFromSlot(kScoreIUList, slot + 1) : 0;
}

// The instrument list's row of a staff; the audio row (its first) for the
// audio staff; -1 when the list has none.
int16_t InstrumentListRowOf(int16_t staff)
{
    const InstrumentListModel& model = GetInstrumentListModel();
    if (staff != kCaptureAudioRow)
        return model.RowOfStaff(staff);
    for (int16_t row = 0; row < model.GetRowCount(); ++row) {
        if (model.GetRowKind(row) == kModelAudioRow)
            return row;
    }
    return -1;
}

bool SameMeter(const TIMESIG& a, const TIMESIG& b)
{
    if (a.GetMeasureDuration() != b.GetMeasureDuration())
        return false;
    return a.GetBeatDuration(0) == b.GetBeatDuration(0);
}

// The score laid out once, as its own undo step; after a run the lyric
// lines follow the new music in the same step.
void LayOutAsOneStep(bool updateLyrics)
{
    StartUndoEdit(kCaptureLayoutUndoName, 0, 0, nullptr, 0, nullptr);
    UpdateLayoutFromMeasure(true, 1, -1, false, false);
    if (updateLyrics)
        UpdateLyricSmartShapes(true, true, 0, false, false);
    EndUndoEdit(0, 0);
}

// In page view the layout does not follow each written measure during a
// run; the option comes back afterwards.
void SwitchLayoutOff()
{
    g_run.layoutSwitchedOff = false;
    if (GetCurrentViewMode() != kPageViewMode)
        return;
    g_run.savedLayoutFlag = GetDocumentAutomaticLayout();
    g_run.layoutSwitchedOff = true;
    SetDocumentAutomaticLayout(false);
    if (g_run.savedLayoutFlag)
        LayOutAsOneStep(false);
}

void RestoreLayout(bool layOut)
{
    if (!g_run.layoutSwitchedOff)
        return;
    g_run.layoutSwitchedOff = false;
    SetDocumentAutomaticLayout(g_run.savedLayoutFlag);
    if (layOut && g_run.savedLayoutFlag)
        LayOutAsOneStep(true);
}

// The beat rate of the last tempo a playback-sync run wrote, for the user
// to confirm or correct; a changed rate rewrites the record.
void AskLastCaptureTempo()
{
    if (g_run.lastTempoIncident < 0)
        return;
    TempoDef record;
    if (!LoadTempoRecord(&record, g_run.lastTempoMeasure, g_run.lastTempoIncident))
        return;
    const uint32_t reso = StvMidiBinding::StvResoMIDI();
    const int16_t R = int16_t(reso != 0 ? reso : kDefaultMidiResolution);
    TIMESIG meter;
    meter.SetForStaffMeasure(g_run.staff, g_run.lastTempoMeasure);
    const int32_t rate = meter.TempoToBeatRate(TempoValueForTickRate(record, R));
    SetCaptoLastTempo(rate);
    if (RunCaptoLastTempoDialog(MainWindowHandle) != 1 || GetCaptoLastTempo() == rate)
        return;
    record.ratio = meter.BeatRateToTempo(GetCaptoLastTempo());
    record.tickRate = R;
    record.flags = uint16_t(record.flags & ~1u);
    SaveTempoRecord(record, g_run.lastTempoMeasure, g_run.lastTempoIncident);
}

}  // namespace

CapturioRun& GetCapturioRun()
{
    return g_run;
}

CaptureScreen& GetCaptureScreen()
{
    static CaptureScreen screen;
    return screen;
}

bool IsCapturioCapturing()
{
    return g_run.capturing;
}

KeySpec& GetCaptureKeySpec()
{
    return g_runKey;
}

TIMESIG& GetCaptureTimeSig()
{
    return g_runTimeSig;
}

void SetCaptureTarget(int16_t staff, int16_t layer)
{
    WriteRecordTarget(staff, layer);
}

int16_t GetCaptureStaff(int16_t* layer)
{
    const RecordTarget target = ReadRecordTarget();
    const int16_t staff = target.staff > 0 ? target.staff : int16_t(0);
    if (layer)
        *layer = staff > 0 ? target.layer : -1;
    return staff;
}

void FreeCaptureInputMap()
{
    g_inputMap.clear();
}

const std::vector<INPUTMAP_INFO>& GetCaptureInputMap()
{
    return g_inputMap;
}

void BuildCaptureInputMap()
{
    g_inputMap.clear();
    const IULIST slots(kCapturePlayList);
    // Slot 1 of the list is a placeholder.
    for (int32_t index = 1; index < slots.GetCount(); ++index) {
        const INSTUSED& slot = slots.GetItems()[index];
        if (slot.inst == 0)
            break;
        // Audio tracks are not recorded into.
        if (slot.slotKind == kInstSlotNonStaff)
            continue;
        StaffLayerInputs inputs;
        inputs.Load(slot.inst);
        const auto usable = [](int16_t channel) { return channel >= 0 && channel < kCaptureChannels; };
        if (inputs.words[0] & 1) {
            if (usable(inputs.words[1]))
                g_inputMap.push_back({slot.inst, 0, GetCurrentLayer(), inputs.words[1]});
            continue;
        }
        for (int16_t layer = 0; layer < 4; ++layer) {
            if ((inputs.words[0] & (1 << (layer + 1))) && usable(inputs.words[2 + layer]))
                g_inputMap.push_back({slot.inst, 0, layer, inputs.words[2 + layer]});
        }
    }
}

bool HasCaptureTarget(bool startFromPlaybackBar)
{
    // Without screen trackers the record target is the staff in every mode
    // but recording by channel, from the playback bar or not.
    (void)startFromPlaybackBar;
    if (GetTranscriptionRecordMode() == kCaptureModeByChannel)
        return !g_inputMap.empty();
    return GetCaptureStaff(nullptr) > 0;
}

bool IsAudioTrackCapture()
{
    return GetTranscriptionRecordMode() == kCaptureModeOneStaff && g_run.slotKind == 1;
}

void BuildChannelFilter()
{
    std::fill(g_run.channelFilter.begin(), g_run.channelFilter.end(), uint8_t(0));
    if (g_run.channelFilter.empty())
        return;
    if (GetTranscriptionRecordMode() == kCaptureModeByChannel) {
        for (const INPUTMAP_INFO& entry : g_inputMap)
            g_run.channelFilter[size_t(entry.channel >= 0 && entry.channel < kCaptureChannels ? entry.channel : 0)] = 1;
        return;
    }
    const int32_t c = GetCaptureOptions().recordChannel;
    if (c == 0) {
        std::fill(g_run.channelFilter.begin(), g_run.channelFilter.end(), uint8_t(1));
        return;
    }
    g_run.channelFilter[size_t(c - 1 >= 0 && c - 1 < kCaptureChannels ? c - 1 : 0)] = 1;
}

bool AllocateCaptureBuffers()
{
    FreeCaptureBuffers();
    if (GetQuantizeSettings().fqMode != 0 && !StartQuantizer())
        return false;
    if (!InitTranscriptionLists() || !SideCptrList.SetCount(kMainCptrListRecords, true)) {
        FreeCaptureBuffers();
        return false;
    }
    try {
        g_run.beats.assign(kCaptureRingSize, CaptureBeat{});
        g_run.held.reset(new int16_t[CapturioRun::kHeldEntries]);
        g_run.ClearHeld();
        g_run.heldCount.assign(kCaptureChannels, int16_t(0));
        g_run.channelFilter.assign(kCaptureChannels, uint8_t(0));
        g_run.packets.assign(kCaptureRingSize, MIDIPACKET{});
    } catch (...) {
        FreeCaptureBuffers();
        return false;
    }
    MainCptrList.At(0)->Clear();
    MainCptrList.At(0)->start = INT_MAX;
    MainCptrList.At(0)->end = INT_MAX;
    SideCptrList.At(0)->start = SideCptrList.At(0)->end = INT_MAX;
    return true;
}

void FreeCaptureBuffers()
{
    g_run.beats.clear();
    g_run.beats.shrink_to_fit();
    g_run.held.reset();
    g_run.heldCount.clear();
    g_run.channelFilter.clear();
    g_run.packets.clear();
    g_run.packets.shrink_to_fit();
    ClearTranscriptionLists();
    EndQuantizer();
}

void StartCapturioRun(bool startFromPlaybackBar)
{
    if (g_run.running)
        return;
    // The plug-in host prepares as for playback: a run may play the score.
    HostOnPlaybackPrepare();
    g_run.running = true;
    if (!startFromPlaybackBar) {
        // The instrument list shows whether the staff measure made current
        // records the audio row: that is recording into all staves.
        const IMTREPORTLIST* trackers = GetCurrentTrackerList();
        if (const IMTRACKER* tracker = trackers ? trackers->GetTracker(GetCurrentTracker()) : nullptr)
            GetInstrumentListModel().SyncMultiRecordMode(tracker->staff == kCaptureAudioRow);
    }
    if (GetTranscriptionRecordMode() == kCaptureModeByChannel)
        BuildCaptureInputMap();
    if (!HasCaptureTarget(startFromPlaybackBar)) {
        FreeCaptureInputMap();
        StvMessageBox(MainWindowHandle, MB_ICONWARNING | MB_OK, kCaptureNoTargetMessage);
        g_run.running = false;
        return;
    }
    SwitchLayoutOff();
    if (AllocateCaptureBuffers()) {
        OpenCaptureWindow(startFromPlaybackBar);
        return;
    }
    g_run.running = false;
    RestoreLayout(false);
}

void OpenCaptureWindow(bool startFromPlaybackBar)
{
    g_run.startFromPlaybackBar = startFromPlaybackBar;
    if (MainWindowHandle)
        EnableWindow(MainWindowHandle, FALSE);
    HWND window = CreateModelessDialog(MainWindowHandle, kCaptureWindowId, CaptureWindowProc, nullptr, nullptr);
    if (!window || g_run.windowFailed) {
        if (window)
            g_run.window = window;
        CloseCaptureWindow();
        g_run.running = false;
        RestoreLayout(false);
        return;
    }
    ShowWindow(window, SW_SHOWNORMAL);
    // Placed once shown: showing a dialog centres it on its owner.
    if (!GetCaptureOptions().showWindow)
        MoveWindow(window, -20, -20, 5, 5, FALSE);
}

void CloseCaptureWindow()
{
    HWND window = g_run.window;
    if (window)
        KillTimer(window, kCaptureTimerId);
    if (MainWindowHandle)
        EnableWindow(MainWindowHandle, TRUE);
    g_run.window = nullptr;
    if (window)
        DestroyWindow(window);
    FreeCaptureBuffers();
}

INT_PTR CaptureWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM, void*)
{
    switch (message) {
    case WM_INITDIALOG: {
        g_run.windowFailed = false;
        g_run.window = window;
        if (!SetTimer(window, kCaptureTimerId, kCaptureTimerMs, nullptr)) {
            g_run.running = false;
            g_run.windowFailed = true;
            ReportVelmarError(kCaptureTimerError);
            return TRUE;
        }
        if (!BeginCapture(g_run.startFromPlaybackBar, g_runKey, g_runTimeSig)) {
            g_run.running = false;
            g_run.windowFailed = true;
            return TRUE;
        }
        SetCapture(window);
        if (!GetCaptureOptions().showWindow)
            MoveWindow(window, -20, -20, 5, 5, FALSE);
        return TRUE;
    }
    case WM_TIMER:
        if (wParam == kCaptureTimerId && g_run.capturing)
            CaptureTick(false, g_runKey, g_runTimeSig);
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) != IDCANCEL)
            return FALSE;
        [[fallthrough]];
    case WM_LBUTTONDOWN: {
        // Ctrl held: the unfinished measure is left unwritten.
        const bool flush = (GetKeyState(VK_CONTROL) & 0x8000) == 0;
        if (g_run.capturing)
            CaptureTick(flush, g_runKey, g_runTimeSig);
        EndCapture();
        CloseCaptureWindow();
        ReleaseCapture();
        return message == WM_COMMAND ? TRUE : FALSE;
    }
    case WM_ACTIVATEAPP:
        if (g_run.running) {
            EndCapture();
            CloseCaptureWindow();
            ReleaseCapture();
        }
        return FALSE;
    default: return FALSE;
    }
}

bool BeginCapture(bool startFromPlaybackBar, KeySpec& keySpec, TIMESIG& timeSig)
{
    CaptureOptions& options = GetCaptureOptions();
    const int32_t mode = GetTranscriptionRecordMode();
    int16_t targetLayer = -1;
    g_run.staff = GetCaptureStaff(&targetLayer);
    if (mode == kCaptureModeByChannel)
        g_run.staff = g_inputMap.empty() ? int16_t(0) : g_inputMap.front().staff;
    // A staff measure the user made current (a click in the score) is where
    // the run records; without the playback bar's start the run starts at
    // that measure and the bar moves there.
    const IMTREPORTLIST* trackers = GetCurrentTrackerList();
    const IMTRACKER* tracker = trackers ? trackers->GetTracker(GetCurrentTracker()) : nullptr;
    if (tracker && tracker->staff > 0) {
        g_run.staff = tracker->staff;
        if (!startFromPlaybackBar && tracker->measure > 0) {
            PlaybackStartPosition = MeasPos(tracker->measure, 0);
            PlaybackStartPass = 1;
        }
    }
    g_run.startMeasure = PlaybackStartPosition.measure > 0 ? PlaybackStartPosition.measure : 1;
    g_run.measure = g_run.startMeasure;
    g_run.pass = std::max<int16_t>(PlaybackStartPass, 1);
    if (g_run.staff <= 0)
        return false;
    g_run.slotKind = g_run.staff == kCaptureAudioRow ? 1 : 0;
    g_run.slot = g_run.slotKind == 1 ? 0 : GetSlotFromInst(kScoreIUList, g_run.staff);
    g_run.startFromPlaybackBar = startFromPlaybackBar;

    StartUndoEdit(kCaptureUndoName, 1, 0, nullptr, 0, nullptr);
    g_run.editOpen = true;
    g_run.savedClickBeats = options.clickBeats;
    g_run.savedPlayStaves = options.playStaves;
    g_run.savedBeatSource = options.beatSource;
    if (g_run.staff == kCaptureAudioRow)
        options.beatSource = kCaptureBeatsFollowPlayback;

    // In playback sync the driver's clock starts at the tempo written at
    // the start.
    g_run.tempoRatio = 0;
    g_run.lastTempoMeasure = 0;
    g_run.lastTempoIncident = -1;
    // The instrument list marks the row being recorded (by channel every
    // armed row is marked already). A row marked for one of its layers keeps
    // that choice.
    if (!startFromPlaybackBar && mode != kCaptureModeByChannel) {
        InstrumentListModel& model = GetInstrumentListModel();
        const int16_t row = InstrumentListRowOf(g_run.staff);
        if (row >= 0 && model.GetRowRecordState(row) == 0)
            model.SyncRowRecordArmed(row, true);
    }
    if (options.beatSource == kCaptureBeatsFollowPlayback) {
        int32_t inverse = 0;
        int32_t rate = 0;
        if (GetTempoAtPosition(MeasPos(g_run.measure, 0), &inverse, &rate) && rate > 0)
            g_run.tempoRatio = inverse;
    }
    // No count-off with an outside clock, in playback sync or when tapping.
    const bool noCountOff = (options.clickBeats && options.beatSource == kCaptureBeatsExternalClock) ||
                            options.beatSource == kCaptureBeatsFollowPlayback || options.IsTapMode();
    g_run.countOffMeasures = noCountOff ? int16_t(0) : ClickSettings::GetZero();
    g_run.layer = targetLayer >= 0 && targetLayer <= 3 ? targetLayer : GetCurrentLayer();
    // What the user plays is echoed on the instrument of the staff (or of
    // each armed staff and layer) recorded into.
    if (mode == kCaptureModeByChannel) {
        for (const INPUTMAP_INFO& entry : g_inputMap) {
            if (entry.channel >= 0 && entry.channel < kCaptureChannels)
                UpdateEchoMapForStaff(entry.staff, entry.layer, entry.channel);
        }
    } else {
        UpdateEchoMapForStaff(g_run.staff, g_run.layer, -1);
    }
    if (IsAudioTrackCapture())
        return FailBegin(true);
    MSPEC spec;
    if (!spec.Load(g_run.measure))
        return FailBegin(true);
    timeSig.SetForStaffMeasure(g_run.staff, g_run.measure);
    g_run.secondStaff = 0;
    if (mode == kCaptureModeFixedSplit || mode == kCaptureModeFloatingSplit) {
        g_run.secondStaff = FollowingStaff(g_run.staff);
        if (g_run.secondStaff <= 0) {
            WarningBeep();
            return FailBegin(true);
        }
        TIMESIG second;
        second.SetForStaffMeasure(g_run.secondStaff, g_run.measure);
        if (!SameMeter(timeSig, second)) {
            StvMessageBox(MainWindowHandle, MB_ICONWARNING | MB_OK, kCaptureMeterMismatchMessage);
            return FailBegin(true);
        }
        ClearHeldKeys();
    }
    if (mode == kCaptureModeByChannel) {
        std::stable_sort(g_inputMap.begin(), g_inputMap.end(),
                         [](const INPUTMAP_INFO& a, const INPUTMAP_INFO& b) { return a.channel < b.channel; });
        for (const INPUTMAP_INFO& entry : g_inputMap) {
            TIMESIG other;
            other.SetForStaffMeasure(entry.staff, g_run.measure);
            if (!SameMeter(timeSig, other)) {
                StvMessageBox(MainWindowHandle, MB_ICONWARNING | MB_OK, kCaptureMeterMismatchMessage);
                return FailBegin(true);
            }
        }
    }

    g_run.capturing = true;
    QuantizeSettings& quantize = GetQuantizeSettings();
    g_run.savedResolution = quantize.resolution;
    if (!options.tapTrigger.setByMeterKey)
        options.tapTrigger.subdivision = int16_t(quantize.resolution);
    if (g_run.window) {
        SetDlgItemInt(g_run.window, kCaptureBeatItem, UINT(options.tapTrigger.beatLength), TRUE);
        SetDlgItemInt(g_run.window, kCaptureSubdivisionItem, UINT(options.tapTrigger.subdivision), TRUE);
    }
    SetRealTimeRecording(true);
    g_run.countOffVdu = 0;
    ResetCaptureInput();
    ClearCaptureCarries();
    BuildChannelFilter();
    MainCptrList.At(0)->Clear();
    MainCptrList.At(0)->start = MainCptrList.At(0)->end = INT_MAX;

    g_run.clef = GetClefAtPosition(g_run.staff, g_run.measure, 0);
    if (g_run.secondStaff > 0)
        g_run.secondClef = GetClefAtPosition(g_run.secondStaff, g_run.measure, 0);
    keySpec = KeySpec(g_run.staff, g_run.measure);
    g_run.measureDuration = timeSig.GetMeasureDuration();
    g_run.countOffVdu = g_run.measureDuration * g_run.countOffMeasures;
    g_run.measureStart = g_run.countOffVdu;
    g_run.measureEnd = g_run.measureDuration + g_run.countOffVdu;
    // Playback that drives the run starts where a pickup's music does: the
    // measure's first beat then lies that far before the run's first one.
    g_run.startPosition = 0;
    if (options.beatSource == kCaptureBeatsFollowPlayback && GetPickupValue(g_run.measure) > 0) {
        g_run.startPosition = GetPickupStartPos(g_run.measure);
        g_run.countOffVdu = -g_run.startPosition;
        g_run.measureStart = g_run.countOffVdu;
        g_run.measureEnd = g_run.measureDuration + g_run.countOffVdu;
    }
    if (GetCaptureScreen().beginRun)
        GetCaptureScreen().beginRun(options.followMusic, g_run.staff, g_run.measure, g_run.measureDuration);

    uint32_t reso = StvMidiBinding::StvResoMIDI();
    if (reso == 0)
        reso = kDefaultMidiResolution;
    const int32_t beat = std::max<int32_t>(options.tapTrigger.beatLength, 1);
    if (options.clickBeats && options.beatSource == kCaptureBeatsExternalClock) {
        g_run.driverState = kCaptureExternalClock;
        g_run.beatIntervalTicks = options.tapTrigger.beatLength;
        g_run.leadTicks = 0;
    } else if (options.beatSource == kCaptureBeatsFollowPlayback) {
        // The driver's time is the music's own position (VDU).
        g_run.driverState = kCapturePlaybackSync;
        g_run.beatIntervalTicks = options.tapTrigger.beatLength;
        g_run.leadTicks = 0;
    } else {
        g_run.driverState = kCaptureInternalClick;
        const int32_t T = std::max<int32_t>(GetCaptureTempo(), 1);
        const int32_t perBeat = int32_t(reso) * 60 / T;
        g_run.beatIntervalTicks = perBeat;
        g_run.countInBeats = g_run.measureDuration / beat * g_run.countOffMeasures;
        g_run.leadTicks = perBeat * quantize.resolution / beat / 2;
    }
    g_run.nextBeatTicks = 0;
    g_run.startTicks = 0;
    g_run.started = false;

    StvMidiBinding::StvAllocMIDI(kCaptureNoteQueue, kCaptureInputPackets);
    // The count-in of playback clicks on the same queue as the run's own.
    if (options.clickBeats || options.playStaves)
        StvMidiBinding::StvAllocMIDI(kCaptureClickQueue, kCaptureClickPackets);
    // The driver's clock runs at the run's tempo in the start measure's
    // meter.
    if (g_run.tempoRatio == 0)
        g_run.tempoRatio = InvertTempoRatio(timeSig.BeatsPerMinuteToTempo(std::max<int32_t>(GetCaptureTempo(), 1)));
    StvMidiBinding::StvSyncMIDI(int16_t(g_run.driverState));
    const MidiSyncOptions sync{1, -1, 1, 0, g_run.tempoRatio, 0, 0};
    StvMidiBinding::StvSetSyncOptions(&sync);
    StvMidiBinding::StvFilterMIDI(kCaptureKindFilter, kCaptureSystemFilter);
    g_run.lastIntervalTicks = g_run.lastIntervalVdu = 0;
    g_run.playedOrder.clear();
    if (g_run.driverState == kCapturePlaybackSync) {
        // Playback follows the player's taps from the start; the run starts
        // with the first of them.
        if (StartCapturePlayback(0)) {
            PrimeCapturePlayback();
            if (GetCaptureScreen().startPlaybackDisplay) {
                GetCaptureScreen().startPlaybackDisplay(g_run.staff, g_run.measure, g_run.pass);
                g_run.playbackDisplayStarted = true;
            }
        }
        return true;
    }
    if (options.playStaves) {
        // The play engine starts the driver's clock; its first measures are
        // generated once the run starts.
        StartCapturePlayback(int16_t(std::clamp<int32_t>(g_run.countInBeats, 0, 0x7FFF)));
        return true;
    }
    StvMidiBinding::StvStartMIDI(true);
    StvMidiBinding::StvTimeMIDI(true);
    return true;
}

void CaptureTick(bool flush, KeySpec& keySpec, TIMESIG& timeSig)
{
    while (ReadCaptureInput()) {
        // A packet that waits for a later beat waits for the next tick: the
        // loop never spins on input it cannot place yet.
        if (!PlaceCapturedEvents(&g_run.measureDuration, flush)) {
            flush = false;
            break;
        }
        MSG waiting{};
        if (!flush && g_run.window && PeekMessageA(&waiting, g_run.window, 0, 0, PM_NOREMOVE))
            break;
    }
    if (!flush || g_run.beats.empty())
        return;
    while (!g_run.Beat(g_run.beatRead).IsEndMark() && g_run.measureEnd <= g_run.Beat(g_run.beatRead).position)
        g_run.measureDuration = TranscribeCapturedMeasure(g_run.measureDuration, false, keySpec, timeSig);
    if (!g_run.Beat(g_run.beatRead).IsEndMark())
        TranscribeCapturedMeasure(g_run.measureDuration, true, keySpec, timeSig);
}

void EndCapture()
{
    const bool sync = g_run.driverState == kCapturePlaybackSync;
    StopCapturePlayback();
    StvMidiBinding::StvKillMIDI(false);
    StvMidiBinding::StvXmitEmpty(true);
    StvMidiBinding::StvStopMIDI();
    StvMidiBinding::StvFreeMIDI(kCaptureNoteQueue);
    StvMidiBinding::StvFreeMIDI(kCaptureClickQueue);
    FreeCaptureInputMap();
    StvMidiBinding::StvFilterMIDI(0, 0);
    g_run.driverState = g_run.savedDriverState;
    StvMidiBinding::StvSyncMIDI(1);
    if (g_run.capturing)
        GetQuantizeSettings().resolution = g_run.savedResolution;
    g_run.capturing = false;
    g_run.running = false;
    SetRealTimeRecording(false);
    // What the run changed reaches playback now, as part of the run's step.
    int32_t reason = 0;
    if (TakePendingDataChange(&reason))
        PlaybackDataChanged(char(reason), 1);
    RestoreLayout(true);
    if (sync && g_run.editOpen)
        AskLastCaptureTempo();
    RestoreBeatOptions();
    if (g_run.editOpen)
        AutoRespaceMeasures(g_run.startMeasure, g_run.measure, 0);
    if (g_run.editOpen) {
        EndUndoEdit(0, 0);
        g_run.editOpen = false;
        if (GetCaptureScreen().endRun)
            GetCaptureScreen().endRun(g_run.staff, g_run.measure);
    }
}
