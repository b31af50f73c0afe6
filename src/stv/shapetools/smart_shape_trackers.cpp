/*
 * Turns mouse drags on the open smart shape's handles into changes of its edit state. The three
 * Drag methods of SmartShapeToolState lay out the open segment, fill a tracker on the stack with
 * start values and run it through TrackWithConstraint, which answers whether a step changed the
 * shape. A step adds the device movement to the tracker's own currentPoint, converts that to page
 * units, edits tool->current and calls RedrawStep. Three copies of the state matter: current is
 * edited, drawn is what the last step redrew, and start is the reference that end-point steps
 * compare with. Slur geometry that was automatic is written into the record before or during a
 * drag, so that an edit has stored numbers to work from.
 */
#include "stv/shapetools/smart_shape_trackers.h"

#include <cmath>

#include "stv/shapetools/smart_shape_creation.h"
#include "stv/shapetools/smart_shape_edit_drawing.h"
#include "stv/shapetools/smart_shape_handle_item.h"
#include "stv/shapetools/smart_shape_highlights.h"
#include "stv/tools/smart_shape_tool_state.h"
#include "velmar/reports/current_tracker.h"
#include "velmar/graphics/draw_bounds.h"
#include "velmar/records/staff_spec.h"
#include "velmar/options/smart_shape_edit_options.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/shapes/smart_shape_placement.h"
#include "velmar/reports/entry_report.h"
#include "velmar/reports/tracker_hit_tests.h"
#include "velmar/records/eregion.h"
#include "velmar/util/music_window.h"

namespace {

constexpr double kSlurLengthUnits = 2048.0;
constexpr int32_t kStartZonePixels = 2;


// The centre detail of a middle segment keeps its control points in a type of its own. The flag
// travels with the offsets here and in SsToCentre, so the set bit survives the way there and back;
// a field added to one function belongs in the other too.
SsCtlPtAdj SsFromCentre(const SmartShapeCenterCtl& c)
{
    SsCtlPtAdj a;
    a.x1offset = c.x1offset;
    a.y1offset = c.y1offset;
    a.x2offset = c.x2offset;
    a.y2offset = c.y2offset;
    a.flag = c.flag;
    return a;
}

SmartShapeCenterCtl SsToCentre(const SsCtlPtAdj& a)
{
    SmartShapeCenterCtl c;
    c.x1offset = a.x1offset;
    c.y1offset = a.y1offset;
    c.x2offset = a.x2offset;
    c.y2offset = a.y2offset;
    c.flag = a.flag;
    return c;
}

}  // namespace

// Hands out a copy, so an edit reaches the shape only through SetActiveCtlPtAdj. Both switches
// must pick the same record for a segment kind, or a drag would start from one place and write to
// another.
SsCtlPtAdj ActiveCtlPtAdj(const SSEDIT& state)
{
    switch (state.segmentKind) {
    case kSsSegmentFirst:
        return state.record.startTermSeg.ctlPtAdj;
    case kSsSegmentLast:
        return state.record.endTermSeg.ctlPtAdj;
    case kSsSegmentMiddle:
        return SsFromCentre(state.leftBreak.ctlPtAdj);
    default:
        return state.record.fullCtlPtAdj;
    }
}

void SetActiveCtlPtAdj(SSEDIT& state, const SsCtlPtAdj& value)
{
    switch (state.segmentKind) {
    case kSsSegmentFirst:
        state.record.startTermSeg.ctlPtAdj = value;
        break;
    case kSsSegmentLast:
        state.record.endTermSeg.ctlPtAdj = value;
        break;
    case kSsSegmentMiddle:
        state.leftBreak.ctlPtAdj = SsToCentre(value);
        break;
    default:
        state.record.fullCtlPtAdj = value;
        break;
    }
}

