// Shapes of the screen context, checked on the pixels it leaves on a white
// memory device at 100 percent (3 VVPU per pixel).
#include <gtest/gtest.h>

#include <cstdint>

#include "support/graphics_state_guard.h"
#include "support/screen_surface.h"
#include "velmar/graphics/draw_bounds.h"
#include "velmar/graphics/draw_color.h"
#include "velmar/graphics/egraphics_context_hard_gdiplus.h"
#include "velmar/graphics/gstate.h"
#include "win32/wingdi.h"

namespace gdiplus_shapes_test {

namespace {

constexpr int kShapeWidth = 200;
constexpr int kShapeHeight = 160;
constexpr int16_t kShapeFont = 7;

// Page origin at device (0, 150): page (x, y) is device (x / 3, 150 - y / 3).
class GdiplusShapes : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(surface.BeginOutput(0, 150)); }
    void TearDown() override
    {
        context().ResetPen();
        surface.EndOutput();
    }

    EGraphicsContextHardGDIplus& context() { return ScreenGraphicsContext; }
    // A pen of a width in device pixels, solid.
    void PenOfPixels(float pixels) { context().SetPen(0, -pixels, 0.0f, 0.0f, 0); }
    RECT Ink() const { return surface.InkBox(); }
    // Pixels neither white nor black: what smoothing leaves on black shapes.
    int GreyPixels() const
    {
        int grey = 0;
        for (int y = 0; y < kShapeHeight; ++y) {
            for (int x = 0; x < kShapeWidth; ++x) {
                const uint32_t p = surface.Pixel(x, y);
                grey += p != 0xFFFFFFu && p != 0u;
            }
        }
        return grey;
    }
    // How much darker than white the surface is, summed over the pixels.
    long Darkness() const
    {
        long sum = 0;
        for (int y = 0; y < kShapeHeight; ++y)
            for (int x = 0; x < kShapeWidth; ++x)
                sum += 255 - long(surface.Pixel(x, y) & 0xFF);
        return sum;
    }

    ScreenSurface surface{kShapeWidth, kShapeHeight, kShapeFont};
};

}  // namespace

TEST_F(GdiplusShapes, VerticalLinesMoveByTheirEndCodeAndWidth)
{
    struct Case {
        float width;
        int32_t endMode;
        int shift;  // pixels, against the same line without an end code
    };
    const Case cases[] = {
        {4.0f, 3, 1},   // right by 2, back by 1 for an even width
        {3.0f, 3, 1},   // right by 1
        {1.0f, 4, -1},  // half of 1 is 0, raised to 1
        {4.0f, 2, -2},
        {3.0f, 2, -1},
        {2.0f, 4, -1},
        {4.0f, 5, 0},
    };
    for (const Case& c : cases) {
        PenOfPixels(c.width);
        surface.Clear();
        context().VerticalLine(150.0f, 60.0f, 240.0f, 1);  // device x 50, y 130 .. 70
        const RECT plain = Ink();
        surface.Clear();
        context().VerticalLine(150.0f, 60.0f, 240.0f, c.endMode);
        const RECT moved = Ink();
        ASSERT_LE(plain.left, plain.right) << c.width;
        EXPECT_EQ(moved.left - plain.left, c.shift) << c.width << " code " << c.endMode;
        EXPECT_EQ(moved.right - plain.right, c.shift) << c.width << " code " << c.endMode;
        EXPECT_EQ(moved.top, plain.top);
        EXPECT_EQ(moved.bottom, plain.bottom);
        EXPECT_EQ(plain.right - plain.left + 1, int(c.width));
        EXPECT_EQ(GreyPixels(), 0) << "axis lines are not smoothed";
    }
}

TEST_F(GdiplusShapes, WideVerticalLinesGrowAtTheirSecondEnd)
{
    // Drawn downwards (device y 70 to 130): the second end is the bottom.
    PenOfPixels(1.0f);
    context().VerticalLine(150.0f, 240.0f, 60.0f, 1);
    const RECT thin = Ink();
    surface.Clear();
    PenOfPixels(3.0f);
    context().VerticalLine(150.0f, 240.0f, 60.0f, 1);
    const RECT wide = Ink();
    EXPECT_EQ(wide.top, thin.top);
    EXPECT_EQ(wide.bottom, thin.bottom + 1);

    // Drawn upwards the second end is the top, and it moves down by one.
    surface.Clear();
    context().VerticalLine(150.0f, 60.0f, 240.0f, 1);
    const RECT upwards = Ink();
    EXPECT_EQ(upwards.top, thin.top + 1);
}

