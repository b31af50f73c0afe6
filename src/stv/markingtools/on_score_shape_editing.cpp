/*
 * Edits the points of one shape expression directly on the score, working on in-memory copies of
 * the shape and its measure assignment. BeginShapeEdit loads both copies from a handle and puts up
 * the point handles; a drag or nudge then changes the shape copy, RecomputeAnchor turns a moved
 * anchor into a shift of the shape position and the assignment, and SaveShapeEdit stores both. The
 * functions share one edit state, in which a shape number of 0 means that no edit is running.
 * EndShapeEdit drops the edit without saving, so every change has to be saved as it is made.
 */
#include "stv/markingtools/on_score_shape_editing.h"

#include <vector>

#include <cmath>
#include <list>

#include "stv/markingtools/beat_attachment.h"
#include "stv/markingtools/expression_attachment_line.h"
#include "stv/markingtools/expression_placing.h"
#include "stv/markingtools/expression_selection.h"
#include "stv/tools/stv_track_mouse.h"
#include "velmar/db/undo_edit.h"
#include "velmar/expressions/shape_expression.h"
#include "velmar/graphics/gstate.h"
#include "velmar/graphics/st_draw_context.h"
#include "velmar/graphics/update_rect_list.h"
#include "velmar/layout/page_view_staff_list.h"
#include "velmar/shapes/shape_path_tags.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/reports/staff_tracker_find.h"
#include "velmar/util/engine_math.h"
#include "velmar/view/selection_handles.h"
#include "velmar/view/selection_list.h"
#include "velmar/layout/view_mode.h"

namespace {

// The single edit in progress. Its shape and assignment are copies, so changes to them reach the
// stored records only through SaveShapeEdit.
OnScoreShapeStuff TheShapeEdit;
int32_t ShapeEditFlag = 0;

}  // namespace

// Instruction 0 is tested by itself first, and NextGroup is asked only when that one starts no
// group. A negative result means there is no group, which BeginShapeEdit treats as a shape that
// can't be edited.
int32_t FirstShapeGroup(const SHAPEDEF& shape)
{
    const PATHINST* first = shape.GetInstruction(0);
    if (first && IsShapeGroupStart(first->tag))
        return 0;
    return shape.NextGroup(0, false);
}

namespace {

// The anchor: the first two data words of the shape's first group.
bool AnchorPoint(const SHAPEDEF& shape, int32_t* x, int32_t* y)
{
    const int32_t group = FirstShapeGroup(shape);
    const PATHINST* inst = shape.GetInstruction(group);
    const PATHDATA* words = shape.GetInstructionData(group);
    if (!inst || !words || inst->numData < 2)
        return false;
    *x = shape.floatData ? TruncateToInt32(words[0].f) : words[0].l;
    *y = shape.floatData ? TruncateToInt32(words[1].f) : words[1].l;
    return true;
}

// The point of an instruction its handle stands for: a curve's end point
// (its last pair of words), the first pair of every other instruction.
int32_t HandledPoint(const PATHINST& inst)
{
    return inst.tag == kPathRelCurve && inst.numData >= 6 ? 2 : 0;
}

// Gives whole numbers for both data forms: a float word of 12.7 reads as 12. A curve with six data
// words has handled point 2, so first is 4 and words 4 and 5 are read. On false x and y are left
// unwritten.
bool PointOf(const SHAPEDEF& shape, int32_t instruction, int32_t* x, int32_t* y)
{
    const PATHINST* inst = shape.GetInstruction(instruction);
    const PATHDATA* words = shape.GetInstructionData(instruction);
    if (!inst || !words || inst->numData < 2)
        return false;
    const int32_t first = 2 * HandledPoint(*inst);
    *x = shape.floatData ? TruncateToInt32(words[first].f) : words[first].l;
    *y = shape.floatData ? TruncateToInt32(words[first + 1].f) : words[first + 1].l;
    return true;
}

// Takes the target position, not a step; callers add their step to what PointOf returned.
// MovePoint gets the same point index that PointOf reads, so the handle and the moved point stay
// the same one.
void MoveHandledPoint(SHAPEDEF& shape, int32_t instruction, int32_t x, int32_t y)
{
    const PATHINST* inst = shape.GetInstruction(instruction);
    if (inst)
        shape.MovePoint(instruction, HandledPoint(*inst), x, y);
}

// Converts a length from one scale to another: factor 1.5 at a current scale of 0.75 gives 2.0. If
// either value is zero or negative the result is 1.0, which leaves the length as it is and avoids
// a division by zero.
double Ratio(float factor, float current)
{
    return factor > 0.0f && current > 0.0f ? double(factor) / double(current) : 1.0;
}

}  // namespace

