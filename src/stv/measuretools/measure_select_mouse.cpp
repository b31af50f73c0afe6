#include "stv/measuretools/measure_select_mouse.h"

#include "velmar/layout/multi_meas_rest.h"
#include "velmar/parts/measure_pickup.h"
#include "velmar/reports/tracker_hit_tests.h"
#include "velmar/util/eregion.h"
#include "velmar/view/view_mode.h"

int32_t FindLastMeasureHitAt(POINT point, bool optionA, bool optionB)
{
    int32_t last = -1;
    for (int32_t from = 0;;) {
        const int32_t found = HitTestStaffTrackers(point, nullptr, from, optionA, optionB);
        if (found < from)
            return last;
        last = found;
        from = found + 1;
    }
}

int16_t LastMeasureOfRestAt(int16_t measure)
{
    if (GetCurrentViewMode() != kPageViewMode || !MultiMeasRestExists(measure))
        return measure;
    const MultiMeasRest rest(measure);
    return rest.endMeasure > measure ? int16_t(rest.endMeasure - 1) : measure;
}

void MoveStartPastRest(EREGION& region)
{
    const int16_t measure = region.GetStartMeas();
    if (measure <= 0 || GetCurrentViewMode() != kPageViewMode || !MultiMeasRestExists(measure))
        return;
    region.SetStartVDU(GetPickupStartPos(measure));
}