TEST_F(GdiplusShapes, AxisLinesSnapToWholePixelsAndDiagonalsAreSmoothed)
{
    PenOfPixels(1.4f);
    context().Line(100.0f, 50.0f, 400.0f, 50.0f);
    const RECT flat = Ink();
    EXPECT_EQ(flat.top, flat.bottom) << "one pixel high";
    EXPECT_EQ(GreyPixels(), 0);

    surface.Clear();
    context().Line(30.0f, 30.0f, 400.0f, 300.0f);
    EXPECT_FALSE(surface.IsBlank());
    EXPECT_GT(GreyPixels(), 0);
}

TEST_F(GdiplusShapes, RectanglesAreNotSmoothedAndEllipsesAre)
{
    PenOfPixels(1.0f);
    context().Rectangle(FRECT(31.0f, 301.0f, 200.5f, 100.7f), 0.0f, true, 0);
    EXPECT_FALSE(surface.IsBlank());
    EXPECT_EQ(GreyPixels(), 0);

    surface.Clear();
    context().Ellipse(300.0f, 200.0f, 200.0f, 120.0f, 3.0f, true, 0);
    EXPECT_FALSE(surface.IsBlank());
    EXPECT_GT(GreyPixels(), 0);
}

TEST_F(GdiplusShapes, ShapesTakeTheDrawingColourOpaque)
{
    SetDrawColor(0x0000FF);  // red
    PenOfPixels(1.0f);
    context().Rectangle(FRECT(30.0f, 300.0f, 300.0f, 30.0f), 0.0f, true, 0);
    EXPECT_EQ(surface.Pixel(50, 100), 0xFF0000u);
    // Half way towards the white window.
    surface.Clear();
    context().Rectangle(FRECT(30.0f, 300.0f, 300.0f, 30.0f), 0.0f, true, 50);
    EXPECT_EQ(surface.Pixel(50, 100), 0xFF7F7Fu);
    SetDrawColor(0);
}

TEST_F(GdiplusShapes, BeamsAreAtLeastOnePixelThickAndNothingAtZero)
{
    context().Beam(30.0f, 150.0f, 450.0f, 150.0f, 0.2f, 3.0f, 0, 0);
    const RECT thin = Ink();
    ASSERT_LE(thin.left, thin.right);
    EXPECT_LE(thin.bottom - thin.top + 1, 2);

    surface.Clear();
    context().Beam(30.0f, 150.0f, 450.0f, 150.0f, 0.0f, 3.0f, 0, 0);
    EXPECT_TRUE(surface.IsBlank());

    // End codes reach over the stems: 2 at the start, 3 at the end.
    surface.Clear();
    context().Beam(30.0f, 150.0f, 450.0f, 150.0f, 30.0f, 6.0f, 1, 1);
    const RECT plain = Ink();
    surface.Clear();
    context().Beam(30.0f, 150.0f, 450.0f, 150.0f, 30.0f, 6.0f, 2, 3);
    const RECT reaching = Ink();
    EXPECT_EQ(plain.left - reaching.left, 2);
    EXPECT_EQ(reaching.right - plain.right, 2);
}

TEST_F(GdiplusShapes, ASlurWhoseInnerCurveStartsAtTheOuterEndHasNoJoiningStrokes)
{
    // Straight "curves": along the top from device (10, 50) to (90, 50), then
    // down to (90, 80); filled, the outline closes along the diagonal.
    const auto page = [](double x, double y) { return DPOINT{x * 3.0, (150.0 - y) * 3.0}; };
    FSlur joined;
    joined.points[0] = page(10, 50);
    joined.points[1] = page(30, 50);
    joined.points[2] = page(70, 50);
    joined.points[3] = page(90, 50);
    joined.inner[0] = page(90, 50);
    joined.inner[1] = page(90, 60);
    joined.inner[2] = page(90, 70);
    joined.inner[3] = page(90, 80);
    context().Slur(joined);
    const long withoutJoins = Darkness();
    ASSERT_GT(withoutJoins, 0);

    FSlur apart = joined;
    apart.inner[0] = page(90, 51);
    surface.Clear();
    context().Slur(apart);
    // The closing stroke back to the start adds ink along the diagonal.
    EXPECT_GT(Darkness(), withoutJoins);
}

