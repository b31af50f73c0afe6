/*
 * Answers geometric questions by feeding a shape's pieces to a tester object. Curves and slurs are
 * broken into segments that go to the tester's own TestLine, so each subclass decides there what a
 * segment means: a hit or ray crossing, an x for the list, a height, or contact with a rectangle.
 * Results build up in the tester's members or the caller's list, so an object carries its state
 * from one piece to the next. The free functions at the end supply the segment and rectangle tests
 * and undo percentage scaling.
 */
#include "velmar/measuredraw/stv_hit_test.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "velmar/graphics/egraphics_context.h"
#include "velmar/graphics/gstate.h"
#include "velmar/shapes/poly_curve.h"
#include "velmar/util/engine_math.h"

namespace {

int32_t HitRound(double v)
{
    return RoundHalfAwayToInt32(v);
}

int32_t HitRound64(int32_t v64)
{
    return RoundHalfAwayToInt32(double(v64) / 64.0);
}

// Sedgewick's orientation of p2 seen from p0 towards p1: +1 counter-
// clockwise, -1 clockwise; for collinear points it tells whether p2 lies
// beyond p1 (+1), behind p0 (-1) or between them (0).
int32_t HitCcw(int64_t x0, int64_t y0, int64_t x1, int64_t y1, int64_t x2, int64_t y2)
{
    // 64-bit differences, because the products below can exceed 32 bits.
    const int64_t dx1 = x1 - x0;
    const int64_t dy1 = y1 - y0;
    const int64_t dx2 = x2 - x0;
    const int64_t dy2 = y2 - y0;
    if (dx1 * dy2 > dy1 * dx2)
        return 1;
    if (dx1 * dy2 < dy1 * dx2)
        return -1;
    // From here the three points are collinear. With p0 = (0, 0) and p1 = (10, 0), p2 at x = -5
    // gives -1, at x = 15 gives 1 (100 < 225) and at x = 4 gives 0.
    if (dx1 * dx2 < 0 || dy1 * dy2 < 0)
        return -1;
    if (dx1 * dx1 + dy1 * dy1 < dx2 * dx2 + dy2 * dy2)
        return 1;
    return 0;
}

// Region code of a point against a rectangle (VVPU, top the larger y).
int32_t HitRegionCode(int32_t x, int32_t y, const ERECT& r)
{
    // A point exactly on an edge gets 0 and so counts as inside; SegmentMeetsRect looks only at
    // zero against nonzero.
    int32_t code = 0;
    if (y > r.top)
        code |= 8;
    if (y < r.bottom)
        code |= 4;
    if (x > r.right)
        code |= 2;
    if (x < r.left)
        code |= 1;
    return code;
}

}  // namespace

// ---- STVHITTEST ------------------------------------------------------------------

bool STVHITTEST::TestCurve(int16_t piece, const FBezier& curve, bool fill)
{
    EGraphicsContext* context = GlobalGState.GetCurrentContext();
    if (!context)
        return false;
    STVLIST<DPOINT> points;
    context->FlattenBezier(curve, points);
    // Starts at the second point, so a list of fewer than two points tests nothing and answers
    // false.
    for (int32_t i = 1; i < points.GetCount(); ++i) {
        const DPOINT& a = points.GetItems()[i - 1];
        const DPOINT& b = points.GetItems()[i];
        if (TestLine(piece, a.x, a.y, b.x, b.y, fill))
            return true;
    }
    return false;
}

bool STVHITTEST::TestSlur(int16_t piece, const FSlur& slur)
{
    const FBezier inner(slur.inner[0], slur.inner[1], slur.inner[2], slur.inner[3]);
    const DPOINT* outer = slur.points;
    // A filled segment never answers true in HITPOINTSTUFF, so there the chain runs through all
    // four pieces and counts crossings over the whole closed outline. A tester that does answer
    // true ends it early.
    return TestCurve(piece, slur, true) || TestCurve(piece, inner, true) ||
           TestLine(piece, outer[3].x, outer[3].y, inner.points[0].x, inner.points[0].y, true) ||
           TestLine(piece, inner.points[3].x, inner.points[3].y, outer[0].x, outer[0].y, true);
}