OnScoreShapeStuff& CurrentShapeEdit()
{
    return TheShapeEdit;
}

int32_t GetShapeEditFlag()
{
    return ShapeEditFlag;
}

void SetShapeEditFlag(int32_t value)
{
    ShapeEditFlag = value;
}

// Places the expression again from the four stored keys, then reports the touched cell to the
// update list if one is given.
void OnScoreShapeStuff::DrawCore(bool, UpdateRectList* updateList) const
{
    ExprPlaceResult placed;
    placed.system = system;
    placed.staff = staff;
    placed.measure = measure;
    placed.inci = inci;
    DrawPlacedExpression(placed);
    if (!updateList)
        return;
    // The cell that was drawn again is the one the assignment stands on.
    MEASEXPRASSIGN stored;
    // The assignment is read afresh by measure and inci. With staffAssign 3 and staff 1 the cell
    // of staff 3 is reported; when the load fails or staffAssign is 0 or less, it is staff 1.
    const int16_t drawnStaff = stored.Load(measure, inci) && stored.staffAssign > 0 ? stored.staffAssign : staff;
    IMTRACKER cell;
    if (FindStaffTracker(drawnStaff, measure, &cell) >= 0)
        updateList->AddRect(cell.GetDrawnRect());
}

// The special staff flag is global, so it is cleared only around the drawing in scroll and studio
// view and put back afterwards. In the other views the same value is simply written again.
void OnScoreShapeStuff::Draw(bool redrawFlag, UpdateRectList* updateList, const SELECTIONS*) const
{
    const StDrawContext device;
    const int32_t special = GetScoreSpecialStaffFlag();
    const int mode = GetCurrentViewMode();
    if (mode == kScrollViewMode || mode == kStudioViewMode)
        SetScoreSpecialStaffFlag(0);
    DrawCore(redrawFlag, updateList);
    SetScoreSpecialStaffFlag(special);
}

// Copies only the keys that locate the assignment and the drawn item; the assignment, the shape
// and its number are not touched. The inci comes from the handle's staffWord.
void BuildOnScoreShapeStuffFromSel(OnScoreShapeStuff& context, const SELECTIONS& handle)
{
    context.system = handle.extraKey7;
    context.staff = handle.staff;
    context.measure = handle.measure;
    context.inci = handle.staffWord;
    context.drawnItem = handle.drawnObject;
}

// Follows the chain from handle to assignment to shape definition to shape, and returns false at
// the first link that is missing, is not a shape or forbids editing on the score.
bool BeginShapeEdit(const SELECTIONS& handle)
{
    OnScoreShapeStuff& edit = TheShapeEdit;
    // Reset first, so that nothing of an earlier edit, such as its selected point, carries over
    // into this one.
    edit = OnScoreShapeStuff();
    BuildOnScoreShapeStuffFromSel(edit, handle);
    if (!edit.assign.Load(edit.measure, edit.inci) || edit.assign.dynumber == 0 ||
        (edit.assign.flag & kExprAssignShape) == 0)
        return false;
    ShapeExprDef definition;
    if (!definition.Load(uint16_t(edit.assign.dynumber)) || (definition.flag & kShapeExprNoScoreEdit) != 0 ||
        definition.textOrShapeId == 0)
        return false;
    if (!edit.shape.Load(definition.textOrShapeId))
        return false;
    // Set only once the shape has loaded, because a nonzero number is what tells the other
    // functions that an edit is running.
    edit.shapeNumber = int16_t(definition.textOrShapeId);
    SetShapeEditFlag(1);
    // Taken before the expression handles are cleared below, since the handle passed in may be one
    // of them. The origin is this point in page units, with y mirrored about the device base; the
    // point handles are placed relative to it.
    const POINT device = handle.point;
    edit.originX = GlobalGState.DevToVvpuXd(device.x);
    edit.originY = GlobalGState.DevToVvpuYd(GlobalGState.GetDeviceYBase() - device.y);
    const int32_t group = FirstShapeGroup(edit.shape);
    if (group < 0) {
        // The number and the flag are already set here, so the edit has to be ended and not just
        // abandoned.
        EndShapeEdit();
        return false;
    }
    // The edit starts with the anchor as the selected point.
    edit.selectedInstruction = group;
    ClearExpressionSelection(true);
    ShowEditedShapePointHandles();
    return true;
}

