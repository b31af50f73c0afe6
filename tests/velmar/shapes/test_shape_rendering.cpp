// Drawing, measuring and filling shape definitions: the fill routine on the
// screen and on PostScript output, hit tests of filled groups, bounds, and
// the scaled drawing of stored shapes.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "../graphics/test_postscript_capture.h"
#include "../records/records_fixture.h"
#include "support/recorded_drawing.h"
#include "support/screen_surface.h"
#include "velmar/graphics/dldata.h"
#include "velmar/graphics/draw_bounds.h"
#include "velmar/shapes/shape_path_tags.h"
#include "velmar/shapes/shapedef.h"

namespace shape_rendering_test {

constexpr int16_t kRenderSurfaceFont = 31001;

void RenderGroupStart(SHAPEDEF& shape, int32_t x = 0, int32_t y = 0)
{
    // The first two words are the position. Scales of 1000 leave coordinates unchanged, so
    // expected values can be read straight off the path instructions.
    shape.AppendInstruction(kPathStartObject, {x, y, INT_MAX, INT_MIN, INT_MIN, INT_MAX, 1000, 1000, 0, 0, 0});
}

// 'so', 'rm', 'rl', 'rl', 'cp' and the closing fill.
SHAPEDEF RenderTriangle(uint16_t close, int32_t shade = -1)
{
    SHAPEDEF shape;
    RenderGroupStart(shape);
    // A shade of 0 is a real shade and gets its instruction; only a negative value leaves it out.
    // Adding one shifts the index of every later instruction by one.
    if (shade >= 0)
        shape.AddShade(shade);
    // The steps are relative, so the corners are 10, 10, then 110, 10, then 60, 90. The bounds and
    // hit tests below rest on these numbers.
    shape.AppendInstruction(kPathRelMove, {10, 10});
    shape.AppendInstruction(kPathRelLine, {100, 0});
    shape.AppendInstruction(kPathRelLine, {-50, 80});
    shape.AppendInstruction(kPathClosePath, {});
    shape.AppendInstruction(close, {});
    shape.AppendEnd();
    return shape;
}

// Filled by RenderRecordPoint, which has no other place to leave what it receives. It outlives a
// single drawing, so it has to be cleared before each use.
std::vector<std::pair<int32_t, int32_t>> RenderHookPoints;
// Keeps just the instruction index and the point number; the other arguments are left unnamed
// because no test looks at them.
void RenderRecordPoint(SHAPEDEF*, int32_t, int32_t index, int32_t point, int32_t, int32_t, int32_t, int32_t,
                       int32_t)
{
    RenderHookPoints.emplace_back(index, point);
}

}  // namespace shape_rendering_test

using namespace shape_rendering_test;

TEST(ShapeRendering, AFilledTriangleIsOneClosedFilledPathAndHitsItsGroup)
{
    ScreenSurface surface(200, 200, kRenderSurfaceFont);
    ASSERT_TRUE(surface.BeginOutput(0, 190));
    SHAPEDEF shape = RenderTriangle(kPathFillEvenOdd);
    RecordedDrawing recorded;
    // A complete drawing returns the number of instructions, the end instruction not counted.
    EXPECT_EQ(shape.Draw(0, 0, true), shape.CountInstructions());
    ASSERT_EQ(recorded.CountOf(kDLPolyCurve), 1);
    // The cast relies on the count checked just above: with exactly one such record, IndexOf finds
    // it and its type is known.
    const auto* path = static_cast<const DLDATA_POLYCURVE*>(recorded.list.GetRecord(recorded.IndexOf(kDLPolyCurve)));
    EXPECT_EQ(path->flags, kDLPolyCurveFill | kDLPolyCurveClosed);
    // The leading 'rm' draws nothing: the outline starts at its target.
    ASSERT_EQ(path->curve.Count(), 3);
    EXPECT_EQ(path->curve.GetOps()[0].kind, ePolyCurve::kMove);
    EXPECT_DOUBLE_EQ(path->curve.GetOps()[0].points[0].x, 10.0);
    EXPECT_DOUBLE_EQ(path->curve.GetOps()[1].points[0].x, 110.0);
    // Bounds of the triangle, 1/64 VVPU.
    EXPECT_EQ(shape.boundRect.left, 10 * 64);
    EXPECT_EQ(shape.boundRect.right, 110 * 64);
    // The y axis points up, so top is the larger value: 90 against 10 at the bottom.
    EXPECT_EQ(shape.boundRect.top, 90 * 64);
    EXPECT_EQ(shape.boundRect.bottom, 10 * 64);
    // At height 40 the triangle spans x from 28.75 to 91.25, so 60 lies inside. The result is the
    // index of the group's start instruction, 0 here, and -1 stands for a miss.
    EXPECT_EQ(shape.HitTestPoint(60, 40, 0.0f), 0);
    EXPECT_EQ(shape.HitTestPoint(150, 150, 0.0f), -1);
}

