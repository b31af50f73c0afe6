// Slur contour: obstacle points mirrored for symmetry and reduced to their
// hull, the chord's angle limited, the clearance test with its depth list,
// and the two reshaping strategies (raising the ends, raising the controls).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

#include "velmar/options/slur_options.h"
#include "support/screen_surface.h"
#include "velmar/shapes/slur_contour.h"

namespace slur_contour_test {

constexpr int16_t kSlurContourFont = 31077;

using ContourXY = std::pair<int32_t, int32_t>;

std::vector<ContourXY> ContourList(const EPOINT* points, int32_t count)
{
    std::vector<ContourXY> out;
    for (int32_t i = 0; i < count; ++i)
        out.emplace_back(points[i].x, points[i].y);
    return out;
}

double ContourChordDegrees(const FBezier& curve)
{
    DPOINT p[4];
    curve.GetPoints(p);
    return std::atan2(p[3].y - p[0].y, p[3].x - p[0].x) * 180.0 / std::numbers::pi;
}

// The curve's height at x, from its flattened polyline.
double ContourHeightAt(const FBezier& curve, double x)
{
    STVLIST<DPOINT> line;
    curve.Flatten(line);
    for (int32_t i = 1; i < line.GetCount(); ++i) {
        const DPOINT& a = line.GetItems()[i - 1];
        const DPOINT& b = line.GetItems()[i];
        if (a.x <= x && x <= b.x)
            return b.x == a.x ? a.y : a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x);
    }
    return 0.0;
}

bool ContourFinite(const FBezier& curve)
{
    DPOINT p[4];
    curve.GetPoints(p);
    for (const DPOINT& q : p) {
        if (!std::isfinite(q.x) || !std::isfinite(q.y))
            return false;
    }
    return true;
}

// The curve is flattened by the screen context drawing into a surface.
class SlurContourSurface : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetSlurOptions();
        ASSERT_TRUE(surface.BeginOutput(0, 190));
    }
    void TearDown() override
    {
        surface.EndOutput();
        ResetSlurOptions();
    }

    ScreenSurface surface{200, 200, kSlurContourFont};
    SSDRAWCONTEXT_SLUR context;
};

}  // namespace slur_contour_test

using namespace slur_contour_test;

TEST(SlurContourAngles, PseudoAngleRisesCounterClockwiseFromTheRight)
{
    const struct {
        EPOINT to;
        double angle;
    } cases[] = {{{10, 0}, 0.0}, {{10, 10}, 0.5}, {{0, 10}, 1.0}, {{-10, 0}, 2.0},
                 {{0, -10}, 3.0}, {{10, -10}, 3.5}, {{0, 0}, 0.0}, {{-10, -30}, 2.75}};
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(PseudoAngle(EPOINT{0, 0}, c.to), c.angle) << c.to.x << "," << c.to.y;
}

TEST(SlurContourHull, TheHullKeepsTheOuterPointsSortedByX)
{
    EPOINT w[7] = {{0, 0}, {10, 5}, {20, 30}, {20, 10}, {30, 8}, {40, 0}};
    const int32_t m = ConvexHullByX(w, 6);
    EXPECT_EQ(ContourList(w, m), (std::vector<ContourXY>{{0, 0}, {20, 30}, {40, 0}}));

    EPOINT rising[6] = {{0, 5}, {10, 20}, {20, 1}, {30, 12}, {40, 0}};
    const int32_t n = ConvexHullByX(rising, 5);
    EXPECT_EQ(ContourList(rising, n), (std::vector<ContourXY>{{0, 5}, {10, 20}, {20, 1}, {30, 12}, {40, 0}}));
}

TEST(SlurContourHull, ACopyOfTheLowestPointEndsTheWalkInsideTheArray)
{
    // The copy ties with the sentinel and is taken in its place; the walk then
    // finds no candidate and stops instead of running past the points.
    EPOINT w[5 + 8] = {{0, 5}, {5, 10}, {10, 0}, {10, 0}};
    for (int i = 5; i < 13; ++i)
        w[i] = EPOINT{-999, -999};
    const int32_t m = ConvexHullByX(w, 4);
    ASSERT_LE(m, 4);
    EXPECT_GE(m, 3);
    for (int32_t i = 0; i < m; ++i)
        EXPECT_NE(w[i].x, -999);
    for (int32_t i = 1; i < m; ++i)
        EXPECT_LE(w[i - 1].x, w[i].x);
}

