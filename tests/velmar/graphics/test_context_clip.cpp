// Clipping of the screen context: ClipSet narrows the device's clip to a page
// rectangle, ClipRestore brings back exactly the clip before it.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>

#include "velmar/db/current_state.h"
#include "velmar/graphics/egraphics_context_hard_gdiplus.h"
#include "velmar/graphics/gstate.h"
#include "velmar/graphics/win_font_cache.h"
#include "win32/wingdi.h"

// Internal to this file: other test files may compare rectangles their own way.
static bool operator==(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

static std::ostream& operator<<(std::ostream& out, const RECT& r)
{
    return out << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}

namespace {

constexpr int kWidth = 240;
constexpr int kHeight = 120;
constexpr int16_t kTextFont = 7;

// Output to a white memory device at 100 percent (3 VVPU per pixel), page
// origin at device (10, 90).
class ContextClip : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved = GlobalGState;
        dc = CreateCompatibleDC(nullptr);
        bitmap = CreateCompatibleBitmap(dc, kWidth, kHeight);
        previousBitmap = SelectObject(dc, bitmap);
        PatBlt(dc, 0, 0, kWidth, kHeight, WHITENESS);
        GlobalGState.SetScaleXY(100.0f, 100.0f, false, true);
        ASSERT_TRUE(GlobalGState.BeginOutputToDC(dc, 100.0f, kOutputOffscreen, false));
        GlobalGState.SetHardDisplacement(10, 0);
        GlobalGState.SetDeviceYBase(90);
    }
    void TearDown() override
    {
        while (ScreenGraphicsContext.GetClipDepth() > 0)
            ScreenGraphicsContext.ClipRestore();
        while (ScreenGraphicsContext.HasDevice())
            GlobalGState.EndOutput();
        DropFontCacheEntry(kTextFont);
        GlobalGState = saved;
        ScreenGraphicsContext.fontState.Reset();
        SelectObject(dc, previousBitmap);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    EGraphicsContext& context() { return *GlobalGState.GetCurrentContext(); }

    RECT ClipBox() const
    {
        RECT box{-1, -1, -1, -1};
        GetClipBox(dc, &box);
        return box;
    }
    // Paints the whole surface black through the device's clip.
    void PaintEverything()
    {
        const RECT all{0, 0, kWidth, kHeight};
        FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    }
    // The box of every pixel that is not white (right and bottom outside);
    // all zero when there is none.
    RECT InkBox() const
    {
        RECT box{kWidth, kHeight, 0, 0};
        int width = 0, height = 0, stride = 0;
        const BYTE* pixels = StvGdiGetSurfacePixels(dc, &width, &height, &stride);
        for (int y = 0; pixels && y < height; ++y) {
            const uint32_t* row = reinterpret_cast<const uint32_t*>(pixels + y * stride);
            for (int x = 0; x < width; ++x) {
                if ((row[x] & 0x00FFFFFFu) != 0x00FFFFFFu) {
                    box.left = std::min<LONG>(box.left, x);
                    box.top = std::min<LONG>(box.top, y);
                    box.right = std::max<LONG>(box.right, x + 1);
                    box.bottom = std::max<LONG>(box.bottom, y + 1);
                }
            }
        }
        return box.right > box.left ? box : RECT{0, 0, 0, 0};
    }

    GState saved;
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ previousBitmap = nullptr;
    const RECT wholeSurface{0, 0, kWidth, kHeight};
};

}  // namespace

TEST_F(ContextClip, LimitsDrawingToTheRectangleInDevicePixels)
{
    // x 30..90 VVPU is device 20..40; y 0..-60 is device 90..110.
    context().ClipSet(ERECT(30, 0, 90, -60));
    EXPECT_EQ(ScreenGraphicsContext.GetClipDepth(), 1);
    PaintEverything();
    EXPECT_EQ(InkBox(), (RECT{20, 90, 40, 110}));

    context().ClipRestore();
    EXPECT_EQ(ScreenGraphicsContext.GetClipDepth(), 0);
    PaintEverything();
    EXPECT_EQ(InkBox(), wholeSurface);
}

TEST_F(ContextClip, NestedClipsNarrowAndComeBackInTurn)
{
    context().ClipSet(ERECT(0, 0, 300, -60));     // device (10, 90, 110, 110)
    EXPECT_EQ(ClipBox(), (RECT{10, 90, 110, 110}));
    context().ClipSet(ERECT(150, 30, 450, -30));  // device (60, 80, 160, 100)
    EXPECT_EQ(ClipBox(), (RECT{60, 90, 110, 100}));
    EXPECT_EQ(ScreenGraphicsContext.GetClipDepth(), 2);

    context().ClipRestore();
    EXPECT_EQ(ClipBox(), (RECT{10, 90, 110, 110}));
    context().ClipRestore();
    EXPECT_EQ(ClipBox(), wholeSurface);
    EXPECT_EQ(ScreenGraphicsContext.GetClipDepth(), 0);
}

TEST_F(ContextClip, ARectangleOutsideTheClipDrawsNothingAndRestoresExactly)
{
    context().ClipSet(ERECT(0, 0, 60, -60));
    context().ClipSet(ERECT(300, 0, 360, -60));
    PaintEverything();
    EXPECT_EQ(InkBox(), (RECT{0, 0, 0, 0}));
    context().ClipRestore();
    PaintEverything();
    EXPECT_EQ(InkBox(), (RECT{10, 90, 30, 110}));
    context().ClipRestore();
    PaintEverything();
    EXPECT_EQ(InkBox(), wholeSurface);
}

TEST_F(ContextClip, RestoringKeepsWhatWasChangedInsideTheClip)
{
    ASSERT_TRUE(WindowsFontCache.AddFontDocRec(CurrentDocumentNumber, kTextFont, 0x2001, 0, "DejaVu Sans"));
    context().ClipSet(ERECT(0, 0, 60, -60));
    context().fontState.SetFont(FONTSPEC{kTextFont, 24, 0});
    ASSERT_TRUE(context().RealizeFont());
    const HGDIOBJ realised = GetCurrentObject(dc, OBJ_FONT);
    SetTextColor(dc, 0x0000FF);
    context().SetTextAlign(TA_TOP | TA_LEFT);

    context().ClipRestore();
    EXPECT_EQ(ClipBox(), wholeSurface);
    EXPECT_EQ(GetCurrentObject(dc, OBJ_FONT), realised);
    EXPECT_EQ(GetTextColor(dc), COLORREF(0x0000FF));
    EXPECT_EQ(GetTextAlign(dc), UINT(TA_TOP | TA_LEFT));
}

TEST_F(ContextClip, ARestoreWithoutAClipLeavesTheClipAlone)
{
    IntersectClipRect(dc, 5, 6, 50, 60);
    context().ClipRestore();
    EXPECT_EQ(ClipBox(), (RECT{5, 6, 50, 60}));
    EXPECT_EQ(ScreenGraphicsContext.GetClipDepth(), 0);
}

TEST(ContextClipWithoutDevice, SetsAndRestoresNothing)
{
    ASSERT_FALSE(ScreenGraphicsContext.HasDevice());
    EXPECT_EQ(ScreenGraphicsContext.DeviceClipSet(ERECT(0, 0, 30, -30)), 0);
    ScreenGraphicsContext.ClipSet(ERECT(0, 0, 30, -30));
    EXPECT_EQ(ScreenGraphicsContext.GetClipDepth(), 0);
    ScreenGraphicsContext.ClipRestore();
    EXPECT_EQ(ScreenGraphicsContext.GetClipDepth(), 0);
}
