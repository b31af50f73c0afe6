// Finding the screen tracker of a staff measure on the page last drawn, as
// drawing code asks for it to hand on its reports.
#pragma once

#include <cstdint>

struct IMTRACKER;

// The index in the current tracker list of the first tracker of the staff
// in the measure, copied to `out` when given; -1 when there is none or no
// tracker list.
int32_t FindStaffTracker(int16_t staff, int16_t measure, IMTRACKER* out);
// The other searches on the current tracker list (IMTREPORTLIST's members
// of the same names); without a list: -1, 0 or false, nothing changed.
int32_t FindTrackerIndex(int16_t system, int16_t slot, int16_t measure, IMTRACKER* out);
int32_t FindTracker(int16_t system, int16_t staff, int16_t measure, IMTRACKER* out);
int32_t FindSystemTracker(int16_t measure, IMTRACKER* out);
int16_t FindFirstCell(int16_t system, int16_t measure, IMTRACKER* out);
int16_t GetNthSystem(int32_t n);
int32_t CountMarkedCells();
void SetCellFrameFlag(int16_t system, int16_t staff, int16_t measure, bool on);
bool GetTrackerAt(int32_t index, IMTRACKER* out);