// Turns the picture about the start point until the chord is level, then measures control 1 from
// the start and control 2 from the turned end. Start (0,0), end (300,400), controls (140,20) and
// (200,100): the length is 500, the controls turn to (100,-100) and (200,-100), and the result is
// x1 = 100 * 2048 / 500 = 410, y1 = -100, x2 = (200 - 500) * 2048 / 500 = -1229, y2 = -100.
SsCtlPtAdj SlurControlValues(const EPOINT& start, const EPOINT& end, const EPOINT& control1, const EPOINT& control2,
                             int32_t* length)
{
    const double ex = double(end.x) - start.x;
    const double ey = double(end.y) - start.y;
    const int32_t L = RoundHalfAwayToInt32(std::sqrt(ex * ex + ey * ey));
    const double angle = std::atan2(ey, ex);
    const double c = std::cos(-angle);
    const double s = std::sin(-angle);
    auto rotate = [&](const EPOINT& p, double* x, double* y) {
        const double px = double(p.x) - start.x;
        const double py = double(p.y) - start.y;
        *x = start.x + px * c - py * s;
        *y = start.y + px * s + py * c;
    };
    double rex = 0, rey = 0, c1x = 0, c1y = 0, c2x = 0, c2y = 0;
    rotate(end, &rex, &rey);
    rotate(control1, &c1x, &c1y);
    rotate(control2, &c2x, &c2y);
    double x1 = c1x - start.x;
    double x2 = c2x - rex;
    // Coincident ends, or a chord that rounds to 0, have no length to scale by. The horizontal
    // offsets then stay in page units and the division is skipped.
    if (L != 0) {
        x1 = x1 * kSlurLengthUnits / L;
        x2 = x2 * kSlurLengthUnits / L;
    }
    // Only the four offsets are filled in here; the callers that store the result add the segment
    // flags and the set bit themselves.
    SsCtlPtAdj out;
    out.x1offset = ClampToInt16(RoundHalfAwayToInt32(x1));
    out.x2offset = ClampToInt16(RoundHalfAwayToInt32(x2));
    out.y1offset = ClampToInt16(RoundHalfAwayToInt32(c1y - start.y));
    out.y2offset = ClampToInt16(RoundHalfAwayToInt32(c2y - rey));
    if (length)
        *length = L;
    return out;
}

bool SlurGeometryToAdjustments(SSEDIT& state, const SsSegmentLayout& layout, SsCtlPtAdj* controls,
                               int32_t* length)
{
    // The context is tested along with the type because the lambda below dereferences it. A false
    // answer leaves the state and both outputs untouched.
    if (!SMARTSHAPE::IsSlurType(state.record.GetShapeType()) || !layout.context)
        return false;
    const SmartShapeSegment& segment = layout.segment;
    // Generic because the end groups and the centre detail use different adjustment types. Side 0
    // measures from the segment's start and its attach point, side 1 from its end.
    auto store = [&](auto& adj, int16_t side) {
        // An offset that is already set wins over the laid-out one, so calling this again on the
        // same segment changes nothing further.
        if (adj.flag & kSmartShapeAdjUserSet)
            return;
        const EPOINT& point = side == 0 ? segment.start : segment.end;
        const SmartShapeAttachPoint& attach = side == 0 ? segment.startAttach : segment.endAttach;
        adj.xoffset = ClampToInt16(int64_t(point.x) - attach.x);
        adj.yoffset = ClampToInt16(int64_t(point.y) - attach.y);
        CopyAdjustmentFlags(adj, *layout.context, side);
        adj.flag = uint16_t(adj.flag | kSmartShapeAdjUserSet);
    };
    SMARTSHAPE& shape = state.record;
    switch (state.segmentKind) {
    // A first segment runs from the shape's own start to a break, a last one from a break to the
    // shape's own end, and a middle one from break to break. The side numbers follow that
    // left-to-right order.
    case kSsSegmentFirst:
        store(shape.startTermSeg.endPtAdj, 0);
        store(shape.startTermSeg.breakAdj, 1);
        break;
    case kSsSegmentLast:
        store(shape.endTermSeg.breakAdj, 0);
        store(shape.endTermSeg.endPtAdj, 1);
        break;
    case kSsSegmentMiddle:
        store(state.leftBreak.breakAdj1, 0);
        store(state.leftBreak.breakAdj2, 1);
        break;
    default:
        store(shape.startTermSeg.endPtAdj, 0);
        store(shape.endTermSeg.endPtAdj, 1);
        break;
    }
    const SsCtlPtAdj values = SlurControlValues(segment.start, segment.end, segment.control1, segment.control2, length);
    if (controls)
        *controls = values;
    return true;
}