TEST(SlurContourSymmetry, InnerPointsAreMirroredThroughTheChordsMiddle)
{
    EPOINT level[8] = {{0, 0}, {10, 30}, {100, 0}};
    EXPECT_EQ(ContourList(level, MirrorForSymmetry(level, 3, 0.85)),
              (std::vector<ContourXY>{{0, 0}, {10, 30}, {90, 26}, {100, 0}}));

    EPOINT sloped[8] = {{0, 0}, {10, 30}, {100, 50}};
    EXPECT_EQ(ContourList(sloped, MirrorForSymmetry(sloped, 3, 0.85)),
              (std::vector<ContourXY>{{0, 0}, {10, 30}, {90, 66}, {100, 50}}));

    EPOINT middle[8] = {{0, 0}, {50, 10}, {100, 0}};
    EXPECT_EQ(MirrorForSymmetry(middle, 3, 1.0), 3) << "a point's own image is dropped";

    EPOINT none[8] = {{0, 0}, {10, 30}, {100, 0}};
    EXPECT_EQ(MirrorForSymmetry(none, 3, 0.0), 3);
    EXPECT_EQ(ContourList(none, 3), (std::vector<ContourXY>{{0, 0}, {10, 30}, {100, 0}}));
    EPOINT vertical[8] = {{0, 0}, {10, 30}, {0, 100}};
    EXPECT_EQ(MirrorForSymmetry(vertical, 3, 0.85), 3);
}

TEST(SlurContourObstacles, PreparedObstaclesLieStrictlyBetweenTheEnds)
{
    SSDRAWCONTEXT_SLUR context;
    for (const EPOINT& p : {EPOINT{50, 1}, EPOINT{10, 2}, EPOINT{100, 3}, EPOINT{0, 4}, EPOINT{30, 5}, EPOINT{-4, 6}})
        context.obstacles.Add(p);
    context.PrepareObstacles(EPOINT{0, 0}, EPOINT{100, 0});
    EXPECT_EQ(ContourList(context.obstacles.GetItems(), context.obstacles.GetCount()),
              (std::vector<ContourXY>{{0, 0}, {10, 2}, {30, 5}, {50, 1}, {100, 0}}));

    SSDRAWCONTEXT_SLUR empty;
    FBezier curve(0.0, 0.0, 20.0, 20.0, 80.0, 20.0, 100.0, 0.0);
    EXPECT_FALSE(empty.AvoidObstacles(curve)) << "fewer than two points";
}

TEST_F(SlurContourSurface, ClearanceRecordsTheDepthOfEachPointBeyondTheCurve)
{
    const FBezier flat(0.0, 0.0, 30.0, 0.0, 70.0, 0.0, 100.0, 0.0);
    const EPOINT points[] = {{0, 0}, {50, 10}, {60, -5}, {100, 0}};
    EXPECT_FALSE(CheckSlurClearance(flat, points, 4, 1, nullptr));
    STVLIST<DPOINT> depths;
    EXPECT_FALSE(CheckSlurClearance(flat, points, 4, 1, &depths));
    ASSERT_EQ(depths.GetCount(), 1);
    EXPECT_DOUBLE_EQ(depths[0].x, 50.0);
    EXPECT_NEAR(depths[0].y, 10.0, 1e-9);

    EXPECT_FALSE(CheckSlurClearance(flat, points, 4, -1, &depths));
    ASSERT_EQ(depths.GetCount(), 1);
    EXPECT_NEAR(depths[0].y, 5.0, 1e-9);

    const EPOINT below[] = {{0, 0}, {50, -10}, {100, 0}};
    EXPECT_TRUE(CheckSlurClearance(flat, below, 3, 1, &depths));
    EXPECT_EQ(depths.GetCount(), 0) << "the list is refilled by every test";
}

TEST_F(SlurContourSurface, NoObstacleOnTheSlursSideLeavesTheCurveExactlyAsBuilt)
{
    FBezier curve(0.0, 0.0, 20.0, 20.0, 80.0, 20.0, 100.0, 0.0);
    const FBezier built = curve;
    const EPOINT points[] = {{0, 0}, {30, -12}, {50, -10}, {100, 0}};
    EXPECT_FALSE(AdjustSlurCurve(context, 1, 4, points, curve));
    DPOINT a[4];
    DPOINT b[4];
    curve.GetPoints(a);
    built.GetPoints(b);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(a[i].x, b[i].x);
        EXPECT_EQ(a[i].y, b[i].y);
    }
}

