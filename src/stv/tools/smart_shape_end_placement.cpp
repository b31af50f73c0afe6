/*
 * Turns pointer positions into stored end offsets and anchors for a smart shape, and gathers the
 * screen areas to refresh for its ends. An entry-attached end goes through
 * SSEDIT::SetEntryEndOffset, which resolves the attachment point and lets EntryEndOffset work out
 * the distance from it. A measure-attached end goes through PlaceEndAtPoint, which finds the cell
 * under the point and gets the moment from MeasureXToVdu. AutoAttachRightEnd walks the entry
 * reports with AUTO_ATTACH_DATA. The layout comes from the current tracker list, and without one
 * these paths report failure.
 */
#include "stv/tools/smart_shape_end_placement.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>

#include "stv/tools/smart_shape_edit.h"
#include "stv/tools/smart_shape_tool_state.h"
#include "velmar/graphics/update_rect_list.h"
#include "velmar/entry/meas_pos_conversion.h"
#include "velmar/graphics/gstate.h"
#include "velmar/records/staff_spec.h"
#include "velmar/reports/entry_report.h"
#include "velmar/reports/entry_report_list.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/entry/smart_shape.h"
#include "velmar/shapes/smart_shape_attach.h"
#include "velmar/shapes/smart_shape_context.h"
#include "velmar/shapes/smart_shape_placement.h"
#include "velmar/util/engine_math.h"

namespace {

int16_t EpClamp16(int64_t value)
{
    return int16_t(std::clamp<int64_t>(value, INT16_MIN, INT16_MAX));
}

int32_t EpRound(double value)
{
    return RoundHalfAwayToInt32(value);
}

// The first cell of a staff in a system (and on a page, when not 0).
const IMTRACKER* EpStaffCellInSystem(const IMTREPORTLIST& list, int16_t staff, int16_t system)
{
    for (int32_t i = 0; i < list.GetTrackerCount(); ++i) {
        const IMTRACKER* cell = list.GetTracker(i);
        if (cell->staff == staff && cell->system == system)
            return cell;
    }
    return nullptr;
}

// The moments of the drawn entries of the cell, in their order.
void EpDrawnMoments(const IMTRACKER& tracker, int32_t* first, int32_t* last, bool* any)
{
    *any = false;
    const IMTREPORTLIST* list = GetCurrentTrackerList();
    const EntryReportList* reports =
        list ? list->GetCellEntryReports(tracker.system, tracker.staff, tracker.measure) : nullptr;
    // With no list or no reports for the cell, any stays false and first and last are not written,
    // so a caller must test any before using them.
    if (!reports)
        return;
    for (const ENTREPORT& report : *reports) {
        if (!*any) {
            *first = *last = report.elapsed;
            *any = true;
            continue;
        }
        *first = std::min(*first, report.elapsed);
        *last = std::max(*last, report.elapsed);
    }
}

}  // namespace

float UsablePercent(float percent)
{
    // Written as a test for greater than zero so that NaN also falls back to 100, and the result
    // can be used as a divisor.
    return percent > 0.0f ? percent : 100.0f;
}

EPOINT EntryEndOffset(const SmartShapeAttachPoint& attach, EPOINT point, float xPercent, float yPercent)
{
    const double xs = UsablePercent(xPercent);
    const double ys = UsablePercent(yPercent);
    // With xPercent 50 and yPercent 200, a point 200 right of the attachment gives 200 * 100 / 50
    // = 400 here and 400 * 50 / 200 = 100 after the last step.
    int32_t dx = EpRound(double(point.x - attach.x) * 100.0 / xs);
    const int32_t dy = attach.yUnscaled ? EpRound(double(point.y) * 100.0 / ys) - attach.y
                                        : EpRound(double(point.y - attach.y) * 100.0 / ys);
    // Rounding happens twice on x, and that shows in the result: a distance of 3 at 200 and 100
    // percent gives 1.5, rounded to 2, then 4. Folding the two steps into one would give 3.
    dx = EpRound(double(dx) * xs / ys);
    return EPOINT{dx, dy};
}

