/*
 * Shifts smart shapes by turning a pixel offset into page units and writing it into the stored
 * adjustments of their ends and system breaks. The single-shape move, the drag of marked shapes
 * and the drag of the open shape all go through MoveShapeSegment. The marked-shape drag loads and
 * saves at every step, so its steps add up; the segment drag works on the tool's copy in memory
 * and restarts from the snapshot taken in BeginDrag. Callers need to fill only the device offsets.
 */
#include "stv/shapetools/whole_shape_drag.h"

#include <cstdlib>

#include "stv/shapetools/smart_shape_edit_drawing.h"
#include "stv/shapetools/smart_shape_handle_item.h"
#include "stv/shapetools/smart_shape_trackers.h"
#include "stv/tools/smart_shape_tool_state.h"
#include "velmar/graphics/draw_bounds.h"
#include "velmar/graphics/gstate.h"
#include "velmar/records/staff_spec.h"
#include "velmar/options/smart_shape_edit_options.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/entry/smart_shape_marks.h"
#include "velmar/shapes/smart_shape_placement.h"
#include "velmar/view/grid_and_guides.h"
#include "velmar/util/music_window.h"
#include "velmar/view/selection_list.h"

namespace {

constexpr int32_t kSixtyFourths = 64;


int32_t SignOfDelta(int32_t v)
{
    return (v > 0) - (v < 0);
}


// A break adjustment of side 0 (left) or 1 (right) derived from the layout
// when it is not set; false when the break's cell has no tracker.
template <typename Adj>
bool SsDeriveBreak(Adj& adj, int side, int32_t kind, int16_t staff, const SmartShapeSystemSpan& span,
                 const SmartShapeSegment& segment)
{
    // An adjustment that is already set is kept, so the layout is read just once and later steps
    // add to the stored offsets.
    if (adj.flag & kSmartShapeAdjUserSet)
        return true;
    IMTRACKER cell;
    const int16_t measure = side == 0 ? span.firstMeasure : span.lastMeasure;
    if (FindTrackerInRange(span.system, staff, measure, &cell) < 0)
        return false;
    const EPOINT& point = side == 0 ? segment.start : segment.end;
    // The left break is held from the cell's left edge, the right break from its right edge: with
    // left 1000 and width 400, an end drawn at x 1380 stores -20.
    adj.xoffset = ClampToInt16(int64_t(point.x) - (side == 0 ? cell.left : cell.left + cell.width));
    // A middle segment has no real end, so its breaks take their height from the staff; in a first
    // or last segment the height is relative to the opposite end, and 0 means level with it.
    const int32_t referenceY =
        kind == kSegmentMiddle ? cell.staffY : (side == 0 ? segment.end.y : segment.start.y);
    adj.yoffset = ClampToInt16(int64_t(point.y) - referenceY);
    adj.flag = uint16_t(adj.flag | kSmartShapeAdjUserSet);
    return true;
}

}  // namespace

// ---- NUDGEDELTA --------------------------------------------------------------------------------

NUDGEDELTA NUDGEDELTA::FromArrowKey(int32_t key)
{
    NUDGEDELTA d;
    d.key = key;
    // A key delta of 1 with a nudge step of 2 gives 128, which is 2 pixels in 64ths.
    d.deviceX = ArrowKeyDeltaX(key) * GetArrowNudgeStep() * kSixtyFourths;
    d.deviceY = ArrowKeyDeltaY(key) * GetArrowNudgeStep() * kSixtyFourths;
    d.RecomputePageOffsets();
    return d;
}

void NUDGEDELTA::RecomputePageOffsets()
{
    // Scaling back to 64ths before rounding keeps part units: at 2.5 page units to the pixel, one
    // pixel (64) becomes 160. The y result is negated because device y grows downwards.
    pageX = RoundHalfAwayToInt32(GlobalGState.DevToVvpuXd(deviceX / double(kSixtyFourths)) * kSixtyFourths);
    pageY = -RoundHalfAwayToInt32(GlobalGState.DevToVvpuYd(deviceY / double(kSixtyFourths)) * kSixtyFourths);
}

