// Cubic Bezier curves, slur outlines and curve measurements.
#include <cmath>

#include "velmar/graphics/draw_bounds.h"
#include "velmar/graphics/egraphics_context.h"
#include "velmar/graphics/gstate.h"
#include "velmar/shapes/poly_curve.h"
#include "velmar/util/engine_math.h"

namespace {

// Scale factors are in thousandths: 1000 leaves a size unchanged.
constexpr double kCurvePerMille = 1000.0;

double CurveDistance(const DPOINT& a, const DPOINT& b)
{
    return std::hypot(b.x - a.x, b.y - a.y);
}

DPOINT CurveMid(const DPOINT& a, const DPOINT& b)
{
    return DPOINT{(a.x + b.x) * 0.5, (a.y + b.y) * 0.5};
}

bool CurvePointFinite(const DPOINT& p)
{
    return std::isfinite(p.x) && std::isfinite(p.y);
}

// Checked before any recursive measuring: with a NaN the flatness test would fail at each level,
// and the halving would run to full depth in all branches.
bool CurvePointsFinite(const DPOINT p[4])
{
    return CurvePointFinite(p[0]) && CurvePointFinite(p[1]) && CurvePointFinite(p[2]) && CurvePointFinite(p[3]);
}

double CurvePolygonLength(const DPOINT p[4])
{
    return CurveDistance(p[0], p[1]) + CurveDistance(p[1], p[2]) + CurveDistance(p[2], p[3]);
}

// The arc is never longer than its control polygon nor shorter than its chord, so their difference
// bounds the error of a piece. The tolerance applies to each piece and is not divided on halving,
// so the errors of several pieces can add up.
double CurveArcLength(const BezierPoints& piece, double tolerance, int32_t depth)
{
    const double poly = CurvePolygonLength(piece.p);
    const double chord = CurveDistance(piece.p[0], piece.p[3]);
    if (poly - chord <= tolerance || depth >= kBezierMaxDepth)
        return poly;
    BezierPoints first, second;
    piece.SplitHalf(first, second);
    return CurveArcLength(first, tolerance, depth + 1) + CurveArcLength(second, tolerance, depth + 1);
}

// The walk of ParameterAtLength: pieces flat within the tolerance are
// consumed while they fit the target, others are halved.
struct CurveLengthWalk {
    double target = 0.0;
    double tolerance = 0.0;
    // `consumed` and `t` advance together: the length walked so far and the curve parameter at
    // that place.
    double consumed = 0.0;
    double t = 0.0;
    bool reached = false;

    // Visits the pieces in order along the curve, which the running sums depend on. Take a
    // straight curve of length 8 with evenly spaced points, target 5 and tolerance 0.5: the whole
    // is too long, the first half gives 4 at t = 0.5, the next quarter would reach 6 and is
    // halved, and its first eighth gives 5 at t = 0.625.
    void Walk(const BezierPoints& piece, int32_t depth)
    {
        if (reached)
            return;
        const double poly = CurvePolygonLength(piece.p);
        const double chord = CurveDistance(piece.p[0], piece.p[3]);
        const bool flat = poly - chord <= tolerance;
        // A piece may overshoot the target by the tolerance and still be taken.
        const bool fits = consumed + poly <= target + tolerance;
        if ((flat || depth >= kBezierMaxDepth) && fits) {
            consumed += poly;
            // A piece at depth n covers 2^-n of the parameter range: at depth 3 that is 0.125.
            t += std::ldexp(1.0, -depth);
            if (std::fabs(consumed - target) <= tolerance)
                reached = true;
            return;
        }
        if (depth >= kBezierMaxDepth) {
            // As fine as the walk goes: the target lies inside this piece.
            reached = true;
            return;
        }
        BezierPoints first, second;
        piece.SplitHalf(first, second);
        Walk(first, depth + 1);
        if (!reached)
            Walk(second, depth + 1);
    }
};

}  // namespace

// The vertical part goes first in SetFromVectorD, the reverse of this function's own order.
EANGLE VectorDirection(double dx, double dy)
{
    EANGLE angle;
    angle.SetFromVectorD(dy, dx);
    return angle;
}

// ---- Points -----------------------------------------------------------------------

double SquaredDistance(const DPOINT& a, const DPOINT& b)
{
    const double dx = b.x - a.x, dy = b.y - a.y;
    return dx * dx + dy * dy;
}

