/*
 * Moves the active handle of the open shape by one arrow-key step and sets or flips the direction
 * of slurs and angled bends. A nudge draws the old area, measures the step at the staff's scale,
 * changes the offsets in the edit state, draws the new area and commits. The state is held in
 * three copies: current is edited, drawn is what the screen shows, and start is the shape before
 * the step. The direction commands share one resolve-and-apply pair, once on the open shape and
 * once on a record loaded by number.
 */
#include "stv/shapetools/smart_shape_nudge.h"

#include <cmath>

#include "stv/shapetools/smart_shape_edit_drawing.h"
#include "stv/shapetools/smart_shape_handle_item.h"
#include "stv/shapetools/smart_shape_highlights.h"
#include "stv/shapetools/smart_shape_trackers.h"
#include "stv/shapetools/whole_shape_drag.h"
#include "stv/tools/smart_shape_tool.h"
#include "stv/tools/smart_shape_tool_state.h"
#include "stv/tools/stv_edit_scopes.h"
#include "velmar/graphics/draw_bounds.h"
#include "velmar/graphics/gstate.h"
#include "velmar/records/staff_spec.h"
#include "velmar/options/smart_shape_edit_options.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/shapes/smart_shape_placement.h"
#include "velmar/util/tool_key_messages.h"
#include "velmar/view/selection_handles.h"

namespace {

// The search for a target that changes the device x covers the 16-bit range.
constexpr int32_t kNudgeSearchLimit = 0x10000;
constexpr double kSlurUnits = 2048.0;


int32_t SignOf(double v)
{
    // Both comparisons fail for zero, which gives 0.
    return (v > 0) - (v < 0);
}


}  // namespace

// The view's scales are remembered before the tracker lookup, so the members hold real values even
// when the constructor returns early.
SsStaffScaleInSystem::SsStaffScaleInSystem(const SSEDIT& state)
    : horizontal(GlobalGState.GetHorizontalScale()), vertical(GlobalGState.GetVerticalScale())
{
    const int16_t staff = state.segmentKind == kSsSegmentLast ? state.record.endTermSeg.endPt.inst
                                                              : state.record.startTermSeg.endPt.inst;
    // The scales are percentages, so 100 leaves the view as it is. A view scale of 2.0 with a
    // staff at 75 gives 2.0 * 75 / 100 = 1.5.
    float scales[2] = {100.0f, 100.0f};
    if (!GetTrackerScales(state.span, staff, scales))
        return;
    GlobalGState.SetScaleXY(horizontal * scales[0] / 100.0f, vertical * scales[1] / 100.0f, false, false);
    changed = true;
}

SsStaffScaleInSystem::~SsStaffScaleInSystem()
{
    // The remembered values are set again outright instead of dividing the percentage back out, so
    // repeated nudges build up no rounding error.
    if (changed)
        GlobalGState.SetScaleXY(horizontal, vertical, false, true);
}

int32_t WidenNudgeTargetX(int32_t oldX, int32_t targetX, int32_t stepX)
{
    // Without this test a vertical step would take the sign -1 below and the end would drift to
    // the left.
    if (stepX == 0)
        return targetX;
    const int32_t sign = stepX > 0 ? 1 : -1;
    const int32_t oldDevice = GlobalGState.VvpuToDevX(oldX);
    int32_t x = targetX;
    // A target already on another pixel is returned as it is. With ten units to a pixel and
    // truncation, 100 and 104 both fall on pixel 10, so a step to the right walks on to 110.
    for (int32_t tries = 0; tries < kNudgeSearchLimit && GlobalGState.VvpuToDevX(x) == oldDevice; ++tries)
        x += sign;
    return x;
}

int32_t ControlPointNudgeUnits(double step, bool slurLength, int32_t length)
{
    int32_t n = RoundHalfAwayToInt32(step);
    // A turned step may have a small share on one axis: 0.3 rounds to 0 and is raised to 1, -0.3
    // to -1.
    if (n == 0 && step != 0)
        n = SignOf(step);
    if (slurLength && length != 0) {
        // A step of 4 on a segment of 1024 units gives 4 * 2048 / 1024 = 8. A step of 1 on 20000
        // units gives about 0.1, which rounds to 0 and falls back to 1. A length of 0 skips the
        // division and leaves n in page units.
        const int32_t scaled = RoundHalfAwayToInt32(double(n) * kSlurUnits / length);
        n = scaled != 0 ? scaled : SignOf(n);
    }
    return n;
}

