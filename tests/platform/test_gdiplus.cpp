// The vector graphics library of the stand-in: smoothing, pens, paths,
// clips and their GDI regions, the lent device context, images, texture
// brushes and image files.
#include "win32/gdiplus_flat.h"
#include "win32/winbase.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "gdi_test_surface.h"

namespace gdiplus_test {

namespace {

// Calls the flat drawing functions on a small GDI surface and checks both the pixels they leave
// and the status codes they return. The fixture wraps a graphics object round the device context
// of its base class, so GDI and Gdip calls reach the same pixels and a test can draw with one and
// inspect with the other. Some tests go further, through bitmaps, regions, image files in the
// temporary folder or a printer page. Handles are passed around as plain pointers, and several
// checks hand over the wrong kind on purpose to see it refused.
constexpr Gdiplus::ARGB kInk = 0xFF000000;
// ARGB keeps red in bits 16 to 23, while a COLORREF has it in the low byte. Drawing takes these
// constants, but GDI pixel checks need kRed and kBlue; mixing them would swap red and blue.
constexpr Gdiplus::ARGB kRedArgb = 0xFFFF0000;
constexpr Gdiplus::ARGB kBlueArgb = 0xFF0000FF;

// Turns each byte into one UTF-16 unit without decoding, so it is right for ASCII only. A UTF-8
// letter of two bytes would become two wrong units.
std::u16string Wide(const std::string& text)
{
    return std::u16string(text.begin(), text.end());
}

// A graphics object in pixels on the white test surface.
class GdiplusTest : public GdiDrawTest {
protected:
    // The base class comes first because it provides dc_. With the page unit set to pixels,
    // coordinates in the tests are device pixels.
    void SetUp() override
    {
        GdiDrawTest::SetUp();
        ASSERT_EQ(GdipCreateFromHDC(dc_, &graphics_), Gdiplus::Ok);
        ASSERT_EQ(GdipSetPageUnit(graphics_, Gdiplus::UnitPixel), Gdiplus::Ok);
    }
    // The graphics object draws on dc_, so it is deleted while that device context still exists.
    void TearDown() override
    {
        EXPECT_EQ(GdipDeleteGraphics(graphics_), Gdiplus::Ok);
        GdiDrawTest::TearDown();
    }
    // The caller owns the pen and deletes it with GdipDeletePen. A failed creation records a test
    // failure and returns null without ending the test.
    GpPen* Pen(Gdiplus::REAL width, Gdiplus::ARGB color = kInk)
    {
        GpPen* pen = nullptr;
        EXPECT_EQ(GdipCreatePen1(color, width, Gdiplus::UnitWorld, &pen), Gdiplus::Ok);
        return pen;
    }
    // The caller owns the brush and releases it with GdipDeleteBrush.
    GpSolidFill* Fill(Gdiplus::ARGB color)
    {
        GpSolidFill* brush = nullptr;
        EXPECT_EQ(GdipCreateSolidFill(color, &brush), Gdiplus::Ok);
        return brush;
    }
    // Pixels that are neither white nor the colour.
    int Mixed(COLORREF color) const { return kSize * kSize - Count(kWhite) - Count(color); }
    // Paints through GDI, so a clip set on graphics_ does not hold it back.
    void Clear() { PatBlt(dc_, 0, 0, kSize, kSize, WHITENESS); }