void MaterialiseSlurControlPoints(SSEDIT& state)
{
    if (!SMARTSHAPE::IsSlurType(state.record.GetShapeType()))
        return;
    SsSegmentLayout layout;
    if (!LayOutSegmentWithContext(state.record, &state.leftBreak, state.segmentKind, state.span, &layout))
        return;
    SsCtlPtAdj values;
    if (!SlurGeometryToAdjustments(state, layout, &values, nullptr))
        return;
    // Tested only after the call above, so the end or break offsets are stored even when the
    // control points were set before and are kept.
    if (ActiveCtlPtAdj(state).flag & kSmartShapeAdjUserSet)
        return;
    // Side -1 goes with control-point values in these calls, where 0 and 1 go with the two sides
    // of the segment. The set bit is added afterwards so that it holds whatever flags were copied.
    CopyAdjustmentFlags(values, *layout.context, -1);
    values.flag = uint16_t(values.flag | kSmartShapeAdjUserSet);
    SetActiveCtlPtAdj(state, values);
}

// More than a query for a slur: SlurGeometryToAdjustments also writes the unset end or break
// offsets into the state. The control points themselves are only returned, and storing them is
// left to the caller.
bool CurrentControlValues(SSEDIT& state, SsCtlPtAdj* values, int32_t* length)
{
    SsSegmentLayout layout;
    if (!LayOutSegmentWithContext(state.record, &state.leftBreak, state.segmentKind, state.span, &layout))
        return false;
    SsCtlPtAdj out;
    if (!SlurGeometryToAdjustments(state, layout, &out, length)) {
        // Shapes other than slurs take this way. The array order is x1, y1, x2, y2, and the length
        // is reported as 0, which tells ControlPointsAfterDrag not to scale the horizontal
        // movement.
        int32_t offsets[4] = {};
        state.record.GetSegmentCtlPoints(*layout.context, state.span, ActiveCtlPtAdj(state), offsets, layout.startSpec,
                                         layout.endSpec);
        out.x1offset = ClampToInt16(offsets[0]);
        out.y1offset = ClampToInt16(offsets[1]);
        out.x2offset = ClampToInt16(offsets[2]);
        out.y2offset = ClampToInt16(offsets[3]);
        if (length)
            *length = 0;
    }
    CopyAdjustmentFlags(out, *layout.context, -1);
    out.flag = uint16_t(out.flag | kSmartShapeAdjUserSet);
    if (values)
        *values = out;
    return true;
}

bool LeavesStartZone(POINT start, POINT point)
{
    const double dx = double(point.x) - start.x;
    const double dy = double(point.y) - start.y;
    // Rounding comes before the comparison, so the pointer really has to travel 2.5 pixels. A move
    // of (2,1) is 2.24, rounds to 2 and stays inside; (2,2) is 2.83, rounds to 3 and leaves.
    return RoundHalfAwayToInt32(std::sqrt(dx * dx + dy * dy)) > kStartZonePixels;
}

ControlPointAxes ControlPointAxesFor(int32_t kind, bool shift, bool alt)
{
    ControlPointAxes axes;
    switch (kind) {
    case kSsKindBothControls:
        axes.horizontal = shift;
        axes.vertical = true;
        break;
    case kSsKindOpeningLeft:
    case kSsKindOpeningRight:
    case kSsKindHeight:
        axes.vertical = true;
        break;
    case kSsKindLeftControl:
    case kSsKindRightControl:
        axes.horizontal = true;
        axes.vertical = true;
        axes.symmetric = alt;
        break;
    // An unlisted kind gets no axis at all, and ControlPointsAfterDrag then returns its start
    // values unchanged.
    default:
        break;
    }
    return axes;
}

