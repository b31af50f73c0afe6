/*
 * Builds a path as a list of operations that hold up to three points each. Begin or MoveTo places
 * the current point, LineTo and CurveTo extend the path, and AppendBezier goes through MoveTo and
 * CurveTo. GetBounds and Offset walk the same list and touch only the points that an operation's
 * kind uses.
 */
#include "velmar/shapes/poly_curve.h"

#include "velmar/graphics/egraphics_context.h"
#include "velmar/graphics/gstate.h"

namespace {

// Every kind other than a curve counts one point; the two spare entries of a move or line must
// stay out of the bounds.
int32_t PolyCurveUsedPoints(int32_t kind)
{
    return kind == ePolyCurve::kCurve ? 3 : 1;
}

}  // namespace

void ePolyCurve::Begin(const DPOINT& point)
{
    Clear();
    MoveTo(point);
}

void ePolyCurve::GetCurrentPoint(DPOINT& out) const
{
    const int32_t n = ops.GetCount();
    if (n == 0) {
        out = DPOINT();
        return;
    }
    const DRAW_OP& last = ops.GetItems()[n - 1];
    out = last.points[last.kind == kCurve ? 2 : 0];
}

void ePolyCurve::MoveTo(const DPOINT& point)
{
    const int32_t n = ops.GetCount();
    // Moves in a row collapse: MoveTo (1, 1) and then MoveTo (5, 5) leaves one operation, at (5,
    // 5).
    if (n > 0 && ops.GetItems()[n - 1].kind == kMove) {
        ops.GetItems()[n - 1].points[0] = point;
        return;
    }
    DRAW_OP op;
    op.kind = kMove;
    op.points[0] = point;
    ops.Add(op);  // -1 when the list cannot grow: the operation is lost
}

void ePolyCurve::LineTo(const DPOINT& point)
{
    DRAW_OP op;
    op.kind = kLine;
    op.points[0] = point;
    ops.Add(op);
}

void ePolyCurve::CurveTo(const DPOINT& control1, const DPOINT& control2, const DPOINT& end)
{
    if (ops.GetCount() == 0)
        return;
    DRAW_OP op;
    op.kind = kCurve;
    op.points[0] = control1;
    op.points[1] = control2;
    op.points[2] = end;
    ops.Add(op);
}

void ePolyCurve::GetBounds(DRECT& bounds) const
{
    const int32_t n = ops.GetCount();
    if (n == 0)
        return;
    const DRAW_OP* op = ops.GetItems();
    int32_t first = 0;
    if (op[0].kind == kMove) {
        bounds = DRECT{op[0].points[0].x, op[0].points[0].y, op[0].points[0].x, op[0].points[0].y};
        first = 1;
    }
    for (int32_t i = first; i < n; ++i)
        for (int32_t k = 0; k < PolyCurveUsedPoints(op[i].kind); ++k)
            GrowRectByPoint(bounds, op[i].points[k]);
}

void ePolyCurve::Offset(double dx, double dy)
{
    DRAW_OP* op = ops.GetItems();
    for (int32_t i = 0; i < ops.GetCount(); ++i) {
        if (op[i].kind < 0)
            continue;
        for (int32_t k = 0; k < PolyCurveUsedPoints(op[i].kind); ++k) {
            op[i].points[k].x += dx;
            op[i].points[k].y += dy;
        }
    }
}

void ePolyCurve::AppendBezier(const FBezier& curve)
{
    // Without this move CurveTo would drop the curve, because it ignores an empty path.
    if (ops.GetCount() == 0)
        MoveTo(curve.points[0]);
    CurveTo(curve.points[1], curve.points[2], curve.points[3]);
}

void ePolyCurve::TrimTrailingMoves()
{
    int32_t n = ops.GetCount();
    while (n > 0 && ops.GetItems()[n - 1].kind == kMove)
        --n;
    // The cut is made once, after the search; a path of moves alone becomes empty.
    ops.SetCount(n);
}
