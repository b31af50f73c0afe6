// Drawing a stored shape into a device rectangle: the shape is scaled evenly
// to fill the rectangle as far as it can and centred in it; a missing shape,
// shape 0 or an empty rectangle draws nothing; the graphics state's scales
// and placement are as before afterwards.
#include "stv/dialogs/draw_shape_in_rect.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "../../velmar/db/undo_edit_document.h"
#include "filled_box_shape.h"
#include "support/screen_surface.h"
#include "velmar/graphics/gstate.h"
#include "velmar/shapes/shapedef.h"

namespace draw_shape_in_rect_test {

using filled_box_shape::SaveFilledBoxShape;

constexpr int16_t kShapeInRectSurfaceFont = 31021;

bool NearlyEqual(LONG a, LONG b)
{
    return std::abs(int(a - b)) <= 2;
}

class ShapeInRectDrawing : public UndoEditDocument {};

}  // namespace draw_shape_in_rect_test

using namespace draw_shape_in_rect_test;

TEST_F(ShapeInRectDrawing, TheShapeFillsTheRectangleEvenlyAndCentred)
{
    // 300 by 150 VVPU: 100 by 50 pixels at 100 percent, away from the origin.
    const uint16_t box = SaveFilledBoxShape(60, -90, 300, 150);
    ASSERT_NE(box, 0);
    struct Case {
        RECT area;
        RECT ink;  // the last row and column inked
    } cases[] = {
        // A square area: the width decides, doubling the shape.
        {{20, 30, 220, 230}, {20, 80, 219, 179}},
        // A wide flat area: the height decides, halving the shape.
        {{10, 10, 290, 35}, {125, 10, 174, 34}},
        // Already the size of the area: unchanged.
        {{40, 40, 140, 90}, {40, 40, 139, 89}},
    };
    for (const Case& c : cases) {
        ScreenSurface surface(300, 260, kShapeInRectSurfaceFont);
        ASSERT_TRUE(surface.BeginOutput(0, 0));
        const float scale = GlobalGState.GetScale();
        const int32_t x = GlobalGState.GetHardDisplacementX();
        const int32_t base = GlobalGState.GetDeviceYBase();
        EXPECT_TRUE(DrawShapeInCell(box, c.area));
        const RECT ink = surface.InkBox();
        EXPECT_TRUE(NearlyEqual(ink.left, c.ink.left)) << ink.left << " for " << c.area.left;
        EXPECT_TRUE(NearlyEqual(ink.top, c.ink.top)) << ink.top << " for " << c.area.top;
        EXPECT_TRUE(NearlyEqual(ink.right, c.ink.right)) << ink.right << " for " << c.area.right;
        EXPECT_TRUE(NearlyEqual(ink.bottom, c.ink.bottom)) << ink.bottom << " for " << c.area.bottom;
        EXPECT_GE(ink.left, c.area.left);
        EXPECT_GE(ink.top, c.area.top);
        // Fitted to the whole rectangle, the ink reaches its far edges (the
        // grids give each shape a margin inside its cell for this).
        EXPECT_LE(ink.right, c.area.right);
        EXPECT_LE(ink.bottom, c.area.bottom);
        EXPECT_FLOAT_EQ(GlobalGState.GetScale(), scale);
        EXPECT_EQ(GlobalGState.GetHardDisplacementX(), x);
        EXPECT_EQ(GlobalGState.GetDeviceYBase(), base);
    }
}

TEST_F(ShapeInRectDrawing, AMissingShapeShapeZeroOrAnEmptyAreaDrawsNothing)
{
    const uint16_t box = SaveFilledBoxShape(0, 0, 300, 150);
    ASSERT_NE(box, 0);
    struct Case {
        uint16_t shape;
        RECT area;
    } cases[] = {
        {uint16_t(box + 40), {10, 10, 200, 200}},
        {0, {10, 10, 200, 200}},
        {box, {50, 50, 50, 200}},
        {box, {50, 200, 150, 100}},
    };
    for (const Case& c : cases) {
        ScreenSurface surface(220, 220, kShapeInRectSurfaceFont);
        ASSERT_TRUE(surface.BeginOutput(0, 0));
        EXPECT_FALSE(DrawShapeInCell(c.shape, c.area)) << c.shape;
        EXPECT_TRUE(surface.IsBlank()) << c.shape;
    }
}

TEST_F(ShapeInRectDrawing, TheFittingPercentageUsesTheWholeCellRoundsToTheNearestAndDrawsShapesWithoutExtentAtOneHundred)
{
    const struct {
        int32_t width, height;
        RECT cell;
        int32_t percent;
    } cases[] = {
        // 30 by 15 VVPU (10 by 5 pixels) across 100 pixels: ten times.
        {30, 15, {0, 0, 100, 100}, 1000},
        // Neither width nor height: as it is.
        {0, 0, {0, 0, 100, 100}, 100},
        // A flat line: only its width counts.
        {300, 0, {0, 0, 50, 50}, 50},
        // An upright line of 40 pixels in a cell 50 high: the whole cell
        // counts, and 1.25 times is 125.
        {0, 120, {0, 0, 100, 50}, 125},
        // 3 by 1 pixels in 8 by 8: 266.7 percent rounds to 267.
        {9, 3, {0, 0, 8, 8}, 267},
        // Far larger than the cell: never below one percent.
        {300000, 300000, {0, 0, 5, 5}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        const uint16_t id = SaveFilledBoxShape(0, 0, c.width, c.height);
        ASSERT_NE(id, 0);
        ScreenSurface surface(120, 120, kShapeInRectSurfaceFont);
        ASSERT_TRUE(surface.BeginOutput(0, 0));
        const float scale = GlobalGState.GetScale();
        SHAPEDEF shape;
        ASSERT_TRUE(shape.Load(id));
        EXPECT_EQ(DrawShapeFitted(shape, c.cell), c.percent);
        EXPECT_FLOAT_EQ(GlobalGState.GetScale(), scale);
    }
}
