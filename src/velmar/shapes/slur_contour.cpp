/*
 * Bends a slur's Bézier curve until the obstacle points on its side no longer lie beyond it, or
 * until passes and raise limits run out. PrepareObstacles must run first: it leaves the list
 * sorted by x between the slur's two ends, the layout AvoidObstacles hands to AdjustSlurCurve.
 * There the points are reduced to a hull, the chord's angle is limited, and one strategy runs,
 * with the other following if it fails. Both work from one depth list, which CheckSlurClearance
 * refills at each test and which sets the size of the next move.
 */
#include "velmar/shapes/slur_contour.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

#include "velmar/options/slur_options.h"
#include "velmar/util/eangle.h"

namespace {

constexpr double kSlurContourPi = std::numbers::pi;

// Yields a factor of 1 or -1. Multiplying a y difference by it makes positive mean towards the
// slur's side, so the code below needs no separate branches for slurs above and below. A direction
// of 0 counts as above.
int32_t SlurContourSide(int32_t dir)
{
    return dir == -1 ? -1 : 1;
}

bool SlurContourByX(const EPOINT& a, const EPOINT& b)
{
    return a.x < b.x;
}

void SlurContourSortByX(EPOINT* points, int32_t count)
{
    // The sort is stable, so points that share an x keep their order.
    if (!std::is_sorted(points, points + count, SlurContourByX))
        std::stable_sort(points, points + count, SlurContourByX);
}

double SlurContourLength(const DPOINT& a, const DPOINT& b)
{
    return std::hypot(b.x - a.x, b.y - a.y);
}

// The angle of a vector in radians, in [-pi, pi).
double SlurContourAngle(double dx, double dy)
{
    double a = std::atan2(dy, dx);
    // atan2 can return exactly pi for a vector pointing straight left; folding it to -pi gives
    // that direction a single value.
    if (a >= kSlurContourPi)
        a -= 2.0 * kSlurContourPi;
    return a;
}

double SlurContourWrap(double a)
{
    // fmod keeps the sign of its argument, so a negative remainder needs one more full turn: -pi/2
    // becomes 3pi/2.
    a = std::fmod(a, 2.0 * kSlurContourPi);
    if (a < 0.0)
        a += 2.0 * kSlurContourPi;
    return a;
}

// Turns p about c by the angle (radians, counter-clockwise).
void SlurContourRotate(DPOINT& p, const DPOINT& c, double angle)
{
    const double dx = p.x - c.x;
    const double dy = p.y - c.y;
    const double cs = std::cos(angle);
    const double sn = std::sin(angle);
    p.x = c.x + dx * cs - dy * sn;
    p.y = c.y + dx * sn + dy * cs;
}

// The deepest entry of the depth list (the first on ties); depth 0 when the
// list is empty.
DPOINT SlurContourDeepest(const STVLIST<DPOINT>& depths)
{
    DPOINT best{0.0, 0.0};
    bool any = false;
    for (int32_t i = 0; i < depths.GetCount(); ++i) {
        const DPOINT& d = depths.GetItems()[i];
        // The flag lets the first entry win whatever its depth. Callers compare the resulting y
        // with 0, which also covers an empty list.
        if (!any || d.y > best.y) {
            best = d;
            any = true;
        }
    }
    return best;
}

// The end's y snapped to its staff's lines: relative to the staff origin,
// truncated, snapped, the origin added back.
double SlurContourSnapY(double y, const StaffSpec& spec, int32_t origin, int32_t dir)
{
    const int32_t relative = int32_t(y - origin);
    return double(spec.SnapToNearestLine(relative, dir, 0, SlurOptions.snapTolerance) + origin);
}

// Snaps both ends; a common change moves the whole curve.
void SlurContourSnapEnds(const SSDRAWCONTEXT_SLUR& context, FBezier& curve, int32_t dir)
{
    DPOINT p[4];
    curve.GetPoints(p);
    // Both changes are measured before either is applied, so moving one end cannot influence where
    // the other one snaps.
    const double dS = SlurContourSnapY(p[0].y, context.startStaffSpec, context.startStaffOrigin, dir) - p[0].y;
    const double dE = SlurContourSnapY(p[3].y, context.endStaffSpec, context.endStaffOrigin, dir) - p[3].y;
    if (dS == dE) {
        if (dS != 0.0)
            curve.Offset(0.0, dS);
        return;
    }
    if (dS != 0.0)
        curve.MoveStartVertically(dS);
    if (dE != 0.0)
        curve.MoveEndVertically(dE);
}

// Moves one end by dir t, onto a staff line when snapping is on.
void SlurContourRaiseEnd(const SSDRAWCONTEXT_SLUR& context, FBezier& curve, bool start, int32_t dir, double t,
                         double limitY)
{
    DPOINT p[4];
    curve.GetPoints(p);
    const double y = start ? p[0].y : p[3].y;
    double target = y + dir * t;
    if (SlurOptions.snapToStaffLines) {
        const double snapped = start ? SlurContourSnapY(target, context.startStaffSpec, context.startStaffOrigin, dir)
                                     : SlurContourSnapY(target, context.endStaffSpec, context.endStaffOrigin, dir);
        // A snap never carries an end past its raise limit.
        if (SlurOptions.reshapeFirst || dir * (snapped - limitY) <= 0.0)
            target = snapped;
    }
    if (start)
        curve.MoveStartVertically(target - y);
    else
        curve.MoveEndVertically(target - y);
}

// Whether an inner point stands higher over the chord than it lies along
// the chord from the nearer end (steeper than 45 degrees from that end).
bool ObstacleCrowdsAnEnd(const FBezier& curve, const EPOINT* w, int32_t m, int32_t dir)
{
    DPOINT p[4];
    curve.GetPoints(p);
    const double dx = p[3].x - p[0].x;
    const double dy = p[3].y - p[0].y;
    const double length = std::hypot(dx, dy);
    // A chord without length has no direction to project on, and the divisions below need a length
    // other than 0.
    if (length == 0.0)
        return false;
    for (int32_t i = 1; i + 1 < m; ++i) {
        const double u = double(w[i].x) - p[0].x;
        const double v = double(w[i].y) - p[0].y;
        // The point is split into its distance along the chord and its height over it. For a chord
        // from (0,0) to (100,0), dir 1 and the point (90,20), along is 90 and over is 20; the
        // nearer end is 10 away, so the point crowds it.
        const double along = (u * dx + v * dy) / length;
        const double over = dir * (v * dx - u * dy) / length;
        if (over > 0.0 && over > std::min(along, length - along))
            return true;
    }
    return false;
}

}  // namespace