// Unsaved changes are discarded. The shape copy itself stays in memory, but with the number at 0
// the functions that change or show points refuse to use it.
void EndShapeEdit()
{
    TheShapeEdit.shapeNumber = 0;
    TheShapeEdit.selectedInstruction = -1;
    ClearExpressionSelection(true);
    RefreshExpressionSelection(true);
    SetShapeEditFlag(0);
}

// A negative instruction deselects and succeeds even without an edit. Otherwise the point must be
// readable in the edited shape; on false the earlier selection stays.
bool SelectEditedShapePoint(int32_t instruction)
{
    OnScoreShapeStuff& edit = TheShapeEdit;
    if (instruction < 0) {
        edit.selectedInstruction = -1;
        return true;
    }
    int32_t x = 0;
    int32_t y = 0;
    if (edit.shapeNumber == 0 || !PointOf(edit.shape, instruction, &x, &y))
        return false;
    edit.selectedInstruction = instruction;
    return true;
}

// Reads the edited copy, so it includes moves not yet saved. Either pointer may be null.
void GetShapePosition(double* x, double* y)
{
    if (x)
        *x = TheShapeEdit.shape.startObject.x;
    if (y)
        *y = TheShapeEdit.shape.startObject.y;
}

// Changes only the assignment copy; SaveShapeEdit has to follow. The horizontal part may hang the
// expression on another beat, while the vertical part is a plain addition to the offset.
void ShiftAssignment(int32_t dx, int32_t dy)
{
    if (dx == 0 && dy == 0)
        return;
    OnScoreShapeStuff& edit = TheShapeEdit;
    MEASEXPRASSIGN& assign = edit.assign;
    IMTRACKER cell;
    const IMTREPORTLIST* trackers = GetCurrentTrackerList();
    if (dx != 0 && trackers && trackers->FindStaffTracker(edit.staff, edit.measure, &cell) >= 0) {
        const int16_t layerBits = int16_t(assign.flag & kExprAssignLayerMask);
        // The layer bits count from 1, with 0 for none: bits of 3 give layer 2, bits of 0 give -1.
        const int16_t layer = layerBits != 0 ? int16_t(layerBits - 1) : int16_t(-1);
        const std::list<int32_t> list = GetAttachmentVDUsInMeasure(edit.staff, edit.measure, layer, true);
        // Where the expression should end up within the cell: its present beat position plus its
        // offset plus the move. The nearest attachment is looked for from here.
        const int32_t x = VduToCellPos(cell.system, edit.staff, edit.measure, assign.GetMeasurePos()) +
                          assign.horzVvpuOff + dx;
        int32_t position = assign.GetMeasurePos();
        // These two values stand if the measure lists no attachment: the beat is kept and an
        // offset of 12 moved by 5 becomes 17.
        int32_t offset = assign.horzVvpuOff + dx;
        if (!list.empty())
            NearestListedAttachment(cell, x, list, list.back(), &position, &offset);
        assign.SetMeasurePos(position);
        assign.horzVvpuOff = int16_t(offset);
    } else if (dx != 0) {
        // Without a tracker for the cell no beat can be looked up, so the whole move goes into the
        // offset.
        assign.horzVvpuOff = int16_t(assign.horzVvpuOff + dx);
    }
    assign.vertOff = int16_t(assign.vertOff + dy);
}

