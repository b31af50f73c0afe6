// Drawn-bounds frames and the rectangle operations they share with the
// redraw machinery.
#include <gtest/gtest.h>

#include <cfloat>
#include <climits>

#include "support/graphics_state_guard.h"
#include "velmar/graphics/diagnostic_switches.h"
#include "velmar/graphics/draw_bounds.h"
#include "velmar/graphics/egraphics_context_hard_gdiplus.h"
#include "velmar/graphics/gstate.h"
#include "velmar/spacing/column_info.h"
#include "velmar/util/erect.h"

namespace drawn_bounds_test {

namespace {

// Exercises a stack of frames that collect the extent of what is drawn, and the rectangles they
// are built on. A frame joins the stack at Begin, the grow calls widen the innermost one, and
// EndDrawBounds takes it off, rescales its bounds to 100 percent and, when asked, folds them into
// the frame outside it. Scale, displacement and y base are global state, so each test starts from
// the 100 percent set in SetUp. Rectangles read left, top, right, bottom with y growing upwards,
// so top is the larger number.
class DrawnBounds : public ::testing::Test {
protected:
    void SetUp() override { GlobalGState.SetScaleXY(100.0f, 100.0f, false, true); }
    static void OneUnitPerVvpu() { GraphicsStateGuard::OneDeviceUnitPerVvpu(); }
    GraphicsStateGuard guard;
};

}  // namespace

TEST_F(DrawnBounds, EndingBringsTheBoundsToFullSizeAndGetRectGivesSixtyFourths)
{
    GlobalGState.SetScaleXY(50.0f, 50.0f, false, true);
    DrawBounds frame;
    frame.Begin(7);
    EXPECT_EQ(GetInnermostDrawBounds(), &frame);
    // The arguments run top, left, bottom, right, unlike the rectangle constructors. Ending at 50
    // percent halves them: left 10 becomes 5, top 100 becomes 50, right 50 becomes 25 and bottom
    // 40 becomes 20.
    GrowDrawBounds(100, 10, 40, 50);
    EndDrawBounds(frame, false);
    EXPECT_EQ(GetInnermostDrawBounds(), nullptr);
    EXPECT_EQ(frame.bounds, FRECT(5, 50, 25, 20));
    // GetRect multiplies by 64, so left 5 reads 320, while GetIntRect below gives whole units.
    EXPECT_EQ(frame.GetRect(), ERECT(320, 3200, 1600, 1280));
    ERECT whole;
    frame.GetIntRect(whole);
    EXPECT_EQ(whole, ERECT(5, 50, 25, 20));
}

TEST_F(DrawnBounds, AnEmptyFrameReadsTheEmptyMarkersAndMergesNothing)
{
    DrawBounds outer;
    outer.Begin(0);
    GrowDrawBounds(10, 0, 0, 10);
    DrawBounds inner;
    inner.Begin(0);
    EndDrawBounds(inner, true);
    // The empty markers are inverted extremes, left and bottom at the maximum, top and right at
    // the minimum, so that the first real coordinate replaces them in a min or max.
    EXPECT_EQ(inner.GetRect(), ERECT(INT_MAX, INT_MIN, INT_MIN, INT_MAX));
    EXPECT_TRUE(inner.GetRect().IsEmpty());
    EndDrawBounds(outer, false);
    EXPECT_EQ(outer.bounds, FRECT(0, 10, 10, 0));
}

TEST_F(DrawnBounds, MergingFoldsTheInnerFrameIntoTheOuter)
{
    DrawBounds outer;
    outer.Begin(0);
    GrowDrawBounds(10, 0, 0, 10);
    DrawBounds inner;
    inner.Begin(0);
    GrowDrawBounds(30, 20, 5, 25);
    // While open, the outer frame reads what the innermost one holds.
    FRECT seen;
    outer.GetFloatRect(seen);
    EXPECT_EQ(seen, FRECT(20, 30, 25, 5));
    EndDrawBounds(inner, true);
    EndDrawBounds(outer, false);
    // The union takes the outermost side of each frame: left 0 and bottom 0 from the outer one,
    // top 30 and right 25 from the inner one.
    EXPECT_EQ(outer.bounds, FRECT(0, 30, 25, 0));
}

TEST_F(DrawnBounds, RectanglesOfAnotherScaleAreBroughtToTheNewest)
{
    DrawBounds frame;
    frame.Begin(0);
    AddToDrawBounds(FRECT(10, 40, 20, 30), 100.0f, 100.0f);
    // The frame holds one scale at a time. Going from 100 to 200 halves what it already has, to
    // (5, 20, 10, 15), before the new rectangle is joined to it.
    AddToDrawBounds(FRECT(0, 0, 1, -1), 200.0f, 200.0f);
    EXPECT_EQ(frame.scaleX, 200.0f);
    EXPECT_EQ(frame.bounds, FRECT(0, 20, 10, -1));
    EndDrawBounds(frame, false);
    // At 100 percent: everything doubled.
    EXPECT_EQ(frame.bounds, FRECT(0, 40, 20, -2));
}

TEST_F(DrawnBounds, SuspendedMergingGrowsNothing)
{
    DrawBounds frame;
    frame.Begin(0);
    // The frame stays open while merging is suspended, yet counts as inactive, so the grow call
    // between suspend and resume is dropped and not kept for later.
    SuspendBoundsMerge();
    EXPECT_FALSE(IsDrawBoundsActive());
    GrowDrawBounds(10, 0, 0, 10);
    EXPECT_TRUE(frame.bounds.IsEmpty());
    EXPECT_EQ(ResumeBoundsMerge(), 0);
    EXPECT_TRUE(IsDrawBoundsActive());
    GrowDrawBounds(10, 0, 0, 10);
    EndDrawBounds(frame, false);
    EXPECT_EQ(frame.bounds, FRECT(0, 10, 10, 0));
}

TEST_F(DrawnBounds, GrowFormsConvertTheirUnitsAndNormalise)
{
    GlobalGState.SetHardDisplacement(10, 5);
    GlobalGState.SetDeviceYBase(100);
    OneUnitPerVvpu();
    DrawBounds frame;
    frame.Begin(0);
    // 640 / 64 is 10 and 64 / 64 is 1. The displacement set above plays no part, since these are
    // page coordinates already.
    GrowDrawBoundsVvpu64(0, 640, 64, 0);  // given upside down and right to left
    EndDrawBounds(frame, false);
    EXPECT_EQ(frame.bounds, FRECT(0, 1, 10, 0));

    // The frame is used again, so Init comes before Begin; the rectangle expected next holds
    // nothing of the earlier (0, 1, 10, 0).
    frame.Init();
    frame.Begin(0);
    // Device x loses the displacement, 20 - 10 = 10, and y is flipped about base plus
    // displacement, 100 + 5 - 95 = 10.
    GrowDrawBoundsDevice(95, 20, 85, 30);  // device y 95..85 is page y 10..20
    EndDrawBounds(frame, false);
    EXPECT_EQ(frame.bounds, FRECT(10, 20, 20, 10));

    frame.Init();
    frame.Begin(0);
    // Four x, y pairs: x spans -3 to 5 and y spans -1 to 9.
    const double points[8] = {0, 0, 5, 9, -3, 2, 4, -1};
    GrowDrawBoundsByPoints(points);
    EndDrawBounds(frame, false);
    EXPECT_EQ(frame.bounds, FRECT(-3, 9, 5, -1));
}

TEST_F(DrawnBounds, WithoutAFrameGrowingDoesNothing)
{
    EXPECT_EQ(GetInnermostDrawBounds(), nullptr);
    GrowDrawBounds(1, 2, 3, 4);
    DrawBounds frame;
    // This frame was never begun, so ending it must leave it inactive and the stack empty even
    // though a merge is asked for.
    EndDrawBounds(frame, true);
    EXPECT_FALSE(frame.active);
    EXPECT_EQ(GetInnermostDrawBounds(), nullptr);
}

TEST_F(DrawnBounds, AFrameLeftOpenLeavesTheStackWhenItGoes)
{
    DrawBounds outer;
    outer.Begin(0);
    {
        DrawBounds forgotten;
        forgotten.Begin(0);
    }
    // Leaving the scope destroys the open frame, which has to unlink itself; otherwise the
    // innermost pointer would still refer to a dead local.
    EXPECT_EQ(GetInnermostDrawBounds(), &outer);
    EndDrawBounds(outer, false);
}

TEST(Rectangles, DefaultRectanglesAreEmptyAndUnionCopiesIntoThem)
{
    ERECT r;
    EXPECT_EQ(r, ERECT(INT_MAX, INT_MIN, INT_MIN, INT_MAX));
    EXPECT_TRUE(r.IsEmpty());
    r.Union(ERECT(0, 10, 20, -5));
    EXPECT_EQ(r, ERECT(0, 10, 20, -5));
    // An empty operand is skipped, and an empty target takes the other rectangle whole.
    r.Union(ERECT());
    EXPECT_EQ(r, ERECT(0, 10, 20, -5));
    r.Union(ERECT(-4, 2, 3, -9));
    EXPECT_EQ(r, ERECT(-4, 10, 20, -9));
    EXPECT_TRUE(FRECT().IsEmpty());
}

TEST(Rectangles, ScaleRoundsHalfAwayAndLeavesUnchangedCasesAlone)
{
    const struct {
        float newScale, oldScale;
        int32_t value, expected;
    } cases[] = {
        {100, 0, 3, 3},    {100, 100, 3, 3},  {200, 100, -3, -6}, {200, 100, 3, 6},
        {50, 100, 3, 2},   {50, 100, -3, -2}, {150, 100, 1, 2},   {200, 1, INT_MAX / 2, INT_MIN},
    };
    for (const auto& c : cases) {
        ERECT r(c.value, c.value, c.value, c.value);
        r.Scale(c.newScale, c.oldScale);
        EXPECT_EQ(r, ERECT(c.expected, c.expected, c.expected, c.expected))
            << c.newScale << "/" << c.oldScale << " of " << c.value;
    }
    ERECT empty;
    empty.Scale(200, 100);
    EXPECT_TRUE(empty.IsEmpty());

    ERECT axes(10, 10, 10, 10);
    // The old y scale is 0, so only left and right double.
    axes.ScaleXY(200, 100, 100, 0);
    EXPECT_EQ(axes, ERECT(20, 10, 20, 10));
}

TEST(Rectangles, NormaliseSwapsReversedSides)
{
    ERECT r(5, 10, 1, 20);
    EXPECT_TRUE(r.NormalizeIfNotEmpty());
    EXPECT_EQ(r, ERECT(1, 20, 5, 10));
    ERECT empty;
    // The empty markers have left greater than right, so a plain swap would turn them into a
    // rectangle covering the whole range. The call leaves them alone and returns false.
    EXPECT_FALSE(empty.NormalizeIfNotEmpty());
    EXPECT_TRUE(empty.IsEmpty());
    FRECT f(5, 10, 1, 20);
    f.Normalize();
    EXPECT_EQ(f, FRECT(1, 20, 5, 10));
}

TEST(Rectangles, FloatRectanglesRoundAndKeepUnsetCoordinates)
{
    EXPECT_EQ(FRECT(1.5f, -2.5f, 2.4f, -0.4f).ToERECT(), ERECT(2, -3, 2, 0));
    FRECT partly;
    partly.left = 3.6f;
    // Each side converts on its own: 3.6 rounds to 4, while the unset sides become the integer
    // markers.
    EXPECT_EQ(partly.ToERECT(), ERECT(4, INT_MIN, INT_MIN, INT_MAX));
}

TEST_F(DrawnBounds, PageAndDeviceRectanglesConvertBothWays)
{
    OneUnitPerVvpu();
    GlobalGState.SetHardDisplacement(10, 5);
    GlobalGState.SetDeviceYBase(100);
    const ERECT page(640, 1280, 1280, 640);  // 10, 20, 20, 10 VVPU
    ERECT device;
    page.ToDevice(device);
    // Here y grows downwards: page top 20 maps to 100 + 5 - 20 = 85, which is less than the bottom
    // at 95.
    EXPECT_EQ(device, ERECT(20, 85, 30, 95));
    ERECT back;
    back.FromDevice(device);
    EXPECT_EQ(back, page);
    ERECT size;
    // The size forms change units only, 640 / 64 = 10, with no displacement and no flip, so both
    // directions must use the same form.
    page.ToDeviceSize(size);
    EXPECT_EQ(size, ERECT(10, 20, 20, 10));
    back.FromDeviceSize(size);
    EXPECT_EQ(back, page);
}

TEST(Rectangles, AColumnsRectangleSetScalesEveryRectangleAndSyllable)
{
    COLBOUNDRECTS set;
    set.noteheads[11] = ERECT(10, 20, 30, -4);
    set.articulationBounds = ERECT(-3, 3, 3, -3);
    LYRICBOUNDRECT syllable;
    syllable.rect = ERECT(1, 2, 3, 4);
    set.syllables.Add(syllable);
    set.Scale(200.0f, 100.0f);
    EXPECT_EQ(set.noteheads[11], ERECT(20, 40, 60, -8));
    EXPECT_EQ(set.articulationBounds, ERECT(-6, 6, 6, -6));
    // The rectangle never set must keep its markers; scaling them would make it look filled.
    EXPECT_TRUE(set.whole.IsEmpty());
    EXPECT_EQ(set.GetSyllable(0).rect, ERECT(2, 4, 6, 8));

    const COLBOUNDRECTS copy(set);
    EXPECT_EQ(copy.noteheads[11], set.noteheads[11]);
    EXPECT_EQ(copy.GetSyllable(0).rect, ERECT(2, 4, 6, 8));
}

TEST_F(DrawnBounds, TheBoundsOutlineIsDrawnWithoutGrowingAnyFrame)
{
    // The switch is global, so its value is kept here and put back once both frames have ended.
    const bool kept = ShowBoundingRects;
    ShowBoundingRects = true;
    GlobalGState.SetScale(200.0f, true, false);
    DrawBounds outer;
    outer.Begin(0);
    DrawBounds inner;
    inner.Begin(0);
    GrowDrawBounds(10, 0, 0, 10);
    // The inner frame ends while the outer one is still open, so an outline drawn at this point
    // could widen the outer bounds if merging were active.
    EndDrawBounds(inner, true);
    EndDrawBounds(outer, false);
    ShowBoundingRects = kept;
    // Drawn at 200 percent the inner rectangle is twice as large on the page;
    // its outline (one unit wide, with half a unit outside) adds nothing to
    // the outer frame, and the scales come back.
    EXPECT_EQ(outer.bounds, FRECT(0, 20, 20, 0));
    EXPECT_EQ(GlobalGState.GetScale(), 200.0f);
    EXPECT_FALSE(IsDrawBoundsActive());
}

}  // namespace drawn_bounds_test