EPOINT DevicePointToScaledPage(POINT device)
{
    const EPOINT page{GlobalGState.DevToVvpuX(device.x),
                      GlobalGState.DevToVvpuY(GlobalGState.GetDeviceYBase() - device.y)};
    const double scale = GlobalGState.GetScale();
    return EPOINT{EpRound(page.x * scale / 100.0), EpRound(page.y * scale / 100.0)};
}

int32_t MeasureXToVdu(const IMTRACKER& tracker, int32_t x, int32_t* overflow)
{
    int32_t rest = 0;
    // The cell's horizontal values are at the system's scale.
    const int32_t relative = EpRound(double(x) * 100.0 / UsablePercent(tracker.systemScale)) - tracker.left;
    int32_t first = 0;
    int32_t last = 0;
    bool any = false;
    EpDrawnMoments(tracker, &first, &last, &any);
    int32_t moment = 0;
    // Left of the first entry the moment stays on that entry: with a relative x of 100 and the
    // first entry at 140, the overflow is -40. When no entry is drawn, both edge cases are skipped
    // and the measure's conversion decides.
    if (any && relative < tracker.XOfPosition(first)) {
        rest = relative - tracker.XOfPosition(first);
        moment = first;
    } else if (any && relative > tracker.XOfPosition(last)) {
        rest = relative - tracker.XOfPosition(last);
        moment = last;
    } else {
        const int32_t width = tracker.width > 0 ? tracker.width : 1;
        // The inverse of the cell's own moment-to-x conversion.
        moment = MeasPosToVdu(width, relative + tracker.continuedOffset, tracker.staff, tracker.measure,
                              kMeasPosBeforeMusic, 0);
        if (moment < 0) {
            rest = moment;
            moment = 0;
        }
    }
    if (overflow)
        *overflow = rest;
    return moment;
}

int16_t PlaceEndAtPoint(SsTermSeg& group, POINT reference, POINT point, int16_t system, int32_t, int16_t page)
{
    const IMTREPORTLIST* list = GetCurrentTrackerList();
    if (!list)
        return 0;
    const EPOINT at{GlobalGState.DevToVvpuX(point.x), GlobalGState.DevToVvpuY(GlobalGState.GetDeviceYBase() - point.y)};
    const IMTRACKER* found = nullptr;
    for (int32_t i = 0; i < list->GetTrackerCount() && !found; ++i) {
        const IMTRACKER* cell = list->GetTracker(i);
        if (cell->staff != group.endPt.inst || cell->system != system || (page != 0 && cell->page != page))
            continue;
        // The cell edges are at 100 percent, so x is scaled for the hit test. The left edge
        // belongs to the cell and the right edge does not, so a point on the border of two
        // adjoining cells matches the right-hand one.
        const int32_t x = EpRound(double(at.x) * 100.0 / UsablePercent(cell->systemScale));
        if (x >= cell->left && x < cell->left + cell->width)
            found = cell;
    }
    if (!found)
        return 0;
    int32_t rest = 0;
    // MeasureXToVdu scales x itself, so it gets the unscaled page x; passing the scaled one would
    // apply the percent twice.
    const int32_t moment = MeasureXToVdu(*found, at.x, &rest);
    group.endPt.meas = found->measure;
    group.endPt.davOrEntry = moment;
    SsEndPtAdj& adj = group.endPtAdj;
    adj.xoffset = EpClamp16(rest);
    // The height over the reference line, at the staff's scale.
    const int32_t height = EpRound(double(at.y) * 100.0 / UsablePercent(found->staffScale)) - found->staffY;
    int32_t y = height;
    // The comparison needs the old yoffset, so it must run before the new one is stored. Device y
    // grows downward: with 12 stored and 12 computed, a pointer below the reference gives 11.
    if (point.y != reference.y && y == adj.yoffset)
        y += point.y > reference.y ? -1 : 1;
    adj.yoffset = EpClamp16(y);
    adj.flag = uint16_t((adj.flag | kSmartShapeAdjUserSet) & ~(kSmartShapeAdjSideMask | kSmartShapeAdjPointMask));
    // An end with no offset in either direction counts as unadjusted, so the user mark set just
    // above is taken off again.
    if (adj.xoffset == 0 && adj.yoffset == 0)
        adj.flag = uint16_t(adj.flag & ~kSmartShapeAdjUserSet);
    return found->system;
}

