/*
 * Turns mouse presses and arrow keys on a shape into changes of its instruction words.
 * ShapeEditClick sorts a press by the handle or group under it, settles the selection, fills a
 * drag record and hands it with a step function to TrackMouseDrag; the Run functions do this for
 * handles, while moving whole groups is set up inline. The steps change the SHAPEDEF as the mouse
 * moves and tell the feedback before and after. Selection is held twice, as marks on the handles
 * and as flags in the shape, so code here updates both. ShapeEditKey works on the same marked
 * handles without a drag.
 */
#include "stv/shapetools/shape_handle_interaction.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "stv/shapetools/shape_designer_window.h"
#include "stv/tools/selections.h"
#include "stv/tools/stv_track_mouse.h"
#include "velmar/graphics/gstate.h"
#include "velmar/shapes/shape_handles.h"
#include "velmar/shapes/shape_path_tags.h"
#include "velmar/shapes/shapedef.h"
#include "velmar/util/eangle.h"
#include "velmar/util/engine_math.h"
#include "velmar/view/selection_handles.h"
#include "velmar/view/selection_list.h"
#include "win32/winuser.h"

namespace {

// Flag bit on a group's start instruction that says the group is selected; the edit mode sits in
// other bits of the same flag word, under kShapeModeBits.
constexpr uint16_t kInteractionSelectedBit = 0x0002;
// Group scale words count in thousandths, so 1000 is the group's own size and a negative value
// mirrors it.
constexpr int32_t kInteractionScaleOne = 1000;
// A shift-drag of a point chooses its axis after this many device pixels.
constexpr int32_t kAxisDecisionPixels = 3;
// The rubber band and the drawing hit test reach this far (device pixels).
constexpr int32_t kHitTolerancePixels = 2;

// Shared by all shapes and set without a range check. Sizes below 32 round to a step of 0 in
// ShapeEditKey, which then does nothing, and a negative distance reverses the arrows.
int32_t nudgeDistance64 = 64;

// The view's scale over the shape's percentage for an axis: what turns
// view VVPU into the shape's own (1 when either is unknown).
double ViewToShape(float percent)
{
    // With the view at 100 and the shape at 50 percent the factor is 2: 10 view VVPU are 20 of the
    // shape's own. The zero test guards the division and keeps callers that take the reciprocal
    // from dividing by zero.
    const float scale = GlobalGState.GetScale();
    if (percent == 0.0f || scale == 0.0f)
        return 1.0;
    return double(scale) / double(percent);
}

void Tell(const ShapeDragBase& drag, int32_t phase, POINT point)
{
    if (drag.feedback)
        drag.feedback(phase, point);
}

// The device point as VVPU of the shape: relative to the view origin, at
// the view's scale, turned into the shape's percentages (truncated).
POINT ShapePointOfDevice(const SHAPEDEF& shape, POINT device)
{
    // The view's displacement is in device pixels, so it comes off before the conversion to VVPU,
    // not after.
    const int32_t vx = HandleDevToVvpuX(device.x - GlobalGState.GetHardDisplacementX());
    const int32_t vy = HandleDevToVvpuY(device.y - GlobalGState.GetHardDisplacementY());
    return POINT{int32_t(double(vx) * ViewToShape(shape.horzPerc)), int32_t(double(vy) * ViewToShape(shape.vertPerc))};
}

POINT DrawingOrigin(const SHAPEDEF& shape)
{
    return POINT{RoundHalfAwayToInt32(shape.startObject.x), RoundHalfAwayToInt32(shape.startObject.y)};
}

// The shape measured once with the unselected groups left out, where it is
// shown; its drawing origin and percentages stay as they were.
void MeasureSelection(SHAPEDEF& shape)
{
    // Drawing is used here only for the extents it leaves in the groups' box words, which callers
    // read straight afterwards. Origin and percentages are saved because they must describe the
    // shape as shown, not this measuring pass.
    const DPOINT origin = shape.startObject;
    const float horizontal = shape.horzPerc;
    const float vertical = shape.vertPerc;
    shape.HideUnselectedGroups();
    shape.Draw(RoundHalfAwayToInt32(origin.x), RoundHalfAwayToInt32(origin.y), false);
    shape.ShowAllGroups();
    shape.startObject = origin;
    shape.horzPerc = horizontal;
    shape.vertPerc = vertical;
}

// Answers 0 for a missing instruction or a word past its data, so a caller can't tell that from a
// stored 0.
int32_t Word(const SHAPEDEF& shape, int32_t index, int32_t word)
{
    const PATHINST* inst = shape.GetInstruction(index);
    const PATHDATA* words = shape.GetInstructionData(index);
    return inst && words && word < inst->numData ? words[word].l : 0;
}

// Writes through the instruction's data offset and silently does nothing when the word doesn't
// exist, so callers need no check of their own.
void SetWord(SHAPEDEF& shape, int32_t index, int32_t word, int32_t value)
{
    const PATHINST* inst = shape.GetInstruction(index);
    if (inst && word < inst->numData)
        shape.SetDataWord(inst->dataOff + word, value);
}

bool IsSelectedGroup(const SHAPEDEF& shape, int32_t index)
{
    const PATHINST* inst = shape.GetInstruction(index);
    return inst && IsShapeGroupStart(inst->tag) && (inst->flag & kInteractionSelectedBit);
}

uint16_t GroupMode(const SHAPEDEF& shape, int32_t index)
{
    const PATHINST* inst = shape.GetInstruction(index);
    return inst ? uint16_t(inst->flag & kShapeModeBits) : 0;
}

// Handles are carried across calls by index and looked up again with GetSelectionAt, since a
// pointer would not outlast a rebuilt list.
int32_t IndexOfHandle(const SELECTIONS* item)
{
    return item ? GetSelectionIndex(item) : -1;
}

void EraseHandles(HWND window)
{
    if (GetSelectionList())
        EraseSelections(window, false);
}

// The drawn handles of the list on the window.
void ShowHandles(HWND window)
{
    if (GetSelectionList())
        DrawSelections(window, nullptr, false);
}

// ---- Starting each kind of drag ----

bool RunCurveDrag(HWND window, bool extend, POINT device, SHAPEDEF& shape, int32_t index,
                  ShapeEditFeedback feedback)
{
    SELECTIONS* hit = GetSelectionAt(index);
    if (!hit)
        return false;
    // These fields are copied out first because the handle is looked up afresh before the drag
    // starts.
    const int32_t instruction = int32_t(hit->keyHigh);
    const int32_t point = hit->staffWord;
    const int32_t group = hit->extraKeyWords[1];
    const bool onMove = uint16_t(hit->extraKeyWords[0]) == kPathRelMove;
    UnmarkAllSelections();
    shape.SetSelection(-1, 0, false, 0);
    hit->marked = true;
    // The selection has to be set before MeasureSelection below, which leaves unselected groups
    // out of the drawing.
    shape.SetSelection(instruction, point, true, kShapeModeCurve);
    ShapeCurveDrag drag;
    drag.extend = extend;
    drag.shape = &shape;
    drag.feedback = feedback;
    drag.group = group;
    drag.moveIndex = shape.FindInGroup(group, kPathRelMove);
    drag.curveIndex = shape.FindInGroup(group, kPathRelCurve);
    if (drag.curveIndex < 0)
        drag.curveIndex = shape.FindInGroup(group, kPathSlur);
    // A handle on the relative move is the curve's start; otherwise its end point is the one that
    // moves.
    drag.movingEnd = onMove ? 0 : 1;
    // The curve's length unscaled and unturned.
    const int32_t keptH = Word(shape, group, kStartObjectScaleWord);
    const int32_t keptV = Word(shape, group, kStartObjectScaleWord + 1);
    const int32_t keptAngle = Word(shape, group, kStartObjectAngleWord);
    // At scale 1000 and angle 0 the curve lies along x, so the width of its box is its natural
    // length. The three words are put back right after measuring, and the box words keep the
    // unscaled measure that the length is taken from.
    SetWord(shape, group, kStartObjectScaleWord, kInteractionScaleOne);
    SetWord(shape, group, kStartObjectScaleWord + 1, kInteractionScaleOne);
    SetWord(shape, group, kStartObjectAngleWord, 0);
    MeasureSelection(shape);
    SetWord(shape, group, kStartObjectScaleWord, keptH);
    SetWord(shape, group, kStartObjectScaleWord + 1, keptV);
    SetWord(shape, group, kStartObjectAngleWord, keptAngle);
    drag.length = Word(shape, group, kStartObjectBoxWord + 2) - Word(shape, group, kStartObjectBoxWord);
    const POINT origin = DrawingOrigin(shape);
    // Group words 0 and 1 are its offset from the drawing origin. This sum stays fixed during the
    // drag, and ShapeCurveStep works out the curve's start relative to it.
    drag.groupOrigin = POINT{origin.x + Word(shape, group, 0), origin.y + Word(shape, group, 1)};
    // The distance between the click and the handle is kept and taken off again in the step, so
    // the handle doesn't jump to the pointer when the drag begins.
    const POINT screen = hit->GetScreenPoint();
    drag.grab = POINT{device.x - screen.x, device.y - screen.y};
    // The other end from its own handle.
    const SELECTIONS* other = nullptr;
    // Only the end that stays put is looked for: the curve's point 2 when the start is dragged,
    // the relative move when the end is. If neither turns up, both ends begin at the dragged
    // handle.
    for (const SELECTIONS* item = NextSelection(nullptr, false, true); item; item = NextSelection(item, false, true)) {
        if (item->itemKind != kShapePointHandle || item->extraKeyWords[1] != group)
            continue;
        const bool isStart = uint16_t(item->extraKeyWords[0]) == kPathRelMove;
        const bool isEnd = int32_t(item->keyHigh) == drag.curveIndex && item->staffWord == 2;
        if ((onMove && isEnd) || (!onMove && isStart))
            other = item;
    }
    hit = GetSelectionAt(index);
    const POINT here = hit ? hit->pagePoint : POINT{0, 0};
    const POINT there = other ? other->pagePoint : here;
    drag.start = onMove ? here : there;
    drag.end = onMove ? there : here;
    Tell(drag, 0, here);
    return TrackMouseDrag(window, device, ShapeCurveStep, &drag, kTrackConstrainNone);
}

bool RunPointDrag(HWND window, bool extend, POINT device, SHAPEDEF& shape, int32_t index, int32_t constraint,
                  ShapeEditFeedback feedback)
{
    SELECTIONS* hit = GetSelectionAt(index);
    if (!hit)
        return false;
    const POINT screen = hit->GetScreenPoint();
    ShapePointDrag drag;
    drag.extend = extend;
    drag.shape = &shape;
    drag.feedback = feedback;
    drag.start = drag.current = hit->pagePoint;
    drag.grab = POINT{device.x - screen.x, device.y - screen.y};
    // With 0 and Shift held, the step picks an axis once the movement is clear; any other value
    // fixes the axis from the start.
    drag.constraint = constraint;
    Tell(drag, 0, drag.start);
    return TrackMouseDrag(window, device, ShapePointStep, &drag, kTrackConstrainNone);
}

bool RunFrameDrag(HWND window, bool extend, POINT device, SHAPEDEF& shape, int32_t index,
                  ShapeEditFeedback feedback)
{
    const SELECTIONS* hit = GetSelectionAt(index);
    if (!hit)
        return false;
    const int32_t group = hit->extraKeyWords[1];
    const int32_t handle = hit->staffWord;
    const int32_t hs = Word(shape, group, kStartObjectScaleWord);
    const int32_t vs = Word(shape, group, kStartObjectScaleWord + 1);
    // These are the reverse of ViewToShape, from the shape's VVPU to the view's. With the view at
    // 100 and the shape at 50 percent the ratio is 0.5. The frame drag works in view VVPU so that
    // the tracker's movements can be added to the frame directly.
    const double rx = 1.0 / ViewToShape(shape.horzPerc);
    const double ry = 1.0 / ViewToShape(shape.vertPerc);
    ShapeFrameDrag drag;
    drag.extend = extend;
    drag.shape = &shape;
    drag.feedback = feedback;
    drag.group = group;
    drag.handle = handle;
    ERECT frame;
    MakeFrameRect(&frame, Word(shape, group, 2), Word(shape, group, 3), Word(shape, group, 4), Word(shape, group, 5),
                  hs, vs);
    drag.frame = ERECT(RoundHalfAwayToInt32(frame.left * rx), RoundHalfAwayToInt32(frame.top * ry),
                       RoundHalfAwayToInt32(frame.right * rx), RoundHalfAwayToInt32(frame.bottom * ry));
    const float scale = GlobalGState.GetScale();
    // A group at full size, mirrored or not, in a shape shown at the view's scale already has a
    // box that serves as the reference size, so no measuring pass is needed.
    const bool plain = std::abs(hs) == kInteractionScaleOne && std::abs(vs) == kInteractionScaleOne &&
                       std::lround(scale) == std::lround(shape.horzPerc) &&
                       std::lround(scale) == std::lround(shape.vertPerc);
    if (!plain) {
        // The group's size at its own scale of 100 percent.
        SetWord(shape, group, kStartObjectScaleWord, hs < 0 ? -kInteractionScaleOne : kInteractionScaleOne);
        // The sign is kept at full size so that a mirrored group is measured mirrored; the real
        // scales return as soon as the drawing is done.
        SetWord(shape, group, kStartObjectScaleWord + 1, vs < 0 ? -kInteractionScaleOne : kInteractionScaleOne);
        MeasureSelection(shape);
        SetWord(shape, group, kStartObjectScaleWord, hs);
        SetWord(shape, group, kStartObjectScaleWord + 1, vs);
        // Box words run left, top, right, bottom, so even ones take the horizontal ratio and odd
        // ones the vertical. From here on the box is in view VVPU, like the frame.
        for (int32_t w = 0; w < 4; ++w) {
            const double ratio = (w % 2 == 0) ? rx : ry;
            SetWord(shape, group, kStartObjectBoxWord + w,
                    RoundHalfAwayToInt32(Word(shape, group, kStartObjectBoxWord + w) * ratio));
        }
    }
    ERECT measured;
    MakeFrameRect(&measured, Word(shape, group, 2), Word(shape, group, 3), Word(shape, group, 4),
                  Word(shape, group, 5), hs, vs);
    // This is the size at scale 1000, which ShapeFrameStep divides by. It is measured apart from
    // the frame, which holds the size as shown at the current scale.
    drag.startWidth = measured.right - measured.left;
    drag.startHeight = measured.top - measured.bottom;
    const POINT origin = DrawingOrigin(shape);
    drag.drawOrigin = POINT{RoundHalfAwayToInt32(origin.x * rx), RoundHalfAwayToInt32(origin.y * ry)};
    // How far the group's origin lies from the left and bottom of the full-size frame. The step
    // stretches this distance with the frame to find where the origin belongs after a resize.
    drag.originOffset =
        POINT{RoundHalfAwayToInt32(Word(shape, group, 0) * rx) + drag.drawOrigin.x - measured.left,
              RoundHalfAwayToInt32(Word(shape, group, 1) * ry) + drag.drawOrigin.y - measured.bottom};
    drag.horzPerc = shape.horzPerc;
    drag.vertPerc = shape.vertPerc;
    drag.viewHorizontal = GlobalGState.GetHorizontalScale();
    drag.viewVertical = GlobalGState.GetVerticalScale();
    drag.current = hit->pagePoint;
    Tell(drag, 0, drag.current);
    return TrackMouseDrag(window, device, ShapeFrameStep, &drag, kTrackConstrainNone);
}

// Every group whose frame lies wholly in the band is selected in frame mode.
void SelectGroupsInBand(SHAPEDEF& shape, const RECT& band, bool extend)
{
    if (!extend)
        shape.SetSelection(-1, 0, false, 0);
    // The corners are sorted after conversion because the band may be drawn in either direction
    // and y grows upwards in VVPU but downwards on the device.
    const POINT a = ShapePointOfDevice(shape, POINT{band.left, band.top});
    const POINT b = ShapePointOfDevice(shape, POINT{band.right, band.bottom});
    const int32_t left = std::min(a.x, b.x), right = std::max(a.x, b.x);
    const int32_t bottom = std::min(a.y, b.y), top = std::max(a.y, b.y);
    const int32_t n = shape.CountInstructions();
    for (int32_t i = 0; i < n;) {
        const PATHINST* inst = shape.GetInstruction(i);
        if (!inst || !IsShapeGroupStart(inst->tag)) {
            ++i;
            continue;
        }
        const int32_t l = Word(shape, i, 2), t = Word(shape, i, 3), r = Word(shape, i, 4), bo = Word(shape, i, 5);
        // A left of INT32_MAX or a right of INT32_MIN marks a box that holds no extent, so it is
        // passed over. Edges that just touch the band count as inside.
        if (l != INT32_MAX && r != INT32_MIN && l >= left && r <= right && bo >= bottom && t <= top)
            shape.SetSelection(i, 0, true, kShapeModeFrame);
        // Jumps past the whole group, so nothing inside it is tested by itself. When no end at or
        // after the start is found, the index still advances by one and the loop can't stall.
        const int32_t end = shape.FindGroupEnd(i);
        i = end >= i ? end + 1 : i + 1;
    }
}

}  // namespace

