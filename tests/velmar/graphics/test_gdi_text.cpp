// The GDI context's text: characters at a point and at device coordinates,
// strings with letter and word spacing, kerning, hit testing, UTF-8, the
// fixed advance buffer and glyph bounds, on a white memory device.
#include "velmar/graphics/egraphics_context_hard_gdi.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/graphics_state_guard.h"
#include "support/screen_surface.h"
#include "velmar/db/current_state.h"
#include "velmar/graphics/draw_bounds.h"
#include "velmar/graphics/gstate.h"
#include "velmar/graphics/platform_text.h"
#include "velmar/graphics/win_font_cache.h"
#include "velmar/util/platform_services.h"
#include "win32/wingdi.h"

namespace gdi_text_test {

namespace {

constexpr int kWidth = 240;
constexpr int kHeight = 80;
constexpr int16_t kTextFont = 7;
// The fixture registers kTextFont alone, so this number names a font with no record to realise a
// face from.
constexpr int16_t kUndefinedFont = 98;
constexpr COLORREF kRed = RGB(255, 0, 0);

// The context bound to a white memory device at 100 percent (three VVPU a
// pixel), page (0, 0) at device (10, 60), 24-point DejaVu Sans in red.
class GdiContextText : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The font is registered for the current document before SetFont names it by number, and
        // TearDown forgets it again so that other tests don't inherit it.
        ASSERT_TRUE(WindowsFontCache.AddFontDocRec(CurrentDocumentNumber, kTextFont, 0x2001, 0, "DejaVu Sans"));
        ASSERT_TRUE(context.AttachDeviceDC(surface.dc, 100.0f, false));
        // The displacement adds ten device pixels to x, and page y counts upwards from device row
        // 60. Page (30, 0) is therefore device (20, 60).
        GlobalGState.SetHardDisplacement(10, 0);
        GlobalGState.SetDeviceYBase(60);
        context.DeviceSetColor(kRed);
        context.fontState.SetFont(FONTSPEC{kTextFont, 24, 0});
    }
    void TearDown() override
    {
        while (context.HasDevice())
            context.DetachDeviceDC();
        ForgetDocumentFont(kTextFont);
    }
    // The string is laid out from x = 0 in measuring mode, so the end position returned and the
    // width reported must be the same number. Tests compare two such widths to isolate spacing or
    // kerning.
    float Measure(const std::string& text, float letter = 0.0f, float word = 0.0f)
    {
        // A width can't be negative, so a value never written would fail the comparison with the
        // end position.
        float width = -1.0f;
        const float end = context.DeviceString(text.data(), int32_t(text.size()), 0.0f, 0.0f, 0, true, 0, &width,
                                               letter, word, false, 0.0f, nullptr, false, false);
        EXPECT_FLOAT_EQ(end, width);
        return width;
    }

    GraphicsStateGuard guard;
    MemorySurface surface{kWidth, kHeight};
    EGraphicsContextHardGDI context;
};

}  // namespace

TEST_F(GdiContextText, ACharacterIsDrawnOnTheBaselineAndAnswersItsAdvance)
{
    const float end = context.DeviceChar('H', 30.0f, 0.0f, 0.0f, 1, false);
    const RECT ink = surface.InkBox();
    ASSERT_LE(ink.left, ink.right);
    EXPECT_TRUE(surface.HasRedInk());
    // An H has no descender, so its lowest ink must lie on the baseline row 60 or up to two rows
    // above it.
    EXPECT_LE(ink.bottom, 60);
    EXPECT_GE(ink.bottom, 58);
    EXPECT_GE(ink.left, 20);
    EXPECT_GT(end, 30.0f);
    // VvpuToDevX converts the scale but leaves out the displacement, so the ten pixels are added
    // by hand.
    EXPECT_LE(ink.right, GlobalGState.VvpuToDevX(int32_t(end)) + 10);
    EXPECT_FLOAT_EQ(context.DeviceChar('H', 30.0f, 0.0f, 0.0f, 1, true), end);
    // At device coordinates: the same advance.
    EXPECT_EQ(context.DeviceTextOut('H', 10, 0, true), 10 + GlobalGState.VvpuToDevX(int32_t(end - 30.0f)));
}

