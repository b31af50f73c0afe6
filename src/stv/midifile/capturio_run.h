// Real-time transcription (Capturio): the user plays a MIDI instrument
// against a beat (tapped, an internal click or an external clock) and the
// score is written measure by measure while the user plays. One run at a
// time, held in module state; everything runs on the UI thread, and the
// MIDI input reaches the run only through the driver's input queue, read on
// the capture window's 50 ms timer.
#pragma once

#include <atomic>
#include <climits>
#include <cstdint>
#include <cstring>
#include <deque>
#include <memory>
#include <vector>

#include "stvmidi/midi_packet.h"
#include "velmar/entrydraw/cptr_record.h"
#include "velmar/records/play_specs.h"
#include "velmar/playback/time_map_store.h"
#include "velmar/util/stvlist.h"
#include "win32/wintypes.h"
#include "resources/resource_ids.h"

class KeySpec;
struct TIMESIG;

// One beat: driver ticks since the run's start, VDU since the first beat.
#pragma pack(push, 1)
struct CaptureBeat {
    int32_t time = INT_MAX;
    int32_t position = INT_MAX;
    uint8_t anchor = 0;  // the first beat, an extrapolated one, the last subdivision

    bool IsEndMark() const { return position == INT_MAX; }
};
#pragma pack(pop)
static_assert(sizeof(CaptureBeat) == 9);

// The list whose staves playback and recording walk.
constexpr uint16_t kCapturePlayList = 65400;
constexpr int32_t kCaptureRingSize = 512;
constexpr int32_t kCaptureChannels = 128;
constexpr int32_t kCaptureCarries = 16;
constexpr int16_t kCaptureNoteQueue = 0;
constexpr int16_t kCaptureClickQueue = 3;
constexpr int16_t kCaptureInputPackets = 512;
constexpr int16_t kCaptureClickPackets = 256;
// Driver states (the driver's sync modes).
enum : int32_t {
    kCaptureInternalClick = 0,
    kCaptureExternalClock = 2,
    kCapturePlaybackSync = 4,
};
// The capture window and its items.
constexpr int kCaptureWindowId = 158;
constexpr int kCaptureBeatItem = 10;
constexpr int kCaptureSubdivisionItem = 20;
constexpr int kCapturePacketGridItem = 30;
constexpr int kCaptureBeatGridItem = 40;
constexpr UINT_PTR kCaptureTimerId = 10;
constexpr UINT kCaptureTimerMs = 50;
// Messages and undo names of the run.
constexpr int kCaptureNoTargetMessage = IDS_CAPTURE_NO_TARGET_MESSAGE;
constexpr int kCaptureMeterMismatchMessage = IDS_CAPTURE_METER_MISMATCH_MESSAGE;
constexpr int kCaptureUndoName = IDS_CAPTURE_UNDO_NAME;
constexpr int kCaptureLayoutUndoName = IDS_LAYOUT_UPDATE_UNDO;
constexpr int32_t kCaptureTimerError = -177;

// One armed staff and layer of recording by channel: what it records.
struct INPUTMAP_INFO {
    int16_t staff = 0;
    int32_t slotKind = 0;
    int16_t layer = 0;
    int16_t channel = 0;  // virtual channel 0..127
};

// A held note carried over the barline, and a note-off that came after it.
struct CaptureHeldCarry {
    uint8_t key = 0;
    uint8_t channel = 0;
};

// A flag that the playback engine's hooks may touch from the driver's
// thread; a copy of the run's state copies its value.
struct CaptureFlag {
    std::atomic<bool> value{false};
    CaptureFlag() = default;
    CaptureFlag(const CaptureFlag& other) : value(other.value.load()) {}
    CaptureFlag& operator=(const CaptureFlag& other)
    {
        value = other.value.load();
        return *this;
    }
};

