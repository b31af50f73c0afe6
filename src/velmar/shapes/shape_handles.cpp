// Building and moving the handles of a shape being edited.
#include "velmar/shapes/shape_handles.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "velmar/graphics/gstate.h"
#include "velmar/shapes/shape_path_tags.h"
#include "velmar/shapes/shapedef.h"
#include "velmar/util/eangle.h"
#include "velmar/util/engine_math.h"
#include "velmar/util/erect.h"
#include "velmar/view/handle_size.h"

namespace {

// BuildHandles tests this bit of PATHINST::flag before it considers an instruction for frame or
// point handles; anchors get their handle without it. A point handle is marked when this bit and
// the bit of its point are both set.
constexpr uint16_t kHandleSelectedBit = 0x0002;
constexpr int32_t kHandleScaleOne = 1000;

// The mode is read from the instruction that starts the group, not from the one that owns the
// point. An index without an instruction gives 0.
uint16_t HandleGroupModeOf(const SHAPEDEF& shape, int32_t group)
{
    const PATHINST* inst = shape.GetInstruction(group);
    return inst ? uint16_t(inst->flag & kShapeModeBits) : 0;
}

// These tags carry two control points, numbered 0 and 1, and an end point, numbered 2.
// AddShapePointHandle and MoveHandle must agree on the set, because the midpoint handle made for
// it in one is interpreted in the other.
bool IsHandleCurveTag(uint16_t tag)
{
    return tag == kPathRelCurve || tag == kPathSlur || tag == kPathTie;
}

// The view's scale over the shape's percentage for an axis (1 when either
// is unknown).
double HandleViewOverShape(float percent)
{
    // With a view scale of 50 and a shape percentage of 100 the factor is 0.5. A zero scale has to
    // give 1 rather than 0, because AddShapeFrameHandles divides by the result.
    const float scale = GlobalGState.GetScale();
    if (percent == 0.0f || scale == 0.0f)
        return 1.0;
    return double(scale) / double(percent);
}

// The point handle of (instruction, point), or null.
SELECTIONS* FindShapePointHandle(int32_t instruction, int32_t point)
{
    // A linear search through the selection list. Instruction and point together identify a
    // handle, and the instruction is compared in 16 bits because that is all the key keeps of it.
    for (SELECTIONS* item = NextSelection(nullptr, false, true); item; item = NextSelection(item, false, true)) {
        if (item->itemKind == kShapePointHandle && item->keyHigh == uint16_t(instruction) &&
            item->staffWord == point)
            return item;
    }
    return nullptr;
}

// One handle item, refreshed in place when the drawing reports the same
// point twice (a filled group with a line width is stroked after its fill).
SELECTIONS* PlaceShapePointHandle(int32_t instruction, int32_t point)
{
    // The caller has to fill the item in either case, since a reused one still holds the values of
    // the earlier report. The answer is null when no item could be added.
    if (SELECTIONS* item = FindShapePointHandle(instruction, point))
        return item;
    return AddSelectionItems(1);
}

void FillShapePointHandle(SELECTIONS& item, const PATHINST& inst, int32_t instruction, int32_t point, int32_t group,
                     uint16_t mode, int32_t x, int32_t y, const SHAPEPOINTSTUFF& stuff)
{
    // The instruction index goes into the high half of the key: index 5 is stored as 0x00050000
    // and read back as 5 through keyHigh.
    item.SetKey(uint32_t(instruction) << 16);
    item.itemKind = kShapePointHandle;
    item.staffWord = int16_t(point);
    item.extraKeyWords[0] = int16_t(inst.tag);
    item.extraKeyWords[1] = int16_t(group);
    item.extraKeyWords[2] = int16_t(mode);
    item.SetPosition(x, y, 0, 0);
    // Points 0 to 3 use the flag bits 0x100, 0x200, 0x400 and 0x800. A flag of 0x0202 marks point
    // 1, while 0x0200 alone marks nothing because the selected bit is missing.
    item.marked = (inst.flag & kHandleSelectedBit) && (inst.flag & (0x100 << point));
    item.SetAuxData(stuff);
}

// The eight frame handles of a group: corners and edge middles from the
// bottom left round, just outside the frame.
void AddShapeFrameHandles(const SHAPEDEF& shape, int32_t index, const PATHINST& inst, const PATHDATA* words)
{
    const int32_t left = words[kStartObjectBoxWord].l;
    const int32_t top = words[kStartObjectBoxWord + 1].l;
    const int32_t right = words[kStartObjectBoxWord + 2].l;
    const int32_t bottom = words[kStartObjectBoxWord + 3].l;
    // These limits are the markers of an empty box. Scaling them would put handles at the far ends
    // of the integer range, so such a group gets none.
    if (left == INT32_MAX || right == INT32_MIN || top == INT32_MIN || bottom == INT32_MAX)
        return;
    const int32_t hs = words[kStartObjectScaleWord].l;
    const int32_t vs = words[kStartObjectScaleWord + 1].l;
    ERECT frame;
    MakeFrameRect(&frame, left, top, right, bottom, hs, vs);
    const double rx = 1.0 / HandleViewOverShape(shape.horzPerc);
    const double ry = 1.0 / HandleViewOverShape(shape.vertPerc);
    // The edge is rounded first to 1/64 and then to a whole unit, which can differ from one
    // rounding: a product of 50.495 becomes 3232 sixty-fourths, which is 50.5, and ends as 51
    // instead of 50.
    const auto place = [](int32_t edge, double ratio) {
        const int32_t scaled64 = RoundHalfAwayToInt32(double(edge) * 64.0 * ratio);
        return RoundHalfAwayToInt32(double(scaled64) / 64.0);
    };
    const int32_t l = place(frame.left, rx);
    const int32_t r = place(frame.right, rx);
    const int32_t t = place(frame.top, ry);
    const int32_t b = place(frame.bottom, ry);
    const int32_t mx = RoundHalfAwayToInt32((double(l) + double(r)) / 2.0);
    const int32_t my = RoundHalfAwayToInt32((double(t) + double(b)) / 2.0);
    // The offsets move a handle's centre half its size, less one, away from the frame: a width of
    // 8 gives 3.
    const int32_t outX = GetHandleWidth() / 2 - 1;
    const int32_t outY = GetHandleHeight() / 2 - 1;
    // MakeFrameRect has swapped the sides for a negative scale, so l then holds the stored right
    // edge. Turning the offset round as well keeps the handle outside the frame.
    const int32_t flipX = hs < 0 ? -1 : 1;
    const int32_t flipY = vs < 0 ? -1 : 1;
    // Per number: the x side (-1 left, 0 middle, 1 right), the y side (-1
    // bottom, 0 middle, 1 top).
    static const int8_t kSides[8][2] = {{-1, -1}, {-1, 0}, {-1, 1}, {0, 1}, {1, 1}, {1, 0}, {1, -1}, {0, -1}};
    // The number n is stored in staffWord, and NudgeHandles relies on number 0 being present to
    // move the group once. If an item cannot be added, those already made stay in the list.
    for (int32_t n = 0; n < 8; ++n) {
        SELECTIONS* item = AddSelectionItems(1);
        if (!item)
            return;
        const int32_t sx = kSides[n][0];
        const int32_t sy = kSides[n][1];
        // Number 2 has the sides (-1, 1) and lands on the left top corner; number 3 has (0, 1) and
        // lands on the middle of the top edge with no sideways offset.
        const int32_t x = sx < 0 ? l : sx > 0 ? r : mx;
        const int32_t y = sy < 0 ? b : sy > 0 ? t : my;
        item->SetKey(uint32_t(index) << 16);
        item->itemKind = kShapeFrameHandle;
        item->staffWord = int16_t(n);
        item->extraKeyWords[0] = int16_t(inst.tag);
        item->extraKeyWords[1] = int16_t(index);
        item->extraKeyWords[2] = int16_t(inst.flag & kShapeModeBits);
        item->handleKind = kShapeHandleFrame;
        // Device y grows downward: a top handle goes up.
        item->SetPosition(x, y, sx * flipX * outX, -sy * flipY * outY);
    }
}

}  // namespace

