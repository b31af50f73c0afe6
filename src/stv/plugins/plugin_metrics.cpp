/*
 * Answers plug-ins' requests for the drawn metrics of entries, frames and staff measures, filling
 * plain records from the engine's layout reports. Each exported getter first constructs a
 * PlugInTrackers, which makes the plug-in tracker list current and lays the page out if the
 * measure is not in it; the Fill functions then copy from that list into the caller's record. The
 * 2009a records also carry counted arrays of attachments (articulations, shapes, ties,
 * expressions), gathered by the Collect functions and FillMeasure2009a and stored by
 * StoreAttachments. Those arrays stay registered in one shared set until a Free function or a
 * refill of the same record releases them.
 */
#include "stv/plugins/plugin_metrics.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <unordered_set>
#include <vector>

#include "stv/plugins/plugin_frames.h"
#include "velmar/plugins/plugin_call_guard.h"
#include "velmar/reports/entry_report.h"
#include "velmar/reports/smart_shape_reports.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/util/engine_math.h"
#include "win32/low_heap.h"

namespace {

// The two tags are compared with a tie's detailTag: a match at the matching end gives the
// attachment its tie tag, otherwise the tag value is 0.
constexpr uint16_t kTieStartAlterationTag = 1071;
constexpr uint16_t kTieEndAlterationTag = 1070;
// Flags values that tell which end of a shape or tie sits on the item: 0 for the start, 2 for the
// end. Articulations use the same field differently, with 1 for flipped.
constexpr int32_t kAttachStarts = 0;
constexpr int32_t kAttachEnds = 2;

// The attachment arrays this host made and has not freed: only these are
// ever freed from a record a plug-in hands back.
std::unordered_set<uint32_t>& LiveAttachmentArrays()
{
    static std::unordered_set<uint32_t> live;
    return live;
}

void FreeAttachments(uint32_t* address, int32_t* count)
{
    // Erasing and testing in one step means an address is released once only: a second record
    // holding a copy of the same address finds it gone from the set and is merely zeroed. The
    // address word is looked up here before anything is written to it.
    if (LiveAttachmentArrays().erase(*address) != 0)
        FreePlugInArray(*address);
    *address = 0;
    *count = 0;
}

// Stores the list as a new counted array in place of the old one.
void StoreAttachments(const std::vector<EAttachment>& list, uint32_t* address, int32_t* count)
{
    // The old array goes first, even when the new list is empty, so a record that is filled again
    // neither keeps stale attachments nor leaks its array.
    FreeAttachments(address, count);
    if (list.empty())
        return;
    // When no array can be had the record keeps address 0 and count 0 from FreeAttachments, so it
    // reads as having no attachments; the caller is not told.
    const uint32_t made = NewPlugInArray(int32_t(list.size()), int32_t(sizeof(EAttachment)));
    if (made == 0)
        return;
    std::memcpy(LowHeapPointer(made), list.data(), list.size() * sizeof(EAttachment));
    // Without this registration FreeAttachments would skip the array and PlugInAttachments would
    // answer null for it.
    LiveAttachmentArrays().insert(made);
    *address = made;
    *count = int32_t(list.size());
}

EAttachment Attachment(int32_t tag, int32_t id, int32_t flags)
{
    EAttachment made{};
    made.tagValue = tag;
    made.id = id;
    made.flags = flags;
    return made;
}

// Point k of a shape's point list; 0, 0 past its end.
void SetPoint(const Smartshape_Object& shape, int32_t k, int32_t* x, int32_t* y)
{
    // Nothing is written for a missing point; the outputs keep what Attachment() set. This lets
    // ShapeAttachment pass the -1 of EndPoints straight through.
    if (k < 0 || size_t(k) >= shape.handles.size())
        return;
    *x = shape.handles[size_t(k)].x;
    *y = shape.handles[size_t(k)].y;
}

// The point (and control point, -1 for none) a shape of the type gives an
// end of its attachment; -1 for none.
struct EndPoints {
    int32_t point = -1;
    int32_t control = -1;
};

bool IsCurveType(int16_t type)
{
    return type == 0 || type == 1 || type == 8 || type == 9 || type == 15 || type == 16;
}

// Point indices are 0-based into the shape's handles. For a curve type such as 8 the start is
// handle 5 with control 4 and the end is handle 1 with control 2; type 27 has end points but no
// controls, and other types give -1 for both.
EndPoints EntryShapePoints(int16_t type, bool start)
{
    if (IsCurveType(type))
        return start ? EndPoints{5, 4} : EndPoints{1, 2};
    if (type == 27)
        return start ? EndPoints{3, -1} : EndPoints{1, -1};
    return {};
}

// Only types 25, 26 and 28 have points here, and none has a control point; another type still
// yields an attachment record, but without a position.
EndPoints NoteShapePoints(int16_t type, bool start)
{
    if (type == 25 || type == 26 || type == 28)
        return start ? EndPoints{2, -1} : EndPoints{1, -1};
    return {};
}

// Unlike the entry and note tables, this one has a default: types not singled out use handle 2 for
// the start and 1 for the end. Type 38 has a point at neither end, and type 39 only at its end,
// handle 0.
EndPoints MeasureShapePoints(int16_t type, bool start)
{
    if (IsCurveType(type))
        return start ? EndPoints{5, 4} : EndPoints{1, 2};
    if (start) {
        if (type == 2 || type == 3 || type == 27)
            return {3, -1};
        if (type == 24 || type == 26 || type > 37)
            return {};
        return {2, -1};
    }
    if (type == 24 || type == 26 || type == 38 || type > 39)
        return {};
    if (type == 39)
        return {0, -1};
    return {1, -1};
}

// The shape's points are copied unscaled, while articulation and expression positions go through
// Round64.
EAttachment ShapeAttachment(const Smartshape_Object& shape, int32_t flags, EndPoints points)
{
    EAttachment made = Attachment(kAttachSmartShape, shape.shapeId, flags);
    SetPoint(shape, points.point, &made.x, &made.y);
    SetPoint(shape, points.control, &made.cpx, &made.cpy);
    return made;
}

ERect DeviceRect(const ERECT& rect)
{
    // An empty rectangle is answered as all zeros without conversion, so its edge values never
    // reach the plug-in as coordinates.
    if (rect.IsEmpty())
        return ERect{0, 0, 0, 0};
    ERECT device;
    rect.ToDevice(device);
    return ERect{device.left, device.top, device.right, device.bottom};
}

int32_t Percent(float scale)
{
    // Rounds instead of truncating because the float may lie just below the wanted value: 0.29f
    // times 100 is about 28.9999992 and still gives 29.
    return RoundHalfAwayToInt32(double(scale) * 100.0);
}

// A template because the plain and the 2009a note records are different types that share these
// four fields. Positions come in 64ths and leave in whole units: left 640 and right 1312 give
// noteStart 10 and noteWidth 21 - 10 = 11, and with entryX 100 an hval of 110.
template <typename Slot>
void FillNoteSlot(const ENTREPORT& report, int32_t i, Slot* slot)
{
    const NOTEREPORT& note = report.NoteAt(i);
    const ERECT rect = note.GetRect();
    slot->noteID = note.noteId;
    // INT_MAX marks an edge that was never set; it is passed on unchanged, since rounding would
    // turn it into 33554432, which looks like a real position.
    slot->noteStart = rect.left == INT_MAX ? INT_MAX : Round64(rect.left);
    // A notehead that was not drawn has no extent: it is as wide as nothing
    // and stands at the entry's offset.
    if (rect.left == INT_MAX || rect.right == INT_MIN) {
        slot->noteWidth = 0;
        slot->hval = report.entryX;
        return;
    }
    // Both edges are rounded before the subtraction, so noteStart plus noteWidth lands on the
    // rounded right edge unless the width is clamped. The difference is taken in 64 bits and
    // clamped to the 16-bit field, so an extreme value saturates instead of wrapping.
    const int64_t width = int64_t(Round64(rect.right)) - slot->noteStart;
    slot->noteWidth = int16_t(std::clamp<int64_t>(width, INT16_MIN, INT16_MAX));
    slot->hval = int32_t(std::clamp<int64_t>(int64_t(slot->noteStart) + report.entryX, INT32_MIN, INT32_MAX));
}

void FillHead(const ENTREPORT& report, EntryMetricsHead* out)
{
    out->layer = report.layer;
    out->vdu = report.elapsed;
    out->symDur = report.notatedDuration;
    out->numNotes = report.noteCount;
    out->entryFlags = int32_t(report.entryFlags);
    out->headRect = DeviceRect(report.GetRectCopy());
    out->stemRect = DeviceRect(report.stemRect);
    out->secondsDivider = report.stemOffset;
    out->lastDot = report.rightExtent;
    out->firstAcci = report.leftExtent;
}

void FillMeasure(const IMTRACKER& tracker, MeasureMetrics* out)
{
    out->ssys = tracker.system;
    out->iu = int16_t(tracker.staffList);
    out->slot = tracker.slot;
    out->horzPercent = Percent(tracker.stretch);
    out->meWidth = tracker.width;
    out->scaleWidth = int16_t(RoundHalfAwayToInt32(double(tracker.width) * tracker.systemScale / 100.0));
    out->percent = Percent(tracker.systemScale);
    out->lperc = Percent(tracker.staffScale);
    out->ssysTop = tracker.systemTop;
    out->fipTop = tracker.staffY;
    out->fipBottom = tracker.bottomLineY;
    out->fipTopStaffLine = tracker.topLineY;
    out->mePosAdj = tracker.left;
    out->frontRepWidth = int16_t(tracker.forwardRepeatWidth);
    out->backRepWidth = int16_t(tracker.backwardRepeatWidth);
    out->barWidth = int16_t(tracker.barlineWidth);
    out->top = tracker.GetDeviceTopY();
    out->left = tracker.GetDeviceLeftX();
    out->bottom = tracker.GetDeviceCenterY();
    out->right = tracker.GetDeviceRightX();
    out->topStaffLine = tracker.GetDeviceBottomLineY();
}

void FillMeasure2009a(const IMTREPORTLIST& list, int32_t index, MeasureMetrics2009a* out)
{
    const IMTREPORT* cell = list.GetCell(index);
    // Without a cell the record is left untouched, its old attachment array included.
    if (!cell)
        return;
    const IMTRACKER& tracker = cell->tracker;
    FillMeasure(tracker, out);
    out->leftEdge = tracker.cellLeft;
    std::vector<EAttachment> found;
    // The shape lists are shared by all measures, so each shape is matched by staff and measure.
    // The two tests are independent: a shape that starts and ends in this measure gives two
    // records, one with flags 0 and one with flags 2.
    for (const Meas_Att_Smartshape_Object& shape : GetMultiReportLists().measAttached) {
        if (shape.firstStaff == tracker.staff && shape.firstMeasure == tracker.measure)
            found.push_back(ShapeAttachment(shape, kAttachStarts, MeasureShapePoints(shape.shapeType, true)));
        if (shape.secondStaff == tracker.staff && shape.secondMeasure == tracker.measure)
            found.push_back(ShapeAttachment(shape, kAttachEnds, MeasureShapePoints(shape.shapeType, false)));
    }
    const STVLIST<Expression_Object>& expressions = cell->reports.expressions;
    for (int32_t i = 0; i < expressions.GetCount(); ++i) {
        const Expression_Object& expression = expressions.GetItems()[i];
        EAttachment made = Attachment(kAttachMeasureExpression, expression.expressionId, kAttachStarts);
        made.x = Round64(expression.placement.x);
        made.y = Round64(expression.placement.y);
        found.push_back(made);
    }
    StoreAttachments(found, &out->attach, &out->attachCount);
}

void CollectEntryAttachments(const ENTREPORT& report, std::vector<EAttachment>& found)
{
    for (const Articulation_Object& articulation : report.noteTable.articulations) {
        EAttachment made = Attachment(kAttachArticulation, articulation.recordWord, articulation.flipped ? 1 : 0);
        made.x = Round64(articulation.drawState.x);
        made.y = Round64(articulation.drawState.y);
        found.push_back(made);
    }
    // Shapes are matched on staff and entry number together; both ends may match the same entry
    // and then give two records.
    for (const Entry_Att_Smartshape_Object& shape : GetMultiReportLists().entryAttached) {
        if (shape.firstStaff == report.staff && shape.firstEntry == report.entryNumber)
            found.push_back(ShapeAttachment(shape, kAttachStarts, EntryShapePoints(shape.shapeType, true)));
        if (shape.lastStaff == report.staff && shape.lastEntry == report.entryNumber)
            found.push_back(ShapeAttachment(shape, kAttachEnds, EntryShapePoints(shape.shapeType, false)));
    }
}

void CollectNoteAttachments(const ENTREPORT& report, int16_t noteId, std::vector<EAttachment>& found)
{
    const MultiReportLists& lists = GetMultiReportLists();
    // Note attachments are matched on entry number and note ID alone, without the staff.
    for (const Note_Att_Smartshape_Object& shape : lists.noteAttached) {
        if (shape.firstEntry == report.entryNumber && shape.firstNoteId == noteId)
            found.push_back(ShapeAttachment(shape, kAttachStarts, NoteShapePoints(shape.shapeType, true)));
        if (shape.secondEntry == report.entryNumber && shape.secondNoteId == noteId)
            found.push_back(ShapeAttachment(shape, kAttachEnds, NoteShapePoints(shape.shapeType, false)));
    }
    for (const Tie_Object& tie : lists.ties) {
        // The eight point values are four x, y pairs: start, its control, the end's control, end.
        // The start therefore takes 0-1 with control 2-3, and the second note takes 6-7 with
        // control 4-5.
        if (tie.firstEntry == report.entryNumber && tie.firstNoteId == noteId) {
            EAttachment made =
                Attachment(tie.detailTag == kTieStartAlterationTag ? kAttachTieStart : 0, tie.incident, kAttachStarts);
            made.x = tie.points[0];
            made.y = tie.points[1];
            made.cpx = tie.points[2];
            made.cpy = tie.points[3];
            found.push_back(made);
        }
        if (tie.secondEntry == report.entryNumber && tie.secondNoteId == noteId) {
            EAttachment made =
                Attachment(tie.detailTag == kTieEndAlterationTag ? kAttachTieEnd : 0, tie.incident, kAttachEnds);
            made.x = tie.points[6];
            made.y = tie.points[7];
            made.cpx = tie.points[4];
            made.cpy = tie.points[5];
            found.push_back(made);
        }
    }
}

// Makes the plug-in tracker list current (emptied with `reset`) and finds
// the staff measure in it, laying its page out off screen when missing;
// the list that was current comes back at the end.
class PlugInTrackers {
public:
    // The previous list is saved before the switch, and the switch must come before the layout,
    // because LayoutMeasurePageOffscreen builds into whichever list is current. Without a reset
    // the plug-in list keeps its cells between calls, so a measure found there is not laid out
    // again.
    PlugInTrackers(int16_t staff, int16_t measure, uint16_t drawFlags, bool reset) : kept(GetCurrentTrackerList())
    {
        IMTREPORTLIST& list = GetPlugInTrackerList();
        SetCurrentTrackerList(&list);
        if (reset)
            list.Reset();
        index = list.FindStaffTracker(staff, measure, nullptr);
        if (index < 0)
            index = LayoutMeasurePageOffscreen(staff, measure, drawFlags);
    }
    // Restoring in the destructor covers every early return of the getters, so the rest of the
    // program gets its own list back.
    ~PlugInTrackers() { SetCurrentTrackerList(kept); }
    PlugInTrackers(const PlugInTrackers&) = delete;
    PlugInTrackers& operator=(const PlugInTrackers&) = delete;