struct CapturioRun {
    bool running = false;
    bool capturing = false;
    bool started = false;
    bool windowFailed = false;
    bool startFromPlaybackBar = false;
    int32_t driverState = kCaptureInternalClick;
    int32_t savedDriverState = 1;
    int16_t staff = 0;
    int16_t secondStaff = 0;
    int16_t slot = 0;
    int32_t slotKind = 0;
    int16_t layer = 0;
    int16_t measure = 1;
    int16_t pass = 1;
    int16_t startMeasure = 1;
    int32_t startPosition = 0;  // VDU in the start measure where playback starts
    int16_t countOffMeasures = 0;
    int32_t measureStart = 0;
    int32_t measureEnd = 0;
    int32_t measureDuration = 0;
    int32_t countOffVdu = 0;
    int32_t beatIntervalTicks = 0;
    int32_t tempoRatio = 0;  // 16.16 milliseconds per VDU handed to the driver
    // The last tempo record written in playback sync (incident -1: none).
    int16_t lastTempoMeasure = 0;
    int16_t lastTempoIncident = -1;
    int32_t leadTicks = 0;
    int32_t countInBeats = 0;
    int32_t nextBeatTicks = 0;
    int32_t startTicks = 0;
    int32_t savedResolution = 0;
    bool savedLayoutFlag = false;
    bool layoutSwitchedOff = false;
    bool savedClickBeats = false;
    bool savedPlayStaves = false;
    int32_t savedBeatSource = 0;
    int16_t clef = 0;
    int16_t secondClef = 0;
    bool editOpen = false;
    HWND window = nullptr;

    // Beat tracking.
    int32_t lastIntervalTicks = 0;
    int32_t lastIntervalVdu = 0;
    int32_t previousBeatTime = 0;
    int32_t previousBeatPosition = 0;
    int16_t pendingBeatLength = 0;
    int16_t pendingSubdivision = 0;
    bool pendingMeter = false;
    int32_t recordsUsed = 0;

    // The score playing along (with the play option or in playback sync).
    bool playbackRunning = false;
    bool measuresFromPlayback = false;
    bool playbackDisplayStarted = false;
    int16_t nextPlayMeasure = 1;
    int16_t nextPlayPass = 1;
    int16_t playCountOff = -1;      // the engine's count-off counter
    int16_t reportedMeasure = 0;    // the measure last reported sounding
    int16_t reportedPass = 0;
    int16_t beatsSeen = 0;
    int16_t countInClicksLeft = 0;
    uint16_t playPerformanceBits = 0;
    bool playMidiExpressions = false;
    int16_t savedPlaybackTempo = 0;
    int32_t savedPlaybackTempoUnit = 0;
    int16_t playedMeasures = 0;     // generated after the count-off
    CaptureFlag playbackBusy;
    // Set by the playback engine's measure hook, wherever it runs, as a
    // measure begins to sound; the next timer step then generates on.
    CaptureFlag playbackStepWanted;
    // The measures playback generated after the start measure, in the order
    // it plays them (repeats included): the measures the writer fills next.
    std::deque<MeasPointAndPass> playedOrder;
    // The layers this run last stored music into (staff, measure, layer), the
    // newest at writtenNext - 1: the measure two back is one of them when it
    // is stored again.
    struct WrittenFrame {
        int16_t staff = 0;
        int16_t measure = 0;
        int16_t layer = -1;
    };
    static constexpr int kWrittenFrames = 8;
    WrittenFrame writtenFrames[kWrittenFrames];
    int writtenNext = 0;
    struct SavedStaffPlaySpec {
        SC_StaffPlaySpec spec;
        int16_t staff = 0;
    };
    std::vector<SavedStaffPlaySpec> savedPlaySpecs;

