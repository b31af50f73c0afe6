/*
 * Collects the extent of what is drawn in a chain of nested frames, with y pointing up, so top is
 * the larger value. Begin puts a frame at the head of the chain, and the growing functions
 * normalise their input and widen only that head. EndDrawBounds converts the head to 100 percent,
 * unlinks it and can merge it into the next frame out. Until then a frame keeps its rectangle in
 * the scale of the last one added. Frames are linked by address, so an active one must not be
 * moved.
 */
#include "velmar/graphics/draw_bounds.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "velmar/graphics/gstate_scales.h"
#include "velmar/graphics/diagnostic_switches.h"
#include "velmar/graphics/draw_color.h"
#include "velmar/graphics/egraphics_context.h"
#include "velmar/graphics/gstate.h"
#include "velmar/util/engine_math.h"

namespace {

// Module state of the UI thread.
DrawBounds* innermostFrame = nullptr;
// A count and not a flag, so suspensions can nest; each SuspendBoundsMerge needs its own
// ResumeBoundsMerge before growing starts again.
int16_t mergeSuspension = 0;
constexpr COLORREF kBoundsOutlineColour = 255;  // red

// AddToDrawBounds does not look at the suspension itself, so the functions here ask before they
// call it.
bool GrowingAllowed()
{
    return innermostFrame != nullptr && mergeSuspension <= 0;
}

// Half away from zero with the sum kept as a float, as the frame stores it.
int32_t RoundStoredFloat(double value)
{
    // Adding the half first lets truncation do the rounding: 2.4 becomes 2.9 and then 2, while
    // -2.5 becomes -3.0 and stays -3.
    const float sum = float(value < 0.0 ? value - 0.5 : value + 0.5);
    return TruncateToInt32(double(sum));
}

int32_t CoordinateTimes(float value, double factor, float unset, int32_t unsetResult)
{
    // An edge that was never set holds plus or minus FLT_MAX, far outside the range of int32_t, so
    // it is mapped to an integer limit instead of being multiplied.
    return value == unset ? unsetResult : RoundStoredFloat(double(value) * factor);
}

ERECT RoundedRect(const FRECT& r, double factor)
{
    return ERECT(CoordinateTimes(r.left, factor, FLT_MAX, INT_MAX), CoordinateTimes(r.top, factor, -FLT_MAX, INT_MIN),
                 CoordinateTimes(r.right, factor, -FLT_MAX, INT_MIN),
                 CoordinateTimes(r.bottom, factor, FLT_MAX, INT_MAX));
}

void GrowNormalised(float top, float left, float bottom, float right)
{
    if (!GrowingAllowed())
        return;
    // The parameters come as top, left, bottom, right but FRECT takes left first. Normalising lets
    // callers pass opposite corners in either order.
    FRECT r(left, top, right, bottom);
    r.Normalize();
    AddToDrawBounds(r, GlobalGState.horizontalScale, GlobalGState.verticalScale);
}

// The two coordinates of one axis brought from the frame's scale to a new
// one; a frame without a scale yet takes the new one as it is.
void RescaleAxis(float& frameScale, float scale, float& low, float& high)
{
    if (frameScale == scale)
        return;
    if (frameScale != 0.0f) {
        // Keeps the real extent the same: an edge at 10 under scale 50 becomes 5 under scale 100.
        const double k = double(frameScale) / double(scale);
        low = float(double(low) * k);
        high = float(double(high) * k);
    }
    frameScale = scale;
}

// Drawn in the current context without growing any frame.
void OutlineRect(const FRECT& rect)
{
    EGraphicsContext* context = GlobalGState.GetCurrentContext();
    if (!context || rect.IsEmpty())
        return;
    GSTATE_SCALES kept;
    kept.CaptureCurrent();
    // The rectangle has already been converted to 100 percent by EndDrawBounds, so it has to be
    // drawn at that scale; the captured scales are restored at the end.
    GlobalGState.SetScale(100.0f, false, true);
    COLORREF colour = 0;
    GetDrawColor(&colour);
    SetDrawColor(kBoundsOutlineColour);
    // The ending frame is still the head of the chain here, and without the suspension its own
    // outline could widen it.
    SuspendBoundsMerge();
    context->Rectangle(rect, 1.0f, false, 0);
    ResumeBoundsMerge();
    SetDrawColor(colour);
    kept.Restore();
}

}  // namespace

