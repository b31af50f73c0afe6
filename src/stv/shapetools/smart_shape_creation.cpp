// Creating a smart shape with a double-click: the shape is prepared at the
// click with both ends on the clicked cell, entry or note, then its end is
// dragged out with the end-point tracker; one undo step holds it all.
#include <algorithm>

#include "stv/shapetools/smart_shape_creation.h"
#include "stv/shapetools/smart_shape_edit_drawing.h"
#include "stv/shapetools/smart_shape_handle_item.h"
#include "stv/shapetools/smart_shape_trackers.h"
#include "stv/tools/smart_shape_tool.h"
#include "stv/tools/smart_shape_tool_state.h"
#include "stv/tools/stv_edit_scopes.h"
#include "velmar/db/undo_edit.h"
#include "velmar/expressions/metatools.h"
#include "velmar/shapes/custom_line.h"
#include "velmar/graphics/draw_bounds.h"
#include "velmar/reports/current_tracker.h"
#include "velmar/reports/entry_report.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/reports/tracker_hit_tests.h"
#include "velmar/view/cell_redraw.h"
#include "velmar/util/music_window.h"
#include "velmar/view/selection_handles.h"

namespace {

int32_t SsLowY(const ERECT& r)
{
    return std::min(r.top, r.bottom);
}
int32_t SsHighY(const ERECT& r)
{
    return std::max(r.top, r.bottom);
}

// The cell's entries in the order they sound.
std::vector<const ENTREPORT*> SsCellEntries(int16_t staff, int16_t measure)
{
    std::vector<const ENTREPORT*> entries;
    if (const IMTREPORTLIST* trackers = GetCurrentTrackerList())
        entries = trackers->GetEntryReports(staff, measure, kEveryReportLayer);
    std::stable_sort(entries.begin(), entries.end(),
                     [](const ENTREPORT* a, const ENTREPORT* b) { return a->elapsed < b->elapsed; });
    return entries;
}

}  // namespace

int32_t CellForNewShape(POINT point, IMTRACKER* cell)
{
    const int32_t inside = FindTrackerAtDevicePoint(point, cell);
    if (inside >= 0)
        return inside;
    // Hairpins go below the staff and octave brackets above it: a click
    // beside the staff, over one of its measures, takes that staff measure
    // when no other staff is nearer and the click is within two staff
    // heights of its lines.
    int32_t code = 0;
    IMTRACKER nearest;
    const int32_t index = LocateTrackerForItem(point, 0, 0, false, &code, &nearest, false, false, -1);
    RECT lines{};
    if (index < 0 || (code != kCellAbovePoint && code != kCellBelowPoint) || !GetTrackerDeviceRect(nearest, &lines))
        return -1;
    const int32_t reach = 2 * std::max<int32_t>(lines.bottom - lines.top, 1);
    if (point.y < lines.top - reach || point.y > lines.bottom + reach)
        return -1;
    *cell = nearest;
    return index;
}

int32_t CreationAttachKind(int32_t attachMode)
{
    // Lyric attachment prepares no shape of its own: it is taken as
    // measure attachment.
    if (attachMode == kSsAttachEntry || attachMode == kSsAttachNote)
        return attachMode;
    return kSsAttachMeasure;
}

const ENTREPORT* EntryReportAtPagePoint(const IMTRACKER& cell, const EPOINT& page)
{
    for (const ENTREPORT* report : SsCellEntries(cell.staff, cell.measure)) {
        const ERECT r = report->GetRect().FromVvpu64();
        if (page.x >= r.left && page.x <= r.right && page.y >= SsLowY(r) && page.y <= SsHighY(r))
            return report;
    }
    return nullptr;
}

namespace {

// A slur is begun just above or below its note as often as on it: a click
// in the cell on no entry takes the entry nearest across, the one whose
// column holds the click first.
const ENTREPORT* NearestEntryAcross(const IMTRACKER& cell, const EPOINT& page)
{
    const ENTREPORT* nearest = nullptr;
    int64_t best = 0;
    for (const ENTREPORT* report : SsCellEntries(cell.staff, cell.measure)) {
        const ERECT r = report->GetRect().FromVvpu64();
        const int64_t left = std::min(r.left, r.right);
        const int64_t right = std::max(r.left, r.right);
        const int64_t away = page.x < left ? left - page.x : page.x > right ? page.x - right : 0;
        if (!nearest || away < best) {
            nearest = report;
            best = away;
        }
    }
    return nearest;
}

}  // namespace

