// Figures of the graphics stand-in: geometric pens, polylines, polygons,
// Bezier curves, ellipses, path brackets, the viewport origin and the pixel
// rules that keep outlines where they belong.
#include "win32/winbase.h"
#include "win32/wingdi.h"

#include <gtest/gtest.h>

#include "gdi_test_surface.h"

namespace gdi_shapes_test {

namespace {

// The caller owns the pen; most tests hand it to Selected, which deletes it. Flat ends and mitred
// joins keep the pixel counts exact, as nothing is added past an end point.
HPEN GeometricPen(DWORD style, DWORD width, COLORREF color)
{
    LOGBRUSH brush{BS_SOLID, color, 0};
    return ExtCreatePen(style | PS_GEOMETRIC | PS_ENDCAP_FLAT | PS_JOIN_MITER, width, &brush, 0, nullptr);
}

// Selects a pen and a brush for one test and puts the old ones back.
class Selected {
public:
    Selected(HDC dc, HGDIOBJ pen, HGDIOBJ brush) : dc_(dc)
    {
        oldPen_ = SelectObject(dc, pen);
        oldBrush_ = SelectObject(dc, brush);
    }
    // SelectObject hands back the object it displaces, so each line puts the old one in place and
    // deletes the test's own. The swap has to come first, because GDI does not delete an object
    // that is still selected. Callers therefore give up ownership of what they pass in; stock
    // objects may be passed too, since deleting one does nothing in Win32.
    ~Selected()
    {
        DeleteObject(SelectObject(dc_, oldPen_));
        DeleteObject(SelectObject(dc_, oldBrush_));
    }

private:
    HDC dc_;
    HGDIOBJ oldPen_;
    HGDIOBJ oldBrush_;
};

TEST_F(GdiDrawTest, RectangleWithOnePixelPenColoursExactlyItsSquare)
{
    Selected s(dc_, CreatePen(PS_SOLID, 1, kBlack), CreateSolidBrush(kRed));
    ASSERT_TRUE(Rectangle(dc_, 0, 0, 10, 10));
    // The right and bottom edges are exclusive, so the figure is 10 by 10 pixels. Its outline
    // takes 4 * 10 - 4 = 36 of them and the brush the 8 by 8 inside, 64.
    EXPECT_EQ(Count(kBlack), 36);
    EXPECT_EQ(Count(kRed), 64);
    EXPECT_EQ(Count(kWhite), kSize * kSize - 100);
    EXPECT_TRUE(SameRect(BoxOfColor(dc_, kBlack), RECT{0, 0, 10, 10}));
}

TEST_F(GdiDrawTest, OutlinesKeptInsideStayInTheirBox)
{
    struct Case {
        const char* what;
        bool ellipse;
        HPEN pen;
    };
    // The pens are all made up front, and each is deleted by the Selected of its own turn, so a
    // case can run only once.
    const Case cases[] = {
        {"ellipse, 1-pixel pen", true, CreatePen(PS_SOLID, 1, kBlack)},
        {"ellipse, geometric inside frame", true, GeometricPen(PS_INSIDEFRAME, 4, kBlack)},
        {"ellipse, dotted geometric inside", true, GeometricPen(PS_DOT, 1, kBlack)},
        {"rectangle, geometric inside frame", false, GeometricPen(PS_INSIDEFRAME, 5, kBlack)},
        {"rectangle, inside frame of CreatePen", false, CreatePen(PS_INSIDEFRAME, 3, kBlack)},
    };
    const RECT box{5, 7, 31, 24};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Wiping the surface removes the outline of the case before, which would otherwise count
        // in the measured box.
        PatBlt(dc_, 0, 0, kSize, kSize, WHITENESS);
        Selected s(dc_, c.pen, CreateSolidBrush(kRed));
        if (c.ellipse)
            ASSERT_TRUE(Ellipse(dc_, box.left, box.top, box.right, box.bottom));
        else
            ASSERT_TRUE(Rectangle(dc_, box.left, box.top, box.right, box.bottom));
        RECT drawn = BoxOfColor(dc_, kBlack);
        EXPECT_TRUE(SameRect(drawn, box)) << drawn.left << "," << drawn.top << "," << drawn.right << ","
                                          << drawn.bottom;
        // The middle of the box is (18, 15) after integer division. Red there shows that the
        // outline has not grown over the fill.
        EXPECT_EQ(At((box.left + box.right) / 2, (box.top + box.bottom) / 2), kRed);
    }
}

// A pen 5 wide centred on the edge reaches about two and a half pixels to each side, so the
// outline passes both 10 and 30. PS_INSIDEFRAME would keep it within the box.
TEST_F(GdiDrawTest, WidePenIsCentredOnTheEllipseUnlessInsideFrame)
{
    Selected s(dc_, GeometricPen(PS_SOLID, 5, kBlack), GetStockObject(NULL_BRUSH));
    ASSERT_TRUE(Ellipse(dc_, 10, 10, 30, 30));
    RECT drawn = BoxOfColor(dc_, kBlack);
    EXPECT_LT(drawn.left, 10);
    EXPECT_GT(drawn.right, 30);
}

TEST_F(GdiDrawTest, GeometricPenHasFlatEndsAndItsWidth)
{
    Selected s(dc_, GeometricPen(PS_SOLID, 4, kBlue), GetStockObject(NULL_BRUSH));
    POINT line[] = {{5, 20}, {25, 20}};
    ASSERT_TRUE(Polyline(dc_, line, 2));
    // Flat ends: no pixel before the start or past the end.
    EXPECT_TRUE(SameRect(BoxOfColor(dc_, kBlue), RECT{5, 18, 25, 22}));
    EXPECT_EQ(Count(kBlue), 20 * 4);
}

TEST_F(GdiDrawTest, GeometricDotsAreMultiplesOfTheWidth)
{
    Selected s(dc_, GeometricPen(PS_DOT, 2, kBlack), GetStockObject(NULL_BRUSH));
    POINT line[] = {{0, 10}, {16, 10}};
    ASSERT_TRUE(Polyline(dc_, line, 2));
    // Two on, two off.
    for (int x = 0; x < 16; ++x)
        EXPECT_EQ(At(x, 10), (x / 2) % 2 == 0 ? kBlack : kWhite) << x;
}

// Polyline takes its start from the array and leaves the current position alone. PolylineTo first
// draws from the current position to the first point, then leaves the position at the last one.
TEST_F(GdiDrawTest, PolylineToMovesThePositionAndPolylineDoesNot)
{
    POINT points[] = {{2, 2}, {12, 2}, {12, 12}};
    MoveToEx(dc_, 30, 30, nullptr);
    ASSERT_TRUE(Polyline(dc_, points, 3));
    POINT at{};
    GetCurrentPositionEx(dc_, &at);
    EXPECT_EQ(at.x, 30);
    EXPECT_EQ(At(7, 2), kBlack);
    EXPECT_EQ(At(12, 7), kBlack);
    MoveToEx(dc_, 2, 20, nullptr);
    ASSERT_TRUE(PolylineTo(dc_, points, 3));
    GetCurrentPositionEx(dc_, &at);
    EXPECT_EQ(at.x, 12);
    EXPECT_EQ(at.y, 12);
    EXPECT_EQ(At(2, 10), kBlack);  // from (2, 20) up to (2, 2)
}

// The five points are listed so that the edges cross, and the outline runs around the centre
// twice. ALTERNATE counts an even number of crossings there and leaves it open, while WINDING
// fills it. The tips are enclosed once and are filled in both modes.
TEST_F(GdiDrawTest, PolygonFillModeDecidesTheCentreOfAStar)
{
    const POINT star[] = {{20, 2}, {31, 36}, {2, 14}, {38, 14}, {9, 36}};
    // WINDING must stay last, because the check after the loop expects it as the mode in force.
    for (int mode : {ALTERNATE, WINDING}) {
        PatBlt(dc_, 0, 0, kSize, kSize, WHITENESS);
        Selected s(dc_, GetStockObject(NULL_PEN), CreateSolidBrush(kRed));
        EXPECT_NE(SetPolyFillMode(dc_, mode), 0);
        ASSERT_TRUE(Polygon(dc_, star, 5));
        EXPECT_EQ(At(20, 20), mode == WINDING ? kRed : kWhite) << mode;
        EXPECT_EQ(At(20, 8), kRed);  // a point of the star
    }
    EXPECT_EQ(GetPolyFillMode(dc_), WINDING);
    // 7 is not a fill mode, and 0 is the error value, not a previous mode.
    EXPECT_EQ(SetPolyFillMode(dc_, 7), 0);
}

TEST_F(GdiDrawTest, BezierRunsFromItsStartToItsEnd)
{
    const POINT curve[] = {{2, 30}, {10, 0}, {30, 0}, {37, 30}};
    ASSERT_TRUE(PolyBezier(dc_, curve, 4));
    EXPECT_EQ(At(2, 30), kBlack);
    RECT drawn = BoxOfColor(dc_, kBlack);
    // Halfway along, y is (30 + 3 * 0 + 3 * 0 + 30) / 8 = 7.5, the highest point of the curve. It
    // never reaches the control points at 0.
    EXPECT_LE(drawn.top, 9);   // the curve rises towards its control points
    EXPECT_GE(drawn.bottom, 30);
    EXPECT_FALSE(PolyBezier(dc_, curve, 3));  // not 1 + 3n points
    MoveToEx(dc_, 2, 38, nullptr);
    // The current position serves as the start point, so the array begins at the first control
    // point and holds 3 points per curve instead of 1 + 3n.
    ASSERT_TRUE(PolyBezierTo(dc_, curve + 1, 3));
    POINT at{};
    GetCurrentPositionEx(dc_, &at);
    EXPECT_EQ(at.x, 37);
}

TEST_F(GdiDrawTest, PathBracketCollectsFiguresUntilUsed)
{
    Selected s(dc_, GeometricPen(PS_SOLID, 1, kBlack), CreateSolidBrush(kRed));
    EXPECT_FALSE(StrokePath(dc_));  // no path yet
    ASSERT_TRUE(BeginPath(dc_));
    MoveToEx(dc_, 5, 5, nullptr);
    LineTo(dc_, 30, 5);
    LineTo(dc_, 30, 30);
    LineTo(dc_, 5, 30);
    // This adds the side from (5, 30) back to (5, 5), on which the pixel (5, 17) is checked below.
    ASSERT_TRUE(CloseFigure(dc_));
    EXPECT_EQ(Count(kWhite), kSize * kSize);  // nothing drawn inside the bracket
    EXPECT_FALSE(StrokePath(dc_));            // the bracket is still open
    ASSERT_TRUE(EndPath(dc_));
    // Stroking and filling must happen in one call, because drawing a path consumes it. The
    // FillPath below finds none left.
    ASSERT_TRUE(StrokeAndFillPath(dc_));
    EXPECT_EQ(At(17, 17), kRed);
    EXPECT_EQ(At(5, 17), kBlack);
    EXPECT_FALSE(FillPath(dc_));  // used up
}

TEST_F(GdiDrawTest, ViewportOriginMovesDrawingAndClipRectangles)
{
    POINT previous{};
    // From here on 10 and 5 are added to every coordinate: the rectangle 0,0,4,4 lands at
    // 10,5,14,9 and the pixel (0, 10) at (10, 15).
    ASSERT_TRUE(SetViewportOrgEx(dc_, 10, 5, &previous));
    EXPECT_EQ(previous.x, 0);
    RECT r{0, 0, 4, 4};
    HBRUSH red = CreateSolidBrush(kRed);
    FillRect(dc_, &r, red);
    EXPECT_EQ(SetPixel(dc_, 0, 10, kBlue), kBlue);
    EXPECT_EQ(GetPixel(dc_, 0, 10), kBlue);  // read back through the same origin
    IntersectClipRect(dc_, 0, 0, 2, 2);
    RECT box{};
    GetClipBox(dc_, &box);
    // The clip box is answered in the shifted coordinates too, so it reads as it was given.
    EXPECT_TRUE(SameRect(box, RECT{0, 0, 2, 2}));
    EXPECT_EQ(SetMapMode(dc_, MM_TEXT), MM_TEXT);
    EXPECT_EQ(GetMapMode(dc_), MM_TEXT);
    SelectClipRgn(dc_, nullptr);
    // With the origin back at zero and the clip gone, the checks below see the true surface
    // positions.
    ASSERT_TRUE(SetViewportOrgEx(dc_, 0, 0, nullptr));
    EXPECT_TRUE(SameRect(BoxOfColor(dc_, kRed), RECT{10, 5, 14, 9}));
    EXPECT_EQ(At(10, 15), kBlue);
    DeleteObject(red);
}

TEST_F(GdiDrawTest, WrongHandlesAnswerTheErrorValue)
{
    HBRUSH brush = CreateSolidBrush(kRed);
    HRGN region = CreateRectRgn(0, 0, 5, 5);
    // This is a live handle of the wrong kind, so a call can refuse it only by looking at the type
    // of the object, not just at whether the handle exists.
    HDC notDc = reinterpret_cast<HDC>(brush);
    EXPECT_FALSE(Ellipse(notDc, 0, 0, 5, 5));
    EXPECT_FALSE(Polygon(nullptr, nullptr, 3));
    EXPECT_FALSE(BeginPath(notDc));
    EXPECT_EQ(SetPolyFillMode(notDc, WINDING), 0);
    EXPECT_EQ(CombineRgn(region, reinterpret_cast<HRGN>(brush), region, RGN_AND), RGN_ERROR);
    EXPECT_FALSE(FillRgn(dc_, region, reinterpret_cast<HBRUSH>(region)));
    EXPECT_FALSE(DrawIcon(dc_, 0, 0, reinterpret_cast<HICON>(brush)));
    // -1 marks an error here, because 0 already means that there is no clip.
    EXPECT_EQ(GetClipRgn(dc_, reinterpret_cast<HRGN>(brush)), -1);
    EXPECT_EQ(StartPage(dc_), SP_ERROR);  // not a printer
    // The data is well formed, a count of 2 and two bytes, so the refusal comes from the handle.
    EXPECT_EQ(Escape(notDc, POSTSCRIPT_DATA, 4, "\x02\x00ab", nullptr), SP_ERROR);
    EXPECT_EQ(ExtCreatePen(PS_GEOMETRIC, 3, nullptr, 0, nullptr), nullptr);
    LOGBRUSH solid{BS_SOLID, kRed, 0};
    EXPECT_EQ(ExtCreatePen(PS_COSMETIC, 3, &solid, 0, nullptr), nullptr);  // cosmetic pens are 1 wide
    EXPECT_EQ(LoadIconA(nullptr, reinterpret_cast<LPCSTR>(uintptr_t(54321))), nullptr);
    DeleteObject(region);
    DeleteObject(brush);
}

TEST_F(GdiDrawTest, SurfaceWrittenTwiceGivesTheSameBytes)
{
    Ellipse(dc_, 3, 3, 30, 20);
    std::string first = ::testing::TempDir() + "gdi_twice_1.png";
    std::string second = ::testing::TempDir() + "gdi_twice_2.png";
    ASSERT_TRUE(StvGdiWritePng(dc_, first.c_str()));
    ASSERT_TRUE(StvGdiWritePng(dc_, second.c_str()));
    std::string a = ReadWholeFile(first);
    EXPECT_GT(a.size(), 8u);
    // The PNG signature starts with a byte that is not a letter, so the name is found from index
    // 1. The whole signature is 8 bytes long, hence the size check.
    EXPECT_EQ(a.substr(1, 3), "PNG");
    EXPECT_EQ(a, ReadWholeFile(second));
    EXPECT_FALSE(StvGdiWritePng(dc_, "/nonexistent-folder/x.png"));
    std::remove(first.c_str());
    std::remove(second.c_str());
}

}  // namespace

