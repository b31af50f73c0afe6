// The state of the one play run at a time: what the measure and packet
// builders read while they generate, its preparation at the start of a run
// (and of the chase and silent rendering), the waiting step every generator
// runs while the play-packet queue refuses a packet, the start of the run's
// clock after the first measure, and the movie markers queued then.
//
// Everything here runs on the UI thread. The values the driver's timer
// thread reads (clock running, the sync mode and the time conversion) live
// in the placement state; the clock-running flag is written last when the
// clock starts and cleared first when the run ends.
#pragma once

#include <cstdint>

#include "velmar/options/playback_options.h"
#include "velmar/playback/packet_placement.h"

class PlayState;

struct RunState {
    bool runActive = false;
    bool generating = false;
    int32_t generationTime = 0;          // VDU from the start of the run
    int16_t measuresBeforeClockStart = 0;
    int16_t currentMeasure = 0;
    int32_t countOffLength = 0;          // VDU; 0 without a count-off
    int32_t countOffTime = 0;            // the same in milliseconds
    int16_t countOffClicksLeft = 0;
    bool clickDuringPlayback = false;
    int32_t startTime = 0;               // milliseconds of the start position
    PlacementPositionCallback countOffClickHandler = nullptr;
    bool pendingDataChange = false;
    int32_t pendingDataChangeReason = 0;
    // The output of the run, and the silent render it feeds (when it has one).
    int32_t outputKind = 0;
    bool hasRenderTarget = false;
    PlacementTarget renderTarget;
    int32_t currentMeasureDuration = 0;  // VDU of the measure being generated
    // The time map's silent plays: measures are generated without the
    // entries of their staves.
    bool rebuildingTimeMap = false;
    PlaybackOptions options;
};

RunState& GetRunState();

bool IsPlayRunActive();
void SetPlayRunActive(bool active);
int16_t GetCurrentPlayMeasure();
int32_t GetGenerationTime();
bool IsGenerating();
int32_t GetCountOffLength();
int32_t GetCountOffTime();
// The run's clock runs (placement places packets).
bool IsRunClockRunning();

// A playback data change that arrived while the run plays waits for its end.
void NotePendingDataChange(int32_t reason);
// True (with the reason) once for a change noted during the run.
bool TakePendingDataChange(int32_t* reason);

// The movie window as the run sees it: open, synced to the score, and the
// score times at which its movie starts and ends.
struct RunMovieSettings {
    bool windowOpen = false;
    bool syncOn = false;
    int32_t movieStart = 0;
    int32_t movieEnd = 0;
};
RunMovieSettings& GetRunMovieSettings();

struct RunStateInputs {
    int32_t outputKind = 0;
    bool openOutput = true;
    bool keepTables = false;       // for the output's opening
    bool hasTempo = false;         // start with tempoRate, else the document's tempo
    int32_t tempoRate = 0;
    bool clearRepeatState = false;
    bool build = false;            // advance the repeat list to the start
    int16_t startMeasure = 1;
    int16_t startPass = 1;
    int32_t firstTime = 0;
    bool tempoScaling = false;
    int32_t countOffLength = 0;
    int16_t countOffClicks = 0;
    bool clickDuringPlayback = false;
    int32_t syncMode = 0;          // 0: the playback options' mode
};

// Prepares the run; false when the output could not be opened.
bool PrepareRunState(const RunStateInputs& inputs);
// The run's starting tempo: the given rate, else the document's; 1.0 for a
// capture output clocked from outside (sync modes 2 and 4). The tempo
// anchor is zeroed.
void InitRunTempo(bool hasTempo, int32_t rate, int32_t outputKind);

// The step a generator runs between refused pushes.
void WaitForQueueRoom();
// Pushes a generated packet, waiting for room; false when the user broke
// off meanwhile (nothing already queued is taken back).
bool QueueGeneratedPacket(const PLAYPACKET& packet, bool collect);
// Counts a generated measure toward the clock start and starts the clock
// when it is due (live output without a render target only).
void NoteMeasureGenerated();
// Starts the run's clock at the driver's current time and queues the movie
// markers.
void StartRunClock();

// The movie markers of the clock start, relative to the driver time `origin`.
bool QueueMovieStartMarker(int32_t origin);
bool QueueMovieSyncMarker(int32_t origin);

// The time conversion and clock counters the chase saves before it starts
// and restores after it ends, with the generation time and the clicks.
struct RunClockSnapshot {
    void Save();
    void Restore() const;

    int32_t lastPosition = 0;
    int32_t lastPositionCopy = 0;
    int32_t lastTime = 0;
    double lastTimeExact = 0.0;
    int32_t lastComputedTime = 0;
    int32_t anchorTime = 0;
    int32_t anchorPosition = 0;
    int32_t nextClockPosition = 0;
    int32_t clockFraction = 0;
    int32_t clockCount = 0;
    int32_t generationTime = 0;
    int16_t countOffClicksLeft = 0;
    bool clickDuringPlayback = false;
};
