#include "velmar/shapes/poly_curve.h"

#include "velmar/graphics/egraphics_context.h"
#include "velmar/graphics/gstate.h"

namespace {

void GrowBy(DRECT& r, const DPOINT& p)
{
    if (p.x > r.right)
        r.right = p.x;
    else if (p.x < r.left)
        r.left = p.x;
    if (p.y > r.top)
        r.top = p.y;
    else if (p.y < r.bottom)
        r.bottom = p.y;
}

int32_t UsedPoints(int32_t kind)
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
    if (n > 0 && ops.GetItems()[n - 1].kind == kMove) {
        ops.GetItems()[n - 1].points[0] = point;
        return;
    }
    DRAW_OP op;
    op.kind = kMove;
    op.points[0] = point;
    ops.Add(op);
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
        for (int32_t k = 0; k < UsedPoints(op[i].kind); ++k)
            GrowBy(bounds, op[i].points[k]);
}

void ePolyCurve::Offset(double dx, double dy)
{
    DRAW_OP* op = ops.GetItems();
    for (int32_t i = 0; i < ops.GetCount(); ++i) {
        if (op[i].kind < 0)
            continue;
        for (int32_t k = 0; k < UsedPoints(op[i].kind); ++k) {
            op[i].points[k].x += dx;
            op[i].points[k].y += dy;
        }
    }
}

int32_t FBezier::Flatten(STVLIST<DPOINT>& list) const
{
    EGraphicsContext* context = GlobalGState.GetCurrentContext();
    return context ? context->FlattenBezier(*this, list) : 0;
}

void FBezier::Offset(double dx, double dy)
{
    for (DPOINT& p : points) {
        p.x += dx;
        p.y += dy;
    }
}

int32_t FSlur::Flatten(STVLIST<DPOINT>& list) const
{
    const int32_t outer = FBezier::Flatten(list);
    const FBezier innerCurve(inner[0], inner[1], inner[2], inner[3]);
    return outer + innerCurve.Flatten(list);
}

void FSlur::GetControlPoints(DPOINT out[8]) const
{
    for (int i = 0; i < 4; ++i) {
        out[i] = points[i];
        out[4 + i] = inner[i];
    }
}

void FSlur::Offset(double dx, double dy)
{
    FBezier::Offset(dx, dy);
    for (DPOINT& p : inner) {
        p.x += dx;
        p.y += dy;
    }
}
