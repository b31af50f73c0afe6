// Drawing of the graphics stand-in: lines with pens, rectangles, fills,
// pixels, clipping, bitmaps and block transfers.
#include "win32/wingdi.h"

#include <gtest/gtest.h>

#include "gdi_test_surface.h"

namespace gdi_drawing_test {

namespace {

// A line paints one pixel per step along its longer axis, so the expected count is the larger of
// the two distances: from (20,20) to (12,17) that is max(8, 3) = 8.
TEST_F(GdiDrawTest, LineToLeavesOutTheEndPoint)
{
    struct Case {
        POINT from, to;
        int pixels;
    };
    const Case cases[] = {
        {{2, 5}, {10, 5}, 8},   // horizontal
        {{7, 3}, {7, 13}, 10},  // vertical
        {{1, 1}, {11, 11}, 10}, // diagonal
        {{20, 20}, {12, 17}, 8},// backwards and shallow
        {{5, 5}, {5, 5}, 0},    // a point draws nothing
    };
    for (const Case& c : cases) {
        // Wiping to white each round makes the black count cover this case's line alone.
        PatBlt(dc_, 0, 0, kSize, kSize, WHITENESS);
        ASSERT_TRUE(MoveToEx(dc_, c.from.x, c.from.y, nullptr));
        ASSERT_TRUE(LineTo(dc_, c.to.x, c.to.y));
        EXPECT_EQ(Count(kBlack), c.pixels) << c.from.x << "," << c.from.y;
        // With no length both ends are the same pixel, which could not be black and white at once,
        // so the end checks are skipped.
        if (c.pixels > 0) {
            EXPECT_EQ(At(c.from.x, c.from.y), kBlack);
            EXPECT_EQ(At(c.to.x, c.to.y), kWhite);
        }
        // The position moves to the end point although that pixel stays unpainted, so a following
        // LineTo starts exactly there and fills it.
        POINT position{};
        ASSERT_TRUE(GetCurrentPositionEx(dc_, &position));
        EXPECT_EQ(position.x, c.to.x);
        EXPECT_EQ(position.y, c.to.y);
    }
}

TEST_F(GdiDrawTest, MoveToAnswersThePreviousPosition)
{
    // The first move only plants a known position for the second one to report; it also shows that
    // a null out-pointer is accepted.
    MoveToEx(dc_, 3, 4, nullptr);
    POINT previous{};
    ASSERT_TRUE(MoveToEx(dc_, 9, 8, &previous));
    EXPECT_EQ(previous.x, 3);
    EXPECT_EQ(previous.y, 4);
}

TEST_F(GdiDrawTest, PenGivesColourWidthAndStyle)
{
    HPEN red = CreatePen(PS_SOLID, 1, kRed);
    HGDIOBJ old = SelectObject(dc_, red);
    MoveToEx(dc_, 0, 2, nullptr);
    LineTo(dc_, 10, 2);
    EXPECT_EQ(At(5, 2), kRed);

    // Width 3 is centred on the path: row 20 with one row on either side, 19 to 21. Row 22 is left
    // unchecked and row 23 must stay white.
    HPEN wide = CreatePen(PS_SOLID, 3, kBlue);
    SelectObject(dc_, wide);
    MoveToEx(dc_, 5, 20, nullptr);
    LineTo(dc_, 30, 20);
    EXPECT_EQ(At(15, 20), kBlue);
    EXPECT_EQ(At(15, 19), kBlue);
    EXPECT_EQ(At(15, 21), kBlue);
    EXPECT_EQ(At(15, 23), kWhite);

    PatBlt(dc_, 0, 0, kSize, kSize, WHITENESS);
    HPEN dotted = CreatePen(PS_DOT, 1, kBlack);
    SelectObject(dc_, dotted);
    MoveToEx(dc_, 0, 10, nullptr);
    LineTo(dc_, 30, 10);
    // The count is only bounded, more than none and fewer than the 30 pixels of a solid line, so
    // the test requires gaps without fixing the dot pattern.
    int black = Count(kBlack);
    EXPECT_GT(black, 0);
    EXPECT_LT(black, 30);

    PatBlt(dc_, 0, 0, kSize, kSize, WHITENESS);
    SelectObject(dc_, GetStockObject(NULL_PEN));
    MoveToEx(dc_, 0, 10, nullptr);
    LineTo(dc_, 30, 10);
    EXPECT_EQ(Count(kWhite), kSize * kSize);

    // Each of the three pens has been replaced in the context by now, so none is deleted while
    // still selected.
    SelectObject(dc_, old);
    for (HPEN pen : {red, wide, dotted})
        EXPECT_TRUE(DeleteObject(pen));
}

TEST_F(GdiDrawTest, LinesFarOutsideAreCutCheaply)
{
    // The horizontal distance is 4,000,000,000, more than a signed 32-bit integer holds, and
    // stepping through it pixel by pixel would take billions of steps. Only the kSize pixels of
    // row 7 may appear.
    MoveToEx(dc_, -2000000000, 7, nullptr);
    ASSERT_TRUE(LineTo(dc_, 2000000000, 7));
    EXPECT_EQ(Count(kBlack), kSize);
    // This line keeps a negative x along its whole length, so it adds nothing and the count stays
    // at the kSize pixels of the first line.
    MoveToEx(dc_, -2000000000, -2000000000, nullptr);
    ASSERT_TRUE(LineTo(dc_, -1000000000, 2000000000));
    EXPECT_EQ(Count(kBlack), kSize);
}

TEST_F(GdiDrawTest, RectangleOutlinesWithPenAndFillsWithBrush)
{
    HBRUSH blue = CreateSolidBrush(kBlue);
    HGDIOBJ oldBrush = SelectObject(dc_, blue);
    ASSERT_TRUE(Rectangle(dc_, 5, 5, 15, 12));
    EXPECT_EQ(At(5, 5), kBlack);
    EXPECT_EQ(At(14, 5), kBlack);
    EXPECT_EQ(At(14, 11), kBlack);
    EXPECT_EQ(At(5, 11), kBlack);
    EXPECT_EQ(At(15, 5), kWhite);  // right and bottom are outside
    EXPECT_EQ(At(5, 12), kWhite);
    EXPECT_EQ(At(10, 8), kBlue);
    // The box is 10 wide and 7 high: two full rows of 10, plus two columns of 7 - 2 = 5 so that
    // the corners are not counted twice. That leaves 8 by 5 for the brush.
    EXPECT_EQ(Count(kBlack), 2 * 10 + 2 * 5);
    EXPECT_EQ(Count(kBlue), 8 * 5);

    PatBlt(dc_, 0, 0, kSize, kSize, WHITENESS);
    // A null brush leaves the inside as it was, while the outline keeps its 30 pixels.
    SelectObject(dc_, GetStockObject(NULL_BRUSH));
    Rectangle(dc_, 5, 5, 15, 12);
    EXPECT_EQ(At(10, 8), kWhite);
    EXPECT_EQ(Count(kBlack), 30);

    PatBlt(dc_, 0, 0, kSize, kSize, WHITENESS);
    SelectObject(dc_, blue);
    // Without a pen the last column and row, x = 14 and y = 11, are not filled either, so 10 by 7
    // shrinks to 9 by 6.
    SelectObject(dc_, GetStockObject(NULL_PEN));
    Rectangle(dc_, 5, 5, 15, 12);
    EXPECT_EQ(Count(kBlue), 9 * 6);  // one pixel smaller without an outline

    // The brush has to leave the context before it is deleted, and the black pen replaces the null
    // pen selected above.
    SelectObject(dc_, oldBrush);
    SelectObject(dc_, GetStockObject(BLACK_PEN));
    EXPECT_TRUE(DeleteObject(blue));
}

TEST_F(GdiDrawTest, FillRectAndFrameRectUseTheBrush)
{
    HBRUSH red = CreateSolidBrush(kRed);
    RECT rect{2, 3, 12, 8};
    // FillRect leaves out the right and bottom edges: x runs from 2 to 11 and y from 3 to 7, which
    // makes (11,7) the last red pixel.
    EXPECT_NE(FillRect(dc_, &rect, red), 0);
    EXPECT_EQ(Count(kRed), 10 * 5);
    EXPECT_EQ(At(11, 7), kRed);
    EXPECT_EQ(At(12, 7), kWhite);

    PatBlt(dc_, 0, 0, kSize, kSize, WHITENESS);
    EXPECT_NE(FrameRect(dc_, &rect, red), 0);
    // The frame is one pixel thick and lies inside the rectangle: two rows of 10 and two columns
    // of 5 - 2 = 3, 26 in all.
    EXPECT_EQ(Count(kRed), 2 * 10 + 2 * 3);
    EXPECT_EQ(At(6, 5), kWhite);

    EXPECT_EQ(FillRect(dc_, &rect, nullptr), 0);
    EXPECT_EQ(FillRect(dc_, nullptr, red), 0);
    EXPECT_EQ(FillRect(nullptr, &rect, red), 0);
    // A device context handle cast to a brush is refused, so the kind of the handle is checked and
    // not just whether it is null.
    EXPECT_EQ(FrameRect(dc_, &rect, reinterpret_cast<HBRUSH>(dc_)), 0);
    EXPECT_TRUE(DeleteObject(red));
}

TEST_F(GdiDrawTest, PixelsRoundTrip)
{
    EXPECT_EQ(SetPixel(dc_, 3, 4, RGB(10, 20, 30)), RGB(10, 20, 30));
    EXPECT_EQ(GetPixel(dc_, 3, 4), RGB(10, 20, 30));
    EXPECT_EQ(GetPixel(dc_, 4, 4), kWhite);
    // CLR_INVALID is 0xFFFFFFFF, which no RGB value can equal, so a failed read cannot be mistaken
    // for a colour. Column and row kSize are the first ones outside.
    EXPECT_EQ(GetPixel(dc_, -1, 0), CLR_INVALID);
    EXPECT_EQ(GetPixel(dc_, kSize, 0), CLR_INVALID);
    EXPECT_EQ(SetPixel(dc_, 0, kSize, kRed), CLR_INVALID);
    EXPECT_EQ(GetPixel(nullptr, 0, 0), CLR_INVALID);
    EXPECT_EQ(SetPixel(nullptr, 0, 0, kRed), CLR_INVALID);

    int width = 0, height = 0, stride = 0;
    const BYTE* data = StvGdiGetSurfacePixels(dc_, &width, &height, &stride);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(width, kSize);
    EXPECT_EQ(height, kSize);
    EXPECT_GE(stride, kSize * 4);
    // Row 4, column 3 at four bytes a pixel. Rows are stepped by stride, not width, because the
    // stride may be larger than kSize * 4.
    uint32_t pixel = *reinterpret_cast<const uint32_t*>(data + 4 * stride + 3 * 4);
    // 10, 20 and 30 are 0x0A, 0x14 and 0x1E. Red stands above blue here, the reverse of a
    // COLORREF, where red is the lowest byte.
    EXPECT_EQ(pixel, 0xFF0A141Eu);  // opaque, 0xAARRGGBB
    EXPECT_EQ(StvGdiGetSurfacePixels(nullptr, &width, &height, &stride), nullptr);
}

TEST_F(GdiDrawTest, ClipRectangleLimitsDrawing)
{
    HBRUSH red = CreateSolidBrush(kRed);
    EXPECT_EQ(IntersectClipRect(dc_, 10, 10, 20, 20), SIMPLEREGION);
    RECT box{};
    EXPECT_EQ(GetClipBox(dc_, &box), SIMPLEREGION);
    EXPECT_EQ(box.left, 10);
    EXPECT_EQ(box.right, 20);
    RECT all{0, 0, kSize, kSize};
    FillRect(dc_, &all, red);
    EXPECT_EQ(Count(kRed), 100);
    // The pixel exists on the surface, but a write outside the clip reports failure just like one
    // outside the surface.
    EXPECT_EQ(SetPixel(dc_, 5, 5, kBlue), CLR_INVALID);
    MoveToEx(dc_, 0, 15, nullptr);
    LineTo(dc_, kSize, 15);
    // The line crosses the whole surface, yet only x = 10 to 19 lies inside the clip.
    EXPECT_EQ(Count(kBlack), 10);

    // Clips only ever shrink by intersection: this rectangle shares nothing with the 10 to 20 one,
    // so the result is empty, not the new rectangle.
    EXPECT_EQ(IntersectClipRect(dc_, 30, 30, 35, 35), NULLREGION);
    EXPECT_EQ(GetClipBox(dc_, &box), NULLREGION);

    // A null region removes the clip, even an empty one, and the box is the whole surface again.
    // The fill below then also covers the black line.
    EXPECT_EQ(SelectClipRgn(dc_, nullptr), SIMPLEREGION);
    EXPECT_EQ(GetClipBox(dc_, &box), SIMPLEREGION);
    EXPECT_EQ(box.right, kSize);
    EXPECT_EQ(box.bottom, kSize);
    FillRect(dc_, &all, red);
    EXPECT_EQ(Count(kRed), kSize * kSize);
    EXPECT_EQ(IntersectClipRect(nullptr, 0, 0, 1, 1), RGN_ERROR);
    EXPECT_TRUE(DeleteObject(red));
}

TEST_F(GdiDrawTest, BitBltCopiesBetweenDeviceContexts)
{
    HDC source = CreateCompatibleDC(dc_);
    HBITMAP sourceBitmap = CreateCompatibleBitmap(dc_, 10, 10);
    HGDIOBJ old = SelectObject(source, sourceBitmap);
    PatBlt(source, 0, 0, 10, 10, WHITENESS);
    SetPixel(source, 2, 3, kRed);
    SetPixel(source, 9, 9, kBlue);

    ASSERT_TRUE(BitBlt(dc_, 20, 20, 10, 10, source, 0, 0, SRCCOPY));
    // Source pixel (2,3) lands at the destination origin plus its offset: (20 + 2, 20 + 3).
    EXPECT_EQ(At(22, 23), kRed);
    EXPECT_EQ(At(29, 29), kBlue);
    EXPECT_EQ(Count(kRed), 1);

    // Only the part of the source that exists is copied.
    PatBlt(dc_, 0, 0, kSize, kSize, BLACKNESS);
    // From (5,5) only 5 by 5 source pixels remain of the 20 by 20 asked for. Blue from (9,9) lands
    // at (4,4), and (5,5) keeps the black laid down before.
    ASSERT_TRUE(BitBlt(dc_, 0, 0, 20, 20, source, 5, 5, SRCCOPY));
    EXPECT_EQ(At(4, 4), kBlue);
    EXPECT_EQ(At(4, 3), kWhite);
    EXPECT_EQ(At(5, 5), kBlack);

    ASSERT_TRUE(BitBlt(dc_, 0, 0, 10, 10, source, 0, 0, NOTSRCCOPY));
    EXPECT_EQ(At(2, 3), RGB(0, 255, 255));
    EXPECT_FALSE(BitBlt(dc_, 0, 0, 10, 10, nullptr, 0, 0, SRCCOPY));
    EXPECT_FALSE(BitBlt(dc_, 0, 0, 10, 10, source, 0, 0, 0x00123456));
    EXPECT_FALSE(BitBlt(nullptr, 0, 0, 10, 10, source, 0, 0, SRCCOPY));

    // The bitmap is taken out of its context before either of them is deleted.
    SelectObject(source, old);
    EXPECT_TRUE(DeleteObject(sourceBitmap));
    EXPECT_TRUE(DeleteDC(source));
}

TEST_F(GdiDrawTest, BitBltWithinOneSurfaceReadsBeforeWriting)
{
    // Each pixel gets its own shade of red, so a value copied from the wrong column shows.
    for (int x = 0; x < 10; ++x)
        SetPixel(dc_, x, 0, RGB(x * 20, 0, 0));
    // Source and destination overlap, shifted right by 3. A plain left-to-right loop would
    // overwrite column 3 with 0 before reading it, and column 6 would then get 0 instead of 60.
    ASSERT_TRUE(BitBlt(dc_, 3, 0, 10, 1, dc_, 0, 0, SRCCOPY));
    for (int x = 0; x < 10; ++x)
        EXPECT_EQ(At(x + 3, 0), RGB(x * 20, 0, 0)) << x;
}

TEST_F(GdiDrawTest, PatBltOperations)
{
    HBRUSH blue = CreateSolidBrush(kBlue);
    HGDIOBJ old = SelectObject(dc_, blue);
    ASSERT_TRUE(PatBlt(dc_, 0, 0, 5, 5, PATCOPY));
    EXPECT_EQ(Count(kBlue), 25);
    ASSERT_TRUE(PatBlt(dc_, 0, 0, 5, 5, DSTINVERT));
    EXPECT_EQ(At(1, 1), RGB(255, 255, 0));
    // The corner (10,10) is exclusive when the sizes are negative, so columns and rows 5 to 9 are
    // painted.
    ASSERT_TRUE(PatBlt(dc_, 10, 10, -5, -5, BLACKNESS));  // negative sizes extend back
    EXPECT_EQ(Count(kBlack), 25);
    EXPECT_EQ(At(5, 5), kBlack);
    // SRCCOPY needs a source, which PatBlt does not have, so the call is refused.
    EXPECT_FALSE(PatBlt(dc_, 0, 0, 5, 5, SRCCOPY));
    SelectObject(dc_, old);
    EXPECT_TRUE(DeleteObject(blue));
}

TEST(GdiBitmap, CreateBitmapTakesInitialBits)
{
    // 1 bit per pixel, rows padded to 16 bits: 1 is white.
    const BYTE mono[] = {0xA0, 0x00, 0x40, 0x00};
    HBITMAP monoBitmap = CreateBitmap(3, 2, 1, 1, mono);
    ASSERT_NE(monoBitmap, nullptr);
    // 24 bits, blue-green-red, rows padded to 16 bits.
    const BYTE rgb[] = {0x30, 0x20, 0x10, 0xFF, 0x00, 0x00, 0, 0};
    HBITMAP colourBitmap = CreateBitmap(2, 1, 1, 24, rgb);
    ASSERT_NE(colourBitmap, nullptr);

    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, monoBitmap);
    // The highest bit is the leftmost pixel: 0xA0 is 1010 0000, so row 0 reads white, black,
    // white; 0x40 is 0100 0000, so row 1 reads black, white, black.
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(dc, 1, 0), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(dc, 2, 0), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(dc, 1, 1), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(dc, 0, 1), RGB(0, 0, 0));
    SelectObject(dc, colourBitmap);
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(0x10, 0x20, 0x30));
    EXPECT_EQ(GetPixel(dc, 1, 0), RGB(0, 0, 0xFF));
    SelectObject(dc, old);

    BITMAP info{};
    ASSERT_EQ(GetObjectW(monoBitmap, sizeof info, &info), int(sizeof info));
    EXPECT_EQ(info.bmWidth, 3);
    EXPECT_EQ(info.bmHeight, 2);
    EXPECT_EQ(info.bmBitsPixel, 1);
    // Three pixels at one bit fit in one byte, rounded up to the two-byte row boundary.
    EXPECT_EQ(info.bmWidthBytes, 2);
    EXPECT_EQ(info.bmPlanes, 1);

    // Refused in turn: a negative width, two planes, seven bits a pixel, and a size of
    // 40,000,000,000 bytes, which would overflow a 32-bit product.
    EXPECT_EQ(CreateBitmap(-1, 5, 1, 32, nullptr), nullptr);
    EXPECT_EQ(CreateBitmap(5, 5, 2, 32, nullptr), nullptr);
    EXPECT_EQ(CreateBitmap(5, 5, 1, 7, nullptr), nullptr);
    EXPECT_EQ(CreateBitmap(100000, 100000, 1, 32, nullptr), nullptr);
    EXPECT_TRUE(DeleteObject(monoBitmap));
    EXPECT_TRUE(DeleteObject(colourBitmap));
    EXPECT_TRUE(DeleteDC(dc));
}