// A frame destroyed while active is unlinked without merging; otherwise the chain would keep a
// pointer to a dead object.
DrawBounds::~DrawBounds()
{
    if (!active)
        return;
    // Take the frame out of the chain wherever it lies.
    if (innermostFrame == this) {
        innermostFrame = link;
    } else {
        for (DrawBounds* f = innermostFrame; f; f = f->link) {
            if (f->link == this) {
                f->link = link;
                break;
            }
        }
    }
    active = false;
}

// Clears the link without unlinking, so it must not be called on a frame that is in the chain.
void DrawBounds::Init()
{
    kind = 0;
    bounds.SetEmpty();
    link = nullptr;
    scaleX = 0.0f;
    scaleY = 0.0f;
    active = false;
}

void DrawBounds::Begin(int32_t frameKind)
{
    if (active)  // opened twice: leave the chain first so it never loops
        EndDrawBounds(*this, false);
    link = innermostFrame;
    kind = frameKind;
    bounds.SetEmpty();
    active = true;
    innermostFrame = this;
}

// While active, a frame answers with the innermost frame's rectangle if that has content, which
// may belong to a nested frame. Otherwise, and after it has ended, it answers with its own.
const FRECT& DrawBounds::SourceForReading() const
{
    if (active && innermostFrame && !innermostFrame->bounds.IsEmpty())
        return innermostFrame->bounds;
    return bounds;
}

void DrawBounds::GetRect(ERECT& out) const
{
    // The result is in 64ths of a unit: 1.5 becomes 96.
    out = RoundedRect(SourceForReading(), 64.0);
}

ERECT DrawBounds::GetRect() const
{
    ERECT out;
    GetRect(out);
    return out;
}

void DrawBounds::GetFloatRect(FRECT& out) const
{
    out = SourceForReading();
}

void DrawBounds::GetIntRect(ERECT& out) const
{
    // Reads this frame's own rectangle, never a nested one's, and rounds to whole units.
    out = RoundedRect(bounds, 1.0);
}

DrawBounds* GetInnermostDrawBounds()
{
    return innermostFrame;
}

// The rectangle converted and merged is that of the head of the chain, whichever frame is passed,
// so frames are to be ended in the reverse order of Begin.
void EndDrawBounds(DrawBounds& frame, bool merge)
{
    frame.active = false;
    DrawBounds* closing = innermostFrame;
    if (closing) {
        FRECT& b = closing->bounds;
        // Scales are percentages, so an edge at 10 under scale 50 ends as 5. Unset edges are
        // skipped below, because a frame that never grew may have scale 0, which would turn them
        // into a point at the origin.
        const double fx = double(closing->scaleX) * 0.01;
        const double fy = double(closing->scaleY) * 0.01;
        if (b.left != FLT_MAX)
            b.left = float(double(b.left) * fx);
        if (b.right != -FLT_MAX)
            b.right = float(double(b.right) * fx);
        if (b.top != -FLT_MAX)
            b.top = float(double(b.top) * fy);
        if (b.bottom != FLT_MAX)
            b.bottom = float(double(b.bottom) * fy);
        if (ShowBoundingRects)  // the developer aid: outline every ended frame
            OutlineRect(b);
        // The copy is taken and the head unlinked before merging, since AddToDrawBounds writes to
        // whichever frame is innermost, which must by then be the outer one.
        const FRECT copy = b;
        innermostFrame = closing->link;
        closing->active = false;
        if (merge && innermostFrame && mergeSuspension <= 0)
            AddToDrawBounds(copy, 100.0f, 100.0f);
    }
    frame.link = nullptr;
}

