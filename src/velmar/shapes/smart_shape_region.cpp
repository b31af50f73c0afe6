/*
 * Carries smart shapes along when a region of music is copied or deleted. Measure-attached shapes
 * are found through the marks of their measures and tested against the region; a copy turns both
 * ends into lengths from the source's start and lays those off from the destination's start.
 * Entry-attached shapes are reached through the marks of their entries, either to delete them or
 * to gather them in a batch that pairs the copied ends and creates the new shapes when its
 * outermost End runs. Deleting removes the mark being read, so the deleting loops step on only
 * when nothing was deleted.
 */
#include "velmar/shapes/smart_shape_region.h"

#include <climits>

#include "velmar/entry/region_slots.h"
#include "velmar/entry/tgraf.h"
#include "velmar/layout/iulist.h"
#include "velmar/records/timesig.h"
#include "velmar/records/eregion.h"
#include "velmar/records/layers.h"

namespace {

// The slot of a staff in the region's list; 0 when the list lacks it.
int16_t SmartShapeRegionSlot(const EREGION& region, int16_t staff)
{
    // A staff number of 0 or less is not looked up and gives the same 0 as a staff missing from
    // the list.
    return staff > 0 ? GetSlotFromInst(region.GetIUList(), staff) : int16_t(0);
}

// The VDU from the region's start point to (measure, position), counted as
// the region counts its own span.
int32_t SmartShapeRegionDurationTo(const EREGION& region, int16_t measure, int32_t position)
{
    // The end is moved on a copy, so the caller's region keeps its own.
    EREGION upTo = region;
    upTo.SetEndMeas(measure);
    upTo.SetEndVDU(position);
    return upTo.CalcDuration();
}

// Where a point lies that is `length` VDU from the destination's start
// point. A length that fills its last measure lands on the end marker; a
// shape end takes the measure's duration there, a position it can hold.
void SmartShapeRegionTarget(const EREGION& destination, int32_t length, int16_t* measure, int32_t* position,
                            int16_t* slot)
{
    STVMUSICPOINT start;
    destination.GetStartPoint(&start);
    EREGION reach;
    reach.SetFromPointAndDuration(start, length);
    *measure = reach.GetEndMeas();
    *position = reach.GetEndVDU();
    *slot = reach.GetEndSlot();
    if (*position == kEndOfMeasure) {
        // The time signature is asked for the staff and measure the point landed in, so the
        // position follows the destination's metre and not the source's.
        const int16_t staff = GetInstFromSlot(reach.GetIUList(), reach.GetEndSlot());
        *position = TIMESIG(staff, *measure).GetMeasureDuration();
    }
}

// Deletes the shapes of an entry's marks that the flags choose; a deletion
// removes the mark, so the walk stays at the same incident.
int32_t SmartShapeRegionDeleteEntryShapes(int32_t entry, bool slurs, bool others)
{
    int32_t deleted = 0;
    SmartShapeEntMark mark;
    for (int16_t incident = 0; mark.Load(entry, incident);) {
        SMARTSHAPE shape;
        const bool loaded = shape.Load(uint16_t(mark.shapeNum));
        const bool chosen = loaded && (shape.IsSlur() ? slurs : others);
        if (chosen && DeleteSmartShape(uint16_t(mark.shapeNum))) {
            ++deleted;
            continue;
        }
        // Also reached when the shape did not load or could not be deleted. Its mark is still
        // there, and stepping over it keeps the walk from standing still.
        ++incident;
    }
    return deleted;
}

}  // namespace

bool SmartShapeLiesInRegion(const SMARTSHAPE& shape, const EREGION& region, int16_t measure)
{
    const SsEndPt& left = shape.GetLeftEnd();
    const SsEndPt& right = shape.GetRightEnd();
    int32_t from = 0;
    int32_t to = 0;
    RegionSpanInMeasure(region, measure, INT32_MAX, &from, &to);
    // Only `from` matters here. The end is tested by itself below, because a shape may end in a
    // later measure than the one it starts in.
    if (left.meas != measure || left.davOrEntry < from)
        return false;
    int16_t top = 0;
    int16_t bottom = 0;
    if (!region.GetSlotRange(&top, &bottom))
        return false;
    const int16_t slot = SmartShapeRegionSlot(region, left.inst);
    if (slot == 0 || slot < top || slot > bottom)
        return false;
    // A shape running from one staff to another is refused. Slot 0 was ruled out above, so an end
    // on a staff missing from the list cannot match by chance.
    if (right.meas > region.GetEndMeas() || SmartShapeRegionSlot(region, right.inst) != slot)
        return false;
    // The position counts just in the region's last measure; in an earlier measure the end lies
    // inside wherever it stands.
    return right.meas != region.GetEndMeas() || right.davOrEntry <= region.GetEndVDU();
}