    // Buffers, allocated once per run.
    std::vector<CaptureBeat> beats;
    int32_t beatRead = 0;
    int32_t beatWrite = 0;
    std::vector<MIDIPACKET> packets;
    int32_t packetRead = 0;
    int32_t packetWrite = 0;
    // Channel x key: the open record, -1 none. Allocated without a first
    // fill, since ClearHeld sets every entry.
    std::unique_ptr<int16_t[]> held;
    std::vector<int16_t> heldCount;  // per channel
    std::vector<uint8_t> channelFilter;
    STVLIST<MIDIPACKET> continuousData;  // times are VDU in the measure
    STVLIST<MIDIPACKET> tempoPackets;

    // Notes carried into the next measure.
    CaptureHeldCarry heldCarries[kCaptureCarries];
    int32_t heldCarryCount = 0;
    CPTRRECORD endedCarries[kCaptureCarries];
    int32_t endedCarryCount = 0;
    CPTRRECORD pendingCarries[kCaptureCarries];
    int32_t pendingCarryCount = 0;

    int16_t& Held(int32_t channel, int32_t key) { return held[size_t(channel) * kCaptureChannels + size_t(key)]; }
    static constexpr size_t kHeldEntries = size_t(kCaptureChannels) * kCaptureChannels;
    // No key of any channel has an open record: every entry -1, whose bytes
    // are all 0xFF, set in one go.
    void ClearHeld()
    {
        if (held)
            std::memset(held.get(), 0xFF, kHeldEntries * sizeof(int16_t));
    }
    CaptureBeat& Beat(int32_t index) { return beats[size_t(index)]; }
    static int32_t NextIndex(int32_t index) { return index + 1 >= kCaptureRingSize ? 0 : index + 1; }
};
CapturioRun& GetCapturioRun();
// Whether a run holds the document (edits by other code only note their
// reason meanwhile).
bool IsCapturioCapturing();

// ---- The run and its window ----
void StartCapturioRun(bool startFromPlaybackBar);
bool AllocateCaptureBuffers();
void FreeCaptureBuffers();
void OpenCaptureWindow(bool startFromPlaybackBar);
void CloseCaptureWindow();
INT_PTR CaptureWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, void* userData);
bool BeginCapture(bool startFromPlaybackBar, KeySpec& keySpec, TIMESIG& timeSig);
void EndCapture();
void CaptureTick(bool flush, KeySpec& keySpec, TIMESIG& timeSig);
void BuildChannelFilter();
// Recording by channel: every staff and layer armed with an input channel
// in the staves' recording inputs.
void BuildCaptureInputMap();
void FreeCaptureInputMap();
const std::vector<INPUTMAP_INFO>& GetCaptureInputMap();
bool IsAudioTrackCapture();
bool HasCaptureTarget(bool startFromPlaybackBar);
// The record target's staff; its layer in *layer, -1 when none was chosen.
int16_t GetCaptureStaff(int16_t* layer);
// The record target of every mode but recording by channel, kept with the
// staves' recording inputs (staff 0: none; layer -1: the current layer).
void SetCaptureTarget(int16_t staff, int16_t layer);
// The run's key context and time signature, loaded at its start and at
// every new measure.
KeySpec& GetCaptureKeySpec();
TIMESIG& GetCaptureTimeSig();

// ---- Input and beat tracking ----
bool ReadCaptureInput();
// One received packet: taken by the start and beat logic, or stored for
// placing when it is music the run records.
void OfferCapturedPacket(const MIDIPACKET& packet);
bool PlaceCapturedEvents(int32_t* measureDuration, bool extrapolate);
void AdvanceBeatClock();
bool SendCaptureClick(int32_t beatTicks, int32_t nextBeatTicks, int16_t beatNumber);
bool AddCaptureBeat(int32_t ticks, bool first);
struct CaptureTrigger;
bool MatchTrigger(const MIDIPACKET& packet, const CaptureTrigger& trigger, bool exact);
bool MatchStartTrigger(const MIDIPACKET& packet);
bool MatchMeterKey(const MIDIPACKET& packet, int* index);
void DrawCaptureCell(int32_t ringIndex, int itemId, bool filled);
// Clears the two rings and the held-note tables as a run starts.
void ResetCaptureInput();