int16_t NoteIdAtPagePoint(const ENTREPORT& entry, const EPOINT& page)
{
    for (const NOTEREPORT& note : entry.noteTable) {
        if (note.noteId == 0 || note.noteId == kRestNoteReportId)
            continue;
        const ERECT r = note.GetRectCopy().FromVvpu64();
        if (r.IsEmpty())
            continue;
        if (page.x >= std::min(r.left, r.right) && page.x <= std::max(r.left, r.right) && page.y >= SsLowY(r) &&
            page.y <= SsHighY(r))
            return note.noteId;
    }
    return 0;
}

bool ShapeAttachesToNotes(const SMARTSHAPE& shape)
{
    ShapeKindChoice choice;
    choice.present = 1;
    choice.kind = shape.GetShapeType();
    return GetAttachMode(choice) == kSsAttachNote;
}

bool AttachEndToNextEntry(SSEDIT& state)
{
    SMARTSHAPE& shape = state.record;
    if (!shape.IsEntryAttached())
        return false;
    const SsEndPt& from = shape.GetLeftEnd();
    const std::vector<const ENTREPORT*> here = SsCellEntries(from.inst, from.meas);
    bool passed = false;
    for (const ENTREPORT* report : here) {
        if (passed) {
            shape.endTermSeg.endPt = SsEndPt{from.inst, from.meas, report->entryNumber};
            shape.endNoteID = 0;
            return true;
        }
        passed = report->entryNumber == from.davOrEntry;
    }
    if (!passed)
        return false;
    const std::vector<const ENTREPORT*> next = SsCellEntries(from.inst, int16_t(from.meas + 1));
    if (next.empty())
        return false;
    shape.endTermSeg.endPt = SsEndPt{from.inst, int16_t(from.meas + 1), next.front()->entryNumber};
    shape.endNoteID = 0;
    return true;
}

// The metatool key held at the click chooses the kind (and the line style)
// of its binding; without one the current sub-tool (or the letter key held)
// does. The creation flag does not choose anything yet.
bool SmartShapeToolState::PrepareNewShape(POINT point, bool alt, int32_t, uint32_t metatoolKey)
{
    IMTRACKER cell;
    if (CellForNewShape(point, &cell) < 0)
        return false;
    bool above = point.y < cell.GetDeviceCenterY();
    if (alt)
        above = !above;
    int32_t subTool = 0;
    int16_t metaLine = 0;
    if (metatoolKey != 0) {
        METASHAPE meta;
        if (meta.Load(uint16_t(metatoolKey))) {
            subTool = int32_t(SmartShapeToolOfMetatoolKind(meta.words[0]));
            if (subTool != 0 && MetaShapeToolHasLineStyle(uint32_t(subTool))) {
                CustomLine line;
                metaLine = meta.words[1];
                // A binding whose line style is gone falls back to the sub-tool.
                if (metaLine == 0 || !line.Load(uint16_t(metaLine))) {
                    subTool = 0;
                    metaLine = 0;
                }
            }
        }
    }
    ShapeKindChoice choice;
    GetShapeKindForTool(choice, above, 0, subTool);
    if (!choice.present || choice.kind < 0)
        return false;
    int16_t lineStyle = metaLine;
    if (lineStyle == 0 && GetDefaultLineStyleForKind(choice.kind, &lineStyle) && lineStyle == 0)
        return false;
    SMARTSHAPE shape(int16_t(choice.kind), lineStyle);
    const uint16_t id = NewSmartShapeID();
    if (id == 0)
        return false;
    current.Reset();
    // The entries' drawn rectangles are in the page units the drawing took
    // at the view's zoom; the measure's places are the layout's. Both are
    // read from the cell, whatever scale the last drawing left.
    const POINT drawn = TrackerDeviceToPage(cell, point);
    const EPOINT page{drawn.x, drawn.y};
    const POINT layout = TrackerDeviceToLayout(cell, point);
    SmartShapeSystemSpan span;
    DescribeSystem(cell.system, &span);
    const int32_t attach = CreationAttachKind(GetAttachMode(choice));
    if (attach == kSsAttachEntry || attach == kSsAttachNote) {
        shape.flag |= kSmartShapeNotMeasureAttached;
        const ENTREPORT* entry = EntryReportAtPagePoint(cell, page);
        if (!entry)
            entry = NearestEntryAcross(cell, page);
        if (!entry)
            return false;
        shape.startTermSeg.endPt = SsEndPt{cell.staff, cell.measure, entry->entryNumber};
        shape.endTermSeg.endPt = shape.startTermSeg.endPt;
        // A kind that attaches to notes takes the note under the click.
        if (attach == kSsAttachNote) {
            shape.startNoteID = NoteIdAtPagePoint(*entry, page);
            shape.endNoteID = shape.startNoteID;
        }
        editMode = 1;
    } else {
        shape.startTermSeg.endPt = SsEndPt{cell.staff, cell.measure, 0};
        shape.endTermSeg.endPt = shape.startTermSeg.endPt;
        for (SsTermSeg* group : {&shape.startTermSeg, &shape.endTermSeg}) {
            group->endPtAdj.flag = uint16_t(
                (group->endPtAdj.flag | kSmartShapeAdjUserSet) & ~(kSmartShapeAdjSideMask | kSmartShapeAdjPointMask));
            group->endPtAdj.xoffset = int16_t(layout.x - cell.left);
            group->endPtAdj.yoffset = int16_t(layout.y - cell.staffY);
        }
        editMode = 1;
    }
    current.segmentKind = kSsSegmentWhole;
    current.span = span;
    current.systemRecord.system = span.system;
    current.systemRecord.firstMeasure = span.firstMeasure;
    current.shapeNumber = id;
    current.record = shape;
    current.loadedNumber = int16_t(id);
    current.newShape = 1;
    // A new shape starts with its curve as the type makes it.
    current.record.startTermSeg.ctlPtAdj = SsCtlPtAdj();
    current.record.endTermSeg.ctlPtAdj = SsCtlPtAdj();
    current.record.fullCtlPtAdj = SsCtlPtAdj();
    return editMode != 0;
}