TEST_F(SlurContourSurface, AnObstacleUnderTheSlurIsCleared)
{
    for (const bool reshapeFirst : {true, false}) {
        SlurOptions.reshapeFirst = reshapeFirst;
        SlurOptions.snapToStaffLines = false;
        FBezier curve(0.0, 0.0, 20.0, 20.0, 80.0, 20.0, 100.0, 0.0);
        const EPOINT points[] = {{0, 0}, {50, 40}, {100, 0}};
        EXPECT_TRUE(AdjustSlurCurve(context, 1, 3, points, curve));
        EXPECT_TRUE(CheckSlurClearance(curve, points, 3, 1, nullptr)) << reshapeFirst;
        EXPECT_GE(ContourHeightAt(curve, 50.0), 40.0 - 1e-6) << reshapeFirst;
    }
}

TEST_F(SlurContourSurface, TheDefaultSymmetryRaisesTheCurveNearTheEndForAnObstacleNearTheStart)
{
    SlurOptions.snapToStaffLines = false;
    const FBezier built(0.0, 0.0, 20.0, 20.0, 80.0, 20.0, 100.0, 0.0);
    FBezier curve = built;
    const EPOINT points[] = {{0, 0}, {15, 30}, {100, 0}};
    EXPECT_TRUE(AdjustSlurCurve(context, 1, 3, points, curve));
    EXPECT_GT(ContourHeightAt(curve, 85.0), ContourHeightAt(built, 85.0) + 5.0);

    // Without the symmetry the obstacle is cleared too, never higher near
    // the end than with it (an obstacle this steep over its end has the
    // ends raised either way).
    SlurOptions.symmetry = 0;
    FBezier plain = built;
    EXPECT_TRUE(AdjustSlurCurve(context, 1, 3, points, plain));
    EXPECT_TRUE(CheckSlurClearance(plain, points, 3, 1, nullptr));
    EXPECT_LE(ContourHeightAt(plain, 85.0), ContourHeightAt(curve, 85.0));
}

TEST_F(SlurContourSurface, ASixtyDegreeChordIsPivotedFifteenDegreesAboutOneEnd)
{
    SlurOptions.snapToStaffLines = false;
    const double h = 100.0 * std::tan(60.0 * std::numbers::pi / 180.0);
    const struct {
        double rise;
        int32_t dir;
        bool keepsStart;
    } cases[] = {{h, 1, false}, {h, -1, true}, {-h, 1, true}, {-h, -1, false}};
    for (const auto& c : cases) {
        FBezier curve(0.0, 0.0, 10.0, c.rise / 2, 90.0, c.rise / 2 + 10, 100.0, c.rise);
        EXPECT_TRUE(LimitSlurAngle(context, curve, c.dir));
        DPOINT p[4];
        curve.GetPoints(p);
        // Angles are kept to 1/100000 radian.
        EXPECT_NEAR(std::fabs(ContourChordDegrees(curve)), 45.0, 1e-2) << c.rise << " " << c.dir;
        if (c.keepsStart) {
            EXPECT_NEAR(p[0].y, 0.0, 1e-9);
            EXPECT_NEAR(p[0].x, 0.0, 1e-9);
        } else {
            EXPECT_NEAR(p[3].y, c.rise, 1e-9);
            EXPECT_NEAR(p[3].x, 100.0, 1e-9);
        }
        EXPECT_NEAR(p[3].x - p[0].x, 100.0, 1e-2) << "the horizontal distance is kept";
    }
    FBezier gentle(0.0, 0.0, 30.0, 30.0, 70.0, 60.0, 100.0, 80.0);
    EXPECT_FALSE(LimitSlurAngle(context, gentle, 1));
}