namespace {

// The test resource module carries icon 7: 32x32, its left half opaque red,
// its right half transparent.
HMODULE IconModule()
{
    // The module is loaded on the first call and stays loaded for the tests that follow. A failed
    // load would be remembered as null too, so the tests assert on the result before using it.
    static HMODULE module = LoadLibraryA("PLATFORMRES.DLL");
    return module;
}

TEST_F(GdiDrawTest, IconsLoadFromModulesAndDrawWithTransparency)
{
    ASSERT_NE(IconModule(), nullptr);
    HICON icon = LoadIconA(IconModule(), MAKEINTRESOURCEA(7));
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(LoadIconA(IconModule(), MAKEINTRESOURCEA(8)), nullptr);
    // A name made of # and digits means the same resource as the number itself.
    EXPECT_EQ(LoadIconA(IconModule(), "#7") != nullptr, true);
    ASSERT_TRUE(DrawIcon(dc_, 4, 2, icon));
    EXPECT_EQ(At(4, 2), kRed);
    // Drawn at (4, 2), the icon covers columns 4 to 35 and rows 2 to 33. Its red half ends at
    // column 19, which makes (19, 33) the last red pixel and column 20 the first transparent one.
    EXPECT_EQ(At(19, 33), kRed);
    EXPECT_EQ(At(20, 10), kWhite);  // the transparent half leaves the surface as it was
    EXPECT_EQ(At(3, 10), kWhite);
    EXPECT_TRUE(DestroyIcon(icon));
    // The first call ended the handle's life, so both a second destroy and a later draw must fail.
    EXPECT_FALSE(DestroyIcon(icon));
    EXPECT_FALSE(DrawIcon(dc_, 0, 0, icon));
}

TEST_F(GdiDrawTest, ABrushPaintsWhereTheSourceIsBlackAndGreyingOrsThePattern)
{
    // A two-pixel source: black then white.
    HDC source = CreateCompatibleDC(dc_);
    // The bitmap is made from the drawing surface, not from the memory device context, which
    // starts with a monochrome bitmap and would yield another one.
    HBITMAP picture = CreateCompatibleBitmap(dc_, 2, 1);
    HGDIOBJ keptPicture = SelectObject(source, picture);
    SetPixel(source, 0, 0, kBlack);
    SetPixel(source, 1, 0, kWhite);
    const RECT all{0, 0, 4, 1};
    // Four grey pixels are laid out: 0 and 1 receive the BitBlt, 2 receives the PatBlt, and 3
    // stays untouched as the reference. Pixel 2 also serves as the reference for pixel 1, so that
    // check has to come before the PatBlt.
    FillRect(dc_, &all, HBRUSH(GetStockObject(GRAY_BRUSH)));
    HBRUSH red = CreateSolidBrush(kRed);
    HGDIOBJ keptBrush = SelectObject(dc_, red);
    ASSERT_TRUE(BitBlt(dc_, 0, 0, 2, 1, source, 0, 0, PSDPXAX));
    EXPECT_EQ(At(0, 0), kRed) << "black in the source: the brush";
    EXPECT_EQ(At(1, 0), GetPixel(dc_, 2, 0)) << "white in the source: the destination stays";
    EXPECT_FALSE(PatBlt(dc_, 0, 0, 2, 1, PSDPXAX)) << "it needs a source";
    // Destination OR pattern: red over grey keeps the grey's green and blue.
    ASSERT_TRUE(PatBlt(dc_, 2, 0, 1, 1, PATORDEST));
    const COLORREF grey = At(3, 0);
    EXPECT_EQ(At(2, 0), COLORREF(grey | kRed));
    // The brush and the bitmap are each deselected before they are deleted, since GDI keeps an
    // object that is still in use.
    SelectObject(dc_, keptBrush);
    DeleteObject(red);
    SelectObject(source, keptPicture);
    DeleteObject(picture);
    DeleteDC(source);
}

TEST_F(GdiDrawTest, AFocusFrameIsDottedAndASecondOneTakesItAway)
{
    const RECT frame{2, 2, 10, 8};
    ASSERT_TRUE(DrawFocusRect(dc_, &frame));
    EXPECT_EQ(At(2, 2), kBlack);
    EXPECT_EQ(At(3, 2), kWhite) << "every other pixel";
    EXPECT_EQ(At(4, 2), kBlack);
    EXPECT_EQ(At(2, 4), kBlack);
    EXPECT_EQ(At(5, 5), kWhite) << "the inside stays";
    // The frame is 8 by 6, so its edge has 2 * (8 + 6) - 4 = 24 pixels, and every other one is 12.
    EXPECT_EQ(Count(kBlack), 12);
    // The dots are drawn by XOR, so the same rectangle a second time restores the pixels.
    ASSERT_TRUE(DrawFocusRect(dc_, &frame));
    EXPECT_EQ(Count(kBlack), 0);
    EXPECT_FALSE(DrawFocusRect(nullptr, &frame));
}

TEST_F(GdiDrawTest, BitmapResourcesLoadOpaqueOverWhite)
{
    ASSERT_NE(IconModule(), nullptr);
    HBITMAP bitmap = LoadBitmapA(IconModule(), MAKEINTRESOURCEA(7));
    ASSERT_NE(bitmap, nullptr);
    BITMAP size{};
    ASSERT_NE(GetObjectA(bitmap, sizeof size, &size), 0);
    EXPECT_EQ(size.bmWidth, 32);
    EXPECT_EQ(size.bmHeight, 32);
    const RECT all{0, 0, 40, 40};
    // On a black ground a white pixel can come only from the bitmap; on the usual white surface,
    // transparency would look the same.
    FillRect(dc_, &all, HBRUSH(GetStockObject(BLACK_BRUSH)));
    HDC source = CreateCompatibleDC(dc_);
    HGDIOBJ kept = SelectObject(source, bitmap);
    ASSERT_TRUE(BitBlt(dc_, 4, 2, 32, 32, source, 0, 0, SRCCOPY));
    // The bitmap has to leave the memory device context before DeleteObject below can succeed.
    SelectObject(source, kept);
    DeleteDC(source);
    EXPECT_EQ(At(4, 2), kRed);
    // The point (24, 12) is pixel (20, 10) of the bitmap, in its right half.
    EXPECT_EQ(At(24, 12), kWhite) << "the transparent half is white, not what lay below";
    EXPECT_TRUE(DeleteObject(bitmap));
    // Clearing the last error first makes sure that the code checked below was set by the failing
    // load.
    SetLastError(0);
    EXPECT_EQ(LoadBitmapA(IconModule(), MAKEINTRESOURCEA(8)), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_RESOURCE_NAME_NOT_FOUND));
    EXPECT_EQ(LoadBitmapA(IconModule(), nullptr), nullptr);
}

}  // namespace

}  // namespace gdi_shapes_test
