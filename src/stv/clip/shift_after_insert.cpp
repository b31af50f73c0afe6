/*
 * Moves the items that hang on a measure at a position later by an inserted duration, one kind of
 * item per function. The region form handles the measure expressions once for all slots, then
 * calls the per-staff functions slot by slot with a point whose slot it fills in; the longer form
 * adds the clef changes. The shifters share one pattern: walk the measures from the last back to
 * the point's, work out the new place, then save in place or move the record to the landing
 * measure. Nothing is remembered between calls, so a repeated call moves the items again.
 */
#include "stv/clip/shift_after_insert.h"

#include <algorithm>
#include <vector>

#include "stv/clip/clip_positions.h"
#include "velmar/records/meas_expr_assign.h"
#include "velmar/layout/iulist.h"
#include "velmar/entry/meas_pos_conversion.h"
#include "velmar/records/mspec.h"
#include "velmar/placed/graphic_records.h"
#include "velmar/playback/midi_event_record.h"
#include "velmar/records/ossia_assign.h"
#include "velmar/entry/smart_shape.h"
#include "velmar/entry/smart_shape_marks.h"
#include "velmar/text/meas_text_assign.h"
#include "velmar/layout/shown_clef.h"
#include "velmar/records/measure_position.h"

namespace {

// Whether (measure, position) lies at or after the point.
bool AtOrAfter(const STVMUSICPOINT& point, int16_t measure, int32_t position)
{
    // Measures compare first, so the position counts only in the point's own measure: for the
    // point (5, 1024), (5, 1024) and (6, 0) pass, (5, 1023) does not.
    return measure > point.measure || (measure == point.measure && position >= point.position);
}

// Sets or clears a bit of the measure's meflag word; stored only on change.
void SetMeasureFlag(int16_t measure, uint16_t bit, bool on)
{
    MSPEC spec;
    if (!spec.Load(measure))
        return;
    // The new word is built whole and then compared, so a bit that already stands as wanted costs
    // no save. With bit 0x0010, 0x0003 becomes 0x0013 when set and stays 0x0003 when cleared.
    const uint16_t flags = on ? uint16_t(spec.record.meflag | bit) : uint16_t(spec.record.meflag & ~bit);
    if (flags == spec.record.meflag)
        return;
    spec.record.meflag = flags;
    spec.Save();
}

// Whether any staff of the score keeps an item of the kind in the measure.
template <typename Exists>
bool AnyStaffHas(int16_t measure, Exists exists)
{
    const IULIST score(kScoreIUList);
    // Slots count from 1 and the first one without a staff ends the list, so the loop needs no
    // slot count.
    for (int16_t slot = 1;; ++slot) {
        const int16_t staff = score.GetInstFromSlot(slot);
        if (staff == 0)
            return false;
        if (exists(staff, measure))
            return true;
    }
}

bool MeasureHasTexts(int16_t measure)
{
    return AnyStaffHas(measure, [](int16_t staff, int16_t m) {
        return CountMeasTextAssigns(uint16_t(staff), uint16_t(m)) > 0;
    });
}

bool MeasureHasOssias(int16_t measure)
{
    return AnyStaffHas(measure, [](int16_t staff, int16_t m) {
        MeasOssiaAssign assign;
        return LoadMeasOssiaAssign(&assign, uint16_t(staff), uint16_t(m), 0);
    });
}

}  // namespace

void ShiftItemsAfterInsert(const EREGION& destination, int32_t duration)
{
    if (duration <= 0)
        return;
    // Expressions are stored per measure, not per staff, so they are moved once for the whole slot
    // range. Inside the slot loop below they would move once per slot.
    ShiftMeasureExprAssignsAfterInsert(destination, duration);
    int16_t top = 0;
    int16_t bottom = 0;
    if (!destination.GetSlotRange(&top, &bottom))
        return;
    // The slot is counted in 32 bits, so a range that ends at 32767 still ends. Each pass takes a
    // fresh start point and replaces only its slot, which picks the staff.
    for (int32_t slot = top; slot <= bottom; ++slot) {
        STVMUSICPOINT point;
        destination.GetStartPoint(&point);
        point.slot = slot;
        ShiftSmartShapesAfterInsert(point, duration);
        ShiftMeasureTextAssignsAfterInsert(point, duration);
        ShiftMeasureGraphicsAfterInsert(point, duration);
        ShiftMeasureOssiasAfterInsert(point, duration);
        ShiftMidiExpressionsAfterInsert(point, duration);
    }
}

