#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "win32/commctrl.h"
#include "win32/windows.h"

// Each test file keeps its helpers in a namespace of its own (unity batches).
namespace user_trackbar_picture_test {
namespace {

// The columns of a row of a picture whose pixel is dark.
std::vector<int> DarkColumns(HDC dc, int y, int from, int to)
{
    int width = 0, height = 0, stride = 0;
    const BYTE* pixels = StvGdiGetSurfacePixels(dc, &width, &height, &stride);
    std::vector<int> dark;
    for (int x = from; pixels && x < to && x < width && y < height; ++x) {
        const uint32_t p = reinterpret_cast<const uint32_t*>(pixels + y * stride)[x];
        if (((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF) < 3 * 0x80)
            dark.push_back(x);
    }
    return dark;
}

TEST(UserControlPictures, AHorizontalTrackbarShowsItsThumbAtThePosition)
{
    HWND dialog = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 240, 40, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(dialog, nullptr);
    // 110 pixels wide: a 10-pixel thumb travels 100 pixels over 0..100.
    HWND slider = CreateWindowExA(0, TRACKBAR_CLASSA, "", WS_CHILD | WS_VISIBLE, 20, 10, 110, 24, dialog,
                                  HMENU(INT_PTR(1)), nullptr, nullptr);
    ASSERT_NE(slider, nullptr);
    SendMessageA(slider, TBM_SETRANGE, TRUE, MAKELONG(0, 100));
    HDC screen = GetDC(dialog);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 240, 40);
    HGDIOBJ old = SelectObject(dc, bitmap);
    for (int position : {0, 30, 100}) {
        SendMessageA(slider, TBM_SETPOS, TRUE, position);
        ASSERT_TRUE(StvPaintWindowPicture(dialog, dc));
        // Above the groove only the thumb's two sides are drawn.
        const std::vector<int> sides = DarkColumns(dc, 14, 0, 240);
        ASSERT_EQ(sides.size(), 2u) << position;
        EXPECT_EQ(sides[0], 20 + position) << position;
        EXPECT_EQ(sides[1], 20 + position + 9) << position;
    }
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    ReleaseDC(dialog, screen);
    DestroyWindow(dialog);
}

}  // namespace
}  // namespace user_trackbar_picture_test
