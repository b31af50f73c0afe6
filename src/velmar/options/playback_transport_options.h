// The document options the transport reads and writes: where playback
// starts (the start mode, which is not stored: loading a document's options
// sets it to 2), the stored start and end, the playback tempo with its beat
// unit, the base key velocity and its playback copy, and the swing.
//
// So far: no option record holds them yet; they live with the current
// document's other option settings in memory, and the tempo is the
// document's base tempo of the playback engine.
#pragma once

#include <cstdint>

#include "velmar/records/measure_position.h"

// Start modes: from the stored start, from the leftmost measure in view,
// from the counter.
enum : int32_t {
    kPlaybackStartStored = 0,
    kPlaybackStartLeftmost = 1,
    kPlaybackStartCounter = 2,
};

extern int32_t PlaybackStartMode;
extern MeasPos PlaybackStartPosition;
extern int16_t PlaybackStartPass;
extern MeasPos PlaybackEndPosition;
extern int16_t PlaybackEndPass;
extern uint8_t PlaybackPlayToEnd;
extern int16_t BaseKeyVelocity;
extern int16_t PlaybackBaseKeyVelocity;
extern int16_t PlaybackSwing;

// The playback tempo (beats per minute, 20..1000 in use) and its beat unit
// in VDU.
int16_t GetPlaybackTempo();
int32_t GetPlaybackTempoBeatUnit();
void SetPlaybackTempo(int16_t tempo);
void SetPlaybackTempoBeatUnit(int32_t beatUnit);

// Back to the defaults: start mode 2, start (1, 0) pass 1, end after the
// last measure pass 0 with play-to-end, velocity 64. The tempo is the
// playback engine's and stays as it is.
void ResetPlaybackTransportOptions();

// The document's initial tempo, used when a run starts without a tempo and
// when a tempo change would leave the rate at 0 or below: beats per minute
// and the beat unit in engine units. No option record holds it yet, so it
// starts at 96 quarter notes a minute and a caller may set it.
void SetDocumentBaseTempo(int16_t tempo, int32_t beatUnit);
void GetDocumentBaseTempo(int16_t* tempo, int32_t* beatUnit);
