// The text of a position in a measure as the user counts it: the measure,
// the beat of the staff's time signature there (counted from 1) and, off a
// beat, the VDU past its start.
#pragma once

#include <cstdint>

// "m:b" on a beat, "m:b+v" between beats; a measure past the document's
// last is counted as the last (and one below 1 as 1). A position at or past
// the end of the measure counts from its last beat. False, writing an empty
// text when there is room, for a buffer too small or none.
bool FormatMeasurePosition(int16_t staff, int16_t measure, int32_t position, char* buffer, int size);