EPOINT RoundPoint(const DPOINT& p)
{
    return EPOINT{RoundHalfAwayToInt32(p.x), RoundHalfAwayToInt32(p.y)};
}

// Converts from 64ths: 96 becomes 1.5.
DPOINT PointFrom64(const EPOINT& p64)
{
    return DPOINT{double(p64.x) / 64.0, double(p64.y) / 64.0};
}

// Needs a rectangle already in order (left <= right, bottom <= top), because a point that moves
// one side is not tested against the opposite one. An inside-out empty rectangle would get only
// half its sides set by the first point.
void GrowRectByPoint(DRECT& rect, const DPOINT& p)
{
    if (p.x > rect.right)
        rect.right = p.x;
    else if (p.x < rect.left)
        rect.left = p.x;
    if (p.y > rect.top)
        rect.top = p.y;
    else if (p.y < rect.bottom)
        rect.bottom = p.y;
}

// ---- FBezier ----------------------------------------------------------------------

FBezier::FBezier(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3,
                 int32_t relativeFlag)
    : points{{double(x0), double(y0)}, {double(x1), double(y1)}, {double(x2), double(y2)}, {double(x3), double(y3)}},
      relative(relativeFlag)
{
}

// These points are in 64ths, so 640 is stored as 10.0; the overload with four separate points
// takes its numbers as they are.
FBezier::FBezier(const EPOINT points64[4], int32_t relativeFlag)
    : points{PointFrom64(points64[0]), PointFrom64(points64[1]), PointFrom64(points64[2]), PointFrom64(points64[3])},
      relative(relativeFlag)
{
}

FBezier::FBezier(const EPOINT& p0, const EPOINT& p1, const EPOINT& p2, const EPOINT& p3, int32_t relativeFlag)
    : points{{double(p0.x), double(p0.y)}, {double(p1.x), double(p1.y)}, {double(p2.x), double(p2.y)},
             {double(p3.x), double(p3.y)}},
      relative(relativeFlag)
{
}

FBezier::FBezier(double x0, double y0, double x1, double y1, double x2, double y2, double x3, double y3)
    : points{{x0, y0}, {x1, y1}, {x2, y2}, {x3, y3}}
{
}

// Returns 0 and leaves the list alone when there is no current graphics context.
int32_t FBezier::Flatten(STVLIST<DPOINT>& list) const
{
    EGraphicsContext* context = GlobalGState.GetCurrentContext();
    return context ? context->FlattenBezier(*this, list) : 0;
}

void FBezier::SetPoints(const DPOINT p[4], int32_t relativeFlag)
{
    relative = relativeFlag;
    SetPoints(p);
}

void FBezier::SetPoints(const DPOINT p[4])
{
    for (int32_t k = 0; k < 4; ++k)
        points[k] = p[k];
    Recompute();
}

void FBezier::SetPoints(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3,
                        int32_t y3)
{
    const DPOINT p[4] = {{double(x0), double(y0)}, {double(x1), double(y1)}, {double(x2), double(y2)},
                         {double(x3), double(y3)}};
    SetPoints(p);
}

void FBezier::GetPoints(DPOINT out[4]) const
{
    for (int32_t k = 0; k < 4; ++k)
        out[k] = points[k];
}

void FBezier::GetIntPoints(EPOINT out[4]) const
{
    for (int32_t k = 0; k < 4; ++k)
        out[k] = RoundPoint(points[k]);
}

// Bounds the control points, not the drawn curve. The curve lies inside their hull, so the
// rectangle encloses it but may be larger.
void FBezier::GetControlBounds(DRECT& out) const
{
    DPOINT p[4];
    GetPoints(p);
    // Relative points are summed in a local copy, in ascending order because each needs its
    // predecessor already absolute: x values 10, 5, 5, 5 become 10, 15, 20, 25.
    if (relative == 1)
        for (int32_t k = 1; k < 4; ++k) {
            p[k].x += p[k - 1].x;
            p[k].y += p[k - 1].y;
        }
    out = DRECT{p[0].x, p[0].y, p[0].x, p[0].y};
    for (int32_t k = 1; k < 4; ++k)
        GrowRectByPoint(out, p[k]);
}

