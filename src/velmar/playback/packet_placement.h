// Packet placement: the step that turns play packets into driver packets.
// The run fills the play-packet queue on the UI thread; on every tick the
// driver's timer thread calls QMCB_PlacePacketsOnMIDIQueue, which takes the
// packets due within a short look-ahead, converts each with
// SendDuePlayPackets (routes, doublings, transposition, patches,
// controllers, tempo, measure marks) and hands the results to driver queue
// 2. The same conversion serves the silent advance that chases the state
// before a start position and records the time map, and the paced placement
// from packet files. Times are in the driver's time base (milliseconds, or
// engine units in the external sync modes 2 and 4); positions in engine
// units from the start of the run.
#pragma once

#include <cstdint>

#include "stvmidi/midi_packet.h"
#include "velmar/plugins/host_api.h"
#include "velmar/playback/play_packet.h"

class PlayState;

// The driver queue that placement fills, and the one where the followed
// staff's notes go in tap-tempo sync.
constexpr int16_t kPlacementQueue = 2;
constexpr int16_t kTapBeatsQueue = 6;
// How far ahead of the driver's clock packets are placed.
constexpr int32_t kPlacementLookAhead = 10;
constexpr int32_t kPlacementLookAheadTapSync = 8192;
// A driver packet with this time goes out at once.
constexpr int32_t kPlacementTimeAtOnce = int32_t(0x80000000u);
// A staff number that is never sent.
constexpr int16_t kPlayPacketNoStaff = 0x7FFF;
// The fraction added per MIDI clock: 24 clocks per 1024 engine units.
constexpr int32_t kMidiClockStep = 0x2AAAAA;
// ReleaseRouteNotes with this bit releases every route.
constexpr int32_t kReleaseAllRoutes = 0x8000;

// Bits of the chase mask: the kinds the chase sends at once.
enum : uint16_t {
    kChasePatches = 0x0001,
    kChaseControllers = 0x0002,
    kChasePitchBend = 0x0004,
    kChasePressure = 0x0008,
    kChaseAll = 0x000F,
};

// Called for every beat packet played: due time, beat unit, beat number.
using PlacementPositionCallback = void (*)(int32_t dueTime, int32_t beatUnit, int16_t beat);
// Called for every measure mark sent to the driver: the measure and its
// repeat pass. It runs wherever placement runs (the driver's timer thread
// when playing live), so it must not generate packets itself.
using PlacementMeasureCallback = void (*)(int16_t measure, int16_t pass);

// The last measure mark placed.
struct PlacementMarkLatch {
    int16_t measure = 0;
    int32_t position = 0;   // run position of the mark
    int32_t inMeasure = 0;  // the mark's position inside its measure
    int16_t pass = 0;
};

// The state placement advances; one for the process. Plain values shared
// with the UI thread, which writes them only while placing is not active.
struct PlacementState {
    bool placingActive = false;
    int32_t syncMode = 1;
    int32_t lastPosition = 0;
    int32_t lastPositionCopy = 0;  // the copy other parts read
    int32_t lastTime = 0;
    double lastTimeExact = 0.0;
    int32_t lastComputedTime = 0;
    double tempoRateExact = 65536.0;  // the double copy of the tempo rate
    int32_t anchorTime = 0;
    int32_t anchorPosition = 0;
    int32_t nextClockPosition = 0;
    int32_t clockFraction = 0;
    int32_t clockCount = 0;
    bool sendMidiClock = false;
    bool tempoScaling = false;
    PlacementMarkLatch latch;
    bool latchFrozen = false;
    uint16_t chaseMask = 0;
    int16_t followedStaff = -1;
    PlacementPositionCallback positionCallback = nullptr;
    PlacementMeasureCallback measureCallback = nullptr;
    int32_t startTimeOffset = 0;
    // Where a run ends (a time-target advance stops past it).
    int32_t runEndPosition = 0x7FFFFFFF;
    // The time-map recording of the silent advance: whether a mark's entry
    // is open, and that mark.
    bool timeMapOpen = false;
    PlacementMarkLatch timeMapMark;
    // The position a time-target advance computed for its target.
    int32_t targetPosition = 0;
    double targetPositionExact = 0.0;
    // Packets whose staff index had no staff state (a diagnostic).
    int32_t missingStaffStates = 0;
};