    bool Found() const { return index >= 0; }
    int32_t Index() const { return index; }
    const IMTREPORTLIST& List() const { return GetPlugInTrackerList(); }

private:
    IMTREPORTLIST* kept;
    int32_t index = -1;
};

bool FillEntry(int16_t staff, int16_t measure, int32_t entry, EntryMetrics* out, MeasureMetrics* measureOut)
{
    const IMTREPORTLIST& list = GetPlugInTrackerList();
    ENTREPORT report;
    IMTRACKER tracker;
    // An entry number of 0 marks one not yet stored; it has no report, so it counts as not found.
    const bool found = entry > 0 && GetEntryReport(staff, measure, entry, &report, &tracker, &list);
    if (found) {
        FillHead(report, out);
        // Notes beyond the 12 slots are dropped, but numNotes keeps the full count: a chord of 14
        // fills 12 slots and reports 14. Readers must bound their loops by the slots.
        for (int32_t i = 0; i < report.noteCount && i < stvabi::kNoteSlots; ++i)
            FillNoteSlot(report, i, &out->noteReports[i]);
    }
    if (measureOut) {
        // The measure is filled even when the entry was not found, from a separate lookup, so
        // measureOut can hold data although the answer is false.
        if (found)
            FillMeasure(tracker, measureOut);
        else if (list.FindStaffTracker(staff, measure, &tracker) >= 0)
            FillMeasure(tracker, measureOut);
    }
    return found;
}

bool FillEntry2009a(int16_t staff, int16_t measure, int32_t entry, EntryMetrics2009a* out,
                    MeasureMetrics2009a* measureOut)
{
    const IMTREPORTLIST& list = GetPlugInTrackerList();
    ENTREPORT report;
    const bool found = entry > 0 && GetEntryReport(staff, measure, entry, &report, nullptr, &list);
    if (found) {
        FillHead(report, out);
        std::vector<EAttachment> attached;
        CollectEntryAttachments(report, attached);
        StoreAttachments(attached, &out->attach, &out->attachCount);
        for (int32_t i = 0; i < report.noteCount && i < stvabi::kNoteSlots; ++i) {
            NoteMetrics2009a& slot = out->notes[i];
            // FillNoteSlot must run first: it sets the noteID by which the attachments are
            // collected next.
            FillNoteSlot(report, i, &slot);
            // The vector is reused from the entry and from note to note; without clearing, each
            // note would also list the attachments gathered before it.
            attached.clear();
            CollectNoteAttachments(report, slot.noteID, attached);
            StoreAttachments(attached, &slot.attach, &slot.attachCount);
        }
    }
    if (measureOut) {
        const int32_t index = list.FindStaffTracker(staff, measure, nullptr);
        if (index >= 0)
            FillMeasure2009a(list, index, measureOut);
    }
    return found;
}

}  // namespace