bool AUTO_ATTACH_DATA::Visit(const ENTREPORT& report, int16_t measure)
{
    // Reports up to and including the start entry are passed over; foundStart stays set between
    // calls, so the search can run on over several cells and measures.
    if (!foundStart) {
        if (report.entryNumber == startEntry)
            foundStart = 1;
        return true;
    }
    if (!(report.entryFlags & kEntryReportNoteEntry))
        return true;
    foundEntry = report.entryNumber;
    foundMeasure = measure != 0 ? measure : report.measure;
    if (wantNote && report.noteCount > 0) {
        // The new end takes the note at the same place in the chord as the start, held to the
        // notes there: index 2 on a chord of two notes gives index 1.
        const int32_t index = std::clamp<int32_t>(noteIndex, 0, report.noteCount - 1);
        foundNote = report.NoteAt(index).noteId;
    }
    return false;
}

// ---- The SSEDIT members of end placement ----

bool SSEDIT::SetEntryEndOffset(EPOINT point, bool left)
{
    if (!record.IsEntryAttached())
        return false;
    const IMTREPORTLIST* list = GetCurrentTrackerList();
    if (!list)
        return false;
    const int16_t staff =
        segmentKind == kSsSegmentLast ? record.endTermSeg.endPt.inst : record.startTermSeg.endPt.inst;
    const int16_t system = span.system != 0 ? span.system : systemRecord.system;
    const IMTRACKER* cell = EpStaffCellInSystem(*list, staff, system);
    float scales[2] = {100.0f, 100.0f};
    if (cell)
        cell->GetScales(scales);
    scales[0] = UsablePercent(scales[0]);
    scales[1] = UsablePercent(scales[1]);
    StaffSpec startSpec;
    StaffSpec endSpec;
    record.GetEndStaffSpecs(&startSpec, &endSpec);
    bool prepared = false;
    // The context is used again after the end points are resolved, to read the end connection, so
    // it is owned for the rest of the function.
    const std::unique_ptr<SSDRAWCONTEXT> context(record.MakePreparedDrawContext(span, &prepared, startSpec, endSpec));
    if (!context || !prepared)
        return false;
    SmartShapeSegment segment;
    if (!record.ResolveEndPoints(span, scales, *context, startSpec, endSpec, segment, left, !left))
        return false;
    const EPOINT offset = EntryEndOffset(left ? segment.startAttach : segment.endAttach, point, scales[0], scales[1]);
    // The adjustment is first written here, after the last return that can fail, so a failed call
    // leaves the stored offset alone.
    SsEndPtAdj& adj = left ? record.startTermSeg.endPtAdj : record.endTermSeg.endPtAdj;
    adj.xoffset = EpClamp16(offset.x);
    adj.yoffset = EpClamp16(offset.y);
    SSCONNECTION connection;
    context->GetEndConnection(connection, left ? 0 : 1);
    adj.flag = SetAdjustmentSegmentFlags(uint16_t(adj.flag | kSmartShapeAdjUserSet), uint16_t(connection.side),
                                         uint16_t(connection.pointCode));
    return true;
}

bool SSEDIT::SetEntryEndOffsetAtDevicePoint(POINT device, bool left)
{
    return SetEntryEndOffset(DevicePointToScaledPage(device), left);
}