bool SHAPEPOINTSTUFF::AssignFrom(const SELAUXDATA& other)
{
    // Any other kind of auxiliary data answers false and leaves the fields as they were.
    const auto* same = dynamic_cast<const SHAPEPOINTSTUFF*>(&other);
    if (!same)
        return false;
    *this = *same;
    return true;
}

// The inverse of a per-mille scale: 150 at scale 500 gives 300, and at -1000 gives -150. The
// product is formed in double, so multiplying by 1000 cannot overflow the integer range.
int32_t ShapeUnscale(int32_t value, int32_t scale)
{
    if (scale == 0)
        return value;
    return RoundHalfAwayToInt32(double(value) * kHandleScaleOne / double(scale));
}

// The edges are swapped in the local parameters, so the caller's values stay as they are. (0, 10,
// 20, 0) with a horizontal scale of -1000 gives (20, 10, 0, 0). A scale of 0 swaps nothing, and a
// null out is ignored.
void MakeFrameRect(ERECT* out, int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t horizontalScale,
                   int32_t verticalScale)
{
    if (!out)
        return;
    if (horizontalScale < 0)
        std::swap(left, right);
    if (verticalScale < 0)
        std::swap(top, bottom);
    *out = ERECT(left, top, right, bottom);
}

// The drawing calls this through ShapePointHook. The points of one curve have to arrive in the
// order 0, 1, 2, because the call for point 2 looks up the handles of the first two to place the
// midpoint.
void AddShapePointHandle(SHAPEDEF* shape, int32_t group, int32_t instruction, int32_t point, int32_t x, int32_t y,
                         int32_t horizontalScale, int32_t verticalScale, int32_t rotation)
{
    // Point number 3 is refused from outside, since it belongs to the midpoint handle that this
    // function makes itself.
    if (!shape || point < 0 || point > 2)
        return;
    const uint16_t mode = HandleGroupModeOf(*shape, group);
    if (mode != kShapeModeCurve && mode != kShapeModePoint)
        return;
    const PATHINST* found = shape->GetInstruction(instruction);
    if (!found)
        return;
    const PATHINST inst = *found;
    // The position stored here stays fixed while the handle moves. MoveHandle measures its offsets
    // from it and uses the scales and rotation to bring a step back into the group's own units.
    SHAPEPOINTSTUFF stuff;
    stuff.horizontalScale = horizontalScale;
    stuff.verticalScale = verticalScale;
    stuff.rotation = rotation;
    stuff.x = x;
    stuff.y = y;
    SELECTIONS* item = PlaceShapePointHandle(instruction, point);
    if (!item)
        return;
    FillShapePointHandle(*item, inst, instruction, point, group, mode, x, y, stuff);
    // In curve mode the control points stay out of sight and out of reach.
    const bool control = mode == kShapeModeCurve && inst.tag != kPathRelMove && point < 2;
    // The test goes by point number, so the single point of a line, reported as 0, is locked in
    // curve mode too. The point of a kPathRelMove is exempt and stays movable.
    item->handleKind = control ? kShapeHandleSecondary : kShapeHandleOrdinary;
    item->locked = control;
    if (point != 2 || !IsHandleCurveTag(inst.tag))
        return;
    // The midpoint between the control points drags both up and down.
    const SELECTIONS* first = FindShapePointHandle(instruction, 0);
    const SELECTIONS* second = FindShapePointHandle(instruction, 1);
    if (!first || !second)
        return;
    // Adding as doubles avoids an integer overflow for distant points. Controls at x 10 and 15
    // give 12.5, which rounds to 13.
    const int32_t mx = RoundHalfAwayToInt32((double(first->pagePoint.x) + double(second->pagePoint.x)) / 2.0);
    const int32_t my = RoundHalfAwayToInt32((double(first->pagePoint.y) + double(second->pagePoint.y)) / 2.0);
    SELECTIONS* middle = PlaceShapePointHandle(instruction, kShapeMidpointHandle);
    if (!middle)
        return;
    // The midpoint keeps the curve's scales and rotation but needs its own origin, or its first
    // move would start from the end point.
    stuff.x = mx;
    stuff.y = my;
    FillShapePointHandle(*middle, inst, instruction, kShapeMidpointHandle, group, mode, mx, my, stuff);
    // The reverse of the control points: in point mode these can be dragged themselves, so the
    // midpoint is locked, while in curve mode it stands in for them.
    const bool hidden = mode == kShapeModePoint;
    middle->handleKind = hidden ? kShapeHandleSecondary : kShapeHandleOrdinary;
    middle->locked = hidden;
}

