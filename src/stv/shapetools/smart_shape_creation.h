// What shape creation reads of the page: the entry under a point and the
// entry after a shape's start.
#pragma once

#include <cstdint>

#include "stv/tools/smart_shape_edit.h"
#include "velmar/util/eangle.h"

struct IMTRACKER;
class ENTREPORT;
class SMARTSHAPE;

// The staff measure a new shape starts in from a device point of the view:
// the cell under it, else the nearest cell straight above or below it within
// two staff heights; its index, -1 when none (`cell` set when found).
int32_t CellForNewShape(POINT point, IMTRACKER* cell);
// The attachment a new shape is prepared with from the attach mode of its
// kind: entries and notes as they are, anything else (the lyric mode
// included) measure attachment.
int32_t CreationAttachKind(int32_t attachMode);
// The drawn entry of the cell whose box holds the page point; null when none.
const ENTREPORT* EntryReportAtPagePoint(const IMTRACKER& cell, const EPOINT& page);
// The id of the entry's drawn note whose box holds the page point; 0 over
// no note (a rest's report never counts).
int16_t NoteIdAtPagePoint(const ENTREPORT& entry, const EPOINT& page);
// The shape's kind attaches its ends to notes rather than whole entries.
bool ShapeAttachesToNotes(const SMARTSHAPE& shape);
// The end of a new entry-attached shape attached to the entry after its
// start entry, in the start measure or the one after it; false for shapes
// that are not entry-attached or when there is none.
bool AttachEndToNextEntry(SSEDIT& state);
