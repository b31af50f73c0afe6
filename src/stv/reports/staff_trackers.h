// IMTRACKER: the screen tracker of one staff in one measure of a system on
// a page: the staff's attributes and where the staff and measure lie.
//
// Least form: the tracker and the slot lookup that group drawing needs; the
// tracker list that records them while a page is drawn is not built yet, so
// the lookup is installed by whoever holds the trackers (a test now).
#pragma once

#include <cstdint>

#include "velmar/layout/staff_spec.h"

struct IMTRACKER {
    StaffSpec staffSpec;
    int32_t top = 0;     // staff top, 1/64 VVPU
    int32_t bottom = 0;  // staff bottom, 1/64 VVPU
    int32_t measureX = 0;
    int32_t measureWidth = 0;
    bool hidden = false;  // the staff is hidden in the current view
};

using SlotTrackerLookup = bool (*)(int16_t system, int16_t slot, IMTRACKER* out);
// Installs the lookup (null removes it).
void SetSlotTrackerLookup(SlotTrackerLookup lookup);
// False when there is no tracker list or no tracker for that slot.
bool FindSlotTracker(int16_t system, int16_t slot, IMTRACKER* out);
