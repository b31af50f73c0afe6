// Running a shape's path: hidden groups, nested runs with their scales and
// rotations, group bounds, navigation over groups and the switch between
// integer and float data.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <vector>

#include "support/recorded_drawing.h"
#include "support/screen_surface.h"
#include "velmar/graphics/dldata.h"
#include "velmar/graphics/draw_bounds.h"
#include "velmar/measuredraw/stv_hit_test.h"
#include "velmar/shapes/shape_path_tags.h"
#include "velmar/shapes/shapedef.h"
#include "velmar/util/eangle.h"
#include "support/packed_value.h"

namespace shape_path_runner_test {

namespace {

constexpr int16_t kSurfaceFont = 31000;

// Appends the eleven words of a group's start: the origin, four bounds words, the two scales in
// thousandths, the angle and two zeros. The bounds, in the order left, top, right, bottom, begin
// inside out (left INT_MAX, right INT_MIN), so the first box merged into them replaces them whole.
void StartGroup(SHAPEDEF& shape, uint16_t tag, int32_t x, int32_t y, int32_t scale = 1000, int32_t angle = 0)
{
    shape.AppendInstruction(tag, {x, y, INT_MAX, INT_MIN, INT_MIN, INT_MAX, scale, scale, angle, 0, 0});
}

// A filled square of `side` with its lower left corner at the group's origin.
void Square(SHAPEDEF& shape, int32_t x, int32_t y, int32_t side)
{
    // The path starts at the group's origin, so the three relative lines give the bottom, right
    // and top sides and closing the path supplies the left one. A square takes six instructions,
    // and the indices used further down count on that.
    StartGroup(shape, kPathStartObject, x, y);
    shape.AppendInstruction(kPathRelLine, {side, 0});
    shape.AppendInstruction(kPathRelLine, {0, side});
    shape.AppendInstruction(kPathRelLine, {-side, 0});
    shape.AppendInstruction(kPathClosePath, {});
    shape.AppendInstruction(kPathFillEvenOdd, {});
}

// Collects the x positions where the horizontal line at y meets the shape's path; a square of side
// 100 at the origin gives 0 and 100 for y 50.
std::vector<int32_t> LineHits(SHAPEDEF& shape, int32_t y)
{
    STVLIST<int32_t> hits;
    const int32_t n = shape.CollectLineHits(hits, y);
    // A list without items is turned into two null pointers, which make an empty vector.
    std::vector<int32_t> xs(hits.IsEmpty() ? nullptr : hits.GetItems(),
                            hits.IsEmpty() ? nullptr : hits.GetItems() + hits.GetCount());
    EXPECT_EQ(int32_t(xs.size()), n);
    return xs;
}

// Takes degrees, despite the name, and returns the raw form of the angle, which is what a group's
// angle word holds.
int32_t Radians(double degrees)
{
    return EANGLE::FromRadians(degrees * M_PI / 180.0).GetRaw();
}

}  // namespace

TEST(ShapePathRunner, AHiddenGroupIsNeitherDrawnNorHit)
{
    SHAPEDEF shape;
    Square(shape, 0, 0, 100);
    shape.AppendEnd();
    // A hit inside a filled path answers the index of the group's start, here 0, and a miss
    // answers -1, so 0 must not be read as a failure.
    EXPECT_EQ(shape.HitTestPoint(50, 50, 0.0f), 0);
    EXPECT_TRUE(shape.HitTestRect(ERECT(-10, 10, 10, -10)));
    EXPECT_EQ(LineHits(shape, 50), (std::vector<int32_t>{0, 100}));

    ASSERT_TRUE(shape.SetGroupFlag(0, kShapeGroupHidden));
    EXPECT_EQ(shape.HitTestPoint(50, 50, 0.0f), -1);
    EXPECT_FALSE(shape.HitTestRect(ERECT(-10, 10, 10, -10)));
    EXPECT_EQ(LineHits(shape, 50), std::vector<int32_t>{});
    // The 7 is a marker: reading 0 afterwards shows that the call wrote the result itself although
    // the group is hidden.
    int32_t y = 7;
    shape.boundRect.left = 0;
    shape.boundRect.right = 100 * 64;
    EXPECT_TRUE(shape.GetYIntercept(50, &y));
    EXPECT_EQ(y, 0);

    ScreenSurface surface(200, 200, kSurfaceFont);
    ASSERT_TRUE(surface.BeginOutput(0, 190));
    RecordedDrawing recorded;
    shape.RunInstructions(0, shape.CountInstructions(), 1000, 1000, 0, 0, 0, 0, 1, false, kShapeTestNone, nullptr);
    EXPECT_EQ(recorded.CountOf(kDLPolyCurve), 0);
    ASSERT_TRUE(shape.SetGroupFlag(0, 0));
    shape.RunInstructions(0, shape.CountInstructions(), 1000, 1000, 0, 0, 0, 0, 1, false, kShapeTestNone, nullptr);
    // The recording spans both runs, so this one curve comes from the second run alone.
    EXPECT_EQ(recorded.CountOf(kDLPolyCurve), 1);
    // A hidden run hides every group inside it.
    SHAPEDEF nested;
    StartGroup(nested, kPathStartGroup, 0, 0);
    Square(nested, 0, 0, 100);
    nested.AppendInstruction(kPathEndGroup, {});
    nested.AppendEnd();
    ASSERT_TRUE(nested.SetGroupFlag(0, kShapeGroupHidden));
    EXPECT_EQ(nested.HitTestPoint(50, 50, 0.0f), -1);
    ASSERT_TRUE(nested.SetGroupFlag(0, 0));
    // The filled square's start is instruction 1, behind the start of the run at 0; the hit names
    // the inner group, not the run.
    EXPECT_EQ(nested.HitTestPoint(50, 50, 0.0f), 1);
}

TEST(ShapePathRunner, DrawingFillsStrokesAndOutlinesFilledGroupsWithALineWidth)
{
    ScreenSurface surface(200, 200, kSurfaceFont);
    ASSERT_TRUE(surface.BeginOutput(0, 190));
    // Runs the shape at offset (10, 10) inside a bounds frame of its own and returns the number of
    // curves recorded. Begin and end must bracket the run, because the rectangle read afterwards
    // is what the frame gathered between them.
    const auto polyCurves = [](SHAPEDEF& shape, int32_t draw) {
        RecordedDrawing recorded;
        DrawBounds frame;
        frame.Begin(0);
        shape.RunInstructions(0, shape.CountInstructions(), 1000, 1000, 0, 0, 10, 10, draw, true, kShapeTestNone,
                              nullptr);
        EndDrawBounds(frame, false);
        // Measured, the square itself; drawn, what the device covered.
        const ERECT r = frame.GetRect();
        if (draw == 0) {
            // The frame's rectangle is in 64ths: the square from 10 to 110 reads 640 to 7040.
            EXPECT_EQ(r, ERECT(10 * 64, 110 * 64, 110 * 64, 10 * 64));
        } else {
            EXPECT_LE(r.left, 10 * 64);
            EXPECT_GE(r.top, 110 * 64);
            EXPECT_GE(r.right, 110 * 64);
            EXPECT_LE(r.bottom, 10 * 64);
        }
        return recorded.CountOf(kDLPolyCurve);
    };
    SHAPEDEF filled;
    Square(filled, 0, 0, 100);
    filled.AppendEnd();
    EXPECT_EQ(polyCurves(filled, 1), 1);
    EXPECT_EQ(polyCurves(filled, 0), 0);  // measured: the same bounds, nothing drawn

    SHAPEDEF outlined;
    StartGroup(outlined, kPathStartObject, 0, 0);
    outlined.AppendInstruction(kPathLineWidth, {64});
    outlined.AppendInstruction(kPathRelLine, {100, 0});
    outlined.AppendInstruction(kPathRelLine, {0, 100});
    outlined.AppendInstruction(kPathRelLine, {-100, 0});
    outlined.AppendInstruction(kPathClosePath, {});
    outlined.AppendInstruction(kPathFill, {});
    outlined.AppendEnd();
    // The fill gives one curve and the line width set before the path adds a second for the
    // outline. The square above sets no line width and gives one.
    EXPECT_EQ(polyCurves(outlined, 1), 2);
    // The group's bounds went into its start's words.
    EXPECT_EQ(polyCurves(outlined, 0), 0);
    const PATHDATA* words = outlined.GetInstructionData(0);
    // The words hold whole units, 10 and 110, where the frame gave 64ths for the same square.
    EXPECT_EQ(ERECT(words[2].l, words[3].l, words[4].l, words[5].l), ERECT(10, 110, 110, 10));
}

TEST(ShapePathRunner, ARunAnswersWhereItStopped)
{
    // 0 sr { 1 so 2 rl 3 rl 4 rl 5 cp 6 fl 7 er } 8 so 9 rl 10 st
    SHAPEDEF shape;
    StartGroup(shape, kPathStartGroup, 0, 0);
    Square(shape, 0, 0, 100);
    shape.AppendInstruction(kPathEndGroup, {});
    StartGroup(shape, kPathStartObject, 0, 0);
    shape.AppendInstruction(kPathRelLine, {10, 10});
    shape.AppendInstruction(kPathStroke, {});
    shape.AppendEnd();
    // The end mark is not counted: the last instruction is number 10, so the count is 11 and
    // doubles as the end index of a full run.
    const int32_t n = shape.CountInstructions();
    ASSERT_EQ(n, 11);
    const auto run = [&](int32_t first, int32_t end, STVHITTEST* test, int32_t kind) {
        return shape.RunInstructions(first, end, 1000, 1000, 0, 0, 0, 0, 0, false, kind, test);
    };
    EXPECT_EQ(run(0, n, nullptr, kShapeTestNone), n);
    // Starting behind the 'sr' at 0, the run meets an 'er' whose start it has not seen and stops
    // there, though the end asked for is 11.
    EXPECT_EQ(run(1, n, nullptr, kShapeTestNone), 7);  // inside the run: its 'er'
    EXPECT_EQ(run(0, 5, nullptr, kShapeTestNone), 5);  // a run cut short before its 'er'
    HITRECTSTUFF far(ERECT(500, 510, 510, 500));
    EXPECT_EQ(run(0, n, &far, kShapeTestRect), n);
    HITRECTSTUFF near(ERECT(-5, 5, 5, -5));
    // A hit answers -1 in place of a stopping index, so a caller can tell it from a run that went
    // through to the end, as the far rectangle's did.
    EXPECT_EQ(run(0, n, &near, kShapeTestRect), -1);
    HITRECTSTUFF second(ERECT(5, 15, 15, 5));
    EXPECT_EQ(run(0, n, &second, kShapeTestRect), -1);
    EXPECT_EQ(run(0, 0, nullptr, kShapeTestNone), 0);
}

TEST(ShapePathRunner, NestedRunsMultiplyTheirScalesAndAddTheirAngles)
{
    // A run at half size holding a group at half size: the group stands at
    // its offset halved and draws at a quarter.
    SHAPEDEF scaled;
    StartGroup(scaled, kPathStartGroup, 0, 0, 500);
    StartGroup(scaled, kPathStartObject, 400, 0, 500);
    scaled.AppendInstruction(kPathRelLine, {400, 400});
    scaled.AppendInstruction(kPathStroke, {});
    scaled.AppendInstruction(kPathEndGroup, {});
    scaled.AppendEnd();
    // The offset 400 is halved to 200 and the line of 400 by 400 shrinks to 100 by 100, so it runs
    // from (200, 0) to (300, 100) and crosses y 50 at x 250.
    EXPECT_EQ(LineHits(scaled, 50), std::vector<int32_t>{250});

    // A line to the right, turned by 45 degrees once and twice.
    const auto turned = [](int32_t runs) {
        // Builds a horizontal line of 100 inside the given number of nested runs, each turned by
        // 45 degrees. The starts and ends must match in number; the line's own group adds no
        // angle.
        SHAPEDEF shape;
        for (int32_t i = 0; i < runs; ++i)
            StartGroup(shape, kPathStartGroup, 0, 0, 1000, Radians(45.0));
        StartGroup(shape, kPathStartObject, 0, 0);
        shape.AppendInstruction(kPathRelLine, {100, 0});
        shape.AppendInstruction(kPathStroke, {});
        for (int32_t i = 0; i < runs; ++i)
            shape.AppendInstruction(kPathEndGroup, {});
        shape.AppendEnd();
        return shape;
    };
    SHAPEDEF none = turned(0), once = turned(1), twice = turned(2);
    // Unturned, the line lies on y 0 and does not reach 50. At 45 degrees it climbs through (50,
    // 50), and at 90 it stands upright on x 0.
    EXPECT_EQ(LineHits(none, 50), std::vector<int32_t>{});
    EXPECT_EQ(LineHits(once, 50), std::vector<int32_t>{50});
    EXPECT_EQ(LineHits(twice, 50), std::vector<int32_t>{0});
    // Two run starts take 0 and 1 and the group's start takes 2, so 3 is the line itself: a hit on
    // a stroked line names that line's instruction, unlike the hit inside a filled square.
    EXPECT_EQ(twice.HitTestPoint(0, 80, 0.0f), 2 + 1);
}

TEST(ShapePathRunner, AGroupsOwnAngleTurnsItAboutItsOrigin)
{
    SHAPEDEF shape;
    StartGroup(shape, kPathStartObject, 30, 0, 1000, Radians(90.0));
    shape.AppendInstruction(kPathRelLine, {100, 0});
    shape.AppendInstruction(kPathStroke, {});
    shape.AppendEnd();
    // The line stands upright on the group's origin at x 30. Turned about the shape's origin
    // instead, the group would have landed on x 0.
    EXPECT_EQ(LineHits(shape, 50), std::vector<int32_t>{30});
}

TEST(ShapePathRunner, TrackedRunsStoreEachGroupsBoundsInItsWords)
{
    SHAPEDEF shape;
    StartGroup(shape, kPathStartGroup, 10, 20);
    Square(shape, 5, 0, 40);
    shape.AppendInstruction(kPathEndGroup, {});
    shape.AppendEnd();
    // The point lies far from the square on purpose: the call is made for its side effect, the
    // bounds it stores, and a miss lets the run go through the whole path.
    EXPECT_EQ(shape.HitTestPoint(500, 500, 0.0f), -1);
    const auto box = [&](int32_t index) {
        const PATHDATA* d = shape.GetInstructionData(index);
        return ERECT(d[2].l, d[3].l, d[4].l, d[5].l);
    };
    EXPECT_EQ(box(1), ERECT(15, 60, 55, 20));
    // The square starts at 10 + 5 = 15 and 20 + 0 = 20 and adds 40 to both. The run's box is that
    // of its contents: its own origin at x 10 does not widen it.
    EXPECT_EQ(box(0), ERECT(15, 60, 55, 20));
    // The rectangle test tracks nothing.
    SHAPEDEF fresh;
    Square(fresh, 0, 0, 10);
    fresh.AppendEnd();
    fresh.HitTestRect(ERECT(0, 5, 5, 0));
    // The left word still has the INT_MAX it was appended with, which shows that no bounds were
    // written.
    EXPECT_EQ(PackedValue(fresh.GetInstructionData(0)[2].l), INT_MAX);
}

TEST(ShapePathRunner, GroupNavigationCountsNesting)
{
    // 0 so { 1 so { 2 rl 3 st } 4 rl 5 st } 6 so { 7 rl 8 fl } 9 rl
    SHAPEDEF shape;
    StartGroup(shape, kPathStartObject, 0, 0);
    StartGroup(shape, kPathStartObject, 0, 0);
    shape.AppendInstruction(kPathRelLine, {1, 1});
    shape.AppendInstruction(kPathStroke, {});
    shape.AppendInstruction(kPathRelLine, {1, 1});
    shape.AppendInstruction(kPathStroke, {});
    StartGroup(shape, kPathStartObject, 0, 0);
    shape.AppendInstruction(kPathRelLine, {1, 1});
    shape.AppendInstruction(kPathFillEvenOdd, {});
    shape.AppendInstruction(kPathRelLine, {1, 1});
    shape.AppendEnd();
    // Marking the second outer group lets the last column of the table differ from the plain one.
    ASSERT_TRUE(shape.SetGroupFlag(6, kShapeGroupMarked));

    // From 0 the depth rises to 2 at 1, falls to 1 at 3 and to 0 at 5, so the end is 5. From 1 the
    // next group is 6, not a sibling inside 0. From 6 the plain search answers 9, the instruction
    // behind the group, though no group starts there, while the marked search answers -1. From 9,
    // outside any group, the search begins again at the front.
    const struct {
        int32_t index;
        int32_t end;
        int32_t start;
        int32_t next;
        int32_t nextMarked;
    } cases[] = {
        // A closing instruction belongs to its group; the group opened at
        // or after it is the next one.
        {0, 5, 0, 6, 6}, {1, 3, 0, 6, 6}, {3, 8, 0, 6, 6},   {5, 8, 0, 6, 6},
        {6, 8, 6, 9, -1}, {8, -1, 6, 9, -1}, {9, -1, -1, 0, 6}, {-1, -1, -1, -1, -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(shape.FindGroupEnd(c.index), c.end) << c.index;
        EXPECT_EQ(shape.FindGroupStart(c.index), c.start) << c.index;
        EXPECT_EQ(shape.NextGroup(c.index, false), c.next) << c.index;
        EXPECT_EQ(shape.NextGroup(c.index, true), c.nextMarked) << c.index;
    }
}

TEST(ShapePathRunner, FloatDataAndBackKeepsIntegersAndTruncatesFractions)
{
    SHAPEDEF shape;
    StartGroup(shape, kPathStartObject, 7, -7, 1000, Radians(30.0));
    shape.AppendInstruction(kPathRelLine, {123, -45});
    shape.AppendInstruction(kPathSetFont, {3, 12, 0});
    shape.AppendInstruction(kPathStroke, {});
    shape.AppendEnd();
    const int32_t angle = Radians(30.0);

    shape.SetFloatData(true);
    EXPECT_EQ(shape.floatData, 1);
    // This pointer is used again after the change back to integers below, so it relies on the
    // conversion working in place.
    const PATHDATA* line = shape.GetInstructionData(1);
    EXPECT_EQ(line[0].floatData, 1);
    EXPECT_FLOAT_EQ(line[0].f, 123.0f);
    EXPECT_FLOAT_EQ(line[1].f, -45.0f);
    // The angle and the words of other instructions keep their form.
    EXPECT_EQ(shape.GetInstructionData(0)[kStartObjectAngleWord].floatData, 0);
    EXPECT_EQ(shape.GetInstructionData(0)[kStartObjectAngleWord].l, angle);
    // Font words are numbers to look up, not coordinates, and stay integers.
    EXPECT_EQ(shape.GetInstructionData(2)[0].floatData, 0);

    shape.SetFloatData(false);
    EXPECT_EQ(shape.floatData, 0);
    EXPECT_EQ(PackedValue(line[0].l), 123);
    EXPECT_EQ(line[1].l, -45);
    EXPECT_EQ(shape.GetInstructionData(0)[0].l, 7);
    EXPECT_EQ(shape.GetInstructionData(0)[kStartObjectAngleWord].l, angle);

    SHAPEDEF fractions;
    StartGroup(fractions, kPathStartObject, 0, 0);
    fractions.AppendInstructionF(kPathRelLine, {2.7f, -2.7f});
    fractions.AppendEnd();
    // The mode is set by hand because the float words were appended directly. Left at 0, the next
    // call would find the mode unchanged and convert nothing.
    fractions.floatData = 1;
    fractions.SetFloatData(false);
    // Truncation goes toward zero: 2.7 becomes 2 and -2.7 becomes -2, where rounding would give 3
    // and -3.
    EXPECT_EQ(PackedValue(fractions.GetInstructionData(1)[0].l), 2);
    EXPECT_EQ(fractions.GetInstructionData(1)[1].l, -2);
    // The integer and float forms stand side by side in a word, and the conversion brings both to
    // the truncated value.
    EXPECT_FLOAT_EQ(fractions.GetInstructionData(1)[1].f, -2.0f);
    // Unchanged mode: nothing happens.
    fractions.SetFloatData(false);
    EXPECT_EQ(fractions.GetInstructionData(1)[0].floatData, 0);
}

TEST(ShapePathRunner, UnscalingARectangleByPercentKeepsTheEmptyMarkers)
{
    ERECT r(100, 51, -100, INT_MIN);
    UnscaleRectByPercent(r, 200.0f, 40.0f);
    // Left and right are divided by 2 and the top by 0.4: 51 gives 127.5, rounded to 128. INT_MIN
    // marks an empty side and is passed over, since dividing it by 0.4 would leave the range of an
    // int.
    EXPECT_EQ(r, ERECT(50, 128, -50, INT_MIN));
    ERECT same(3, 4, 5, 6);
    // A percent of 0 cannot be divided by, so left and right stay as they are.
    UnscaleRectByPercent(same, 0.0f, 100.0f);
    EXPECT_EQ(same, ERECT(3, 4, 5, 6));
}

}  // namespace shape_path_runner_test
