// Which notation a staff uses at a point of the score.
#pragma once

#include <cstdint>

// True when the staff spec in effect for the staff at (measure, VDU
// position) has percussion notation.
bool GetStaffNotationKind(int16_t staff, int16_t measure, int32_t vdu);
