#include "velmar/reports/reset_tracker_list.h"

#include "velmar/reports/staff_tracker.h"

void ResetTrackerList()
{
    IMTREPORTLIST* list = GetCurrentTrackerList();
    if (!list)
        return;
    list->ClearTrackers();
    list->ClearSystemList();
    list->drawnBounds.SetEmpty();
    list->viewMode = -1;
}