void SetShapeNudgeDistance(int32_t distance64)
{
    nudgeDistance64 = distance64;
}

int32_t GetShapeNudgeDistance()
{
    return nudgeDistance64;
}

int32_t ChooseShapeDragAxis(int32_t dx, int32_t dy)
{
    const int32_t deviceX = std::abs(GlobalGState.VvpuToDevX(dx));
    const int32_t deviceY = std::abs(GlobalGState.VvpuToDevY(dy));
    // The threshold is in pixels so that the choice feels the same at any zoom, while the
    // direction below is judged on the VVPU values.
    if (std::max(deviceX, deviceY) <= kAxisDecisionPixels)
        return 0;
    // One direction wins when it is at least twice the other: 40 by 15 gives 20 against 15 and so
    // 2, across. 20 by -15 fails both tests and has unlike signs, which gives diagonal 4.
    if (std::abs(dx) / 2 >= std::abs(dy))
        return 2;
    if (std::abs(dy) / 2 >= std::abs(dx))
        return 1;
    return (dx < 0) == (dy < 0) ? 3 : 4;
}

bool ShapeMoveStep(HWND, POINT*, POINT* current, int32_t, int32_t, int32_t vvpuDx, int32_t vvpuDy, int32_t, int32_t,
                   const RECT&, void* context, int16_t)
{
    auto* drag = static_cast<ShapeMoveDrag*>(context);
    if (!drag || !drag->shape)
        return false;
    SHAPEDEF& shape = *drag->shape;
    const int32_t mx = RoundHalfAwayToInt32(vvpuDx * ViewToShape(shape.horzPerc));
    const int32_t my = RoundHalfAwayToInt32(vvpuDy * ViewToShape(shape.vertPerc));
    // Tested before the first feedback call, so phases 1 and 2 still come in pairs. At view 50 and
    // shape 200 percent, a movement of 1 becomes 0.25 and rounds to nothing.
    if (mx == 0 && my == 0)
        return false;
    Tell(*drag, 1, drag->current);
    const int32_t n = shape.CountInstructions();
    for (int32_t i = 0; i < n; ++i) {
        if (!IsSelectedGroup(shape, i))
            continue;
        // The movement is added to the words as they stand, so this step needs the movement since
        // the previous step, unlike ShapePointStep, which measures from the start of the drag.
        SetWord(shape, i, 0, Word(shape, i, 0) + mx);
        SetWord(shape, i, 1, Word(shape, i, 1) + my);
    }
    if (current)
        drag->current = POINT{HandleDevToVvpuX(current->x - GlobalGState.GetHardDisplacementX()),
                              HandleDevToVvpuY(current->y - GlobalGState.GetHardDisplacementY())};
    Tell(*drag, 2, drag->current);
    return true;
}