TEST(GdiBitmap, CompatibleBitmapIsThirtyTwoBitsAndStartsBlack)
{
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, 7, 5);
    ASSERT_NE(bitmap, nullptr);
    BITMAP info{};
    ASSERT_EQ(GetObjectA(bitmap, sizeof info, &info), int(sizeof info));
    EXPECT_EQ(info.bmWidth, 7);
    EXPECT_EQ(info.bmHeight, 5);
    EXPECT_EQ(info.bmBitsPixel, 32);
    HGDIOBJ old = SelectObject(dc, bitmap);
    EXPECT_EQ(GetPixel(dc, 6, 4), RGB(0, 0, 0));
    SelectObject(dc, old);
    EXPECT_TRUE(DeleteObject(bitmap));

    // No area: the 1x1 monochrome stock bitmap, which deletes as a stock object.
    HBITMAP empty = CreateCompatibleBitmap(dc, 0, 10);
    ASSERT_NE(empty, nullptr);
    ASSERT_EQ(GetObjectA(empty, sizeof info, &info), int(sizeof info));
    EXPECT_EQ(info.bmWidth, 1);
    EXPECT_EQ(info.bmBitsPixel, 1);
    // Deleting a stock object reports success but leaves it alive, so the handle still answers as
    // a bitmap afterwards.
    EXPECT_TRUE(DeleteObject(empty));
    EXPECT_EQ(GetObjectType(empty), DWORD(OBJ_BITMAP));
    EXPECT_EQ(CreateCompatibleBitmap(nullptr, 5, 5), nullptr);
    EXPECT_EQ(CreateCompatibleBitmap(dc, -5, 5), nullptr);
    EXPECT_TRUE(DeleteDC(dc));
}