SsCtlPtAdj ControlPointsAfterDrag(int32_t kind, const ControlPointAxes& axes, const SsCtlPtAdj& startValues,
                                  double dx, double dy, bool slur, int32_t length)
{
    // Every result is built from the start values and the total movement, never from the previous
    // step, so rounding and clamping do not pile up and dragging back to the start restores the
    // original values.
    SsCtlPtAdj out = startValues;
    if (axes.horizontal) {
        int64_t d = RoundHalfAwayToInt32(dx);
        // Page units become 1/2048 of the chord to match what SlurControlValues stores. With a
        // length of 512, a movement of 10 becomes 10 * 2048 / 512 = 40.
        if (slur && length != 0)
            d = RoundHalfAwayToInt32(double(d) * kSlurLengthUnits / length);
        if (kind == kSsKindLeftControl) {
            // In symmetric mode the other point moves the opposite way horizontally but, further
            // down, the same way vertically, which mirrors the curve's two halves.
            out.x1offset = ClampToInt16(startValues.x1offset + d);
            if (axes.symmetric)
                out.x2offset = ClampToInt16(startValues.x2offset - d);
        } else if (kind == kSsKindRightControl) {
            out.x2offset = ClampToInt16(startValues.x2offset + d);
            if (axes.symmetric)
                out.x1offset = ClampToInt16(startValues.x1offset - d);
        } else {
            // Both points shift by the same amount, so the curve leans sideways with the distance
            // between its controls kept, unless one of them reaches the 16-bit limit.
            out.x1offset = ClampToInt16(startValues.x1offset + d);
            out.x2offset = ClampToInt16(startValues.x2offset + d);
        }
    }
    if (axes.vertical) {
        const int64_t d = RoundHalfAwayToInt32(dy);
        if (kind == kSsKindLeftControl) {
            out.y1offset = ClampToInt16(startValues.y1offset + d);
            if (axes.symmetric)
                out.y2offset = ClampToInt16(startValues.y2offset + d);
        } else if (kind == kSsKindRightControl) {
            out.y2offset = ClampToInt16(startValues.y2offset + d);
            if (axes.symmetric)
                out.y1offset = ClampToInt16(startValues.y1offset + d);
        } else if (kind == kSsKindOpeningLeft || kind == kSsKindOpeningRight) {
            // The opening is held in y1offset alone and y2offset is left as it was. A vertical
            // movement of 12 changes the opening by 24.
            out.y1offset = ClampToInt16(startValues.y1offset + 2 * d);
        } else {
            out.y1offset = ClampToInt16(startValues.y1offset + d);
            out.y2offset = ClampToInt16(startValues.y2offset + d);
        }
    }
    return out;
}

void ApplyBreakDrag(SSEDIT& state, bool leftBreak, const EPOINT& p, const EPOINT& reference, int32_t cellReferenceY)
{
    SMARTSHAPE& shape = state.record;
    // Shared by both adjustment types. The horizontal offset counts from the reference edge, so a
    // point at 430 against a reference of 400 stores 30; the set bit marks it as a stored value.
    auto finish = [&](auto& adj) {
        adj.xoffset = ClampToInt16(int64_t(p.x) - reference.x);
        adj.flag = uint16_t(adj.flag | kSmartShapeAdjUserSet);
    };
    if (state.segmentKind == kSsSegmentMiddle) {
        SmartShapeCenterAdj& adj = leftBreak ? state.leftBreak.breakAdj1 : state.leftBreak.breakAdj2;
        adj.yoffset = ClampToInt16(int64_t(p.y) - reference.y);
        finish(adj);
        return;
    }
    // A left break opens the last segment, whose data is in the end group; a right break closes
    // the first segment, whose data is in the start group. The choice is therefore the reverse of
    // what the sides suggest.
    SsTermSeg& group = leftBreak ? shape.endTermSeg : shape.startTermSeg;
    if (shape.flag & kSmartShapeLevel) {
        group.endPtAdj.yoffset = ClampToInt16(int64_t(p.y) - cellReferenceY);
        group.breakAdj.yoffset = 0;
    } else {
        group.breakAdj.yoffset = ClampToInt16(int64_t(p.y) - reference.y);
    }
    finish(group.breakAdj);
}

// ---- The shared base -------------------------------------------------------------------------

SSTRACKMOUSE::SSTRACKMOUSE(HWND window, SmartShapeToolState* tool) : StvObjectDragger(window), tool(tool) {}

bool SSTRACKMOUSE::BeginTrack()
{
    // The base must have begun before anything is drawn; if it refuses, no redraw happens and the
    // refusal is passed on. The bounds object gathers the extent of what the redraw paints, so
    // that this area can be invalidated as well.
    const bool begun = StvObjectDragger::BeginTrack();
    if (begun && tool) {
        DrawBounds frame;
        frame.Begin(kDrawBoundsSmartShape);
        RedrawChangedSystems(tool->current, tool->drawn, true, true);
        EndDrawBounds(frame, false);
        ERECT drawn;
        frame.GetRect(drawn);
        if (!drawn.IsEmpty())
            AddPageRect(drawn);
        InvalidateDraggedArea();
    }
    return begun;
}

bool SSTRACKMOUSE::EndTrack()
{
    return StvObjectDragger::EndTrack();
}

bool SSTRACKMOUSE::TrackStep()
{
    return StvObjectDragger::TrackStep();
}