// Handles are made in two passes. The loop over the instructions adds anchors and frames from
// stored words; point handles need transformed positions, so they come from a measuring run of
// Draw with AddShapePointHandle as its hook.
void SHAPEDEF::BuildHandles()
{
    ClearSelections(false);
    const int32_t n = CountInstructions();
    bool pointHandles = false;
    for (int32_t i = 0; i < n; ++i) {
        const PATHINST inst = *GetInstruction(i);
        const PATHDATA* words = GetInstructionData(i);
        if (inst.tag == kShapeAnchorTag && words && inst.numData >= 1) {
            SELECTIONS* item = AddSelectionItems(1);
            if (!item)
                return;
            // A stored word of -640 stands for x 10. MoveHandle applies the same factor of -64
            // when it writes the word back.
            const int32_t x = -RoundHalfAwayToInt32(double(words[0].l) / 64.0);
            SHAPEPOINTSTUFF stuff;
            // The other fields keep their defaults, scale 1000 and no rotation, so an anchor's
            // step is used as it is.
            stuff.x = x;
            item->SetKey(uint32_t(i) << 16);
            item->itemKind = kShapeAnchorHandle;
            item->staffWord = 0;
            item->extraKeyWords[0] = int16_t(inst.tag);
            item->handleKind = kShapeHandleOrdinary;
            item->SetPosition(x, 0, 0, 0);
            item->SetAuxData(stuff);
        }
        if (!(inst.flag & kHandleSelectedBit))
            continue;
        const uint16_t mode = uint16_t(inst.flag & kShapeModeBits);
        if (mode == kShapeModeCurve || mode == kShapeModePoint) {
            pointHandles = true;
        } else if ((inst.tag == kPathStartGroup || (inst.tag == kPathStartObject && mode == kShapeModeFrame)) &&
                   words && inst.numData >= kStartObjectWords) {
            // A group start gets a frame in any mode left over from the first branch; an object
            // start gets one just in frame mode. Both need the full set of words, because the box
            // and the scales are read from them.
            AddShapeFrameHandles(*this, i, inst, words);
        }
    }
    if (!pointHandles)
        return;
    // Draw stores the scales in force in horzPerc and vertPerc. Setting the shape's own
    // percentages first makes the points come out in the shape's units; the view's scales have to
    // be put back afterwards.
    const float keptH = GlobalGState.GetHorizontalScale();
    const float keptV = GlobalGState.GetVerticalScale();
    const bool rescale = horzPerc != 0.0f && vertPerc != 0.0f;
    if (rescale)
        GlobalGState.SetScaleXY(horzPerc, vertPerc, false, true);
    HideUnselectedGroups();
    // The hook is global, so the previous one is kept and restored around the run. Drawing is off,
    // but the sinks call the hook when measuring as well.
    const ShapePointHookFn keptHook = ShapePointHook;
    ShapePointHook = AddShapePointHandle;
    Draw(RoundHalfAwayToInt32(startObject.x), RoundHalfAwayToInt32(startObject.y), false);
    ShapePointHook = keptHook;
    ShowAllGroups();
    if (rescale)
        GlobalGState.SetScaleXY(keptH, keptV, false, true);
}

