/*
 * Makes the copies of smart shapes that go with copied entries, one shape end at a time.
 * CopyEntryShapes walks the source entry's marks and hands each shape to CompletePending, which
 * finishes a copy begun from the shape's other entry; if there is none, AddPending queues a
 * half-placed item. Both end in CreateShape, which writes the shape and its marks. The queue and
 * the nesting count live in one shared object, so calls to BeginDeferredEntryUpdates and
 * EndDeferredEntryUpdates must pair up: outside a batch CopyEntryShapes does nothing.
 */
#include "velmar/entry/deferred_shape_copies.h"

#include <initializer_list>

#include "velmar/entry/tentry.h"
#include "velmar/entry/tgraf.h"

namespace {

// A staff or measure of 0 matches whatever the end holds: with staff 0 and measure 4, an end on
// the entry in measure 4 belongs on any staff.
bool EndBelongs(const ShapeEndPoint& end, int32_t entryNumber, int16_t staff, int16_t measure)
{
    return end.entryNumber == entryNumber && (staff == 0 || end.staff == staff) &&
           (measure == 0 || end.measure == measure);
}

// The destination note id for a source note id: the note copied from it,
// else a note with the same id. False when neither exists.
bool TranslateNote(const TENTRY& dest, int16_t noteId, int32_t sourceEntryNumber, int16_t* out)
{
    // The recorded origin goes before an equal id, because ids can coincide: if note 3 of the
    // source became note 5 here, the answer is 5 even when the destination has a note 3 of its
    // own.
    const int16_t copied = FindCopiedNote(dest, noteId, sourceEntryNumber);
    if (copied != -1) {
        *out = GetNoteId(dest.notes[copied]);
        return true;
    }
    if (dest.IndexOfNoteId(noteId) >= 0) {
        *out = noteId;
        return true;
    }
    return false;
}

}  // namespace

DeferredShapeCopies& GetDeferredShapeCopies()
{
    static DeferredShapeCopies copies;
    return copies;
}

void BeginDeferredEntryUpdates()
{
    ++GetDeferredShapeCopies().nesting;
}

void EndDeferredEntryUpdates()
{
    DeferredShapeCopies& copies = GetDeferredShapeCopies();
    if (copies.nesting == 0)
        return;
    // After two Begins the first End only takes the count from 2 to 1; the second reaches 0 and
    // flushes.
    if (--copies.nesting == 0)
        copies.Flush();
}

void DeferredShapeCopies::CopyEntryShapes(int16_t sourceStaff, int16_t sourceMeasure, const TENTRY& source,
                                          TENTRY& dest, LTGRAF& frame, int16_t destStaff, int16_t destMeasure, bool add)
{
    if (!(source.flags2 & kEntryFlags2HasEntryMarks) || nesting < 1)
        return;
    // Replacing instead of adding removes the destination's old shapes first. Done after the loop,
    // it would also hit the shapes the loop has just made.
    if (!add)
        DetachEntryShapes(dest, frame);
    SmartShapeEntMark mark;
    for (int16_t i = 0; mark.Load(source.entryNumber, i); ++i) {
        SMARTSHAPE shape;
        if (!shape.Load(mark.shapeNum))
            continue;
        const ShapeEndPoint left = shape.LeftEndpoint();
        const ShapeEndPoint right = shape.RightEndpoint();
        // A mark alone is not enough: one end of the shape must really lie on the source entry, in
        // the given staff and measure.
        if (!EndBelongs(left, source.entryNumber, sourceStaff, sourceMeasure) &&
            !EndBelongs(right, source.entryNumber, sourceStaff, sourceMeasure))
            continue;
        bool found = false;
        // Completing comes before queuing, or the second end would start another half copy.
        // `found` is also set when the waiting item could not be finished, so the shape is not
        // queued again.
        CompletePending(mark.shapeNum, source, dest, destStaff, destMeasure, frame, &found);
        if (!found)
            AddPending(mark.shapeNum, source, left, right, dest, destStaff, destMeasure);
    }
}