int32_t Round64(int32_t value)
{
    // Halves round away from zero on both sides: 32 gives 1, 31 gives 0, -32 gives -1. The 64-bit
    // copy keeps the added 32 from overflowing near the ends of the int32 range.
    const int64_t wide = value;
    return int32_t(wide >= 0 ? (wide + 32) / 64 : (wide - 32) / 64);
}

// Works on the current tracker list, so the caller must have set the one it wants filled. A
// negative answer means no cell.
int32_t LayoutMeasurePageOffscreen(int16_t staff, int16_t measure, uint16_t drawFlags)
{
    IMTREPORTLIST* list = GetCurrentTrackerList();
    if (!list)
        return -1;
    return list->BuildOffscreenCells(staff, measure, drawFlags);
}

bool GetEntryMetricsForPlugIn(int16_t staff, int16_t measure, int32_t entry, EntryMetrics* out,
                              MeasureMetrics* measureOut, bool reset)
{
    if (!out)
        return false;
    // Must stay a named local: the plug-in list remains current until the function returns, after
    // the record has been filled.
    const PlugInTrackers trackers(staff, measure, kMetricsEntryDrawFlags, reset);
    if (!trackers.Found())
        return false;
    return FillEntry(staff, measure, entry, out, measureOut);
}

bool GetEntryMetrics2009aForPlugIn(int16_t staff, int16_t measure, int32_t entry, EntryMetrics2009a* out,
                                   MeasureMetrics2009a* measureOut, bool reset)
{
    if (!out)
        return false;
    const PlugInTrackers trackers(staff, measure, kMetricsEntry2009aDrawFlags, reset);
    if (!trackers.Found())
        return false;
    return FillEntry2009a(staff, measure, entry, out, measureOut);
}

