/*
 * Gathers entry deletions and moved smart-shape ends while the nesting depth is above 0, and
 * carries them out when the depth returns to 0. A shape's first logged end waits in the log; when
 * a second turns up, the shape is updated at once, and elements still waiting are applied at the
 * end. Shapes are settled before the pending entries are deleted, while those entries are still
 * stored. Every function works on one shared state, so each begin needs its matching end.
 */
#include "velmar/entry/deferred_entry_deletion.h"

#include <algorithm>
#include <utility>

#include "velmar/db/record_access_detail.h"
#include "velmar/db/record_access_entry.h"
#include "velmar/db/record_access_entry_detail.h"
#include "velmar/entry/entry_detail_kinds.h"
#include "velmar/records/entryrec.h"
#include "velmar/entry/tentry.h"
#include "velmar/entry/tgraf.h"
#include "velmar/entry/smart_shape.h"
#include "velmar/entry/smart_shape_marks.h"

namespace {

struct DeferralState {
    int16_t depth = 0;
    std::map<int32_t, DeferredEntryDeletion> pending;
    STVLIST<SSREBARLOGELEM> log;
};

DeferralState& State()
{
    static DeferralState state;
    return state;
}

// The measure marks of the shape move from the old span to the new one:
// measures in both keep a mark, measures only in the new span get one, and
// measures only in the old lose theirs with their centre shapes.
void MoveShapeMeasMarks(int16_t shape, int16_t oldLeft, int16_t oldRight, int16_t newLeft, int16_t newRight)
{
    // The longer of the two spans sets the number of steps, so that both are covered whole.
    const int32_t steps = std::max(newRight - newLeft, oldRight - oldLeft) + 1;
    // A span that moves right is walked from its far end. Going from 3-5 to 4-6, the marks move 5
    // to 6, 4 to 5, then 3 to 4; the other way round, the mark just put in 4 would be picked up
    // again with the one already there.
    const bool downwards = oldLeft < newLeft;
    for (int32_t k = 0; k < steps; ++k) {
        const int32_t offset = downwards ? steps - 1 - k : k;
        const int16_t o = int16_t(oldLeft + offset);
        const int16_t n = int16_t(newLeft + offset);
        const bool inOld = o >= oldLeft && o <= oldRight;
        const bool inNew = n >= newLeft && n <= newRight;
        SmartShapeMeasMark mark;
        if (inOld && inNew) {
            // Equal left ends make every pair equal, so only the right end changes: from 3-5 to
            // 3-7, measures 6 and 7 get fresh marks.
            if (o == n)
                continue;
            // The mark is read before its record is deleted, so that its contents travel to the
            // new measure.
            mark.Create(shape, o);
            DeleteSmartShapeMeasMarks(shape, o);
            mark.Add(shape, n);
        } else if (inNew) {
            SmartShapeMeasMark fresh;
            fresh.shapeNum = shape;
            fresh.Add(shape, n);
        } else if (inOld) {
            // The centre shape's number is known only from the mark, so it is used before the mark
            // goes.
            if (mark.Create(shape, o) != int16_t(kNoSmartShapeMark) && mark.centerShapeNum != 0)
                DeleteCenterShape(shape, mark.centerShapeNum);
            DeleteSmartShapeMeasMarks(shape, o);
        }
    }
}

}  // namespace

void BeginDeferredEntryDeletes()
{
    DeferralState& state = State();
    if (state.depth++ == 0)
        state.pending.clear();
}

void EndDeferredEntryDeletes()
{
    DeferralState& state = State();
    // An extra call at depth 0 does not go negative, but still runs the steps below.
    if (state.depth > 0)
        --state.depth;
    if (state.depth != 0)
        return;
    ApplyAllSmartShapeLogs();
    // Ascending entry number; each leaves the map before it is deleted.
    while (!state.pending.empty()) {
        // A copy and not a reference, because the erase destroys the element. The flag words
        // recorded with it tell which details to delete once the entry itself is gone.
        const DeferredEntryDeletion item = state.pending.begin()->second;
        state.pending.erase(state.pending.begin());
        DeleteEntry(item.entryNumber);
        if (item.deleteDetails)
            DeleteEntryDetailsByFlags(item.entryNumber, item.flags, item.flags2);
    }
}

int16_t GetDeferredEntryDeleteDepth()
{
    return State().depth;
}

const std::map<int32_t, DeferredEntryDeletion>& GetPendingEntryDeletes()
{
    return State().pending;
}

