// The walk that lays the staff styles assigned over a point on a staff's
// record, shared by the current and the older record layouts: each
// assignment over the point is handed to the caller in assignment order, and
// the valid range narrows to the stretch where the same assignments apply.
#pragma once

#include <cstdint>

#include "velmar/records/measure_position.h"
#include "velmar/layout/staff_style_assign.h"

// The range of the whole score: (1, 0) to the last measure's end.
inline MeasRange StaffStyleWholeScoreRange()
{
    return MeasRange{MeasPos(1, 0), MeasPos(kLastMeasure, kEndOfMeasure)};
}

// `apply` (style id) is called for each assignment over the point; the range
// must hold the whole score when the walk starts.
template <typename ApplyStyle>
void WalkStyleAssignsAt(int16_t staff, const MeasPos& point, MeasRange& validRange, ApplyStyle apply)
{
    const auto before = [](const MeasPos& a, const MeasPos& b) { return CompareMeasPos(&a, &b) < 0; };
    StaffStyleAssignList list;
    list.LoadUpToPoint(staff, point);
    for (int32_t i = 0; i < list.GetCount(); ++i) {
        const StaffStyleAssignRec& item = list.GetItems()[i];
        const MeasPos& s = item.range.start;
        const MeasPos& e = item.range.end;
        if (before(point, s)) {
            if (before(s, validRange.end)) {
                MeasPos previous = s;
                if (previous.StepBack())
                    validRange.end = previous;
            }
            break;
        }
        if (before(e, point)) {
            if (before(validRange.start, e)) {
                MeasPos next = e;
                if (next.StepForward())
                    validRange.start = next;
            }
            continue;
        }
        if (before(validRange.start, s))
            validRange.start = s;
        if (before(e, validRange.end))
            validRange.end = e;
        apply(uint16_t(item.styleId));
    }
}
