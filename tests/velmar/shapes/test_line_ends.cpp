// Line ends and character lines of stroked shape groups: lines and curves
// shortened at the ends that carry a shape, the shapes drawn at the true
// ends turned along the line and undistorted, and characters repeated so
// that whole ones fill a segment, level or slanted.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

#include "../records/records_fixture.h"
#include "support/recorded_drawing.h"
#include "velmar/graphics/draw_font.h"
#include "velmar/graphics/egraphics_context.h"
#include "velmar/graphics/gstate.h"
#include "velmar/shapes/line_ends.h"
#include "velmar/shapes/shape_path_tags.h"
#include "velmar/shapes/shapedef.h"
#include "velmar/util/eangle.h"
#include "support/packed_value.h"

namespace line_ends_test {

constexpr int16_t kLineEndTextFont = 31017;
constexpr int32_t kLineEndFontSize = 24;
constexpr double kLineEndNear = 1e-3;

void LineEndGroupStart(SHAPEDEF& shape, int32_t angle = 0)
{
    shape.AppendInstruction(kPathStartObject, {0, 0, INT_MAX, INT_MIN, INT_MIN, INT_MAX, 1000, 1000, angle, 0, 0});
}

// A document shape to put at line ends: a stroke from the point it is drawn
// at to 10 back and 5 up, so that its direction shows.
uint16_t SaveBarbShape()
{
    SHAPEDEF barb;
    LineEndGroupStart(barb);
    barb.AppendInstruction(kPathRelLine, {-10, 5});
    barb.AppendInstruction(kPathStroke, {});
    barb.AppendEnd();
    return barb.Save(0);
}

// The 'sa' words: both kinds in one word (start low, end high), then the shapes.
void AppendLineEnds(SHAPEDEF& shape, int32_t startKind, int32_t startShape, int32_t endKind, int32_t endShape)
{
    const int32_t record[3] = {int32_t(uint32_t(startKind & 0xFFFF) | (uint32_t(endKind & 0xFFFF) << 16)),
                               startShape, endShape};
    shape.AddLineEnds(record);
}

std::vector<const DLDATA_POLYCURVE*> LineEndPaths(const RecordedDrawing& recorded)
{
    std::vector<const DLDATA_POLYCURVE*> paths;
    for (int32_t i = 0; i < recorded.list.GetRecordCount(); ++i)
        if (recorded.list.GetRecord(i)->type == kDLPolyCurve)
            paths.push_back(static_cast<const DLDATA_POLYCURVE*>(recorded.list.GetRecord(i)));
    return paths;
}

// The recorded path whose first point is `at`; null when there is none.
const DLDATA_POLYCURVE* PathStartingAt(const RecordedDrawing& recorded, const DPOINT& at)
{
    for (const DLDATA_POLYCURVE* path : LineEndPaths(recorded)) {
        if (path->curve.Count() > 0 && std::abs(path->curve.GetOps()[0].points[0].x - at.x) < kLineEndNear &&
            std::abs(path->curve.GetOps()[0].points[0].y - at.y) < kLineEndNear)
            return path;
    }
    return nullptr;
}

// The last point of a path (the end of its last line or curve).
DPOINT LineEndPathEnd(const DLDATA_POLYCURVE& path)
{
    const ePolyCurve::DRAW_OP& last = path.curve.GetOps()[path.curve.Count() - 1];
    return last.kind == ePolyCurve::kCurve ? last.points[2] : last.points[0];
}

class LineEndDrawingTest : public records_fixture::DrawingTest<records_fixture::HookedDocumentTest> {
protected:
    LineEndDrawingTest() : DrawingTest(300, 300, kLineEndTextFont) {}

    // The advance of a character in the test font at the test size.
    double CharWidthOf(uint16_t character)
    {
        const FONTSPEC kept = context().fontState.font;
        SetDrawFont(FONTSPEC{kLineEndTextFont, int16_t(kLineEndFontSize), 0});
        const double w = context().GetCharWidth(character);
        SetDrawFont(kept);
        return w;
    }
    // 'so', 'sf' with the test font, optional line ends, a 'cc' and 'st'.
    SHAPEDEF CharLineShape(float dx, float dy, int32_t shift, int32_t character, int32_t endKind = 0,
                           int32_t endShape = 0, int32_t angle = 0)
    {
        SHAPEDEF shape;
        LineEndGroupStart(shape, angle);
        shape.AppendInstruction(kPathSetFont, {kLineEndTextFont, kLineEndFontSize, 0});
        if (endKind != 0)
            AppendLineEnds(shape, 0, 0, endKind, endShape);
        shape.AddCharLine(dx, dy, 0.0f, shift, character);
        shape.AppendInstruction(kPathStroke, {});
        shape.AppendEnd();
        return shape;
    }
};

}  // namespace line_ends_test