EPOINT NUDGEDELTA::PageStep() const
{
    EPOINT p{RoundHalfAwayToInt32(pageX / double(kSixtyFourths)), RoundHalfAwayToInt32(pageY / double(kSixtyFourths))};
    // When zoomed in, a pixel can be worth less than half a unit: pageX 16 is 0.25 and rounds to
    // 0. Without the forced unit, small moves would leave the shape where it was.
    if (p.x == 0 && deviceX != 0)
        p.x = SignOfDelta(deviceX);
    if (p.y == 0 && deviceY != 0)
        p.y = -SignOfDelta(deviceY);
    return p;
}

POINT NUDGEDELTA::DeviceStep() const
{
    return POINT{RoundHalfAwayToInt32(deviceX / double(kSixtyFourths)), RoundHalfAwayToInt32(deviceY / double(kSixtyFourths))};
}

// ---- Moving one segment ----------------------------------------------------------------------

void MoveEntryAttachedEnd(SsEndPtAdj& adjustment, const EPOINT& point, const SmartShapeAttachPoint& attach,
                          const SSDRAWCONTEXT& context, int16_t side, const EPOINT& step)
{
    // The offset is written afresh, not added to the old one: a point at 1200 moved by 3, with the
    // attach point at 1150, gives 53. The 64-bit sum cannot overflow before the clamp.
    adjustment.xoffset = ClampToInt16(int64_t(point.x) + step.x - attach.x);
    adjustment.yoffset = ClampToInt16(int64_t(point.y) + step.y - attach.y);
    CopyAdjustmentFlags(adjustment, context, side);
    adjustment.flag = uint16_t(adjustment.flag | kSmartShapeAdjUserSet);
}

// Returns one shift for the whole segment, since a separate shift for each end would change its
// form. A null pull is allowed when only the answer is wanted.
bool SegmentPullBack(POINT startDevice, POINT endDevice, POINT delta, int16_t page, POINT* pull)
{
    POINT pulls[2] = {{0, 0}, {0, 0}};
    bool any = false;
    const POINT sides[2] = {startDevice, endDevice};
    for (int side = 0; side < 2; ++side) {
        POINT moved{sides[side].x + delta.x, sides[side].y + delta.y};
        const POINT before = moved;
        if (KeepPointOnPage(&moved, page)) {
            pulls[side] = POINT{moved.x - before.x, moved.y - before.y};
            any = true;
        }
    }
    if (!any)
        return false;
    // Squared lengths are enough to compare: (3, 4) gives 25 and (0, -6) gives 36, so the second
    // is chosen. An end that needed no pull counts 0 and loses to a real one.
    auto size = [](const POINT& p) { return int64_t(p.x) * p.x + int64_t(p.y) * p.y; };
    const POINT chosen = size(pulls[0]) > size(pulls[1]) ? pulls[0] : pulls[1];
    if (pull)
        *pull = chosen;
    return true;
}

