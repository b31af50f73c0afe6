// The clef shown at a place in a staff: from the staff measure's clef list,
// its frame holder, the nearest earlier staff measure with a holder, or the
// staff's own first clef.
#pragma once

#include <cstdint>

class GFHOLD;
struct StaffSpec;

// The clef index shown at (staff, measure, vdu): the last clef-list entry at
// or before the position, else the holder's clef (a holder with a list but
// no such entry falls through), else the clef at the end of the nearest
// earlier measure with a holder (whose "always shown" mode counts as "shown
// when changed"), else the staff's first clef (0 without a StaffSpec).
// `showMode` gets 0 shown when changed, 1 hidden, 2 always shown; `percent`
// the clef size (100 when nothing gives one); `drawnAtStart` bit 4 of the
// list entry or bit 0 of the holder's flags. `holder` is used when given,
// else the staff measure's holder is loaded. `reserved` is 0.
int16_t GetShownClefAt(uint16_t staff, uint16_t measure, int32_t vdu, int16_t reserved, const StaffSpec* staffSpec,
                       int16_t* showMode, int16_t* percent, bool* drawnAtStart, const GFHOLD* holder);
