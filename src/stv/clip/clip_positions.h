// Moving a measure item's place by a span of time, as a paste does when the
// music it belongs to lands later (or earlier) than where it was copied.
#pragma once

#include <cstdint>

// A position of 0 or more is VDU: it moves by `shift` across the measures'
// durations, a position reaching a measure's end carrying into the next one.
// A negative position is a horizontal offset before the measure: the shift
// is turned into a horizontal distance at the start of the staff's measure
// and the offset is taken back into VDU from there. The measure (and
// position) stay when the position cannot move.
void ShiftClipPosition(int32_t shift, int16_t staff, int32_t measureWidth, int16_t* measure, int32_t* position);

// A horizontal position (in the measure's width) moved by `shift` VDU: into
// VDU, across the measures, and back into a horizontal position of the
// measure it lands in.
void ShiftClipMeasPosition(int32_t shift, int16_t staff, int32_t measureWidth, int16_t* measure, int32_t* position);

// The measure's length in VDU as a paste counts it (a pickup in measure 1);
// a measure past the document's end takes the last measure's length.
int32_t ClipMeasureDuration(int16_t measure);
// Where an offset from a start measure of the destination lands: whole
// measures are taken off while it reaches past one (an item `atEnd`, at its
// measure's very end, stays at the end of the measure it reaches); past the
// document's last measure each measure takes the last one's length. The
// offset is the file's and may be any size: false when it lands past the
// measures a document can number.
bool LandClipOffset(int64_t offset, bool atEnd, int16_t* measure, int32_t* position);
