// Stroked groups of shape definitions: one collected path per pen, the
// group's pen starting solid and 4 VVPU wide, line width and dash changes
// stroking what came before, and the outline pass of filled groups.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "support/recorded_drawing.h"
#include "support/screen_surface.h"
#include "velmar/graphics/dldata.h"
#include "velmar/shapes/shape_path_tags.h"
#include "velmar/shapes/shapedef.h"
#include "velmar/util/eangle.h"

namespace shape_stroking_test {

// The font number given to each surface, and also the one the text tests name in their set-font
// instructions. Those tests call DefineFont first.
constexpr int16_t kStrokeSurfaceFont = 31002;

// Appends the start of a group and leaves the rest, the closing instruction and the end, to the
// caller. The angle word, ninth of the eleven, is 0, so groups begun here are not turned; the last
// test writes its own start to set it.
void StrokeGroupStart(SHAPEDEF& shape)
{
    shape.AppendInstruction(kPathStartObject, {0, 0, INT_MAX, INT_MIN, INT_MIN, INT_MAX, 1000, 1000, 0, 0, 0});
}

// Picks the path records out of a recording in drawing order, which the tests use to tell a fill
// from its outline and an old pen from a new one. The pointers refer to records held by the
// recording, so it has to outlive the result.
std::vector<const DLDATA_POLYCURVE*> StrokePaths(const RecordedDrawing& recorded)
{
    std::vector<const DLDATA_POLYCURVE*> paths;
    for (int32_t i = 0; i < recorded.list.GetRecordCount(); ++i)
        if (recorded.list.GetRecord(i)->type == kDLPolyCurve)
            paths.push_back(static_cast<const DLDATA_POLYCURVE*>(recorded.list.GetRecord(i)));
    return paths;
}

// 'so', an optional 'lw', 'rm', three 'rl', 'cp' and 'st'.
SHAPEDEF StrokeSquare(int32_t lineWidth)
{
    SHAPEDEF shape;
    StrokeGroupStart(shape);
    // A negative width leaves the instruction out, so the group keeps the pen it starts with. Zero
    // is a width of its own and would be written.
    if (lineWidth >= 0)
        shape.AppendInstruction(kPathLineWidth, {lineWidth});
    // The moves are relative: the path starts at (10, 10) and goes through (110, 10) and (110,
    // 110) to (10, 110). Closing the path supplies the fourth side.
    shape.AppendInstruction(kPathRelMove, {10, 10});
    shape.AppendInstruction(kPathRelLine, {100, 0});
    shape.AppendInstruction(kPathRelLine, {0, 100});
    shape.AppendInstruction(kPathRelLine, {-100, 0});
    shape.AppendInstruction(kPathClosePath, {});
    shape.AppendInstruction(kPathStroke, {});
    shape.AppendEnd();
    return shape;
}

}  // namespace shape_stroking_test

using namespace shape_stroking_test;

TEST(ShapeStroking, AClosedGroupIsOneOutlineFourVvpuWideUnlessItsLineWidthSaysOtherwise)
{
    struct Case {
        int32_t lineWidth;
        // Line widths are given in 64ths, so 64 becomes a pen of 1 and 1 becomes 1/64. The case of
        // -1 has no width instruction and shows the starting width.
        float penWidth;
    } const cases[] = {{-1, 4.0f}, {64, 1.0f}, {1, 1.0f / 64.0f}};
    for (const Case& c : cases) {
        ScreenSurface surface(200, 200, kStrokeSurfaceFont);
        ASSERT_TRUE(surface.BeginOutput(0, 190));
        SHAPEDEF shape = StrokeSquare(c.lineWidth);
        // Draw is not handed the recorder, so it has to exist before the call for the drawing to
        // end up in it.
        RecordedDrawing recorded;
        shape.Draw(0, 0, true);
        const auto paths = StrokePaths(recorded);
        // The count is asserted, not just expected, because the lines below index the first path.
        ASSERT_EQ(paths.size(), 1u) << c.lineWidth;
        EXPECT_EQ(paths[0]->flags, kDLPolyCurveClosed);
        EXPECT_FLOAT_EQ(paths[0]->pen.width, c.penWidth);
        EXPECT_FLOAT_EQ(paths[0]->pen.dashLength, 0.0f);
        // Move, three lines and the closing line.
        EXPECT_EQ(paths[0]->curve.Count(), 5);
    }
}

