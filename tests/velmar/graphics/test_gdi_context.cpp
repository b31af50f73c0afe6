// The GDI context's shapes, colour and clips on a white memory device:
// aligned and dashed lines, polylines that collapse to a pixel, thin beams,
// the colour of strokes, and clips recorded and given back exactly.
#include "velmar/graphics/egraphics_context_hard_gdi.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "velmar/util/music_window.h"
#include "support/graphics_state_guard.h"
#include "support/screen_surface.h"
#include "velmar/graphics/display_list.h"
#include "velmar/graphics/dldata.h"
#include "velmar/settings/texture_settings.h"
#include "velmar/graphics/gstate.h"
#include "win32/gdiplus_flat.h"
#include "win32/wingdi.h"
#include "win32/winuser.h"

namespace gdi_context_test {

namespace {

// Three VVPU make one pixel here, and kHeight also serves as the device y base, so a page point
// (x, y) lands at device (x / 3, 60 - y / 3). Page (90, 30) is device (30, 50). The expected
// pixels in these tests follow from that sum.
constexpr int kWidth = 80;
constexpr int kHeight = 60;
constexpr COLORREF kRed = RGB(255, 0, 0);
// Surface pixels are compared as 0xRRGGBB, while a COLORREF keeps red in its low byte. Red is
// therefore 0x0000FF as kRed but 0xFF0000 when read back, and the two constants can't stand in for
// each other.
constexpr uint32_t kRedPixel = 0xFF0000;

// The context bound to a white memory device at 100 percent: three VVPU a
// pixel, page (0, 0) at device (0, 60), drawing in red.
class GdiContextDrawing : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here keeps the test body from running, but TearDown still runs, which is
        // why its loops ask about clips and devices before releasing them.
        ASSERT_TRUE(context.AttachDeviceDC(surface.dc, 100.0f, false));
        GlobalGState.SetHardDisplacement(0, 0);
        GlobalGState.SetDeviceYBase(kHeight);
        context.DeviceSetColor(kRed);
    }
    void TearDown() override
    {
        // Clips go back while the device they were set on is still attached. The loop also clears
        // clips left by a test that stopped halfway at a failed assertion.
        while (context.GetClipDepth() > 0)
            context.DeviceClipRestore();
        while (context.HasDevice())
            context.DetachDeviceDC();
    }
    // A pen of a width in device pixels, solid or dashed (dash and gap in VVPU).
    void UsePen(float pixels, float dash = 0.0f, float gap = 0.0f)
    {
        // Starting from a fresh EPEN stops a shade or dash of an earlier pen from carrying over.
        // The negative width is what states the measure in device pixels.
        context.pen = EPEN{};
        context.pen.width = -pixels;
        context.pen.dashLength = dash;
        context.pen.dashGap = gap;
    }
    // The inked columns of a device row.
    std::set<int> InkedColumns(int row) const
    {
        std::set<int> columns;
        for (int x = 0; x < kWidth; ++x) {
            // Any departure from white counts as ink, whatever its colour, so the set shows where
            // something was drawn but not what colour it has.
            if (surface.Pixel(x, row) != 0xFFFFFFu)
                columns.insert(x);
        }
        return columns;
    }

    // Members are built in this order and destroyed in reverse: the context goes first, then the
    // surface whose device context it draws on, and the guard last.
    GraphicsStateGuard guard;
    MemorySurface surface{kWidth, kHeight};
    EGraphicsContextHardGDI context;
};

}  // namespace

// A vertical line is drawn twice in the same place, centred and then aligned, and the left edges
// of the two ink boxes are compared. The width must stay the same, so the alignment may move the
// stroke but not resize it.
TEST_F(GdiContextDrawing, AlignedLinesShiftByHalfThePenWidth)
{
    struct Case {
        float pixels;
        int32_t alignment;
        int shift;  // of the stroke's left edge against the centred stroke
    };
    // Alignment 3 moves the stroke right by (width - 1) / 2 rounded down: 0, 1 and 2 for pens of
    // 1, 4 and 5 pixels. Alignment 2 moves it left by half the width rounded down, but by at least
    // one pixel: 1, 2 and 2.
    const Case cases[] = {{1, 2, -1}, {1, 3, 0}, {4, 2, -2}, {4, 3, 1}, {5, 3, 2}, {5, 2, -2}};
    for (const Case& c : cases) {
        UsePen(c.pixels);
        surface.Clear();
        context.DeviceLine(90.0f, 30.0f, 90.0f, 150.0f, 1);  // device x 30, y 50 to 10
        const RECT centred = surface.InkBox();
        // The edges must be in order before a width is taken from them, since a line that left no
        // ink would make the comparisons below meaningless.
        ASSERT_LE(centred.left, centred.right);
        EXPECT_EQ(centred.right - centred.left + 1, int(c.pixels));
        // Without this the second ink box would enclose both strokes, and the shift couldn't be
        // read from it.
        surface.Clear();
        context.DeviceLine(90.0f, 30.0f, 90.0f, 150.0f, c.alignment);
        const RECT aligned = surface.InkBox();
        EXPECT_EQ(aligned.left - centred.left, c.shift) << c.pixels << " px, alignment " << c.alignment;
        EXPECT_EQ(aligned.right - aligned.left, centred.right - centred.left);
    }
}

