// Finding the screen tracker of a staff measure on the page last drawn, as
// drawing code asks for it to hand on its reports.
#pragma once

#include <cstdint>

struct IMTRACKER;

// The index in the current tracker list of the first tracker of the staff
// in the measure, copied to `out` when given; -1 when there is none or no
// tracker list.
int32_t FindStaffTracker(int16_t staff, int16_t measure, IMTRACKER* out);