bool ShapePointStep(HWND, POINT*, POINT* current, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, const RECT&,
                    void* context, int16_t)
{
    auto* drag = static_cast<ShapePointDrag*>(context);
    if (!drag || !drag->shape || !current)
        return false;
    SHAPEDEF& shape = *drag->shape;
    const POINT at = ShapePointOfDevice(shape, POINT{current->x - drag->grab.x, current->y - drag->grab.y});
    // The start point never changes during the drag, so dx and dy are the whole movement since the
    // press and rounding doesn't build up from step to step.
    const int32_t dx = at.x - drag->start.x;
    const int32_t dy = at.y - drag->start.y;
    // Chosen once and then kept in the record, so later movement can't switch the axis. An anchor
    // drag arrives with 2 and is left alone.
    if (drag->extend && drag->constraint == 0)
        drag->constraint = ChooseShapeDragAxis(dx, dy);
    Tell(*drag, 1, drag->current);
    for (SELECTIONS* item = NextSelection(nullptr, true, true); item; item = NextSelection(item, true, true)) {
        if (item->itemKind == kShapePointHandle || item->itemKind == kShapeAnchorHandle)
            shape.MoveHandle(*item, drag->constraint, dx, dy);
    }
    drag->current = at;
    Tell(*drag, 2, drag->current);
    return true;
}