TEST_F(SlurContourSurface, APivotedChordSnapsItsEndsToTheStaffLines)
{
    // Lines at 0, -24 ... below each staff's origin; the chord is pivoted
    // about its start down to (100, 100).
    const double h = 100.0 * std::tan(60.0 * std::numbers::pi / 180.0);
    const struct {
        int32_t startOrigin;
        int32_t endOrigin;
        double startY;
        double endY;
    } cases[] = {{0, 125, 0.0, 101.0}, {2, 126, 2.0, 102.0}};
    for (const auto& c : cases) {
        context.startStaffOrigin = c.startOrigin;
        context.endStaffOrigin = c.endOrigin;
        FBezier curve(0.0, 0.0, 10.0, h / 2, 90.0, h / 2 - 10, 100.0, h);
        ASSERT_TRUE(LimitSlurAngle(context, curve, -1));
        DPOINT p[4];
        curve.GetPoints(p);
        EXPECT_NEAR(p[0].y, c.startY, 1e-2) << c.endOrigin;
        EXPECT_NEAR(p[3].y, c.endY, 5e-2) << c.endOrigin;
    }
}

TEST_F(SlurContourSurface, RaisingTheEndsKeepsWithinTheEndRaiseLimitWhenReshapingComesSecond)
{
    SlurOptions.reshapeFirst = false;
    for (const bool snap : {false, true}) {
        SlurOptions.snapToStaffLines = snap;
        FBezier curve(0.0, 0.0, 20.0, 20.0, 80.0, 30.0, 100.0, 10.0);
        const EPOINT points[] = {{0, 0}, {40, 200}, {100, 10}};
        STVLIST<DPOINT> depths;
        ASSERT_FALSE(CheckSlurClearance(curve, points, 3, 1, &depths));
        EXPECT_FALSE(RaiseSlurEnds(context, curve, points, 3, 1, depths)) << "200 is out of reach";
        DPOINT p[4];
        curve.GetPoints(p);
        EXPECT_GT(p[0].y, 0.0);
        EXPECT_LE(p[0].y, 24.0 + 1e-3) << snap;
        EXPECT_LE(p[3].y, 10.0 + 24.0 + 1e-3) << snap;
        EXPECT_GE(p[3].y, 10.0 - 1e-3);
    }
}

TEST_F(SlurContourSurface, ReshapingStopsAfterItsPassesWithTheLastShapeReached)
{
    SlurOptions.reshapeFirst = false;
    FBezier curve(0.0, 0.0, 20.0, 20.0, 80.0, 20.0, 100.0, 0.0);
    const EPOINT points[] = {{0, 0}, {99, 400}, {100, 0}};
    STVLIST<DPOINT> depths;
    ASSERT_FALSE(CheckSlurClearance(curve, points, 3, 1, &depths));
    EXPECT_FALSE(ReshapeSlurControls(curve, points, 3, 1, depths));
    ASSERT_TRUE(ContourFinite(curve));
    DPOINT p[4];
    curve.GetPoints(p);
    EXPECT_GT(p[2].y, 20.0) << "the controls were raised and kept where they got";
    EXPECT_FALSE(CheckSlurClearance(curve, points, 3, 1, nullptr));
}

TEST_F(SlurContourSurface, ControlsOnTheirEndsReshapeToFinitePoints)
{
    // Controls lying on their ends give zero tangent distances; every branch
    // of the reshaping guards its divisions.
    const struct {
        double x1, y1, x2, y2;
    } cases[] = {{0, 0, 100, 0}, {20, 20, 100, 0}, {0, 0, 80, 20}, {-10, 5, 110, 5}};
    for (const bool limited : {true, false}) {
        SlurOptions.reshapeFirst = limited;
        for (const auto& c : cases) {
            FBezier curve(0.0, 0.0, c.x1, c.y1, c.x2, c.y2, 100.0, 0.0);
            const EPOINT points[] = {{0, 0}, {50, 30}, {100, 0}};
            STVLIST<DPOINT> depths;
            CheckSlurClearance(curve, points, 3, 1, &depths);
            ReshapeSlurControls(curve, points, 3, 1, depths);
            EXPECT_TRUE(ContourFinite(curve)) << c.x1 << " " << c.x2;
        }
    }
}

