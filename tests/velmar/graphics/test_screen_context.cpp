/*
 * Draws and measures text through the current graphics context on a memory surface, then inspects
 * the ink, the returned x positions and the device state. The drawing tests share one fixture,
 * which defines a font, begins output with the page origin at device (10, 90) and ends output
 * again, so 3 VVPU make one pixel and widths can be compared in either unit. The remaining tests
 * run without that fixture and cover the draw context guards, the global draw colour, the screen
 * resolution and the font definitions kept for a document. The colour, the scale and the measuring
 * flag are global, so their values carry over from one call to the next.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "support/screen_surface.h"
#include "velmar/db/current_state.h"
#include "velmar/graphics/draw_color.h"
#include "velmar/graphics/egraphics_context_hard_gdiplus.h"
#include "velmar/graphics/gstate.h"
#include "velmar/graphics/st_draw_context.h"
#include "velmar/graphics/win_font_cache.h"
#include "win32/wingdi.h"

namespace screen_context_test {

namespace {

constexpr int kWidth = 240;
constexpr int kHeight = 120;
constexpr int16_t kTextFont = 7;
// No test defines this number, so selecting it stands for a font that the document does not know.
constexpr int16_t kUndefinedFont = 99;
// Red is the low byte of a COLORREF, so this is red and not blue.
constexpr COLORREF kRed = 0x0000FF;

// Output to a memory device at 100 percent, page origin at device (10, 90).
class ScreenContextDrawing : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The font has to be defined before text is drawn with it; assertions stop the test here
        // if either step fails.
        ASSERT_TRUE(device.DefineFont());
        ASSERT_TRUE(device.BeginOutput(10, 90));
        // At 96 pixels per inch 24 points are 24 * 96 / 72 = 32 pixels.
        context().fontState.SetFont(FONTSPEC{kTextFont, 24, 0});  // 32 pixels
    }
    void TearDown() override { device.EndOutput(); }
    // Asks the graphics state on each call, so inside a nested output it gives the inner context.
    // Output must have begun, since the pointer is used without a test.
    EGraphicsContext& context() { return *GlobalGState.GetCurrentContext(); }

    ScreenSurface device{kWidth, kHeight, kTextFont};
};

}  // namespace

TEST_F(ScreenContextDrawing, DrawStringPutsInkOnTheBaselineAtTheConvertedPoint)
{
    SetDrawColor(kRed);
    const float x = 30.0f;  // 10 pixels
    const float y = 0.0f;
    const float end = context().DrawString("HH", 2, x, y);
    // 30 VVPU are 10 pixels, plus the displacement of 10 gives 20. Vertically, y 0 falls on the
    // base at row 90.
    const int32_t deviceX = GlobalGState.VvpuToDevX(30) + GlobalGState.xDisplacement;
    const int32_t baseline = GlobalGState.yBase + GlobalGState.yDisplacement - GlobalGState.VvpuToDevY(0);
    ASSERT_EQ(deviceX, 20);
    ASSERT_EQ(baseline, 90);

    const RECT ink = device.InkBox();
    // A surface without ink gives a box whose left edge lies beyond its right edge, so the
    // position checks below would mean nothing.
    ASSERT_LE(ink.left, ink.right) << "nothing was drawn";
    EXPECT_TRUE(device.HasRedInk());
    // The capitals start just right of the point and stand on the baseline.
    EXPECT_GE(ink.left, deviceX - 1);
    EXPECT_LE(ink.left, deviceX + 6);
    EXPECT_LE(ink.bottom, baseline);
    EXPECT_GE(ink.bottom, baseline - 2);
    EXPECT_LT(ink.top, baseline - 15);
    // The answer is the x after the string, whose ink ends before it.
    const int32_t endX = GlobalGState.VvpuToDevX(int32_t(end)) + GlobalGState.xDisplacement;
    EXPECT_GT(end, x);
    EXPECT_LE(ink.right, endX + 1);
    EXPECT_GT(ink.right, deviceX + 20);
}

TEST_F(ScreenContextDrawing, RealisingTheFontFillsItsMetrics)
{
    // SetUp has merely selected the font. The first call realises it and answers true; a repeated
    // call finds the same key and answers false.
    ASSERT_TRUE(context().RealizeFont());
    const CONTEXTFONTSTATE& state = context().fontState;
    EXPECT_EQ(state.GetRealisedKey().fontId, kTextFont);
    EXPECT_EQ(state.GetRealisedKey().pointSize, 24.0f);
    EXPECT_NE(state.sizeMetrics.font, nullptr);
    EXPECT_GT(state.sizeMetrics.text.tmAscent, 20);
    // Ascent in VVPU, from the design size: three per pixel at 96 dpi,
    // scaled from the design em to 24 points.
    const double designAscent = state.designMetrics.text.tmAscent * 3.0;
    // The design em is in hundredths of a point, so 24 points count as 2400. A design ascent of
    // 100 pixels in an em of 4800 would give 100 * 3 * 2400 / 4800 = 150.
    EXPECT_EQ(state.metrics.ascent, int16_t(std::lround(designAscent * 2400.0 / state.designMetrics.emHundredths)));
    EXPECT_FALSE(context().RealizeFont());  // already realised
}

TEST_F(ScreenContextDrawing, MeasuringOnlyAnswersTheSameWidthAndDrawsNothing)
{
    const float measured = context().DrawString("Wide text", 9, 0.0f, 0.0f, true);
    EXPECT_TRUE(device.IsBlank());
    const float drawn = context().DrawString("Wide text", 9, 0.0f, 0.0f);
    EXPECT_FALSE(device.IsBlank());
    EXPECT_FLOAT_EQ(measured, drawn);
    EXPECT_GT(measured, 0.0f);

    device.Clear();
    // The global flag must have the same effect as the measuring argument: the same answer and no
    // ink.
    GlobalGState.measureOnly = 1;
    EXPECT_FLOAT_EQ(context().DrawString("Wide text", 9, 0.0f, 0.0f), measured);
    GlobalGState.measureOnly = 0;
    EXPECT_TRUE(device.IsBlank());
}

TEST_F(ScreenContextDrawing, WideTextDrawsAsUnicodeOrAsLowBytes)
{
    const WCHAR text[] = u"H\u00E9";
    const float unicode = context().DrawStringW(text, 2, 0.0f, 0.0f, false, 1);
    EXPECT_FALSE(device.IsBlank());
    device.Clear();
    const float bytes = context().DrawStringW(text, 2, 0.0f, 0.0f, false, 0);
    EXPECT_FALSE(device.IsBlank());
    EXPECT_FLOAT_EQ(unicode, bytes);  // é is one byte of the 8-bit code page
    // The narrow string holds the same byte 0xE9, so all three ways of passing the text must agree
    // on the width.
    EXPECT_FLOAT_EQ(context().DrawString("H\xE9", 2, 0.0f, 0.0f, true), bytes);
}

TEST_F(ScreenContextDrawing, EmptyTextAndBadArgumentsAnswerTheStartX)
{
    EXPECT_EQ(context().DrawString("", 0, 12.0f, 0.0f), 12.0f);
    // A null pointer with a positive count and a negative count with valid text are both answered
    // with the start x. In particular, -1 does not mean text up to its terminator.
    EXPECT_EQ(context().DrawString(nullptr, 5, 12.0f, 0.0f), 12.0f);
    EXPECT_EQ(context().DrawString("abc", -1, 12.0f, 0.0f), 12.0f);
    EXPECT_EQ(context().DrawStringW(nullptr, 3, 12.0f, 0.0f), 12.0f);
    EXPECT_TRUE(device.IsBlank());
}

TEST_F(ScreenContextDrawing, AFontWithoutDefinitionDrawsNothing)
{
    context().fontState.SetFont(FONTSPEC{kUndefinedFont, 24, 0});
    // The start x comes back unchanged, so text in an unknown font takes up no room in the layout.
    EXPECT_EQ(context().DrawString("HH", 2, 30.0f, 0.0f), 30.0f);
    EXPECT_TRUE(device.IsBlank());
}

TEST_F(ScreenContextDrawing, HiddenTextIsLeftOutOffScreen)
{
    context().fontState.SetFont(FONTSPEC{kTextFont, 24, kFontEffectHidden});
    // Hidden text has no width either, so whatever follows it would start at the same x.
    EXPECT_EQ(context().DrawString("HH", 2, 30.0f, 0.0f), 30.0f);
    EXPECT_TRUE(device.IsBlank());
}

TEST_F(ScreenContextDrawing, LetterSpacingFollowsEveryCharacterButTheLast)
{
    const float plain = context().DrawString("ab", 2, 0.0f, 0.0f, true);
    // 3 VVPU is one pixel at 96 dpi.
    const float spaced = context().DrawString("ab", 2, 0.0f, 0.0f, true, 0, 3.0f);
    // Two characters have one gap, so the width grows by one spacing of 3 and not by two. A single
    // character does not grow at all.
    EXPECT_FLOAT_EQ(spaced - plain, 3.0f);
    const float one = context().DrawString("a", 1, 0.0f, 0.0f, true, 0, 3.0f);
    EXPECT_FLOAT_EQ(one, context().DrawString("a", 1, 0.0f, 0.0f, true));
}

TEST_F(ScreenContextDrawing, WordSpacingGoesOnlyToSpacesBetweenWords)
{
    struct Case {
        const char* text;
        int spacedSpaces;
    };
    // Leading and trailing spaces get nothing. The third text has five spaces but just one between
    // the letters, so it grows by 6; the last has two there and grows by 12.
    const Case cases[] = {{"a b", 1}, {" ab  ", 0}, {"  a b  ", 1}, {"a  b", 2}};
    for (const Case& c : cases) {
        const int32_t n = int32_t(std::strlen(c.text));
        const float plain = context().DrawString(c.text, n, 0.0f, 0.0f, true);
        const float spaced = context().DrawString(c.text, n, 0.0f, 0.0f, true, 0, 0.0f, 6.0f);
        EXPECT_FLOAT_EQ(spaced - plain, 6.0f * float(c.spacedSpaces)) << '"' << c.text << '"';
    }
}

TEST_F(ScreenContextDrawing, SpacedTextIsDrawnWiderThanPlainText)
{
    context().DrawString("iii", 3, 0.0f, 0.0f, false, 0, 30.0f);
    const RECT spaced = device.InkBox();
    device.Clear();
    context().DrawString("iii", 3, 0.0f, 0.0f);
    const RECT plain = device.InkBox();
    // 30 VVPU are 10 pixels and three characters have two gaps, so the ink is 20 pixels wider.
    // Comparing ink widths cancels the side bearings at both ends.
    EXPECT_EQ((spaced.right - spaced.left) - (plain.right - plain.left), 20);
    device.Clear();
    // The last argument turns off the separate advances, and the text ends where plain text does
    // although a spacing is given.
    context().DrawString("iii", 3, 0.0f, 0.0f, false, 0, 30.0f, 0.0f, false, 0.0f, nullptr, false, true);
    EXPECT_EQ(device.InkBox().right, plain.right);  // without the advance array
}

TEST_F(ScreenContextDrawing, HitTestingFindsTheCharacterUnderThePoint)
{
    const float end = context().DrawString("HHHH", 4, 0.0f, 0.0f, true);
    // Four equal letters have equal widths, so a quarter of the end is one character.
    const float quarter = end / 4.0f;
    struct Case {
        float hitX;
        int32_t index;
    };
    // The index is the gap between characters nearest to the point, not the character that
    // contains it. 1.75 widths lies in the second letter but closer to its right edge, which gives
    // 2; a point beyond the end gives the character count, 4.
    const Case cases[] = {{quarter * 0.25f, 0}, {quarter * 1.75f, 2}, {end + 50.0f, 4}};
    for (const Case& c : cases) {
        // A value that no case expects, so an index left unwritten would fail the check.
        int32_t index = -7;
        EXPECT_FLOAT_EQ(context().DrawString("HHHH", 4, 0.0f, 0.0f, false, 0, 0.0f, 0.0f, true, c.hitX, &index), end);
        EXPECT_EQ(index, c.index) << c.hitX;
    }
    EXPECT_TRUE(device.IsBlank());
    int32_t index = 5;
    // The point at 10 lies left of the text, which starts at 20. The index becomes -1 and the
    // answer is the start x instead of the end.
    EXPECT_EQ(context().DrawString("HHHH", 4, 20.0f, 0.0f, false, 0, 0.0f, 0.0f, true, 10.0f, &index), 20.0f);
    EXPECT_EQ(index, -1);
}

TEST_F(ScreenContextDrawing, TextAlignmentIsSetOnTheDeviceAndAnswersThePrevious)
{
    // Beginning output leaves the device on baseline alignment, and each change answers the value
    // it replaced, so a caller can put it back.
    EXPECT_EQ(context().SetTextAlign(TA_TOP | TA_LEFT), UINT(TA_BASELINE));
    EXPECT_EQ(GetTextAlign(device.dc), UINT(TA_TOP | TA_LEFT));
    EXPECT_EQ(context().SetTextAlign(TA_BASELINE), UINT(TA_TOP | TA_LEFT));
}

TEST_F(ScreenContextDrawing, NestedOutputReturnsToTheOuterDevice)
{
    MemorySurface inner{kWidth, kHeight};
    // The outer scale is changed first, so the 50 seen inside the nested output must come from its
    // own argument.
    GlobalGState.SetScale(200.0f, true, true);
    ASSERT_TRUE(GlobalGState.BeginOutputToDC(inner.dc, 50.0f, kOutputOffscreen, false));
    EXPECT_EQ(context().GetDeviceHandle(), inner.dc);
    EXPECT_EQ(GlobalGState.GetScale(), 50.0f);
    // Ends the inner output alone; the outer one stays active and its device is current again.
    GlobalGState.EndOutput();
    EXPECT_EQ(context().GetDeviceHandle(), device.dc);
    EXPECT_EQ(GlobalGState.GetOutputKind(), kOutputOffscreen);
    EXPECT_EQ(GetObjectType(inner.dc), DWORD(OBJ_MEMDC));  // the caller's DC is left alone
}

// With a device already attached the guard lends that one and saves no further state, so the depth
// stays the same inside and after the block.
TEST_F(ScreenContextDrawing, ADrawContextGuardUsesTheAttachedDevice)
{
    const int32_t depth = ScreenGraphicsContext.GetStateDepth();
    {
        StDrawEDC guard;
        EXPECT_EQ(guard.GetHDC(), device.dc);
        EXPECT_EQ(ScreenGraphicsContext.GetStateDepth(), depth);
    }
    EXPECT_EQ(ScreenGraphicsContext.GetStateDepth(), depth);
}

TEST(ScreenContextGuards, ADrawContextGuardAcquiresAndReleasesTheScreen)
{
    // The test depends on no output being active; with a device attached the guard would have
    // nothing to acquire or release.
    ASSERT_FALSE(ScreenGraphicsContext.HasDevice());
    {
        StDrawEDC guard;
        EXPECT_TRUE(ScreenGraphicsContext.HasDevice());
        EXPECT_NE(guard.GetHDC(), nullptr);
        // The guard holds the lent device context: the context lends no second.
        EXPECT_EQ(::SetTextAlign(guard.GetHDC(), TA_BASELINE), UINT(TA_BASELINE));
        EXPECT_EQ(ScreenGraphicsContext.GetDeviceHandle(), nullptr);
    }
    {
        StDrawContext guard;
        EXPECT_EQ(ScreenGraphicsContext.SetTextAlign(TA_TOP), UINT(TA_BASELINE));
    }
    EXPECT_FALSE(ScreenGraphicsContext.HasDevice());
    // Once the guard is gone there is no device to change, and the context reports this with the
    // error value of GDI.
    EXPECT_EQ(ScreenGraphicsContext.SetTextAlign(TA_TOP), UINT(GDI_ERROR));
}

TEST(DrawColor, IsSetOnlyWhenItChanges)
{
    // Starts as a value that is not black, so the check proves that the call wrote 0.
    COLORREF colour = 1;
    GetDrawColor(&colour);
    EXPECT_EQ(colour, 0u);
    // The answer tells whether the colour changed: setting black on black gives false, red on
    // black gives true.
    EXPECT_FALSE(SetDrawColor(0));
    EXPECT_TRUE(SetDrawColor(kRed));
    GetDrawColor(&colour);
    EXPECT_EQ(colour, kRed);
    colour = 0;
    // The draw colour must also have reached the screen context, which keeps a colour that can be
    // asked for separately.
    ScreenGraphicsContext.GetColor(&colour);
    EXPECT_EQ(colour, kRed);
    EXPECT_FALSE(SetDrawColor(kRed));
    GetDrawColor(nullptr);
    // Back to black, because the colour is global and would otherwise stay red for later tests.
    EXPECT_TRUE(SetDrawColor(0));
}

TEST(ScreenResolution, IsThePlatformsLogicalInch)
{
    EXPECT_EQ(ScreenPixelsPerInch(), 96);
}

TEST(FontDefinitions, AreKeptPerDocumentAndDropped)
{
    // Definitions are added under a document number but looked up by font number alone, so the
    // current document is used for both.
    const int16_t document = CurrentDocumentNumber;
    ASSERT_TRUE(WindowsFontCache.AddFontDocRec(document, 3, 0x2000, 0x20, "DejaVu Sans"));
    FontDocRec record{};
    ASSERT_TRUE(WindowsFontCache.FindFontDocRec(3, &record));
    EXPECT_STREQ(record.name, "DejaVu Sans");
    EXPECT_EQ(record.fontInfo[1], 0x20);
    // A face name has room for 31 characters and a terminator. This one has 38 and is refused, not
    // cut short.
    EXPECT_FALSE(WindowsFontCache.AddFontDocRec(document, 4, 0x2000, 0, "A face name far longer than thirty-one"));
    EXPECT_FALSE(WindowsFontCache.AddFontDocRec(document, 4, 0x2000, 0, nullptr));
    ForgetDocumentFont(3);
    EXPECT_FALSE(WindowsFontCache.FindFontDocRec(3, &record));
    // Defined again so that dropping the whole document has something to remove.
    ASSERT_TRUE(WindowsFontCache.AddFontDocRec(document, 3, 0x2000, 0, "DejaVu Sans"));
    ForgetDocumentFonts(document);
    // A null record asks just whether the definition exists.
    EXPECT_FALSE(WindowsFontCache.FindFontDocRec(3, nullptr));
}

}  // namespace screen_context_test