using namespace line_ends_test;

TEST(LineEndSpacing, WholeCharactersFillTheLengthWithTheRestSpreadBetweenThem)
{
    struct Case {
        double length;
        double unit;
        int32_t count;
        bool spread;
        double extra;
    } const cases[] = {
        {95.0, 10.0, 10, true, (95.0 - 100.0) / 9.0},
        {100.0, 10.0, 10, true, 0.0},
        {14.0, 10.0, 1, false, 0.0},
        {4.0, 10.0, 0, false, 0.0},
        {25.0, 10.0, 3, true, -2.5},  // 2.5 rounds away from zero
        {-30.0, 10.0, -3, false, 0.0},
    };
    for (const Case& c : cases) {
        int32_t count = -99;
        bool spread = !c.spread;
        double extra = 99.0;
        SpreadRepeats(&count, &spread, c.length, c.unit, &extra);
        EXPECT_EQ(count, c.count) << c.length;
        EXPECT_EQ(spread, c.spread) << c.length;
        EXPECT_NEAR(extra, c.extra, 1e-9) << c.length;
    }
}

TEST(LineEndSpacing, PointsTowardsAndTheSixtyFourthConversions)
{
    const DPOINT p = PointTowards(DPOINT{1.0, 1.0}, DPOINT{4.0, 5.0}, 10.0);
    EXPECT_DOUBLE_EQ(p.x, 7.0);
    EXPECT_DOUBLE_EQ(p.y, 9.0);
    // Two equal points give the first back.
    const DPOINT same = PointTowards(DPOINT{2.0, 3.0}, DPOINT{2.0, 3.0}, 10.0);
    EXPECT_DOUBLE_EQ(same.x, 2.0);
    EXPECT_DOUBLE_EQ(same.y, 3.0);

    const EPOINT p64 = ToEPOINT64(DPOINT{1.5 / 64.0, -2.5 / 64.0});
    EXPECT_EQ(p64.x, 2);
    EXPECT_EQ(p64.y, -3);
    const EPointF back = ToFloatPoint64(EPOINT{96, -32});
    EXPECT_FLOAT_EQ(back.x, 1.5f);
    EXPECT_FLOAT_EQ(back.y, -0.5f);
}

TEST(LineEndSpacing, ThePenReportsOnlyEndsOfAKnownKindWithAShape)
{
    ScreenSurface surface(100, 100, kLineEndTextFont);
    ASSERT_TRUE(surface.BeginOutput(0, 90));
    EGraphicsContext* context = GlobalGState.GetCurrentContext();
    ASSERT_NE(context, nullptr);
    const EPEN kept = context->pen;
    struct Case {
        int16_t startKind;
        int32_t startShape;
        int16_t endKind;
        int32_t endShape;
        int32_t present;
    } const cases[] = {
        {1, 3, 2, 7, kPenHasStartEnd | kPenHasEndEnd},
        {3, 3, 0, 7, 0},
        {2, 0x10000, 2, 0x10005, kPenHasEndEnd},  // only the low 16 bits name the shape
        {0, 0, 1, 2, kPenHasEndEnd},
    };
    for (const Case& c : cases) {
        context->pen.lineEnds = PenLineEnds{c.startKind, c.endKind, c.startShape, c.endShape};
        uint16_t startShape = 0, endShape = 0, startKind = 0, endKind = 0;
        EXPECT_EQ(GetPenLineEnds(&startShape, &endShape, &startKind, &endKind), c.present);
        EXPECT_EQ(startKind, uint16_t(c.startKind));
        EXPECT_EQ(endShape, uint16_t(c.endShape & 0xFFFF));
        EXPECT_EQ(GetPenLineEnds(nullptr, nullptr, nullptr, nullptr), c.present);
    }
    context->pen = kept;
}