TEST_F(GdiContextDrawing, ADashedLineRunsItsPatternFromTheStart)
{
    // Dash 6 and gap 4 pixels (18 and 12 VVPU), 25 pixels long from device x 10.
    UsePen(1, 18.0f, 12.0f);
    context.DeviceLine(30.0f, 60.0f, 105.0f, 60.0f, 1);  // device y 40
    const std::set<int> inked = InkedColumns(40);
    std::set<int> expected;
    // The stroke covers columns 10 to 34, its end being exclusive. Dashes fill 10-15 and 20-25,
    // gaps leave out 16-19 and 26-29, and the third dash is cut to five pixels, 30-34, by the end
    // of the line.
    for (int x : {10, 11, 12, 13, 14, 15, 20, 21, 22, 23, 24, 25, 30, 31, 32, 33, 34})
        expected.insert(x);
    EXPECT_EQ(inked, expected);
    EXPECT_EQ(context.pen.dashGap, 12.0f) << "the dashed pen comes back";
}

TEST_F(GdiContextDrawing, ADashedPolylineStartsItsPatternAfreshAtEachVertex)
{
    // Dash 6 and gap 4 pixels; two legs of 8 pixels along device row 40.
    UsePen(1, 18.0f, 12.0f);
    STVLIST<DPOINT> points;
    points.Add(DPOINT{30.0, 60.0});   // device x 10
    points.Add(DPOINT{54.0, 60.0});   // device x 18
    points.Add(DPOINT{78.0, 60.0});   // device x 26
    context.DevicePolyline(points, true);
    std::set<int> expected;
    // Each leg of 8 pixels holds one full dash and the first two pixels of a gap. A pattern
    // running on through the vertex at 18 would leave 18 and 19 blank and start its next dash at
    // 20, so these columns tell the two behaviours apart.
    for (int x : {10, 11, 12, 13, 14, 15, 18, 19, 20, 21, 22, 23})
        expected.insert(x);
    EXPECT_EQ(InkedColumns(40), expected);
}

TEST_F(GdiContextDrawing, ADashedCurveRunsItsPatternAlongTheWholeCurve)
{
    UsePen(1, 18.0f, 12.0f);
    // A straight "curve" of 25 pixels from device x 10 along row 40.
    const FBezier curve(DPOINT{30.0, 60.0}, DPOINT{55.0, 60.0}, DPOINT{80.0, 60.0}, DPOINT{105.0, 60.0});
    // The result must equal that of a single dashed line of the same length. A pattern begun
    // afresh at some point along the curve would shift the later dashes.
    context.DoCurveTo(curve);
    std::set<int> expected;
    for (int x : {10, 11, 12, 13, 14, 15, 20, 21, 22, 23, 24, 25, 30, 31, 32, 33, 34})
        expected.insert(x);
    EXPECT_EQ(InkedColumns(40), expected);
    surface.Clear();
    // UsePen without dash values makes the pen solid. Its two pixels of width spread across rows,
    // so the curve still inks just the 25 columns from 10 to 34.
    UsePen(2);
    context.DoCurveTo(curve);
    EXPECT_EQ(InkedColumns(40).size(), 25u) << "a solid curve is stroked whole";
}

// The three points differ in page units but all round to device (10, 50): x gives 10, 10.13 and
// 10.33, and y gives 50, 49.7 and 50.13. With no second pixel to go to, the polyline has no
// segment to stroke.
TEST_F(GdiContextDrawing, PolylinePointsThatRoundToOnePixelDrawNothing)
{
    UsePen(2);
    STVLIST<DPOINT> points;
    points.Add(DPOINT{30.0, 30.0});
    points.Add(DPOINT{30.4, 30.9});
    points.Add(DPOINT{31.0, 29.6});
    // The answer is false for a collapsed polyline, while a pen without width is answered with
    // true further down. The result therefore can't be read as whether ink appeared.
    EXPECT_FALSE(context.DevicePolyline(points, true));
    EXPECT_TRUE(surface.IsBlank());
    // One point at device x 40 is enough to bring the stroke back, with the collapsed points still
    // ahead of it in the list.
    points.Add(DPOINT{120.0, 30.0});
    context.DevicePolyline(points, true);
    EXPECT_FALSE(surface.IsBlank());
}

