// The paint context: scales set for a scope and the enclosing ones given
// back, the screen device acquired only when the context has none, and the
// five lines of a preview staff drawn where they are asked for.
#include "stv/ui/stv_paint.h"

#include <gtest/gtest.h>

#include "support/graphics_state_guard.h"
#include "velmar/graphics/draw_color.h"
#include "velmar/graphics/egraphics_context.h"
#include "velmar/graphics/egraphics_context_hard_gdiplus.h"
#include "velmar/graphics/gstate.h"
#include "win32/wingdi.h"

// Each paint sets the scale and the font scaling when it is constructed and puts back what it
// found when its block ends. The values 100, 50 and 25 all differ, so falling back to a default
// instead of the enclosing 50 would show.
TEST(PaintContext, NestedPaintsRestoreTheEnclosingScalesNotTheDefaults)
{
    GraphicsStateGuard guard;
    GlobalGState.SetScale(100.0f, true, true);
    GlobalGState.SetFontScaling(100.0f, true);
    {
        STVPAINT outer(50.0f);
        EXPECT_FLOAT_EQ(GlobalGState.GetScale(), 50.0f);
        EXPECT_FLOAT_EQ(GlobalGState.GetFontScaling(), 50.0f);
        {
            STVPAINT inner(25.0f);
            EXPECT_FLOAT_EQ(GlobalGState.GetScale(), 25.0f);
        }
        EXPECT_FLOAT_EQ(GlobalGState.GetScale(), 50.0f);
        EXPECT_FLOAT_EQ(GlobalGState.GetFontScaling(), 50.0f);
        {
            STVPAINT ignored(0.0f);  // a zero scale changes nothing
            EXPECT_FLOAT_EQ(GlobalGState.GetScale(), 50.0f);
        }
    }
    EXPECT_FLOAT_EQ(GlobalGState.GetScale(), 100.0f);
    EXPECT_FLOAT_EQ(GlobalGState.GetFontScaling(), 100.0f);
}

TEST(PaintContext, TheScreenDeviceIsAcquiredOnlyWhenTheContextHasNone)
{
    GraphicsStateGuard guard;
    EGraphicsContext* context = GlobalGState.GetCurrentContext();
    ASSERT_NE(context, nullptr);
    // With a device already held the paint would have nothing to acquire, and the first half of
    // the test would check nothing.
    if (context->HasDevice())
        GTEST_SKIP() << "the current context holds a device already";
    {
        STVPAINT paint;
        EXPECT_TRUE(paint.AcquiredScreenDevice());
        EXPECT_TRUE(context->HasDevice());
    }
    EXPECT_FALSE(context->HasDevice());
    // Inside a paint that holds a device nothing is acquired or released.
    ASSERT_TRUE(context->AcquireScreenDC(100.0f));
    {
        // This paint finds the device that the test acquired, so it does not own it and must leave
        // it in place at its end. The test releases it itself.
        STVPAINT paint(200.0f);
        EXPECT_FALSE(paint.AcquiredScreenDevice());
    }
    EXPECT_TRUE(context->HasDevice());
    context->ReleaseScreenDC();
}

TEST(PaintContext, APaintThatTookTheScreenDeviceGivesBackWhatADeviceUnitIs)
{
    GraphicsStateGuard guard;
    EGraphicsContext* context = GlobalGState.GetCurrentContext();
    ASSERT_NE(context, nullptr);
    if (context->HasDevice())
        GTEST_SKIP() << "the current context holds a device already";
    GraphicsStateGuard::OneDeviceUnitPerVvpu();
    // The difference of two conversions leaves out any offset of the origin and measures the scale
    // alone.
    const int32_t oneHundred = GlobalGState.VvpuToDevX(100) - GlobalGState.VvpuToDevX(0);
    ASSERT_EQ(oneHundred, 100);
    {
        STVPAINT paint(100.0f);
        EXPECT_TRUE(paint.AcquiredScreenDevice());
    }
    // Taking the screen device may change the resolution on which the conversions rest. Both axes
    // must be back at 288, with 100 units again giving 100 device units, or later drawing would
    // come out at another size.
    EXPECT_EQ(ScreenGraphicsContext.deviceResolutionX, 288);
    EXPECT_EQ(ScreenGraphicsContext.deviceResolutionY, 288);
    EXPECT_EQ(GlobalGState.VvpuToDevX(100) - GlobalGState.VvpuToDevX(0), 100);
    EXPECT_EQ(GlobalGState.VvpuToDevY(100) - GlobalGState.VvpuToDevY(0), 100);
}

TEST(PaintContext, TheColourGuardMakesTheEnclosingColourCurrentAgain)
{
    SetDrawColor(RGB(10, 20, 30));
    {
        DrawColorGuard guard;
        SetDrawColor(RGB(200, 0, 0));
    }
    COLORREF colour = 0;
    GetDrawColor(&colour);
    EXPECT_EQ(colour, RGB(10, 20, 30));
    // The draw colour is global too, so it is left black for the tests that follow.
    SetDrawColor(RGB(0, 0, 0));
}

TEST(PaintContext, PreviewStaffLinesStartAtTheTopOrAreCentred)
{
    GraphicsStateGuard guard;
    GlobalGState.SetScale(100.0f, true, true);
    const int32_t space = GlobalGState.VvpuToDevY(24);
    // The spacing must exceed one pixel, or the point half way between two lines would fall on a
    // line.
    ASSERT_GT(space, 1);
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    // Made from the screen's device, because a new memory device holds a monochrome bitmap and one
    // compatible with that could not hold colours.
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 200, 200);
    ReleaseDC(nullptr, screen);
    HGDIOBJ old = SelectObject(dc, bitmap);
    PatBlt(dc, 0, 0, 200, 200, WHITENESS);
    struct Case {
        int32_t top;
        int32_t bottom;
        int32_t expectedTop;
    };
    // A bottom of 0 means that the staff starts at the given top, so 10 stays 10. Otherwise it is
    // centred: between 20 and 150 the middle is 85, and the first of five lines lies two spaces
    // above it, which puts the third line on 85.
    for (const Case& c : {Case{10, 0, 10}, Case{20, 150, (20 + 150) / 2 - 2 * space}}) {
        SCOPED_TRACE(c.bottom);
        PatBlt(dc, 0, 0, 200, 200, WHITENESS);
        EXPECT_EQ(DrawPreviewStaffLines(dc, c.top, c.bottom, 5, 180), c.expectedTop);
        for (int line = 0; line < 5; ++line)
            EXPECT_EQ(GetPixel(dc, 100, c.expectedTop + line * space), RGB(0, 0, 0)) << line;
        EXPECT_EQ(GetPixel(dc, 100, c.expectedTop + space / 2), RGB(255, 255, 255));
        EXPECT_EQ(GetPixel(dc, 190, c.expectedTop), RGB(255, 255, 255)) << "the lines end at the right x";
    }
    // The bitmap is taken out of the device first, since GDI does not delete a bitmap that is
    // still selected.
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
}
