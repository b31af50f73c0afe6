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
// Without an installed lookup the cell of the current tracker list answers.
bool GetEntryVDUsInMeasure(const STVMUSICPOINT& point, STVLIST<int32_t>& out, int16_t layerFilter);
// The positions an item can attach to in the point's staff measure: the
// drawn entries', every beat below the measure's duration and, with
// `addEnd` and a cell on screen, the end (the measure's duration in an
// empty cell, else where the last drawn entry ends); sorted, equal values
// kept. No beats for a beat duration of 0 or less.
void CollectAttachmentVDUs(const STVMUSICPOINT& point, STVLIST<int32_t>& out, int16_t layerFilter, bool addEnd);

class ENTREPORT;

// The report of an entry wherever it can be had: 1 when the stored report is
// on the drawn page (the current tracker list), 2 when it was built off the
// page from the entry's stored layer, 0 when the entry is in neither.
int32_t GetEntryReportAnywhere(int16_t staff, int16_t measure, int32_t entry, ENTREPORT* out);

// One report of a walk: the system it was drawn in (0 off the page), the
// measure, the staff tracker's scale pair (percent; 100 without a tracker),
// whether it was taken from the drawn page, and the staff's origin (the
// tracker's reference height, 0 without one). False ends the walk.
using EntryReportWalkCallback = bool (*)(const ENTREPORT& report, int16_t system, int16_t measure,
                                         const float scales[2], bool fromPage, int32_t staffOrigin, void* context);
// Calls the callback, in order, for every entry report of one staff, layer
// and voice (voice-2 entries only with `voice2`) in the measures from first
// to last. A measure that has no drawn report of that staff and layer on the
// current tracker list has its reports built from the stored layer. Without
// `includeHidden`, entries that are not shown are passed over; without
// `throughRests` the walk ends at the first rest. False when the callback
// ended the walk.
bool ForEachEntryReportInRange(int16_t staff, int16_t firstMeasure, int16_t lastMeasure, int16_t layer, bool voice2,
                               bool includeHidden, bool throughRests, EntryReportWalkCallback callback,
                               void* context);
