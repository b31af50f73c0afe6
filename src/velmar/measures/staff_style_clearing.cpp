/*
 * Cuts a stretch of music out of one staff's style assignments, removing, shortening or splitting
 * each item that overlaps it, and merges the remaining items once if anything changed.
 */
#include "velmar/measures/staff_style_clearing.h"

#include "velmar/util/staff_style_assign.h"

int32_t ConflictingStaffStyleOption = 0;

bool ClearStaffStyleAssignsInRange(int16_t staff, const MeasRange& range, int16_t)
{
    StaffStyleAssignList list(staff);
    bool changed = false;
    // Tails split off are appended past `end`: they lie after the range.
    int32_t end = list.GetCount();
    for (int32_t i = 0; i < end;) {
        StaffStyleAssignRec& item = list.ElementAt(i);
        if (!MeasRange::Intersect(item.range, range, nullptr)) {
            ++i;
            continue;
        }
        changed = true;
        if (range.Contains(item.range)) {
            // The next item moves down to index i, so i stays and only the end shrinks.
            list.RemoveAt(i);
            --end;
            continue;
        }
        MeasPos before = range.start;
        MeasPos after = range.end;
        // A head is kept only if the item starts earlier and a position before the range exists;
        // `before` then holds that position.
        const bool keepsHead = CompareMeasPos(&item.range.start, &range.start) < 0 && before.StepBack();
        const bool keepsTail = CompareMeasPos(&range.end, &item.range.end) < 0 && after.StepForward();
        if (keepsHead && keepsTail) {
            // The item spans the range: its tail becomes an item of its own.
            const StaffStyleAssignRec tail(uint16_t(item.styleId), MeasRange{after, item.range.end});
            // The tail above needed the old end, so the cut follows it.
            item.range.end = before;
            list.Add(tail);
        } else if (keepsHead) {
            item.range.end = before;
        } else {
            item.range.start = after;
        }
        ++i;
    }
    if (changed)
        list.MergeAdjacent(staff, false);
    return changed;
}
