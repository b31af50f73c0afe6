/*
 * Draws text and lines through the current graphics context into an in-memory surface and checks
 * the bounding box of the ink, so the expectations are pixel positions and small ranges rather
 * than whole images. The fixture defines the font, opens the output and then selects that font,
 * and it closes the output after the test. A test that draws twice clears the surface in between,
 * so that the second box measures the second drawing alone.
 */
#include <gtest/gtest.h>

#include "support/screen_surface.h"
#include "velmar/graphics/egraphics_context_hard_gdiplus.h"
#include "velmar/graphics/gstate.h"
#include "velmar/graphics/platform_text.h"
#include "velmar/util/platform_services.h"
#include "win32/wingdi.h"

namespace context_text_test {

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
        ASSERT_TRUE(surface.DefineFont());
        ASSERT_TRUE(surface.BeginOutput(0, 0));
        GlobalGState.GetCurrentContext()->fontState.SetFont(FONTSPEC{kFont, 18, 0});  // 24 pixels
    }
    void TearDown() override { surface.EndOutput(); }

    ScreenSurface surface{kWidth, kHeight, kFont};
};

}  // namespace

TEST_F(ContextText, DrawStringAtHangsTextFromTheTopOrStandsItOnTheBaseline)
{
    // Neither alignment drawn with here is right or bottom, so getting this pair back proves a
    // restore and not a coincidence.
    const UINT before = ScreenGraphicsContext.SetTextAlign(TA_RIGHT | TA_BOTTOM);
    EXPECT_EQ(DrawStringAt(20, 40, "HH", 2, 1, 0, false, false), UINT(TA_RIGHT | TA_BOTTOM));
    RECT ink = surface.InkBox();
    // An empty box has left beyond right, and its other edges would mean nothing.
    ASSERT_LE(ink.left, ink.right) << "nothing drawn";
    EXPECT_GE(ink.top, 40);  // top-aligned: the capitals hang below the point
    EXPECT_LE(ink.top, 40 + 8);
    EXPECT_GE(ink.left, 19);
    EXPECT_LE(ink.left, 26);
    // The alignment the device had is given back.
    EXPECT_EQ(ScreenGraphicsContext.SetTextAlign(before), UINT(TA_RIGHT | TA_BOTTOM));

    surface.Clear();
    DrawStringAt(20, 40, "HH", 2, 0, 0, false, false);
    ink = surface.InkBox();
    ASSERT_LE(ink.left, ink.right);
    EXPECT_LE(ink.bottom, 40);  // baseline-aligned: the capitals stand on the point
    EXPECT_GE(ink.bottom, 38);
}

TEST_F(ContextText, Utf8TextDrawsLikeTheSameCodePageText)
{
    DrawStringAt(10, 30, "Caf\xe9", 4, 0, 0, false, false);
    const RECT ansi = surface.InkBox();
    surface.Clear();
    // The count is in bytes: the accented letter takes one byte in the code page and two in UTF-8,
    // hence 5 against 4.
    DrawStringAt(10, 30, "Caf\xc3\xa9", 5, 0, 0, true, false);
    const RECT utf8 = surface.InkBox();
    ASSERT_LE(ansi.left, ansi.right);
    EXPECT_EQ(ansi.left, utf8.left);
    EXPECT_EQ(ansi.right, utf8.right);
    EXPECT_EQ(ansi.top, utf8.top);
}

TEST_F(ContextText, LinesGoToTheCurrentContextsDevice)
{
    DrawLineOnContext(5, 50, 150, 50);
    const RECT ink = surface.InkBox();
    ASSERT_LE(ink.left, ink.right);
    EXPECT_EQ(ink.top, 50);
    EXPECT_EQ(ink.bottom, 50);
    EXPECT_GE(ink.right, 148);
}

}  // namespace context_text_test