// ---- HITPOINTSTUFF ---------------------------------------------------------------

int32_t HITPOINTSTUFF::Radius() const
{
    float half = 0.0f;
    if (EGraphicsContext* context = GlobalGState.GetCurrentContext())
        half = context->pen.width / 2.0f;
    // A pen 5 wide gives 2.5; with a tolerance of 2 the radius is 2 after truncation.
    return int32_t(std::max(half, tolerance));
}

bool HITPOINTSTUFF::TestLine(int16_t piece, double fx1, double fy1, double fx2, double fy2, bool fill)
{
    const int32_t x1 = HitRound(fx1), y1 = HitRound(fy1), x2 = HitRound(fx2), y2 = HitRound(fy2);
    const int32_t e = Radius();
    const bool vertical = x1 == x2;
    const bool horizontal = y1 == y2;
    if (fill) {
        // A crossing of the ray to the left of the point; an end exactly at
        // the point's height counts for one of the two segments meeting there.
        if ((y1 < y && y2 <= y) || (y1 > y && y2 >= y))
            return false;
        // The segment must reach at least e to the left of the point, or the leftward ray is taken
        // to miss it.
        if (std::min(x1, x2) > x - e)
            return false;
        if (std::max(x1, x2) >= x + e) {
            if (vertical || horizontal) {
                ++crossings;
            } else {
                // The segment spans both sides of the point, so its x at the point's height
                // decides: from (0, 0) to (20, 10) at y = 5 it is 10, a crossing for a point at x
                // = 15. The branch above has ruled out a zero divisor.
                const double atY = x1 + double(y - y1) * (x2 - x1) / double(y2 - y1);
                if (atY < x)
                    ++crossings;
            }
        } else if (y2 != y) {
            // The segment does not reach e to the right, so it counts without computing its x.
            // After the first height test, y2 == y remains only for a horizontal segment at the
            // point's height, which adds nothing here.
            ++crossings;
        }
        // A filled segment only adds to crossings; the parity is read once the outline is
        // complete, so the count must start at zero for each outline judged on its own.
        return false;
    }
    if (std::max(y1, y2) < y - e || std::min(y1, y2) > y + e || std::min(x1, x2) > x + e ||
        std::max(x1, x2) < x - e)
        return false;
    // For vertical and horizontal segments the box test above is already exact. A slanted one
    // needs just one of the two distances within e: from (0, 0) to (100, 10), the point (50, 7) is
    // 20 away across but 2 away vertically, a hit at e = 3.
    if (!vertical && !horizontal) {
        const double dxAtY = std::fabs(x1 + double(y - y1) * (x2 - x1) / double(y2 - y1) - x);
        const double dyAtX = std::fabs(y1 + double(x - x1) * (y2 - y1) / double(x2 - x1) - y);
        if (dxAtY > e && dyAtX > e)
            return false;
    }
    hitId = piece;
    return true;
}

bool HITPOINTSTUFF::TestEllipse(int16_t piece, double ex, double ey, double width, double height, bool fill)
{
    const double rx = width / 2.0;
    const double ry = height / 2.0;
    // A flat ellipse is the segment it has collapsed to.
    if (rx == 0.0 || ry == 0.0)
        return TestLine(piece, ex, ey, ex + width, ey + height, false);
    const double left = std::min(ex, ex + width), right = std::max(ex, ex + width);
    const double bottom = std::min(ey, ey + height), top = std::max(ey, ey + height);
    // The box is not widened by the radius, so the tolerance acts only within it.
    if (x < left || x > right || y < bottom || y > top)
        return false;
    const double e = Radius();
    const double dx = x - (ex + rx);
    const double dy = y - (ey + ry);
    // Half the ellipse's extent along axis a at distance d from the centre along b: a = 10, b = 5,
    // d = 3 gives 10 * 4 / 5 = 8. At or past the end of b it is 0.
    const auto halfChord = [](double a, double b, double d) {
        const double q = b * b - d * d;
        return q > 0.0 ? a * std::sqrt(q) / b : 0.0;
    };
    const double cx = halfChord(rx, ry, dy);
    const bool hitAcross = fill ? std::fabs(cx) > std::fabs(dx) : std::fabs(std::fabs(cx) - std::fabs(dx)) <= e;
    bool hit = hitAcross;
    // Near the top and bottom the outline is almost flat and the horizontal distance misleads, so
    // the vertical one gets a say. With rx = 10, ry = 5, a point at dx = 4, dy = 5 is 4 off across
    // but about 0.42 off vertically.
    if (!hit) {
        const double cy = halfChord(ry, rx, dx);
        hit = fill ? std::fabs(cy) > std::fabs(dy) : std::fabs(std::fabs(cy) - std::fabs(dy)) <= e;
    }
    if (hit)
        hitId = piece;
    return hit;
}

