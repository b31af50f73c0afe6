// A staff added to the score for a region pass that writes into new music
// (a layer fill or region events of mode 1).
#pragma once

#include <cstdint>

// A new staff with the given attributes (null: the defaults) in a new slot
// at the bottom of the score's staff list, `distanceBelow` VVPU closer to
// the staff above than the document's default distance; the window is told
// to lay out again. The new staff's number, 0 when none could be made.
int16_t AddStaffForTransform(int32_t distanceBelow, const int16_t* clef, const int16_t* transposition);