bool ShapeFrameStep(HWND, POINT*, POINT*, int32_t, int32_t, int32_t vvpuDx, int32_t vvpuDy, int32_t, int32_t,
                    const RECT&, void* context, int16_t)
{
    auto* drag = static_cast<ShapeFrameDrag*>(context);
    if (!drag || !drag->shape)
        return false;
    SHAPEDEF& shape = *drag->shape;
    Tell(*drag, 1, drag->current);
    ERECT& f = drag->frame;
    const int32_t h = drag->handle;
    // Handles are numbered round the frame from the bottom left: 0 bottom left, 2 top left, 4 top
    // right, 6 bottom right, with the odd ones on the sides between. A corner moves two edges, a
    // side handle one.
    const bool left = h == 0 || h == 1 || h == 2;
    const bool right = h == 4 || h == 5 || h == 6;
    const bool top = h == 2 || h == 3 || h == 4;
    const bool bottom = h == 0 || h == 6 || h == 7;
    if (left)
        f.left += vvpuDx;
    if (right)
        f.right += vvpuDx;
    if (top)
        f.top += vvpuDy;
    if (bottom)
        f.bottom += vvpuDy;
    if (drag->extend && (h == 0 || h == 2 || h == 4 || h == 6)) {
        // A square: both sides the smaller size, signs kept.
        const int32_t w = f.right - f.left;
        // With a width of -80 and a height of 50 the smaller size is 50, giving -50 and 50, so a
        // frame pulled through itself stays flipped. The dragged edges give way below and the
        // opposite corner holds still.
        const int32_t t = f.top - f.bottom;
        const int32_t m = std::min(std::abs(w), std::abs(t));
        const int32_t sw = w < 0 ? -m : m;
        const int32_t st = t < 0 ? -m : m;
        if (left)
            f.left = f.right - sw;
        else
            f.right = f.left + sw;
        if (top)
            f.top = f.bottom + st;
        else
            f.bottom = f.top - st;
    }
    const int32_t width = f.right - f.left;
    const int32_t height = f.top - f.bottom;
    // Dividing by the absolute start size lets the sign of the frame alone decide mirroring. A
    // start width of 400 dragged to -200 stores -500: half size, mirrored. A start size of 0
    // leaves the scale word unchanged.
    if (drag->startWidth != 0)
        SetWord(shape, drag->group, kStartObjectScaleWord,
                RoundHalfAwayToInt32(1000.0 * width / std::abs(drag->startWidth)));
    if (drag->startHeight != 0)
        SetWord(shape, drag->group, kStartObjectScaleWord + 1,
                RoundHalfAwayToInt32(1000.0 * height / std::abs(drag->startHeight)));
    // Here the start size keeps its sign, because the offset was measured in a frame that may
    // already be mirrored. From -400 to -200 the factor is 0.5, although the scale stored above is
    // -500.
    const double ox = drag->startWidth != 0 ? double(drag->originOffset.x) * width / drag->startWidth
                                            : double(drag->originOffset.x);
    const double oy = drag->startHeight != 0 ? double(drag->originOffset.y) * height / drag->startHeight
                                             : double(drag->originOffset.y);
    int32_t x = RoundHalfAwayToInt32(ox) + f.left - drag->drawOrigin.x;
    int32_t y = RoundHalfAwayToInt32(oy) + f.bottom - drag->drawOrigin.y;
    const float scale = GlobalGState.GetScale();
    // Up to here x and y are in view VVPU; the group's offset words need the shape's own. At view
    // 100 and shape 50 percent, 30 is stored as 60. A percentage that rounds to zero hundredths is
    // not divided by.
    if (std::lround(drag->horzPerc * 100.0f) != 0)
        x = RoundHalfAwayToInt32(double(x) * scale / drag->horzPerc);
    if (std::lround(drag->vertPerc * 100.0f) != 0)
        y = RoundHalfAwayToInt32(double(y) * scale / drag->vertPerc);
    SetWord(shape, drag->group, 0, x);
    SetWord(shape, drag->group, 1, y);
    // For a side handle, the axis it doesn't move reports the middle of the frame.
    drag->current = POINT{left ? f.left : right ? f.right : (f.left + f.right) / 2,
                          top ? f.top : bottom ? f.bottom : (f.top + f.bottom) / 2};
    Tell(*drag, 2, drag->current);
    return true;
}

