// The walks that region edits share: the staff behind each slot of a
// region's instruments-used list, and the part of a measure the region
// covers.
#pragma once

#include <cstdint>

struct EREGION;

// The staff at a slot of the region's list: 0 when the slot holds no staff
// (the walk ends there), -1 for a slot that is not a notated staff (skipped).
int16_t RegionSlotStaff(const EREGION& region, int16_t slot);

// The VDU span of a measure the region covers: from its start position in
// its first measure, else 0; to its end position in its last measure, else
// `wholeEnd`.
void RegionSpanInMeasure(const EREGION& region, int16_t measure, int32_t wholeEnd, int32_t* from, int32_t* to);