void FBezier::SetRelative(int32_t mode)
{
    if (mode == 0 && relative == 1) {
        // Ascending order matters here too: points[k - 1] must already be absolute when it is
        // added.
        for (int32_t k = 1; k < 4; ++k) {
            points[k].x += points[k - 1].x;
            points[k].y += points[k - 1].y;
        }
        relative = 0;
    } else if (mode == 1 && relative == 0) {
        relative = 1;
    }
    Recompute();
}

// A zero angle changes nothing and returns false, so the result tells whether the curve was
// turned.
bool FBezier::Rotate(const DPOINT& centre, const EANGLE& angle, int32_t direction)
{
    if (angle.IsZero())
        return false;
    for (DPOINT& p : points)
        angle.RotatePointF(&p, centre, direction);
    Recompute();
    return true;
}

bool FBezier::Rotate(const EPOINT& centre, const EANGLE& angle, int32_t direction)
{
    return Rotate(DPOINT{double(centre.x), double(centre.y)}, angle, direction);
}

// Only the centre is in 64ths; the curve's own points keep their units.
bool FBezier::Rotate64(const EPOINT& centre64, const EANGLE& angle, int32_t direction)
{
    return Rotate(PointFrom64(centre64), angle, direction);
}

// The pivot itself is left out of the loop, so the start keeps its exact coordinates.
bool FBezier::RotateAboutStart(const EANGLE& angle, int32_t direction)
{
    if (angle.IsZero())
        return false;
    for (int32_t k = 1; k < 4; ++k)
        angle.RotatePointF(&points[k], points[0], direction);
    Recompute();
    return true;
}

bool FBezier::RotateAboutEnd(const EANGLE& angle, int32_t direction)
{
    if (angle.IsZero())
        return false;
    for (int32_t k = 0; k < 3; ++k)
        angle.RotatePointF(&points[k], points[3], direction);
    Recompute();
    return true;
}

// Turns the chord by `change` about one end and rescales the curve so that the chord's horizontal
// extent stays the same. The steps are: turn the chord flat, scale about the pivot, turn to the
// new angle.
bool FBezier::PivotAbout(bool atStart, const EANGLE& change, int32_t direction)
{
    if (change.IsZero())
        return false;
    const EANGLE chord = VectorDirection(points[3].x - points[0].x, points[3].y - points[0].y);
    const EANGLE turned = direction == 1 ? chord + change : chord - change;
    const double newCos = turned.Cos(1);
    // A vertical new chord has no length that keeps the horizontal extent, so the curve stays as
    // it is, though the result is still true.
    if (newCos != 0.0) {
        // Length times cosine must stay constant: a chord turned from 0 to 60 degrees has its
        // cosine halved, so f is 2000 and the curve doubles in size.
        const double f = chord.Cos(1) * kCurvePerMille / newCos;
        // Copied by value, since the offsets below change the points, the pivot's own included.
        const DPOINT pivot = atStart ? points[0] : points[3];
        if (atStart)
            RotateAboutStart(chord, -1);
        else
            RotateAboutEnd(chord, -1);
        // Scale works about the origin, so the pivot is moved there and back.
        Offset(-pivot.x, -pivot.y);
        Scale(f, f);
        Offset(pivot.x, pivot.y);
        if (atStart)
            RotateAboutStart(turned, 1);
        else
            RotateAboutEnd(turned, 1);
    }
    Recompute();
    return true;
}

bool FBezier::PivotAboutStart(const EANGLE& change, int32_t direction)
{
    return PivotAbout(true, change, direction);
}

bool FBezier::PivotAboutEnd(const EANGLE& change, int32_t direction)
{
    return PivotAbout(false, change, direction);
}