// Divides dy by |dx| + |dy| and shifts the result by quadrant, which orders directions without
// trigonometry: right gives 0, up 1, left 2, down 3, and (1,-1) gives 3.5. Coincident points give
// 0.
double PseudoAngle(const EPOINT& from, const EPOINT& to)
{
    const double dx = double(to.x) - from.x;
    const double dy = double(to.y) - from.y;
    const double t = std::fabs(dx) + std::fabs(dy);
    const double r = t == 0.0 ? 0.0 : dy / t;
    if (dx < 0.0)
        return 2.0 - r;
    if (dy < 0.0)
        return r + 4.0;
    return r;
}

int32_t MirrorForSymmetry(EPOINT* w, int32_t k, double factor)
{
    if (k < 2 || factor == 0.0)
        return k;
    const int64_t dx = int64_t(w[k - 1].x) - w[0].x;
    // The chord's slope divides by dx, so a vertical chord is left without mirror images.
    if (dx == 0)
        return k;
    const int64_t dy = int64_t(w[k - 1].y) - w[0].y;
    for (int32_t i = 1; i <= k - 2; ++i) {
        const double u = double(w[i].x) - w[0].x;
        const double v = double(w[i].y) - w[0].y;
        // c is the chord's rise at this point and h the point's height over the chord. With ends
        // (0,0) and (100,20), the point (30,16) and factor 0.5, c is 6 and h is 10; the image
        // lands at (70,19), 5 above the chord's 14 there.
        const double c = u * double(dy) / double(dx);
        const double h = v - c;
        // Images go behind the last point, at k up to 2k - 3, so both ends stay readable in their
        // places until the loop is done.
        w[k + i - 1] = EPOINT{int32_t(w[k - 1].x - u), int32_t(w[k - 1].y + std::llround(factor * h - c))};
    }
    const int32_t total = 2 * k - 2;
    SlurContourSortByX(w, total);
    int32_t kept = 1;
    for (int32_t i = 1; i < total; ++i) {
        if (w[i].x == w[kept - 1].x && w[i].y == w[kept - 1].y)
            continue;
        w[kept++] = w[i];
    }
    return kept;
}