bool SmartShapeToolState::DragOutNewShape(POINT point, bool alt)
{
    NormaliseEndAdjustments(current);
    drawn = current;
    start = drawn;
    TERMTRACK tracker(GetMusicWindowItem(kMusicViewItem), alt, this, true);
    tracker.stepState = 1;
    tracker.currentPoint = point;
    tracker.startPage = DeviceToPage(point);
    const int16_t type = current.record.GetShapeType();
    TrackWithConstraint(tracker, point, SMARTSHAPE::IsSlurType(type) || type == kSmartShapeGlissando, false, 0);
    LevelIfMarkedLevel(current);
    if (!tracker.movedFlag) {
        const bool keepsOneEntry = type == kSmartShapeBendCurved && alt;
        if (!keepsOneEntry && !AttachEndToNextEntry(current))
            return false;
    }
    current.ClearAdjustmentsIfEndsMoved(start);
    MarkActiveHandle();
    DrawSelections();
    return true;
}

bool SmartShapeToolState::CreateShapeAt(POINT point, bool alt, int32_t creationFlag, uint32_t metatoolKey)
{
    EndEdit(true);
    if (!PrepareNewShape(point, alt, creationFlag, metatoolKey))
        return false;
    current.grabbedEnd = kSsKindEnd;
    current.activeEnd = kSsKindEnd;
    StartUndoEdit(kSsCreateUndoId, 0, kSmartShapeToolFamily, nullptr, 0, nullptr);
    bool created = false;
    if (DragOutNewShape(point, alt)) {
        created = current.Commit(true);
        if (!current.record.IsLoaded())
            current.record.Load(current.shapeNumber);
        // The measures it spans are drawn again, so that the new shape shows
        // under its handles at once and not at the next redraw.
        if (created) {
            const int16_t first = std::min(current.record.GetLeftEnd().meas, current.record.GetRightEnd().meas);
            const int16_t last = std::max(current.record.GetLeftEnd().meas, current.record.GetRightEnd().meas);
            // Counted in 32 bits: a 16-bit count wraps past measure 32767
            // and a shape ending there would never finish being drawn.
            for (int32_t measure = std::max<int16_t>(first, 1); measure <= last; ++measure)
                RedrawStaffMeasure(int16_t(measure));
        }
        DrawInAllSystems(current, true);
    } else {
        STVLIST<uint32_t> keys;
        CollectShapeHandleKeys(current.shapeNumber, keys);
        const int16_t id = int16_t(current.shapeNumber);
        editMode = 0;
        current.Reset();
        if (SmartShapeExists(uint16_t(id)))
            DeleteShape(id);
        StvDeleter deleter(keys);
        deleter.Redraw();
    }
    EndUndoEdit(1, 0);
    return created;
}