TEST_F(GdiDrawTest, AnInvertingPenRestoresWhatItCrossesWhenDrawnTwice)
{
    // A red mark the lines cross.
    HBRUSH red = CreateSolidBrush(kRed);
    RECT mark{4, 8, 12, 12};
    FillRect(dc_, &mark, red);
    DeleteObject(red);
    EXPECT_EQ(GetROP2(dc_), R2_COPYPEN);
    EXPECT_EQ(SetROP2(dc_, 3), 0);  // other modes are refused
    // The answer is the mode before the call, which also proves that the refused mode above
    // changed nothing.
    EXPECT_EQ(SetROP2(dc_, R2_NOT), R2_COPYPEN);
    HPEN dotted = CreatePen(PS_DOT, 1, kBlack);
    HGDIOBJ old = SelectObject(dc_, dotted);
    const auto draw = [this] {
        MoveToEx(dc_, 0, 10, nullptr);
        LineTo(dc_, 30, 10);
    };
    draw();
    // White turns black and red turns cyan under the pen's dots.
    int inverted = 0;
    for (int x = 0; x < 30; ++x) {
        const COLORREF c = At(x, 10);
        // Either colour can only come from inversion, since the row held just white and red
        // before. The dots' exact places stay open; more than 5 hits are enough.
        inverted += c == kBlack || c == RGB(0, 255, 255);
    }
    EXPECT_GT(inverted, 5);
    // Restoring works only if the second pass hits the same pixels, so the dot pattern has to
    // start afresh with each line.
    draw();
    // The mark's right edge is exclusive, so red is expected at x = 4 to 11 and white elsewhere.
    for (int x = 0; x < 30; ++x)
        EXPECT_EQ(At(x, 10), x >= 4 && x < 12 ? kRed : kWhite) << x;
    EXPECT_EQ(SetROP2(dc_, R2_COPYPEN), R2_NOT);
    SelectObject(dc_, old);
    DeleteObject(dotted);
}

}  // namespace

