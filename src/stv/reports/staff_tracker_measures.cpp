// The trackers a system walk records: one per shown staff per measure, with
// the measure's geometry as laid out; the measure numbers the view shows and
// the view's system elements.
#include "stv/reports/staff_tracker.h"

#include "velmar/layout/mspec.h"
#include "velmar/layout/staff_spec.h"
#include "velmar/records/meas_spec_data.h"
#include "velmar/db/meas_spec_list_mgr.h"

namespace {

constexpr uint16_t kMeflagNotCounted = 0x1000;

}  // namespace

// Null outside 0 .. count - 1; otherwise it points at the list's own tracker, so writes through it
// change the list.
IMTRACKER* IMTREPORTLIST::GetTrackerToChange(int32_t index)
{
    if (index < 0 || index >= trackers.GetCount())
        return nullptr;
    return trackers.GetItems() + index;
}

// Entry m - 1 of the table belongs to measure m. When a measure fails to load the answer is false,
// and the table keeps only the measures before it.
bool IMTREPORTLIST::BuildMeasureNumberTable()
{
    measureNumbers.clear();
    const int32_t count = GetMeasureCount();
    int16_t running = 0;
    for (int32_t m = 1; m <= count; ++m) {
        MSPEC spec;
        if (!spec.Load(m))
            return false;
        // A measure left out of the count shows -1 and does not advance the number: three measures
        // with the second left out give 1, -1, 2.
        measureNumbers.push_back((spec.record.meflag & kMeflagNotCounted) != 0 ? int16_t(-1) : ++running);
    }
    return true;
}

void IMTREPORTLIST::ClearSystemList()
{
    systemElements.clear();
}

void AddStaffTrackers(IMTREPORTLIST& list, int16_t page, int16_t system, int16_t measure, const IULIST& staffList)
{
    for (int32_t i = 0; i < staffList.GetCount(); ++i) {
        const INSTUSED& slot = staffList.GetItems()[i];
        if (slot.inst == 0)
            continue;
        bool present = false;
        // The page is not compared, so a second call for the same system measure adds nothing. A
        // staff listed twice also gets one tracker.
        for (int32_t t = 0; t < list.GetTrackerCount() && !present; ++t) {
            const IMTRACKER* kept = list.GetTracker(t);
            present = kept->system == system && kept->measure == measure && kept->staff == slot.inst;
        }
        // Slots that are not staves skip the hidden test, so they get a tracker whenever none is
        // present.
        if (present || (!slot.IsNonStaffSlot() && StaffSpec(slot.inst, measure, 0).IsStaffHidden()))
            continue;
        IMTRACKER tracker;
        tracker.staff = slot.inst;
        tracker.measure = measure;
        tracker.system = system;
        tracker.page = page;
        list.AddTracker(tracker);
    }
}

// Every staff of the system measure receives the same geometry. Trackers must have been added by
// then, since a measure without any is passed over silently.
void SetStaffTrackerMeasure(IMTREPORTLIST& list, const StaffTrackerMeasure& geometry)
{
    for (int32_t t = 0; t < list.GetTrackerCount(); ++t) {
        IMTRACKER* tracker = list.GetTrackerToChange(t);
        if (tracker->system != geometry.system || tracker->measure != geometry.measure)
            continue;
        tracker->page = geometry.page;
        tracker->measureX = geometry.x;
        tracker->measureWidth = int16_t(geometry.width);
        tracker->forwardRepeatWidth = geometry.forwardRepeatWidth;
        tracker->backwardRepeatWidth = geometry.backwardRepeatWidth;
        tracker->barlineWidth = geometry.barlineWidth;
        tracker->flags = geometry.flags;
    }
}

// The first match in list order is copied out; a null out only asks whether one exists.
bool GetSystemMeasureTracker(const IMTREPORTLIST& list, int16_t system, int16_t measure, IMTRACKER* out)
{
    for (int32_t t = 0; t < list.GetTrackerCount(); ++t) {
        const IMTRACKER* tracker = list.GetTracker(t);
        if (tracker->system == system && tracker->measure == measure) {
            if (out)
                *out = *tracker;
            return true;
        }
    }
    return false;
}