void DeferredShapeCopies::AddPending(int16_t shapeId, const TENTRY& source, const ShapeEndPoint& left,
                                     const ShapeEndPoint& right, const TENTRY& dest, int16_t destStaff,
                                     int16_t destMeasure)
{
    PendingShapeCopy item;
    item.shapeId = shapeId;
    const bool placingLeft = source.entryNumber == left.entryNumber;
    int16_t note = placingLeft ? left.noteId : right.noteId;
    const int16_t otherNote = placingLeft ? right.noteId : left.noteId;
    // Note id 0 means the end hangs on the entry itself, so there is nothing to translate.
    bool placed = note == 0;
    if (!placed)
        placed = TranslateNote(dest, note, source.entryNumber, &note);
    const ShapeEndPoint end{destStaff, destMeasure, dest.entryNumber, note};
    ShapeEndPoint& placedEnd = placingLeft ? item.newLeft : item.newRight;
    ShapeEndPoint& otherEnd = placingLeft ? item.newRight : item.newLeft;
    placedEnd = end;
    if (left.entryNumber == right.entryNumber) {
        // Both ends lie on the copied entry: the copy is complete at once,
        // unless it would land on the very entry it came from.
        if (!(dest.entryNumber == source.entryNumber && note <= 0)) {
            otherEnd = end;
            item.CreateShape();
        }
        return;
    }
    // The end's note has no counterpart in the destination, so nothing is queued for this end.
    if (!placed)
        return;
    item.sourceEntryNumber = source.entryNumber;
    item.pendingNoteId = otherNote;
    // Entry number 0 marks the end still to be placed; CompletePending and Flush both test for it.
    otherEnd.entryNumber = 0;
    pending.Append(1, &item);
}

void DeferredShapeCopies::CompletePending(int16_t shapeId, const TENTRY& source, TENTRY& dest, int16_t destStaff,
                                          int16_t destMeasure, LTGRAF& frame, bool* found)
{
    int32_t index = 0;
    // An item begun from this same source entry waits for the shape's other entry, so it is passed
    // over. If entry 40 is copied twice and then 41 twice, the first copy of 41 takes the first
    // item and the second copy takes the next.
    while (index < pending.GetCount() && !(pending.GetItems()[index].shapeId == shapeId &&
                                           pending.GetItems()[index].sourceEntryNumber != source.entryNumber))
        ++index;
    if (index == pending.GetCount())
        return;
    *found = true;
    PendingShapeCopy item = pending.GetItems()[index];
    const bool placingLeft = item.newLeft.entryNumber == 0;
    ShapeEndPoint& end = placingLeft ? item.newLeft : item.newRight;
    const ShapeEndPoint earlier = placingLeft ? item.newRight : item.newLeft;
    int16_t note = 0;
    bool placed = item.pendingNoteId == 0 || TranslateNote(dest, item.pendingNoteId, source.entryNumber, &note);
    if (placed) {
        end = {destStaff, destMeasure, dest.entryNumber, note};
        // The note chosen for the earlier end may have gone since it was queued, so it is looked
        // up again. When the frame does not hold that entry the check is skipped and the shape is
        // still made.
        TENTRY* earlierEntry = frame.FindEntryByNumber(earlier.entryNumber);
        if (earlierEntry && earlier.noteId != 0)
            placed = earlierEntry->IndexOfNoteId(earlier.noteId) >= 0;
        if (placed) {
            if (earlierEntry)
                earlierEntry->flags2 |= kEntryFlags2HasEntryMarks;
            dest.flags2 |= kEntryFlags2HasEntryMarks;
            item.CreateShape();
        }
    }
    // The item goes whether or not the shape was made; a note that could not be placed ends this
    // copy.
    pending.RemoveRange(index, 1);
}