// Expects tool->current to be complete for the step, since a later edit would not show until the
// next one. Rectangles that a tracker added beforehand, such as highlights, are invalidated here
// together with the shape's own.
void SSTRACKMOUSE::RedrawStep()
{
    if (!tool)
        return;
    DrawBounds frame;
    frame.Begin(kDrawBoundsSmartShape);
    RedrawChangedSystems(tool->current, tool->drawn, false, true);
    EndDrawBounds(frame, false);
    ERECT drawn;
    frame.GetRect(drawn);
    if (!drawn.IsEmpty())
        AddPageRect(drawn);
    InvalidateDraggedArea();
    // Cleared only after they have been invalidated, so the next step starts with an empty set
    // instead of repainting the areas of earlier steps.
    ResetStepRects();
    tool->drawn = tool->current;
}

bool TrackWithConstraint(SSTRACKMOUSE& tracker, POINT start, bool ignorePreference, bool freeDrag, int32_t)
{
    // The setting outlives this call, so its value is taken before the loop and put back
    // afterwards in either case.
    const bool kept = IsTrackConstraintInverted();
    if (ignorePreference)
        SetTrackConstraintInverted(false);
    tracker.Track(start, freeDrag ? kTrackConstrainNone : kTrackConstrainWithShift);
    SetTrackConstraintInverted(kept);
    // The flag is not reset here, so a tracker is meant for one run; used a second time it would
    // still report the first run's change.
    return tracker.changed;
}

// ---- End points ------------------------------------------------------------------------------

int16_t ReattachEndAtPoint(SSEDIT& state, POINT point)
{
    IMTRACKER cell;
    if (FindTrackerAtDevicePoint(point, &cell) < 0)
        return 0;
    // The entries' drawn rectangles are in the page units the drawing took
    // at the view's zoom: the point is read as the cell's drawing reports,
    // whatever the last drawing left in the graphics state.
    const POINT drawn = TrackerDeviceToPage(cell, point);
    const EPOINT page{drawn.x, drawn.y};
    const ENTREPORT* entry = EntryReportAtPagePoint(cell, page);
    if (!entry)
        return 0;
    const bool startEnd = state.activeEnd == kSsHandleLeftEnd;
    SsTermSeg& group = startEnd ? state.record.startTermSeg : state.record.endTermSeg;
    const SsEndPt to{cell.staff, cell.measure, entry->entryNumber};
    // A kind that attaches to notes goes to the note under the point; over
    // the entry but off its notes it keeps the note it had on that entry.
    int16_t& noteId = startEnd ? state.record.startNoteID : state.record.endNoteID;
    int16_t note = 0;
    if (ShapeAttachesToNotes(state.record)) {
        note = NoteIdAtPagePoint(*entry, page);
        if (note == 0 && group.endPt == to)
            note = noteId;
    }
    // Staying on the same entry and note counts as found but leaves the offsets alone. They are
    // cleared only when the attachment really changes, because they were measured from the old
    // one.
    if (group.endPt == to && noteId == note)
        return cell.system;
    group.endPt = to;
    group.endPtAdj = SsEndPtAdj();
    noteId = note;
    return cell.system;
}

TERMTRACK::TERMTRACK(HWND window, bool highlight, SmartShapeToolState* tool, bool newShape)
    : SSTRACKMOUSE(window, tool), highlight(highlight ? 1 : 0), newShape(newShape ? 1 : 0)
{
}