TEST_F(GdiContextDrawing, APolylineWithoutPenWidthDrawsNothingAndSaysSo)
{
    UsePen(0);
    // UsePen(0) negates its argument and leaves minus zero, so the width is set to plain zero
    // explicitly.
    context.pen.width = 0.0f;
    STVLIST<DPOINT> points;
    points.Add(DPOINT{0.0, 0.0});
    points.Add(DPOINT{150.0, 150.0});
    EXPECT_TRUE(context.DevicePolyline(points, true));
    EXPECT_TRUE(surface.IsBlank());
}

TEST_F(GdiContextDrawing, StrokesTakeTheColourSetNotThePensShade)
{
    UsePen(3);
    // The pen's shade must not lighten the stroke: at (30, 30), inside the line from device x 10
    // to 50, full red is expected. The shaded colour is still there on request, as the last check
    // shows.
    context.pen.shade = 50;
    STVLIST<DPOINT> points;
    points.Add(DPOINT{30.0, 90.0});
    points.Add(DPOINT{150.0, 90.0});
    context.DevicePolyline(points, true);
    EXPECT_EQ(surface.Pixel(30, 30), kRedPixel);
    // Shade 50 goes halfway from red to white: red stays at 255, while green and blue rise by half
    // of 255, 127.5, cut to 127.
    EXPECT_EQ(context.GetShadedSysColor(50), RGB(255, 127, 127));
}

TEST_F(GdiContextDrawing, AThinBeamIsStillOnePixelHigh)
{
    // Half a VVPU is a sixth of a pixel and would round away to nothing, so the beam is raised to
    // one pixel, on device row 60 - 90 / 3 = 30. A thickness of exactly zero isn't raised and
    // draws nothing.
    context.DeviceBeam(30.0f, 90.0f, 150.0f, 90.0f, 0, 0, 0.5f, 0.0f);
    const RECT ink = surface.InkBox();
    ASSERT_LE(ink.left, ink.right);
    EXPECT_EQ(ink.top, 30);
    EXPECT_EQ(ink.bottom, 30);
    EXPECT_EQ(surface.Pixel(20, 30), kRedPixel);
    surface.Clear();
    context.DeviceBeam(30.0f, 90.0f, 150.0f, 90.0f, 0, 0, 0.0f, 0.0f);
    EXPECT_TRUE(surface.IsBlank()) << "no thickness, no beam";
}

TEST_F(GdiContextDrawing, AClipOutsideTheDeviceIsRecordedEmptyAndGivenBackExactly)
{
    DISPLIST list;
    // The list is never passed to the context. ClipSet's record turns up in it because recording
    // is in force, so recording must start before the clip is set.
    list.StartRecording(100.0f);
    // Entirely left of the device.
    context.ClipSet(ERECT(-600, 90, -300, 30));
    const DLDATA* set = list.GetRecord(list.GetRecordCount() - 1);
    ASSERT_NE(set, nullptr);
    // The type is asserted before the record is cast to DLDATA_CLIP_SET, since the downcast is
    // valid just for a record of that kind.
    ASSERT_EQ(set->type, kDLClipSet);
    // The clip spans device x -200 to -100, so nothing of it meets the device. The record holds
    // the all-zero rectangle, not the coordinates asked for.
    EXPECT_EQ(static_cast<const DLDATA_CLIP_SET*>(set)->rect, ERECT(0, 0, 0, 0));
    UsePen(2);
    context.DeviceLine(30.0f, 90.0f, 150.0f, 90.0f, 1);
    EXPECT_TRUE(surface.IsBlank()) << "everything is clipped away";

    // The count before the restore is also the index of the next record, which is how the restore
    // record is fetched below.
    const int32_t before = list.GetRecordCount();
    context.ClipRestore();
    EXPECT_EQ(list.GetRecordCount(), before + 1);
    EXPECT_EQ(list.GetRecord(before)->type, kDLClipRestore);
    // Recording ends before the final line is drawn, so that stroke isn't added to the list.
    list.StopRecording();
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    // GetClipRgn copies into an existing region and answers 0 when the device context has no clip
    // at all. A clip covering the whole device would look the same on screen but answer 1, so this
    // check is stricter than drawing.
    EXPECT_EQ(GetClipRgn(surface.dc, region), 0) << "no clip region, as before";
    DeleteObject(region);
    context.DeviceLine(30.0f, 90.0f, 150.0f, 90.0f, 1);
    EXPECT_FALSE(surface.IsBlank());
}

