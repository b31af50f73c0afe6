// Hit tests of drawn shape geometry: points on and inside outlines, the
// crossings of a horizontal line, the height at an x and contact with a
// rectangle, asked of shapes and of the test objects directly.
#include <gtest/gtest.h>

#include <climits>
#include <initializer_list>
#include <utility>
#include <vector>

#include "support/screen_surface.h"
#include "velmar/graphics/egraphics_context.h"
#include "velmar/graphics/gstate.h"
#include "velmar/measuredraw/stv_hit_test.h"
#include "velmar/shapes/poly_curve.h"
#include "velmar/shapes/shape_path_tags.h"
#include "velmar/shapes/shapedef.h"

namespace shape_hit_tests_test {

namespace {

constexpr int16_t kSurfaceFont = 31001;

void StartObject(SHAPEDEF& shape, int32_t x = 0, int32_t y = 0)
{
    shape.AppendInstruction(kPathStartObject, {x, y, INT_MAX, INT_MIN, INT_MIN, INT_MAX, 1000, 1000, 0, 0, 0});
}

SHAPEDEF Stroked(std::initializer_list<std::pair<int32_t, int32_t>> steps, int32_t x = 0, int32_t y = 0)
{
    SHAPEDEF shape;
    StartObject(shape, x, y);
    for (const auto& [dx, dy] : steps)
        shape.AppendInstruction(kPathRelLine, {dx, dy});
    shape.AppendInstruction(kPathStroke, {});
    shape.AppendEnd();
    return shape;
}

SHAPEDEF Box(uint16_t tag, int32_t width, int32_t height, uint16_t close)
{
    SHAPEDEF shape;
    StartObject(shape);
    shape.AppendInstruction(tag, {width, height});
    shape.AppendInstruction(close, {});
    shape.AppendEnd();
    return shape;
}

std::vector<int32_t> LineHits(SHAPEDEF& shape, int32_t y)
{
    STVLIST<int32_t> hits;
    hits.Add(-999);  // the caller's own value stays first
    const int32_t n = shape.CollectLineHits(hits, y);
    EXPECT_EQ(hits.GetItems()[0], -999);
    EXPECT_EQ(n, hits.GetCount() - 1);
    return std::vector<int32_t>(hits.GetItems() + 1, hits.GetItems() + hits.GetCount());
}

// Hit tests with the pen reset: the tolerance and the group's own line
// width set the radius.
class ShapeHitTests : public ::testing::Test {
protected:
    void SetUp() override { saved.SaveCurrent(); }
    void TearDown() override { saved.RestoreCurrent(); }
    EPEN saved;
};

}  // namespace

TEST_F(ShapeHitTests, APointOnAnOutlineHitsItsPiece)
{
    SHAPEDEF line = Stroked({{0, 100}});
    EXPECT_EQ(line.HitTestPoint(0, 50, 0.0f), 1);
    EXPECT_EQ(line.HitTestPoint(0, 100, 0.0f), 1);
    // A stroked group starts 4 VVPU wide: half of it reaches 2 VVPU across.
    EXPECT_EQ(line.HitTestPoint(1, 50, 0.0f), 1);
    EXPECT_EQ(line.HitTestPoint(3, 50, 0.0f), -1);
    EXPECT_EQ(line.HitTestPoint(3, 50, 3.0f), 1);
    EXPECT_EQ(line.HitTestPoint(0, 104, 3.0f), -1);

    // An oblique piece: near enough across or along.
    SHAPEDEF slope = Stroked({{100, 100}, {100, 0}});
    EXPECT_EQ(slope.HitTestPoint(50, 50, 0.0f), 1);
    EXPECT_EQ(slope.HitTestPoint(52, 50, 2.0f), 1);
    EXPECT_EQ(slope.HitTestPoint(60, 50, 2.0f), -1);
    // The last piece hit wins.
    EXPECT_EQ(slope.HitTestPoint(100, 100, 0.0f), 2);
}

TEST_F(ShapeHitTests, APointInsideAFilledOutlineHitsTheGroup)
{
    SHAPEDEF square;
    StartObject(square, 10, 10);
    square.AppendInstruction(kPathRelLine, {100, 0});
    square.AppendInstruction(kPathRelLine, {0, 100});
    square.AppendInstruction(kPathRelLine, {-100, 0});
    square.AppendInstruction(kPathClosePath, {});
    square.AppendInstruction(kPathFill, {});
    square.AppendEnd();
    EXPECT_EQ(square.HitTestPoint(60, 60, 0.0f), 0);
    EXPECT_EQ(square.HitTestPoint(200, 60, 0.0f), -1);
    EXPECT_EQ(square.HitTestPoint(60, 200, 0.0f), -1);
    EXPECT_EQ(square.HitTestPoint(5, 60, 0.0f), -1);

    // Only the left edge crosses the leftward ray: one crossing, odd.
    HITPOINTSTUFF inside(60, 60, 0.0f);
    EXPECT_FALSE(inside.TestLine(1, 10, 10, 110, 10, true));
    EXPECT_FALSE(inside.TestLine(2, 110, 10, 110, 110, true));
    EXPECT_FALSE(inside.TestLine(3, 110, 110, 10, 110, true));
    EXPECT_FALSE(inside.TestLine(4, 10, 110, 10, 10, true));
    EXPECT_EQ(inside.crossings, 1);
    EXPECT_EQ(inside.hitId, -1);

    // A filled ellipse and rectangle hit inside their outlines.
    SHAPEDEF ellipse = Box(kPathEllipse, 100, 60, kPathFill);
    EXPECT_EQ(ellipse.HitTestPoint(50, 30, 0.0f), 1);
    EXPECT_EQ(ellipse.HitTestPoint(5, 5, 0.0f), -1);
    SHAPEDEF rect = Box(kPathRectangle, 100, 60, kPathFill);
    EXPECT_EQ(rect.HitTestPoint(5, 5, 0.0f), 1);
    EXPECT_EQ(rect.HitTestPoint(5, 61, 0.0f), -1);
    // Stroked, only their outlines count.
    SHAPEDEF ring = Box(kPathEllipse, 100, 60, kPathStroke);
    EXPECT_EQ(ring.HitTestPoint(50, 30, 0.0f), -1);
    EXPECT_EQ(ring.HitTestPoint(50, 60, 0.0f), 1);
    SHAPEDEF frame = Box(kPathRectangle, 100, 60, kPathStroke);
    EXPECT_EQ(frame.HitTestPoint(50, 30, 0.0f), -1);
    EXPECT_EQ(frame.HitTestPoint(100, 30, 0.0f), 1);
}

TEST_F(ShapeHitTests, AFlatEllipseIsTestedAsItsSegment)
{
    HITPOINTSTUFF on(50, 0, 0.0f);
    EXPECT_TRUE(on.TestEllipse(7, 0, 0, 100, 0, true));
    EXPECT_EQ(on.hitId, 7);
    HITPOINTSTUFF off(50, 5, 0.0f);
    EXPECT_FALSE(off.TestEllipse(7, 0, 0, 100, 0, true));
    HITPOINTSTUFF upright(0, 30, 0.0f);
    EXPECT_TRUE(upright.TestEllipse(8, 0, 0, 0, 60, false));
    STVLIST<int32_t> xs;
    HITLINESTUFF across(&xs, 30);
    across.TestEllipse(9, 0, 0, 0, 60, true);
    EXPECT_EQ(xs.GetCount(), 1);
    EXPECT_EQ(xs.GetItems()[0], 0);
}

TEST_F(ShapeHitTests, AHorizontalLineCrossesTheShapeInSortedOrder)
{
    SHAPEDEF ellipse = Box(kPathEllipse, 100, 60, kPathStroke);
    EXPECT_EQ(LineHits(ellipse, 30), (std::vector<int32_t>{0, 100}));
    EXPECT_EQ(LineHits(ellipse, 60), std::vector<int32_t>{50});  // tangent at the top
    EXPECT_EQ(LineHits(ellipse, 61), std::vector<int32_t>{});

    // Crossings come sorted whichever way the outline runs.
    SHAPEDEF zigzag = Stroked({{-50, 100}, {-50, -100}, {200, 100}}, 100, 0);
    EXPECT_EQ(LineHits(zigzag, 50), (std::vector<int32_t>{25, 75, 100}));
    // Ends on the line count for each segment they end; level pieces never.
    SHAPEDEF step = Stroked({{0, 50}, {100, 0}, {0, 50}});
    EXPECT_EQ(LineHits(step, 50), (std::vector<int32_t>{0, 100}));

    SHAPEDEF rect = Box(kPathRectangle, 100, 60, kPathFill);
    EXPECT_EQ(LineHits(rect, 20), (std::vector<int32_t>{0, 100}));
}

TEST_F(ShapeHitTests, TheHeightAtAnXIsFoundWithinTheShapesBounds)
{
    SHAPEDEF slope = Stroked({{100, 50}});
    slope.Draw(0, 0, 0);
    int32_t y = -1;
    EXPECT_FALSE(slope.GetYIntercept(150, &y));
    EXPECT_EQ(y, -1);
    EXPECT_TRUE(slope.GetYIntercept(-10, &y));
    EXPECT_EQ(y, 0);
    EXPECT_TRUE(slope.GetYIntercept(60, &y));
    EXPECT_EQ(y, 30);
    EXPECT_TRUE(slope.GetYIntercept(100, &y));
    EXPECT_EQ(y, 50);

    // Drawn elsewhere, the test follows.
    slope.Draw(200, 10, 0);
    EXPECT_TRUE(slope.GetYIntercept(260, &y));
    EXPECT_EQ(y, 40);

    // The top of a rectangle, the upper crossing of an ellipse.
    HITYINTERCEPTSTUFF top(30);
    EXPECT_TRUE(top.TestRect(1, ERECT(0, 60 * 64, 100 * 64, 0), true));
    EXPECT_EQ(top.y, 60);
    HITYINTERCEPTSTUFF upper(50);
    EXPECT_TRUE(upper.TestEllipse(1, 0, 0, 100, 60, true));
    EXPECT_EQ(upper.y, 60);
    EXPECT_TRUE(upper.IsHit());
    HITYINTERCEPTSTUFF beside(150);
    EXPECT_FALSE(beside.TestEllipse(1, 0, 0, 100, 60, true));
    EXPECT_FALSE(beside.IsHit());
}

TEST_F(ShapeHitTests, ARectangleMeetsAnOutlineThatEndsInsideIt)
{
    const ERECT rect(0, 100, 100, 0);
    const struct {
        int32_t px, py, qx, qy;
        bool meets;
    } cases[] = {
        {50, 50, 60, 60, true},      // both ends inside
        {50, 50, 200, 50, true},     // one end inside
        {-50, 50, 200, 50, false},   // from outside to outside, across it
        {-50, 150, -10, 200, false},
        {100, 100, 150, 150, true},  // an end on the corner
        {-50, 50, 0, 50, true},      // touching the left edge
    };
    for (const auto& c : cases)
        EXPECT_EQ(SegmentMeetsRect(c.px, c.py, c.qx, c.qy, rect), c.meets)
            << c.px << "," << c.py << " " << c.qx << "," << c.qy;

    SHAPEDEF line = Stroked({{100, 0}}, 0, 50);
    EXPECT_TRUE(line.HitTestRect(ERECT(90, 60, 120, 40)));
    EXPECT_FALSE(line.HitTestRect(ERECT(20, 60, 80, 40)));
    EXPECT_FALSE(line.HitTestRect(ERECT(0, 40, 100, 0)));
    // Boxes are never tested against a rectangle.
    SHAPEDEF rectShape = Box(kPathRectangle, 100, 60, kPathStroke);
    EXPECT_FALSE(rectShape.HitTestRect(ERECT(0, 60, 100, 0)));
}

TEST_F(ShapeHitTests, CurvesAreTestedAsTheContextFlattensThem)
{
    ScreenSurface surface(200, 200, kSurfaceFont);
    ASSERT_TRUE(surface.BeginOutput(0, 190));
    SHAPEDEF arch;
    StartObject(arch);
    arch.AppendInstruction(kPathRelCurve, {0, 100, 100, 0, 0, -100});
    arch.AppendInstruction(kPathStroke, {});
    arch.AppendEnd();
    EXPECT_EQ(arch.HitTestPoint(50, 75, 1.0f), 1);
    EXPECT_EQ(arch.HitTestPoint(50, 40, 1.0f), -1);
    const std::vector<int32_t> xs = LineHits(arch, 40);
    ASSERT_EQ(xs.size(), 2u);
    EXPECT_LT(xs[0], 20);
    EXPECT_GT(xs[1], 80);

    // The test object alone: the pieces of the flattened curve.
    HITPOINTSTUFF onCurve(0, 0, 0.0f);
    const FBezier curve(DPOINT{0, 0}, DPOINT{0, 100}, DPOINT{100, 100}, DPOINT{100, 0});
    EXPECT_TRUE(onCurve.TestCurve(4, curve, false));
    EXPECT_EQ(onCurve.hitId, 4);
}

}  // namespace shape_hit_tests_test