// Starts at the lowest point and keeps taking the candidate with the smallest pseudo angle above
// the previous one, so the walk turns counter-clockwise. Finished hull points collect at the front
// of the array, in walk order until the final sort.
int32_t ConvexHullByX(EPOINT* w, int32_t k)
{
    if (k <= 0)
        return 0;
    int32_t s = 0;
    for (int32_t i = 1; i < k; ++i) {
        // On equal heights the later point wins. In a list sorted by x that is the rightmost, so
        // no hull edge has to leave it at angle 0, which the walk would skip.
        if (w[i].y <= w[s].y)
            s = i;
    }
    // The copy of the starting point lets the walk recognise that it has come full circle.
    w[k] = w[s];
    double previous = 0.0;
    int32_t i = 0;
    // At most k + 1 steps, and a step that finds no candidate ends the walk:
    // a copy of the lowest point in the list can take the sentinel's place.
    for (int32_t step = 0;; ++step) {
        std::swap(w[i], w[s]);
        int32_t best = -1;
        // Pseudo angles stay below 4, so the first candidate past the previous angle is accepted.
        double bestAngle = 4.0;
        for (int32_t j = i + 1; j <= k; ++j) {
            const double a = PseudoAngle(w[i], w[j]);
            if (a <= previous)
                continue;
            if (a < bestAngle) {
                best = j;
                bestAngle = a;
            } else if (a == bestAngle && best >= 0) {
                // Among points in the same direction the farthest is taken, which drops those
                // lying in the middle of a hull edge.
                const bool farther = w[j].x != w[best].x ? std::abs(w[j].x - w[i].x) > std::abs(w[best].x - w[i].x)
                                                         : std::abs(w[j].y - w[i].y) > std::abs(w[best].y - w[i].y);
                if (farther)
                    best = j;
            }
        }
        // Reaching the sentinel closes the hull. A closing edge that runs due right has angle 0
        // and yields no candidate, which ends the walk too: (0,0), (50,30), (100,0) finishes that
        // way with all three points kept.
        if (best < 0 || best == k || step >= k)
            break;
        previous = bestAngle;
        s = best;
        ++i;
    }
    SlurContourSortByX(w, i + 1);
    return i + 1;
}

// The end that already lies farther to the slur's side is the pivot, so the other end moves
// towards that side. For a slur above with a rising chord the end stays and the start goes up.
bool LimitSlurAngle(const SSDRAWCONTEXT_SLUR& context, FBezier& curve, int32_t dir)
{
    dir = SlurContourSide(dir);
    DPOINT p[4];
    curve.GetPoints(p);
    // The option counts hundredths of a degree: 3000 allows 30 degrees, so a chord rising at 45 is
    // turned back by 15.
    const double limit = SlurOptions.angleLimit / 100.0;
    const double a = SlurContourAngle(p[3].x - p[0].x, p[3].y - p[0].y) * 180.0 / kSlurContourPi;
    bool pivoted = false;
    if (limit < a && a < 180.0 - limit) {
        // Rising too steeply: turn the chord back down.
        const EANGLE turn = EANGLE::FromRadians((a - limit) * kSlurContourPi / 180.0);
        pivoted = dir == 1 ? curve.PivotAboutEnd(turn, -1) : curve.PivotAboutStart(turn, -1);
    } else if (limit - 180.0 < a && a < -limit) {
        const EANGLE turn = EANGLE::FromRadians((-a - limit) * kSlurContourPi / 180.0);
        pivoted = dir == 1 ? curve.PivotAboutStart(turn, 1) : curve.PivotAboutEnd(turn, 1);
    }
    if (pivoted && SlurOptions.snapToStaffLines)
        SlurContourSnapEnds(context, curve, dir);
    return pivoted;
}

