// Whether a staff carries, in a measure, a text expression that keeps the
// measure number off it.
#pragma once

#include <cstdint>

#include "velmar/records/expression_defs.h"
#include "velmar/records/meas_expr_assign.h"

class IULIST;

// True when one of the measure's text expression assignments (shape
// assignments skipped) placed on `staff` names a definition with the
// flag bit kTextExprHidesMeasureNumber. Assignments to the top or bottom staff
// (-1, -2) are resolved through `system`, the staves of the system being
// drawn; without one, through the score's list.
bool StaffMeasureHidesNumber(int16_t staff, int32_t measure, const IULIST* system = nullptr);