// Changes the objects passed in and saves nothing. A false result can come after side 0 has been
// changed, so the callers that save do so only on true.
bool MoveShapeSegment(SMARTSHAPE& shape, SmartShapeCenterShape* centre, const SmartShapeSystemSpan& span,
                      NUDGEDELTA offsets, bool keepOnPage)
{
    const int32_t kind = shape.ClassifySegment(span);
    if (kind == kSegmentNone)
        return true;
    SsSegmentLayout layout;
    // Both sides are measured from this one layout, taken before any change, so moving side 0 does
    // not shift the point side 1 starts from.
    if (!LayOutSegmentWithContext(shape, centre, kind, span, &layout))
        return false;
    const SmartShapeSegment& segment = layout.segment;
    if (keepOnPage) {
        IMTRACKER first;
        // The page comes from the first tracker in the segment's system; it stays 0 when there is
        // none, and the pull-back is then skipped.
        const IMTREPORTLIST* trackers = GetCurrentTrackerList();
        int16_t page = 0;
        if (trackers) {
            for (int32_t i = 0; i < trackers->GetTrackerCount(); ++i) {
                if (trackers->GetTracker(i)->system == span.system) {
                    page = trackers->GetTracker(i)->page;
                    break;
                }
            }
        }
        POINT pull{0, 0};
        if (page != 0 && SegmentPullBack(PageToDevice(segment.start), PageToDevice(segment.end),
                                         offsets.DeviceStep(), page, &pull)) {
            offsets.deviceX = pull.x * kSixtyFourths;
            offsets.deviceY = pull.y * kSixtyFourths;
        }
    }
    // Has to follow the pull-back, which changes only the device offsets; TrackStep and Drag also
    // leave the page offsets at 0.
    offsets.RecomputePageOffsets();
    const EPOINT P = offsets.PageStep();
    // Leaving here keeps a zero move from writing offsets or set bits into adjustments that still
    // follow the layout.
    if (offsets.deviceX == 0 && offsets.deviceY == 0)
        return true;
    for (int side = 0; side < 2; ++side) {
        // A first segment breaks at its end, a last one at its start and a middle one at both;
        // other kinds have two real ends.
        const bool isBreak = (kind == kSegmentFirst && side == 1) || (kind == kSegmentLast && side == 0) ||
                             kind == kSegmentMiddle;
        if (!isBreak) {
            SsTermSeg& group = side == 0 ? shape.startTermSeg : shape.endTermSeg;
            const EPOINT& point = side == 0 ? segment.start : segment.end;
            if (shape.IsEntryAttached()) {
                MoveEntryAttachedEnd(group.endPtAdj, point, side == 0 ? segment.startAttach : segment.endAttach,
                                     *layout.context, int16_t(side), P);
            } else if (shape.IsType38Or39()) {
                // A lyric end keeps its syllable and follows by its offsets.
                group.endPtAdj.xoffset = ClampToInt16(int64_t(group.endPtAdj.xoffset) + P.x);
                group.endPtAdj.yoffset = ClampToInt16(int64_t(group.endPtAdj.yoffset) + P.y);
                group.endPtAdj.flag = uint16_t(group.endPtAdj.flag | kSmartShapeAdjUserSet);
            } else {
                // A measure-attached end lands on the measure position under
                // its moved point, in another measure when it crossed a
                // barline.
                const POINT from = PageToDevice(point);
                const POINT D = offsets.DeviceStep();
                ReanchorEndAtPoint(group, from, POINT{from.x + D.x, from.y + D.y}, span.system, group.endPt.inst);
            }
            continue;
        }
        const int16_t staff = side == 0 ? shape.startTermSeg.endPt.inst : shape.endTermSeg.endPt.inst;
        if (kind == kSegmentMiddle) {
            if (!centre)
                return false;
            SmartShapeCenterAdj& adj = side == 0 ? centre->breakAdj1 : centre->breakAdj2;
            // The break needs its drawn offsets before P is added, or the step would start from an
            // unset value and the break would jump.
            if (!SsDeriveBreak(adj, side, kind, staff, span, segment))
                return false;
            adj.xoffset = ClampToInt16(int64_t(adj.xoffset) + P.x);
            adj.yoffset = ClampToInt16(int64_t(adj.yoffset) + P.y);
        } else {
            SsEndPtAdj& adj = kind == kSegmentFirst ? shape.startTermSeg.breakAdj : shape.endTermSeg.breakAdj;
            if (!SsDeriveBreak(adj, side, kind, staff, span, segment))
                return false;
            adj.xoffset = ClampToInt16(int64_t(adj.xoffset) + P.x);
        }
    }
    return true;
}

