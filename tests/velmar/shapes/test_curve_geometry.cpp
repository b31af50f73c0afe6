// Curve geometry: relative points, slur outlines, lengths and parameters,
// recorded paths and the horizontal crossing test.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "velmar/shapes/poly_curve.h"
#include "velmar/util/engine_math.h"

namespace curve_geometry_test {

// Checks curves, slurs and recorded paths by running one operation at a time and comparing the
// points, lengths or bounds with values worked out by hand. A symmetric arch from (0, 0) to (100,
// 0) is the shared input; its middle is (50, 30), at three quarters of the control height. It is
// constant, so no test can change it for another. Y grows upward here, so the top of a box is its
// larger y.
const DPOINT kArchUp[4] = {{0, 0}, {25, 40}, {75, 40}, {100, 0}};

// Measures with the fine tolerance 0.01, as the reference length for results reached by halving or
// with another tolerance.
double CurveTestLength(const DPOINT p[4])
{
    BezierPoints b;
    for (int k = 0; k < 4; ++k)
        b.p[k] = p[k];
    return b.ArcLength(0.01);
}

}  // namespace curve_geometry_test

using namespace curve_geometry_test;

TEST(CurveGeometry, RelativePointsResolveCumulativelyAndBoundsUseACopy)
{
    // The last three points are offsets, each from the point before: (10, 10), then (15, 15), (20,
    // 10) and (30, 10). SetRelative(1) marks them as such without converting them, while
    // SetRelative(0) adds them up in place.
    FBezier curve(DPOINT{10, 10}, DPOINT{5, 5}, DPOINT{5, -5}, DPOINT{10, 0});
    curve.SetRelative(1);
    EXPECT_EQ(curve.relative, 1);
    DRECT box;
    curve.GetControlBounds(box);
    EXPECT_DOUBLE_EQ(box.left, 10);
    EXPECT_DOUBLE_EQ(box.right, 30);
    EXPECT_DOUBLE_EQ(box.top, 15);
    EXPECT_DOUBLE_EQ(box.bottom, 10);
    DPOINT stored[4];
    curve.GetPoints(stored);
    EXPECT_DOUBLE_EQ(stored[3].x, 10);  // still relative
    curve.SetRelative(0);
    EXPECT_EQ(curve.relative, 0);
    EXPECT_DOUBLE_EQ(curve.points[1].x, 15);
    EXPECT_DOUBLE_EQ(curve.points[2].x, 20);
    EXPECT_DOUBLE_EQ(curve.points[3].x, 30);
    EXPECT_DOUBLE_EQ(curve.points[3].y, 10);
}

TEST(CurveGeometry, SlurTipsFollowTheSignOfTheStartOffset)
{
    struct Case {
        int16_t startV, endV;
        bool tipsInside;
    } cases[] = {{6, 6, true}, {6, -6, true}, {-6, 6, false}, {-6, -6, false}};
    // The mixed pairs show which offset decides: (6, -6) behaves like (6, 6), so the sign at the
    // start sets the side for both tips.
    for (const Case& c : cases) {
        const int16_t s[2] = {0, c.startV}, e[2] = {0, c.endV};
        const FSlur slur(kArchUp, s, e, 2.0, 0);
        EXPECT_TRUE(slur.ArcsLeft());
        DPOINT q[4];
        slur.GetInnerPoints(q);
        // The arch bulges upward: inside the arc the tips turn below the ends,
        // under the outer curve.
        EXPECT_EQ(q[3].y < 0.0, c.tipsInside) << c.startV << "," << c.endV;
        EXPECT_EQ(q[0].y < 0.0, c.tipsInside) << c.startV << "," << c.endV;
        // The inner curve runs back from the end to the start, so q[3] belongs to the outer start
        // (0, 0) and lies at the tip width of 2 from it.
        EXPECT_NEAR(std::hypot(q[3].x, q[3].y), 2.0, 1e-3);
    }
}

