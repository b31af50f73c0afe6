// The play run: one performance of a region of the open document, from a
// start position (measure, position, repeat pass) to an end, through the
// staves of one instruments-used list, with an optional count-off.
//
// The play command (PlayRegion) starts the run (StartPlayback), generates it
// measure by measure on the UI thread (PlayFromPosition, one PlayMeasures per
// measure in performance order) and ends it (StopPlayback). Generation
// pushes play packets into the play-packet queue as fast as it takes them;
// the driver's timer thread places them as they fall due. A full queue makes
// the generator spin on the push while it polls for a user break, so the
// queue's capacity bounds how far generation runs ahead of the sound.
//
// Output kind 0 plays live through the MIDI driver; the collecting and
// packet-source outputs take the packets instead, and none of the driver's
// set-up happens for them. Everything here runs on the UI thread.
#pragma once

#include <cstdint>

#include "velmar/records/measure_position.h"

class PlayState;
class VELMARFILE;
struct ClickRequest;
struct PlacementTarget;

// The measure number of an end after the last measure.
constexpr int16_t kPlayRunAfterLastMeasure = kLastMeasure;

// The end of a run to the end of the piece: the end of the last measure a
// score can hold. A position 0 there would be the start of that measure,
// which a score of 32767 measures plays; the end of it lies after every
// measure. A shorter score's run ends where its measures run out, before
// this end is met. Only runs are handed it; nothing stores it.
inline MeasPos PlayRunEndOfPiece()
{
    return MeasPos(kPlayRunAfterLastMeasure, kEndOfMeasure);
}
inline bool IsPlayRunEndOfPiece(const MeasPos& end)
{
    return end.measure == kPlayRunAfterLastMeasure && end.position == kEndOfMeasure;
}
// The end just after `measure`: the start of the next measure, or the end
// of the piece after the last measure a score can hold.
inline MeasPos PlayRunEndAfterMeasure(int32_t measure)
{
    return measure < kLastMeasure ? MeasPos(int16_t(measure + 1), 0) : PlayRunEndOfPiece();
}

// Play-spec modes of a run: 0 prepares the play specs and chases the state
// reached at the start, 1 only prepares them, 2 starts from the document's
// channel snapshot when it has one and saves it at the end.
enum : int32_t {
    kPlaySpecsChase = 0,
    kPlaySpecsPrepare = 1,
    kPlaySpecsSnapshot = 2,
};

// The driver's packet queues of a run, allocated in this order: queue 0
// (500 packets), 2 (500), 3 (256, the clicks), 4 (500), 5 (10), 6 (64) and 1
// (10). False when one could not be had (those already had are freed again).
bool AllocPlayDriverQueues();
void FreePlayDriverQueues();
// Driver queues (bit n: queue n) that another user holds while a run plays
// along with it, such as a recording that reads the input queue 0 and
// sounds its clicks on queue 3: the run neither allocates nor frees them,
// so that what the other user has queued survives the run's start and end.
void SetPlayRunHeldQueues(uint8_t queues);
uint8_t GetPlayRunHeldQueues();

// The sync mode the next runs give the driver: 1 its internal clock, 2 to 4
// the external ones; 0 (the default) takes the playback options' mode.
void SetPlayRunSyncMode(int32_t mode);
int32_t GetPlayRunSyncMode();

// Plays a region: the end's pass 0 is any pass. Flags stand for playback
// option bits: clearRepeatState 11, performanceOptions 0-1, midiExpressions
// 7, tempoScaling 5. True when the run played to its end; false when it
// could not start or was broken off.
bool PlayRegion(const MeasPos& start, int16_t startPass, const MeasPos& end, int16_t endPass,
                uint16_t instrumentsUsedList, bool clearRepeatState, uint16_t performanceOptions, int32_t outputKind,
                int32_t playSpecMode, bool midiExpressions, bool tempoScaling, bool unusedFlag, bool reenableControls,
                VELMARFILE* writer, const ClickRequest* click, bool initialPatch, bool clampStartToPickup,
                int16_t staffNumber);

// Sets the run up, from its start measure's existence to the driver's
// start; false (with the driver queues freed and the run inactive) when the
// start measure does not exist, the output did not open, the chase failed
// or the driver did not start.
bool StartPlayback(const MeasPos& start, int16_t startPass, uint16_t instrumentsUsedList, bool clearRepeatState,
                   uint16_t performanceOptions, int32_t outputKind, int32_t playSpecMode, bool midiExpressions,
                   bool tempoScaling, bool unusedFlag, VELMARFILE* writer, const ClickRequest* click,
                   bool initialPatch, bool clampStartToPickup);

// Generates from the current position (updated measure by measure, with its
// pass) to the end. Count-off measures -1: none. Click unit 0: no beat
// packets, -1: the time signature's beat, else VDU. With emitEndMark a
// measure mark for the end closes the performance. Nonzero when the end was
// reached; 0 when generation failed or the user broke off.
int32_t PlayFromPosition(MeasPos* current, int16_t* currentPass, const MeasPos& end, int16_t endPass,
                         uint16_t instrumentsUsedList, bool midiExpressions, uint16_t performanceOptions,
                         int32_t outputKind, PlacementTarget* renderTarget, PlayState& state, bool clampStartToPickup,
                         bool emitEndMark, int16_t countOffMeasures, int32_t clickUnit, int16_t staffNumber);

// The measure mark that closes a performance at its end (after the last
// measure for kPlayRunAfterLastMeasure; the end of measure 32767 when the
// score has that many), at the generation time reached:
// a written performance keeps the length of its last measure by it.
bool QueueRunEndMark(const MeasPos& end, int32_t outputKind, bool render);

// Plays the music from measure 1 up to the start at once, sending only the
// patches, controllers, pitch bends and pressures it meets, so that the
// channels are in the state they would have at the start.
bool ChaseToStartPosition(const MeasPos& start, int16_t startPass, uint16_t instrumentsUsedList,
                          bool midiExpressions, uint16_t performanceOptions, bool tempoScaling, int32_t outputKind,
                          VELMARFILE* writer, PlayState& state);

// Ends the run: drains the queue unless aborted (a break ends the wait),
// silences the driver, closes the output and frees the driver queues, then
// applies a data change that waited for the end. Always true.
bool StopPlayback(bool aborted, int32_t playSpecMode, int32_t outputKind, VELMARFILE* writer, PlayState& state,
                  bool reenableControls);

// Raises a start inside a pickup measure to its first position with music.
void ClampStartToPickup(MeasPos* start, int32_t measureDuration);

// Called for every beat packet played: sounds a click while count-off clicks
// are left (or throughout with clicks during playback), then counts one off.
void CountOffClickHandler(int32_t dueTime, int32_t beatUnit, int16_t beat);
// One click on driver queue 3 at the due time (nothing when the queue has 2
// or fewer free places): beat 1 sounds the first click kind, other beats
// the second; the note-off follows after the shorter of the beat and the
// click's length when the configuration sends note-offs.
void SendCountOffClick(int32_t dueTime, int32_t beatUnit, int16_t beat);

// Tells an open, synchronised movie window to prepare for a run.
void PrepareMovieForPlayback();
