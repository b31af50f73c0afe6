// Clipping of the screen context: ClipSet narrows the clip of the graphics
// object to a page rectangle, ClipRestore brings back exactly the clip
// before it, and the device context the context lends out follows it.
#include <gtest/gtest.h>

#include <ostream>

#include "support/screen_surface.h"
#include "velmar/graphics/display_list.h"
#include "velmar/graphics/dldata.h"
#include "velmar/graphics/egraphics_context_hard_gdiplus.h"
#include "velmar/graphics/gstate.h"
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

namespace context_clip_test {

namespace {

constexpr int kWidth = 240;
constexpr int kHeight = 120;
constexpr int16_t kTextFont = 7;

// Output to a white memory device at 100 percent (3 VVPU per pixel), page
// origin at device (10, 90).
class ContextClip : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(surface.BeginOutput(10, 90)); }
    void TearDown() override { surface.EndOutput(); }
    EGraphicsContext& context() { return *GlobalGState.GetCurrentContext(); }

    // The clip box of the device context the context lends out.
    RECT ClipBox() const
    {
        RECT box{-1, -1, -1, -1};
        HDC lent = ScreenGraphicsContext.GetDeviceHandle();
        GetClipBox(lent, &box);
        ScreenGraphicsContext.ReleaseDeviceHandle(lent);
        return box;
    }
    // Paints the whole surface black through the lent device context.
    void PaintEverything()
    {
        const RECT all{0, 0, kWidth, kHeight};
        HDC lent = ScreenGraphicsContext.GetDeviceHandle();
        FillRect(lent, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        ScreenGraphicsContext.ReleaseDeviceHandle(lent);
    }
    // The box of every pixel that is not white (right and bottom outside);
    // all zero when there is none.
    RECT InkBox() const
    {
        const RECT ink = surface.InkBox();
        return ink.left > ink.right ? RECT{0, 0, 0, 0} : RECT{ink.left, ink.top, ink.right + 1, ink.bottom + 1};
    }

    ScreenSurface surface{kWidth, kHeight, kTextFont};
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
    ASSERT_TRUE(surface.DefineFont());
    context().ClipSet(ERECT(0, 0, 60, -60));
    context().fontState.SetFont(FONTSPEC{kTextFont, 24, 0});
    ASSERT_TRUE(context().RealizeFont());
    const HGDIOBJ realised = GetCurrentObject(surface.dc, OBJ_FONT);
    SetTextColor(surface.dc, 0x0000FF);
    context().SetTextAlign(TA_TOP | TA_LEFT);

    context().ClipRestore();
    EXPECT_EQ(ClipBox(), wholeSurface);
    EXPECT_EQ(GetCurrentObject(surface.dc, OBJ_FONT), realised);
    EXPECT_EQ(GetTextColor(surface.dc), COLORREF(0x0000FF));
    EXPECT_EQ(GetTextAlign(surface.dc), UINT(TA_TOP | TA_LEFT));
}

TEST_F(ContextClip, ARestoreWithoutAClipLeavesTheClipAlone)
{
    IntersectClipRect(surface.dc, 5, 6, 50, 60);
    context().ClipRestore();
    EXPECT_EQ(ClipBox(), (RECT{5, 6, 50, 60}));
    EXPECT_EQ(ScreenGraphicsContext.GetClipDepth(), 0);
    context().ClipSet(ERECT(0, 0, 60, -60));  // device (10, 90, 30, 110)
    context().ClipRestore();
    context().ClipRestore();
    EXPECT_EQ(ClipBox(), (RECT{5, 6, 50, 60}));
}

TEST_F(ContextClip, ARegionNarrowsTheClipToWhereBothMeet)
{
    context().ClipSet(ERECT(0, 0, 300, -60));  // device (10, 90, 110, 110)
    HRGN region = CreateRectRgn(50, 0, 200, 100);
    EXPECT_EQ(ScreenGraphicsContext.SelectClipRegion(&region), SIMPLEREGION);
    DeleteObject(region);
    EXPECT_EQ(ClipBox(), (RECT{50, 90, 110, 100}));
    PaintEverything();
    EXPECT_EQ(InkBox(), (RECT{50, 90, 110, 100}));
    context().ClipRestore();
    EXPECT_EQ(ClipBox(), (RECT{10, 90, 110, 110}));
    context().ClipRestore();
    EXPECT_EQ(ClipBox(), wholeSurface);
}

TEST_F(ContextClip, ClipsAreRecordedAndReplayedThroughTheDevice)
{
    DISPLIST list;
    list.StartRecording(100.0f);
    context().ClipSet(ERECT(30, 0, 90, -60));
    context().ClipRestore();
    list.StopRecording();
    ASSERT_EQ(list.GetRecordCount(), 2);
    ASSERT_EQ(list.GetRecord(0)->type, kDLClipSet);
    EXPECT_EQ(static_cast<const DLDATA_CLIP_SET*>(list.GetRecord(0))->rect, ERECT(30, 0, 90, -60));
    EXPECT_EQ(list.GetRecord(1)->type, kDLClipRestore);

    // Played back, the clip is set and given back again.
    list.PlayDisplayList(100.0f, 0, false, 0, false);
    EXPECT_EQ(ScreenGraphicsContext.GetClipDepth(), 0);
    EXPECT_EQ(ClipBox(), wholeSurface);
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

}  // namespace context_clip_test
