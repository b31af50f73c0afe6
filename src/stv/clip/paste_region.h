// Where a paste lands: the destination region computed from the clip's size
// and the chosen start, and the lookup of a clip staff's first clef.
#pragma once

#include <cstdint>

#include "velmar/library/firstclefclip.h"
#include "velmar/records/eregion.h"
#include "velmar/util/stvlist.h"

// Sets the destination's end point and its last slot. A clip of whole
// measures that lands at a measure start as a whole-measure paste covers as
// many whole measures as it holds; any other clip covers its duration (VDU)
// from the destination's start point. The last slot is the first slot plus
// the clip's slot span, lowered to the destination list's staff count; it is
// written to the destination's end slot and handed back through `lastSlot`.
void RecalcDestRegionForPaste(EREGION* destination, int32_t sourceDuration, int16_t firstSlot, int16_t* lastSlot,
                              const EREGION& source, bool wholeAllSlots);

// The index of the first entry for the clip staff; -1 when there is none.
int16_t FindFirstClefIndex(const STVLIST<FIRSTCLEFCLIP>& firstClefs, int16_t staff);
