// What the tools read back from the drawn entry reports: the positions of the
// entries of a staff in a measure.
//
// Least form, until the screen trackers and the tracker list exist: the
// drawn entries are asked of a lookup that whoever draws installs (the tracker
// list, later; a test now). Without a lookup nothing is drawn.
#pragma once

#include <cstdint>

#include "velmar/util/music_point.h"
#include "velmar/util/stvlist.h"

// A layer filter with bit 0x8000 set (e.g. -1) passes every layer.
constexpr int16_t kEveryLayer = -1;

// Appends to `out` the VDU positions of the drawn entries of one staff in one
// measure that pass the layer filter; false, nothing appended, when the staff
// has no drawn cell for that measure.
using DrawnEntryVDUsLookup = bool (*)(int16_t staff, int16_t measure, int16_t layerFilter,
                                      STVLIST<int32_t>& out);
// Installs the lookup (null removes it).
void SetDrawnEntryVDUsLookup(DrawnEntryVDUsLookup lookup);

// Appends the positions of the drawn entries of the point's staff (the staff
// in its slot of its list) in its measure that pass the layer filter, then
// sorts the whole list ascending (equal values kept, also when nothing was
// found). True when the staff has a drawn cell for that measure.
bool GetEntryVDUsInMeasure(const STVMUSICPOINT& point, STVLIST<int32_t>& out, int16_t layerFilter);