// The caller passes the anchor as it was before the change. If the anchor words still equal it, as
// when another point was moved alone, nothing is done.
void RecomputeAnchor(int32_t oldX, int32_t oldY)
{
    OnScoreShapeStuff& edit = TheShapeEdit;
    int32_t x = 0;
    int32_t y = 0;
    if (!AnchorPoint(edit.shape, &x, &y))
        return;
    int32_t dx = x - oldX;
    int32_t dy = y - oldY;
    if (dx == 0 && dy == 0)
        return;
    // The anchor stays; the shape's position and the assignment take the move.
    const int32_t group = FirstShapeGroup(edit.shape);
    // Not null here: AnchorPoint above has already read this same instruction.
    const PATHINST* inst = edit.shape.GetInstruction(group);
    edit.shape.SetDataWordInMode(inst->dataOff, oldX);
    edit.shape.SetDataWordInMode(inst->dataOff + 1, oldY);
    // The shape position takes the move in the shape's own units, so this must come before dx and
    // dy are rescaled for the assignment. An anchor dragged from 100 to 110 goes back to 100 and
    // the position grows by 10.
    edit.shape.startObject.x = RoundHalfAwayToInt32(edit.shape.startObject.x) + dx;
    edit.shape.startObject.y = RoundHalfAwayToInt32(edit.shape.startObject.y) + dy;
    // The assignment takes the move scaled by the shape's percentage against the current scale: a
    // dx of 10 at a ratio of 2.0 shifts it by 20.
    dx = RoundHalfAwayToInt32(dx * Ratio(edit.shape.horzPerc, GlobalGState.GetHorizontalScale()));
    dy = RoundHalfAwayToInt32(dy * Ratio(edit.shape.vertPerc, GlobalGState.GetVerticalScale()));
    ShiftAssignment(dx, dy);
}

// The shape goes first: if it can't be stored the assignment is not written, but a failure of the
// assignment leaves the new shape stored. False in both cases, and when no edit is running.
bool SaveShapeEdit()
{
    OnScoreShapeStuff& edit = TheShapeEdit;
    if (edit.shapeNumber == 0)
        return false;
    // Saved from a copy, so that whatever Save does to its object the running edit stays
    // unchanged.
    SHAPEDEF copy = edit.shape;
    if (copy.Save(uint16_t(edit.shapeNumber)) == 0)
        return false;
    return edit.assign.Save(edit.measure, edit.inci) >= 0;
}

namespace {

// The selected point moved by a page-unit step: the anchor carries the whole
// path with it, another point keeps the rest of the path in place.
bool MoveSelectedPointBy(OnScoreShapeStuff& edit, int32_t dx, int32_t dy)
{
    int32_t x = 0;
    int32_t y = 0;
    if (!PointOf(edit.shape, edit.selectedInstruction, &x, &y) || (dx == 0 && dy == 0))
        return false;
    // Kept for comparison, so that a step that leaves the shape data as it was is reported as no
    // move.
    const SHAPEDEF before = edit.shape;
    if (edit.selectedInstruction == FirstShapeGroup(edit.shape)) {
        const PATHINST* inst = edit.shape.GetInstruction(edit.selectedInstruction);
        edit.shape.SetDataWordInMode(inst->dataOff, x + dx);
        edit.shape.SetDataWordInMode(inst->dataOff + 1, y + dy);
    } else {
        MoveHandledPoint(edit.shape, edit.selectedInstruction, x + dx, y + dy);
    }
    return edit.shape.Differs(before);
}

// Applies each step to the point's present position, so the steps add up over the drag. The flag
// is set once and never cleared, which makes a drag that returns to its start count as moved.
bool DragPointStep(HWND, POINT*, POINT*, int32_t, int32_t, int32_t vvpuDx, int32_t vvpuDy, int32_t, int32_t,
                   const RECT&, void* context, int16_t)
{
    auto* moved = static_cast<bool*>(context);
    if (MoveSelectedPointBy(TheShapeEdit, vvpuDx, vvpuDy))
        *moved = true;
    return true;
}

}  // namespace