void ShiftMeasureExprAssignsAfterInsert(const EREGION& destination, int32_t duration)
{
    if (duration <= 0)
        return;
    int16_t top = 0;
    int16_t bottom = 0;
    if (!destination.GetSlotRange(&top, &bottom))
        return;
    STVMUSICPOINT point;
    destination.GetStartPoint(&point);
    const IULIST slots(destination.GetIUList());
    const int16_t measureCount = GetMeasureCount();
    // Measures are walked from the last to the first, so an item lands in a measure that was
    // already visited. Walking forwards would meet an item moved from measure 3 to 4 again in 4
    // and move it twice.
    for (int16_t measure = measureCount; measure >= point.measure && measure >= 1; --measure) {
        MSPEC spec;
        if (!spec.Load(measure))
            continue;
        for (int16_t index = 0;; ++index) {
            MEASEXPRASSIGN assign;
            if (!assign.Load(measure, index))
                break;
            const int16_t staff = assign.GetStaffInList(slots, false);
            const int16_t slot = staff > 0 ? slots.GetSlotFromInst(staff) : int16_t(0);
            if (slot < top || slot > bottom || slot == 0)
                continue;
            const int32_t position = assign.GetMeasurePos();
            // Only the point's own measure is divided: items left of the point stay, while in the
            // later measures every item in the slot range moves.
            if (measure == point.measure && position < point.position)
                continue;
            int16_t newMeasure = measure;
            int32_t newPosition = position;
            ShiftClipPosition(duration, 0, spec.record.measpace, &newMeasure, &newPosition);
            MSPEC landing;
            if (newMeasure != measure && !landing.Load(newMeasure))
                continue;  // no measure to land in: the item stays where it was
            assign.SetMeasurePos(newPosition);
            if (newMeasure == measure) {
                if (assign.LoadDefinition())
                    assign.Save(measure, index);
                continue;
            }
            // The old record goes before the new one is stored, so a failed delete makes no second
            // copy of the item.
            if (!DeleteMeasExprAssignAndUpdate(measure, index))
                continue;
            // The delete closed the gap, so the next record now has this index. With records 0, 1,
            // 2 and 1 moved away, the old 2 is the new 1; stepping back before the loop's
            // increment reads it instead of skipping it.
            --index;
            assign.SaveNew(newMeasure);
        }
    }
}

void ShiftMeasureTextAssignsAfterInsert(const STVMUSICPOINT& point, int32_t duration)
{
    if (duration <= 0)
        return;
    const int16_t staff = GetInstFromSlot(point.iuList, point.slot);
    if (staff <= 0)
        return;
    const int16_t measureCount = GetMeasureCount();
    for (int16_t measure = measureCount; measure >= point.measure && measure >= 1; --measure) {
        MSPEC spec;
        if (!spec.Load(measure))
            continue;
        bool changed = false;
        for (int16_t incident = 0;; ++incident) {
            MeasTextAssign assign;
            if (!LoadMeasTextAssign(&assign, uint16_t(staff), uint16_t(measure), incident, nullptr))
                break;
            // A text's horizontal position is itself a VDU position, so it is compared with the
            // point and shifted without conversion.
            if (measure == point.measure && assign.xdisp < point.position)
                continue;
            int16_t newMeasure = measure;
            int32_t newPosition = assign.xdisp;
            ShiftClipPosition(duration, staff, spec.record.measpace, &newMeasure, &newPosition);
            MSPEC landing;
            if (newMeasure != measure && !landing.Load(newMeasure))
                continue;
            assign.xdisp = int16_t(newPosition);
            if (newMeasure == measure) {
                assign.Save(uint16_t(staff), uint16_t(measure), incident);
                continue;
            }
            if (!MeasTextAssign::Delete(uint16_t(staff), uint16_t(measure), incident))
                continue;
            --incident;
            changed = true;
            // Incident -1 appends to the landing measure; a negative answer means nothing was
            // stored, and the landing measure's flag is then left as it is.
            if (assign.Save(uint16_t(staff), uint16_t(newMeasure), -1) >= 0)
                SetMeasureFlag(newMeasure, kMeflagMeasureTexts, true);
        }
        // The flag is shared by all staves, so it goes only when this staff moved a text out and
        // no staff of the score has one left in the measure. It is asked after the incident loop,
        // when all the deletes are done.
        if (changed && !MeasureHasTexts(measure))
            SetMeasureFlag(measure, kMeflagMeasureTexts, false);
    }
}