bool TERMTRACK::TrackStep()
{
    SSTRACKMOUSE::TrackStep();
    if (!tool)
        return false;
    // Lives until the step returns, so it also covers the commit and the redraw below.
    SlurAdjustmentSuspension suspended;
    currentPoint.x += delta.x;
    currentPoint.y += delta.y;
    // Movement adds up in currentPoint while the tracker waits, so nothing is lost when the drag
    // starts. Until then a step succeeds without touching the shape.
    if (stepState == 1 && LeavesStartZone(startPoint, currentPoint))
        stepState = 2;
    if (stepState != 2)
        return true;
    SSEDIT& state = tool->current;
    SsTermSeg& dragged = state.activeEnd == kSsHandleLeftEnd ? state.record.startTermSeg : state.record.endTermSeg;
    movedFlag = 1;
    // Both points of the step are converted and then subtracted, instead of converting delta.
    // Successive steps share a point, so their rounding differences cancel over the drag.
    const POINT previousPoint{currentPoint.x - delta.x, currentPoint.y - delta.y};
    const EPOINT before = DeviceToPage(previousPoint);
    const EPOINT after = DeviceToPage(currentPoint);
    if (state.IsEntryEndEditable() && !state.record.IsType38Or39()) {
        // An entry-attached end goes to the entry under the pointer; over
        // no entry it stays where it was for this step.
        const int16_t system = ReattachEndAtPoint(state, currentPoint);
        // A system of 0 means that no entry was hit and the end did not move. On a system other
        // than the one the drag began in, the old break offset no longer fits and is dropped.
        if (system != 0 && system != tool->start.span.system)
            dragged.breakAdj = SsEndPtAdj();
    } else if (state.record.IsType38Or39()) {
        // A lyric end follows the pointer with its offsets.
        dragged.endPtAdj.xoffset = ClampToInt16(int64_t(dragged.endPtAdj.xoffset) + (after.x - before.x));
        dragged.endPtAdj.yoffset = ClampToInt16(int64_t(dragged.endPtAdj.yoffset) + (after.y - before.y));
        dragged.endPtAdj.flag = uint16_t(dragged.endPtAdj.flag | kSmartShapeAdjUserSet);
    } else {
        // A measure-attached end lands on the measure position under the
        // pointer; an end that leaves its system drops its break there.
        const int16_t found =
            ReanchorEndAtPoint(dragged, previousPoint, currentPoint, state.span.system, dragged.endPt.inst);
        if (found != tool->start.span.system)
            dragged.breakAdj = SsEndPtAdj();
    }
    // DragEndPoint picks the mode: 0 leaves the break alone, 1 adjusts it only if its offset is
    // set, 2 adjusts it regardless. DragBreak measures that offset from the segment's other end,
    // so taking dy away offsets the end's own movement. With a start offset of 10 and dy = 5 the
    // break gets 5.
    if (endMode != 0 && state.span.system == tool->start.span.system) {
        SsEndPtAdj& brk = dragged.breakAdj;
        const int32_t dy = after.y - startPage.y;
        if (dy != 0 && (endMode == 2 || (brk.flag & kSmartShapeAdjUserSet))) {
            const SsEndPtAdj& base = (state.activeEnd == kSsHandleLeftEnd ? tool->start.record.startTermSeg
                                                                             : tool->start.record.endTermSeg)
                                         .breakAdj;
            const int32_t from = (base.flag & kSmartShapeAdjUserSet) ? base.yoffset : 0;
            brk.flag = uint16_t(brk.flag | kSmartShapeAdjUserSet);
            brk.yoffset = ClampToInt16(int64_t(from) - dy);
        }
    }
    state.FlipIfEndsCrossed(tool->start, after.x);
    FollowActiveEndSystem(state);
    state.Commit(newShape != 0);
    // The highlights and the redraw below read the record again, so it is fetched by its number if
    // the commit left it unloaded.
    if (!state.record.IsLoaded())
        state.record.Load(state.shapeNumber);
    changed = true;
    // Must come before RedrawStep, which invalidates the rectangles added here and then clears
    // them.
    RefreshHighlights();
    RedrawStep();
    return true;
}

bool TERMTRACK::BeginTrack()
{
    const bool begun = SSTRACKMOUSE::BeginTrack();
    if (begun) {
        RefreshHighlights();
        InvalidateDraggedArea();
        ResetStepRects();
    }
    return begun;
}

bool TERMTRACK::EndTrack()
{
    // The last highlights are taken off with the dragged area.
    for (int32_t i = 0; i < highlights.GetCount(); ++i) {
        const EHRECT& r = highlights.GetItems()[i];
        AddDeviceRect(RECT{r.left, r.top, r.right, r.bottom});
    }
    InvalidateDraggedArea();
    return SSTRACKMOUSE::EndTrack();
}

void TERMTRACK::RefreshHighlights()
{
    // The old rectangles are added before the list is emptied; otherwise the previous highlight
    // would stay on the screen. The new ones are added at the end, so one invalidation covers
    // both.
    for (int32_t i = 0; i < highlights.GetCount(); ++i) {
        const EHRECT& r = highlights.GetItems()[i];
        AddDeviceRect(RECT{r.left, r.top, r.right, r.bottom});
    }
    highlights.SetCount(0);
    if (!tool)
        return;
    const SSEDIT& state = tool->current;
    // An attachment highlight takes precedence, so the highlight flag matters only for a shape
    // without attached ends.
    if (HasAttachedEnds(state)) {
        HighlightActiveEndAttachment(state, &highlights);
    } else if (highlight) {
        EREGION region;
        if (tool->GetShapeRegion(region))
            RedrawShapeRegion(region, &highlights);
    }
    for (int32_t i = 0; i < highlights.GetCount(); ++i) {
        const EHRECT& r = highlights.GetItems()[i];
        AddDeviceRect(RECT{r.left, r.top, r.right, r.bottom});
    }
}