TEST_F(SlurContourSurface, DegenerateControlsOnSlopedChordsReshapeToFinitePoints)
{
    // Controls on their ends, behind them or below the chord give zero and
    // negative tangent distances on either side of the chord.
    const double offsets[] = {0.0, -20.0, 20.0};
    for (const int32_t dir : {1, -1}) {
        for (const double rise : {0.0, 30.0, -30.0}) {
            for (const double dx1 : offsets) {
                for (const double dy1 : offsets) {
                    for (const double dy2 : offsets) {
                        FBezier curve(0.0, 0.0, dx1, dy1, 100.0, rise + dy2, 100.0, rise);
                        const EPOINT points[] = {{0, 0}, {50, 60 * dir}, {100, int32_t(rise)}};
                        STVLIST<DPOINT> depths;
                        CheckSlurClearance(curve, points, 3, dir, &depths);
                        ReshapeSlurControls(curve, points, 3, dir, depths);
                        EXPECT_TRUE(ContourFinite(curve)) << dir << " " << rise << " " << dx1 << " " << dy1 << " "
                                                          << dy2;
                    }
                }
            }
        }
    }
}

TEST_F(SlurContourSurface, AnEndControlOnItsEndWithANegativeTangentDistanceIsGuarded)
{
    // The start control lies under the rising chord, so the end tangent's
    // distance to the apex is negative while the end control sits on the end:
    // the raise is shared out without dividing by its zero distance.
    for (const bool limited : {true, false}) {
        SlurOptions.reshapeFirst = limited;
        FBezier curve(0.0, 0.0, 30.0, 3.0, 100.0, 30.0, 100.0, 30.0);
        const EPOINT points[] = {{0, 0}, {20, 3}, {60, 80}, {100, 30}};
        STVLIST<DPOINT> depths;
        ASSERT_FALSE(CheckSlurClearance(curve, points, 4, 1, &depths));
        EXPECT_FALSE(ReshapeSlurControls(curve, points, 4, 1, depths)) << "80 is out of reach in ten passes";
        ASSERT_TRUE(ContourFinite(curve)) << limited;
        DPOINT p[4];
        curve.GetPoints(p);
        // The turn towards the first point leaves the start control at 4.5;
        // only the shared-out raises take it higher.
        EXPECT_GT(p[1].y, 10.0) << limited;
        EXPECT_GT(p[2].y, 30.0) << limited;
        if (!limited) {
            // The first pass raises the apex by the whole raise, as a zero
            // start distance does; dividing by the zero end distance would
            // send the apex away instead and leave the start control behind
            // (47.8 and 158.3).
            EXPECT_NEAR(p[1].y, 30.68, 0.1);
            EXPECT_NEAR(p[2].y, 176.18, 0.1);
        }
    }
}

TEST_F(SlurContourSurface, ASlurBelowIsBentDownward)
{
    SlurOptions.snapToStaffLines = false;
    FBezier curve(0.0, 0.0, 20.0, -20.0, 80.0, -20.0, 100.0, 0.0);
    const EPOINT points[] = {{0, 0}, {50, -40}, {100, 0}};
    EXPECT_TRUE(AdjustSlurCurve(context, -1, 3, points, curve));
    EXPECT_TRUE(CheckSlurClearance(curve, points, 3, -1, nullptr));
    EXPECT_LE(ContourHeightAt(curve, 50.0), -40.0 + 1e-6);
}

TEST_F(SlurContourSurface, AHighNoteJustBeforeTheEndRaisesTheEndsRatherThanStandingTheCurveUp)
{
    // A note standing high just before the end (and, through the symmetry,
    // its mirror image just after the start) is cleared by raising both
    // ends: the curve keeps its form, its controls lean inwards as built and
    // its arch stays within half the note's height above it.
    SlurOptions.snapToStaffLines = false;
    const FBezier built(0.0, 0.0, 200.0, 120.0, 800.0, 120.0, 1000.0, 0.0);
    FBezier curve = built;
    const EPOINT points[] = {{0, 0}, {300, 60}, {940, 200}, {1000, 0}};
    EXPECT_TRUE(AdjustSlurCurve(context, 1, 4, points, curve));
    EXPECT_TRUE(CheckSlurClearance(curve, points, 4, 1, nullptr));
    DPOINT p[4];
    curve.GetPoints(p);
    EXPECT_NEAR(p[1].x, 200.0, 1.0);
    EXPECT_NEAR(p[2].x, 800.0, 1.0);
    EXPECT_NEAR(p[1].y - p[0].y, 120.0, 1.0);
    EXPECT_NEAR(p[2].y - p[3].y, 120.0, 1.0);
    double top = 0.0;
    for (double x = 0.0; x <= 1000.0; x += 10.0)
        top = std::max(top, ContourHeightAt(curve, x));
    EXPECT_GE(top, 200.0);
    EXPECT_LT(top, 300.0);
}