TEST_F(GdiContextDrawing, NestedClipsComeBackOneByOne)
{
    UsePen(1);
    context.ClipSet(ERECT(0, 180, 120, 0));   // device x 0-40
    context.ClipSet(ERECT(60, 180, 240, 0));  // device x 20-80, within the first: 20-40
    // The line runs to device x 79 with its end exclusive, so unclipped ink ends at 78. Inside
    // both clips it is cut to 20-39, and after the first restore to 0-39, the right edge of a clip
    // being exclusive too.
    context.DeviceLine(0.0f, 90.0f, 237.0f, 90.0f, 1);
    RECT ink = surface.InkBox();
    EXPECT_EQ(ink.left, 20);
    EXPECT_EQ(ink.right, 39);
    context.ClipRestore();
    surface.Clear();
    context.DeviceLine(0.0f, 90.0f, 237.0f, 90.0f, 1);
    ink = surface.InkBox();
    EXPECT_EQ(ink.left, 0);
    EXPECT_EQ(ink.right, 39);
    context.ClipRestore();
    EXPECT_EQ(context.GetClipDepth(), 0);
    // Restoring at depth zero must leave the device unclipped, which the line drawn next shows by
    // reaching column 78.
    context.ClipRestore();  // nothing left to give back: nothing happens
    surface.Clear();
    context.DeviceLine(0.0f, 90.0f, 237.0f, 90.0f, 1);
    EXPECT_EQ(surface.InkBox().right, 78);
}

TEST_F(GdiContextDrawing, AnEmptyClipInsideAnEmptyClipStaysEmpty)
{
    UsePen(2);
    context.ClipSet(ERECT(-600, 90, -300, 30));
    // This clip covers the whole device, but its meeting with the empty outer clip is still empty.
    // The restore must then bring back an empty clip, which is not the same as no clip; mixing
    // them up would let the line through.
    context.ClipSet(ERECT(0, 180, 240, 0));
    context.ClipRestore();
    context.DeviceLine(30.0f, 90.0f, 150.0f, 90.0f, 1);
    EXPECT_TRUE(surface.IsBlank()) << "the outer clip, empty as it is, is in force again";
    context.ClipRestore();
}

TEST_F(GdiContextDrawing, ShapesFillInTheShadedColour)
{
    UsePen(0);
    // Without a pen width no outline is drawn, so the pixels read below come from the fill alone.
    context.pen.width = 0.0f;
    context.DeviceRectangle(FRECT(30.0f, 150.0f, 90.0f, 90.0f), true, 0);
    EXPECT_EQ(surface.Pixel(15, 15), kRedPixel);
    surface.Clear();
    context.DeviceEllipse(120.0f, 90.0f, 60.0f, 60.0f, true, 100);
    EXPECT_TRUE(surface.IsBlank()) << "shade 100 paints the window colour";
    STVLIST<DPOINT> triangle;
    triangle.Add(DPOINT{30.0, 30.0});
    triangle.Add(DPOINT{150.0, 30.0});
    triangle.Add(DPOINT{90.0, 150.0});
    // The corners are at device (10, 50), (50, 50) and (30, 10), so (30, 40) lies well inside the
    // triangle.
    EXPECT_FALSE(context.DevicePolygon(triangle, true, 0, false, true));
    EXPECT_EQ(surface.Pixel(30, 40), kRedPixel);
}

TEST_F(GdiContextDrawing, ColourAndDevicesWithoutADevice)
{
    context.DetachDeviceDC();
    EXPECT_FALSE(context.HasDevice());
    // The variable starts as red so that black proves GetColor wrote an answer even without a
    // device.
    COLORREF colour = kRed;
    context.GetColor(&colour);
    EXPECT_EQ(colour, RGB(0, 0, 0));
    context.DeviceSetColor(kRed);
    UsePen(2);
    // Nothing is left to look at here; the call just has to return with no device attached.
    context.DeviceLine(0.0f, 0.0f, 90.0f, 90.0f, 1);
    STVLIST<DPOINT> points;
    points.Add(DPOINT{0.0, 0.0});
    EXPECT_TRUE(context.DevicePolyline(points, true));
    EXPECT_EQ(context.DeviceClipSet(ERECT(0, 30, 30, 0)), 0);
    EXPECT_FALSE(context.DeviceIcon(0, 0, 31999));
    // TearDown copes with a detached context, so this attach isn't for cleaning up: it shows that
    // a device can be attached again after a detach.
    ASSERT_TRUE(context.AttachDeviceDC(surface.dc, 100.0f, false));
}

