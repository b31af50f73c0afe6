// Redrawing one measure on screen after a change that did not move anything
// around it.
//
// Least form: the measure's trackers are not looked up yet; a measure that
// exists invalidates the music view.
#pragma once

#include <cstdint>

// Only the low 16 bits of `measure` are read; nothing for a measure without
// a record.
void RedrawStaffMeasure(int32_t measure);