bool HITPOINTSTUFF::TestRect(int16_t piece, const ERECT& rect64, bool fill)
{
    const int32_t l = HitRound64(rect64.left), t = HitRound64(rect64.top);
    const int32_t r = HitRound64(rect64.right), b = HitRound64(rect64.bottom);
    if (fill) {
        if (l <= x && x <= r && b <= y && y <= t) {
            hitId = piece;
            return true;
        }
        return false;
    }
    return TestLine(piece, l, b, l, t, false) || TestLine(piece, r, b, r, t, false) ||
           TestLine(piece, l, b, r, b, false) || TestLine(piece, l, t, r, t, false);
}

// ---- HITLINESTUFF ----------------------------------------------------------------

bool HITLINESTUFF::TestLine(int16_t, double fx1, double fy1, double fx2, double fy2, bool)
{
    const int64_t x1 = HitRound(fx1), y1 = HitRound(fy1), x2 = HitRound(fx2), y2 = HitRound(fy2);
    // A horizontal segment has no single crossing and would divide by zero. Both ends are
    // inclusive, so a corner exactly at y is reported by each sloping segment that meets there.
    if (y1 == y2 || y < std::min(y1, y2) || y > std::max(y1, y2) || !list)
        return false;
    // Integer division drops the fraction of the offset: from (0, 0) to (10, 4) at y = 3 it adds
    // 7, not 7.5.
    list->Add(int32_t(x1 + (y - y1) * (x2 - x1) / (y2 - y1)));
    return false;
}

bool HITLINESTUFF::TestEllipse(int16_t piece, double ex, double ey, double width, double height, bool fill)
{
    const double rx = width / 2.0;
    const double ry = height / 2.0;
    if (rx == 0.0 || ry == 0.0)
        return TestLine(piece, ex, ey, ex + width, ey + height, fill);
    const double dy = y - (ey + ry);
    if (std::fabs(dy) > std::fabs(ry) || !list)
        return false;
    const double q = ry * ry - dy * dy;
    const double m = q > 0.0 ? rx * std::sqrt(q) / ry : 0.0;
    // The list is not filled in order of x: a 20 by 10 box at (0, 0) with y = 8 adds 18, then 2.
    // At the very top or bottom both crossings coincide and one is added.
    list->Add(HitRound(ex + rx + m));
    if (m != 0.0)
        list->Add(HitRound(ex + rx - m));
    return false;
}

bool HITLINESTUFF::TestRect(int16_t piece, const ERECT& rect64, bool fill)
{
    const int32_t l = HitRound64(rect64.left), t = HitRound64(rect64.top);
    const int32_t r = HitRound64(rect64.right), b = HitRound64(rect64.bottom);
    // The two sides are enough, as TestLine would skip the horizontal top and bottom.
    TestLine(piece, l, b, l, t, fill);
    TestLine(piece, r, b, r, t, fill);
    return false;
}

// ---- HITYINTERCEPTSTUFF ----------------------------------------------------------