TEST(ShapeStroking, ALineWidthBetweenTwoLinesStrokesTheFirstWithTheOldWidth)
{
    ScreenSurface surface(200, 200, kStrokeSurfaceFont);
    ASSERT_TRUE(surface.BeginOutput(0, 190));
    SHAPEDEF shape;
    StrokeGroupStart(shape);
    shape.AppendInstruction(kPathRelLine, {100, 0});
    // 128 is a pen of 2. The change comes after a line but before any stroke instruction, so the
    // first line must be stroked at this point, still with the starting width.
    shape.AppendInstruction(kPathLineWidth, {128});
    shape.AppendInstruction(kPathRelLine, {0, 100});
    shape.AppendInstruction(kPathStroke, {});
    shape.AppendEnd();
    // The pen is global state that the group changes while drawing. This copy is compared at the
    // end to show that Draw puts it back.
    const EPEN before = GlobalGState.GetCurrentContext()->pen;
    RecordedDrawing recorded;
    shape.Draw(0, 0, true);
    const auto paths = StrokePaths(recorded);
    ASSERT_EQ(paths.size(), 2u);
    EXPECT_FLOAT_EQ(paths[0]->pen.width, 4.0f);
    EXPECT_FLOAT_EQ(paths[1]->pen.width, 2.0f);
    EXPECT_FALSE(paths[0]->IsClosed());
    // The second line goes on from the end of the first.
    ASSERT_GE(paths[1]->curve.Count(), 2);
    // The second path needs an opening point of its own. It must be (100, 0), where the first line
    // stopped, and not the group's origin.
    EXPECT_DOUBLE_EQ(paths[1]->curve.GetOps()[0].points[0].x, 100.0);
    EXPECT_DOUBLE_EQ(paths[1]->curve.GetOps()[0].points[0].y, 0.0);
    // The group's pen is gone afterwards.
    EXPECT_TRUE(GlobalGState.GetCurrentContext()->pen == before);
}

TEST(ShapeStroking, ADashOfLengthZeroIsSolidAndADashedOneCarriesItsLengths)
{
    struct Case {
        int32_t length;
        int32_t gap;
    } const cases[] = {{0, 5}, {6, 3}};
    for (const Case& c : cases) {
        ScreenSurface surface(200, 200, kStrokeSurfaceFont);
        ASSERT_TRUE(surface.BeginOutput(0, 190));
        SHAPEDEF shape;
        StrokeGroupStart(shape);
        shape.AppendInstruction(kPathDash, {c.length, c.gap});
        shape.AppendInstruction(kPathRelLine, {100, 0});
        shape.AppendInstruction(kPathStroke, {});
        shape.AppendEnd();
        RecordedDrawing recorded;
        shape.Draw(0, 0, true);
        const auto paths = StrokePaths(recorded);
        ASSERT_EQ(paths.size(), 1u);
        // Dash lengths reach the pen as they were given, while line widths are divided by 64.
        EXPECT_FLOAT_EQ(paths[0]->pen.dashLength, float(c.length));
        EXPECT_FLOAT_EQ(paths[0]->pen.dashGap, float(c.gap));
    }
}

TEST(ShapeStroking, AFillWithLineWidthZeroGetsNoOutlineAndOneOfWidthOneDoes)
{
    struct Case {
        int32_t lineWidth;
        // The number of paths expected: the fill alone, or the fill and its outline.
        size_t paths;
    } const cases[] = {{0, 1}, {1, 2}};
    for (const Case& c : cases) {
        ScreenSurface surface(200, 200, kStrokeSurfaceFont);
        ASSERT_TRUE(surface.BeginOutput(0, 190));
        SHAPEDEF shape;
        StrokeGroupStart(shape);
        shape.AppendInstruction(kPathLineWidth, {c.lineWidth});
        shape.AppendInstruction(kPathRelLine, {100, 0});
        shape.AppendInstruction(kPathRelLine, {0, 100});
        shape.AppendInstruction(kPathClosePath, {});
        shape.AppendInstruction(kPathFillEvenOdd, {});
        shape.AppendEnd();
        RecordedDrawing recorded;
        shape.Draw(0, 0, true);
        const auto paths = StrokePaths(recorded);
        ASSERT_EQ(paths.size(), c.paths) << c.lineWidth;
        // The fill is recorded before its outline, so the first path is the filled one in both
        // cases and the second, where there is one, is the line drawn over it.
        EXPECT_TRUE(paths[0]->IsFilled());
        if (c.paths == 2) {
            EXPECT_FALSE(paths[1]->IsFilled());
            EXPECT_FLOAT_EQ(paths[1]->pen.width, 1.0f / 64.0f);
        }
    }
}

