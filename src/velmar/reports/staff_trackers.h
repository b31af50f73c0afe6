// Finding the screen tracker of a staff slot in a system of the page last
// drawn, as group drawing asks for it.
#pragma once

#include <cstdint>

#include "velmar/reports/staff_tracker.h"

using SlotTrackerLookup = bool (*)(int16_t system, int16_t slot, IMTRACKER* out);
// Installs a lookup that answers in place of the current tracker list (null
// removes it).
void SetSlotTrackerLookup(SlotTrackerLookup lookup);
// The first tracker of the slot in the system: from the installed lookup, else
// from the current tracker list. False when there is none.
bool FindSlotTracker(int16_t system, int16_t slot, IMTRACKER* out);