// The device point is converted to view units, then to the shape's units, and tested against each
// selected group. Where groups overlap, the first in list order is answered; -1 means none was
// hit.
int32_t SHAPEDEF::FindSelectedGroupAt(POINT device) const
{
    const int32_t vx = HandleDevToVvpuX(device.x - GlobalGState.GetHardDisplacementX());
    const int32_t vy = HandleDevToVvpuY(device.y - GlobalGState.GetHardDisplacementY());
    // At a view scale of 50 and a shape percentage of 100, a view x of 200 becomes 100.
    const int32_t x = RoundHalfAwayToInt32(double(vx) * HandleViewOverShape(horzPerc));
    const int32_t y = RoundHalfAwayToInt32(double(vy) * HandleViewOverShape(vertPerc));
    STVLIST<int32_t> firsts;
    STVLIST<int32_t> lasts;
    CollectSelectedGroups(firsts, lasts);
    for (int32_t k = 0; k < firsts.GetCount(); ++k) {
        if (GroupContains(firsts[k], x, y))
            return firsts[k];
    }
    return -1;
}

// The offsets dx and dy count from where the handle was made, not from where it is now. Repeating
// a call with the same offsets therefore moves nothing further.
bool SHAPEDEF::MoveHandle(SELECTIONS& handle, int32_t constraint, int32_t dx, int32_t dy)
{
    const auto* stuff = dynamic_cast<const SHAPEPOINTSTUFF*>(handle.GetAuxData());
    if (!stuff)
        return false;
    // Constraint 1 keeps the move vertical and 2 horizontal; 3 makes both offsets equal and 4
    // makes them opposite. An offset of (10, 4) becomes (7, 7) under 3 and (3, -3) under 4.
    switch (constraint) {
    case 1:
        dx = 0;
        break;
    case 2:
        dy = 0;
        break;
    case 3:
        dx = dy = (dx + dy) / 2;
        break;
    case 4: {
        const int32_t a = (dx - dy) / 2;
        const int32_t b = (dy - dx) / 2;
        dx = a;
        dy = b;
        break;
    }
    default:
        break;
    }
    // For a handle made at x 100 and now at 110, a dx of 15 gives the target 115 and a step of 5.
    // The path words receive just that step.
    const POINT target{stuff->x + dx, stuff->y + dy};
    POINT step{target.x - handle.pagePoint.x, target.y - handle.pagePoint.y};
    // Both positions are converted and then subtracted, so rounding errors do not add up over many
    // small moves. The y difference is reversed because device y grows downward. This must precede
    // the update of pagePoint, whose old value it reads.
    handle.OffsetDevicePosition(GlobalGState.VvpuToDevX(target.x) - GlobalGState.VvpuToDevX(handle.pagePoint.x),
                                GlobalGState.VvpuToDevY(handle.pagePoint.y) - GlobalGState.VvpuToDevY(target.y));
    handle.pagePoint = target;
    // The step is turned back before it is divided by the scales. With a rotation and unequal
    // scales the other order would give a different result.
    if (stuff->rotation != 0)
        EANGLE::FromRaw(stuff->rotation).RotatePoint(&step, -1);
    step.x = ShapeUnscale(step.x, stuff->horizontalScale);
    step.y = ShapeUnscale(step.y, stuff->verticalScale);
    const int32_t index = int32_t(handle.keyHigh);
    const PATHINST* inst = GetInstruction(index);
    const PATHDATA* words = GetInstructionData(index);
    if (!inst || !words)
        return false;
    const uint16_t tag = inst->tag;
    const int32_t point = handle.staffWord;
    if (handle.itemKind == kShapeAnchorHandle) {
        // The word holds x times -64, so a step of 5 turns -640 into -960. The vertical step is
        // ignored.
        return inst->numData >= 1 && SetDataWord(inst->dataOff, words[0].l - 64 * step.x);
    }
    if (handle.itemKind != kShapePointHandle)
        return false;
    if (point == kShapeMidpointHandle && IsHandleCurveTag(tag)) {
        if (inst->numData < 4)
            return false;
        // Both control points by the vertical step; the end stays put.
        MovePoint(index, 0, words[0].l, words[1].l + step.y);
        // The words are fetched again after the first MovePoint, so the second control point is
        // computed from the data as it stands then.
        const PATHDATA* moved = GetInstructionData(index);
        MovePoint(index, 1, moved[2].l, moved[3].l + step.y);
        return true;
    }
    // Point k occupies words 2k and 2k + 1, so point 2 needs at least six words.
    if (point < 0 || 2 * point + 1 >= inst->numData)
        return false;
    MovePoint(index, point, words[2 * point].l + step.x, words[2 * point + 1].l + step.y);
    return true;
}