int32_t CopyRegionSmartShapes(const EREGION& source, const EREGION& destination)
{
    STVLIST<SMARTSHAPE> found;
    // The counter is 32 bits wide so that a region ending at measure 32767 still ends the loop; a
    // 16-bit one would wrap before passing it.
    for (int32_t i = source.GetStartMeas(); i > 0 && i <= source.GetEndMeas(); ++i) {
        const int16_t measure = int16_t(i);
        SmartShapeMeasMark mark;
        for (int16_t incident = 0; mark.Load(measure, incident); ++incident) {
            SMARTSHAPE shape;
            if (!shape.Load(uint16_t(mark.shapeNum)) || !shape.CheckAttachFlags())
                continue;
            // The test wants the shape to start in this measure, so a shape marked in two measures
            // is gathered once. A failed Add leaves before anything has been copied.
            if (SmartShapeLiesInRegion(shape, source, measure) && found.Add(shape) < 0)
                return 0;
        }
    }
    int32_t copied = 0;
    for (int32_t k = 0; k < found.GetCount(); ++k) {
        SMARTSHAPE copy = found.GetItems()[k];
        SsEndPt left = copy.GetLeftEnd();
        SsEndPt right = copy.GetRightEnd();
        // Both ends are measured from the source's start point, so the shape keeps its length even
        // where the destination's measures are longer or shorter.
        const int32_t d1 = SmartShapeRegionDurationTo(source, left.meas, left.davOrEntry);
        const int32_t d2 = SmartShapeRegionDurationTo(source, right.meas, right.davOrEntry);
        int16_t slot = 0;
        int16_t ignored = 0;
        SmartShapeRegionTarget(destination, d1, &left.meas, &left.davOrEntry, &slot);
        SmartShapeRegionTarget(destination, d2, &right.meas, &right.davOrEntry, &ignored);
        // The start's slot decides the staff for both ends. A slot without a staff in the
        // destination drops the shape, and it is not counted.
        const int16_t staff = GetInstFromSlot(destination.GetIUList(), slot);
        if (staff == 0)
            continue;
        left.inst = staff;
        right.inst = staff;
        copy.SetLeftEnd(left);
        copy.SetRightEnd(right);
        if (copy.CreateWithMarks() != 0)
            ++copied;
    }
    return copied;
}

int32_t DeleteRegionSmartShapes(const EREGION& region, bool slurs, bool otherEntryShapes, bool measureShapes)
{
    int32_t deleted = 0;
    const int16_t first = region.GetStartMeas();
    const int16_t last = region.GetEndMeas();
    if (slurs || otherEntryShapes) {
        for (int32_t i = first; i > 0 && i <= last; ++i) {
            const int16_t measure = int16_t(i);
            int32_t from = 0;
            int32_t to = 0;
            RegionSpanInMeasure(region, measure, INT32_MAX, &from, &to);
            ForEachRegionStaff(region, [&](int16_t staff) {
                for (int16_t layer = 0; layer < kLayerCount; ++layer) {
                    // While only the active layer is shown, shapes on entries of the other layers
                    // are left alone.
                    if (GetShowActiveLayerOnly() && layer != GetCurrentLayer())
                        continue;
                    TGRAF frame;
                    if (!LoadLayerFrameForEdit(frame, staff, measure, layer))
                        continue;
                    for (int32_t e = 0; e < frame.GetEntryCount(); ++e) {
                        const TENTRY* entry = frame.GetEntry(e);
                        // Both bounds belong to the span. A shape goes as soon as one of its
                        // marked entries lies in it, even if its other end is outside the region.
                        if (entry && entry->elapsed >= from && entry->elapsed <= to)
                            deleted += SmartShapeRegionDeleteEntryShapes(entry->entryNumber, slurs, otherEntryShapes);
                    }
                }
                return true;
            });
        }
    }
    // This pass runs even without measureShapes, because the measure flags must be refreshed after
    // the entry shapes were deleted above.
    for (int32_t i = first; i > 0 && i <= last; ++i) {
        const int16_t measure = int16_t(i);
        if (measureShapes) {
            SmartShapeMeasMark mark;
            for (int16_t incident = 0; mark.Load(measure, incident);) {
                SMARTSHAPE shape;
                if (shape.Load(uint16_t(mark.shapeNum)) && shape.CheckAttachFlags() &&
                    SmartShapeLiesInRegion(shape, region, measure) && DeleteSmartShape(uint16_t(mark.shapeNum))) {
                    ++deleted;
                    continue;
                }
                ++incident;
            }
        }
        UpdateMeasureMarkFlag(measure);
    }
    return deleted;
}