// Alignment 2 moves the character left by the width passed in, not by its own advance. With a
// width of zero nothing moves. A width of 0.4 VVPU is under a pixel and is raised to one, which is
// 3 VVPU.
TEST_F(GdiContextText, RightAlignmentMovesTheCharacterOnlyWithAWidth)
{
    const float plain = context.DeviceChar('H', 90.0f, 0.0f, 0.0f, 1, true);
    EXPECT_FLOAT_EQ(context.DeviceChar('H', 90.0f, 0.0f, 0.0f, 2, true), plain);
    EXPECT_FLOAT_EQ(context.DeviceChar('H', 90.0f, 0.0f, 30.0f, 2, true), plain - 30.0f);
    EXPECT_FLOAT_EQ(context.DeviceChar('H', 90.0f, 0.0f, 0.4f, 2, true), plain - 3.0f) << "at least a pixel";
}

TEST_F(GdiContextText, CodesAreWrittenAsOneOrTwoBytes)
{
    char bytes[3];
    // A code above one byte is written low byte first: 0x0141 becomes 0x41, 0x01. With 0xFF in the
    // high byte that byte is dropped, so 0xFF41 is written as the single byte 0x41.
    EXPECT_EQ(WriteTextChar(0x0141, bytes), 2);
    EXPECT_EQ(uint8_t(bytes[0]), 0x41);
    EXPECT_EQ(uint8_t(bytes[1]), 0x01);
    EXPECT_EQ(WriteTextChar(0xFF41, bytes), 1);
    EXPECT_EQ(uint8_t(bytes[0]), 0x41);

    context.DrawCharacter('A', 20, 50, 0, false);
    const RECT plain = surface.InkBox();
    surface.Clear();
    // 0xFF41 must draw the same glyph as 'A', which is 0x41, so the edges of the ink are compared
    // with those of the plain character.
    context.DrawCharacter(0xFF41, 20, 50, 0, false);
    const RECT high = surface.InkBox();
    EXPECT_EQ(high.left, plain.left);
    EXPECT_EQ(high.right, plain.right);
    EXPECT_EQ(high.top, plain.top);
    surface.Clear();
    // Code zero has no glyph to draw and no advance.
    EXPECT_EQ(context.DrawCharacter(0, 20, 50, 0, false), 0.0f);
    EXPECT_TRUE(surface.IsBlank());
}

TEST_F(GdiContextText, AFaceWithoutSizeMeasuresAndDrawsNothing)
{
    context.fontState.SetFont(FONTSPEC{kUndefinedFont, 24, 0});
    EXPECT_EQ(context.DrawCharacter('H', 20, 50, 0, false), 0.0f);
    // With nothing to measure, the string ends where it began, at 12, so a caller that continues
    // from the answer stays in place.
    EXPECT_EQ(context.DeviceString("HH", 2, 12.0f, 0.0f, 0, false, 0, nullptr, 0.0f, 0.0f, false, 0.0f, nullptr,
                                   false, false),
              12.0f);
    EXPECT_TRUE(surface.IsBlank());
}

TEST_F(GdiContextText, LetterSpacingFollowsEveryCharacterButTheLast)
{
    // 3 VVPU is one pixel.
    EXPECT_FLOAT_EQ(Measure("ab", 3.0f) - Measure("ab"), 3.0f);
    // Three characters have two gaps between them, so 3 VVPU of spacing add 6. A single character
    // has no gap and keeps its plain width.
    EXPECT_FLOAT_EQ(Measure("abc", 3.0f) - Measure("abc"), 6.0f);
    EXPECT_FLOAT_EQ(Measure("a", 3.0f), Measure("a"));
}

