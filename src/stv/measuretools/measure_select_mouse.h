// The mouse side of selecting measures: which staff-measure cell lies under
// a point (the topmost when cells overlap), and how a measure that starts
// a multimeasure rest stands for the whole rest in page view.
#pragma once

#include <cstdint>

#include "win32/wintypes.h"

struct EREGION;

// The index of the last cell of the current tracker list that holds the
// point (the one drawn on top); -1 when none. `optionA` lets placeholder
// slots count, `optionB` slots without a notated staff.
int32_t FindLastMeasureHitAt(POINT point, bool optionA, bool optionB);
// In page view, a measure that starts a multimeasure rest gives the rest's
// last measure; any other measure (and every measure in the scroll views)
// gives itself.
int16_t LastMeasureOfRestAt(int16_t measure);
// In page view, a region starting on a measure that starts a multimeasure
// rest starts at that measure's pickup start.
void MoveStartPastRest(EREGION& region);