bool ShapeCurveStep(HWND, POINT*, POINT* current, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, const RECT&,
                    void* context, int16_t)
{
    auto* drag = static_cast<ShapeCurveDrag*>(context);
    if (!drag || !drag->shape || !current)
        return false;
    SHAPEDEF& shape = *drag->shape;
    // Told with the old position, before it is overwritten, so the feedback can deal with the
    // curve as it was.
    Tell(*drag, 1, drag->movingEnd ? drag->end : drag->start);
    const POINT at = ShapePointOfDevice(shape, POINT{current->x - drag->grab.x, current->y - drag->grab.y});
    // A reference into the record, so writing through it updates the start or end that the vector
    // below is built from.
    POINT& moving = drag->movingEnd ? drag->end : drag->start;
    const POINT& fixed = drag->movingEnd ? drag->start : drag->end;
    moving = at;
    if (drag->extend) {
        // Along a diagonal: both components the smaller size.
        const int32_t vx = moving.x - fixed.x;
        const int32_t vy = moving.y - fixed.y;
        // A vector of 50 by -20 becomes 20 by -20: the signs pick the diagonal and the shorter
        // side sets the size.
        const int32_t m = std::min(std::abs(vx), std::abs(vy));
        moving = POINT{fixed.x + (vx < 0 ? -m : m), fixed.y + (vy < 0 ? -m : m)};
    }
    const int32_t vx = drag->end.x - drag->start.x;
    const int32_t vy = drag->end.y - drag->start.y;
    // With the start at 0, 0 and the end at 30, 40 the length is 50; a natural length of 100 then
    // gives a scale of 500. Both axes take the same scale, so the curve is resized without being
    // distorted.
    const int32_t length = RoundHalfAwayToInt32(std::sqrt(double(vx) * vx + double(vy) * vy));
    const int32_t scale =
        drag->length != 0 ? RoundHalfAwayToInt32(1000.0 * length / drag->length) : kInteractionScaleOne;
    SetWord(shape, drag->group, kStartObjectScaleWord, scale);
    SetWord(shape, drag->group, kStartObjectScaleWord + 1, scale);
    // The curve runs along x before it is turned: its angle has the
    // vector's rise as its sine.
    EANGLE angle;
    angle.SetFromSinCos(vy, vx, length);
    SetWord(shape, drag->group, kStartObjectAngleWord, angle.GetRaw());
    // The relative move is stored in the group's own space, before turning and scaling. The
    // start's distance from the group origin is therefore turned back first and unscaled after,
    // which keeps the fixed end in place while scale and angle change.
    POINT offset{drag->start.x - drag->groupOrigin.x, drag->start.y - drag->groupOrigin.y};
    if (angle.GetRaw() != 0)
        angle.RotatePoint(&offset, -1);
    offset.x = ShapeUnscale(offset.x, scale);
    offset.y = ShapeUnscale(offset.y, scale);
    if (drag->moveIndex >= 0) {
        SetWord(shape, drag->moveIndex, 0, offset.x);
        SetWord(shape, drag->moveIndex, 1, offset.y);
    }
    Tell(*drag, 2, moving);
    return true;
}

