// The contour of an entry-attached slur: once its ends and first curve are
// known, the curve is bent so that none of the obstacle points the analysis
// gathered lies beyond it. Obstacles are mirrored about the chord's middle to
// keep the slur symmetric and reduced to their convex hull; the chord's
// steepness is limited and the ends snap to staff lines; then the ends are
// raised or the control points turned and raised. All in VVPU, y up.
#pragma once

#include <cstdint>

#include "velmar/shapes/poly_curve.h"
#include "velmar/shapes/smart_shape_context.h"
#include "velmar/util/stvlist.h"

// Bends the curve clear of the points Q0 .. Qn-1 (Q0 the start, Qn-1 the
// end, sorted by x) on the slur's side (dir -1 below, anything else above).
// True when an obstacle lay on that side, whether or not the curve could be
// cleared of it; false, the curve unchanged, otherwise.
bool AdjustSlurCurve(const SSDRAWCONTEXT_SLUR& context, int32_t dir, int32_t n, const EPOINT* points,
                     FBezier& curve);
// Adds the mirror images of the inner points through the chord's middle with
// their heights above the chord scaled by the factor, sorts by x and drops
// repeated points; the new count. W needs room for 2k - 2 points.
int32_t MirrorForSymmetry(EPOINT* points, int32_t count, double factor);
// The convex hull by gift wrapping, sorted by x, at the front of the array;
// the hull's count. W needs room for one more point (the sentinel).
int32_t ConvexHullByX(EPOINT* points, int32_t count);
// A monotone stand-in for the angle from a to b, in [0, 4).
double PseudoAngle(const EPOINT& from, const EPOINT& to);
// Pivots a chord steeper than the angle limit about one end and snaps the
// ends to staff lines; true when it pivoted.
bool LimitSlurAngle(const SSDRAWCONTEXT_SLUR& context, FBezier& curve, int32_t dir);
// True when no point lies beyond the curve. With a depth list, every point
// beyond is recorded there as (x, depth) and the test goes on.
bool CheckSlurClearance(const FBezier& curve, const EPOINT* points, int32_t count, int32_t dir,
                        STVLIST<DPOINT>* depths);
// The two strategies: raise the ends, or turn and raise the control points.
// True when the curve ends clear of the points.
bool RaiseSlurEnds(const SSDRAWCONTEXT_SLUR& context, FBezier& curve, const EPOINT* points, int32_t count,
                   int32_t dir, STVLIST<DPOINT>& depths);
bool ReshapeSlurControls(FBezier& curve, const EPOINT* points, int32_t count, int32_t dir, STVLIST<DPOINT>& depths);

// The number of reshaping passes tried before the curve is left as reached.
constexpr int32_t kSlurReshapePasses = 10;