namespace {

// Loads the shape and its centre detail in the system; false when either
// the system or the shape does not load.
bool SsLoadInSystem(int16_t id, int16_t system, SMARTSHAPE* shape, SmartShapeSystemSpan* span,
                  SmartShapeCenterShape* centre, int16_t* centreNumber)
{
    // The span has to be known first, because it decides whether this is a middle segment. A
    // centre number of 0 tells SsSaveMoved that there is no centre detail to write.
    if (!DescribeSystem(system, span) || !shape->Load(uint16_t(id)))
        return false;
    *centreNumber = 0;
    if (shape->ClassifySegment(*span) == kSegmentMiddle)
        *centreNumber = LoadCentreShapeForSystem(uint16_t(id), *span, centre);
    return true;
}

void SsSaveMoved(const SMARTSHAPE& shape, const SmartShapeCenterShape& centre, int16_t centreNumber)
{
    shape.SaveCurrent(false, 2);
    if (centreNumber != 0)
        centre.Save(int16_t(shape.GetLoadedId()), centreNumber);
}

}  // namespace

// Draws the shape before the move and again after it, so that the updater takes in both areas. A
// failed move is still redrawn but not saved.
bool MoveShapeInSystem(int16_t id, int16_t system, const NUDGEDELTA& offsets, bool keepOnPage)
{
    SMARTSHAPE shape;
    SmartShapeSystemSpan span;
    SmartShapeCenterShape centre;
    int16_t centreNumber = 0;
    if (!SsLoadInSystem(id, system, &shape, &span, &centre, &centreNumber))
        return false;
    StvUpdater updater(kDrawBoundsSmartShape);
    updater.BeginOldArea();
    DrawShapeInSystem(shape, span, false);
    updater.EndOldArea();
    updater.BeginNewArea();
    const bool moved = MoveShapeSegment(shape, &centre, span, offsets, keepOnPage);
    RemoveSmartShapeReports(shape, shape.GetLoadedId());
    // A middle segment shows its moved breaks before they are saved.
    DrawShapeInSystem(shape, span, true, &centre);
    updater.EndNewArea();
    if (moved)
        SsSaveMoved(shape, centre, centreNumber);
    return moved;
}

// ---- Whole-shape drag ------------------------------------------------------------------------

bool WHOLESHAPEDRAG::MoveMarkedShapes(const NUDGEDELTA& offsets, bool keepOnPage)
{
    SlurAdjustmentSuspension suspended;
    SelectionList* list = GetSelectionList();
    if (!list)
        return false;
    for (int32_t i = 0; i < list->GetCount(); ++i) {
        const SELECTIONS item = (*list)[i];
        if (item.itemKind == 0)
            break;
        if (!item.valid || !item.marked || !IsSmartShapeHandleItem(item))
            continue;
        SMARTSHAPE shape;
        SmartShapeSystemSpan span;
        SmartShapeCenterShape centre;
        int16_t centreNumber = 0;
        if (!SsLoadInSystem(int16_t(HandleShapeId(item)), int16_t(HandleSystem(item)), &shape, &span, &centre,
                          &centreNumber))
            continue;
        // The shape was loaded as the last step saved it, so the offsets must be the move since
        // that step: two steps of 5 pixels make 10.
        if (MoveShapeSegment(shape, &centre, span, offsets, keepOnPage))
            SsSaveMoved(shape, centre, centreNumber);
        DrawBounds frame;
        frame.Begin(kDrawBoundsSmartShape);
        RemoveSmartShapeReports(shape, shape.GetLoadedId());
        DrawShapeInSystem(shape, span, true);
        EndDrawBounds(frame, false);
        ERECT drawn;
        frame.GetRect(drawn);
        if (!drawn.IsEmpty())
            AddPageRect(drawn);
    }
    InvalidateDraggedArea();
    ResetStepRects();
    return true;
}

bool WHOLESHAPEDRAG::BeginTrack()
{
    return StvObjectDragger::BeginTrack();
}

