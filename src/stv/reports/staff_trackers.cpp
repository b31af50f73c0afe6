/*
 * Passes slot queries to the installed lookup, answering false when there is none or no
 * destination is given.
 */
#include "stv/reports/staff_trackers.h"

namespace {

SlotTrackerLookup slotTrackerLookup = nullptr;

}  // namespace

void SetSlotTrackerLookup(SlotTrackerLookup lookup)
{
    slotTrackerLookup = lookup;
}

bool FindSlotTracker(int16_t system, int16_t slot, IMTRACKER* out)
{
    if (!slotTrackerLookup || !out)
        return false;
    return slotTrackerLookup(system, slot, out);
}