TEST(ShapeRendering, MeasuringDrawsNothingAndAnEmptyShapeMeasuresAtItsPosition)
{
    ScreenSurface surface(200, 200, kRenderSurfaceFont);
    ASSERT_TRUE(surface.BeginOutput(0, 190));
    RecordedDrawing recorded;
    SHAPEDEF shape = RenderTriangle(kPathFill);
    // With false as the last argument the path is only measured. The position 5, 7 is added to the
    // outline, so left is 10 + 5 and top is 90 + 7.
    shape.Draw(5, 7, false);
    EXPECT_EQ(recorded.CountOf(kDLPolyCurve), 0);
    EXPECT_EQ(shape.boundRect.left, 15 * 64);
    EXPECT_EQ(shape.boundRect.top, 97 * 64);

    SHAPEDEF shadeOnly;
    RenderGroupStart(shadeOnly);
    shadeOnly.AddShade(50);
    shadeOnly.AppendInstruction(kPathFill, {});
    shadeOnly.AppendEnd();
    shadeOnly.Draw(3, 4, true);
    // With no path to measure, the bounds must collapse to the drawing position instead of keeping
    // the extreme values from the group's words.
    EXPECT_EQ(shadeOnly.boundRect, ERECT(3 * 64, 4 * 64, 3 * 64, 4 * 64));
    EXPECT_EQ(shadeOnly.GetWidth(), 0);
}

TEST(ShapeRendering, PostScriptFillsEndWithTheirRuleAndShade)
{
    struct Case {
        uint16_t close;
        int32_t shade;
        const char* ending;
        const char* gray;
    } cases[] = {{kPathFillEvenOdd, -1, "closepath e", nullptr},
                 {kPathFill, -1, "closepath fill", nullptr},
                 {kPathFillEvenOdd, 150, "closepath e", "1 setgray"}};
    for (const Case& c : cases) {
        // A fresh capture for each case keeps the counts from including text of the case before.
        PostScriptCapture capture;
        SHAPEDEF shape = RenderTriangle(c.close, c.shade);
        shape.Draw(0, 0, true);
        // The two endings differ in the first letter after the space, so neither search can match
        // the other rule's operator.
        EXPECT_EQ(capture.Count(c.ending), 1) << capture.text;
        if (c.gray) {
            EXPECT_EQ(capture.Count(c.gray), 1) << capture.text;
            // PostScript paints with the gray in force when the fill operator runs, so the gray
            // has to be set earlier in the text.
            EXPECT_LT(capture.text.find(c.gray), capture.text.find(c.ending));
            EXPECT_GT(capture.text.rfind("0 setgray"), capture.text.find(c.ending)) << capture.text;
        }
    }
}

TEST(ShapeRendering, SlursOfZeroThicknessAreStrokedAndPointsReachTheHook)
{
    ScreenSurface surface(200, 200, kRenderSurfaceFont);
    ASSERT_TRUE(surface.BeginOutput(0, 190));
    SHAPEDEF shape;
    RenderGroupStart(shape);
    shape.AddSlur(10, 20, 30, 0, 10, -20);
    shape.AppendInstruction(kPathFill, {});
    shape.AppendEnd();
    {
        RecordedDrawing recorded;
        RenderHookPoints.clear();
        ShapePointHook = RenderRecordPoint;
        shape.Draw(0, 0, true);
        // The hook is global. It is taken off before the first ASSERT, which could leave the test
        // early and keep it active for later drawings.
        ShapePointHook = nullptr;
        ASSERT_EQ(recorded.CountOf(kDLPolyCurve), 1);
        const auto* path =
            static_cast<const DLDATA_POLYCURVE*>(recorded.list.GetRecord(recorded.IndexOf(kDLPolyCurve)));
        // The filled outline: outer curve, tip, inner curve, tip.
        EXPECT_EQ(path->curve.Count(), 5);
        EXPECT_EQ(path->flags, kDLPolyCurveFill | kDLPolyCurveClosed);
        // The slur is instruction 1, behind the group's start, and its three points are reported
        // in order.
        EXPECT_EQ(RenderHookPoints, (std::vector<std::pair<int32_t, int32_t>>{{1, 0}, {1, 1}, {1, 2}}));
    }
    // These options are global as well. Only EXPECT checks stand between here and the line that
    // puts them back, so a failed check cannot skip it.
    const ShapeCurveOptions kept = DocShapeCurveOptions;
    DocShapeCurveOptions.slurStart[1] = 0;
    DocShapeCurveOptions.slurEnd[1] = 0;
    {
        RecordedDrawing recorded;
        shape.Draw(0, 0, true);
        EXPECT_EQ(recorded.CountOf(kDLPolyCurve), 0);  // stroked as it goes
    }
    DocShapeCurveOptions = kept;
}

