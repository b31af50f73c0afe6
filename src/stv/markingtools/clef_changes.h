// Setting a clef over a region of staves, and keeping a region's own clef
// changes aside so they can be put back after its music was replaced or
// moved. The forms here do what a paste needs of them: a clef in effect
// from a point, and the changes recorded by staff, measure and position.
#pragma once

#include <cstdint>

#include "velmar/layout/clef_change.h"
#include "velmar/layout/clef_list.h"
#include "velmar/util/eregion.h"

// Modes of ApplyClefToRegion.
enum : int16_t {
    kApplyClefThroughRegion = 0,  // at the region start, through the region
    kApplyClefToRegionEnd = 2,    // from the region start to its end
};

// Sets the clef for every staff of the region's slots from its start point:
// at a measure start the measure's own clef, inside a measure an entry of
// its clef list; the clef changes after the start up to the region's end
// give way to it. `hidden` hides the clef where it is set.
void ApplyClefToRegion(const EREGION& region, int16_t mode, int16_t clef, int16_t showMode, int16_t percent,
                       bool hidden, uint16_t positionWord, int16_t flag);

// Empties the list, then records the clef changes of each staff of the
// region between its start and end: the entries of mid-measure clef lists
// (at the start position only with `includeStart`) and measure clefs that
// differ from the clef in effect before them. True when any was recorded.
bool CollectClefChanges(const EREGION& region, STVLIST<ClefChange>& changes, bool includeStart);

// Puts every recorded change back on its staff, from its measure and
// position to the region's end.
void RestoreClefChanges(const STVLIST<ClefChange>& changes, const EREGION& region);
