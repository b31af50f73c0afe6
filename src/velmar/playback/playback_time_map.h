// The playback time map as the program asks it: how many milliseconds after
// the start of the piece a measure position sounds, and which position
// sounds at a time. The answer depends on tempo changes, tempo expressions
// and repeats, so it is found by playing the document silently (a run with
// no output and no notes) through the silent advance of packet placement,
// which converts positions into milliseconds and records what it meets. The
// answers are cached (time_map_store.h); every change of the playback data
// clears them and the next question plays again.
//
// While a play run is active (or its clock runs) nothing is played: the
// answers come from the caches or from the time map of the last whole-piece
// play, and are false when that map was cleared by a change since.
#pragma once

#include <cstdint>

#include "velmar/records/measure_position.h"

// The time of a position on a pass. A position at the start or the end of
// its measure plays the whole piece once (filling every measure's time); a
// position inside a measure plays up to it and, with `cacheIt`, keeps the
// answer. `force` ignores a cached answer. False when the time could not be
// given; at once for a measure start or end missing from caches that hold
// the whole piece (it is not played on that pass).
bool GetPlaybackTimeAtMeasPos(const MeasPos& position, int16_t pass, int32_t* ms, bool cacheIt = false,
                              bool force = false);
// The position (and its pass) that sounds at a time, found by playing
// silently until that time; past the last measure it is extrapolated at the
// last tempo. False only when the run could not be prepared.
bool FindMeasPosAtPlaybackTime(int32_t ms, MeasPos* position, int16_t* pass);
// The cached form of FindMeasPosAtPlaybackTime.
bool GetMeasPosAtPlaybackTime(int32_t ms, MeasPos* position, int16_t* pass);
// The times of the starts of two measures (first passes) in one silent play;
// with `record` the play records the time map on the way. The second may be
// 32768, the measure after the last a score can hold: its start is the end
// of the piece.
bool GetPlaybackTimesOfMeasures(int16_t firstMeasure, int32_t secondMeasure, int32_t* firstMs, int32_t* secondMs,
                                bool record);
// The tempo in force at a position: milliseconds per VDU and VDU per
// millisecond, both x 65536.
bool GetTempoAtPosition(const MeasPos& position, int32_t* inverseRate, int32_t* rate);

// Plays silently from measure 1 to `start` and on to `end` (an end at the
// end of a measure is the start of the next one); the times reached at the
// two positions go to the outs. A break during the first part leaves both
// outs unchanged. False only for a start measure of 0 or a failed
// preparation.
bool RenderTimeSpan(const MeasPos& start, int16_t startPass, const MeasPos& end, int16_t endPass, int32_t* startMs,
                    int32_t* endMs, bool record);