void ShiftMeasureGraphicsAfterInsert(const STVMUSICPOINT& point, int32_t duration)
{
    if (duration <= 0)
        return;
    const int16_t staff = GetInstFromSlot(point.iuList, point.slot);
    if (staff <= 0)
        return;
    const int16_t measureCount = GetMeasureCount();
    for (int16_t measure = measureCount; measure >= point.measure && measure >= 1; --measure) {
        MSPEC spec;
        if (!spec.Load(measure))
            continue;
        const int32_t width = spec.record.measpace;
        for (int16_t n = 0;; ++n) {
            GraphicRecord graphic;
            if (!MeasureGraphicExists(&graphic, staff, measure, n))
                break;
            // A graphic's x is a place across the measure's width and not a VDU, so it is
            // converted before it is compared with the point. The shift below takes and returns x
            // in its own unit, which is why the width goes along.
            if (measure == point.measure && MeasPosToVdu(width, graphic.x, staff, measure, 0, 0) < point.position)
                continue;
            int16_t newMeasure = measure;
            int32_t newX = graphic.x;
            ShiftClipMeasPosition(duration, staff, width, &newMeasure, &newX);
            MSPEC landing;
            if (newMeasure != measure && !landing.Load(newMeasure))
                continue;
            graphic.x = int16_t(newX);
            if (newMeasure == measure) {
                SaveMeasureGraphic(graphic, staff, measure, n, 0, 0);
                continue;
            }
            // Unlike a moved text or ossia, a moved graphic changes no flag of either measure
            // here.
            if (!DeleteMeasureGraphicRecord(staff, measure, n))
                continue;
            --n;
            SaveMeasureGraphic(graphic, staff, newMeasure, kGraphicAppend, 0, 0);
        }
    }
}

void ShiftMeasureOssiasAfterInsert(const STVMUSICPOINT& point, int32_t duration)
{
    if (duration <= 0)
        return;
    const int16_t staff = GetInstFromSlot(point.iuList, point.slot);
    if (staff <= 0)
        return;
    const int16_t measureCount = GetMeasureCount();
    for (int16_t measure = measureCount; measure >= point.measure && measure >= 1; --measure) {
        MSPEC spec;
        if (!spec.Load(measure))
            continue;
        const int32_t width = spec.record.measpace;
        bool changed = false;
        for (int16_t incident = 0;; ++incident) {
            MeasOssiaAssign assign;
            if (!LoadMeasOssiaAssign(&assign, uint16_t(staff), uint16_t(measure), incident))
                break;
            if (measure == point.measure && MeasPosToVdu(width, assign.leftadd, staff, measure, 0, 0) < point.position)
                continue;
            int16_t newMeasure = measure;
            int32_t newLeft = assign.leftadd;
            ShiftClipMeasPosition(duration, staff, width, &newMeasure, &newLeft);
            MSPEC landing;
            if (newMeasure != measure && !landing.Load(newMeasure))
                continue;
            assign.leftadd = int16_t(newLeft);
            if (newMeasure == measure) {
                assign.Save(uint16_t(staff), uint16_t(measure), incident);
                continue;
            }
            if (!DeleteMeasOssiaAssign(uint16_t(staff), uint16_t(measure), incident))
                continue;
            --incident;
            changed = true;
            if (assign.Save(uint16_t(staff), uint16_t(newMeasure), -1) >= 0)
                SetMeasureFlag(newMeasure, kMeflagOssias, true);
        }
        if (changed && !MeasureHasOssias(measure))
            SetMeasureFlag(measure, kMeflagOssias, false);
    }
}