bool SSEDIT::AutoAttachRightEnd()
{
    if (!record.IsEntryAttached())
        return false;
    const IMTREPORTLIST* list = GetCurrentTrackerList();
    if (!list)
        return false;
    const SsEndPt start = record.GetLeftEnd();
    const ENTREPORT* startReport = list->FindEntryReport(start.inst, start.meas, start.davOrEntry);
    if (!startReport)
        return false;
    const int16_t startNote = record.startNoteID;
    // A start note that the report does not find counts as the first one. A start without a note
    // ID leaves endNoteID untouched below, since wantNote is then false.
    const int16_t noteIndex = startNote != 0 ? std::max<int16_t>(startReport->FindNoteById(startNote), 0) : 0;
    AUTO_ATTACH_DATA search(start.davOrEntry, startNote != 0, noteIndex);
    // Only the start's own voice is searched.
    constexpr uint32_t kVoiceTwo = 0x10000000;
    const uint32_t voice = startReport->entryFlags & kVoiceTwo;
    bool goOn = true;
    // The start's measure and the next, counted in 32 bits: from measure
    // 32767 a 16-bit count wraps and the search would never end.
    for (int32_t measure = start.meas; goOn && measure <= start.meas + 1; ++measure) {
        // The list is walked afresh for each measure, so the start's measure is searched before
        // the next one whatever the order of the cells in the list.
        for (int32_t i = 0; goOn && i < list->GetTrackerCount(); ++i) {
            const IMTRACKER* cell = list->GetTracker(i);
            if (cell->staff != start.inst || cell->measure != measure)
                continue;
            const EntryReportList* reports = list->GetCellEntryReportsAt(i);
            if (!reports)
                continue;
            for (const ENTREPORT& report : *reports) {
                if ((report.entryFlags & kVoiceTwo) != voice)
                    continue;
                if (!(goOn = search.Visit(report, int16_t(measure))))
                    break;
            }
        }
    }
    if (search.foundEntry == 0)
        return false;
    record.endTermSeg.endPt = SsEndPt{start.inst, search.foundMeasure, search.foundEntry};
    if (search.wantNote)
        record.endNoteID = search.foundNote;
    // The offset of the former end was made for another anchor, so the adjustment starts again
    // from its defaults.
    record.endTermSeg.endPtAdj = SsEndPtAdj();
    return true;
}

bool AddEndTarget(const SMARTSHAPE& shape, bool left, UpdateRectList& list)
{
    if (SmartShapeTool.hosted)
        return false;
    const IMTREPORTLIST* trackers = GetCurrentTrackerList();
    if (!trackers)
        return false;
    const SsEndPt& end = left ? shape.GetLeftEnd() : shape.GetRightEnd();
    const ENTREPORT* entry = trackers->FindEntryReport(end.inst, end.meas, end.davOrEntry);
    if (!entry)
        return false;
    const int16_t noteId = left ? shape.startNoteID : shape.endNoteID;
    const NOTEREPORT* note = noteId != 0 ? entry->FindNoteOrFirst(noteId) : nullptr;
    const ERECT rect = note ? note->GetRect() : entry->GetRect();
    if (rect.IsEmpty())
        return false;
    list.AddRect(rect);
    return true;
}

bool SSEDIT::AddEndTargets(UpdateRectList& list) const
{
    if (!record.IsEntryAttached())
        return false;
    bool added = false;
    if (segmentKind == kSsSegmentWhole || segmentKind == kSsSegmentFirst)
        added = AddEndTarget(record, true, list) || added;
    // The call stands before the or so that it runs even when the first end was added; the other
    // way round the second end would be skipped. Other segment kinds add nothing.
    if (segmentKind == kSsSegmentWhole || segmentKind == kSsSegmentLast)
        added = AddEndTarget(record, false, list) || added;
    return added;
}

bool SSEDIT::AddActiveEndTarget(UpdateRectList& list) const
{
    return IsEntryEndEditable() && AddEndTarget(record, activeEnd == kSsHandleLeftEnd, list);
}