// Moves one end by dy while its x and the other end stay put, by finding the angle between the old
// and the new chord and leaving the rest to PivotAbout. The whole curve turns and scales along, so
// its shape is kept.
void FBezier::MoveVertically(bool atStart, double dy)
{
    if (std::isnan(dy))
        return;
    const DPOINT fixed = atStart ? points[3] : points[0];
    const DPOINT moving = atStart ? points[0] : points[3];
    const DPOINT target{moving.x, moving.y + dy};
    const double l = CurveDistance(fixed, moving);
    const double m = CurveDistance(fixed, target);
    // Law of cosines in the triangle of fixed end, old position and new position. With the fixed
    // end at (0, 0), the moving one at (3, 0) and dy = 4, l is 3, m is 5 and c is 0.6, about 53.13
    // degrees; PivotAbout then scales by 1 / 0.6, which makes the chord 5 long.
    double c = (dy * dy - l * l - m * m) / (-2.0 * l * m);
    // Rounding can lift the cosine slightly above 1 for a tiny dy, and acos would then return NaN.
    if (c > 1.0)
        c = 1.0;
    const double a = std::acos(c);
    // Coincident ends make l or m zero and the quotient 0 / 0; the curve is then left unchanged.
    if (std::isnan(a))
        return;
    const EANGLE change = EANGLE::FromRadians(a);
    // Lifting the start turns the chord the opposite way from lifting the end, hence the reversed
    // directions.
    if (atStart)
        PivotAboutEnd(change, dy > 0.0 ? -1 : 1);
    else
        PivotAboutStart(change, dy > 0.0 ? 1 : -1);
    Recompute();
}

void FBezier::MoveStartVertically(double dy)
{
    MoveVertically(true, dy);
}

void FBezier::MoveEndVertically(double dy)
{
    MoveVertically(false, dy);
}

// Scales about the origin, not the curve's own position, so an off-origin curve also moves. A
// factor of 1500 means one and a half times.
void FBezier::Scale(double xPerMille, double yPerMille)
{
    for (DPOINT& p : points) {
        p.x = p.x * xPerMille / kCurvePerMille;
        p.y = p.y * yPerMille / kCurvePerMille;
    }
    Recompute();
}

void FBezier::Offset(double dx, double dy)
{
    for (DPOINT& p : points) {
        p.x += dx;
        p.y += dy;
    }
    Recompute();
}

void FBezier::Reverse()
{
    std::swap(points[0], points[3]);
    std::swap(points[1], points[2]);
}

void FBezier::Draw() const
{
    if (EGraphicsContext* context = GlobalGState.GetCurrentContext())
        context->Bezier(*this);
}

// ---- FSlur ------------------------------------------------------------------------

FSlur::FSlur(const DPOINT p[4], const int16_t startOffset[2], const int16_t endOffset[2], double tipWidth,
             int32_t relativeFlag)
    : FBezier(p[0], p[1], p[2], p[3], relativeFlag),
      startThickness{startOffset[0], startOffset[1]},
      endThickness{endOffset[0], endOffset[1]},
      tip(tipWidth)
{
    // Comes after the initializers because Recompute reads both thicknesses and the tip width.
    Recompute();
}

FSlur::FSlur(const FBezier& outer, const int16_t startOffset[2], const int16_t endOffset[2], double tipWidth)
    : FSlur(outer.points, startOffset, endOffset, tipWidth, outer.relative)
{
}

// Rebuilds the inner curve, chord angle and arc side from the outer points, thicknesses and tip
// width. Inner points set by other means are lost.
void FSlur::Recompute()
{
    // The inner curve is stored backwards: inner[0] belongs to the end of the outer curve and
    // inner[3] to its start, so the outline can go out along one and return along the other.
    inner[3] = points[0];
    inner[2] = points[1];
    inner[1] = points[2];
    inner[0] = points[3];
    chordAngle = VectorDirection(points[3].x - points[0].x, points[3].y - points[0].y);
    const EANGLE a1 = VectorDirection(points[1].x - points[0].x, points[1].y - points[0].y);
    const EANGLE a2 = VectorDirection(points[2].x - points[3].x, points[2].y - points[3].y);
    // The arc is on the left when the start tangent lies less than half a turn anticlockwise from
    // the chord, such as 45 degrees against a chord of 0.
    arcsLeft = NormalizeRadians(a1.GetRadians() - chordAngle.GetRadians()) < kEnginePi ? 1 : 0;
    const double side = arcsLeft ? 1.0 : -1.0;

    // A positive vertical offset moves the inner controls toward the chord.
    DPOINT s{double(startThickness[0]), double(startThickness[1])};
    DPOINT e{double(endThickness[0]), double(endThickness[1])};
    // Flipping the sign lets one offset serve arcs on both sides: for a flat chord with the arc
    // above it, a vertical offset of 10 becomes -10 and lowers the inner controls.
    if (arcsLeft) {
        s.y = -s.y;
        e.y = -e.y;
    }
    // The offsets are measured along and across the chord, so they are turned by its angle before
    // being added to the points.
    chordAngle.RotatePointF(&s, 1);
    chordAngle.RotatePointF(&e, 1);
    // inner[2] sits beside points[1] because of the reversed order, so it takes the start offset.
    inner[2].x += s.x;
    inner[2].y += s.y;
    inner[1].x += e.x;
    inner[1].y += e.y;

    // The sign of the start offset decides the side of both tips.
    const double quarter = side * 90.0 * kEngineTwoPi / 360.0;
    if (startThickness[1] < 0) {
        startNormal = a1 + quarter;
        endNormal = a2 - quarter;
    } else {
        startNormal = a1 - quarter;
        endNormal = a2 + quarter;
    }
    // Only the inner curve's ends are moved by the tip width; with a width of 0 they meet the
    // outer ends in a point.
    DPOINT t;
    startNormal.VectorOfLength(&t, tip);
    inner[3].x += t.x;
    inner[3].y += t.y;
    endNormal.VectorOfLength(&t, tip);
    inner[0].x += t.x;
    inner[0].y += t.y;
}

