// The first slot of an instruments-used list that holds a notated staff.
// Staff lists read their top-staff member through it.
#pragma once

#include <cstdint>

class IULIST;

// 1 for an ordinary list. For a reserved list (65400 to 65408): the first slot
// from 1 whose staff is not the placeholder and which is a notated staff; 0
// when a slot without a staff is reached first.
int16_t GetFirstStaffSlot(uint16_t listId);
// The same for a reserved list already read: the caller that also needs the
// list's other answers reads it once.
int16_t GetFirstStaffSlotOfReservedList(const IULIST& slots);