void NudgeBreakOf(SSEDIT& state, bool leftBreak, const EPOINT& E, const EPOINT& R, const EPOINT& P)
{
    // A break the user has not set starts from where it is drawn, so the first nudge does not
    // jump. With E.x 520, R.x 500 and a step of 4 the offset becomes 20 and then 24; the next
    // nudge skips the seeding and gives 28.
    auto seed = [&](auto& adj) {
        if ((adj.flag & kSmartShapeAdjUserSet) == 0) {
            adj.xoffset = ClampToInt16(int64_t(E.x) - R.x);
            adj.yoffset = ClampToInt16(int64_t(E.y) - R.y);
        }
    };
    // This has to run after the seeding, which tests the flag that is set here.
    auto finish = [&](auto& adj) {
        adj.xoffset = ClampToInt16(int64_t(adj.xoffset) + P.x);
        adj.flag = uint16_t(adj.flag | kSmartShapeAdjUserSet);
    };
    // A middle segment holds neither end of the shape, so both its breaks are kept in the centre
    // record.
    if (state.segmentKind == kSsSegmentMiddle) {
        SmartShapeCenterAdj& adj = leftBreak ? state.leftBreak.breakAdj1 : state.leftBreak.breakAdj2;
        seed(adj);
        adj.yoffset = ClampToInt16(int64_t(adj.yoffset) + P.y);
        finish(adj);
        return;
    }
    // The groups are crossed on purpose: a left break belongs to a last segment, whose data is in
    // the end group, and a right break to a first segment, whose data is in the start group.
    SsTermSeg& group = leftBreak ? state.record.endTermSeg : state.record.startTermSeg;
    // A level shape takes the vertical step at its end point, and the break keeps no height of its
    // own.
    if (state.record.flag & kSmartShapeLevel) {
        group.endPtAdj.yoffset = ClampToInt16(int64_t(group.endPtAdj.yoffset) + P.y);
        group.breakAdj.yoffset = 0;
    } else {
        seed(group.breakAdj);
        group.breakAdj.yoffset = ClampToInt16(int64_t(group.breakAdj.yoffset) + P.y);
    }
    finish(group.breakAdj);
}

bool ShapeHasDirection(const SMARTSHAPE& shape)
{
    // This gate is narrower than ApplyDirectionCommand, which also accepts the curved bend and
    // does not look at the attachment, so the callers ask here first.
    return shape.IsEntryAttached() &&
           (SMARTSHAPE::IsSlurType(shape.GetShapeType()) || shape.GetShapeType() == kSmartShapeBendAngled);
}

int32_t ResolveDirectionCommand(const SMARTSHAPE& shape, int32_t command, int32_t drawnDirection)
{
    if (command != 4)
        return command;
    // The drawn direction counts only while the record's own is 0. A stored 0 drawn as -1 is
    // therefore flipped to command 2, up.
    int32_t direction = shape.GetDirection();
    if (direction == 0)
        direction = drawnDirection;
    if (direction == 0)
        direction = 1;
    return direction == 1 ? 3 : 2;
}

bool ApplyDirectionCommand(SMARTSHAPE& shape, int32_t command)
{
    // Any command other than 2 and 3 ends as 0, so a flip (4) must be resolved before it gets
    // here.
    const int32_t direction = command == 2 ? 1 : (command == 3 ? -1 : 0);
    const int16_t type = shape.GetShapeType();
    if (type == kSmartShapeBendAngled || type == kSmartShapeBendCurved) {
        shape.SetBendDirection(direction);
        return true;
    }
    if (!SMARTSHAPE::IsSlurType(type))
        return false;
    shape.SetSlurDirection(direction);
    return true;
}

// ---- The tool state's keyboard operations ---------------------------------------------------

