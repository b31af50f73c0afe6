#include "velmar/entry/region_slots.h"

#include "velmar/layout/instused.h"
#include "velmar/layout/iulist.h"
#include "velmar/util/eregion.h"

int16_t RegionSlotStaff(const EREGION& region, int16_t slot)
{
    INSTUSED used;
    const int16_t staff = GetInstFromSlot(region.GetIUList(), slot, kAnySlotKind, &used);
    if (staff == 0)
        return 0;
    return used.IsNonStaffSlot() ? int16_t(-1) : staff;
}

void RegionSpanInMeasure(const EREGION& region, int16_t measure, int32_t wholeEnd, int32_t* from, int32_t* to)
{
    *from = measure == region.GetStartMeas() ? region.GetStartVDU() : 0;
    *to = measure == region.GetEndMeas() ? region.GetEndVDU() : wholeEnd;
}