// The anchor is read before tracking starts because RecomputeAnchor needs the old position, and
// the steps overwrite it. Shape and assignment are saved inside one undo edit, once, after the
// drag.
bool DragEditedShapePoint(POINT click)
{
    OnScoreShapeStuff& edit = TheShapeEdit;
    int32_t anchorX = 0;
    int32_t anchorY = 0;
    int32_t x = 0;
    int32_t y = 0;
    if (edit.shapeNumber == 0 || !AnchorPoint(edit.shape, &anchorX, &anchorY) ||
        !PointOf(edit.shape, edit.selectedInstruction, &x, &y))
        return false;
    StartUndoEdit(kShapePointDragUndoId, 0, 0, nullptr, 0, nullptr);
    bool moved = false;
    TrackMouseDrag(nullptr, click, &DragPointStep, &moved, 0);
    if (moved) {
        RecomputeAnchor(anchorX, anchorY);
        SaveShapeEdit();
    }
    EndUndoEdit(0, 0);
    return moved;
}

// False means the key was not used: it is no arrow key or no edit is running. An arrow key during
// an edit returns true even if the point can't be read or does not move.
bool NudgeEditedShapePoint(int32_t key)
{
    const int32_t stepX = ArrowKeyDeltaX(key);
    const int32_t stepY = ArrowKeyDeltaY(key);
    if (stepX == 0 && stepY == 0)
        return false;
    OnScoreShapeStuff& edit = TheShapeEdit;
    if (edit.shapeNumber == 0)
        return false;
    int32_t anchorX = 0;
    int32_t anchorY = 0;
    int32_t x = 0;
    int32_t y = 0;
    if (!AnchorPoint(edit.shape, &anchorX, &anchorY) || !PointOf(edit.shape, edit.selectedInstruction, &x, &y))
        return true;
    StartUndoEdit(kShapePointNudgeUndoId, 0, 0, nullptr, 0, nullptr);
    // Screen units: one step of the nudge distance, up on the page for the
    // up arrow.
    const int32_t step = GetArrowNudgeStep();
    const SHAPEDEF before = edit.shape;
    // With a nudge step of 4, a stepX of 1 takes x from 100 to 104.
    const int32_t toX = x + stepX * step;
    const int32_t toY = y - stepY * step;
    if (edit.selectedInstruction == FirstShapeGroup(edit.shape)) {
        // The anchor carries the whole path with it.
        const PATHINST* inst = edit.shape.GetInstruction(edit.selectedInstruction);
        edit.shape.SetDataWordInMode(inst->dataOff, toX);
        edit.shape.SetDataWordInMode(inst->dataOff + 1, toY);
    } else {
        MoveHandledPoint(edit.shape, edit.selectedInstruction, toX, toY);
    }
    if (edit.shape.Differs(before)) {
        RecomputeAnchor(anchorX, anchorY);
        SaveShapeEdit();
    }
    EndUndoEdit(0, 0);
    return true;
}

namespace {

// The points a measuring run of the shape reaches, in path order: each
// instruction's last point stands for it (the end of a line, move or curve,
// the corner of a box or ellipse, the start of a slur, tie or character
// line), in the frame of the shape's own data words.
struct ReachedPoint {
    int32_t instruction;
    int32_t x;
    int32_t y;
};
// Where the point hook puts its results, since the hook is given no context of its own. Null
// except during a measuring run.
std::vector<ReachedPoint>* CollectingPoints = nullptr;

// Keeps one entry per instruction, at the place where it was first reached but with the
// coordinates reported last. Reports of (2: 5,5), (2: 9,5), (3: 9,8) leave 2 at 9,5 and 3 at 9,8.
void CollectReachedPoint(SHAPEDEF*, int32_t, int32_t instruction, int32_t, int32_t x, int32_t y, int32_t, int32_t,
                         int32_t)
{
    if (!CollectingPoints)
        return;
    // Repeated reports mostly concern the newest entry, so it is tried before the search through
    // the whole list.
    if (!CollectingPoints->empty() && CollectingPoints->back().instruction == instruction) {
        CollectingPoints->back().x = x;
        CollectingPoints->back().y = y;
        return;
    }
    for (ReachedPoint& seen : *CollectingPoints)
        if (seen.instruction == instruction) {
            seen.x = x;
            seen.y = y;
            return;
        }
    CollectingPoints->push_back(ReachedPoint{instruction, x, y});
}

// Runs the shape's own Draw with drawing off and lets the hook record the points. It works on a
// copy because the shape passed in is const.
std::vector<ReachedPoint> ReachedPoints(const SHAPEDEF& shape)
{
    std::vector<ReachedPoint> points;
    SHAPEDEF measured = shape;
    const ShapePointHookFn keptHook = ShapePointHook;
    std::vector<ReachedPoint>* keptCollecting = CollectingPoints;
    CollectingPoints = &points;
    ShapePointHook = &CollectReachedPoint;
    measured.Draw(0, 0, false);
    // Both globals get their former values back, so a hook that was installed before goes on
    // working, and no pointer to the local vector remains.
    ShapePointHook = keptHook;
    CollectingPoints = keptCollecting;
    return points;
}

}  // namespace

