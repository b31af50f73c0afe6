// After a paste has inserted music inside the measures, the entries behind
// the insertion point have moved on by the inserted duration; the items that
// hang on a measure at a position are moved on by the same duration here, so
// that they keep their place against the music.
#pragma once

#include <cstdint>

#include "velmar/layout/clef_change.h"
#include "velmar/records/eregion.h"
#include "velmar/util/music_point.h"

// Moves the measure expressions of the region's staves, then for each slot of
// the region the measure-attached smart shapes, measure texts, measure
// graphics, ossias and MIDI expressions of its staff, by `duration` VDU from the region's start point. Nothing moves for a
// duration of 0 or less.
void ShiftItemsAfterInsert(const EREGION& destination, int32_t duration);
// The same, and then per slot the clef changes collected before the paste
// (each moved once) with the clef in effect before the point carried over
// the inserted music.
void ShiftItemsAfterInsert(const EREGION& destination, int32_t duration, STVLIST<ClefChange>& clefChanges);

// Every measure expression whose staff has a slot in the region's slot range,
// at or after the region's start point.
void ShiftMeasureExprAssignsAfterInsert(const EREGION& destination, int32_t duration);

// The per-staff shifters; the insertion point names the list, the slot (its
// staff is the one whose items move), the measure and the position.
void ShiftMeasureTextAssignsAfterInsert(const STVMUSICPOINT& point, int32_t duration);
// Measure graphics and ossias of the staff by the VDU under their left edge; MIDI expressions
// (timed events) by their time, each landing among the events of its kind
// in time order.
void ShiftMeasureGraphicsAfterInsert(const STVMUSICPOINT& point, int32_t duration);
void ShiftMeasureOssiasAfterInsert(const STVMUSICPOINT& point, int32_t duration);
void ShiftMidiExpressionsAfterInsert(const STVMUSICPOINT& point, int32_t duration);
// A measure-attached shape moves once per call, whatever number of measure
// marks it is met through; only its ends on the point's staff that lie at or
// after the point move, so a shape that starts before the point stretches.
void ShiftSmartShapesAfterInsert(const STVMUSICPOINT& point, int32_t duration);
// The clef changes of the point's staff move on by the duration (each once,
// `moved` marking those done); the clef in effect just before the point is
// set from it to the document's end, then the moved changes are put back.
void ShiftClefChangesAfterInsert(const STVMUSICPOINT& point, int32_t duration, STVLIST<ClefChange>& clefChanges,
                                 STVLIST<uint8_t>& moved);
