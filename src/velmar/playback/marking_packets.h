// Marking packets: the text and shape expressions assigned to a measure
// made audible. For each assignment it decides whether it plays in this
// pass of the run, at which playback time and on which play-spec entries of
// which staves, and hands the definition's playback description to the
// expression packet builder. Swing changes and percussion-map changes act on
// the entries of the same measure, so the measure generation runs a first
// pass (with the two change lists, before the entries) that only collects
// those two kinds, and a second pass (without lists, after the entries) for
// every other kind.
#pragma once

#include <cstdint>

#include "velmar/playback/entry_packets.h"
#include "velmar/playback/expression_packets.h"
#include "velmar/records/measure_position.h"
#include "velmar/util/stvlist.h"

struct MSPEC;
class SC_StaffPlaySpec;

// Playback kinds the marking passes treat themselves.
constexpr int32_t kMarkingPlayNone = 0;
constexpr int32_t kMarkingPlayMidiData = 4;
constexpr int32_t kMarkingPlaySwing = 14;
constexpr int32_t kMarkingPlayPercussionMap = 19;
// Channel selectors of an assignment's flag word (bits 4-6).
constexpr uint16_t kMarkingSelectorMask = 0x0070;
// The longest step list a curve takes from its executable shape.
constexpr int32_t kMarkingMaxCurveSteps = 6;

// The part of a measure a run generates as the packet builders see it: the
// window of the measure `measure` from the range's start position to its
// end position (an end in a later measure is no bound).
PlayRunWindow MeasureRangeWindow(int16_t measure, const MeasRange& range);

// The play-spec entry the selector (flag bits 4-6) names for the layer
// (0-3, -1 none) into *entry, answering its route (negative: the staff does
// not play it): 0x10-0x40 the layers, 0x50 the primary, 0x60 the secondary
// entry; 0 and 0x70 the assignment's layer, or the secondary entry without
// a layer.
int16_t SelectPlaySpecEntry(const SC_StaffPlaySpec& playSpec, uint16_t selector, int16_t layer, int16_t* entry);

// The playback time of an assignment at `position` of a measure whose
// generation starts at `rangeStart` (the playback time of that start being
// `measureTime`), in the time convention of the packet builders (before the
// window's start offset is taken off): an assignment before the start takes
// effect at the start; `minusOne` (the placement that plays just before the
// notes at its position) places it one unit earlier, never before time 0.
int32_t MarkingPlayTime(int32_t measureTime, int32_t rangeStart, int32_t position, bool minusOne);

// The expressions of the measure as packets (second pass) or as changes for
// the entries (first pass, both lists given). False on a user break.
bool BuildMarkingPlayPackets(const MeasRange& range, uint16_t listId, const MSPEC& spec, int32_t measureTime,
                             int32_t measureDuration, int32_t outputKind, bool render,
                             STVLIST<SwingChange>* swingChanges, STVLIST<PercussionMapChange>* mapChanges);