void ShiftMidiExpressionsAfterInsert(const STVMUSICPOINT& point, int32_t duration)
{
    if (duration <= 0)
        return;
    const int16_t staff = GetInstFromSlot(point.iuList, point.slot);
    if (staff <= 0)
        return;
    const int16_t measureCount = GetMeasureCount();
    for (int16_t measure = measureCount; measure >= point.measure && measure >= 1; --measure) {
        MSPEC spec;
        if (!spec.Load(measure))
            continue;
        for (int16_t incident = 0;; ++incident) {
            MidiEventRecord event;
            if (!LoadMidiExpression(&event, staff, measure, incident))
                break;
            // The event's time is already a position in the measure, so it needs no conversion and
            // goes through the plain position shift.
            if (measure == point.measure && event.time < point.position)
                continue;
            int16_t newMeasure = measure;
            int32_t newTime = event.time;
            ShiftClipPosition(duration, 0, spec.record.measpace, &newMeasure, &newTime);
            MSPEC landing;
            if (newMeasure != measure && !landing.Load(newMeasure))
                continue;
            event.time = newTime;
            if (newMeasure == measure) {
                SaveMidiExpression(event, staff, measure, incident);
                continue;
            }
            if (!DeleteMidiExpression(staff, measure, incident))
                continue;
            --incident;
            InsertMidiExpression(event, staff, newMeasure);
        }
    }
}

namespace {

// The shape's measure marks follow its ends: marks of measures it left go,
// measures it now reaches gain one; a mark that stays keeps its centre shape.
void RemarkShapeSpan(int16_t shape, int16_t oldFirst, int16_t oldLast, int16_t newFirst, int16_t newLast)
{
    // Counted in 32 bits, so that a span ending at measure 32767 ends.
    for (int32_t at = oldFirst; at <= oldLast; ++at) {
        const int16_t m = int16_t(at);
        // A span of 3 to 5 that becomes 4 to 7 loses the mark of 3 here; 4 and 5 keep theirs, and
        // the second loop adds 6 and 7.
        if (m < newFirst || m > newLast)
            DeleteSmartShapeMeasMarks(shape, m);
    }
    for (int32_t at = newFirst; at <= newLast; ++at) {
        const int16_t m = int16_t(at);
        SmartShapeMeasMark found;
        if (FindMeasMarkInci(shape, m, &found) >= 0)
            continue;
        SmartShapeMeasMark mark;
        mark.shapeNum = shape;
        mark.Add(shape, m);
    }
}

}  // namespace

void ShiftSmartShapesAfterInsert(const STVMUSICPOINT& point, int32_t duration)
{
    if (duration <= 0)
        return;
    const int16_t staff = GetInstFromSlot(point.iuList, point.slot);
    if (staff <= 0)
        return;
    // The shapes already shifted in this call. A shape spanning measures 3 to 5 can be met through
    // a mark in each; without this list an insertion of 1024 could move it by 3072.
    std::vector<int16_t> moved;
    const int16_t measureCount = GetMeasureCount();
    for (int16_t measure = measureCount; measure >= point.measure && measure >= 1; --measure) {
        // The marks are read first: moving a shape rewrites the marks of the
        // measures it spans, this one included.
        std::vector<int16_t> shapes;
        SmartShapeMeasMark mark;
        for (int16_t incident = 0; mark.Load(measure, incident); ++incident)
            shapes.push_back(mark.shapeNum);
        for (const int16_t id : shapes) {
            if (id <= 0 || std::find(moved.begin(), moved.end(), id) != moved.end())
                continue;
            SMARTSHAPE shape;
            if (!shape.Load(uint16_t(id)) || !shape.CheckAttachFlags())
                continue;
            SsEndPt left = shape.GetLeftEnd();
            SsEndPt right = shape.GetRightEnd();
            const SsEndPt oldLeft = left;
            const SsEndPt oldRight = right;
            // Each end is judged by its own staff. A shape from staff 1 to staff 2 has its left
            // end moved in the call for staff 1 and its right end in the call for staff 2, when
            // both staves are in the slot range.
            const auto advance = [&](SsEndPt* end) {
                if (end->inst != staff || !AtOrAfter(point, end->meas, end->davOrEntry))
                    return;
                MeasPos place(end->meas, end->davOrEntry);
                place.Advance(duration, true);
                end->meas = place.measure;
                end->davOrEntry = place.position;
            };
            advance(&left);
            advance(&right);
            if (left == oldLeft && right == oldRight)
                continue;
            // Noted before the save, so a shape whose save fails is not tried again through its
            // next mark.
            moved.push_back(id);
            shape.SetLeftEnd(left);
            shape.SetRightEnd(right);
            if (!shape.Save(uint16_t(id), false, 0))
                continue;
            // The ends may stand in either order, so both spans run from the smaller to the larger
            // measure.
            RemarkShapeSpan(id, std::min(oldLeft.meas, oldRight.meas), std::max(oldLeft.meas, oldRight.meas),
                            std::min(left.meas, right.meas), std::max(left.meas, right.meas));
        }
        UpdateMeasureMarkFlag(measure);
    }
}