TEST(ShapeStroking, AGroupOfMovesAloneDrawsNothing)
{
    ScreenSurface surface(200, 200, kStrokeSurfaceFont);
    ASSERT_TRUE(surface.BeginOutput(0, 190));
    SHAPEDEF shape;
    StrokeGroupStart(shape);
    shape.AppendInstruction(kPathRelMove, {10, 10});
    // A width change strokes what has been collected so far. Here that is only a move, so neither
    // this change nor the stroke at the end may record a path.
    shape.AppendInstruction(kPathLineWidth, {64});
    shape.AppendInstruction(kPathRelMove, {10, 10});
    shape.AppendInstruction(kPathStroke, {});
    shape.AppendEnd();
    RecordedDrawing recorded;
    shape.Draw(0, 0, true);
    EXPECT_TRUE(StrokePaths(recorded).empty());
}

TEST(ShapeStroking, AStoredTextThatIsMissingDrawsNothingAndLeavesTheBounds)
{
    ScreenSurface surface(200, 200, kStrokeSurfaceFont);
    ASSERT_TRUE(surface.BeginOutput(0, 190));
    SHAPEDEF shape;
    StrokeGroupStart(shape);
    // This test stores no text, so the reference has nothing to find.
    shape.AppendInstruction(kPathTextBlock, {2004, 4321, 0, 0, 0});
    shape.AppendInstruction(kPathStroke, {});
    shape.AppendEnd();
    RecordedDrawing recorded;
    // The position is away from zero, so bounds that were never set could not pass for the right
    // ones. The bounds count in 64ths: 20 becomes 1280 and 30 becomes 1920.
    shape.Draw(20, 30, true);
    EXPECT_EQ(recorded.CountOf(kDLDrawString), 0);
    EXPECT_TRUE(StrokePaths(recorded).empty());
    // Nothing drawn: the bounds are the point at the position.
    EXPECT_EQ(shape.boundRect.left, 20 * 64);
    EXPECT_EQ(shape.boundRect.right, 20 * 64);
    EXPECT_EQ(shape.boundRect.top, 30 * 64);
}

TEST(ShapeStroking, LineEndsRideWithThePenForTheRestOfTheGroupOnly)
{
    ScreenSurface surface(200, 200, kStrokeSurfaceFont);
    ASSERT_TRUE(surface.BeginOutput(0, 190));
    SHAPEDEF shape;
    StrokeGroupStart(shape);
    // Start kind 1 in the low half, end kind 2 in the high half, then the
    // two end shapes.
    shape.AppendInstruction(kPathLineEndsSet, {0x00020001, 5, 6});
    shape.AppendInstruction(kPathRelLine, {100, 0});
    shape.AppendInstruction(kPathStroke, {});
    shape.AppendEnd();
    const EPEN before = GlobalGState.GetCurrentContext()->pen;
    RecordedDrawing recorded;
    shape.Draw(0, 0, true);
    // The start's arrowhead is stroked too, in a group of its own whose pen
    // carries no line ends; only the line itself carries them.
    std::vector<const DLDATA_POLYCURVE*> withEnds;
    // Paths are chosen by what their pen carries and not by their place in the list, because the
    // arrowhead adds paths of its own.
    for (const auto& path : StrokePaths(recorded))
        if (path->pen.lineEnds.Any())
            withEnds.push_back(path);
    ASSERT_EQ(withEnds.size(), 1u);
    EXPECT_EQ(withEnds[0]->pen.lineEnds.startKind, 1);
    EXPECT_EQ(withEnds[0]->pen.lineEnds.endKind, 2);
    EXPECT_EQ(withEnds[0]->pen.lineEnds.startShape, 5);
    EXPECT_EQ(withEnds[0]->pen.lineEnds.endShape, 6);
    EXPECT_TRUE(GlobalGState.GetCurrentContext()->pen == before);
    // Shows that the pen had no line ends to begin with, so being equal to it afterwards does mean
    // that the ends are gone.
    EXPECT_FALSE(before.lineEnds.Any());
}

