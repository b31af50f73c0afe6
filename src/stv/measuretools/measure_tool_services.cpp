#include "stv/measuretools/measure_tool_services.h"

#include "stv/measuretools/measure_select_mouse.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/reports/staff_tracker_find.h"
#include "velmar/util/eregion.h"

int32_t FindLastTrackerAt(POINT point)
{
    return FindLastMeasureHitAt(point, false, false);
}

bool RegionContainsCellAt(const EREGION& region, POINT point)
{
    IMTRACKER tracker;
    const int32_t index = FindLastTrackerAt(point);
    if (index < 0 || !GetTrackerAt(index, &tracker))
        return false;
    return region.ContainsStaff(tracker.staff, tracker.measure);
}
