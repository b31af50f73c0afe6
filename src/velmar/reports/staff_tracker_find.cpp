/*
 * Lets code without a tracker list at hand search the current one. Each function fetches that list
 * anew and passes its arguments on unchanged, so the result belongs to the list current at the
 * time of the call, and an index should not be used after the list changes.
 */
#include "velmar/reports/staff_tracker_find.h"

#include "velmar/reports/staff_tracker.h"

int32_t FindStaffTracker(int16_t staff, int16_t measure, IMTRACKER* out)
{
    const IMTREPORTLIST* list = GetCurrentTrackerList();
    return list ? list->FindStaffTracker(staff, measure, out) : -1;
}

// Takes a slot, the place in the staff list counted from 1, where FindTracker takes the staff
// number.
int32_t FindTrackerIndex(int16_t system, int16_t slot, int16_t measure, IMTRACKER* out)
{
    const IMTREPORTLIST* list = GetCurrentTrackerList();
    return list ? list->FindTrackerIndex(system, slot, measure, out) : -1;
}

int32_t FindTracker(int16_t system, int16_t staff, int16_t measure, IMTRACKER* out)
{
    const IMTREPORTLIST* list = GetCurrentTrackerList();
    return list ? list->FindTracker(system, staff, measure, out) : -1;
}

int32_t FindSystemTracker(int16_t measure, IMTRACKER* out)
{
    const IMTREPORTLIST* list = GetCurrentTrackerList();
    return list ? list->FindSystemTracker(measure, out) : -1;
}

// Returns 0, not -1, when there is no list, so test it differently from the index searches.
int16_t FindFirstCell(int16_t system, int16_t measure, IMTRACKER* out)
{
    const IMTREPORTLIST* list = GetCurrentTrackerList();
    return list ? list->FindFirstCell(system, measure, out) : int16_t(0);
}

int16_t GetNthSystem(int32_t n)
{
    const IMTREPORTLIST* list = GetCurrentTrackerList();
    return list ? list->GetNthSystem(n) : int16_t(0);
}

int32_t CountMarkedCells()
{
    const IMTREPORTLIST* list = GetCurrentTrackerList();
    return list ? list->CountMarkedCells() : 0;
}

// The one function here that changes the list, hence the non-const pointer.
void SetCellFrameFlag(int16_t system, int16_t staff, int16_t measure, bool on)
{
    if (IMTREPORTLIST* list = GetCurrentTrackerList())
        list->SetCellFrameFlag(system, staff, measure, on);
}

bool GetTrackerAt(int32_t index, IMTRACKER* out)
{
    const IMTREPORTLIST* list = GetCurrentTrackerList();
    return list && list->GetTrackerAt(index, out);
}
