// The record-free arithmetic of a special-tools drag: whole-VVPU movement,
// the beam width (default, drag, never negative, a zero scale factor) and
// the last-dot spacing step.
#include <gtest/gtest.h>

#include "stv/entrytools/special_tool_adjust.h"

namespace special_tool_adjust_test {

namespace {

// 64 units of the drag delta make one VVPU, and a half goes away from zero on both sides: 95/64 is
// 1.48 and gives 1, 96/64 is exactly 1.5 and gives 2, -32/64 is -0.5 and gives -1. Plain integer
// division would turn both 32 and -32 into 0.
TEST(SpecialToolAdjust, MovementRoundsHalfAwayFromZeroToWholeVvpu)
{
    const struct {
        int32_t delta64, vvpu;
    } cases[] = {{0, 0}, {31, 0}, {32, 1}, {64, 1}, {95, 1}, {96, 2}, {-31, 0}, {-32, -1}, {-96, -2}};
    for (const auto& c : cases)
        EXPECT_EQ(SpecialMoveToVvpu(c.delta64), c.vvpu) << c.delta64;
}

// The second argument divides and the third multiplies: 768 * 2 / 3 is 512, and 100 * 2 / 3 is
// 66.67, which rounds to 67. A divisor of 0 is caught before the division.
TEST(SpecialToolAdjust, TheDefaultBeamWidthScalesTheThicknessAndAZeroFactorLeavesItUnscaled)
{
    EXPECT_EQ(SpecialDefaultBeamWidth(768, 100, 100), 768);
    EXPECT_EQ(SpecialDefaultBeamWidth(768, 100, 50), 384);
    EXPECT_EQ(SpecialDefaultBeamWidth(768, 3, 2), 512);
    EXPECT_EQ(SpecialDefaultBeamWidth(100, 3, 2), 67) << "rounded half away from zero";
    EXPECT_EQ(SpecialDefaultBeamWidth(768, 0, 50), 768) << "a first factor of 0 keeps the thickness";
}

// The vertical delta is subtracted from the width as it stands, without a division by 64: 400 - 64
// is 336. A width of -1 stands for the default, so the drag first resolves it to 768 and then
// subtracts, 768 - 128 = 640.
TEST(SpecialToolAdjust, ABeamWidthDragStartsFromTheDefaultAndNeverGoesNegative)
{
    const struct {
        int32_t width, dy64, expected;
    } cases[] = {
        {400, 64, 336},     // dragged up: thinner
        {400, -64, 464},    // dragged down: thicker
        {-1, 128, 640},     // default 768 first
        {30, 64, 0},        // clamped at 0
        {-1, 100000, 0},
        {400, 0, 400},      // no vertical movement, no change
        {-1, 0, -1},        // nor does the default get written
    };
    for (const auto& c : cases)
        EXPECT_EQ(SpecialDraggedBeamWidth(c.width, c.dy64, 768, 100, 100), c.expected) << c.width << " " << c.dy64;
    EXPECT_EQ(SpecialDraggedBeamWidth(-1, 64, 768, 0, 100), 704) << "an unset scale keeps the document thickness";
}

// A move that divides to zero is raised to one whole step in its own direction: -1 over 2 dots
// becomes -2 with a spacing change of -1. Larger moves keep their length, and the division
// truncates toward zero, so -7 over 3 dots changes the spacing by -2.
TEST(SpecialToolAdjust, ASmallLastDotMoveStillChangesTheSpacingByOne)
{
    const struct {
        int32_t dx, dots, adjusted, change;
        bool widened;
    } cases[] = {
        {1, 2, 2, 1, true},  {-1, 2, -2, -1, true}, {2, 3, 3, 1, true},  {0, 2, 0, 0, false},
        {4, 2, 4, 2, false}, {5, 2, 5, 2, false},   {-7, 3, -7, -2, false}, {1, 1, 1, 1, false},
    };
    for (const auto& c : cases) {
        const DotSpacingStep step = SpecialDotSpacingStep(c.dx, c.dots);
        EXPECT_EQ(step.adjusted, c.adjusted) << c.dx << "/" << c.dots;
        EXPECT_EQ(step.spacingChange, c.change) << c.dx << "/" << c.dots;
        EXPECT_EQ(step.widened, c.widened) << c.dx << "/" << c.dots;
    }
}

TEST(SpecialToolAdjust, StemOffsetsStayWithinOneSignedByte)
{
    EXPECT_EQ(SpecialClampStemOffset(0), 0);
    EXPECT_EQ(SpecialClampStemOffset(127), 127);
    EXPECT_EQ(SpecialClampStemOffset(200), 127);
    EXPECT_EQ(SpecialClampStemOffset(-128), -128);
    EXPECT_EQ(SpecialClampStemOffset(-300), -128);
}

}  // namespace

}  // namespace special_tool_adjust_test
