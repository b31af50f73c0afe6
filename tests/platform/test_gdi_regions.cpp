// Regions of the graphics stand-in and clip regions of device contexts.
#include "win32/wingdi.h"

#include <gtest/gtest.h>

#include "gdi_test_surface.h"

namespace gdi_regions_test {

namespace {

// The region `out` serves as the target for every mode, so each CombineRgn call has to replace
// what the previous one left there. The answer of CombineRgn must match what GetRgnBox later says
// about the same region.
TEST(GdiRegion, CombineAnswersTheKindAndKeepsOneForm)
{
    HRGN a = CreateRectRgn(0, 0, 10, 10);
    HRGN b = CreateRectRgn(5, 5, 15, 15);
    HRGN out = CreateRectRgn(0, 0, 0, 0);
    struct Case {
        int mode;
        int kind;
        RECT box;
        int inside[2];  // a point in the result
        int outside[2];
    };
    // The squares cover 0 to 9 and 5 to 14 on both axes, as right and bottom edges are exclusive.
    // AND leaves the single rectangle 5,5,10,10, so it is simple. OR has the box 0,0,15,15, yet
    // (12, 2) lies in that box and in neither square. COPY takes the first region and ignores the
    // second, and (10, 10) is already outside it.
    const Case cases[] = {
        {RGN_AND, SIMPLEREGION, {5, 5, 10, 10}, {7, 7}, {2, 2}},
        {RGN_OR, COMPLEXREGION, {0, 0, 15, 15}, {12, 12}, {12, 2}},
        {RGN_XOR, COMPLEXREGION, {0, 0, 15, 15}, {2, 2}, {7, 7}},
        {RGN_DIFF, COMPLEXREGION, {0, 0, 10, 10}, {2, 7}, {7, 7}},
        {RGN_COPY, SIMPLEREGION, {0, 0, 10, 10}, {9, 9}, {10, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        EXPECT_EQ(CombineRgn(out, a, b, c.mode), c.kind);
        RECT box{};
        EXPECT_EQ(GetRgnBox(out, &box), c.kind);
        EXPECT_EQ(box.left, c.box.left);
        EXPECT_EQ(box.bottom, c.box.bottom);
        EXPECT_TRUE(PtInRegion(out, c.inside[0], c.inside[1]));
        EXPECT_FALSE(PtInRegion(out, c.outside[0], c.outside[1]));
    }
    // The same area built two ways is equal.
    HRGN left = CreateRectRgn(0, 0, 5, 10);
    HRGN right = CreateRectRgn(5, 0, 10, 10);
    // The two halves meet at x = 5 without a gap, so their union must be merged into one
    // rectangle. If it stayed as two, the kind would be COMPLEXREGION.
    EXPECT_EQ(CombineRgn(out, left, right, RGN_OR), SIMPLEREGION);
    EXPECT_TRUE(EqualRgn(out, a));
    EXPECT_FALSE(EqualRgn(out, b));
    // 9 is none of the five combine modes.
    EXPECT_EQ(CombineRgn(out, a, b, 9), RGN_ERROR);
    for (HRGN r : {a, b, out, left, right})
        EXPECT_TRUE(DeleteObject(r));
}

// A region is empty as soon as its width or height is zero, wherever it lies: 40,40,40,90 is 50
// high but has no width. Empty regions compare equal whatever coordinates made them.
TEST(GdiRegion, EmptyRegionsAreEqual)
{
    HRGN a = CreateRectRgn(0, 0, 0, 0);
    HRGN b = CreateRectRgn(40, 40, 40, 90);
    HRGN c = CreateRectRgn(1, 1, 2, 2);
    EXPECT_TRUE(EqualRgn(a, b));
    ASSERT_TRUE(SetRectRgn(c, 3, 3, 3, 3));
    EXPECT_TRUE(EqualRgn(a, c));
    RECT box{1, 1, 1, 1};
    EXPECT_EQ(GetRgnBox(a, &box), NULLREGION);
    EXPECT_EQ(GetObjectType(a), DWORD(OBJ_REGION));
    // Moving an empty region leaves it empty, so the answer is still NULLREGION.
    EXPECT_EQ(OffsetRgn(c, 4, 4), NULLREGION);
    for (HRGN r : {a, b, c})
        DeleteObject(r);
}

TEST_F(GdiDrawTest, ClipRegionAnswersZeroWithoutClip)
{
    HRGN region = CreateRectRgn(1, 2, 3, 4);
    EXPECT_EQ(GetClipRgn(dc_, region), 0);
    RECT box{};
    GetRgnBox(region, &box);
    EXPECT_EQ(box.left, 1);  // left as it was
    // Without a clip the rectangle is intersected with the whole surface, so it becomes the clip
    // unchanged.
    IntersectClipRect(dc_, 5, 5, 20, 20);
    EXPECT_EQ(GetClipRgn(dc_, region), 1);
    GetRgnBox(region, &box);
    EXPECT_EQ(box.left, 5);
    EXPECT_EQ(box.bottom, 20);
    DeleteObject(region);
}

TEST_F(GdiDrawTest, SelectedRegionClipsEveryDrawingCall)
{
    // An L: the top band and the left column.
    HRGN top = CreateRectRgn(0, 0, 40, 10);
    HRGN side = CreateRectRgn(0, 10, 10, 40);
    HRGN shape = CreateRectRgn(0, 0, 0, 0);
    ASSERT_EQ(CombineRgn(shape, top, side, RGN_OR), COMPLEXREGION);
    ASSERT_EQ(SelectClipRgn(dc_, shape), COMPLEXREGION);
    HBRUSH red = CreateSolidBrush(kRed);
    RECT all{0, 0, kSize, kSize};
    FillRect(dc_, &all, red);
    EXPECT_EQ(SetPixel(dc_, 20, 20, kBlue), CLR_INVALID);  // outside the clip
    HGDIOBJ oldBrush = SelectObject(dc_, GetStockObject(BLACK_BRUSH));
    Ellipse(dc_, 0, 0, kSize, kSize);
    SelectObject(dc_, oldBrush);
    // The device context keeps its own copy.
    SetRectRgn(shape, 0, 0, 1, 1);
    RECT box{};
    EXPECT_EQ(GetClipBox(dc_, &box), COMPLEXREGION);
    EXPECT_EQ(box.right, 40);
    // The clip has to go before FillRgn below, because the square 15,15,25,25 lies wholly outside
    // the L and would not be painted.
    SelectClipRgn(dc_, nullptr);
    // The band has 400 pixels and the column below it 300. Each of the 700 is either still red or
    // painted over by the ellipse in black.
    EXPECT_EQ(Count(kRed) + Count(kBlack), 40 * 10 + 10 * 30);
    EXPECT_EQ(At(20, 20), kWhite);
    EXPECT_EQ(At(5, 20), kBlack);  // the ellipse's edge, inside the L
    // FillRgn paints the region.
    HRGN inner = CreateRectRgn(15, 15, 25, 25);
    HBRUSH blue = CreateSolidBrush(kBlue);
    ASSERT_TRUE(FillRgn(dc_, inner, blue));
    EXPECT_EQ(Count(kBlue), 100);
    ASSERT_TRUE(InvertRgn(dc_, inner));
    EXPECT_EQ(Count(kBlue), 0);
    for (HGDIOBJ o : {HGDIOBJ(top), HGDIOBJ(side), HGDIOBJ(shape), HGDIOBJ(inner), HGDIOBJ(red), HGDIOBJ(blue)})
        DeleteObject(o);
}

TEST_F(GdiDrawTest, TwoIntersectedClipsRestoredGiveBackTheOldClip)
{
    HRGN before = CreateRectRgn(0, 0, 0, 0);
    HRGN after = CreateRectRgn(0, 0, 0, 0);
    IntersectClipRect(dc_, 2, 2, 30, 30);
    ASSERT_EQ(GetClipRgn(dc_, before), 1);
    int level = SaveDC(dc_);
    IntersectClipRect(dc_, 10, 10, 40, 40);
    // The clip shrinks in steps: 2..30 with 10..40 gives 10..30 on both axes, then 0,0,20,15
    // leaves 10,10,20,15.
    IntersectClipRect(dc_, 0, 0, 20, 15);
    RECT box{};
    GetClipBox(dc_, &box);
    EXPECT_EQ(box.left, 10);
    EXPECT_EQ(box.bottom, 15);
    // One RestoreDC undoes both intersections, since the clip is part of the state stored by
    // SaveDC.
    ASSERT_TRUE(RestoreDC(dc_, level));
    ASSERT_EQ(GetClipRgn(dc_, after), 1);
    EXPECT_TRUE(EqualRgn(before, after));
    // And back to no clip at all.
    level = SaveDC(dc_);
    SelectClipRgn(dc_, nullptr);
    EXPECT_EQ(GetClipRgn(dc_, after), 0);
    RestoreDC(dc_, level);
    EXPECT_EQ(GetClipRgn(dc_, after), 1);
    EXPECT_TRUE(EqualRgn(before, after));
    DeleteObject(before);
    DeleteObject(after);
}

TEST_F(GdiDrawTest, ExtSelectClipRgnCombinesWithTheClip)
{
    HRGN region = CreateRectRgn(10, 10, 30, 30);
    IntersectClipRect(dc_, 0, 0, 20, 20);
    EXPECT_EQ(ExtSelectClipRgn(dc_, region, RGN_AND), SIMPLEREGION);
    RECT box{};
    GetClipBox(dc_, &box);
    EXPECT_EQ(box.left, 10);
    EXPECT_EQ(box.right, 20);
    // A null region is accepted with RGN_COPY alone, where it removes the clip. The answer is then
    // SIMPLEREGION, as the whole surface is one rectangle, while GetClipRgn says 0 again.
    EXPECT_EQ(ExtSelectClipRgn(dc_, nullptr, RGN_AND), RGN_ERROR);
    EXPECT_EQ(ExtSelectClipRgn(dc_, nullptr, RGN_COPY), SIMPLEREGION);
    EXPECT_EQ(GetClipRgn(dc_, region), 0);
    DeleteObject(region);
}

}  // namespace

}  // namespace gdi_regions_test
