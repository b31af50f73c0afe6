// Whether a staff carries, in a measure, a text expression that keeps
// measure numbers off it.
//
// Least form: reads the measure's expression assignments (other record 177,
// two incidences each) and the text expression definitions (other record
// 241) directly. It waits for the typed expression assignments and
// definitions, which will resolve the top- and bottom-staff assignments
// (-1, -2) through the staff list; until then those match no staff.
#pragma once

#include <cstdint>

#include "velmar/expressions/meas_expr_assign.h"

// True when the staff carries in that measure a measure-attached text
// expression (not a shape: flag 0x2000 clear) whose definition's word 13 is
// negative.
bool HasNumberSuppressingExpression(int16_t staff, int32_t measure);