namespace {

// The GDI context on a memory device of the size of a music view; page
// (0, 0) at device (0, 60).
class GdiContextPaper : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(RegisterProgramWindowClasses());
        frame = CreateWindowExA(0, kSelHandleWindowClass, "music", WS_OVERLAPPEDWINDOW, 0, 0, 100, 80, nullptr,
                                nullptr, nullptr, nullptr);
        // The view is smaller than the memory surface, so the view's edge, not the surface's, can
        // limit the paper.
        view = CreateWindowExA(0, kSelHandleWindowClass, "view", WS_CHILD, 0, 0, 60, 40, frame, nullptr, nullptr,
                               nullptr);
        SetMusicWindowItems(frame, view);
        ASSERT_TRUE(context.AttachDeviceDC(surface.dc, 100.0f, false));
        GlobalGState.SetHardDisplacement(0, 0);
        GlobalGState.SetDeviceYBase(kHeight);
        saved = GetPaperSettings();
    }
    void TearDown() override
    {
        // The tests change the shared paper settings in place, so the copy taken in SetUp is
        // written back before another test can see them.
        GetPaperSettings() = saved;
        while (context.HasDevice())
            context.DetachDeviceDC();
        // The window items are cleared before the windows go, so no destroyed handle stays
        // registered. Destroying the frame destroys its child view too.
        SetMusicWindowItems(nullptr, nullptr);
        DestroyWindow(frame);
    }

    GraphicsStateGuard guard;
    MemorySurface surface{kWidth, kHeight};
    EGraphicsContextHardGDI context;
    TextureSettings saved;
    HWND frame = nullptr;
    HWND view = nullptr;
};

}  // namespace

TEST_F(GdiContextPaper, PageViewPaintsThePaperWhereThePageMeetsTheView)
{
    GetPaperSettings().colour = RGB(0, 200, 0);
    RECT client{};
    GetClientRect(view, &client);
    // The page covers device x 30 to 75 and y 15 to 60.
    EXPECT_TRUE(context.DevicePaper(RECT{0, 0, kWidth, kHeight}, ERECT(90, 135, 225, 0)));
    EXPECT_EQ(surface.Pixel(35, 20), 0x00C800u);
    EXPECT_EQ(surface.Pixel(20, 20), 0xFFFFFFu) << "left of the page";
    const RECT ink = surface.InkBox();
    EXPECT_EQ(ink.left, 30);
    EXPECT_EQ(ink.top, 15);
    // The page alone would end at column 74 and row 59. With a client area of 60 x 40 the view
    // cuts this to column 59 and row 39, so the smaller of the two is expected.
    EXPECT_EQ(ink.right, std::min<LONG>(74, client.right - 1));
    EXPECT_EQ(ink.bottom, std::min<LONG>(59, client.bottom - 1));
}

TEST_F(GdiContextPaper, ATiledTextureCoversThePaperArea)
{
    GpBitmap* texture = nullptr;
    ASSERT_EQ(GdipCreateBitmapFromScan0(4, 4, 0, PixelFormat32bppARGB, nullptr, &texture), Gdiplus::Ok);
    // Every pixel of the tile is opaque blue, so the result doesn't depend on where a tile begins.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            GdipBitmapSetPixel(texture, x, y, 0xFF0000FFu);
    GetPaperSettings().textureOn = 1;
    GetPaperSettings().tiled = 1;
    GetPaperSettings().texture = texture;
    EXPECT_TRUE(context.DevicePaper(RECT{0, 0, kWidth, kHeight}, ERECT(90, 135, 225, 0)));
    // The point is five pixels right of and below the paper's corner at (30, 15), beyond what a
    // single 4 x 4 tile laid there would reach, so it is blue only if the texture repeats.
    EXPECT_EQ(surface.Pixel(35, 20), 0x0000FFu);
    EXPECT_EQ(surface.Pixel(20, 20), 0xFFFFFFu) << "the texture stays inside the paper";
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(GetClipRgn(surface.dc, region), 0) << "the clip is given back";
    DeleteObject(region);
    // The test made the bitmap and must dispose of it. The settings hold the plain pointer, so the
    // bitmap has to live until DevicePaper is done.
    GdipDisposeImage(texture);
}

}  // namespace gdi_context_test