TEST(CurveGeometry, PositiveSlurOffsetsPullTheInnerControlsTowardTheChord)
{
    const int16_t s[2] = {0, 6}, e[2] = {0, 6};
    FSlur slur(kArchUp, s, e, 1.0, 0);
    // The offset of 6 comes off the outer control height: 40 - 6 = 34.
    EXPECT_DOUBLE_EQ(slur.inner[2].y, 34.0);
    EXPECT_DOUBLE_EQ(slur.inner[1].y, 34.0);
    // Reverse swaps only the outer curve; the inner one follows at Recompute.
    slur.Reverse();
    EXPECT_DOUBLE_EQ(slur.points[0].x, 100.0);
    EXPECT_NEAR(slur.inner[3].x, 0.0, 1.0);
    // After Reverse the two curves disagree about direction until this call, so it has to come
    // before anything that uses the inner curve.
    slur.Recompute();
    EXPECT_NEAR(slur.inner[3].x, 100.0, 1.0);

    ePolyCurve path;
    slur.AppendOutline(path);
    ASSERT_EQ(path.Count(), 5);
    EXPECT_EQ(path.GetOps()[0].kind, ePolyCurve::kMove);
    EXPECT_EQ(path.GetOps()[4].kind, ePolyCurve::kLine);
}

TEST(CurveGeometry, ArcLengthOfALineAndHalvesMatch)
{
    BezierPoints line;
    line.p[0] = {0, 0};
    line.p[1] = {10, 0};
    line.p[2] = {20, 0};
    line.p[3] = {30, 0};
    EXPECT_DOUBLE_EQ(line.ArcLength(0.1), 30.0);
    const double whole = CurveTestLength(kArchUp);
    BezierPoints arch, first, second;
    for (int k = 0; k < 4; ++k)
        arch.p[k] = kArchUp[k];
    arch.SplitHalf(first, second);
    EXPECT_NEAR(first.ArcLength(0.01) + second.ArcLength(0.01), whole, 0.05);
    EXPECT_DOUBLE_EQ(first.p[3].x, 50.0);
    EXPECT_DOUBLE_EQ(first.p[3].y, 30.0);

    BezierPoints kept = arch, head;
    // SplitAt hands the part before the parameter to its argument and leaves the rest in the
    // object itself, so the curve it is called on changes.
    kept.SplitAt(0.5, head);
    EXPECT_DOUBLE_EQ(head.p[3].x, first.p[3].x);
    EXPECT_DOUBLE_EQ(kept.p[1].x, second.p[1].x);
}

TEST(CurveGeometry, ParameterPastTheEndIsOneAndConsumesTheWholeCurve)
{
    BezierPoints arch;
    for (int k = 0; k < 4; ++k)
        arch.p[k] = kArchUp[k];
    const double whole = arch.ArcLength(0.5);
    double length = 1000.0;
    EXPECT_DOUBLE_EQ(arch.ParameterAtLength(length, 0.5), 1.0);
    // The length is passed by reference and reduced by what the curve used up. What remains can be
    // carried on to a following curve.
    EXPECT_NEAR(length, 1000.0 - whole, 1.0);

    BezierPoints line;
    line.p[0] = {0, 0};
    line.p[1] = {10, 0};
    line.p[2] = {20, 0};
    line.p[3] = {30, 0};
    // The whole-number form consumes its argument too: 15 of 30 units gives parameter 0.5 and
    // leaves 0.
    uint32_t half = 15;
    EXPECT_NEAR(line.ParameterAtLength(half), 0.5, 1e-3);
    EXPECT_EQ(half, 0u);
}

TEST(CurveGeometry, CurvesWithPointsThatAreNotFiniteEndAtOnce)
{
    const double bad[] = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()};
    for (double v : bad) {
        BezierPoints curve;
        curve.p[0] = {0, 0};
        curve.p[1] = {v, 5};
        curve.p[2] = {20, 5};
        curve.p[3] = {30, 0};
        EXPECT_EQ(curve.ArcLength(0.0), 0.0);
        double length = 10.0;
        // A curve that cannot be measured uses up none of the length, so the 10 comes back
        // untouched.
        EXPECT_EQ(curve.ParameterAtLength(length, 0.0), 0.0);
        EXPECT_EQ(length, 10.0);
    }
    // A tolerance of zero still ends: halving stops at the depth limit.
    BezierPoints arch;
    for (int k = 0; k < 4; ++k)
        arch.p[k] = kArchUp[k];
    EXPECT_NEAR(arch.ArcLength(0.0), CurveTestLength(kArchUp), 0.05);
    double length = 50.0;
    const double t = arch.ParameterAtLength(length, 0.0);
    // The arch is longer than its chord of 100 and shorter than its control polygon of about 144,
    // so 50 units end between 35 and 50 percent of the way along. The wide limits allow for that.
    EXPECT_GT(t, 0.3);
    EXPECT_LT(t, 0.7);
}