// Both curves go into the same list, outer first, and the counts are added. The inner one is
// wrapped in an FBezier because the base method flattens `points`.
int32_t FSlur::Flatten(STVLIST<DPOINT>& list) const
{
    const int32_t outer = FBezier::Flatten(list);
    const FBezier innerCurve(inner[0], inner[1], inner[2], inner[3]);
    return outer + innerCurve.Flatten(list);
}

void FSlur::SetTipWidth(double width)
{
    tip = width;
    Recompute();
}

void FSlur::GetInnerPoints(DPOINT out[4]) const
{
    for (int32_t k = 0; k < 4; ++k)
        out[k] = inner[k];
}

// The eight points follow the outline: the outer curve from start to end, then the inner one from
// end to start.
void FSlur::GetControlPoints(DPOINT out[8]) const
{
    for (int32_t k = 0; k < 4; ++k) {
        out[k] = points[k];
        out[4 + k] = inner[k];
    }
}

void FSlur::Offset(double dx, double dy)
{
    // A translation moves the whole outline; rebuilding the inner curve
    // would give the same points for an outline made by Recompute, and keeps
    // an outline given point by point (display-list records) as it is.
    for (DPOINT& p : points) {
        p.x += dx;
        p.y += dy;
    }
    for (DPOINT& p : inner) {
        p.x += dx;
        p.y += dy;
    }
}

void FSlur::Draw() const
{
    EGraphicsContext* context = GlobalGState.GetCurrentContext();
    // In measuring mode nothing is drawn, but the draw bounds below still grow.
    if (context && !GlobalGState.measureOnly)
        context->Slur(*this);
    const double box[8] = {points[0].x, points[0].y, points[1].x, points[1].y,
                           points[2].x, points[2].y, points[3].x, points[3].y};
    GrowDrawBoundsByPoints(box);
}

void FSlur::AppendOutline(ePolyCurve& path) const
{
    // On a path that already has points no move is made, so the outline's first curve continues
    // from the path's last point.
    if (path.Count() == 0)
        path.MoveTo(points[0]);
    path.CurveTo(points[1], points[2], points[3]);
    path.LineTo(inner[0]);
    path.CurveTo(inner[1], inner[2], inner[3]);
    path.LineTo(points[0]);
}

// ---- BezierPoints -----------------------------------------------------------------

void BezierPoints::FromBezier(const FBezier& curve)
{
    curve.GetPoints(p);
}

void BezierPoints::ToIntPoints(EPOINT out[4]) const
{
    for (int32_t k = 0; k < 4; ++k)
        out[k] = RoundPoint(p[k]);
}

// De Casteljau halving by repeated midpoints: x values 0, 0, 8, 8 give 0, 0, 2, 4 and 4, 6, 8, 8.
// All values are computed before anything is stored, so an output may be this same object.
void BezierPoints::SplitHalf(BezierPoints& first, BezierPoints& second) const
{
    const DPOINT a = CurveMid(p[0], p[1]);
    const DPOINT b = CurveMid(p[1], p[2]);
    const DPOINT c = CurveMid(p[2], p[3]);
    const DPOINT ab = CurveMid(a, b);
    const DPOINT bc = CurveMid(b, c);
    const DPOINT mid = CurveMid(ab, bc);
    const DPOINT start = p[0], end = p[3];
    first.p[0] = start;
    first.p[1] = a;
    first.p[2] = ab;
    first.p[3] = mid;
    second.p[0] = mid;
    second.p[1] = bc;
    second.p[2] = c;
    second.p[3] = end;
}