bool GetTGFEntryMetricsForPlugIn(const stvabi::TGF& tgf, EntryMetrics* out, MeasureMetrics* measureOut, bool reset)
{
    // One comparison covers every bad entry array: the count is 0 for address 0 and -1 for an
    // address that is not live, both below a positive numEntries. The caller's array must hold
    // numEntries records.
    if (!out || tgf.numEntries <= 0 || PlugInArrayCount(tgf.pent, int32_t(sizeof(EXENTRY))) < tgf.numEntries)
        return false;
    const PlugInTrackers trackers(tgf.inst, tgf.meas, kMetricsEntryDrawFlags, reset);
    if (!trackers.Found())
        return false;
    const auto* entries = static_cast<const EXENTRY*>(LowHeapPointer(tgf.pent));
    for (int32_t i = 0; i < tgf.numEntries; ++i) {
        // The measure is written with the first entry only, as all entries share it. The first
        // entry that cannot be reported ends the loop with false, leaving the records before it
        // filled; a frame with an unstored entry therefore fails.
        if (!FillEntry(tgf.inst, tgf.meas, entries[i].entnum, &out[i], i == 0 ? measureOut : nullptr))
            return false;
    }
    return true;
}

bool GetTGFEntryMetrics2009aForPlugIn(const stvabi::TGF& tgf, EntryMetrics2009a* out,
                                      MeasureMetrics2009a* measureOut, bool reset)
{
    if (!out || tgf.numEntries <= 0 || PlugInArrayCount(tgf.pent, int32_t(sizeof(EXENTRY))) < tgf.numEntries)
        return false;
    const PlugInTrackers trackers(tgf.inst, tgf.meas, kMetricsEntry2009aDrawFlags, reset);
    if (!trackers.Found())
        return false;
    const auto* entries = static_cast<const EXENTRY*>(LowHeapPointer(tgf.pent));
    for (int32_t i = 0; i < tgf.numEntries; ++i) {
        // On failure the records already filled keep their attachment arrays, which the caller
        // still has to release with FreeEntryMetrics2009a.
        if (!FillEntry2009a(tgf.inst, tgf.meas, entries[i].entnum, &out[i], i == 0 ? measureOut : nullptr))
            return false;
    }
    return true;
}