void ShiftItemsAfterInsert(const EREGION& destination, int32_t duration, STVLIST<ClefChange>& clefChanges)
{
    ShiftItemsAfterInsert(destination, duration);
    if (duration <= 0)
        return;
    int16_t top = 0;
    int16_t bottom = 0;
    if (!destination.GetSlotRange(&top, &bottom))
        return;
    STVLIST<uint8_t> moved;
    // One flag per collected change, at the same index, all 0 before the first slot. The flags
    // serve every slot of this call, so a staff met twice has its changes shifted only once.
    moved.SetCount(clefChanges.GetCount());
    for (int32_t i = 0; i < moved.GetCount(); ++i)
        moved.GetItems()[i] = 0;
    for (int32_t slot = top; slot <= bottom; ++slot) {
        STVMUSICPOINT point;
        destination.GetStartPoint(&point);
        point.slot = slot;
        ShiftClefChangesAfterInsert(point, duration, clefChanges, moved);
    }
}

void ShiftClefChangesAfterInsert(const STVMUSICPOINT& point, int32_t duration, STVLIST<ClefChange>& clefChanges,
                                 STVLIST<uint8_t>& moved)
{
    if (duration <= 0)
        return;
    const int16_t staff = GetInstFromSlot(point.iuList, point.slot);
    if (staff <= 0)
        return;
    const EREGION region(point.iuList, staff, point.measure, point.position, staff, GetMeasureCount(),
                         kEndOfMeasure);
    STVLIST<ClefChange> ownStaff;
    for (int32_t i = 0; i < clefChanges.GetCount(); ++i) {
        ClefChange& change = clefChanges.GetItems()[i];
        if (change.staff != staff)
            continue;
        // The caller's list is updated in place, and the copy taken below has the new position, so
        // the changes are put back at their shifted places. An index beyond `moved` is copied
        // unshifted.
        if (i < moved.GetCount() && moved.GetItems()[i] == 0) {
            MSPEC spec;
            spec.Load(change.measure);
            int16_t measure = change.measure;
            int32_t position = change.entry.clefVdu;
            ShiftClipPosition(duration, staff, spec.record.measpace, &measure, &position);
            change.measure = measure;
            change.entry.clefVdu = int16_t(position);
            moved.GetItems()[i] = 1;
        }
        ownStaff.Add(change);
    }
    // The place just before the point: (5, 1024) gives (5, 1023), and (5, 0) gives the end of
    // measure 4. Nothing lies before (1, 0), which stands for itself.
    int16_t measure = point.measure;
    int32_t position = point.position - 1;
    if (point.position <= 0) {
        measure = int16_t(point.measure - 1);
        position = kEndOfMeasure;
        if (measure < 1) {
            measure = 1;
            position = 0;
        }
    }
    int16_t showMode = 0;
    int16_t percent = 0;
    bool atStart = false;
    const int16_t clef =
        GetClefAtPosition(staff, measure, position, nullptr, -1, nullptr, &showMode, &percent, &atStart, nullptr);
    // The carried clef is laid over the whole region first and the moved changes on top; in the
    // other order it would cover them. A clef that was not found, below 0, becomes clef 0.
    ApplyClefChange(region, kClefChangeToEnd, clef < 0 ? int16_t(0) : clef, showMode, percent, false, kClefDefaultOffsetMarker, 0);
    ReapplyClefChanges(ownStaff, region);
}