// `first` receives the part up to t and this object keeps the rest. Parameters for a further cut
// refer to that rest: cutting at 0.25 and then at the original 0.5 takes 1/3 the second time.
void BezierPoints::SplitAt(double t, BezierPoints& first)
{
    const double u = 1.0 - t;
    const DPOINT* q = p;
    const auto mix = [](double a, const DPOINT& x, double b, const DPOINT& y, double c, const DPOINT& z, double d,
                        const DPOINT& w) {
        return DPOINT{a * x.x + b * y.x + c * z.x + d * w.x, a * x.y + b * y.y + c * z.y + d * w.y};
    };
    const DPOINT at = mix(u * u * u, q[0], 3 * t * u * u, q[1], 3 * t * t * u, q[2], t * t * t, q[3]);
    // Both parts are built in locals, because q points into this object and the final assignment
    // overwrites it.
    BezierPoints head;
    head.p[0] = q[0];
    head.p[1] = mix(u, q[0], t, q[1], 0, q[2], 0, q[3]);
    head.p[2] = mix(u * u, q[0], 2 * t * u, q[1], t * t, q[2], 0, q[3]);
    head.p[3] = at;
    BezierPoints tail;
    tail.p[0] = at;
    tail.p[1] = mix(0, q[0], u * u, q[1], 2 * t * u, q[2], t * t, q[3]);
    tail.p[2] = mix(0, q[0], 0, q[1], u, q[2], t, q[3]);
    tail.p[3] = q[3];
    first = head;
    *this = tail;
}

double BezierPoints::ArcLength(double tolerance) const
{
    if (!CurvePointsFinite(p))
        return 0.0;
    return CurveArcLength(*this, tolerance, 0);
}

// Returns the parameter at `length` along the curve and reduces `length` by the whole-number
// distance covered. Non-finite input returns 0 and leaves `length` unchanged.
double BezierPoints::ParameterAtLength(double& length, double tolerance) const
{
    if (!CurvePointsFinite(p) || !std::isfinite(length))
        return 0.0;
    double correction = 0.0;
    // Short lengths are measured as if from the rounded start point: for a start at x = 0.4 and an
    // end at 10 the correction is 9.6 - 10 = -0.4, so a length of 2 becomes a target of 1.6, which
    // ends at x = 2.
    if (length < 3.0) {
        const EPOINT r = RoundPoint(p[0]);
        correction = CurveDistance(p[3], p[0]) - CurveDistance(p[3], DPOINT{double(r.x), double(r.y)});
    }
    CurveLengthWalk walk;
    walk.target = length + correction;
    walk.tolerance = tolerance;
    walk.Walk(*this, 0);
    // A curve shorter than the target is used up: 7 units against a length of 10 return t = 1 and
    // leave 3.
    length -= std::trunc(walk.consumed - correction + 0.5);
    return walk.t;
}

double BezierPoints::ParameterAtLength(uint32_t& length) const
{
    double l = double(length);
    const double t = ParameterAtLength(l, 0.5);
    // The walk may overshoot and leave a negative remainder, such as 5 - 6 = -1 after covering
    // 5.5; converting that to unsigned would be undefined, so it becomes 0.
    length = l <= 0.0 ? 0u : uint32_t(l);
    return t;
}

// ---- Segments ---------------------------------------------------------------------

bool SegmentCrossesHorizontal(float* x, bool testOnly, float left, float y, float right, float x1, float y1, float x2,
                              float y2)
{
    // Strict comparisons let a segment that only touches y with an end count as crossing.
    // Horizontal segments are refused even at y itself, which also keeps the division below from a
    // zero divisor.
    if ((y1 < y && y2 < y) || (y1 > y && y2 > y) || y1 == y2)
        return false;
    // The left and right limits play no part in this mode.
    if (testOnly)
        return true;
    // Linear interpolation: from (0, 0) to (10, 10) with y = 4 gives 4. The crossing is stored
    // even when it falls outside left and right.
    const float at = x1 + (y - y1) * (x2 - x1) / (y2 - y1);
    if (x)
        *x = at;
    return left <= at && at <= right;
}