bool WHOLESHAPEDRAG::TrackStep()
{
    StvObjectDragger::TrackStep();
    NUDGEDELTA offsets;
    offsets.deviceX = delta.x * kSixtyFourths;
    offsets.deviceY = delta.y * kSixtyFourths;
    if (offsets.deviceX == 0 && offsets.deviceY == 0)
        return false;
    MoveMarkedShapes(offsets, false);
    return true;
}

// With a zero offset, only segments that SegmentPullBack finds off the page change; the others
// leave MoveShapeSegment untouched.
bool WHOLESHAPEDRAG::EndTrack()
{
    // The final move of nothing pulls shapes released off their page back.
    MoveMarkedShapes(NUDGEDELTA(), true);
    StvObjectDragger::EndTrack();
    return true;
}

// ---- Segment drag ----------------------------------------------------------------------------

bool SegmentDragHelper::BeginDrag(POINT start)
{
    if (!tool)
        return false;
    SSEDIT& state = tool->current;
    // A slur keeps its drawn curve while its segment moves.
    MaterialiseSlurControlPoints(state);
    startPoint = currentPoint = start;
    SmartShapeSegment segment;
    if (!LayOutSegment(state.record, &state.leftBreak, state.segmentKind, state.span, &segment))
        return false;
    const POINT sides[2] = {PageToDevice(segment.start), PageToDevice(segment.end)};
    for (int side = 0; side < 2; ++side) {
        ends[side].x = sides[side].x;
        ends[side].y = sides[side].y;
    }
    // Taken after the slur's control points are in place, so each restart in Drag brings back the
    // same curve.
    tool->start = state;
    return true;
}

bool SegmentDragHelper::Drag(POINT point)
{
    if (!tool)
        return false;
    SSEDIT& state = tool->current;
    // Each step restarts from the snapshot and applies the full distance from startPoint, so
    // rounding does not build up: from x 100, points at 104 and 109 give moves of 4 and 9.
    state = tool->start;
    NUDGEDELTA offsets;
    offsets.deviceX = (point.x - startPoint.x) * kSixtyFourths;
    offsets.deviceY = (point.y - startPoint.y) * kSixtyFourths;
    currentPoint = point;
    if (offsets.deviceX == 0 && offsets.deviceY == 0)
        return false;
    if (!MoveShapeSegment(state.record, &state.leftBreak, state.span, offsets, false))
        return false;
    changed = true;
    // The redraw needs the state drawn last as well as the new one, so drawn may be replaced only
    // afterwards.
    RedrawChangedSystems(state, tool->drawn, false, true);
    tool->drawn = state;
    return true;
}

bool SegmentDragHelper::EndDrag(POINT, POINT, bool)
{
    if (!tool)
        return false;
    if (changed) {
        DrawInAllSystems(tool->current, true);
    } else {
        // Drops whatever a failed move left in the current state.
        tool->current = tool->start;
    }
    tool->MarkActiveHandle();
    return true;
}

bool SegmentDragger::BeginTrack()
{
    if (!StvObjectDragger::BeginTrack())
        return false;
    return helper.BeginDrag(startPoint);
}

bool SegmentDragger::TrackStep()
{
    StvObjectDragger::TrackStep();
    SlurAdjustmentSuspension suspended;
    return helper.Drag(current);
}

bool SegmentDragger::EndTrack()
{
    helper.EndDrag(startPoint, current, moved != 0);
    return StvObjectDragger::EndTrack();
}

bool SmartShapeToolState::DragSegment(POINT point, bool)
{
    SegmentDragger dragger(GetMusicWindowItem(kMusicViewItem), this);
    // The inversion is switched off for slurs and glissandos only while the track runs; the value
    // read here is put back afterwards.
    const bool kept = IsTrackConstraintInverted();
    const int16_t type = current.record.GetShapeType();
    if (SMARTSHAPE::IsSlurType(type) || type == kSmartShapeGlissando)
        SetTrackConstraintInverted(false);
    dragger.Track(point, kTrackConstrainWithShift);
    SetTrackConstraintInverted(kept);
    return dragger.helper.changed;
}
