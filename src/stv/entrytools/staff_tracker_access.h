// The thin access through which tools reach the current tracker list, and
// the nearest attachment point of a position in a tracker's measure. One
// search of the list: every finder forwards to the list's own.
#pragma once

#include <cstdint>
#include <vector>

#include "velmar/reports/reset_tracker_list.h"
#include "velmar/reports/staff_tracker_find.h"

struct EREGION;
struct ENTREPORT;
class IMTREPORTLIST;
struct IMTRACKER;

// The current list; null before any list was made current.
IMTREPORTLIST* GetTrackerList();
// Makes the list current; null makes the built-in (empty) list current.
void SetTrackerList(IMTREPORTLIST* list);
// 0 without a list.
int32_t GetTrackerCount();
// FindStaffTracker and FindTrackerIndex are the current list's own searches
// (staff_tracker_find.h).
// The first tracker of a staff of the region inside its measures (slots
// outer, measures inner); -1 when none.
int32_t FindTrackerInRegion(const EREGION& region, IMTRACKER* out);
// The nearest candidate position (VDU) of `position` in the tracker's
// measure: candidates from `reports` when given, else the drawn entries of
// the layer (with the measure's end when asked); the measure start counts
// before any. Ties go to the later candidate. `outOffset` is the target's
// horizontal distance from the chosen candidate. Both outputs -1 first.
void GetNearestAttachmentPoint(const IMTRACKER& tracker, int16_t layer, int32_t position, int32_t adjustment,
                               int32_t* outPosition, int32_t* outOffset,
                               const std::vector<const ENTREPORT*>* reports, bool includeEnd);
