#include <gtest/gtest.h>

#include <algorithm>

#include "velmar/db/current_state.h"
#include "velmar/graphics/draw_color.h"
#include "velmar/graphics/egraphics_context_hard_gdiplus.h"
#include "velmar/graphics/gstate.h"
#include "velmar/graphics/win_font_cache.h"
#include "velmar/util/platform_services.h"
#include "win32/wingdi.h"

namespace {

constexpr int kWidth = 200;
constexpr int kHeight = 100;
constexpr int16_t kFont = 5;

// Draws through the screen context into a white memory device, page origin
// at the device's top-left corner.
class ContextText : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved = GlobalGState;
        dc = CreateCompatibleDC(nullptr);
        bitmap = CreateCompatibleBitmap(dc, kWidth, kHeight);
        previous = SelectObject(dc, bitmap);
        PatBlt(dc, 0, 0, kWidth, kHeight, WHITENESS);
        ASSERT_TRUE(WindowsFontCache.AddFontDocRec(CurrentDocumentNumber, kFont, 0x2001, 0, "DejaVu Sans"));
        GlobalGState.SetScaleXY(100.0f, 100.0f, false, true);
        ASSERT_TRUE(GlobalGState.BeginOutputToDC(dc, 100.0f, kOutputOffscreen, false));
        GlobalGState.SetHardDisplacement(0, 0);
        GlobalGState.SetDeviceYBase(0);
        GlobalGState.GetCurrentContext()->fontState.SetFont(FONTSPEC{kFont, 18, 0});  // 24 pixels
    }
    void TearDown() override
    {
        while (ScreenGraphicsContext.HasDevice())
            GlobalGState.EndOutput();
        DropFontCacheEntry(kFont);
        GlobalGState = saved;
        ScreenGraphicsContext.fontState.Reset();
        SelectObject(dc, previous);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }

    // The box of every pixel that is not white; left > right when none.
    RECT InkBox() const
    {
        RECT box{kWidth, kHeight, -1, -1};
        int width = 0, height = 0, stride = 0;
        const BYTE* pixels = StvGdiGetSurfacePixels(dc, &width, &height, &stride);
        for (int y = 0; pixels && y < height; ++y) {
            const uint32_t* row = reinterpret_cast<const uint32_t*>(pixels + y * stride);
            for (int x = 0; x < width; ++x) {
                if ((row[x] & 0x00FFFFFFu) != 0x00FFFFFFu) {
                    box.left = std::min<LONG>(box.left, x);
                    box.top = std::min<LONG>(box.top, y);
                    box.right = std::max<LONG>(box.right, x);
                    box.bottom = std::max<LONG>(box.bottom, y);
                }
            }
        }
        return box;
    }
    void Clear() { PatBlt(dc, 0, 0, kWidth, kHeight, WHITENESS); }

    GState saved;
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ previous = nullptr;
};

}  // namespace

TEST_F(ContextText, DrawStringAtHangsTextFromTheTopOrStandsItOnTheBaseline)
{
    const UINT before = ScreenGraphicsContext.SetTextAlign(TA_RIGHT | TA_BOTTOM);
    EXPECT_EQ(DrawStringAt(20, 40, "HH", 2, 1, 0, false, false), UINT(TA_RIGHT | TA_BOTTOM));
    RECT ink = InkBox();
    ASSERT_LE(ink.left, ink.right) << "nothing drawn";
    EXPECT_GE(ink.top, 40);  // top-aligned: the capitals hang below the point
    EXPECT_LE(ink.top, 40 + 8);
    EXPECT_GE(ink.left, 19);
    EXPECT_LE(ink.left, 26);
    // The alignment the device had is given back.
    EXPECT_EQ(ScreenGraphicsContext.SetTextAlign(before), UINT(TA_RIGHT | TA_BOTTOM));

    Clear();
    DrawStringAt(20, 40, "HH", 2, 0, 0, false, false);
    ink = InkBox();
    ASSERT_LE(ink.left, ink.right);
    EXPECT_LE(ink.bottom, 40);  // baseline-aligned: the capitals stand on the point
    EXPECT_GE(ink.bottom, 38);
}

TEST_F(ContextText, Utf8TextDrawsLikeTheSameCodePageText)
{
    DrawStringAt(10, 30, "Caf\xe9", 4, 0, 0, false, false);
    const RECT ansi = InkBox();
    Clear();
    DrawStringAt(10, 30, "Caf\xc3\xa9", 5, 0, 0, true, false);
    const RECT utf8 = InkBox();
    ASSERT_LE(ansi.left, ansi.right);
    EXPECT_EQ(ansi.left, utf8.left);
    EXPECT_EQ(ansi.right, utf8.right);
    EXPECT_EQ(ansi.top, utf8.top);
}

TEST_F(ContextText, LinesGoToTheCurrentContextsDevice)
{
    DrawLineOnContext(5, 50, 150, 50);
    const RECT ink = InkBox();
    ASSERT_LE(ink.left, ink.right);
    EXPECT_EQ(ink.top, 50);
    EXPECT_EQ(ink.bottom, 50);
    EXPECT_GE(ink.right, 148);
}