TEST_F(LineEndDrawingTest, ALineWithAnEndShapeIsStrokedShortAndTheShapeSitsAtTheTrueEndTurnedAlongIt)
{
    const uint16_t barb = SaveBarbShape();
    ASSERT_NE(barb, 0);
    // The barb (-10, 5) turned by the line's direction.
    struct Case {
        int32_t dx, dy;
        DPOINT strokedEnd;
        DPOINT barbEnd;
    } const cases[] = {
        {100, 0, {88.0, 0.0}, {90.0, 5.0}},
        {-100, 0, {-88.0, 0.0}, {-90.0, -5.0}},
        {0, 100, {0.0, 88.0}, {-5.0, 90.0}},
    };
    for (const Case& c : cases) {
        SHAPEDEF shape;
        LineEndGroupStart(shape);
        AppendLineEnds(shape, 0, 0, kLineEndShape, barb);
        shape.AppendInstruction(kPathRelLine, {c.dx, c.dy});
        shape.AppendInstruction(kPathStroke, {});
        shape.AppendEnd();
        RecordedDrawing recorded;
        shape.Draw(0, 0, true);
        ASSERT_EQ(LineEndPaths(recorded).size(), 2u) << c.dx << "," << c.dy;
        const DLDATA_POLYCURVE* line = PathStartingAt(recorded, DPOINT{0.0, 0.0});
        ASSERT_NE(line, nullptr);
        const DPOINT stroked = LineEndPathEnd(*line);
        EXPECT_NEAR(stroked.x, c.strokedEnd.x, kLineEndNear) << c.dx << "," << c.dy;
        EXPECT_NEAR(stroked.y, c.strokedEnd.y, kLineEndNear) << c.dx << "," << c.dy;
        const DLDATA_POLYCURVE* end = PathStartingAt(recorded, DPOINT{double(c.dx), double(c.dy)});
        ASSERT_NE(end, nullptr) << c.dx << "," << c.dy;
        const DPOINT tip = LineEndPathEnd(*end);
        EXPECT_NEAR(tip.x, c.barbEnd.x, kLineEndNear) << c.dx << "," << c.dy;
        EXPECT_NEAR(tip.y, c.barbEnd.y, kLineEndNear) << c.dx << "," << c.dy;
        // The line-end shape is drawn first; the shortened line at the end of the group.
        EXPECT_EQ(LineEndPaths(recorded)[0], end);
    }
}

TEST_F(LineEndDrawingTest, AStartShapePointsAwayFromTheLineAndTheLineBeginsTwelveIn)
{
    const uint16_t barb = SaveBarbShape();
    ASSERT_NE(barb, 0);
    SHAPEDEF shape;
    LineEndGroupStart(shape);
    AppendLineEnds(shape, kLineEndShape, barb, 0, 0);
    shape.AppendInstruction(kPathRelLine, {100, 0});
    shape.AppendInstruction(kPathStroke, {});
    shape.AppendEnd();
    RecordedDrawing recorded;
    shape.Draw(0, 0, true);
    const DLDATA_POLYCURVE* line = PathStartingAt(recorded, DPOINT{12.0, 0.0});
    ASSERT_NE(line, nullptr);
    EXPECT_NEAR(LineEndPathEnd(*line).x, 100.0, kLineEndNear);
    // At the start, pointing left: the barb turned half round.
    const DLDATA_POLYCURVE* start = PathStartingAt(recorded, DPOINT{0.0, 0.0});
    ASSERT_NE(start, nullptr);
    EXPECT_NEAR(LineEndPathEnd(*start).x, 10.0, kLineEndNear);
    EXPECT_NEAR(LineEndPathEnd(*start).y, -5.0, kLineEndNear);
}

