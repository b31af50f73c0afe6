// What the page drawer draws across a whole system once its measures are
// placed: the staff lines of every staff (broken where a staff style changes
// or the staff is shown only from or until a measure), the staff names at the
// system start, the audio tracks, the staff groups, and, while the staff tool
// records, marks for the staves of the score the system leaves out.
//
// These are the page drawer's operations on a system it lays out
// (PageDrawer::DrawSystemStaves, DrawSystemGroups, DrawRemovedStaffMarks),
// taking the system element as their first argument.
#pragma once

#include <cstdint>

#include "velmar/records/measure_position.h"

class StaffSystemInfo;
class StaffSpec;
struct IMTStaffInfo;

// The progress item kind of a system's staves.
constexpr int32_t kProgressItemSystemStaves = 13;
// The element colour kind of the placeholder staff.
constexpr int32_t kElementColorPlaceholderStaff = 23;

// One staff-style range of a slot in a system, as the staff-line walk sees
// it: whether the walk stops with this staff, whether the staff is shown in
// the system within this range, where its line segment starts and ends (no
// segment when `draws` is false), and whether the staff shows at the
// system's first measure (and so gets its name).
struct StaffLineSegment {
    bool stop = false;
    bool shown = false;
    bool draws = false;
    int32_t start = 0;
    int32_t end = 0;
    bool shownAtStart = false;
};
StaffLineSegment ComputeStaffLineSegment(const StaffSystemInfo& system, const IMTStaffInfo& info,
                                         const MeasRange& styleRange, int32_t left, int32_t right, int16_t first,
                                         int32_t end);

// `end` is the first measure after the system: 32768 after the last measure
// a score can have.
void DrawSystemStaves(StaffSystemInfo& system, int32_t top, int32_t left, int32_t right, bool showNames,
                      int16_t first, int32_t end);
void DrawSystemGroups(StaffSystemInfo& system, int32_t top, int32_t left);
void DrawRemovedStaffMarks(StaffSystemInfo& system, int32_t left, int32_t right);

// Labels the distance (VVPU) between two staves during a staff drag.
void DrawStaffDistanceLabel(int32_t distance, int32_t x, int32_t y);
// The font the label asks for by name.
constexpr const char* kStaffDistanceFontName = "Times New Roman";