bool DeferEntryDelete(const TENTRY& entry, bool deleteDetails)
{
    DeferralState& state = State();
    if (state.depth <= 0)
        return false;
    DeferredEntryDeletion item;
    item.entryNumber = entry.entryNumber;
    item.flags = entry.flags;
    item.flags2 = entry.flags2;
    item.deleteDetails = deleteDetails;
    state.pending.emplace(entry.entryNumber, item);
    return true;
}

STVLIST<SSREBARLOGELEM>& GetSmartShapeRebarLog()
{
    return State().log;
}

void LogSmartShapeEnds(const LTGRAF& frame, int16_t measure)
{
    DeferralState& state = State();
    if (state.depth <= 0)
        return;
    for (int32_t i = 0; i < frame.GetEntryCount(); ++i) {
        const TENTRY& entry = *frame.GetEntry(i);
        if (!(entry.flags & kEntryValid))
            break;
        // An entry number of 0 marks an unknown end in the log, so such an entry cannot be
        // recorded.
        if (!(entry.flags2 & kEntryFlags2HasEntryMarks) || entry.entryNumber == 0)
            continue;
        for (int16_t inci = 0;; ++inci) {
            SmartShapeEntMark mark;
            if (!mark.Load(entry.entryNumber, inci))
                break;
            int32_t found = -1;
            for (int32_t k = 0; k < state.log.GetCount(); ++k) {
                if (state.log[k].shapeId == uint16_t(mark.shapeNum)) {
                    found = k;
                    break;
                }
            }
            if (found >= 0) {
                // The element is copied out and removed before it is applied, so that a later mark
                // of the same shape starts a new one.
                SSREBARLOGELEM element = state.log[found];
                // If shape 7 was first seen on entry 40 in measure 3 and now on entry 52 in
                // measure 5, its two ends go to measures 3 and 5.
                element.ends[1] = {entry.entryNumber, measure};
                state.log.RemoveAt(found);
                ApplySmartShapeLog(element);
            } else {
                SSREBARLOGELEM element;
                element.shapeId = uint16_t(mark.shapeNum);
                element.ends[0] = {entry.entryNumber, measure};
                state.log.Add(element);
            }
        }
    }
}

void ApplySmartShapeLog(const SSREBARLOGELEM& element)
{
    SMARTSHAPE loaded;
    if (element.shapeId == 0 || !loaded.Load(element.shapeId))
        return;
    // The loaded shape stays unchanged to supply the old span; only the copy is edited.
    SMARTSHAPE copy = loaded;
    SsEndPt& left = copy.startTermSeg.endPt;
    SsEndPt& right = copy.endTermSeg.endPt;
    // Ends are matched by entry number, so the order in which they were logged does not matter. If
    // only one is known, the other keeps its measure.
    for (const SSREBARLOGELEM::End& end : element.ends) {
        if (end.entry == 0)
            continue;
        if (left.davOrEntry == end.entry)
            left.meas = end.measure;
        if (right.davOrEntry == end.entry)
            right.meas = end.measure;
    }
    if (left.davOrEntry == right.davOrEntry)
        right.meas = left.meas;
    const int16_t oldLeft = loaded.startTermSeg.endPt.meas;
    const int16_t oldRight = loaded.endTermSeg.endPt.meas;
    // Whole end segments are swapped, so the left end never lies in a later measure than the right
    // and the new span passed on is ascending. Two ends in the same measure keep their order.
    if (copy.endTermSeg.endPt.meas < copy.startTermSeg.endPt.meas)
        std::swap(copy.startTermSeg, copy.endTermSeg);
    const int16_t newLeft = copy.startTermSeg.endPt.meas;
    const int16_t newRight = copy.endTermSeg.endPt.meas;
    if (newLeft != oldLeft || newRight != oldRight)
        MoveShapeMeasMarks(int16_t(element.shapeId), oldLeft, oldRight, newLeft, newRight);
    copy.Save(element.shapeId, false, 0);
}

void ApplyAllSmartShapeLogs()
{
    STVLIST<SSREBARLOGELEM>& log = State().log;
    // Applying never adds to the log; a copy keeps the walk safe anyway.
    STVLIST<SSREBARLOGELEM> work = log;
    log.SetCount(0);
    for (int32_t i = 0; i < work.GetCount(); ++i)
        ApplySmartShapeLog(work[i]);
}