// ---- Control points --------------------------------------------------------------------------

CTLPTTRACK::CTLPTTRACK(HWND window, SmartShapeToolState* tool) : SSTRACKMOUSE(window, tool) {}

bool CTLPTTRACK::TrackStep()
{
    SSTRACKMOUSE::TrackStep();
    if (!tool)
        return false;
    SlurAdjustmentSuspension suspended;
    currentPoint.x += delta.x;
    currentPoint.y += delta.y;
    const EPOINT page = DeviceToPage(currentPoint);
    SSEDIT& state = tool->current;
    const bool slur = SMARTSHAPE::IsSlurType(state.record.GetShapeType());
    // The movement is the whole way from startPage, as ControlPointsAfterDrag expects, and not the
    // last delta.
    SsCtlPtAdj values = ControlPointsAfterDrag(state.activeEnd, axes, startValues, double(page.x) - startPage.x,
                                               double(page.y) - startPage.y, slur, length);
    values.flag = startValues.flag;
    SetActiveCtlPtAdj(state, values);
    changed = true;
    RedrawStep();
    return true;
}

// ---- Breaks ----------------------------------------------------------------------------------

BREAKTRACK::BREAKTRACK(HWND window, SmartShapeToolState* tool) : SSTRACKMOUSE(window, tool) {}

bool BREAKTRACK::TrackStep()
{
    SSTRACKMOUSE::TrackStep();
    if (!tool)
        return false;
    SlurAdjustmentSuspension suspended;
    SSEDIT& state = tool->current;
    const bool level = (state.record.flag & kSmartShapeLevel) != 0;
    currentPoint.x += delta.x;
    // A level shape ignores vertical movement, so the point keeps the height it was given at the
    // start and ApplyBreakDrag stores that same height at each step.
    currentPoint.y += level ? 0 : delta.y;
    ApplyBreakDrag(state, leftBreak, DeviceToPage(currentPoint), reference, cellReferenceY);
    changed = true;
    RedrawStep();
    return true;
}

// ---- The tool state's drags ------------------------------------------------------------------

namespace {


bool SsLayOutOpenSegment(const SSEDIT& state, SmartShapeSegment* segment)
{
    return LayOutSegment(state.record, &state.leftBreak, state.segmentKind, state.span, segment);
}

HWND SsMusicView()
{
    return GetMusicWindowItem(kMusicViewItem);
}

bool SsIgnoresConstrainPreference(const SSEDIT& state)
{
    const int16_t type = state.record.GetShapeType();
    return SMARTSHAPE::IsSlurType(type) || type == kSmartShapeGlissando;
}

}  // namespace

bool SmartShapeToolState::DragEndPoint(POINT point, bool alt)
{
    TERMTRACK tracker(SsMusicView(), alt, this, false);
    // Starts in the dragging state, so the 2-pixel start zone is skipped and the first movement
    // already moves the end.
    tracker.stepState = 2;
    tracker.movedFlag = 1;
    const SMARTSHAPE& shape = current.record;
    // Only a first or last segment has a break beside a real end, and a level shape keeps that
    // break's height at 0, so in other cases endMode stays 0.
    const bool broken = current.segmentKind == kSsSegmentFirst || current.segmentKind == kSsSegmentLast;
    if (broken && (shape.flag & kSmartShapeLevel) == 0)
        tracker.endMode =
            (!SMARTSHAPE::IsSlurType(shape.GetShapeType()) && (shape.flag & kSmartShapeBreakModeMask) != 0) ? 2 : 1;
    SsSegmentLayout layout;
    if (!LayOutSegmentWithContext(current.record, &current.leftBreak, current.segmentKind, current.span, &layout))
        return false;
    const SmartShapeSegment& segment = layout.segment;
    // A slur's automatic ends and curve become stored values, so that the
    // dragged end moves alone and the curve keeps its form.
    SsCtlPtAdj controls;
    if (SlurGeometryToAdjustments(current, layout, &controls, nullptr)) {
        CopyAdjustmentFlags(controls, *layout.context, -1);
        controls.flag = uint16_t(controls.flag | kSmartShapeAdjUserSet);
        SetActiveCtlPtAdj(current, controls);
    }
    EPOINT side = current.activeEnd == kSsHandleLeftEnd ? segment.start : segment.end;
    if (shape.IsType38Or39())
        side.y = segment.start.y;
    // The tracker follows the drawn end, not the pointer, so the end does not jump to where the
    // handle was grabbed. With the end at (100,50) and a click at (103,51), a move of (4,0) puts
    // the end at (104,50).
    tracker.currentPoint = PageToDevice(side);
    tracker.startPage = DeviceToPage(point);
    const bool changed = TrackWithConstraint(tracker, point, SsIgnoresConstrainPreference(current), false, 0);
    LevelIfMarkedLevel(current);
    // Moved ends can clear adjustments, which needs a redraw of its own. The return value still
    // reports only what the tracker did.
    const bool reset = current.ClearAdjustmentsIfEndsMoved(start);
    if (changed || reset)
        DrawInAllSystems(current, true);
    MarkActiveHandle();
    return changed;
}

