// Position helpers shared by drawing, the tools and the region code.
//
// Least form, until the drawing and position helpers of placed graphics are
// written: only the staff lookup of a music point's slot.
#pragma once

#include <cstdint>

#include "velmar/util/music_point.h"

// The staff in the point's slot of the point's instruments-used list (any
// slot kind); 0 when the slot does not exist.
int16_t GetStaffAtSlotPair(const STVMUSICPOINT& point);
