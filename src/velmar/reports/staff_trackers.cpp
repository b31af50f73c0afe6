/*
 * Answers which tracker stands for a slot of a system, through one replaceable lookup function or
 * by scanning the current tracker list.
 */
#include "velmar/reports/staff_trackers.h"

namespace {

SlotTrackerLookup slotTrackerLookup = nullptr;

}  // namespace

void SetSlotTrackerLookup(SlotTrackerLookup lookup)
{
    slotTrackerLookup = lookup;
}

bool FindSlotTracker(int16_t system, int16_t slot, IMTRACKER* out)
{
    if (!out)
        return false;
    // An installed lookup has the final word: its false does not fall back to the list.
    if (slotTrackerLookup)
        return slotTrackerLookup(system, slot, out);
    const IMTREPORTLIST* list = GetCurrentTrackerList();
    if (!list)
        return false;
    for (int32_t i = 0; i < list->GetTrackerCount(); ++i) {
        const IMTRACKER* tracker = list->GetTracker(i);
        if (tracker->system == system && tracker->slot == slot) {
            *out = *tracker;
            return true;
        }
    }
    return false;
}
