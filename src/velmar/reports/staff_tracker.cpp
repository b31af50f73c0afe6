#include "velmar/reports/staff_tracker.h"

namespace {

IMTREPORTLIST* currentTrackers = nullptr;

}  // namespace

const IMTRACKER* IMTREPORTLIST::GetTracker(int32_t index) const
{
    if (index < 0 || index >= trackers.GetCount())
        return nullptr;
    return trackers.GetItems() + index;
}

IMTREPORTLIST* GetCurrentTrackerList()
{
    return currentTrackers;
}

void SetCurrentTrackerList(IMTREPORTLIST* list)
{
    currentTrackers = list;
}

int16_t FindNearestStaffTracker(int16_t system, int16_t measure, IMTRACKER* out)
{
    const IMTREPORTLIST* list = currentTrackers;
    if (!list)
        return 0;
    for (int32_t i = 0; i < list->GetTrackerCount(); ++i) {
        const IMTRACKER* tracker = list->GetTracker(i);
        if (tracker->measure != measure || (system != 0 && tracker->system != system))
            continue;
        if (out)
            *out = *tracker;
        return 1;
    }
    return 0;
}