// ---- Entry copies ----------------------------------------------------------------

int32_t SmartShapeCopyBatch::End()
{
    // An End without a Begin changes nothing, so nesting cannot fall below 0. After two Begins the
    // first End goes from 2 to 1 and answers 0, and the second reaches 0 and flushes.
    if (nesting <= 0)
        return 0;
    return --nesting == 0 ? Flush() : 0;
}

bool SmartShapeCopyBatch::NoteEntryCopy(int32_t source, int32_t dest, int16_t staff, int16_t measure, int16_t noteId)
{
    if (nesting == 0)
        return true;
    const SmartShapeCopyTarget target{dest, staff, measure, noteId};
    SmartShapeEntMark mark;
    for (int16_t incident = 0; mark.Load(source, incident); ++incident) {
        int32_t at = 0;
        while (at < items.GetCount() && items.GetItems()[at].shapeNum != mark.shapeNum)
            ++at;
        if (at < items.GetCount()) {
            // The shape was met before, so this target fills the end still open. For a slur from
            // entry 10 to 14, copying 10 as 50 sets the left end, and copying 14 as 54 comes here
            // and sets the right.
            SmartShapeCopyItem& item = items.GetItems()[at];
            (item.left.IsSet() ? item.right : item.left) = target;
            continue;
        }
        SMARTSHAPE shape;
        if (!shape.Load(uint16_t(mark.shapeNum)))
            continue;
        SmartShapeCopyItem item;
        item.shapeNum = mark.shapeNum;
        // A shape with both ends on the copied entry is complete at once.
        if (shape.GetLeftEnd().davOrEntry == source)
            item.left = target;
        if (shape.GetRightEnd().davOrEntry == source)
            item.right = target;
        items.Add(item);
    }
    return true;
}

int32_t SmartShapeCopyBatch::Flush()
{
    int32_t created = 0;
    for (int32_t i = 0; i < items.GetCount(); ++i) {
        const SmartShapeCopyItem item = items.GetItems()[i];
        if (!item.left.IsSet() || !item.right.IsSet())
            continue;
        SMARTSHAPE stored;
        // The shape is read afresh, since the batch kept just its number; one that no longer loads
        // is passed over.
        if (!stored.Load(uint16_t(item.shapeNum)))
            continue;
        if (!(stored.IsSlur() ? copySlurs : copyOtherShapes))
            continue;
        // Starting from the stored record carries over whatever is not set below, such as the
        // type.
        SMARTSHAPE copy = stored;
        const bool noteAttached = stored.IsNoteAttached();
        copy.SetLeftEnd(SsEndPt{item.left.staff, item.left.measure, item.left.entry});
        copy.SetRightEnd(SsEndPt{item.right.staff, item.right.measure, item.right.entry});
        // Note IDs are taken from the copied ends for a note-attached shape; other shapes get 0 at
        // both ends.
        copy.startNoteID = noteAttached ? item.left.noteId : int16_t(0);
        copy.endNoteID = noteAttached ? item.right.noteId : int16_t(0);
        copy.AdjustBendKindFrom(stored);
        if (copy.CreateWithMarks() != 0)
            ++created;
    }
    // Emptied whatever was created, so targets of this batch cannot pair with those of the next.
    items.SetCount(0);
    return created;
}
