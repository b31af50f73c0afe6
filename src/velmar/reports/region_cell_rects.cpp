// The device area a region covers on screen: the union of the cell spans
// inside it, cell by cell in layout order.
#include "velmar/reports/staff_tracker.h"

#include <climits>

#include "velmar/records/eregion.h"

// Extends `rect` by the span of each cell inside the region. It is not reset first, so the
// caller's starting value takes part in the union, and a false result leaves it as it was.
bool IMTREPORTLIST::UnionRegionCellRects(const EREGION& region, RECT* rect) const
{
    if (!rect)
        return false;
    const int16_t first = region.GetStartMeas();
    const int16_t last = region.GetEndMeas();
    int32_t index = FindTrackerInMeasureRange(first, last, nullptr, false, false);
    if (index < 0)
        return false;
    bool any = false;
    IMTRACKER cell;
    for (; GetTrackerAt(index, &cell) && cell.measure <= last; ++index) {
        // Slots are comparable only within the same staff list; a cell from another list is
        // matched by its staff.
        const bool holds = region.GetIUList() == cell.staffList ? region.ContainsSlot(cell.slot, cell.measure)
                                                                : region.ContainsStaff(cell.staff, cell.measure);
        if (!holds)
            continue;
        // Only the outer measures are clipped: for measures 3 to 5, measure 4 runs from 0 to
        // INT_MAX. A single-measure region gets both limits.
        const int32_t start = cell.measure == first ? region.GetStartVDU() : 0;
        const int32_t end = cell.measure == last ? region.GetEndVDU() : INT_MAX;
        EHRECT span;
        cell.GetSpanDeviceRect(&span, start, end);
        const RECT spanRect{span.left, span.top, span.right, span.bottom};
        const RECT sofar = *rect;
        UnionRects(rect, &sofar, &spanRect);
        any = true;
    }
    return any;
}

bool UnionRegionCellRects(const EREGION& region, RECT* rect)
{
    const IMTREPORTLIST* list = GetCurrentTrackerList();
    return list ? list->UnionRegionCellRects(region, rect) : false;
}
