/*
 * Paints static controls into a memory bitmap and checks, by counting dark pixels, where a picture
 * given with STM_SETIMAGE appears. For each case the test builds a parent with one static child,
 * hands the child a 20 x 10 black bitmap and has StvPaintWindowPicture draw the parent into a
 * second bitmap. The counting helpers read the pixels behind a DC directly, so that second bitmap
 * must stay selected until the counts are done.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "win32/windows.h"

// Each test file keeps its helpers in a namespace of its own (unity batches).
namespace user_static_picture_test {
namespace {

// A DC without pixels and a point outside the surface both count as not dark, so a rectangle may
// hang over the edge.
bool IsDark(HDC dc, int x, int y)
{
    int width = 0, height = 0, stride = 0;
    const BYTE* pixels = StvGdiGetSurfacePixels(dc, &width, &height, &stride);
    if (!pixels || x < 0 || y < 0 || x >= width || y >= height)
        return false;
    // stride is in bytes, so the row is found on the byte pointer before the cast to 32-bit
    // pixels.
    const uint32_t p = reinterpret_cast<const uint32_t*>(pixels + y * stride)[x];
    // The channel sum must stay below 384, a mean under 128.
    return ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF) < 3 * 0x80;
}

// Dark pixels inside the rectangle.
int DarkIn(HDC dc, const RECT& r)
{
    int dark = 0;
    for (int y = r.top; y < r.bottom; ++y) {
        for (int x = r.left; x < r.right; ++x)
            dark += IsDark(dc, x, y) ? 1 : 0;
    }
    return dark;
}

TEST(UserStaticPictures, APictureStaticShowsItsBitmapWhereItsStyleSays)
{
    struct Case {
        const char* name;
        DWORD style;
        // Centred in the 60 x 30 static: left 20 + (60 - 20) / 2 = 40, top 10 + (30 - 10) / 2 =
        // 20.
        RECT black;  // where the 20 x 10 black bitmap should land, in the parent
    };
    // The static is 60 x 30 at (20, 10).
    const Case cases[] = {
        {"at the corner", SS_BITMAP, RECT{20, 10, 40, 20}},
        {"centred", SS_BITMAP | SS_CENTERIMAGE, RECT{40, 20, 60, 30}},
        {"a text static draws its words", SS_LEFT, RECT{0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HWND parent = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 120, 50, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(parent, nullptr);
        HWND picture = CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE | c.style, 20, 10, 60, 30, parent,
                                       HMENU(INT_PTR(30)), nullptr, nullptr);
        ASSERT_NE(picture, nullptr);
        HDC screen = GetDC(parent);
        HDC source = CreateCompatibleDC(screen);
        HBITMAP image = CreateCompatibleBitmap(screen, 20, 10);
        HGDIOBJ keptSource = SelectObject(source, image);
        const RECT all{0, 0, 20, 10};
        FillRect(source, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        // GDI lets a bitmap be selected into one DC at a time, so it is released here before the
        // static has to draw it.
        SelectObject(source, keptSource);
        DeleteDC(source);

        EXPECT_EQ(SendMessageA(picture, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(image)), 0);
        EXPECT_EQ(SendMessageA(picture, STM_GETIMAGE, IMAGE_BITMAP, 0), reinterpret_cast<LRESULT>(image));

        HDC dc = CreateCompatibleDC(screen);
        HBITMAP surface = CreateCompatibleBitmap(screen, 120, 50);
        HGDIOBJ kept = SelectObject(dc, surface);
        ASSERT_TRUE(StvPaintWindowPicture(parent, dc));
        // An empty rectangle marks the case that expects no picture.
        if (c.black.right > c.black.left) {
            EXPECT_EQ(DarkIn(dc, c.black), 200);
            const int outside = DarkIn(dc, RECT{20, 10, 80, 40}) - 200;
            EXPECT_EQ(outside, 0) << "nothing else of the static is drawn";
        } else {
            EXPECT_LT(DarkIn(dc, RECT{20, 10, 40, 20}), 200) << "a text static shows no picture";
        }
        SelectObject(dc, kept);
        DeleteObject(surface);
        DeleteDC(dc);
        ReleaseDC(parent, screen);
        DestroyWindow(parent);
        DeleteObject(image);
    }
}

}  // namespace
}  // namespace user_static_picture_test
