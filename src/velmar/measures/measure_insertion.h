// Inserting empty measures into the current document.
//
// The new measures are inserted into the measure-spec store (copying the
// attributes of the measure before the insertion point, or of the first
// measure when inserting at 1) and the later specs move up with it; the
// records keyed by those measures (frames, staff-measure items, smart shapes,
// expressions and the measure-level records) follow them, and the new
// measures lose the measure-level records left behind. The staff styles,
// multimeasure rests and frozen systems, the progress display, the beat
// staff and the layout update wait for those records and for the mass-edit
// session.
#pragma once

#include <cstdint>

// Inserts `count` measures before measure `position` (the new measures are
// position .. position + count - 1; a position past the last measure
// appends). False without a document, for a count below 1 or a position
// below 1, or when the store cannot grow. The caller's edit pair records
// the change; the score is worked on and the caller's part restored.
bool InsertMeasures(int16_t count, int16_t position, bool updateLayout);