TEST_F(GdiContextText, WordSpacingGoesOnlyToSpacesBetweenWords)
{
    struct Case {
        const char* text;
        int spacedSpaces;
    };
    // Spaces before the first or after the last letter get nothing, so "  a b  " counts just its
    // inner space. Both spaces in "a  b" count, adding 12 VVPU in all.
    const Case cases[] = {{"a b", 1}, {" ab  ", 0}, {"  a b  ", 1}, {"a  b", 2}};
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(Measure(c.text, 0.0f, 6.0f) - Measure(c.text), 6.0f * float(c.spacedSpaces)) << c.text;
}

TEST_F(GdiContextText, HitTestingFindsTheCharacterWhoseMiddleLiesBeyond)
{
    const float end = Measure("HHHH");
    // Four equal letters make this the advance of one H, so their middles lie at 0.5, 1.5, 2.5 and
    // 3.5 quarters. The answer is the first index whose middle is beyond the hit: 1.4 gives 1,
    // exactly 1.5 gives 2, and a hit past the end gives 4, the length.
    const float quarter = end / 4.0f;
    struct Case {
        float hitX;
        int32_t index;
    };
    // The middle of the second H: not yet the second character.
    const Case cases[] = {{quarter * 0.25f, 0}, {quarter * 1.5f, 2}, {quarter * 1.4f, 1}, {end + 50.0f, 4}};
    for (const Case& c : cases) {
        // No hit answers -7, so a call that left the index alone would show.
        int32_t index = -7;
        context.DeviceString("HHHH", 4, 0.0f, 0.0f, 0, false, 0, nullptr, 0.0f, 0.0f, true, c.hitX, &index, false,
                             false);
        EXPECT_EQ(index, c.index) << c.hitX;
    }
    EXPECT_TRUE(surface.IsBlank()) << "hit testing draws nothing";
    int32_t index = 5;
    // The hit at 10 lies left of the string's start at 20. The index becomes -1 and the position
    // returned is the start itself.
    EXPECT_EQ(context.DeviceString("HHHH", 4, 20.0f, 0.0f, 0, false, 0, nullptr, 0.0f, 0.0f, true, 10.0f, &index,
                                   false, false),
              20.0f);
    EXPECT_EQ(index, -1);
}

TEST_F(GdiContextText, AKerningPairMovesTheSecondCharacterByTheFirstsAdvance)
{
    // GetKerningPairsA reads the font selected into the device context, so the font must be
    // realised first. Either answer will do, as long as a font is there afterwards.
    ASSERT_TRUE(context.RealizeFont() || context.fontState.sizeMetrics.font);
    // The first call, without a buffer, asks how many pairs there are; the second fills a vector
    // of that size.
    const DWORD count = GetKerningPairsA(surface.dc, 0, nullptr);
    std::vector<KERNINGPAIR> pairs(count);
    GetKerningPairsA(surface.dc, count, pairs.data());
    int kern = 0;
    for (const KERNINGPAIR& pair : pairs) {
        if (pair.wFirst == 'A' && pair.wSecond == 'V')
            kern = pair.iKernAmount;
    }
    if (kern == 0)
        GTEST_SKIP() << "the face has no kerning for AV";
    // The pair is read at the face's design size and scaled to the realised
    // one, so it matches the device's own pair to within a pixel's fraction.
    EXPECT_NEAR(Measure("AV") - Measure("A") - Measure("V"), 3.0f * float(kern), 1.5f);
    // V is drawn where A's kerned advance ends.
    context.DeviceString("AV", 2, 0.0f, 0.0f, 0, false, 0, nullptr, 0.0f, 0.0f, false, 0.0f, nullptr, false, false);
    const RECT kerned = surface.InkBox();
    surface.Clear();
    context.DeviceString("A", 1, 0.0f, 0.0f, 0, false, 0, nullptr, 0.0f, 0.0f, false, 0.0f, nullptr, false, false);
    // V is placed at A's plain advance, so no kerning applies between the two calls. The right
    // edge then differs from the kerned string's by the kerning alone, give or take a pixel of
    // rounding.
    context.DeviceString("V", 1, Measure("A"), 0.0f, 0, false, 0, nullptr, 0.0f, 0.0f, false, 0.0f, nullptr, false,
                         false);
    const RECT apart = surface.InkBox();
    EXPECT_NEAR(kerned.right - apart.right, kern, 1);
}

