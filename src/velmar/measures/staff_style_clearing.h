// What the staff tool keeps of staff-style assignments: the program option
// for conflicting staff styles and the clearing of a staff's assignments
// from a stretch of the music.
#pragma once

#include <cstdint>

#include "velmar/util/measure_position.h"

// The program option for conflicting staff styles: at 1, adding an
// assignment that conflicts with an existing one is refused. 0 (the
// default) lets the new assignment cut back the conflicting ones.
extern int32_t ConflictingStaffStyleOption;
constexpr int32_t kRefuseConflictingStaffStyles = 1;

// In the current part: removes the staff's assignments that lie inside the
// range, cuts those that overlap it (one that spans it keeps the parts before
// and after) and stores the set when anything changed; whether it did. The
// source part names the part the music comes from; the current part's set
// is the one cleared.
bool ClearStaffStyleAssignsInRange(int16_t staff, const MeasRange& range, int16_t sourcePartId);