bool ShapeEditClick(HWND window, bool extend, bool duplicate, POINT device, bool doubleClick, SHAPEDEF* shapePtr,
                    ShapeEditFeedback feedback)
{
    if (!shapePtr)
        return false;
    SHAPEDEF& shape = *shapePtr;
    ShapeDesignerState* designer = TheShapeDesigner;
    bool dragged = false;
    bool recorded = false;
    SelectionList* list = GetSelectionList();
    SELECTIONS* hit = list ? list->HitTest(device, true) : nullptr;
    // A double click on a handle only changes the edit mode. It returns before any history step is
    // opened, so there is nothing to commit.
    if (hit && doubleClick) {
        const int32_t group = hit->extraKeyWords[1];
        const uint16_t next = shape.NextEditMode(group);
        const uint16_t now = GroupMode(shape, group);
        if (next != 0 && next != now) {
            EraseHandles(window);
            shape.SetSelection(group, 0, false, 0);
            shape.SetSelection(group, 0, true, next);
        }
        shape.BuildHandles();
        ShowHandles(window);
        return false;
    }
    if (hit) {
        const int32_t index = IndexOfHandle(hit);
        if (designer) {
            // Taken before the drag changes anything. The flag recorded makes sure the step is
            // closed at the end only if it was opened here, and the handle is looked up again by
            // index afterwards.
            RecordDesignerState();
            recorded = true;
            SetDesignerCoordinates(hit->pagePoint.x, hit->pagePoint.y);
            hit = GetSelectionAt(index);
        }
        const int16_t type = hit->itemKind;
        const int32_t instruction = int32_t(hit->keyHigh);
        const int32_t point = hit->staffWord;
        const int32_t group = hit->extraKeyWords[1];
        const uint16_t mode = uint16_t(hit->extraKeyWords[2]);
        const int32_t kind = shape.GetGroupKind(group);
        // These handles turn and stretch the curve as a whole, so they are sorted out before the
        // plain point case, which would accept them too.
        const bool curveEnd = type == kShapePointHandle && GroupMode(shape, group) == kShapeModeCurve &&
                              (kind == 4 || kind == 5) &&
                              (uint16_t(hit->extraKeyWords[0]) == kPathRelMove || point == 2);
        if (curveEnd) {
            dragged = RunCurveDrag(window, extend, device, shape, index, feedback);
        } else if (type == kShapePointHandle) {
            const bool wasMarked = hit->marked;
            // A press on a point that is already marked leaves the other marks alone, so that
            // several points can be dragged together.
            if (!extend && !wasMarked) {
                UnmarkAllSelections();
                shape.SetSelection(-1, 0, false, 0);
            }
            hit->marked = true;
            shape.SetSelection(instruction, point, true, mode);
            dragged = RunPointDrag(window, extend, device, shape, index, 0, feedback);
            // The point was marked for the drag, so its state from before the press decides the
            // outcome. This applies whether or not the mouse moved.
            if (extend) {
                // Shift takes a marked point out of the selection, adds another.
                if (SELECTIONS* after = GetSelectionAt(index)) {
                    after->marked = !wasMarked;
                    shape.SetSelection(instruction, point, after->marked, mode);
                }
            }
        } else if (type == kShapeAnchorHandle) {
            UnmarkAllSelections();
            shape.SetSelection(-1, 0, false, 0);
            hit->marked = true;
            // Constraint 2 lets the anchor move only sideways, with or without Shift.
            dragged = RunPointDrag(window, extend, device, shape, index, 2, feedback);
        } else if (type == kShapeFrameHandle) {
            dragged = RunFrameDrag(window, extend, device, shape, index, feedback);
        }
    } else {
        if (designer)
            ShowDesignerPoint(device);
        // A group that is already selected takes precedence. Unselected groups can be picked up
        // only in the designer, through the hit test below.
        int32_t group = shape.FindSelectedGroupAt(device);
        if (group < 0 && designer) {
            int32_t tolerance = std::max(GlobalGState.DevToVvpuX(kHitTolerancePixels),
                                         GlobalGState.DevToVvpuY(kHitTolerancePixels));
            // The reach never falls below 1 VVPU, even when the view is enlarged so far that two
            // pixels convert to 0.
            if (tolerance < 2)
                tolerance = 1;
            const POINT at = ShapePointOfDevice(shape, device);
            const int32_t found = shape.HitTestPoint(at.x, at.y, float(tolerance));
            if (found >= 0)
                group = shape.FindGroupStart(found);
        }
        const bool selected = group >= 0 && IsSelectedGroup(shape, group);
        if (group >= 0 && doubleClick && (extend || selected)) {
            if (extend && !selected)
                shape.SetSelection(group, 0, true, kShapeModeFrame);
            if (IsSelectedGroup(shape, group)) {
                // The next mode is read while the group still carries its present one; without
                // Shift the selection is cleared just after.
                const uint16_t next = shape.NextEditMode(group);
                if (!extend)
                    shape.SetSelection(-1, 0, false, 0);
                if (next != 0)
                    shape.SetSelection(group, 0, true, next);
            }
        } else if (group >= 0) {
            // A double click on an unselected group without Shift also ends up here and acts like
            // a single press. A group already selected keeps the others with it, so they move
            // together.
            if (!extend && !selected) {
                UnmarkAllSelections();
                shape.SetSelection(-1, 0, false, 0);
            }
            if (!selected)
                shape.SetSelection(group, 0, true, kShapeModeFrame);
            if (designer) {
                // Recorded after the selection is set but before duplicating, so the copy and the
                // move that follows belong to one history step.
                RecordDesignerState();
                recorded = true;
                if (duplicate) {
                    shape.DuplicateSelected();
                    InvalidateRect(GetDlgItem(designer->dialog, kDesignerCanvasItem), nullptr, FALSE);
                }
            }
            ShapeMoveDrag drag;
            drag.extend = extend;
            drag.shape = &shape;
            drag.feedback = feedback;
            drag.instructionCount = shape.CountInstructions();
            drag.current = ShapePointOfDevice(shape, device);
            Tell(drag, 0, drag.current);
            dragged = TrackMouseDrag(window, device, ShapeMoveStep, &drag, kTrackConstrainWithShift);
            if (extend && !dragged) {
                // A shift-click without moving takes a selected group out.
                const int32_t start = shape.FindGroupStart(group);
                // Uses the state from before the press: a group that was selected is taken out,
                // one that was just added stays.
                if (start >= 0)
                    shape.SetSelection(start, 0, !selected, kShapeModeFrame);
            }
        } else if (designer) {
            RECT band{0, 0, 0, 0};
            bool changed = false;
            TrackSelectionHandles(window, device, !extend, &band, &changed);
            SelectGroupsInBand(shape, band, extend);
        }
        // Without a drag the old handles are still shown, and they have to be erased before
        // BuildHandles replaces the list they are drawn from.
        if (!dragged)
            EraseHandles(window);
    }
    if (dragged) {
        shape.BuildHandles();
        // Phase 3 passes the device point of the press, not a VVPU position as the earlier phases
        // do.
        if (feedback)
            feedback(3, device);
    }
    // The history step the click began ends here (an unchanged shape adds
    // no entry).
    if (designer && recorded)
        CommitDesignerState();
    shape.BuildHandles();
    ShowHandles(window);
    return dragged;
}