// Walks the points and the flattened curve together, so the points must be sorted by x. Without a
// depth list the first point beyond the curve settles the answer.
bool CheckSlurClearance(const FBezier& curve, const EPOINT* w, int32_t count, int32_t dir, STVLIST<DPOINT>* depths)
{
    dir = SlurContourSide(dir);
    // Cleared on entry, so the list describes the latest test and nothing earlier.
    if (depths)
        depths->SetCount(0);
    STVLIST<DPOINT> line;
    curve.Flatten(line);
    const int32_t k = line.GetCount();
    const DPOINT* c = line.GetItems();
    bool failed = false;
    int32_t j = 0;
    for (int32_t i = 0; i < count; ++i) {
        const double wx = w[i].x;
        const double wy = w[i].y;
        while (j < k && wx >= c[j].x)
            ++j;
        // Points left of the curve's first vertex, or at or past its last, have no segment over
        // them and are not tested; this passes over the slur's own ends.
        if (j == 0 || j == k)
            continue;
        const double e = (wy - c[j - 1].y) * dir;
        const double f = (wy - c[j].y) * dir;
        if (e <= 0.0 && f <= 0.0)
            continue;
        if (e > 0.0 && f > 0.0 && !depths)
            return false;
        const double g = (c[j].y - c[j - 1].y) * dir;
        const double h = wx - c[j - 1].x;
        const double s = c[j].x - c[j - 1].x;
        // Compares the point with the segment's height at its x, multiplied out to avoid a
        // division. For the segment (0,0) to (10,10) and the point (4,7) with dir 1, 70 exceeds 40
        // and the recorded depth is 7 - 4 = 3.
        if (e * s > g * h) {
            if (!depths)
                return false;
            failed = true;
            depths->Add(DPOINT{wx, e - (s == 0.0 ? e : g * h / s)});
        }
    }
    return !failed;
}

bool RaiseSlurEnds(const SSDRAWCONTEXT_SLUR& context, FBezier& curve, const EPOINT* w, int32_t m, int32_t dir,
                   STVLIST<DPOINT>& depths)
{
    dir = SlurContourSide(dir);
    DPOINT p[4];
    curve.GetPoints(p);
    const double cap = SlurOptions.endRaiseLimit / 64;
    // The limits are fixed from the ends as they stand on entry, so both stages below draw on the
    // same allowance.
    const double ls = p[0].y + dir * cap;
    const double le = p[3].y + dir * cap;
    const bool limited = !SlurOptions.reshapeFirst;

    const DPOINT deepest = SlurContourDeepest(depths);
    if (deepest.y != 0.0) {
        const double r = (p[3].y - p[0].y) * dir;
        const double toEnd = p[3].x - deepest.x;
        double t = toEnd == 0.0 ? deepest.y : deepest.y * (p[3].x - p[0].x) / toEnd;
        // A positive r means the start lags behind the end on the slur's side. The start alone is
        // raised first, by no more than r, which levels the chord instead of tilting it the other
        // way.
        if (r > 0.0) {
            t = std::min(t, r);
            if (limited)
                t = std::min(t, std::max(0.0, dir * (ls - p[0].y)));
            if (t != 0.0)
                SlurContourRaiseEnd(context, curve, true, dir, t, ls);
        } else if (r < 0.0) {
            t = std::min(t, -r);
            if (limited)
                t = std::min(t, std::max(0.0, dir * (le - p[3].y)));
            if (t != 0.0)
                SlurContourRaiseEnd(context, curve, false, dir, t, le);
        }
    }
    // Besides testing, this refills the depths that the second stage reads.
    if (CheckSlurClearance(curve, w, m, dir, &depths))
        return true;

    const double d2 = SlurContourDeepest(depths).y;
    if (d2 != 0.0) {
        curve.GetPoints(p);
        double a = d2;
        double b = d2;
        if (limited) {
            // Each end gets what is left of its own allowance. With a cap of 20, a start already
            // raised by 15 and a remaining depth of 10, the start moves 5 and the end 10.
            a = std::min(a, std::max(0.0, dir * (ls - p[0].y)));
            b = std::min(b, std::max(0.0, dir * (le - p[3].y)));
        }
        bool moved = false;
        if (a != b) {
            if (a != 0.0) {
                curve.MoveStartVertically(dir * a);
                moved = true;
            }
            if (b != 0.0) {
                curve.MoveEndVertically(dir * b);
                moved = true;
            }
        } else if (a != 0.0) {
            // Equal raises shift the whole curve, which keeps its shape.
            curve.Offset(0.0, dir * a);
            moved = true;
        }
        if (moved && SlurOptions.snapToStaffLines) {
            const FBezier unsnapped = curve;
            SlurContourSnapEnds(context, curve, dir);
            if (limited) {
                // A snap never carries an end past its raise limit.
                curve.GetPoints(p);
                if (dir * (p[0].y - ls) > 0.0 || dir * (p[3].y - le) > 0.0)
                    curve = unsnapped;
            }
        }
    }
    // On failure the depths left here are the ones ReshapeSlurControls starts from.
    return CheckSlurClearance(curve, w, m, dir, &depths);
}