void SuspendBoundsMerge()
{
    ++mergeSuspension;
}

// Returns the suspensions still open; zero means growing is allowed again.
int16_t ResumeBoundsMerge()
{
    return --mergeSuspension;
}

bool IsDrawBoundsActive()
{
    return innermostFrame != nullptr && mergeSuspension < 1;
}

void AddToDrawBounds(const FRECT& rect, float scaleX, float scaleY)
{
    DrawBounds* f = innermostFrame;
    if (!f || rect.IsEmpty())
        return;
    FRECT& b = f->bounds;
    // The frame must be in the scale of the new rectangle before edges are compared. Then a frame
    // with top 10 and bottom 0 that receives top 12 and bottom 4 ends with 12 and 0.
    RescaleAxis(f->scaleX, scaleX, b.left, b.right);
    RescaleAxis(f->scaleY, scaleY, b.top, b.bottom);
    b.left = std::min(b.left, rect.left);
    b.top = std::max(b.top, rect.top);
    b.right = std::max(b.right, rect.right);
    b.bottom = std::min(b.bottom, rect.bottom);
}

void GrowDrawBounds(float top, float left, float bottom, float right)
{
    GrowNormalised(top, left, bottom, right);
}

void GrowDrawBoundsVvpu64(int32_t top, int32_t left, int32_t bottom, int32_t right)
{
    GrowNormalised(float(top) / 64.0f, float(left) / 64.0f, float(bottom) / 64.0f, float(right) / 64.0f);
}

void AddRectToDrawBounds(int32_t top, int32_t left, int32_t bottom, int32_t right)
{
    GrowNormalised(float(top), float(left), float(bottom), float(right));
}

void GrowDrawBoundsDevice(int32_t top, int32_t left, int32_t bottom, int32_t right)
{
    if (!GrowingAllowed())
        return;
    const GState& g = GlobalGState;
    // Device y runs downward, so it is subtracted from the origin: with yBase 500 and
    // yDisplacement 20, a top of 120 is converted as 400.
    const int32_t originY = g.yBase + g.yDisplacement;
    GrowNormalised(float(g.DevToVvpuY(originY - top)), float(g.DevToVvpuX(left - g.xDisplacement)),
                   float(g.DevToVvpuY(originY - bottom)), float(g.DevToVvpuX(right - g.xDisplacement)));
}

void GrowDrawBoundsByPoints(const double points[8])
{
    if (!points || !GrowingAllowed())
        return;
    // The array holds four x, y pairs in any order; the result is the upright box around them, so
    // a rotated shape is covered by its extremes.
    double minX = points[0], maxX = points[0], minY = points[1], maxY = points[1];
    for (int i = 1; i < 4; ++i) {
        minX = std::min(minX, points[2 * i]);
        maxX = std::max(maxX, points[2 * i]);
        minY = std::min(minY, points[2 * i + 1]);
        maxY = std::max(maxY, points[2 * i + 1]);
    }
    GrowDrawBounds(float(maxY), float(minX), float(minY), float(maxX));
}

void GrowDrawBoundsHeldPoints(const void* holder)
{
    if (!holder)
        return;
    const void* object = nullptr;
    std::memcpy(&object, holder, sizeof(object));
    if (!object)
        return;
    double points[8];
    // The holder begins with a pointer to the object, whose eight doubles start 4 bytes in. That
    // offset need not be aligned for a double, hence the copy; the object must span at least 68
    // bytes.
    std::memcpy(points, static_cast<const char*>(object) + sizeof(int32_t), sizeof(points));
    GrowDrawBoundsByPoints(points);
}

ERECT EmptyDrawRect()
{
    return ERECT();
}