TEST_F(LineEndDrawingTest, ACurveWithAStartShapeIsTrimmedAlongItAndTheShapePointsFromTheTrimmedStart)
{
    const uint16_t barb = SaveBarbShape();
    ASSERT_NE(barb, 0);
    SHAPEDEF shape;
    LineEndGroupStart(shape);
    AppendLineEnds(shape, kLineEndShape, barb, 0, 0);
    // A straight curve from (0, 0) to (90, 0).
    shape.AppendInstruction(kPathRelCurve, {30, 0, 30, 0, 30, 0});
    shape.AppendInstruction(kPathStroke, {});
    shape.AppendEnd();
    RecordedDrawing recorded;
    shape.Draw(0, 0, true);
    const auto paths = LineEndPaths(recorded);
    ASSERT_EQ(paths.size(), 2u);
    // The trimmed curve is stroked at once, before its line end.
    const DLDATA_POLYCURVE* curve = paths[0];
    ASSERT_GE(curve->curve.Count(), 2);
    // The length along the curve is found to half a device pixel (1.5 VVPU here).
    EXPECT_NEAR(curve->curve.GetOps()[0].points[0].x, 12.0, 1.5);
    EXPECT_NEAR(curve->curve.GetOps()[0].points[0].y, 0.0, kLineEndNear);
    EXPECT_EQ(curve->curve.GetOps()[1].kind, ePolyCurve::kCurve);
    EXPECT_NEAR(LineEndPathEnd(*curve).x, 90.0, kLineEndNear);
    // The line end at the true start, pointing from the trimmed start to it.
    const DLDATA_POLYCURVE* start = paths[1];
    EXPECT_NEAR(start->curve.GetOps()[0].points[0].x, 0.0, kLineEndNear);
    EXPECT_NEAR(LineEndPathEnd(*start).x, 10.0, kLineEndNear);
    EXPECT_NEAR(LineEndPathEnd(*start).y, -5.0, kLineEndNear);
}

TEST_F(LineEndDrawingTest, ALineEndAtAStretchedScaleIsDrawnAtTheUniformScaleWhereTheLineEnds)
{
    const uint16_t barb = SaveBarbShape();
    ASSERT_NE(barb, 0);
    // Twice as wide as high; the uniform scale stays at 100 percent.
    GlobalGState.SetScaleXY(200.0f, 100.0f, false, true);
    SHAPEDEF shape;
    LineEndGroupStart(shape);
    AppendLineEnds(shape, 0, 0, kLineEndShape, barb);
    shape.AppendInstruction(kPathRelLine, {100, 0});
    shape.AppendInstruction(kPathStroke, {});
    shape.AppendEnd();
    RecordedDrawing recorded;
    shape.Draw(0, 0, true);
    // The inset is 12 VVPU on the device at the uniform scale: 6 VVPU at 200 percent.
    const DLDATA_POLYCURVE* line = PathStartingAt(recorded, DPOINT{0.0, 0.0});
    ASSERT_NE(line, nullptr);
    EXPECT_NEAR(LineEndPathEnd(*line).x, 94.0, kLineEndNear);
    // The barb, undistorted, at the device place of x = 100 in units of the uniform scale.
    const DLDATA_POLYCURVE* end = PathStartingAt(recorded, DPOINT{200.0, 0.0});
    ASSERT_NE(end, nullptr);
    EXPECT_NEAR(LineEndPathEnd(*end).x, 190.0, kLineEndNear);
    EXPECT_NEAR(LineEndPathEnd(*end).y, 5.0, kLineEndNear);
    // The scales go to the uniform one for the line end and back afterwards.
    std::vector<const DLDATA_SCALE_XY*> scales;
    for (int32_t i = 0; i < recorded.list.GetRecordCount(); ++i)
        if (recorded.list.GetRecord(i)->type == kDLScaleXY)
            scales.push_back(static_cast<const DLDATA_SCALE_XY*>(recorded.list.GetRecord(i)));
    ASSERT_EQ(scales.size(), 2u);
    EXPECT_FLOAT_EQ(scales[0]->horizontal, 100.0f);
    EXPECT_FLOAT_EQ(scales[0]->vertical, 100.0f);
    EXPECT_FLOAT_EQ(scales[1]->horizontal, 200.0f);
    EXPECT_FLOAT_EQ(scales[1]->vertical, 100.0f);
    EXPECT_FLOAT_EQ(GlobalGState.horizontalScale, 200.0f);
    EXPECT_FLOAT_EQ(GlobalGState.verticalScale, 100.0f);
}