// Gives -1 for any handle that is not a point of the shape now being edited, so handles of a
// different shape are not mistaken for its points.
int32_t ShapePointHandleInstruction(const SELECTIONS& item)
{
    if (!item.valid || item.itemKind != kShapePointHandleKind || item.keyHigh != uint16_t(TheShapeEdit.shapeNumber))
        return -1;
    return int32_t(item.keyLow);
}

// Replaces the whole selection list, so references to earlier handles must not be used after this
// call. Returns the number of handles made, 0 when no edit is running.
int32_t ShowEditedShapePointHandles()
{
    OnScoreShapeStuff& edit = TheShapeEdit;
    ClearSelections();
    if (edit.shapeNumber == 0)
        return 0;
    int32_t count = 0;
    int32_t x = 0;
    int32_t y = 0;
    // Uses x and y by reference, so both must hold the point's position before each call.
    const auto add = [&](int32_t instruction) {
        const int32_t made = NewSelection();
        SELECTIONS* item = made >= 0 ? GetSelectionAt(made) : nullptr;
        if (!item)
            return;
        item->itemKind = kShapePointHandleKind;
        item->keyHigh = uint16_t(edit.shapeNumber);
        item->keyLow = uint16_t(instruction);
        item->staff = edit.staff;
        item->measure = edit.measure;
        const double pageX = edit.originX + x;
        const double pageY = edit.originY + y;
        // Device y runs the other way from page y: with a base of 1000, a converted height of 300
        // is drawn at 700.
        item->point = POINT{LONG(std::lround(GlobalGState.VvpuToDevXd(pageX))),
                            LONG(GlobalGState.GetDeviceYBase() - std::lround(GlobalGState.VvpuToDevYd(pageY)))};
        item->pagePoint = POINT{LONG(std::lround(pageX)), LONG(std::lround(pageY))};
        item->marked = instruction == edit.selectedInstruction;
        ++count;
    };
    // The group starts stand where their data words put them; every other
    // point where the path reaches it.
    const std::vector<ReachedPoint> reached = ReachedPoints(edit.shape);
    // Walks the instructions and the reached points side by side, which relies on the points
    // coming in rising instruction order. With points for 0, 2 and 3, instruction 1 gets no handle
    // and instruction 2 takes the second point.
    size_t next = 0;
    for (int32_t i = 0; i < edit.shape.CountInstructions(); ++i) {
        const PATHINST* inst = edit.shape.GetInstruction(i);
        if (!inst)
            break;
        if (IsShapeGroupStart(inst->tag)) {
            if (PointOf(edit.shape, i, &x, &y))
                add(i);
            continue;
        }
        while (next < reached.size() && reached[next].instruction < i)
            ++next;
        if (next < reached.size() && reached[next].instruction == i) {
            x = reached[next].x;
            y = reached[next].y;
            add(i);
        }
    }
    DrawSelections();
    return count;
}

// The press selects the point even if the drag then moves nothing, so the result is true either
// way. False leaves the press to the caller.
bool PressShapePointHandle(const SELECTIONS& item, POINT click)
{
    const int32_t instruction = ShapePointHandleInstruction(item);
    if (instruction < 0 || !SelectEditedShapePoint(instruction))
        return false;
    DragEditedShapePoint(click);
    // The handles are rebuilt to show the new selection and positions. The item may be one of
    // those cleared, so it is not read after this.
    if (TheShapeEdit.shapeNumber != 0)
        ShowEditedShapePointHandles();
    return true;
}