// Here dx and dy are one further step. Frames move their group through its origin words, and
// marked points and anchors go through MoveHandle.
void SHAPEDEF::NudgeHandles(int32_t dx, int32_t dy)
{
    const int32_t deviceDx = GlobalGState.VvpuToDevX(dx);
    const int32_t deviceDy = -GlobalGState.VvpuToDevY(dy);
    bool onlyFrames = true;
    bool anyFrame = false;
    for (SELECTIONS* item = NextSelection(nullptr, false, true); item; item = NextSelection(item, false, true)) {
        const auto* stuff = dynamic_cast<const SHAPEPOINTSTUFF*>(item->GetAuxData());
        if (item->itemKind == kShapeFrameHandle) {
            anyFrame = true;
            // All eight frame handles shift on screen, but the origin is changed for number 0
            // alone; otherwise the group would move eight times as far.
            if (item->staffWord == 0) {
                const int32_t index = int32_t(item->keyHigh);
                const PATHINST* inst = GetInstruction(index);
                const PATHDATA* words = GetInstructionData(index);
                if (inst && words && IsShapeGroupStart(inst->tag) && inst->numData >= 2) {
                    const int32_t x = words[0].l + dx;
                    const int32_t y = words[1].l + dy;
                    SetDataWord(inst->dataOff, x);
                    SetDataWord(inst->dataOff + 1, y);
                }
            }
            item->OffsetDevicePosition(deviceDx, deviceDy);
            continue;
        }
        // An unmarked point or anchor handle counts here as well, so its presence suppresses the
        // measuring run at the end.
        onlyFrames = false;
        if (!item->marked || !stuff)
            continue;
        // MoveHandle expects the whole distance from the starting place, so the distance already
        // covered is added: made at 100 and now at 110, a nudge of 1 passes 11.
        const int32_t fromX = item->pagePoint.x - stuff->x + dx;
        const int32_t fromY = item->pagePoint.y - stuff->y + dy;
        // An anchor is passed constraint 2, which drops the vertical part.
        if (item->itemKind == kShapePointHandle)
            MoveHandle(*item, 0, fromX, fromY);
        else if (item->itemKind == kShapeAnchorHandle)
            MoveHandle(*item, 2, fromX, fromY);
    }
    if (!anyFrame || !onlyFrames)
        return;
    // The frames follow the moved groups.
    const float keptH = GlobalGState.GetHorizontalScale();
    const float keptV = GlobalGState.GetVerticalScale();
    const bool rescale = horzPerc != 0.0f && vertPerc != 0.0f;
    if (rescale)
        GlobalGState.SetScaleXY(horzPerc, vertPerc, false, true);
    HideUnselectedGroups();
    Draw(RoundHalfAwayToInt32(startObject.x), RoundHalfAwayToInt32(startObject.y), false);
    ShowAllGroups();
    if (rescale)
        GlobalGState.SetScaleXY(keptH, keptV, false, true);
}