TEST_F(LineEndDrawingTest, AnEndThatCannotBeBuiltIsLeftOutButTheLineIsStillShortened)
{
    struct Case {
        int32_t kind;
        int32_t shape;
    } const cases[] = {
        {kLineEndPreset, 6},   // no such built-in style
        {kLineEndShape, 4321}, // no such document shape
    };
    for (const Case& c : cases) {
        SHAPEDEF shape;
        LineEndGroupStart(shape);
        AppendLineEnds(shape, 0, 0, c.kind, c.shape);
        shape.AppendInstruction(kPathRelLine, {100, 0});
        shape.AppendInstruction(kPathStroke, {});
        shape.AppendEnd();
        RecordedDrawing recorded;
        shape.Draw(0, 0, true);
        const auto paths = LineEndPaths(recorded);
        ASSERT_EQ(paths.size(), 1u) << c.kind;
        EXPECT_NEAR(LineEndPathEnd(*paths[0]).x, 88.0, kLineEndNear) << c.kind;
    }
}

TEST_F(LineEndDrawingTest, ALineEndShapeThatAsksForLineEndsItselfDoesNotDrawThem)
{
    // Shape 1 strokes with itself as its end: drawn as a line end, its own
    // line is shortened but gets no further line end.
    SHAPEDEF loop;
    LineEndGroupStart(loop);
    AppendLineEnds(loop, 0, 0, kLineEndShape, 1);
    loop.AppendInstruction(kPathRelLine, {-20, 0});
    loop.AppendInstruction(kPathStroke, {});
    loop.AppendEnd();
    ASSERT_EQ(loop.Save(1), 1);
    SHAPEDEF shape;
    LineEndGroupStart(shape);
    AppendLineEnds(shape, 0, 0, kLineEndShape, 1);
    shape.AppendInstruction(kPathRelLine, {100, 0});
    shape.AppendInstruction(kPathStroke, {});
    shape.AppendEnd();
    RecordedDrawing recorded;
    shape.Draw(0, 0, true);
    const auto paths = LineEndPaths(recorded);
    ASSERT_EQ(paths.size(), 2u);
    // The nested line: from the tip at 100 towards 80, shortened by 12 at its end.
    const DLDATA_POLYCURVE* nested = PathStartingAt(recorded, DPOINT{100.0, 0.0});
    ASSERT_NE(nested, nullptr);
    EXPECT_NEAR(LineEndPathEnd(*nested).x, 92.0, kLineEndNear);
}

TEST_F(LineEndDrawingTest, ALevelCharacterLineFillsItsLengthWithWholeCharactersSpreadEvenly)
{
    const double w = CharWidthOf('a');
    ASSERT_GT(w, 2.0);
    struct Case {
        double units;  // the length in character widths
    } const cases[] = {{9.4}, {1.4}, {0.3}};
    for (const Case& c : cases) {
        const int32_t length = int32_t(std::lround(c.units * w));
        int32_t n = 0;
        double extra = 0.0;
        SpreadRepeats(&n, nullptr, double(length), w, &extra);
        SHAPEDEF shape = CharLineShape(float(length), 0.0f, 0, 'a');
        RecordedDrawing recorded;
        shape.Draw(10, 20, true);
        const auto chars = recorded.Chars();
        ASSERT_EQ(int32_t(chars.size()), std::max(n, 0)) << c.units;
        for (int32_t k = 0; k < int32_t(chars.size()); ++k) {
            EXPECT_EQ(chars[k]->character, 'a');
            EXPECT_NEAR(chars[k]->x, 10.0 + k * (w + extra), 0.05) << k;
            EXPECT_NEAR(chars[k]->y, 20.0, 0.05) << k;
            EXPECT_EQ(chars[k]->angle, 0);
        }
        // Whole characters: the last one ends at the end of the segment.
        if (!chars.empty()) {
            EXPECT_NEAR(chars.back()->x + w, 10.0 + (n >= 2 ? length : n * w), 0.1) << c.units;
        }
    }
}

TEST_F(LineEndDrawingTest, TheBaselineShiftIsInTwoHundredFiftiethsOfTheFontSize)
{
    SHAPEDEF shape = CharLineShape(100.0f, 0.0f, 125, 'a');
    RecordedDrawing recorded;
    shape.Draw(0, 0, true);
    const auto chars = recorded.Chars();
    ASSERT_FALSE(chars.empty());
    // 125 / 250 of 24.
    EXPECT_NEAR(chars[0]->y, 12.0, 0.05);
}