    GpGraphics* graphics_ = nullptr;
};

TEST_F(GdiplusTest, SmoothingNoneLeavesNoGreyAndHighQualityAntialiases)
{
    GpPen* pen = Pen(1);
    GpPen* wide = Pen(3);
    GpSolidFill* ink = Fill(kInk);
    ASSERT_EQ(GdipSetSmoothingMode(graphics_, Gdiplus::SmoothingModeNone), Gdiplus::Ok);
    GdipDrawLine(graphics_, pen, 2, 3, 30, 3);
    GdipDrawLine(graphics_, wide, 5, 5, 5, 35);
    // A slanted line is where smoothing would show first, as it crosses pixels partially.
    GdipDrawLine(graphics_, pen, 8, 8, 35, 30);  // diagonal, still hard-edged
    GdipDrawRectangle(graphics_, pen, 10, 12, 8, 6);
    GdipFillEllipse(graphics_, ink, 20, 20, 12, 9);
    // White and black together must account for the whole surface, so a single grey pixel fails
    // this.
    EXPECT_EQ(Mixed(kBlack), 0);
    EXPECT_EQ(At(2, 3), kBlack);  // whole coordinates are pixel centres
    EXPECT_EQ(At(2, 2), kWhite);
    EXPECT_EQ(At(2, 4), kWhite);
    Clear();
    ASSERT_EQ(GdipSetSmoothingMode(graphics_, Gdiplus::SmoothingModeHighQuality), Gdiplus::Ok);
    GdipDrawLine(graphics_, pen, 8, 8, 35, 30);
    EXPECT_GT(Mixed(kBlack), 10);
    Gdiplus::SmoothingMode mode{};
    GdipGetSmoothingMode(graphics_, &mode);
    EXPECT_EQ(mode, Gdiplus::SmoothingModeHighQuality);
    // A value outside the known modes is refused, not stored.
    EXPECT_EQ(GdipSetSmoothingMode(graphics_, Gdiplus::SmoothingMode(9)), Gdiplus::InvalidParameter);
    GdipDeletePen(pen);
    GdipDeletePen(wide);
    GdipDeleteBrush(ink);
}

TEST_F(GdiplusTest, InsetPenKeepsOutlinesInsideTheShape)
{
    struct Case {
        const char* what;
        bool ellipse;
        Gdiplus::REAL width;
    };
    const Case cases[] = {{"rectangle, 1", false, 1}, {"rectangle, 3", false, 3}, {"ellipse, 1", true, 1},
                          {"ellipse, 4", true, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Clear();
        GpPen* pen = Pen(c.width);
        // An inset pen draws its full width within the outline, whereas the default alignment
        // straddles it.
        ASSERT_EQ(GdipSetPenMode(pen, Gdiplus::PenAlignmentInset), Gdiplus::Ok);
        if (c.ellipse)
            GdipDrawEllipse(graphics_, pen, 5, 6, 24, 16);
        else
            GdipDrawRectangle(graphics_, pen, 5, 6, 24, 16);
        RECT drawn = BoxOfColor(dc_, kBlack);
        // The shape runs from (5, 6) for 24 by 16, so the ink must end at 29 and 22 whatever the
        // width of the pen.
        EXPECT_TRUE(SameRect(drawn, RECT{5, 6, 29, 22}))
            << drawn.left << "," << drawn.top << "," << drawn.right << "," << drawn.bottom;
        GdipDeletePen(pen);
    }
    // Centred, a wide outline reaches outside.
    GpPen* pen = Pen(4);
    Clear();
    GdipDrawRectangle(graphics_, pen, 5, 6, 24, 16);
    // Half of the width of 4 lies outside, so the ink begins about two pixels left of 5.
    EXPECT_LT(BoxOfColor(dc_, kBlack).left, 5);
    GdipDeletePen(pen);
}

TEST_F(GdiplusTest, FlatCapsAndDashesInPenWidths)
{
    GpPen* pen = Pen(4);
    GdipDrawLine(graphics_, pen, 10, 20, 30, 20);
    // Flat caps add nothing at the ends, so x runs from 10 to 30 exactly. The width of 4 is
    // centred on y = 20 and covers rows 18 to 21.
    EXPECT_TRUE(SameRect(BoxOfColor(dc_, kBlack), RECT{10, 18, 30, 22}));
    Clear();
    GpPen* dashed = Pen(2);
    ASSERT_EQ(GdipSetPenDashStyle(dashed, Gdiplus::DashStyleDash), Gdiplus::Ok);
    GdipDrawLine(graphics_, dashed, 0, 10, 40, 10);
    // The pen is 2 wide, so a dash is 6 pixels and a gap 2, repeating every 8: x = 5 is black, 6
    // and 7 are white, and 8 is black again.
    for (int x = 0; x < 24; ++x)
        EXPECT_EQ(At(x, 10), x % 8 < 6 ? kBlack : kWhite) << x;  // 3 widths on, 1 off
    Clear();
    // These are multiples of the pen width too: 2 pixels on and 4 off, a period of 6. They replace
    // the dash style set before.
    const Gdiplus::REAL custom[] = {1, 2};
    ASSERT_EQ(GdipSetPenDashArray(dashed, custom, 2), Gdiplus::Ok);
    INT count = 0;
    GdipGetPenDashCount(dashed, &count);
    EXPECT_EQ(count, 2);
    GdipDrawLine(graphics_, dashed, 0, 10, 40, 10);
    for (int x = 0; x < 24; ++x)
        EXPECT_EQ(At(x, 10), x % 6 < 2 ? kBlack : kWhite) << x;
    // A dash or gap of zero length is refused.
    const Gdiplus::REAL bad[] = {1, 0};
    EXPECT_EQ(GdipSetPenDashArray(dashed, bad, 2), Gdiplus::InvalidParameter);
    GdipDeletePen(pen);
    GdipDeletePen(dashed);
}

TEST_F(GdiplusTest, PathsFillDrawAndMeasure)
{
    GpPath* path = nullptr;
    ASSERT_EQ(GdipCreatePath(Gdiplus::FillModeAlternate, &path), Gdiplus::Ok);
    const GpPointF box[] = {{10, 10}, {30, 10}, {30, 20}, {10, 20}};
    ASSERT_EQ(GdipAddPathPolygon(path, box, 4), Gdiplus::Ok);
    GpRectF bounds{};
    ASSERT_EQ(GdipGetPathWorldBounds(path, &bounds, nullptr, nullptr), Gdiplus::Ok);
    // The polygon spans x 10 to 30 and y 10 to 20, so its bare bounds are 20 by 10.
    EXPECT_FLOAT_EQ(bounds.X, 10);
    EXPECT_FLOAT_EQ(bounds.Width, 20);
    EXPECT_FLOAT_EQ(bounds.Height, 10);
    GpPen* pen = Pen(4);
    // With a pen of 4, the bounds grow by 2 on either side: X falls to 8 and the width rises to
    // 24.
    ASSERT_EQ(GdipGetPathWorldBounds(path, &bounds, nullptr, pen), Gdiplus::Ok);
    EXPECT_FLOAT_EQ(bounds.X, 8);
    EXPECT_FLOAT_EQ(bounds.Width, 24);
    GpSolidFill* red = Fill(kRedArgb);
    ASSERT_EQ(GdipFillPath(graphics_, red, path), Gdiplus::Ok);
    EXPECT_EQ(At(20, 15), kRed);
    EXPECT_EQ(At(20, 25), kWhite);
    // Lines join the open figure; a Bezier continues it; closing ends it.
    GpPath* open = nullptr;
    GdipCreatePath(Gdiplus::FillModeWinding, &open);
    const GpPointF zig[] = {{2, 30}, {12, 36}, {22, 30}};
    GdipAddPathLine2(open, zig, 3);
    GdipAddPathBezier(open, 22, 30, 26, 24, 32, 24, 36, 30);
    INT points = 0;
    GdipGetPointCount(open, &points);
    // The three line points stay. The curve starts at (22, 30), where the lines ended, so that
    // point is not added again and just three more follow: 3 + 3 = 6.
    EXPECT_EQ(points, 6);
    ASSERT_EQ(GdipDrawPath(graphics_, Pen(1), open), Gdiplus::Ok);
    EXPECT_EQ(At(2, 30), kBlack);
    EXPECT_EQ(At(36, 30), kBlack);
    GdipClosePathFigure(open);
    // The cast pointer is no real matrix. The call is expected to turn down a matrix argument as
    // such, leaving nothing to read from it.
    EXPECT_EQ(GdipGetPathWorldBounds(open, &bounds, reinterpret_cast<GpMatrix*>(open), nullptr),
              Gdiplus::NotImplemented);
    GdipDeletePath(path);
    GdipDeletePath(open);
    GdipDeletePen(pen);
    GdipDeleteBrush(red);
}

TEST_F(GdiplusTest, ClipsIntersectSaveAndRestoreThroughRegions)
{
    GpRegion* region = nullptr;
    ASSERT_EQ(GdipCreateRegion(&region), Gdiplus::Ok);
    // Copies the current clip into a region that must already exist, hence the create call before
    // it.
    ASSERT_EQ(GdipGetClip(graphics_, region), Gdiplus::Ok);
    BOOL infinite = FALSE;
    GdipIsInfiniteRegion(region, graphics_, &infinite);
    EXPECT_TRUE(infinite);
    // Starts non-null, so the null below proves that the call wrote the handle.
    HRGN hrgn = reinterpret_cast<HRGN>(1);
    ASSERT_EQ(GdipGetRegionHRgn(region, graphics_, &hrgn), Gdiplus::Ok);
    EXPECT_EQ(hrgn, nullptr);  // no clip: no region

    // Two intersected clips, each saved first, restored in turn.
    GpRegion* saved1 = nullptr;
    // Keeps the unlimited clip for the last restore, since region itself is overwritten further
    // down.
    GdipCloneRegion(region, &saved1);
    // Leaves x and y from 5 to 25. The second rectangle covers x 15 to 55 and y 0 to 40, so the
    // two overlap in {15, 5, 25, 25}.
    ASSERT_EQ(GdipSetClipRect(graphics_, 5, 5, 20, 20, Gdiplus::CombineModeIntersect), Gdiplus::Ok);
    GpRegion* saved2 = nullptr;
    GdipCreateRegion(&saved2);
    GdipGetClip(graphics_, saved2);
    ASSERT_EQ(GdipSetClipRect(graphics_, 15, 0, 40, 40, Gdiplus::CombineModeIntersect), Gdiplus::Ok);
    GpSolidFill* red = Fill(kRedArgb);
    // Fills the whole surface, so the red box shows the effective clip itself.
    GdipFillRectangleI(graphics_, red, 0, 0, kSize, kSize);
    EXPECT_TRUE(SameRect(BoxOfColor(dc_, kRed), RECT{15, 5, 25, 25}));
    GdipGetClip(graphics_, region);
    // A limited clip yields a real GDI region, which belongs to the caller and is deleted below.
    ASSERT_EQ(GdipGetRegionHRgn(region, graphics_, &hrgn), Gdiplus::Ok);
    RECT box{};
    EXPECT_EQ(GetRgnBox(hrgn, &box), SIMPLEREGION);
    EXPECT_TRUE(SameRect(box, RECT{15, 5, 25, 25}));
    DeleteObject(hrgn);
    // Restoring has to replace: intersecting with the wider saved region would leave the narrow
    // clip as it is.
    ASSERT_EQ(GdipSetClipRegion(graphics_, saved2, Gdiplus::CombineModeReplace), Gdiplus::Ok);
    GdipGetClip(graphics_, region);
    BOOL equal = FALSE;
    GdipIsEqualRegion(region, saved2, graphics_, &equal);
    EXPECT_TRUE(equal);
    ASSERT_EQ(GdipSetClipRegion(graphics_, saved1, Gdiplus::CombineModeReplace), Gdiplus::Ok);
    GdipGetClip(graphics_, region);
    GdipIsInfiniteRegion(region, graphics_, &infinite);
    EXPECT_TRUE(infinite);
    // A GDI region intersected in.
    HRGN gdi = CreateRectRgn(0, 0, 3, 3);
    GpRegion* fromGdi = nullptr;
    ASSERT_EQ(GdipCreateRegionHrgn(gdi, &fromGdi), Gdiplus::Ok);
    // The clip is unlimited again at this point, so the intersection is the 3 by 3 region alone.
    ASSERT_EQ(GdipSetClipRegion(graphics_, fromGdi, Gdiplus::CombineModeIntersect), Gdiplus::Ok);
    GpRectF bounds{};
    GdipGetClipBounds(graphics_, &bounds);
    EXPECT_FLOAT_EQ(bounds.Width, 3);
    // A combine mode outside the known values must be refused.
    EXPECT_EQ(GdipSetClipRect(graphics_, 0, 0, 1, 1, Gdiplus::CombineMode(17)), Gdiplus::InvalidParameter);
    DeleteObject(gdi);
    for (GpRegion* r : {region, saved1, saved2, fromGdi})
        EXPECT_EQ(GdipDeleteRegion(r), Gdiplus::Ok);
    GdipDeleteBrush(red);
}

TEST_F(GdiplusTest, TextThroughTheLentDeviceContextIsClippedLikeTheGraphics)
{
    // Limits x to below 20, while the height stays open to the bottom of the surface.
    ASSERT_EQ(GdipSetClipRect(graphics_, 0, 0, 20, kSize, Gdiplus::CombineModeIntersect), Gdiplus::Ok);
    HDC lent = nullptr;
    ASSERT_EQ(GdipGetDC(graphics_, &lent), Gdiplus::Ok);
    EXPECT_EQ(lent, dc_);
    GpSolidFill* red = Fill(kRedArgb);
    // While the device context is lent out, drawing through the graphics object is refused, as is
    // lending it a second time.
    EXPECT_EQ(GdipFillRectangleI(graphics_, red, 0, 0, 5, 5), Gdiplus::ObjectBusy);  // lent out
    HDC again = nullptr;
    EXPECT_EQ(GdipGetDC(graphics_, &again), Gdiplus::ObjectBusy);
    SetBkMode(lent, TRANSPARENT);
    // Ten wide letters starting at x = 2 would run well beyond 20 if nothing clipped them.
    ASSERT_TRUE(TextOutA(lent, 2, 10, "WWWWWWWWWW", 10));
    // Releasing the wrong handle fails and leaves the loan open, so the proper release after it
    // still succeeds.
    EXPECT_EQ(GdipReleaseDC(graphics_, nullptr), Gdiplus::InvalidParameter);
    ASSERT_EQ(GdipReleaseDC(graphics_, lent), Gdiplus::Ok);
    RECT ink = BoxOfColor(dc_, kBlack);
    EXPECT_GT(ink.right, 10);  // the text is there
    EXPECT_LE(ink.right, 20);  // and stops at the clip
    // The device context has its own clip back: none.
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    // GetClipRgn answers 0 when no clip region is set. It needs an existing region to copy into,
    // which is why an empty one is created first.
    EXPECT_EQ(GetClipRgn(dc_, region), 0);
    DeleteObject(region);
    // Drawing works again once the loan has ended.
    EXPECT_EQ(GdipFillRectangleI(graphics_, red, 0, 0, 5, 5), Gdiplus::Ok);
    GdipDeleteBrush(red);
}

TEST_F(GdiplusTest, TheLentDeviceContextKeepsWhatIsSetOnItButTheClip)
{
    // Set after the graphics object was made in SetUp, yet the lent context must still respect it.
    IntersectClipRect(dc_, 0, 0, 30, 30);
    ASSERT_EQ(GdipSetClipRect(graphics_, 10, 10, 40, 40, Gdiplus::CombineModeIntersect), Gdiplus::Ok);
    HDC lent = nullptr;
    ASSERT_EQ(GdipGetDC(graphics_, &lent), Gdiplus::Ok);
    RECT box{};
    // The lent context has both limits at once: x below 30 from its own clip and 10 to 50 from the
    // graphics clip, which leaves 10 to 30.
    GetClipBox(lent, &box);
    EXPECT_EQ(box.left, 10);
    EXPECT_EQ(box.right, 30);
    HFONT font = CreateFontA(-20, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, "DejaVu Sans");
    SelectObject(lent, font);
    SetTextAlign(lent, TA_BASELINE);
    SetTextColor(lent, 0x123456);
    ASSERT_EQ(GdipReleaseDC(graphics_, lent), Gdiplus::Ok);
    // The font, alignment and colour chosen during the loan outlive the release; the clip alone is
    // put back.
    EXPECT_EQ(GetCurrentObject(dc_, OBJ_FONT), font);
    EXPECT_EQ(GetTextAlign(dc_), UINT(TA_BASELINE));
    EXPECT_EQ(GetTextColor(dc_), COLORREF(0x123456));
    GetClipBox(dc_, &box);
    EXPECT_EQ(box.left, 0);  // its own clip again
    EXPECT_EQ(box.right, 30);
    // A stock font takes the place of the test's font so that the latter is no longer selected
    // when it is deleted.
    SelectObject(dc_, GetStockObject(SYSTEM_FONT));
    DeleteObject(font);
}

TEST_F(GdiplusTest, DrawImagePointsTakesThreeOrFourPoints)
{
    // A 2x2 image: red, blue / blue, red.
    uint32_t pixels[4] = {kRedArgb, kBlueArgb, kBlueArgb, kRedArgb};
    GpBitmap* bitmap = nullptr;
    // The stride of 8 is two pixels of four bytes. The pixel array is a local that outlives the
    // bitmap made over it.
    ASSERT_EQ(GdipCreateBitmapFromScan0(2, 2, 8, PixelFormat32bppARGB, reinterpret_cast<BYTE*>(pixels), &bitmap),
              Gdiplus::Ok);
    // In order: where the top-left, top-right and bottom-left corners of the image go. A fourth
    // point is accepted but not used.
    const GpPointF place[4] = {{10, 10}, {12, 10}, {10, 12}, {12, 12}};
    for (INT count : {0, 1, 2, 5})
        EXPECT_EQ(GdipDrawImagePoints(graphics_, bitmap, place, count), Gdiplus::InvalidParameter) << count;
    // The refused counts must not have touched a single pixel.
    EXPECT_EQ(Count(kWhite), kSize * kSize);
    ASSERT_EQ(GdipDrawImagePoints(graphics_, bitmap, place, 3), Gdiplus::Ok);
    EXPECT_EQ(At(10, 10), kRed);
    EXPECT_EQ(At(11, 10), kBlue);
    EXPECT_EQ(At(10, 11), kBlue);
    EXPECT_EQ(At(11, 11), kRed);
    // Exactly four coloured pixels means that a 2 by 2 image placed at its own size neither spread
    // nor blended.
    EXPECT_EQ(Count(kRed) + Count(kBlue), 4);
    // Scaled by the points, with the fourth ignored.
    const GpPointF big[4] = {{20, 20}, {28, 20}, {20, 28}, {0, 0}};
    ASSERT_EQ(GdipDrawImagePoints(graphics_, bitmap, big, 4), Gdiplus::Ok);
    EXPECT_EQ(At(21, 21), kRed);
    EXPECT_EQ(At(26, 21), kBlue);
    // A flat parallelogram draws nothing and is no error.
    const GpPointF flat[3] = {{30, 30}, {30, 30}, {30, 35}};
    EXPECT_EQ(GdipDrawImagePoints(graphics_, bitmap, flat, 3), Gdiplus::Ok);
    EXPECT_EQ(GdipDrawImageI(graphics_, bitmap, 0, 0), Gdiplus::Ok);
    // At its own size from (0, 0), the second pixel of the first row is blue.
    EXPECT_EQ(At(1, 0), kBlue);
    GdipDisposeImage(bitmap);
}

TEST_F(GdiplusTest, TextureBrushTilesFromTheOriginAndFollowsItsTransform)
{
    uint32_t pixels[4] = {kRedArgb, kBlueArgb, kBlueArgb, kRedArgb};
    GpBitmap* bitmap = nullptr;
    GdipCreateBitmapFromScan0(2, 2, 8, PixelFormat32bppARGB, reinterpret_cast<BYTE*>(pixels), &bitmap);
    GpTexture* texture = nullptr;
    ASSERT_EQ(GdipCreateTexture2I(bitmap, Gdiplus::WrapModeTile, 0, 0, 2, 2, &texture), Gdiplus::Ok);
    GdipDisposeImage(bitmap);  // the brush keeps its own copy
    ASSERT_EQ(GdipFillRectangleI(graphics_, texture, 0, 0, 8, 8), Gdiplus::Ok);
    EXPECT_EQ(At(0, 0), kRed);
    EXPECT_EQ(At(1, 0), kBlue);
    // The tile repeats every 2 pixels from the origin: (4, 6) falls on its first pixel and (5, 6)
    // on the second.
    EXPECT_EQ(At(4, 6), kRed);
    EXPECT_EQ(At(5, 6), kBlue);
    // Shifts the pattern right by one, so x = 1, blue until now, shows the first texel.
    ASSERT_EQ(GdipTranslateTextureTransform(texture, 1, 0, Gdiplus::MatrixOrderAppend), Gdiplus::Ok);
    ASSERT_EQ(GdipFillRectangleI(graphics_, texture, 0, 0, 8, 8), Gdiplus::Ok);
    EXPECT_EQ(At(1, 0), kRed);
    // Prepended, the scale applies before the shift and the shift stays 1. Appended, it would
    // double the shift to 2 and move the first texel to pixels 2 and 3.
    ASSERT_EQ(GdipScaleTextureTransform(texture, 2, 2, Gdiplus::MatrixOrderPrepend), Gdiplus::Ok);
    ASSERT_EQ(GdipFillRectangleI(graphics_, texture, 0, 0, 8, 8), Gdiplus::Ok);
    // Twice as large, shifted by one: texel 0 over pixels 1 and 2, texel 1
    // over 3 and 4, filtered between them.
    auto redOver = [&](int x) { return int(At(x, 0) & 0xFF) - int((At(x, 0) >> 16) & 0xFF); };
    // Only the sign is checked, red minus blue, because filtering mixes neighbouring texels.
    EXPECT_GT(redOver(2), 0);
    EXPECT_LT(redOver(4), 0);
    // A brush passed as an image is refused. The output argument is the live texture, which has to
    // survive the refusal for the delete below.
    EXPECT_EQ(GdipCreateTexture2I(reinterpret_cast<GpImage*>(texture), Gdiplus::WrapModeTile, 0, 0, 1, 1,
                                  &texture),
              Gdiplus::InvalidParameter);
    GdipDeleteBrush(texture);
}

// The value of a TIFF tag in the first directory of a little-endian file; -1 when absent.
long TiffTag(const std::string& file, int tag)
{
    // Joins two bytes, low one first; the unsigned casts keep bytes above 127 from turning
    // negative. An offset past the end reads as 0, so a truncated file ends in a missing tag and
    // not in a read outside the string.
    auto u16 = [&](size_t at) { return at + 2 <= file.size() ? (uint8_t(file[at]) | (uint8_t(file[at + 1]) << 8)) : 0; };
    auto u32 = [&](size_t at) { return at + 4 <= file.size() ? (u16(at) | (long(u16(at + 2)) << 16)) : 0; };
    // Bytes 4 to 7 of the header give the position of the first directory.
    size_t ifd = size_t(u32(4));
    int count = u16(ifd);
    for (int i = 0; i < count; ++i) {
        // A directory is a two-byte count followed by entries of 12 bytes, so entry 2 starts 26
        // bytes in.
        size_t entry = ifd + 2 + size_t(i) * 12;
        // Within an entry the type is at 2 and the value at 8. Type 3 is a 16-bit value and is
        // read as two bytes; others are read as four. Values too big for the field are stored
        // elsewhere, and this would return their offset.
        if (u16(entry) == tag)
            return u16(entry + 2) == 3 ? u16(entry + 8) : u32(entry + 8);
    }
    return -1;
}

TEST_F(GdiplusTest, TiffWithLzwRoundTripsPixelsAndResolution)
{
    GpBitmap* bitmap = nullptr;
    // With no pixel data given, the library provides the storage and the stride can be 0.
    ASSERT_EQ(GdipCreateBitmapFromScan0(30, 20, 0, PixelFormat32bppARGB, nullptr, &bitmap), Gdiplus::Ok);
    GpGraphics* onBitmap = nullptr;
    ASSERT_EQ(GdipGetImageGraphicsContext(bitmap, &onBitmap), Gdiplus::Ok);
    // The page unit belongs to a graphics object, so the one set up by the fixture does not carry
    // over.
    GdipSetPageUnit(onBitmap, Gdiplus::UnitPixel);
    GdipGraphicsClear(onBitmap, 0xFFFFFFFF);
    GpSolidFill* red = Fill(kRedArgb);
    GdipFillRectangleI(onBitmap, red, 3, 4, 10, 6);
    GdipDeleteGraphics(onBitmap);
    ASSERT_EQ(GdipBitmapSetResolution(bitmap, 72, 72), Gdiplus::Ok);

    UINT count = 0, size = 0;
    // The size is in bytes for the whole answer, including strings the entries point to, so it
    // can't be worked out from the count.
    ASSERT_EQ(GdipGetImageEncodersSize(&count, &size), Gdiplus::Ok);
    std::vector<BYTE> buffer(size);
    auto* encoders = reinterpret_cast<Gdiplus::ImageCodecInfo*>(buffer.data());
    ASSERT_EQ(GdipGetImageEncoders(count, size, encoders), Gdiplus::Ok);
    // Points into buffer, which therefore has to stay alive until the last save.
    const CLSID* tiff = nullptr;
    for (UINT i = 0; i < count; ++i)
        if (std::u16string(encoders[i].MimeType) == u"image/tiff")
            tiff = &encoders[i].Clsid;
    ASSERT_NE(tiff, nullptr);

    ULONG lzw = EncoderValueCompressionLZW;
    // Holds the address of lzw, not a copy, so that variable must exist throughout the save.
    Gdiplus::EncoderParameters parameters{1, {{StvEncoderCompression, 1, EncoderParameterValueTypeLong, &lzw}}};
    std::string path = ::testing::TempDir() + "gdiplus_lzw.tif";
    std::u16string wide = Wide(path);
    ASSERT_EQ(GdipSaveImageToFile(bitmap, wide.c_str(), tiff, &parameters), Gdiplus::Ok);
    std::string file = ReadWholeFile(path);
    ASSERT_GT(file.size(), 8u);
    // The explicit length of 4 is needed because the mark contains a zero byte, where a plain
    // literal would stop.
    EXPECT_EQ(file.substr(0, 4), std::string("II*\0", 4));
    EXPECT_EQ(TiffTag(file, 259), 5);  // compression: LZW
    EXPECT_EQ(TiffTag(file, 256), 30);
    EXPECT_EQ(TiffTag(file, 277), 3);  // opaque: RGB

    GpImage* loaded = nullptr;
    ASSERT_EQ(GdipLoadImageFromFile(wide.c_str(), &loaded), Gdiplus::Ok);
    Gdiplus::REAL dpi = 0;
    GdipGetImageHorizontalResolution(loaded, &dpi);
    EXPECT_FLOAT_EQ(dpi, 72);
    Gdiplus::ARGB pixel = 0;
    // (5, 5) lies in the red area, x 3 to 12 and y 4 to 9, while (0, 0) is still the cleared
    // white.
    GdipBitmapGetPixel(static_cast<GpBitmap*>(loaded), 5, 5, &pixel);
    EXPECT_EQ(pixel, kRedArgb);
    GdipBitmapGetPixel(static_cast<GpBitmap*>(loaded), 0, 0, &pixel);
    EXPECT_EQ(pixel, 0xFFFFFFFFu);

    // Parameters it does not know are refused, and nothing is written.
    ULONG unknown = 77;
    // Changes the value alone; the parameter still names compression, so the refusal is about an
    // unknown method.
    parameters.Parameter[0].Value = &unknown;
    std::string other = ::testing::TempDir() + "gdiplus_refused.tif";
    std::u16string otherWide = Wide(other);
    EXPECT_EQ(GdipSaveImageToFile(bitmap, otherWide.c_str(), tiff, &parameters), Gdiplus::InvalidParameter);
    // Opening for reading must fail, which shows that the refused save left no file behind.
    EXPECT_EQ(std::fopen(other.c_str(), "rb"), nullptr);
    std::u16string nowhere = u"/nonexistent-folder/x.tif";
    EXPECT_EQ(GdipSaveImageToFile(bitmap, nowhere.c_str(), tiff, nullptr), Gdiplus::Win32Error);

    GdipDisposeImage(loaded);
    GdipDisposeImage(bitmap);
    GdipDeleteBrush(red);
    std::remove(path.c_str());
}

TEST_F(GdiplusTest, PngAndJpegFilesKeepPixelsAndStateTheirResolution)
{
    GpBitmap* bitmap = nullptr;
    ASSERT_EQ(GdipCreateBitmapFromScan0(40, 30, 0, PixelFormat32bppARGB, nullptr, &bitmap), Gdiplus::Ok);
    GpGraphics* onBitmap = nullptr;
    ASSERT_EQ(GdipGetImageGraphicsContext(bitmap, &onBitmap), Gdiplus::Ok);
    GdipSetPageUnit(onBitmap, Gdiplus::UnitPixel);
    GdipGraphicsClear(onBitmap, 0xFFFFFFFF);
    GpSolidFill* red = Fill(kRedArgb);
    // Red covers the left half, x 0 to 19, and white the right.
    GdipFillRectangleI(onBitmap, red, 0, 0, 20, 30);
    GdipDeleteGraphics(onBitmap);
    ASSERT_EQ(GdipBitmapSetResolution(bitmap, 150, 150), Gdiplus::Ok);

    UINT count = 0, size = 0;
    ASSERT_EQ(GdipGetImageEncodersSize(&count, &size), Gdiplus::Ok);
    // Encoder identifiers found in the loop below point into this buffer, so it must last until
    // the end of the test.
    std::vector<BYTE> buffer(size);
    auto* encoders = reinterpret_cast<Gdiplus::ImageCodecInfo*>(buffer.data());
    ASSERT_EQ(GdipGetImageEncoders(count, size, encoders), Gdiplus::Ok);
    struct Case {
        const char16_t* mime;
        const char* file;
        uint32_t tolerance;  // JPEG is lossy
    };
    const Case cases[] = {{u"image/png", "gdiplus_written.png", 0}, {u"image/jpeg", "gdiplus_written.jpg", 24}};
    for (const Case& c : cases) {
        const CLSID* encoder = nullptr;
        for (UINT i = 0; i < count; ++i)
            if (std::u16string(encoders[i].MimeType) == c.mime)
                encoder = &encoders[i].Clsid;
        ASSERT_NE(encoder, nullptr) << c.file;
        const std::string path = ::testing::TempDir() + c.file;
        const std::u16string wide = Wide(path);
        ASSERT_EQ(GdipSaveImageToFile(bitmap, wide.c_str(), encoder, nullptr), Gdiplus::Ok) << c.file;
        GpImage* loaded = nullptr;
        ASSERT_EQ(GdipLoadImageFromFile(wide.c_str(), &loaded), Gdiplus::Ok) << c.file;
        Gdiplus::REAL dpi = 0;
        GdipGetImageHorizontalResolution(loaded, &dpi);
        // Some rounding is allowed, because PNG stores whole pixels per metre: 150 dpi becomes
        // 5906, which reads back as about 150.01.
        EXPECT_NEAR(dpi, 150, 0.1) << c.file;
        UINT width = 0;
        GdipGetImageWidth(loaded, &width);
        EXPECT_EQ(width, 40u) << c.file;
        Gdiplus::ARGB left = 0, right = 0;
        // Both samples are 15 pixels from the colour boundary at x = 20, away from the blocks in
        // which JPEG would smear it.
        GdipBitmapGetPixel(static_cast<GpBitmap*>(loaded), 5, 15, &left);
        GdipBitmapGetPixel(static_cast<GpBitmap*>(loaded), 35, 15, &right);
        // PNG has to match exactly. For JPEG the limits are at least 231 for red on the left and
        // blue on the right, and at most 24 for blue on the left.
        EXPECT_GE((left >> 16) & 0xFF, 255 - c.tolerance) << c.file;
        EXPECT_LE(left & 0xFF, c.tolerance) << c.file;
        EXPECT_GE(right & 0xFF, 255 - c.tolerance) << c.file;
        GdipDisposeImage(loaded);
        // A save into a folder that does not exist fails and says so.
        const std::u16string nowhere = std::u16string(u"/nonexistent-folder/") + Wide(c.file);
        EXPECT_EQ(GdipSaveImageToFile(bitmap, nowhere.c_str(), encoder, nullptr), Gdiplus::Win32Error) << c.file;
        std::remove(path.c_str());
    }
    GdipDisposeImage(bitmap);
    GdipDeleteBrush(red);
}

TEST_F(GdiplusTest, GdiBitmapsGoBothWays)
{
    // Written through GDI, so finding it in the new bitmap shows that the conversion reads the
    // live surface.
    SetPixel(dc_, 3, 4, kBlue);
    GpBitmap* bitmap = nullptr;
    ASSERT_EQ(GdipCreateBitmapFromHBITMAP(bitmap_, nullptr, &bitmap), Gdiplus::Ok);
    Gdiplus::ARGB pixel = 0;
    GdipBitmapGetPixel(bitmap, 3, 4, &pixel);
    // GDI colours carry no alpha, and the converted pixel must come out fully opaque.
    EXPECT_EQ(pixel, kBlueArgb);
    GdipBitmapSetPixel(bitmap, 0, 0, 0x00000000);  // transparent
    HBITMAP back = nullptr;
    // An HBITMAP made this way is filled in with the given background where the image is
    // transparent; here that is opaque green.
    ASSERT_EQ(GdipCreateHBITMAPFromBitmap(bitmap, &back, 0xFF00FF00), Gdiplus::Ok);
    // The result is read through a device context of its own. The old bitmap goes back before the
    // new one is deleted, as a selected bitmap must not be.
    HDC other = CreateCompatibleDC(dc_);
    HGDIOBJ old = SelectObject(other, back);
    EXPECT_EQ(GetPixel(other, 3, 4), kBlue);
    EXPECT_EQ(GetPixel(other, 0, 0), RGB(0, 255, 0));  // the background shows through
    SelectObject(other, old);
    DeleteDC(other);
    DeleteObject(back);
    GdipDisposeImage(bitmap);
    EXPECT_EQ(GdipCreateBitmapFromHICON(reinterpret_cast<HICON>(bitmap_), &bitmap), Gdiplus::InvalidParameter);
}

TEST_F(GdiplusTest, WrongHandlesAnswerInvalidParameter)
{
    GpPen* pen = Pen(1);
    GpSolidFill* brush = Fill(kInk);
    // A live object of the wrong kind: a null check would let it through, so the library has to
    // recognise what a handle refers to.
    auto* notGraphics = reinterpret_cast<GpGraphics*>(pen);
    EXPECT_EQ(GdipDeleteGraphics(notGraphics), Gdiplus::InvalidParameter);
    EXPECT_EQ(GdipDrawLine(notGraphics, pen, 0, 0, 5, 5), Gdiplus::InvalidParameter);
    EXPECT_EQ(GdipDrawLine(graphics_, reinterpret_cast<GpPen*>(brush), 0, 0, 5, 5), Gdiplus::InvalidParameter);
    EXPECT_EQ(GdipFillRectangle(graphics_, reinterpret_cast<GpBrush*>(pen), 0, 0, 5, 5), Gdiplus::InvalidParameter);
    // These refused deletes must leave the objects intact, since the proper deletes follow at the
    // end.
    EXPECT_EQ(GdipDeletePen(reinterpret_cast<GpPen*>(brush)), Gdiplus::InvalidParameter);
    EXPECT_EQ(GdipDisposeImage(reinterpret_cast<GpImage*>(brush)), Gdiplus::InvalidParameter);
    EXPECT_EQ(GdipDeleteRegion(reinterpret_cast<GpRegion*>(0x1234)), Gdiplus::InvalidParameter);
    EXPECT_EQ(GdipCreateFromHDC(reinterpret_cast<HDC>(0x40000123), &notGraphics), Gdiplus::InvalidParameter);
    EXPECT_EQ(GdipSetClipHrgn(graphics_, reinterpret_cast<HRGN>(pen), Gdiplus::CombineModeReplace),
              Gdiplus::InvalidParameter);
    // World units are valid for a pen but not as the unit of a page.
    EXPECT_EQ(GdipSetPageUnit(graphics_, Gdiplus::UnitWorld), Gdiplus::InvalidParameter);
    // The output is the live pen. The refusal has to leave it unchanged, because it is deleted
    // below.
    EXPECT_EQ(GdipCreatePen1(kInk, -1, Gdiplus::UnitWorld, &pen), Gdiplus::InvalidParameter);
    EXPECT_EQ(GdipCreateBitmapFromScan0(0, 5, 0, PixelFormat32bppARGB, nullptr, nullptr), Gdiplus::InvalidParameter);
    GpBitmap* bitmap = nullptr;
    // 16384 by 16384 pixels of four bytes come to 1 GiB.
    EXPECT_EQ(GdipCreateBitmapFromScan0(1 << 14, 1 << 14, 0, PixelFormat32bppARGB, nullptr, &bitmap),
              Gdiplus::OutOfMemory);  // larger than one surface may be
    std::u16string missing = u"/nonexistent-folder/none.png";
    GpImage* image = nullptr;
    // Which error is returned is left open; the load just must not succeed.
    EXPECT_NE(GdipLoadImageFromFile(missing.c_str(), &image), Gdiplus::Ok);
    GdipDeletePen(pen);
    GdipDeleteBrush(brush);
}

TEST(Gdiplus, PrinterPageTakesGraphicsInDeviceUnits)
{
    std::string path = ::testing::TempDir() + "gdiplus_print.pdf";
    HDC dc = CreateDCA(nullptr, "Cambrel Office Printer", nullptr, nullptr);
    // The third field names the output file, so the page goes to disk and can be examined
    // afterwards.
    DOCINFOA info{sizeof(DOCINFOA), "Graphics", path.c_str(), nullptr, 0};
    // The printing order is fixed: document, page, drawing, then page end and document end. The
    // graphics object is made inside the page and deleted before the page ends.
    ASSERT_GT(StartDocA(dc, &info), 0);
    ASSERT_GT(StartPage(dc), 0);
    GpGraphics* graphics = nullptr;
    ASSERT_EQ(GdipCreateFromHDC(dc, &graphics), Gdiplus::Ok);
    GdipSetPageUnit(graphics, Gdiplus::UnitPixel);
    Gdiplus::REAL dpi = 0;
    GdipGetDpiX(graphics, &dpi);
    EXPECT_FLOAT_EQ(dpi, 600);
    GpSolidFill* brush = nullptr;
    GdipCreateSolidFill(0xFF000000, &brush);
    // At 600 units to the inch, the ellipse starts one inch in and one inch down and measures two
    // inches by one.
    EXPECT_EQ(GdipFillEllipse(graphics, brush, 600, 600, 1200, 600), Gdiplus::Ok);
    GdipDeleteBrush(brush);
    GdipDeleteGraphics(graphics);
    ASSERT_GT(EndPage(dc), 0);
    ASSERT_GT(EndDoc(dc), 0);
    DeleteDC(dc);
    // Opened only after the document has ended, when the output should be complete.
    FILE* f = std::fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    char head[5] = {};
    EXPECT_EQ(std::fread(head, 1, 5, f), 5u);
    std::fclose(f);
    // The array has no terminator, so the string is built with its length.
    EXPECT_EQ(std::string(head, 5), "%PDF-");
    std::remove(path.c_str());
}

TEST(Gdiplus, StartupPairsWithShutdown)
{
    ULONG_PTR token = 0;
    Gdiplus::GdiplusStartupInput input;
    ASSERT_EQ(GdiplusStartup(&token, &input, nullptr), Gdiplus::Ok);
    EXPECT_NE(token, 0u);
    GdiplusShutdown(token);
    // Without a place for the token, startup fails, so no shutdown is paired with it.
    EXPECT_EQ(GdiplusStartup(nullptr, &input, nullptr), Gdiplus::InvalidParameter);
}

}  // namespace

namespace {

TEST_F(GdiplusTest, IconBitmapKeepsTheIconsTransparency)
{
    HMODULE module = LoadLibraryA("PLATFORMRES.DLL");
    ASSERT_NE(module, nullptr);
    // The icon is looked up by resource number 7, not by name.
    HICON icon = LoadIconA(module, MAKEINTRESOURCEA(7));
    ASSERT_NE(icon, nullptr);
    GpBitmap* bitmap = nullptr;
    ASSERT_EQ(GdipCreateBitmapFromHICON(icon, &bitmap), Gdiplus::Ok);
    UINT width = 0;
    GdipGetImageWidth(bitmap, &width);
    EXPECT_EQ(width, 32u);
    Gdiplus::ARGB pixel = 0;
    GdipBitmapGetPixel(bitmap, 20, 5, &pixel);
    // The top byte is alpha, and 0 there means the icon's mask reached the bitmap as transparency.
    EXPECT_EQ(pixel >> 24, 0u);
    // Drawn unscaled, its top-left corner where asked.
    ASSERT_EQ(GdipDrawImageI(graphics_, bitmap, 2, 6), Gdiplus::Ok);
    // Placed at (2, 6), the icon's first pixel lands here.
    EXPECT_EQ(At(2, 6), kRed);
    // This is icon pixel (23, 14), inside the 32 by 32 area but transparent, so the white ground
    // must still show.
    EXPECT_EQ(At(25, 20), kWhite);
    GdipDisposeImage(bitmap);
    DestroyIcon(icon);
}

}  // namespace

}  // namespace gdiplus_test