TEST_F(GdiContextText, LongStringsTakeTheirAdvancesFromTheHeap)
{
    // 255 characters are the longest string here that stays off the heap, and one more crosses
    // over. The flag describes the last string laid out, so it has to be read before the next
    // Measure call.
    const std::string fits(255, 'i');
    const std::string longer(256, 'i');
    Measure(fits);
    EXPECT_FALSE(EGraphicsContextHardGDI::lastStringOnHeap);
    const float width = Measure(longer);
    EXPECT_TRUE(EGraphicsContextHardGDI::lastStringOnHeap);
    // The heap path must give the same advances as the fixed buffer, so the longer string is wider
    // by exactly one character.
    EXPECT_FLOAT_EQ(width, Measure(fits) + Measure("i"));
}

TEST_F(GdiContextText, Utf8TextIsDrawnByTheDeviceAndMeasuredByTheAdvances)
{
    const char utf8[] = "H\xC3\xA9";
    float width = 0.0f;
    // The length counts bytes: the text is two characters, but the accented one takes two bytes.
    // The 2 passed here, where Measure passes 0, is what has the text drawn as UTF-8.
    const float end = context.DeviceString(utf8, 3, 0.0f, 0.0f, 0, false, 2, &width, 0.0f, 0.0f, false, 0.0f, nullptr,
                                           false, false);
    EXPECT_FALSE(surface.IsBlank());
    EXPECT_FLOAT_EQ(end, width);
    EXPECT_FLOAT_EQ(width, Measure(utf8)) << "the width comes from the byte advances";
}

TEST_F(GdiContextText, ACharacterWithoutAnnotationAddsItsNominalBox)
{
    const REALISEDFONTMETRICS* metrics = context.GetRealizedFont();
    ASSERT_NE(metrics, nullptr);
    DrawBounds frame;
    frame.Begin(0);
    float width = 0.0f;
    context.DeviceString("H", 1, 30.0f, 15.0f, 0, false, 0, &width, 0.0f, 0.0f, false, 0.0f, nullptr, false, false);
    EndDrawBounds(frame, false);
    FRECT box;
    frame.GetFloatRect(box);
    EXPECT_FLOAT_EQ(box.left, 30.0f);
    EXPECT_NEAR(box.right, 30.0f + width, 1.0f);  // the box is kept in whole units
    // Page y grows upwards, so the ascent is added to the baseline at 15 and the descent taken
    // from it. The box comes from the font's metrics and the advance, not from the ink of the H.
    EXPECT_FLOAT_EQ(box.top, 15.0f + float(metrics->ascent));
    EXPECT_FLOAT_EQ(box.bottom, 15.0f - float(metrics->descent));
}

TEST_F(GdiContextText, TheTextColourIsSetOnlyForTextOutput)
{
    // SetUp has already set red on the context, yet the device still has its default black: the
    // colour reaches the device's text colour when text is actually drawn.
    EXPECT_EQ(GetTextColor(surface.dc), RGB(0, 0, 0));
    context.DeviceString("H", 1, 0.0f, 0.0f, 0, true, 0, nullptr, 0.0f, 0.0f, false, 0.0f, nullptr, false, false);
    EXPECT_EQ(GetTextColor(surface.dc), RGB(0, 0, 0)) << "measuring leaves it";
    context.DeviceString("H", 1, 0.0f, 0.0f, 0, false, 0, nullptr, 0.0f, 0.0f, false, 0.0f, nullptr, false, false);
    EXPECT_EQ(GetTextColor(surface.dc), kRed);
}

}  // namespace gdi_text_test