// Stored shapes are found by number, so these tests run on the fixture's document instead of a
// bare screen surface.
class ShapeScaledDrawingTest : public records_fixture::HookedDocumentTest {};

TEST_F(ShapeScaledDrawingTest, APercentOfZeroCountsAsAHundred)
{
    SHAPEDEF shape = RenderTriangle(kPathFill);
    // Saving returns the number that the drawing calls use to find the shape; 0 would mean that
    // nothing was stored.
    const uint16_t number = shape.Save(0);
    ASSERT_NE(number, 0);
    ERECT out;
    const ERECT whole = DrawShapeAtScale(&out, 0, 0, number, nullptr, 0, 100.0f, 100.0f);
    // The bounds are handed out twice, through the pointer and as the result, and both must agree.
    // The calls below pass null, so the pointer is optional.
    EXPECT_EQ(out, whole);
    EXPECT_EQ(whole.left, 10 * 64);
    const ERECT zero = DrawShapeAtScale(nullptr, 0, 0, number, nullptr, 0, 0.0f, 0.0f);
    EXPECT_EQ(zero, whole);
    // A number with no stored shape gives an all-zero rectangle.
    EXPECT_EQ(DrawShapeAtScale(nullptr, 0, 0, 999, nullptr, 0, 100.0f, 100.0f), ERECT(0, 0, 0, 0));
}

TEST(ShapeRendering, EllipseCentresAreTruncatedByTheDefinitionsForm)
{
    ScreenSurface surface(200, 200, kRenderSurfaceFont);
    ASSERT_TRUE(surface.BeginOutput(0, 190));
    struct Case {
        // Half of 5 added to -10 is -7.5. The integer form ends at -8, while the float form cuts
        // the fraction towards zero and gives -7. From a start of +10 both would give 12, so the
        // negative position is what tells them apart.
        bool floatForm;
        float centreX;
    } cases[] = {{false, -8.0f}, {true, -7.0f}};
    for (const Case& c : cases) {
        SHAPEDEF shape;
        RenderGroupStart(shape);
        shape.AppendInstruction(kPathRelMove, {-10, 0});
        shape.AddEllipse(5, 4);
        shape.AppendInstruction(kPathFill, {});
        shape.AppendEnd();
        // The words are already stored at this point, so the change of form has to keep their
        // values -10 and 5 for the expected centre to come out.
        shape.SetFloatData(c.floatForm);
        RecordedDrawing recorded;
        shape.Draw(0, 0, true);
        ASSERT_EQ(recorded.CountOf(kDLEllipse), 1) << c.floatForm;
        const auto* ellipse =
            static_cast<const DLDATA_ELLIPSE*>(recorded.list.GetRecord(recorded.IndexOf(kDLEllipse)));
        EXPECT_FLOAT_EQ(ellipse->x, c.centreX) << c.floatForm;
    }
}

TEST(ShapeRendering, AMoveAfterTheFirstLineOfAFillIsAnEdge)
{
    ScreenSurface surface(200, 200, kRenderSurfaceFont);
    ASSERT_TRUE(surface.BeginOutput(0, 190));
    SHAPEDEF shape;
    RenderGroupStart(shape);
    shape.AppendInstruction(kPathRelLine, {50, 0});
    // An 'rm' ahead of any line only sets the starting point, but here a line came first, so the
    // step from 50, 0 to 50, 50 must join the outline.
    shape.AppendInstruction(kPathRelMove, {0, 50});
    shape.AppendInstruction(kPathClosePath, {});
    shape.AppendInstruction(kPathFill, {});
    shape.AppendEnd();
    RecordedDrawing recorded;
    shape.Draw(0, 0, true);
    ASSERT_EQ(recorded.CountOf(kDLPolyCurve), 1);
    const auto* path = static_cast<const DLDATA_POLYCURVE*>(recorded.list.GetRecord(recorded.IndexOf(kDLPolyCurve)));
    ASSERT_EQ(path->curve.Count(), 3);
    // A move kind here would mean that the outline had been broken into a second subpath.
    EXPECT_EQ(path->curve.GetOps()[2].kind, ePolyCurve::kLine);
    EXPECT_DOUBLE_EQ(path->curve.GetOps()[2].points[0].y, 50.0);
}