bool ShapeEditKey(SHAPEDEF* shape, uint32_t key, bool deviceStep)
{
    if (!shape)
        return false;
    int32_t sx = 0, sy = 0;
    // Masking drops the higher bits, so 0x10025 is read as 37, the left arrow. Up is positive
    // because y grows upwards in VVPU.
    switch (key & 0xFFFF) {
    case 37:
        sx = -1;
        break;
    case 38:
        sy = 1;
        break;
    case 39:
        sx = 1;
        break;
    case 40:
        sy = -1;
        break;
    default:
        return false;
    }
    // Rounds 64ths to whole units, halves away from zero: 96 gives 2 and -96 gives -2. The two
    // forms are needed because integer division truncates towards zero.
    const int32_t whole = nudgeDistance64 >= 0 ? (nudgeDistance64 + 32) / 64 : (nudgeDistance64 - 32) / 64;
    int32_t dx = sx * whole;
    int32_t dy = sy * whole;
    if (deviceStep) {
        // Pixels on screen, and never less than one VVPU.
        int32_t vx = 0, vy = 0;
        SnapDeviceDeltaX(sx * whole, &vx);
        // Device y grows downwards, hence the turned sign. The axis the key doesn't use is forced
        // to 0 below, whatever the snapping gives for it.
        SnapDeviceDeltaY(-sy * whole, &vy);
        dx = sx != 0 ? vx : 0;
        dy = sy != 0 ? vy : 0;
    }
    if (dx == 0 && dy == 0)
        return false;
    shape->NudgeHandles(dx, dy);
    shape->BuildHandles();
    // Read after BuildHandles so that the designer shows the new position; with several marked
    // handles the first one stands for them.
    if (TheShapeDesigner) {
        for (const SELECTIONS* item = NextSelection(nullptr, true, true); item; item = NextSelection(item, true, true)) {
            SetDesignerCoordinates(item->pagePoint.x, item->pagePoint.y);
            break;
        }
    }
    return true;
}
