// The walks that region edits share: the staff behind each slot of a
// region's instruments-used list, and the part of a measure the region
// covers.
#pragma once

#include <cstdint>
#include <functional>

struct EREGION;
class TGRAF;

// The staff at a slot of the region's list: 0 when the slot holds no staff
// (the walk ends there), -1 for a slot that is not a notated staff (skipped).
int16_t RegionSlotStaff(const EREGION& region, int16_t slot);

// The VDU span of a measure the region covers: from its start position in
// its first measure, else 0; to its end position in its last measure, else
// `wholeEnd`.
void RegionSpanInMeasure(const EREGION& region, int16_t measure, int32_t wholeEnd, int32_t* from, int32_t* to);

// Calls `visit` with the staff of each notated-staff slot of the region's
// slot range, top to bottom, until a slot without staff or until `visit`
// answers false. False only when the region has no slot range.
bool ForEachRegionStaff(const EREGION& region, const std::function<bool(int16_t staff)>& visit);

// Loads a layer's own frame of a staff measure for an edit that saves it
// back: with the staff's notation kind there, mirrored frames answering
// none (they follow their source) and stored spellings not applied (so the
// save keeps the notes' own). True when the frame holds entries.
bool LoadLayerFrameForEdit(TGRAF& frame, int16_t staff, int16_t measure, int16_t layer);