TEST(ShapeStroking, ALineAfterStrokedTextStartsWhereTheTextEnds)
{
    ScreenSurface surface(300, 200, kStrokeSurfaceFont);
    ASSERT_TRUE(surface.DefineFont());
    ASSERT_TRUE(surface.BeginOutput(0, 190));
    SHAPEDEF shape;
    StrokeGroupStart(shape);
    shape.AppendInstruction(kPathSetFont, {kStrokeSurfaceFont, 24, 0});
    shape.AppendInstruction(kPathDrawChar, {'A'});
    shape.AppendInstruction(kPathDrawChar, {'B'});
    // The line runs straight up, so its x is the place where the text stopped, and both points of
    // the path must share it.
    shape.AppendInstruction(kPathRelLine, {0, 50});
    shape.AppendInstruction(kPathStroke, {});
    shape.AppendEnd();
    RecordedDrawing recorded;
    shape.Draw(0, 0, true);
    EXPECT_EQ(recorded.CountOf(kDLDrawChar), 2);
    const auto paths = StrokePaths(recorded);
    ASSERT_EQ(paths.size(), 1u);
    ASSERT_GE(paths[0]->curve.Count(), 2);
    const double textEnd = paths[0]->curve.GetOps()[0].points[0].x;
    // The end of the text depends on the font's widths, so the test asks only that two letters at
    // size 24 moved the point clearly to the right.
    EXPECT_GT(textEnd, 20.0);
    EXPECT_DOUBLE_EQ(paths[0]->curve.GetOps()[1].points[0].x, textEnd);
    EXPECT_DOUBLE_EQ(paths[0]->curve.GetOps()[1].points[0].y, 50.0);
}

TEST(ShapeStroking, CharactersOfATurnedStrokedGroupAreTurnedAndThoseOfAFillStayUpright)
{
    // The raw form of a quarter turn. It is written into the group's start and later compared as
    // it is with the angle of the recorded text.
    const int32_t quarter = EANGLE::FromRadians(1.5707963267948966).GetRaw();
    struct Case {
        // The closing instruction is the only thing that differs between the two cases, so it
        // alone decides whether the character is turned.
        uint16_t closing;
        bool turned;
    } const cases[] = {{kPathStroke, true}, {kPathFill, false}};
    for (const Case& c : cases) {
        ScreenSurface surface(300, 300, kStrokeSurfaceFont);
        ASSERT_TRUE(surface.DefineFont());
        ASSERT_TRUE(surface.BeginOutput(100, 150));
        SHAPEDEF shape;
        shape.AppendInstruction(kPathStartObject,
                                {0, 0, INT_MAX, INT_MIN, INT_MIN, INT_MAX, 1000, 1000, quarter, 0, 0});
        shape.AppendInstruction(kPathSetFont, {kStrokeSurfaceFont, 24, 0});
        shape.AppendInstruction(kPathDrawChar, {'W'});
        shape.AppendInstruction(kPathRelLine, {10, 0});
        shape.AppendInstruction(c.closing, {});
        shape.AppendEnd();
        RecordedDrawing recorded;
        shape.Draw(0, 0, true);
        int32_t turnedTexts = 0;
        int32_t uprightChars = 0;
        for (int32_t i = 0; i < recorded.list.GetRecordCount(); ++i) {
            const DLDATA* record = recorded.list.GetRecord(i);
            // A turned character is recorded as a string with an angle, an upright one as a single
            // character with angle 0. The type is checked first because the cast is valid only for
            // a record of that type.
            if (record->type == kDLDrawString && static_cast<const DLDATA_DRAWSTRING*>(record)->angle == quarter)
                ++turnedTexts;
            if (record->type == kDLDrawChar && static_cast<const DLDATA_DRAWCHAR*>(record)->angle == 0)
                ++uprightChars;
        }
        EXPECT_EQ(turnedTexts, c.turned ? 1 : 0) << c.closing;
        EXPECT_EQ(uprightChars, c.turned ? 0 : 1) << c.closing;
        if (c.turned) {
            // The turned box of a character turned a quarter is taller than wide.
            const ERECT& bounds = shape.boundRect;
            EXPECT_GT(bounds.top - bounds.bottom, 0);
        }
    }
}