TEST(CurveGeometry, RotationsAndPivots)
{
    FBezier curve(DPOINT{0, 0}, DPOINT{10, 10}, DPOINT{20, 10}, DPOINT{30, 0});
    // A zero angle returns false, which tells the caller that nothing was turned.
    EXPECT_FALSE(curve.Rotate(DPOINT{0, 0}, EANGLE(), 1));
    EXPECT_TRUE(curve.RotateAboutStart(EANGLE::FromRadians(kEnginePi / 2), 1));
    EXPECT_NEAR(curve.points[3].x, 0.0, 1e-3);
    EXPECT_NEAR(curve.points[3].y, 30.0, 1e-3);

    FBezier pivot(DPOINT{0, 0}, DPOINT{10, 10}, DPOINT{20, 10}, DPOINT{30, 0});
    EXPECT_FALSE(pivot.PivotAboutStart(EANGLE(), 1));
    EXPECT_TRUE(pivot.PivotAboutStart(EANGLE::FromRadians(kEnginePi / 4), 1));
    EXPECT_NEAR(pivot.points[3].x, 30.0, 1e-9);  // keeps its horizontal distance
    // Pivoting shears the curve instead of turning it: x stays 30 and y becomes 30 * tan(45
    // degrees) = 30. A rotation would have shortened x.
    EXPECT_NEAR(pivot.points[3].y, 30.0, 1e-3);

    FBezier lifted(DPOINT{0, 0}, DPOINT{10, 10}, DPOINT{20, 10}, DPOINT{30, 0});
    lifted.MoveEndVertically(10.0);
    EXPECT_NEAR(lifted.points[3].x, 30.0, 1e-3);
    EXPECT_NEAR(lifted.points[3].y, 10.0, 1e-3);
    // A height that is not a number is ignored, and the end keeps its earlier 10.
    lifted.MoveEndVertically(std::numeric_limits<double>::quiet_NaN());
    EXPECT_NEAR(lifted.points[3].y, 10.0, 1e-3);
}

TEST(CurveGeometry, RecordedPaths)
{
    ePolyCurve path;
    // A curve needs a current point, so without a move before it nothing is recorded.
    path.CurveTo(DPOINT{1, 1}, DPOINT{2, 2}, DPOINT{3, 3});
    EXPECT_EQ(path.Count(), 0);
    path.MoveTo(DPOINT{1, 1});
    // A second move in a row replaces the first, which leaves one operation.
    path.MoveTo(DPOINT{2, 2});
    EXPECT_EQ(path.Count(), 1);
    path.TrimTrailingMoves();
    EXPECT_EQ(path.Count(), 0);

    path.AppendBezier(FBezier(DPOINT{0, 0}, DPOINT{0, 50}, DPOINT{10, -20}, DPOINT{10, 0}));
    ASSERT_EQ(path.Count(), 2);
    DRECT box;
    path.GetBounds(box);
    // The bounds cover the control points, not the drawn curve, which stays well below 50.
    EXPECT_DOUBLE_EQ(box.top, 50);
    EXPECT_DOUBLE_EQ(box.bottom, -20);
    DPOINT current;
    path.GetCurrentPoint(current);
    EXPECT_DOUBLE_EQ(current.x, 10);

    ePolyCurve lines;
    // Unlike a curve, a line is recorded without a move before it. Its x of 5 sets the right of
    // the box, while the left stays at the 0 passed in.
    lines.LineTo(DPOINT{5, 5});
    DRECT given{0, 10, 1, 0};
    lines.GetBounds(given);
    EXPECT_DOUBLE_EQ(given.left, 0);
    EXPECT_DOUBLE_EQ(given.right, 5);
}

TEST(CurveGeometry, SegmentCrossingAHorizontal)
{
    float x = 0;
    EXPECT_FALSE(SegmentCrossesHorizontal(&x, false, 0, 5, 100, 0, 0, 10, 4));
    // A segment that lies along the horizontal does not count as crossing it.
    EXPECT_FALSE(SegmentCrossesHorizontal(&x, false, 0, 5, 100, 0, 5, 10, 5));
    // The hit at x 5 lies beyond the limit of 1, yet with the flag set and no place for the result
    // the answer is still true. The last call, with the flag off and a limit of 4, is refused.
    EXPECT_TRUE(SegmentCrossesHorizontal(nullptr, true, 0, 5, 1, 0, 0, 10, 10));
    EXPECT_TRUE(SegmentCrossesHorizontal(&x, false, 0, 5, 100, 0, 0, 10, 10));
    EXPECT_FLOAT_EQ(x, 5.0f);
    EXPECT_FALSE(SegmentCrossesHorizontal(&x, false, 0, 5, 4, 0, 0, 10, 10));
}