TEST_F(LineEndDrawingTest, ASlantedCharacterLineTurnsEveryCharacterAlongTheLine)
{
    const double w = CharWidthOf('a');
    ASSERT_GT(w, 2.0);
    SHAPEDEF shape = CharLineShape(100.0f, 100.0f, 0, 'a');
    RecordedDrawing recorded;
    shape.Draw(0, 0, true);
    int32_t n = 0;
    double extra = 0.0;
    SpreadRepeats(&n, nullptr, std::hypot(100.0, 100.0), w, &extra);
    const auto chars = recorded.Chars();
    ASSERT_EQ(int32_t(chars.size()), n);
    const int32_t diagonal = VectorDirection(1.0, 1.0).GetRaw();
    const double step = (w + extra) / std::sqrt(2.0);
    for (int32_t k = 0; k < n; ++k) {
        EXPECT_EQ(chars[k]->angle, diagonal) << k;
        EXPECT_NEAR(chars[k]->x, k * step, 0.1) << k;
        EXPECT_NEAR(chars[k]->y, k * step, 0.1) << k;
    }
}

TEST_F(LineEndDrawingTest, ACharacterLineInATurnedGroupTurnsItsCharactersByTheGroupAngle)
{
    const int32_t quarter = EANGLE::FromRadians(1.5707963267948966).GetRaw();
    SHAPEDEF shape = CharLineShape(300.0f, 0.0f, 0, 'a', 0, 0, quarter);
    RecordedDrawing recorded;
    shape.Draw(0, 0, true);
    const auto chars = recorded.Chars();
    ASSERT_GE(chars.size(), 2u);
    // The level segment turned a quarter runs straight up.
    EXPECT_NEAR(EANGLE::FromRaw(chars[0]->angle).GetRadians(), 1.5707963267948966, 1e-4);
    EXPECT_NEAR(chars.back()->x, 0.0, 0.1);
    EXPECT_GT(chars.back()->y, 0.0);
}

TEST_F(LineEndDrawingTest, ACharacterOfNoWidthStepsOneVvpuAtATime)
{
    // Character 0 has no width: five steps of 1 over a length of 5, and the
    // line after it starts where the steps end.
    SHAPEDEF shape;
    LineEndGroupStart(shape);
    shape.AppendInstruction(kPathSetFont, {kLineEndTextFont, kLineEndFontSize, 0});
    shape.AddCharLine(5.0f, 0.0f, 0.0f, 0, 0);
    shape.AppendInstruction(kPathRelLine, {0, 10});
    shape.AppendInstruction(kPathStroke, {});
    shape.AppendEnd();
    RecordedDrawing recorded;
    shape.Draw(0, 0, true);
    const auto paths = LineEndPaths(recorded);
    ASSERT_EQ(paths.size(), 1u);
    EXPECT_NEAR(paths[0]->curve.GetOps()[0].points[0].x, 5.0, kLineEndNear);
    EXPECT_NEAR(LineEndPathEnd(*paths[0]).y, 10.0, kLineEndNear);
}

TEST_F(LineEndDrawingTest, ACharacterLineWithAnEndShapeFillsTheShortenedLengthAndDrawsTheShapeAtItsEnd)
{
    const uint16_t barb = SaveBarbShape();
    ASSERT_NE(barb, 0);
    const double w = CharWidthOf('a');
    SHAPEDEF shape = CharLineShape(100.0f, 0.0f, 0, 'a', kLineEndShape, barb);
    RecordedDrawing recorded;
    shape.Draw(0, 0, true);
    int32_t n = 0;
    SpreadRepeats(&n, nullptr, 88.0, w, nullptr);
    const auto chars = recorded.Chars();
    ASSERT_EQ(int32_t(chars.size()), n);
    EXPECT_LT(chars.back()->x, 88.0);
    const DLDATA_POLYCURVE* end = PathStartingAt(recorded, DPOINT{100.0, 0.0});
    ASSERT_NE(end, nullptr);
    EXPECT_NEAR(LineEndPathEnd(*end).x, 90.0, kLineEndNear);
    EXPECT_NEAR(LineEndPathEnd(*end).y, 5.0, kLineEndNear);
}

TEST_F(LineEndDrawingTest, AStoredCharacterAbove127IsDrawnAsItsCodeNotANegativeNumber)
{
    // The character is kept in 8 signed bits: 0xE9 is stored as -23.
    SHAPEDEF shape = CharLineShape(100.0f, 0.0f, 0, 0xE9);
    ASSERT_EQ(PackedValue(shape.GetInstructionData(2)[4].l), -23);
    RecordedDrawing recorded;
    shape.Draw(0, 0, true);
    const auto chars = recorded.Chars();
    ASSERT_FALSE(chars.empty());
    EXPECT_EQ(chars[0]->character, 0xE9);
}

