// One question about a stored staff list asked by its id alone, for callers
// that hold no list object: each loads the list, asks and lets it go.
#pragma once

#include <cstdint>

// The lowest (most negative) vertical distance among the list's slots,
// hidden staves left out unless asked for.
int32_t GetLowestSlotDistance(uint16_t listId, bool includeHidden);
// The lowest bottom-line position among the list's staves in the system.
int32_t GetBottomOfStaves(uint16_t listId, int16_t system, bool includeHidden);
// The staff of the first slot at or below the distance (0 when none);
// `nonStaff` (may be null) tells whether that slot is a non-staff slot and
// is left untouched when there is none.
int16_t GetInstAtDistance(uint16_t listId, int32_t distance, bool* nonStaff);