bool ReshapeSlurControls(FBezier& curve, const EPOINT* w, int32_t m, int32_t dir, STVLIST<DPOINT>& depths)
{
    dir = SlurContourSide(dir);
    DPOINT p[4];
    curve.GetPoints(p);
    bool rotated = false;

    // Start tangent: turned up to the first point that rises above it.
    const double u0 = SlurContourAngle(p[1].x - p[0].x, dir * (p[1].y - p[0].y));
    for (int32_t i = 0; i < m; ++i) {
        if (w[i].x <= p[0].x)
            continue;
        const double a = SlurContourAngle(w[i].x - p[0].x, dir * (w[i].y - p[0].y));
        if (a > u0) {
            // The angles were measured with y multiplied by dir, so the turn is multiplied by dir
            // again to get back to page orientation. The end tangent mirrors this with -dir.
            SlurContourRotate(p[1], p[0], (a - u0) * dir);
            rotated = true;
            break;
        }
    }
    // End tangent, from the end backwards.
    const double u3 = SlurContourAngle(p[3].x - p[2].x, dir * (p[2].y - p[3].y));
    for (int32_t i = m - 1; i >= 0; --i) {
        if (w[i].x >= p[3].x)
            continue;
        const double a = SlurContourAngle(p[3].x - w[i].x, dir * (w[i].y - p[3].y));
        if (a > u3) {
            SlurContourRotate(p[2], p[3], (a - u3) * -dir);
            rotated = true;
            break;
        }
    }
    if (rotated) {
        curve.SetPoints(p);
        if (CheckSlurClearance(curve, w, m, dir, &depths))
            return true;
    }

    // Controls behind their ends point straight to the slur's side.
    if (p[0].x > p[1].x)
        p[1] = DPOINT{p[0].x, p[0].y + dir * SlurContourLength(p[0], p[1])};
    // The handle keeps its length: with dir 1, a control 5 to the right of the end and 12 above it
    // moves to 13 straight above.
    if (p[2].x > p[3].x)
        p[2] = DPOINT{p[3].x, p[3].y + dir * SlurContourLength(p[3], p[2])};
    curve.SetPoints(p);

    const double alpha = SlurContourWrap(SlurContourAngle(p[1].x - p[0].x, dir * (p[1].y - p[0].y)) -
                                         SlurContourAngle(p[3].x - p[0].x, dir * (p[3].y - p[0].y)));
    const double beta = SlurContourWrap(SlurContourAngle(p[3].x - p[2].x, dir * (p[2].y - p[3].y)) -
                                        SlurContourAngle(p[3].x - p[0].x, dir * (p[0].y - p[3].y)));
    // alpha and beta are the angles between the chord and the tangents at the start and the end;
    // gamma is the third angle of that triangle. Angles of 40 and 60 degrees leave 80 at the apex;
    // a sum of 180 or more leaves no apex on the slur's side.
    const double gamma = kSlurContourPi - SlurContourWrap(alpha + beta);

    double lim = SlurOptions.controlLimit / 64;
    // The percentage counts in hundredths: 2500 on a chord of 400 allows the controls 100.
    if (SlurOptions.controlLimitBySpan)
        lim = SlurContourLength(p[0], p[3]) * SlurOptions.controlLimitPercent / 10000.0;
    const double ly1 = p[1].y + dir * lim;
    const double ly2 = p[2].y + dir * lim;
    // s and t no greater than what keeps the controls within their limits.
    auto limitRaises = [&](double& s, double& t) {
        // The controls are bounded when reshapeFirst is set, the ends in RaiseSlurEnds when it is
        // not, so one of the two strategies stays free of its limit.
        if (!SlurOptions.reshapeFirst)
            return;
        if (dir * (p[1].y + dir * s - ly1) > 0.0)
            s = dir * (ly1 - p[1].y);
        if (dir * (p[2].y + dir * t - ly2) > 0.0)
            t = dir * (ly2 - p[2].y);
    };

    if (gamma <= 0.0 || std::sin(gamma) == 0.0) {
        // The tangents do not meet in front of the chord: raise both controls.
        for (int32_t pass = 0; pass < kSlurReshapePasses; ++pass) {
            // Raising both controls of a cubic Bézier by r lifts its middle by 3/4 r, hence the
            // 4/3: a depth of 6 gives a raise of 8. Nearer the ends the lift is smaller, so
            // further passes may be needed.
            const double r = 4.0 / 3.0 * SlurContourDeepest(depths).y;
            if (r == 0.0)
                break;
            double s = r;
            double t = r;
            limitRaises(s, t);
            // Both controls have reached their limits, and more passes would change nothing.
            if (s <= 0.0 && t <= 0.0)
                break;
            if (s > 0.0)
                p[1].y += dir * s;
            if (t > 0.0)
                p[2].y += dir * t;
            curve.SetPoints(p);
            if (CheckSlurClearance(curve, w, m, dir, &depths))
                return true;
        }
        return false;
    }

    // The tangents meet at an apex: raise it and the controls with it.
    const double length = SlurContourLength(p[0], p[3]);
    // Law of sines: dA3 is the distance from the apex to the end, dA0 from the apex to the start.
    double dA3 = length * std::sin(alpha) / std::sin(gamma);
    double dA0 = length * std::sin(beta) / std::sin(gamma);
    DPOINT apex = p[3];
    const double tangent = SlurContourLength(p[3], p[2]);
    if (tangent != 0.0) {
        apex.x = p[3].x + (p[2].x - p[3].x) * dA3 / tangent;
        apex.y = p[3].y + (p[2].y - p[3].y) * dA3 / tangent;
    }
    for (int32_t pass = 0; pass < kSlurReshapePasses; ++pass) {
        const double d1 = SlurContourLength(p[0], p[1]);
        const double d2 = SlurContourLength(p[3], p[2]);
        // A control beyond the apex is pulled back to it, so the two handles do not cross.
        if (d1 > dA0)
            p[1] = apex;
        if (d2 > dA3)
            p[2] = apex;
        const double r = 4.0 / 3.0 * SlurContourDeepest(depths).y;
        if (r == 0.0)
            break;
        double k = 0.0;
        double s = 0.0;
        double t = 0.0;
        // The control that sits relatively nearer to the apex gets the full raise, and the other a
        // share that keeps its place along its tangent. With d1 50, dA0 100, d2 40, dA3 160 and r
        // 6, the apex rises 12, the start control 6 and the end control 3.
        if (d2 * dA0 <= d1 * dA3) {
            k = d1 == 0.0 ? r : r * dA0 / d1;
            apex.y += dir * k;
            s = r;
            t = dA3 == 0.0 ? r : k * d2 / dA3;
        } else {
            // d2 is not 0 here unless a tangent distance is negative: guard it
            // as d1 is guarded above.
            k = d2 == 0.0 ? r : r * dA3 / d2;
            apex.y += dir * k;
            s = dA0 == 0.0 ? r : k * d1 / dA0;
            t = r;
        }
        limitRaises(s, t);
        if (s <= 0.0 && t <= 0.0)
            break;
        if (s > 0.0)
            p[1].y += dir * s;
        if (t > 0.0)
            p[2].y += dir * t;
        // The apex has moved, so its distances to both ends are measured again for the next pass.
        dA3 = SlurContourLength(apex, p[3]);
        dA0 = SlurContourLength(apex, p[0]);
        curve.SetPoints(p);
        if (CheckSlurClearance(curve, w, m, dir, &depths))
            return true;
    }
    return false;
}