TEST_F(GdiplusShapes, OutlinePolygonsGiveBoundsWithTheirPenAndNoneWithoutOne)
{
    STVLIST<DPOINT> square;
    for (const DPOINT& p : {DPOINT{30, 30}, DPOINT{300, 30}, DPOINT{300, 300}, DPOINT{30, 300}})
        square.Add(p);
    PenOfPixels(4.0f);
    DrawBounds frame;
    frame.Begin(0);
    EXPECT_TRUE(context().DevicePolygon(square, false, 0, false, true));
    EndDrawBounds(frame, false);
    FRECT outlined;
    frame.GetFloatRect(outlined);
    EXPECT_LT(outlined.left, 30.0f);  // the pen reaches outside
    EXPECT_GT(outlined.top, 300.0f);

    DrawBounds filledFrame;
    filledFrame.Begin(0);
    EXPECT_TRUE(context().DevicePolygon(square, true, 0, false, true));
    EndDrawBounds(filledFrame, false);
    FRECT filled;
    filledFrame.GetFloatRect(filled);
    EXPECT_NEAR(filled.left, 30.0f, 1.0f);
    EXPECT_NEAR(filled.top, 300.0f, 1.0f);

    // Without bounds wanted the answer is false; with a pen of 0 nothing is
    // drawn and no bounds are added.
    EXPECT_FALSE(context().DevicePolygon(square, false, 0, false, false));
    surface.Clear();
    context().SetPen(0, 0.0f, 0.0f, 0.0f, 0);
    DrawBounds none;
    none.Begin(0);
    EXPECT_FALSE(context().DevicePolygon(square, false, 0, false, true));
    EndDrawBounds(none, false);
    EXPECT_TRUE(none.IsEmpty());
    EXPECT_TRUE(surface.IsBlank());
    EXPECT_FALSE(context().DevicePolygon(STVLIST<DPOINT>(), true, 0, false, true));
}

TEST_F(GdiplusShapes, PolylinesOfOnePointAnswerTrueWithoutDrawing)
{
    PenOfPixels(2.0f);
    STVLIST<DPOINT> same;
    same.Add(DPOINT{60, 60});
    same.Add(DPOINT{60, 60});
    EXPECT_TRUE(context().DevicePolyline(same, true));
    EXPECT_TRUE(surface.IsBlank());

    STVLIST<DPOINT> bend;
    for (const DPOINT& p : {DPOINT{30, 30}, DPOINT{300, 150}, DPOINT{450, 30}})
        bend.Add(p);
    EXPECT_FALSE(context().DevicePolyline(bend, false));
    EXPECT_FALSE(surface.IsBlank());
    DrawBounds frame;
    frame.Begin(0);
    EXPECT_TRUE(context().DevicePolyline(bend, true));
    EndDrawBounds(frame, false);
    EXPECT_FALSE(frame.IsEmpty());
}

TEST_F(GdiplusShapes, AClosedFilledPathIsFilledNotStrokedAndItsBoundsLeaveOutThePen)
{
    ePolyCurve path;
    path.Begin(DPOINT{60, 60});
    path.LineTo(DPOINT{300, 60});
    path.CurveTo(DPOINT{360, 120}, DPOINT{360, 240}, DPOINT{300, 300});
    path.LineTo(DPOINT{60, 300});
    PenOfPixels(6.0f);
    DRECT filled;
    ASSERT_TRUE(context().DevicePolyCurve(path, true, true, 0, &filled));
    EXPECT_NEAR(filled.left, 60.0, 1.0);
    EXPECT_NEAR(filled.bottom, 60.0, 1.0);
    EXPECT_NEAR(filled.top, 300.0, 1.0);
    // Filled: the inside is black.
    EXPECT_EQ(surface.Pixel(50, 90), 0u);

    surface.Clear();
    DRECT stroked;
    ASSERT_TRUE(context().DevicePolyCurve(path, true, false, 0, &stroked));
    EXPECT_LT(stroked.left, filled.left - 3.0);
    EXPECT_GT(stroked.top, filled.top + 3.0);
    EXPECT_EQ(surface.Pixel(50, 90), 0xFFFFFFu) << "an outline leaves the inside white";
}

TEST(GdiplusShapesWithoutDevice, DrawNothingAndAnswerAsTheyDo)
{
    ASSERT_FALSE(ScreenGraphicsContext.HasDevice());
    GraphicsStateGuard kept;
    GraphicsStateGuard::OneDeviceUnitPerVvpu();
    ScreenGraphicsContext.SetPen(0, -2.0f, 0.0f, 0.0f, 0);
    STVLIST<DPOINT> points;
    points.Add(DPOINT{0, 0});
    points.Add(DPOINT{90, 90});
    EXPECT_FALSE(ScreenGraphicsContext.DevicePolygon(points, true, 0, false, true));
    EXPECT_FALSE(ScreenGraphicsContext.DevicePolyline(points, true));
    ePolyCurve path;
    path.Begin(DPOINT{0, 0});
    path.LineTo(DPOINT{30, 30});
    EXPECT_TRUE(ScreenGraphicsContext.DevicePolyCurve(path, false, false, 0, nullptr));
    ScreenGraphicsContext.DeviceLine(0, 0, 30, 30, 1);
    ScreenGraphicsContext.DeviceEllipse(0, 0, 30, 30, true, 0);
    EXPECT_EQ(ScreenGraphicsContext.GetDeviceHandle(), nullptr);
}

}  // namespace gdiplus_shapes_test
