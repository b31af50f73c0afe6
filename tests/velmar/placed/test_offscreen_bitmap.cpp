// Off-screen surfaces: made white at their rectangle, invalid when empty,
// drawn into by the current graphics context and copied out by rectangle.
#include "velmar/placed/offscreen_bitmap.h"

#include <gtest/gtest.h>

#include "support/graphics_state_guard.h"
#include "support/screen_surface.h"
#include "velmar/util/music_window.h"
#include "velmar/graphics/gstate.h"
#include "win32/wingdi.h"
#include "win32/winuser.h"

namespace offscreen_bitmap_test {

namespace {

// A COLORREF keeps red in its lowest byte, whereas the pixels read back keep it in the third byte.
// The two constants are therefore the same red.
constexpr COLORREF kRed = 0x0000FF;
constexpr uint32_t kRedPixel = 0xFF0000;
constexpr uint32_t kWhitePixel = 0xFFFFFF;

// Paints a device rectangle of the surface red through its device context.
void PaintRed(const OffscreenBitmap& surface, const RECT& rect)
{
    // The brush belongs to this function and is deleted once used. FillRect leaves out the right
    // and bottom edges, so {0, 0, 20, 20} fills exactly 20 by 20 pixels.
    HBRUSH red = CreateSolidBrush(kRed);
    FillRect(surface.GetDC(), &rect, red);
    DeleteObject(red);
}

}  // namespace

TEST(OffscreenBitmap, ANewSurfaceIsWhiteAndCoversItsRectangle)
{
    OffscreenBitmap surface(30, 20, kOffscreenScreenFormat);
    ASSERT_TRUE(surface.IsValid());
    ERECT rect;
    surface.GetRect(rect);
    EXPECT_EQ(rect, ERECT(0, 0, 30, 20));
    MemorySurface target(30, 20);
    // The target is blackened first, so it can be blank afterwards only if the white pixels of the
    // surface really arrived.
    PatBlt(target.dc, 0, 0, 30, 20, BLACKNESS);
    surface.BlitAll(target.dc);
    EXPECT_TRUE(target.IsBlank());
    OffscreenBitmap oneBit(8, 8, kOffscreenOneBit);
    EXPECT_TRUE(oneBit.IsValid());
}

TEST(OffscreenBitmap, AnEmptyAreaGivesAnInvalidSurfaceThatCopiesNothing)
{
    OffscreenBitmap empty(0, 10, kOffscreenScreenFormat);
    EXPECT_FALSE(empty.IsValid());
    OffscreenBitmap noWindow(static_cast<HWND>(nullptr), kOffscreenScreenFormat);
    EXPECT_FALSE(noWindow.IsValid());
    MemorySurface target(10, 10);
    EXPECT_FALSE(empty.BlitRect(target.dc, RECT{0, 0, 10, 10}));
    // Copying from an invalid surface must do nothing, so the target is still blank below.
    empty.BlitAll(target.dc);
    EXPECT_TRUE(target.IsBlank());
}

TEST(OffscreenBitmap, BlitRectCopiesOnlyThePartInsideTheSurface)
{
    OffscreenBitmap surface(20, 20, kOffscreenScreenFormat);
    PaintRed(surface, RECT{0, 0, 20, 20});
    MemorySurface target(40, 40);
    EXPECT_FALSE(surface.BlitRect(target.dc, RECT{25, 25, 35, 35})) << "outside the surface";
    EXPECT_TRUE(target.IsBlank());
    // Only columns 15 to 19 and rows 5 to 9 lie on the 20 by 20 surface. InkBox names the last
    // inked pixel, not the one after it, which gives 19 and 9.
    EXPECT_TRUE(surface.BlitRect(target.dc, RECT{15, 5, 30, 10}));
    const RECT ink = target.InkBox();
    EXPECT_EQ(ink.left, 15);
    EXPECT_EQ(ink.top, 5);
    EXPECT_EQ(ink.right, 19);
    EXPECT_EQ(ink.bottom, 9);
    EXPECT_EQ(target.Pixel(17, 7), kRedPixel);
    // Without this, the ink of the first copy would still be counted in the next box.
    target.Clear();
    // The numbers are x, y, width and height: 4 columns starting at 2 end at column 5.
    EXPECT_TRUE(surface.BlitArea(target.dc, 2, 3, 4, 5));
    EXPECT_EQ(target.InkBox().right, 5);
}

TEST(OffscreenBitmap, AreasCopyBetweenSurfacesAtTheirPlace)
{
    OffscreenBitmap source(20, 20, kOffscreenScreenFormat);
    PaintRed(source, RECT{0, 0, 20, 20});
    OffscreenBitmap destination(20, 20, kOffscreenScreenFormat);
    // The rectangle is both source and destination place, and its right and bottom edges are left
    // out, so the ink runs from 4 to 7.
    source.CopyAreaTo(destination, RECT{4, 4, 8, 8});
    MemorySurface target(20, 20);
    destination.BlitAll(target.dc);
    const RECT ink = target.InkBox();
    EXPECT_EQ(ink.left, 4);
    EXPECT_EQ(ink.bottom, 7);
    source.CopyTo(destination);
    destination.BlitAll(target.dc);
    // This corner lies outside the area copied first, so its red can only come from the copy of
    // the whole surface.
    EXPECT_EQ(target.Pixel(0, 19), kRedPixel);
}

TEST(OffscreenBitmap, TheCurrentContextDrawsIntoTheSurface)
{
    GraphicsStateGuard guard;
    OffscreenBitmap surface(40, 30, kOffscreenScreenFormat);
    // Points the current graphics context at the surface's device context and sets the scale, both
    // checked below.
    ASSERT_TRUE(surface.BeginDrawing(100.0f));
    EGraphicsContext* context = GlobalGState.GetCurrentContext();
    EXPECT_EQ(context->GetDeviceHandle(), surface.GetDC());
    EXPECT_EQ(GlobalGState.GetScale(), 100.0f);
    context->ReleaseScreenDC();
    surface.ApplyViewportOrigin();
    MemorySurface target(40, 30);
    surface.BlitAll(target.dc);
    // Nothing has been drawn, so even the last pixel keeps the white the surface was made with.
    EXPECT_EQ(target.Pixel(39, 29), kWhitePixel);
}

TEST(OffscreenBitmap, AWindowSurfaceTakesTheClientRectangle)
{
    ASSERT_TRUE(RegisterProgramWindowClasses());
    HWND window = CreateWindowExA(0, kSelHandleWindowClass, "view", WS_OVERLAPPEDWINDOW, 0, 0, 64, 48, nullptr,
                                  nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    // The 64 by 48 given above is the outer size including the frame, so the expected rectangle is
    // read from the window.
    RECT client{};
    GetClientRect(window, &client);
    {
        // The inner block ends the surface before its window is destroyed.
        OffscreenBitmap surface(window, kOffscreenScreenFormat);
        EXPECT_TRUE(surface.IsValid());
        ERECT rect;
        surface.GetRect(rect);
        EXPECT_EQ(rect, ERECT(client.left, client.top, client.right, client.bottom));
    }
    DestroyWindow(window);
}

}  // namespace offscreen_bitmap_test