bool SmartShapeToolState::DragControlPoints(POINT point, bool shift, bool alt)
{
    // The curve the drag starts from, the pointer's page place and every
    // step's layout are taken at the view's zoom, where the slur is drawn:
    // at the state's 100 % a drag at 200 % read the pointer's moves twice
    // over from a curve laid out unlike the drawn one, and the slur
    // flipped below the staff.
    const StAtViewZoom atZoom;
    CTLPTTRACK tracker(SsMusicView(), this);
    tracker.currentPoint = point;
    tracker.startPage = DeviceToPage(point);
    tracker.axes = ControlPointAxesFor(current.activeEnd, shift, alt);
    // Kept so that a click without movement can put back the control points that are replaced
    // below by the drawn ones.
    const SsCtlPtAdj kept = ActiveCtlPtAdj(current);
    // The drag starts from the curve as drawn: a slur's from its contour,
    // another shape's from the offsets its drawing context takes.
    SsCtlPtAdj values;
    if (!CurrentControlValues(current, &values, &tracker.length))
        return false;
    SetActiveCtlPtAdj(current, values);
    tracker.startValues = values;
    // Dragging both controls runs without the one-axis constraint, because Shift there already
    // means that horizontal movement is added; the constraint would lock the drag to one axis
    // again.
    const bool changed = TrackWithConstraint(tracker, point, SsIgnoresConstrainPreference(current),
                                             current.activeEnd == kSsKindBothControls, 0);
    if (changed) {
        DrawInAllSystems(current, true);
        MarkActiveHandle();
    } else {
        SetActiveCtlPtAdj(current, kept);
    }
    return changed;
}

bool SmartShapeToolState::DragBreak(POINT point)
{
    BREAKTRACK tracker(SsMusicView(), this);
    tracker.leftBreak = current.activeEnd == kSsHandleLeftEnd;
    const SMARTSHAPE& shape = current.record;
    // The last segment lies on the staff of the shape's end; first and middle segments use the
    // staff of its start.
    const int16_t staff = current.segmentKind == kSsSegmentLast ? shape.endTermSeg.endPt.inst
                                                                : shape.startTermSeg.endPt.inst;
    const int16_t measure = tracker.leftBreak ? current.span.firstMeasure : current.span.lastMeasure;
    IMTRACKER cell;
    if (FindTrackerInRange(current.span.system, staff, measure, &cell) < 0)
        return false;
    SmartShapeSegment segment;
    if (!SsLayOutOpenSegment(current, &segment))
        return false;
    tracker.currentPoint = PageToDevice(tracker.leftBreak ? segment.start : segment.end);
    // The horizontal reference is the outer edge of the system's first or last measure. A right
    // break in a cell at 1000 with a width of 240 counts from 1240.
    tracker.reference.x = tracker.leftBreak ? cell.left : cell.left + cell.width;
    // A middle segment has no real end to measure from, so its height counts from the staff.
    // Otherwise it counts from the segment's opposite side, which is the shape's own end.
    if (current.segmentKind == kSsSegmentMiddle)
        tracker.reference.y = cell.staffY;
    else
        tracker.reference.y = tracker.leftBreak ? segment.end.y : segment.start.y;
    tracker.cellReferenceY = cell.staffY;
    const bool changed = TrackWithConstraint(tracker, point, SsIgnoresConstrainPreference(current), false, 0);
    if (changed)
        DrawInAllSystems(current, true);
    MarkActiveHandle();
    return changed;
}
