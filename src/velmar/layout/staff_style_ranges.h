// The stretches over which a staff's shown state does not change: a staff
// style starting or ending changes it, so staff lines break there.
//
// A range runs from the point asked to the end of the valid range of the
// staff spec there; a lookup can be installed in its place.
#pragma once

#include <cstdint>

#include "velmar/records/staff_spec.h"
#include "velmar/records/measure_position.h"

using StaffStyleRangeLookup = bool (*)(int16_t staff, const MeasPos& at, MeasRange* range, StaffSpec* spec);
void SetStaffStyleRangeLookup(StaffStyleRangeLookup lookup);

// The range that begins at `at` (its end inclusive; the end of the score,
// (32767, end), when it has no end) and the staff spec in force there.
bool FindStaffStyleRange(int16_t staff, const MeasPos& at, MeasRange* range, StaffSpec* spec);

// Whether a range runs to the end of the score.
bool StaffStyleRangeIsOpen(const MeasRange& range);