TEST_F(GdiDrawTest, ANotXorPenRestoresWhatItCrossesWhenDrawnTwice)
{
    HBRUSH red = CreateSolidBrush(kRed);
    RECT mark{4, 8, 12, 12};
    FillRect(dc_, &mark, red);
    DeleteObject(red);
    // This mode writes ~(pen ^ destination). Applied twice with one pen it gives back the
    // destination, and unlike R2_NOT its result depends on the pen's colour.
    EXPECT_EQ(SetROP2(dc_, R2_NOTXORPEN), R2_COPYPEN);
    HPEN dotted = CreatePen(PS_DOT, 1, RGB(0, 0, 255));
    HGDIOBJ old = SelectObject(dc_, dotted);
    const auto draw = [this] {
        MoveToEx(dc_, 0, 10, nullptr);
        LineTo(dc_, 30, 10);
    };
    draw();
    // Under the dots: white gives the pen colour, red gives ~(red ^ blue),
    // green.
    int changed = 0;
    for (int x = 0; x < 30; ++x) {
        const COLORREF c = At(x, 10);
        changed += c == RGB(0, 0, 255) || c == RGB(0, 255, 0) ? 1 : 0;
        // Outside the mark a pixel is either a gap, still white, or a dot in the pen's blue; green
        // there would mean a wrong result on white.
        if (x < 4 || x >= 12) {
            EXPECT_TRUE(c == kWhite || c == RGB(0, 0, 255)) << x;
        }
    }
    EXPECT_GT(changed, 5);
    draw();
    for (int x = 0; x < 30; ++x)
        EXPECT_EQ(At(x, 10), x >= 4 && x < 12 ? kRed : kWhite) << x;
    EXPECT_EQ(SetROP2(dc_, R2_COPYPEN), R2_NOTXORPEN);
    SelectObject(dc_, old);
    DeleteObject(dotted);
}

}  // namespace gdi_drawing_test