bool SmartShapeToolState::NudgeHandle(int32_t kind, int32_t key, const SmartShapeAuxData* aux)
{
    if (!editMode)
        return false;
    const uint16_t id = current.shapeNumber;
    const bool measureAttached = !current.record.IsEntryAttached();
    // Taken before anything changes; a different answer after the commit makes the end of this
    // method redraw the systems and refresh all handles.
    const int32_t sharedBefore = CompareSmartShapeWithScore(id, measureAttached);
    StvUpdater updater(kDrawBoundsSmartShape);
    // The old area must be drawn while current still holds the shape where it stood.
    updater.BeginOldArea();
    DrawInAllSystems(current, true);
    updater.EndOldArea();
    current.activeEnd = kind;
    drawn = current;
    start = drawn;
    // The step is measured at the open segment's staff scale in its system,
    // so that one step moves the same distance on screen on a reduced staff.
    const SsStaffScaleInSystem staffScale(current);
    const NUDGEDELTA step = NUDGEDELTA::FromArrowKey(key);
    const EPOINT P = step.PageStep();
    const bool slur = SMARTSHAPE::IsSlurType(current.record.GetShapeType());
    bool changed = false;
    if (kind == kSsKindStart || kind == kSsKindEnd) {
        SmartShapeSegment segment;
        // The end's position is taken from the laid-out segment, so E is the point as drawn, with
        // the attachment and the stored offsets already in it.
        if (!LayOutSegment(current.record, &current.leftBreak, current.segmentKind, current.span, &segment, nullptr))
            return false;
        const EPOINT E = kind == kSsKindStart ? segment.start : segment.end;
        EPOINT T{E.x + P.x, E.y + P.y};
        if (SmartShapeTool.lyricWindow && !GetWordExtensionOption()) {
            int16_t second = 0;
            GetWordExtensionOffsets(nullptr, &second);
            T.x -= second;
        }
        // Widening comes last, after the other changes to T.x, so that the extra units enter the
        // offset stored for an end point. A break moves by P alone.
        T.x = WidenNudgeTargetX(E.x, T.x, P.x);
        EraseSelections();
        if (IsBreakHandle(current, kind, nullptr)) {
            const bool left = kind == kSsKindStart;
            IMTRACKER cell;
            const int16_t staff = current.segmentKind == kSsSegmentLast ? current.record.endTermSeg.endPt.inst
                                                                        : current.record.startTermSeg.endPt.inst;
            if (FindTrackerInRange(current.span.system, staff,
                                   left ? current.span.firstMeasure : current.span.lastMeasure, &cell) < 0)
                return false;
            // The x reference is the outer edge of the system's first or last measure. The y
            // reference is the staff for a middle segment and otherwise the segment's opposite
            // end.
            const EPOINT R{left ? cell.left : cell.left + cell.width,
                           current.segmentKind == kSsSegmentMiddle ? cell.staffY
                                                                   : (left ? segment.end.y : segment.start.y)};
            NudgeBreakOf(current, left, E, R, P);
        } else {
            // The entry or note the end is on shows before and after it moves.
            const bool showAttachment = !SmartShapeTool.lyricWindow && HasAttachedEnds(current);
            if (showAttachment)
                HighlightActiveEndAttachment(current, nullptr);
            if (slur)
                MaterialiseSlurControlPoints(current);
            SsTermSeg& group = kind == kSsKindStart ? current.record.startTermSeg : current.record.endTermSeg;
            // The difference is added to the stored offset, so successive nudges accumulate. The
            // sum is formed in 64 bits and then clamped, so a large offset stays at the limit of
            // the 16-bit field and does not wrap.
            group.endPtAdj.xoffset = ClampToInt16(int64_t(group.endPtAdj.xoffset) + (T.x - E.x));
            group.endPtAdj.yoffset = ClampToInt16(int64_t(group.endPtAdj.yoffset) + (T.y - E.y));
            group.endPtAdj.flag = uint16_t(group.endPtAdj.flag | kSmartShapeAdjUserSet);
            // start still holds the ends from before the nudge, which is what the crossing test
            // needs.
            current.FlipIfEndsCrossed(start, T.x);
            FollowActiveEndSystem(current);
            if (showAttachment)
                HighlightActiveEndAttachment(current, nullptr);
        }
        changed = true;
    } else if (kind == kSsKindCentre) {
        if (slur)
            MaterialiseSlurControlPoints(current);
        changed = MoveShapeSegment(current.record, &current.leftBreak, current.span, step, true);
    } else if (kind >= kSsKindLeftControl && kind <= kSsKindHeight) {
        const bool shift = GetModifierKeyState(1);
        const bool alt = GetModifierKeyState(7);
        const ControlPointAxes axes = ControlPointAxesFor(kind, shift, alt);
        if (!axes.horizontal && !axes.vertical)
            return false;
        // The step starts from the curve as drawn (a slur's from its contour,
        // another shape's from its drawing context's offsets).
        SsCtlPtAdj base;
        int32_t length = 0;
        if (!CurrentControlValues(current, &base, &length))
            return false;
        double fx = P.x;
        double fy = P.y;
        if (kind == kSsKindBothControls && aux) {
            // The both-points handle moves along the slur's own axes.
            const double a = -aux->angle.GetRadiansSigned();
            const double rx = fx * std::cos(a) - fy * std::sin(a);
            const double ry = fx * std::sin(a) + fy * std::cos(a);
            fx = rx;
            fy = ry;
        }
        SsCtlPtAdj values = base;
        if (axes.horizontal && fx != 0) {
            const int32_t n = ControlPointNudgeUnits(fx, slur, length);
            if (kind == kSsKindLeftControl) {
                values.x1offset = ClampToInt16(int64_t(base.x1offset) + n);
                // A symmetric step mirrors x and keeps y in common: with x offsets 100 and -100
                // and n = 5, the points go to 105 and -105, while a vertical n is added to both.
                if (axes.symmetric)
                    values.x2offset = ClampToInt16(int64_t(base.x2offset) - n);
            } else if (kind == kSsKindRightControl) {
                values.x2offset = ClampToInt16(int64_t(base.x2offset) + n);
                if (axes.symmetric)
                    values.x1offset = ClampToInt16(int64_t(base.x1offset) - n);
            } else if (kind == kSsKindBothControls) {
                values.x1offset = ClampToInt16(int64_t(base.x1offset) + n);
                values.x2offset = ClampToInt16(int64_t(base.x2offset) + n);
            }
        }
        if (axes.vertical && fy != 0) {
            // Heights are not scaled by the segment length, so a slur's y offsets move in page
            // units too.
            const int32_t n = ControlPointNudgeUnits(fy, false, 0);
            if (kind == kSsKindLeftControl) {
                values.y1offset = ClampToInt16(int64_t(base.y1offset) + n);
                if (axes.symmetric)
                    values.y2offset = ClampToInt16(int64_t(base.y2offset) + n);
            } else if (kind == kSsKindRightControl) {
                values.y2offset = ClampToInt16(int64_t(base.y2offset) + n);
                if (axes.symmetric)
                    values.y1offset = ClampToInt16(int64_t(base.y1offset) + n);
            } else if (kind == kSsKindOpeningLeft || kind == kSsKindOpeningRight) {
                // An opening handle changes y1offset by twice the step, so n = 3 adds 6, and
                // y2offset stays as it was.
                values.y1offset = ClampToInt16(int64_t(base.y1offset) + 2 * n);
            } else {
                values.y1offset = ClampToInt16(int64_t(base.y1offset) + n);
                values.y2offset = ClampToInt16(int64_t(base.y2offset) + n);
            }
        }
        SetActiveCtlPtAdj(current, values);
        EraseSelections();
        changed = true;
    }
    if (!changed)
        return false;
    updater.BeginNewArea();
    DrawInAllSystems(current, true);
    updater.EndNewArea();
    MarkActiveHandle();
    current.Commit(false);
    // From here drawn stands for the nudged shape just shown, while start keeps the earlier one
    // for the comparison of the ends below.
    drawn = current;
    DrawSelections();
    if (kind == kSsKindStart || kind == kSsKindEnd)
        LevelIfMarkedLevel(current);
    if (current.ClearAdjustmentsIfEndsMoved(start))
        RedrawChangedSystems(current, drawn, false, true);
    if (CompareSmartShapeWithScore(id, measureAttached) != sharedBefore) {
        RedrawChangedSystems(current, drawn, true, true);
        RefreshAllHandles();
        MarkActiveHandle();
    }
    return true;
}

