// Assigning a staff style to the staves of the current selection.
#pragma once

#include <cstdint>

// Assigns a style to every staff of the current selection (scope 4 with
// `currentPartOnly`, else 3); style 0 asks with the chooser, which may
// answer 0 (nothing is done). Whether any assignment was made.
bool ApplyStaffStyleToRegion(bool currentPartOnly, uint16_t styleId);