bool AdjustSlurCurve(const SSDRAWCONTEXT_SLUR& context, int32_t dir, int32_t n, const EPOINT* q, FBezier& curve)
{
    dir = SlurContourSide(dir);
    if (n <= 1 || !q)
        return false;
    // Mirroring at most n points fills up to 2n - 2 places and the hull adds its sentinel, so the
    // buffer never has to grow.
    std::vector<EPOINT> w(size_t(2 * n + 1));
    int32_t m = 0;
    w[m++] = q[0];
    const EPOINT& first = q[0];
    const EPOINT& last = q[n - 1];
    for (int32_t j = 1; j <= n - 2; ++j) {
        if (q[j].x < first.x || q[j].x > last.x)
            continue;
        // The sign tells on which side of the chord the point lies; 64-bit factors keep the
        // product of two coordinate differences from overflowing 32 bits. Points on the chord
        // itself give 0 and are dropped.
        const int64_t cross = (int64_t(q[j].y) - first.y) * (int64_t(last.x) - first.x) -
                              (int64_t(q[j].x) - first.x) * (int64_t(last.y) - first.y);
        if (dir * cross > 0)
            w[m++] = q[j];
    }
    w[m++] = last;
    m = MirrorForSymmetry(w.data(), m, SlurOptions.symmetry / 10000.0);
    m = ConvexHullByX(w.data(), m);
    // Nothing but the two ends is left. This return comes before LimitSlurAngle, so the curve is
    // still untouched.
    if (m <= 2)
        return false;
    LimitSlurAngle(context, curve, dir);
    STVLIST<DPOINT> depths;
    if (CheckSlurClearance(curve, w.data(), m, dir, &depths))
        return true;
    // An obstacle that stands higher over the chord than it lies from the
    // nearer end (a high note just before the end, or its mirror image just
    // after the start) would turn the tangents almost upright: raising the
    // ends clears it with a flatter arch, so that comes first then.
    if (SlurOptions.reshapeFirst && !ObstacleCrowdsAnEnd(curve, w.data(), m, dir)) {
        // The second strategy continues from the curve and the depths the first one left, not from
        // the original curve.
        if (!ReshapeSlurControls(curve, w.data(), m, dir, depths))
            RaiseSlurEnds(context, curve, w.data(), m, dir, depths);
    } else if (!RaiseSlurEnds(context, curve, w.data(), m, dir, depths)) {
        ReshapeSlurControls(curve, w.data(), m, dir, depths);
    }
    return true;
}

// ---- The context's part -------------------------------------------------------

void SSDRAWCONTEXT_SLUR::PrepareObstacles(const EPOINT& start, const EPOINT& end)
{
    // Sorting comes before the ends are added, and the removal runs backwards so that the
    // remaining indexes stay valid. Points exactly at an end's x go too, which keeps the ends
    // first and last.
    SlurContourSortByX(obstacles.GetItems(), obstacles.GetCount());
    for (int32_t i = obstacles.GetCount() - 1; i >= 0; --i) {
        const EPOINT& point = obstacles.GetItems()[i];
        if (!(point.x > start.x && point.x < end.x))
            obstacles.RemoveAt(i);
    }
    obstacles.InsertAt(0, 1, &start);
    obstacles.Add(end);
}

// Takes the first and last list items for the slur's ends, so it relies on PrepareObstacles having
// run.
bool SSDRAWCONTEXT_SLUR::AvoidObstacles(FBezier& curve)
{
    if (obstacles.GetCount() < 2)
        return false;
    return AdjustSlurCurve(*this, direction, obstacles.GetCount(), obstacles.GetItems(), curve);
}