// ---- The screen while capturing ----
// Played notes are drawn at once as plain note heads on the current
// tracker's staff, before their measure is notated; with the follow option
// the staff's tracker of each new measure becomes current. The drawing is
// the program's (capturio_display.cpp installs it as the program loads);
// without it nothing is drawn.
struct CaptureScreen {
    void (*showNote)(const CPTRRECORD& record) = nullptr;
    void (*followMeasure)(int16_t staff, int16_t measure, int32_t measureDuration) = nullptr;
    void (*prepareMeasure)(int32_t measureDuration) = nullptr;
    // As a run begins: with the follow option the staff's tracker of the
    // start measure becomes current; without it no tracker stays current.
    void (*beginRun)(bool follow, int16_t staff, int16_t measure, int32_t measureDuration) = nullptr;
    // In playback sync the playback display follows the music: it starts at
    // the run's start (the staff's measure brought into sight first), is
    // updated as playback moves on and closes with the run.
    void (*startPlaybackDisplay)(int16_t staff, int16_t measure, int16_t pass) = nullptr;
    void (*updatePlaybackDisplay)() = nullptr;
    void (*closePlaybackDisplay)() = nullptr;
    // As a run ends: the music window shows the staff's measure the run
    // ended in, every view is drawn again and the playback bar's display
    // shows the run's start.
    void (*endRun)(int16_t staff, int16_t measure) = nullptr;
    // Recording by channel: the tracker of each armed staff in the measure
    // made current in turn.
    void (*showInputStaves)(int16_t measure) = nullptr;
};
CaptureScreen& GetCaptureScreen();
struct IMTRACKER;
// The screen mapping of the tracker's measure: device pixels per VDU (16.16
// fixed point) and the staff's middle line; false without that tracker.
bool PrepareCaptureNoteDrawing(int32_t trackerIndex, int32_t measureDuration);
// A note head for the record at its start in the prepared measure; in the
// fixed split a key below the split point goes onto the second staff's
// tracker of the measure when it has one.
void DrawCapturedNote(const CPTRRECORD& record, int32_t trackerIndex, const IMTRACKER& tracker);

// ---- Playback during a run ----
// The score plays while the user records: the run starts the play engine
// with hooks of its own, keeps playback a few measures ahead of the measure
// sounding, takes its beats from the played beats and lets the writer
// follow the order in which playback visits measures.
// False when playback could not start: the run then takes its input
// without beats.
bool StartCapturePlayback(int16_t countInBeats);
void PrimeCapturePlayback();
int16_t CaptureMeasuresAhead();
void CapturePlaybackStep();
bool PlayNextCaptureMeasure();
void StopCapturePlayback();
void OnCapturePlaybackBeat(int32_t ticks, int32_t beatDuration, int16_t beatNumber);
void OnCapturePlaybackMeasure(int16_t measure, int16_t pass);
void SaveCapturePlaySpecs();
void RestoreCapturePlaySpecs();
// The next measure the writer fills: the next one playback generated, or
// the one after `measure` on pass 1 when playback gave none.
void NextCaptureMeasure(int16_t measure, int16_t* next, int16_t* nextPass);

// ---- The measure writer ----
int32_t TranscribeCapturedMeasure(int32_t measureDuration, bool final, KeySpec& keySpec, TIMESIG& timeSig);
void CarryEndedNote(int32_t endPosition, int16_t recordIndex, int32_t measureDuration);
void AppendCaptureMeasure(int16_t lastMeasure, int16_t lastPass);
void FillQuantizeBeats(int32_t measureDuration);
void PrepareRecordsForQuantize(int32_t measureDuration);
void SaveCapturedContinuousData(int16_t staff, int16_t measure, int16_t channel);
void ClearCaptureCarries();