void DeferredShapeCopies::Flush()
{
    // The index moves on only past an item that stays, since a removal brings the next one to the
    // same index.
    for (int32_t i = 0; i < pending.GetCount();) {
        const PendingShapeCopy item = pending.GetItems()[i];
        if (item.newLeft.entryNumber != 0 && item.newRight.entryNumber != 0) {
            item.CreateShape();
            pending.RemoveRange(i, 1);
        } else {
            ++i;
        }
    }
    pending.SetCount(0);
}

void PendingShapeCopy::CreateShape() const
{
    SMARTSHAPE source;
    if (!source.Load(shapeId))
        return;
    // Starting from the whole source record keeps every property that is not set again below.
    SMARTSHAPE copy = source;
    const int16_t newId = NewSmartShapeID();
    if (newId <= 0)
        return;
    const ShapeEndPoint sourceLeft = source.LeftEndpoint();
    copy.SetLeftEndpoint(newLeft.staff, newLeft.measure, newLeft.entryNumber, newLeft.noteId);
    copy.SetRightEndpoint(newRight.staff, newRight.measure, newRight.entryNumber, newRight.noteId);
    copy.AdjustBendKindFrom(source);
    // Marks are written only after the shape is stored, so a failed save leaves none that name a
    // shape that does not exist.
    if (!copy.Save(newId, 0, 0))
        return;
    SmartShapeEntMark mark;
    mark.shapeNum = newId;
    mark.Add(newLeft.entryNumber);
    // A shape with both ends on one entry gets a single entry mark.
    if (newRight.entryNumber != newLeft.entryNumber)
        mark.Add(newRight.entryNumber);
    // Counted in 32 bits: a shape ending at measure 32767 ends the walk.
    for (int32_t at = newLeft.measure, from = sourceLeft.measure; at <= newRight.measure; ++at, ++from) {
        // The two measures advance together: a shape over measures 5 to 6 copied to 9 to 10 takes
        // the mark of 9 from 5 and that of 10 from 6.
        const int16_t m = int16_t(at);
        const int16_t j = int16_t(from);
        SmartShapeMeasMark measMark;
        measMark.Create(shapeId, j);
        SmartShapeCenterShape centre;
        int16_t number = 0;
        // The centre shape is stored again under the new shape's id with a number of its own;
        // without one the mark keeps number 0.
        if (measMark.centerShapeNum > 0 && centre.Load(shapeId, measMark.centerShapeNum)) {
            number = NewCenterShapeNumber(newId);
            centre.Save(newId, number);
        }
        measMark.shapeNum = newId;
        measMark.centerShapeNum = number;
        AddMeasMark(measMark, m);
    }
}

int16_t FindCopiedNote(const TENTRY& entry, int16_t sourceNoteId, int32_t sourceEntryNumber)
{
    for (int16_t i = 0; i < entry.noteCount; ++i) {
        int16_t noteId = 0;
        int32_t entryNumber = 0;
        // Both the id and the entry must match, as notes of different entries can share an id. The
        // first match wins.
        if (entry.GetNoteOrigin(i, &noteId, &entryNumber) && noteId == sourceNoteId &&
            entryNumber == sourceEntryNumber)
            return i;
    }
    return -1;
}

bool DetachEntryShapes(TENTRY& entry, LTGRAF& frame)
{
    entry.flags2 &= uint16_t(~kEntryFlags2HasEntryMarks);
    SmartShapeEntMark mark;
    // The marks lead to the shapes' other ends, so this walk has to come before the deletion at
    // the end.
    for (int16_t i = 0; mark.Load(entry.entryNumber, i); ++i) {
        SMARTSHAPE shape;
        if (!shape.Load(mark.shapeNum))
            continue;
        for (const ShapeEndPoint& end : {shape.LeftEndpoint(), shape.RightEndpoint()}) {
            if (end.entryNumber == entry.entryNumber)
                continue;
            if (TENTRY* other = frame.FindEntryByNumber(end.entryNumber))
                other->flags2 &= uint16_t(~kEntryFlags2HasEntryMarks);
        }
    }
    return DeleteNoteSmartShapes(entry.entryNumber, 0);
}