bool SmartShapeToolState::SetEditedShapeDirection(int32_t command)
{
    if (!editMode || !ShapeHasDirection(current.record))
        return false;
    StvUpdater updater(kDrawBoundsSmartShape);
    updater.BeginOldArea();
    DrawInAllSystems(current, true);
    updater.EndOldArea();
    drawn = current;
    start = drawn;
    SmartShapeSegment segment;
    int32_t drawnDirection = 0;
    // The result is not tested: if drawnDirection is still 0 afterwards, a flip takes the shape as
    // pointing up.
    LayOutSegment(current.record, &current.leftBreak, current.segmentKind, current.span, &segment, &drawnDirection);
    if (!ApplyDirectionCommand(current.record, ResolveDirectionCommand(current.record, command, drawnDirection)))
        return false;
    if (!SmartShapeTool.hosted)
        EraseSelections();
    updater.BeginNewArea();
    DrawInAllSystems(current, true);
    updater.EndNewArea();
    MarkActiveHandle();
    if (!SmartShapeTool.hosted)
        DrawSelections();
    current.Commit(false);
    return true;
}

bool SetShapeDirection(int16_t id, int16_t system, int32_t command)
{
    SmartShapeSystemSpan span;
    SMARTSHAPE shape;
    if (!DescribeSystem(system, &span) || !shape.Load(uint16_t(id)))
        return false;
    // A shape without a direction counts as dealt with. False is kept for a system or shape that
    // could not be found.
    if (!ShapeHasDirection(shape))
        return true;
    // A local edit state gives the layout what it needs to find the drawn direction, so a shape
    // open in the tool is not touched.
    SSEDIT probe;
    probe.record = shape;
    probe.segmentKind = shape.ClassifySegment(span);
    probe.span = span;
    SmartShapeSegment segment;
    int32_t drawnDirection = 0;
    LayOutSegment(probe.record, &probe.leftBreak, probe.segmentKind, probe.span, &segment, &drawnDirection);
    const SMARTSHAPE kept = shape;
    ApplyDirectionCommand(shape, ResolveDirectionCommand(shape, command, drawnDirection));
    shape.SaveCurrent(false, 2);
    // The record is saved in either case, but its reports are dropped and the shape redrawn only
    // when the command changed something, so "up" on a shape already set to up draws nothing.
    if (shape.Differs(kept)) {
        RemoveSmartShapeReports(shape, shape.GetLoadedId());
        DrawShapeInSystem(shape, span, true);
    }
    return true;
}