TEST_F(LineEndDrawingTest, ACharacterLineTooShortForOneCharacterStillHasTheBoundsOfItsSegment)
{
    SHAPEDEF shape = CharLineShape(1.0f, 0.0f, 0, 'a');
    RecordedDrawing recorded;
    shape.Draw(0, 0, false);
    EXPECT_EQ(recorded.Chars().size(), 0u);
    EXPECT_EQ(shape.boundRect.left, 0);
    EXPECT_EQ(shape.boundRect.right, 1 * 64);
    EXPECT_EQ(shape.boundRect.top, 12 * 64);
    EXPECT_EQ(shape.boundRect.bottom, -12 * 64);
}

TEST_F(LineEndDrawingTest, ALevelCharacterLineRunningLeftDrawsNothing)
{
    SHAPEDEF shape = CharLineShape(-100.0f, 0.0f, 0, 'a');
    RecordedDrawing recorded;
    shape.Draw(0, 0, true);
    EXPECT_EQ(recorded.Chars().size(), 0u);
}

TEST_F(LineEndDrawingTest, APointOnACharacterLineHitsIt)
{
    SHAPEDEF shape = CharLineShape(100.0f, 0.0f, 0, 'a');
    shape.Draw(0, 0, false);
    EXPECT_EQ(shape.HitTestPoint(40, 5, 1.0f), 2);
    EXPECT_EQ(shape.HitTestPoint(40, 40, 1.0f), -1);
}

TEST_F(LineEndDrawingTest, MeasuringALineWithEndsDrawsNoShapes)
{
    const uint16_t barb = SaveBarbShape();
    ASSERT_NE(barb, 0);
    SHAPEDEF shape = CharLineShape(100.0f, 0.0f, 0, 'a', kLineEndShape, barb);
    RecordedDrawing recorded;
    shape.Draw(0, 0, false);
    EXPECT_TRUE(LineEndPaths(recorded).empty());
    EXPECT_TRUE(recorded.Chars().empty());
}

TEST_F(LineEndDrawingTest, ALineEndWithoutAUniformScaleIsDrawnAtTheTipAsItStands)
{
    const uint16_t barb = SaveBarbShape();
    ASSERT_NE(barb, 0);
    // No uniform scale to draw at: nothing is divided by it and the scales stay.
    GlobalGState.uniformScale = 0.0f;
    SHAPEDEF shape;
    LineEndGroupStart(shape);
    AppendLineEnds(shape, 0, 0, kLineEndShape, barb);
    shape.AppendInstruction(kPathRelLine, {100, 0});
    shape.AppendInstruction(kPathStroke, {});
    shape.AppendEnd();
    RecordedDrawing recorded;
    shape.Draw(0, 0, true);
    const DLDATA_POLYCURVE* end = PathStartingAt(recorded, DPOINT{100.0, 0.0});
    ASSERT_NE(end, nullptr);
    EXPECT_NEAR(LineEndPathEnd(*end).x, 90.0, kLineEndNear);
    EXPECT_EQ(recorded.CountOf(kDLScaleXY), 0);
    EXPECT_FLOAT_EQ(GlobalGState.horizontalScale, 100.0f);
}

namespace line_ends_test {
std::vector<int32_t> CharLineHookedIndices;
void CharLineRecordHook(SHAPEDEF*, int32_t, int32_t index, int32_t point, int32_t, int32_t, int32_t, int32_t,
                        int32_t)
{
    if (point == 0)
        CharLineHookedIndices.push_back(index);
}
}  // namespace line_ends_test

TEST_F(LineEndDrawingTest, TheShapeDesignerHearsOfTheStartOfACharacterLine)
{
    SHAPEDEF shape = CharLineShape(100.0f, 0.0f, 0, 'a');
    CharLineHookedIndices.clear();
    ShapePointHook = &CharLineRecordHook;
    shape.Draw(0, 0, true);
    ShapePointHook = nullptr;
    EXPECT_NE(std::find(CharLineHookedIndices.begin(), CharLineHookedIndices.end(), 2),
              CharLineHookedIndices.end());
}