bool HITYINTERCEPTSTUFF::TestLine(int16_t, double fx1, double fy1, double fx2, double fy2, bool)
{
    const int64_t x1 = HitRound(fx1), y1 = HitRound(fy1), x2 = HitRound(fx2), y2 = HitRound(fy2);
    if (x < std::min(x1, x2) || x > std::max(x1, x2))
        return false;
    // A vertical segment has no single height at x, so it answers with that of its first end.
    y = x1 == x2 ? int32_t(y1) : int32_t(y1 + (x - x1) * (y2 - y1) / (x2 - x1));
    found = 1;
    return true;
}

bool HITYINTERCEPTSTUFF::TestEllipse(int16_t piece, double ex, double ey, double width, double height, bool fill)
{
    const double rx = width / 2.0;
    const double ry = height / 2.0;
    if (rx == 0.0 || ry == 0.0)
        return TestLine(piece, ex, ey, ex + width, ey + height, fill);
    const double dx = x - (ex + rx);
    if (std::fabs(dx) > std::fabs(rx))
        return false;
    const double q = 1.0 - (dx * dx) / (rx * rx);
    // The absolute half height picks the upper crossing even for a box with negative height, and
    // the clamp keeps rounding from giving sqrt a negative value.
    y = HitRound(ey + ry + std::fabs(ry) * std::sqrt(q > 0.0 ? q : 0.0));
    found = 1;
    return true;
}

bool HITYINTERCEPTSTUFF::TestRect(int16_t piece, const ERECT& rect64, bool fill)
{
    // Only the top edge is tried, since the answer wanted is the upper height.
    const int32_t l = HitRound64(rect64.left), t = HitRound64(rect64.top), r = HitRound64(rect64.right);
    return TestLine(piece, l, t, r, t, fill);
}

// ---- HITRECTSTUFF ----------------------------------------------------------------

bool HITRECTSTUFF::TestLine(int16_t, double x1, double y1, double x2, double y2, bool)
{
    // Once set, hit stays set and later segments are not examined.
    if (!hit)
        hit = SegmentMeetsRect(HitRound(x1), HitRound(y1), HitRound(x2), HitRound(y2), rect) ? 1 : 0;
    return hit != 0;
}

bool SegmentsIntersect(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3, int32_t x4,
                       int32_t y4)
{
    // Each segment's ends must not lie strictly on the same side of the other; a zero orientation
    // makes the product 0, which is how touching passes.
    return HitCcw(x1, y1, x2, y2, x3, y3) * HitCcw(x1, y1, x2, y2, x4, y4) <= 0 &&
           HitCcw(x3, y3, x4, y4, x1, y1) * HitCcw(x3, y3, x4, y4, x2, y2) <= 0;
}

bool SegmentMeetsRect(int32_t px, int32_t py, int32_t qx, int32_t qy, const ERECT& r)
{
    const int32_t a = HitRegionCode(px, py, r);
    const int32_t b = HitRegionCode(qx, qy, r);
    if (a != 0 && b != 0)
        return false;
    if (a == 0 && b == 0)
        return true;
    return SegmentsIntersect(px, py, qx, qy, r.left, r.bottom, r.left, r.top) ||
           SegmentsIntersect(px, py, qx, qy, r.right, r.bottom, r.right, r.top) ||
           SegmentsIntersect(px, py, qx, qy, r.left, r.top, r.right, r.top) ||
           SegmentsIntersect(px, py, qx, qy, r.left, r.bottom, r.right, r.bottom);
}

void UnscaleRectByPercent(ERECT& rect, float horizontalPercent, float verticalPercent)
{
    const auto unscale = [](int32_t& v, float percent) {
        // Scaling an empty marker would turn it into an ordinary coordinate.
        if (v == INT_MAX || v == INT_MIN || percent == 0.0f)
            return;
        v = RoundHalfAwayToInt32(double(v) * 100.0 / double(percent));
    };
    unscale(rect.left, horizontalPercent);
    unscale(rect.right, horizontalPercent);
    unscale(rect.top, verticalPercent);
    unscale(rect.bottom, verticalPercent);
}