PlacementState& GetPlacementState();
// Zeroes positions, times, the tempo anchor, the clock counters and the
// latch (the tempo and the settings stay).
void ResetPlacementTimes();
// Sets the tempo rate (engine units per millisecond x 65536) and its
// inverse; a rate not above 0 is taken from the document's base tempo.
void SetPlacementTempoRate(int32_t rate, double exact);

// Placement times of engine units and back, from the current tempo.
int32_t EngineTimeToMs(int32_t units);
double EngineTimeToMsExact(double units);
int32_t MsToEngineTime(int32_t ms);
double MsToEngineTimeExact(double ms);

void SetPlacementTimeAnchor(int32_t ms, double msExact);
int32_t GetPlacementTime();
double GetPlacementTimeExact();
int32_t GetLastComputedPlacementTime();
void SetPlayStartTimeOffset(int32_t offset);
int32_t GetPlayStartTimeOffset();

// The step from the last placed packet to a packet at `position`: its new
// position (never before the last one) and its time, exact and rounded.
struct PlacementStep {
    int32_t newPosition = 0;
    double exactTime = 0.0;
    int32_t time = 0;
};
PlacementStep ComputePlacementStep(int32_t position);
// Makes the step's position and times the last placed ones.
void CommitPlacementStep(const PlacementStep& step);
// The MIDI clock at the next clock position (not yet counted), and the move
// to the clock after it; false, and no move, once the clock stands at the
// last position a packet can have.
MIDIPACKET MakeNextMidiClockPacket();
bool AdvanceMidiClock();
// The clock moved and counted as AdvanceMidiClock repeated while its next
// position is not past `position`, at once: for placing without sending.
void AdvanceMidiClockPast(int32_t position);
// Whether clocks go with the packets: internal sync, or the send-clock option.
bool PlacementSendsMidiClocks();
// Sync modes 2 and 4 time packets by their positions.
bool PlacementTimesByPosition();

// Converts one play packet; false only when a transmit failed, in which
// case nothing of the packet took effect and the caller keeps it.
bool SendDuePlayPackets(bool send, int32_t dueTime, int32_t position, const PLAYPACKET* packet, PlayState& state,
                        bool recordTimeMap);

// Where the silent advance stops: up to a position (mode 1) or a time (0).
struct PlacementTarget {
    int32_t mode = 1;
    int32_t value = 0;
    bool recordTimeMap = false;
    bool send = false;
};
enum : int32_t {
    kAdvanceToTime = 0,
    kAdvanceToPosition = 1,
};
// Converts queued packets without waiting for the clock until the target;
// true when the queue ran empty or the target was reached.
bool AdvancePlayPackets(const PlacementTarget& target, PlayState& state);

// The level of a staff's meter (0..127) for the mixer.
int32_t GetPlaybackLevel(int16_t staff, int32_t index, int32_t side);

// The one way generated packets enter the play-packet queue (or, with
// collect, the playback collector). A packet already passed is dropped with
// the answer true; false when the queue (or collector) refused it.
bool QueuePlayPacket(const PLAYPACKET* packet, bool collect);

// Ends every sounding note of a route at once (kReleaseAllRoutes: all).
void ReleaseRouteNotes(int32_t route);
// Stops placing and ends every sounding note.
void HaltPlacement();

extern "C" {
// Called by the driver on its timer thread on every tick.
STVHOST_API bool QMCB_PlacePacketsOnMIDIQueue();
// The driver offers packets for approval; the program keeps them all back.
STVHOST_API bool QMCB_ApproveXmitToMididrvr(const MIDIPACKET* packet);
}
