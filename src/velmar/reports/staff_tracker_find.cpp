#include "velmar/reports/staff_tracker_find.h"

#include "velmar/reports/staff_tracker.h"

int32_t FindStaffTracker(int16_t staff, int16_t measure, IMTRACKER* out)
{
    const IMTREPORTLIST* list = GetCurrentTrackerList();
    if (!list)
        return -1;
    for (int32_t i = 0; i < list->GetTrackerCount(); ++i) {
        const IMTRACKER* tracker = list->GetTracker(i);
        if (tracker && tracker->staff == staff && tracker->measure == measure) {
            if (out)
                *out = *tracker;
            return i;
        }
    }
    return -1;
}
