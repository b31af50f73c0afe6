// Position helpers shared by drawing, the tools and the region code: the
// staff lookup of a music point's slot, the conversion between beat numbers
// and VDU positions in a measure, and rectangles kept in 1/64 VVPU.
#pragma once

#include <cstdint>

#include "velmar/util/erect.h"
#include "velmar/util/music_point.h"

// The staff in the point's slot of the point's instruments-used list (any
// slot kind); 0 when the slot does not exist.
int16_t GetStaffAtSlotPair(const STVMUSICPOINT& point);

// The VDU position of a 0-based, possibly fractional beat of the time
// signature in effect for the staff in the measure. A negative beat counts as
// 0. Unless `allowPastEnd`, the answer stays inside the measure (at most its
// duration - 1); with it, beats past the last continue at the last beat's
// length. A time signature without beats or length answers 0.
int32_t BeatIndexToMeasurePos(int16_t staff, int16_t measure, double beat, bool allowPastEnd);
// The fractional 0-based beat that holds a VDU position of the measure; a
// negative position counts as 0, and unless `allowPastEnd` the position stays
// inside the measure. A time signature without beats or length answers 0.
double MeasurePosToBeatIndex(int16_t staff, int16_t measure, int32_t position, bool allowPastEnd);

// A float rectangle in VVPU from four edges in 1/64 VVPU.
FRECT FloatRectFromVvpu64(int32_t left, int32_t top, int32_t right, int32_t bottom);
