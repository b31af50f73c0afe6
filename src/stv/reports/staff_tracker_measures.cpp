// The staff trackers a system drawing registers and fills: one per shown
// staff of each measure of the system, keyed by system, measure and staff.
#include "stv/reports/staff_tracker.h"

const IMTRACKER* IMTREPORTLIST::GetSystemMeasureTracker(int16_t system, int16_t measure) const
{
    for (int32_t i = 0; i < trackers.GetCount(); ++i) {
        const IMTRACKER* tracker = trackers.GetItems() + i;
        if (tracker->system == system && tracker->measure == measure)
            return tracker;
    }
    return nullptr;
}

void AddStaffTrackers(IMTREPORTLIST* list, int16_t page, const StaffSystemInfo& system, int16_t measure)
{
    if (!list)
        return;
    for (const IMTStaffInfo& info : system.staffInfos) {
        if (info.hidden)
            continue;
        bool present = false;
        for (int32_t i = 0; i < list->GetTrackerCount() && !present; ++i) {
            const IMTRACKER* t = list->GetTracker(i);
            present = t->system == system.system && t->measure == measure && t->slot == info.slot;
        }
        if (present)
            continue;
        IMTRACKER tracker;
        tracker.staff = info.inst.inst;
        tracker.slot = info.slot;
        tracker.measure = measure;
        tracker.system = system.system;
        tracker.page = page;
        tracker.topY = info.topY;
        tracker.bottomY = info.barlineBottomY;
        list->AddTracker(tracker);
    }
}

void SetStaffTrackerMeasure(IMTREPORTLIST* list, int16_t page, const StaffSystemInfo& system, int16_t measure,
                            const StaffTrackerMeasure& geometry)
{
    if (!list)
        return;
    for (int32_t i = 0; i < list->GetTrackerCount(); ++i) {
        IMTRACKER* t = const_cast<IMTRACKER*>(list->GetTracker(i));
        if (t->system != system.system || t->measure != measure)
            continue;
        t->page = page;
        t->measureX = geometry.x;
        t->measureWidth = int16_t(geometry.width);
        t->flags = geometry.flags;
        t->forwardRepeatWidth = geometry.forwardRepeatWidth;
        t->backwardRepeatWidth = geometry.backwardRepeatWidth;
        t->continuedOffset = geometry.continuedOffset;
        t->splitWidth = geometry.splitWidth;
        t->barlineWidth = geometry.barlineWidth;
        t->barlineX = geometry.barlineX;
    }
}
