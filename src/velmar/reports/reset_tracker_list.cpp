/*
 * Looks up the current tracker list at each call and resets it in place.
 */
#include "velmar/reports/reset_tracker_list.h"

#include "velmar/reports/staff_tracker.h"

void ResetTrackerList()
{
    IMTREPORTLIST* list = GetCurrentTrackerList();
    if (!list)
        return;
    list->Reset();
}
