// Staff-style assignments following the music: time or measures taken out
// or put in move the starts and ends that lie after the place of the change.
//
// Each end is handled as E', the position after it, so that an assignment
// ending just before the change and one starting just after it keep
// touching. An assignment that runs to the end of the score keeps running
// there.
#include <functional>

#include "velmar/parts/part_id_walk.h"
#include "velmar/db/current_state.h"
#include "velmar/db/document_switching.h"
#include "velmar/layout/staff_style_assign.h"

namespace {

bool StyleShiftBefore(const MeasPos& a, const MeasPos& b)
{
    return CompareMeasPos(&a, &b) < 0;
}

bool StyleShiftAtScoreEnd(const MeasPos& p)
{
    return p.measure == kLastMeasure && p.position == kEndOfMeasure;
}

// Moves one boundary back when it lies after p; a boundary moved before p
// (or run out before measure 1) stops at p.
using StyleShiftBack = std::function<bool(MeasPos&)>;

void StyleShiftBoundaryBack(MeasPos& boundary, const MeasPos& p, const StyleShiftBack& back)
{
    if (!StyleShiftBefore(p, boundary))
        return;
    back(boundary);
    if (StyleShiftBefore(boundary, p))
        boundary = p;
}

// The removal pass shared by RemoveTime and RemoveMeasures. An item goes
// when its end falls before its start, or when its end cannot be stepped
// back from E' (the removal reached the start of the score: nothing is left).
bool StyleShiftRemove(StaffStyleAssignList& list, const MeasPos& p, const StyleShiftBack& back)
{
    bool changed = false;
    for (int32_t i = 0; i < list.GetCount();) {
        StaffStyleAssignRec& item = list.ElementAt(i);
        MeasPos start = item.range.start;
        MeasPos end = item.range.end;
        bool keep = true;
        StyleShiftBoundaryBack(start, p, back);
        if (!StyleShiftAtScoreEnd(end)) {
            MeasPos after = end;
            after.StepForward();
            StyleShiftBoundaryBack(after, p, back);
            end = after;
            keep = end.StepBack();
        }
        if (!keep || StyleShiftBefore(end, start)) {
            list.RemoveAt(i);
            changed = true;
            continue;
        }
        if (start != item.range.start || end != item.range.end) {
            item.range = MeasRange{start, end};
            changed = true;
        }
        ++i;
    }
    return changed;
}

// Moves every start and end at or after p on.
bool StyleShiftOnFrom(StaffStyleAssignList& list, const MeasPos& p, const std::function<void(MeasPos&)>& on)
{
    bool changed = false;
    for (int32_t i = 0; i < list.GetCount(); ++i) {
        StaffStyleAssignRec& item = list.ElementAt(i);
        for (MeasPos* boundary : {&item.range.start, &item.range.end}) {
            if (StyleShiftBefore(*boundary, p) || StyleShiftAtScoreEnd(*boundary))
                continue;
            const MeasPos was = *boundary;
            on(*boundary);
            changed = changed || *boundary != was;
        }
    }
    return changed;
}

// Runs the shift on this list for the current part and on every other
// part's stored set, storing each that changed; the current part comes back.
bool StyleShiftInParts(StaffStyleAssignList& list, int16_t staff,
                  const std::function<bool(StaffStyleAssignList&)>& shift)
{
    if (staff < 0)
        return shift(list);
    const int16_t current = GetCurrentRecordPartID();
    bool changed = false;
    int16_t part = -1;
    while (StepToNextPartIncludingScore(part)) {
        if (part == current) {
            changed = shift(list) || changed;
            continue;
        }
        SetCurrentPartID(part, false);
        StaffStyleAssignList other(staff);
        if (shift(other)) {
            other.MergeAdjacent(staff, false);
            changed = true;
        }
    }
    SetCurrentPartID(current, false);
    return changed;
}

}  // namespace

bool StaffStyleAssignList::RemoveTime(const MeasPos& p, int32_t duration)
{
    return StyleShiftRemove(*this, p, [duration](MeasPos& boundary) { return boundary.Retreat(duration, true); });
}

bool StaffStyleAssignList::RemoveRangeTime(const MeasRange& range)
{
    return RemoveTime(range.start, range.CalcDuration());
}

bool StaffStyleAssignList::RemoveMeasures(const MeasPos& p, int16_t count)
{
    return StyleShiftRemove(*this, p, [count](MeasPos& boundary) { return boundary.SubtractMeasures(count); });
}

bool StaffStyleAssignList::InsertTime(const MeasPos& p, int32_t duration)
{
    return StyleShiftOnFrom(*this, p, [duration](MeasPos& boundary) { boundary.Advance(duration, true); });
}

bool StaffStyleAssignList::InsertMeasures(const MeasPos& p, int16_t count)
{
    return StyleShiftOnFrom(*this, p, [count](MeasPos& boundary) {
        // Nothing lies after the last measure: a boundary pushed past it
        // stays at the end of the score.
        const int32_t moved = int32_t(boundary.measure) + count;
        if (moved >= kLastMeasure) {
            boundary = MeasPos(kLastMeasure, kEndOfMeasure);
            return;
        }
        boundary.AddMeasures(count);
    });
}

bool StaffStyleAssignList::RemoveTimeInParts(int16_t staff, const MeasPos& p, int32_t duration)
{
    return StyleShiftInParts(*this, staff,
                        [&](StaffStyleAssignList& list) { return list.RemoveTime(p, duration); });
}

bool StaffStyleAssignList::RemoveRangeTimeInParts(int16_t staff, const MeasRange& range)
{
    return StyleShiftInParts(*this, staff, [&](StaffStyleAssignList& list) { return list.RemoveRangeTime(range); });
}

bool StaffStyleAssignList::RemoveMeasuresInParts(int16_t staff, const MeasPos& p, int16_t count)
{
    return StyleShiftInParts(*this, staff,
                        [&](StaffStyleAssignList& list) { return list.RemoveMeasures(p, count); });
}

bool StaffStyleAssignList::InsertTimeInParts(int16_t staff, const MeasPos& p, int32_t duration)
{
    return StyleShiftInParts(*this, staff,
                        [&](StaffStyleAssignList& list) { return list.InsertTime(p, duration); });
}

bool StaffStyleAssignList::InsertMeasuresInParts(int16_t staff, const MeasPos& p, int16_t count)
{
    return StyleShiftInParts(*this, staff,
                        [&](StaffStyleAssignList& list) { return list.InsertMeasures(p, count); });
}
