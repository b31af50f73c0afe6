/*
 * Asks the installed lookup for the drawn entries of a staff measure and sorts everything the
 * caller's list then holds.
 */
#include "stv/reports/entry_report_queries.h"

#include <algorithm>

#include "velmar/placed/position_helpers.h"

namespace {

DrawnEntryVDUsLookup drawnEntryLookup = nullptr;

}  // namespace

void SetDrawnEntryVDUsLookup(DrawnEntryVDUsLookup lookup)
{
    drawnEntryLookup = lookup;
}

bool GetEntryVDUsInMeasure(const STVMUSICPOINT& point, STVLIST<int32_t>& out, int16_t layerFilter)
{
    const int16_t staff = GetStaffAtSlotPair(point);
    // The tests short-circuit, so the lookup is never called for staff 0.
    const bool found = staff != 0 && drawnEntryLookup && drawnEntryLookup(staff, point.measure, layerFilter, out);
    std::sort(out.GetItems(), out.GetItems() + out.GetCount());
    return found;
}