bool GetMeasureMetricsForPlugIn(int16_t staff, int16_t measure, MeasureMetrics2009a* out, bool reset)
{
    if (!out)
        return false;
    const PlugInTrackers trackers(staff, measure, kMetricsMeasureDrawFlags, reset);
    // A measure that cannot be laid out still answers true and leaves the record as it was; false
    // is kept for a null record.
    if (trackers.Found())
        FillMeasure2009a(trackers.List(), trackers.Index(), out);
    return true;
}

void FreeEntryMetrics2009a(EntryMetrics2009a* record)
{
    if (!record)
        return;
    // Goes through every slot, not just the notes reported, because a record reused for a smaller
    // chord can still hold arrays in its higher slots. The record's own memory stays with the
    // caller.
    for (NoteMetrics2009a& note : record->notes)
        FreeAttachments(&note.attach, &note.attachCount);
    FreeAttachments(&record->attach, &record->attachCount);
}

void FreeMeasureMetrics(MeasureMetrics2009a* record)
{
    if (record)
        FreeAttachments(&record->attach, &record->attachCount);
}

const EAttachment* PlugInAttachments(uint32_t address)
{
    // Address 0 is never registered, so it answers null like any unknown address. The pointer is
    // good only until the owning record is freed or filled again.
    if (LiveAttachmentArrays().count(address) == 0)
        return nullptr;
    return static_cast<const EAttachment*>(LowHeapPointer(address));
}
