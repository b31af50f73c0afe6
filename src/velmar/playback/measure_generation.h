// Measure generation: one measure of a play run becomes play packets, in
// this order: its measure mark, the beat packets that drive clicks, its
// tempo changes, the marking changes the entries depend on (swing and
// percussion maps, collected), the entry packets of every staff, the other
// marking packets and the chord symbols; then the collected changes carry
// into the run's play state and the run moves on to the next measure in
// performance order. Every push the queue refuses is retried after the
// waiting step until it goes or the user breaks off, so a full queue only
// pauses generation where it stands.
//
// Packet times count from the start of the run: a measure entered at
// position P is placed at the run's generation time + (position - P).
// The measure range handed around is the part of the measure generated,
// from its start position (0: no lower bound) up to, not including, its end
// position (kEndOfMeasure, or an end in a later measure: no upper bound).
#pragma once

#include <cstdint>

#include "velmar/playback/marking_packets.h"
#include "velmar/records/measure_position.h"

struct MSPEC;
struct PlacementTarget;
class PlayState;

// Click units: none, or the beat of the measure's time signature.
constexpr int32_t kClickUnitNone = 0;
constexpr int32_t kClickUnitTimeSigBeat = -1;
// The click unit of a composite time signature.
constexpr int32_t kCompositeClickUnit = 1024;
// How far behind the next measure's start a progressive render stops.
constexpr int32_t kProgressiveRenderLead = 128;

// The document's grace-note playback duration (VDU): how long each grace
// note sounds before its main note. No option record holds it yet, so it
// starts at 128 and a caller may set it.
void SetGracePlaybackDuration(int32_t duration);
int32_t GetGracePlaybackDuration();

// The measure mark (kind 11) of a measure entered at `position`.
bool QueueMeasureMarkPacket(const MeasPos& position, int16_t pass, int32_t time, int32_t outputKind, bool render,
                            int32_t measureDuration);
// A beat packet for every multiple of `unit` below the measure duration
// inside the range, numbered from 1 at position 0.
bool QueueBeatPackets(int32_t time, int32_t unit, int32_t measureDuration, int32_t outputKind, bool render,
                      const MeasRange& range);
// A scaled-tempo packet for every tempo record of the range's measure
// inside the range.
bool QueueTempoChangePackets(int32_t time, const MeasRange& range, int32_t outputKind, bool render,
                             int32_t measureDuration);
// The chord symbols of the staves of the list that play, when the measure
// holds chords.
bool QueueChordSymbolPackets(uint16_t listId, int32_t time, int32_t measureDuration, int32_t outputKind, bool render,
                             const MeasRange& range, const MSPEC& spec);

// Percussion-map changes in time order (equal times keep their order).
void SortPercussionMapChanges(STVLIST<PercussionMapChange>& changes);

// Generates the measure at *current (its working end *workingEnd, in pass
// *currentPass) and moves the three to the next measure in performance
// order (measure 0: the piece ended). `countOffLeft` (or null) counts the
// count-off measures still to click before the start; 0 marks the first
// measure after them. False on a user break or a failed step.
bool PlayMeasures(MeasPos* current, MeasPos* workingEnd, int16_t* currentPass, const MeasPos& end, int16_t endPass,
                  bool endReached, uint16_t listId, bool playMidiExpressions, uint16_t performanceBits,
                  int32_t outputKind, const PlacementTarget* renderTarget, int32_t clickUnit, bool continuePastEnd,
                  PlayState& state, bool clampToPickup, int16_t* countOffLeft, int16_t selectedStaff,
                  bool progressiveRender);
