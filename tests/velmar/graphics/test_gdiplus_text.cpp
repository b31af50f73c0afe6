// Text of the screen context: advances in design units with spacing and
// kerning, converted to pixels along the running sum, hit tests, and the
// characters placed on a white memory device at 100 percent.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "support/screen_surface.h"
#include "velmar/graphics/draw_bounds.h"
#include "velmar/graphics/egraphics_context_hard_gdiplus.h"
#include "velmar/graphics/font_annotation.h"
#include "velmar/graphics/gstate.h"
#include "velmar/graphics/string_advances.h"
#include "win32/wingdi.h"

namespace gdiplus_text_test {

namespace {

// Every character one width; kerning pairs as given.
class FixedWidths : public DesignWidthSource {
public:
    // Tests that never fill the pairs map run without kerning, because HasKerning answers from
    // whether that map is empty.
    explicit FixedWidths(int32_t width) : width_(width) {}
    int32_t Advance(uint16_t) override { return width_; }
    int32_t AdvanceOfUnicode(uint32_t) override { return width_; }
    bool HasKerning() override { return !pairs.empty(); }
    int32_t Kerning(uint16_t first, uint16_t second) override
    {
        // A lookup with find leaves the map as it is. Indexing with [] would insert a zero entry
        // for each unlisted pair, and HasKerning would then answer true for a map that began
        // empty.
        const auto found = pairs.find({first, second});
        return found == pairs.end() ? 0 : found->second;
    }

    // Keyed by first and second character, in design units. Public so that a test can add a pair
    // to its source directly.
    std::map<std::pair<uint16_t, uint16_t>, int32_t> pairs;

private:
    int32_t width_;
};

// Runs ComputeDesignAdvances over the whole text and returns one entry per byte, not per
// character, which matters for UTF-8. The buffer has one entry more than the text, and that extra
// entry is left out of the result.
std::vector<int32_t> Advances(const char* text, DesignWidthSource& widths, int32_t charExtra, int32_t wordExtra,
                              bool utf8 = false)
{
    const int32_t length = int32_t(std::strlen(text));
    TextAdvanceBuffer buffer(length + 1);
    ComputeDesignAdvances(text, length, 0, false, utf8, widths, charExtra, wordExtra, buffer.data());
    return std::vector<int32_t>(buffer.data(), buffer.data() + length);
}

}  // namespace

// The running sums 10.4, 20.8 and 31.2 round to 10, 21 and 31, and their differences are the
// advances 10, 11, 10. Rounding each character alone would give 30 pixels in place of 31.
TEST(StringAdvances, ConvertAlongTheRunningSumSoRoundingDoesNotAddUp)
{
    // Three characters of 10.4 pixels each.
    FixedWidths widths(104);
    std::vector<int32_t> advances = Advances("abc", widths, 0, 0);
    ConvertAdvancesToDevice(advances.data(), 3, 0.1);
    EXPECT_EQ(advances, (std::vector<int32_t>{10, 11, 10}));
}

// Word and character spacing are checked one at a time, with the other at zero, so each expected
// number shows a single rule.
TEST(StringAdvances, SpacingSkipsTheLastCharacterAndSpacesAtTheEnds)
{
    FixedWidths widths(10);
    // Word spacing: the leading space gets none, the trailing ones give it back.
    EXPECT_EQ(Advances(" ab  ", widths, 0, 5), (std::vector<int32_t>{10, 10, 10, 10, 10}));
    // Only the space between a and b counts as a word gap: 10 + 5 = 15. The leading space stays at
    // 10.
    EXPECT_EQ(Advances(" a b", widths, 0, 5), (std::vector<int32_t>{10, 10, 15, 10}));
    // Character spacing: every character but the last.
    EXPECT_EQ(Advances(" ab  ", widths, 2, 0), (std::vector<int32_t>{12, 12, 12, 12, 10}));
    // A single character is also the last one, so it gets no spacing at all.
    EXPECT_EQ(Advances("a", widths, 2, 0), (std::vector<int32_t>{10}));
}

// For A followed by V the first A becomes 100 - 12 = 88. The V keeps its full width, and so does
// the last A, which has no character after it.
TEST(StringAdvances, KerningGoesToTheFirstCharacterOfThePair)
{
    FixedWidths widths(100);
    widths.pairs[{'A', 'V'}] = -12;
    // This pair does not occur in the text. The V is followed by A, so the 7 must not show up in
    // its advance.
    widths.pairs[{'V', 0x1234}] = 7;
    EXPECT_EQ(Advances("AVA", widths, 0, 0), (std::vector<int32_t>{88, 100, 100}));
}

// The result keeps one entry per byte: the first byte of a sequence carries the whole advance and
// the others hold 0, so a byte index still finds its place in the array.
TEST(StringAdvances, ASequenceOfUtf8CoversItsBytes)
{
    FixedWidths widths(10);
    // é is two bytes, the euro sign three; a cut sequence counts byte by byte.
    EXPECT_EQ(Advances("a\xC3\xA9\xE2\x82\xAC", widths, 0, 0, true), (std::vector<int32_t>{10, 10, 0, 10, 0, 0}));
    EXPECT_EQ(Advances("a\xE2\x82", widths, 0, 0, true), (std::vector<int32_t>{10, 10, 10}));
    // Spacing is added at the lead byte of the last character and taken back at its final byte.
    // The two entries 12 and -2 sum to 10, so the text measures 12 + 10 = 22, with spacing only
    // between the characters.
    EXPECT_EQ(Advances("a\xC3\xA9", widths, 2, 0, true), (std::vector<int32_t>{12, 12, -2}));
}

// The text starts at 100, so the middles lie at 105, 115 and 125. A target exactly on a middle
// already belongs to the next index. Past the last middle the answer is 3, the number of
// characters, and it stays there however far right the target is.
TEST(StringAdvances, AHitOnAMiddleTakesTheNextCharacter)
{
    const int32_t advances[3] = {10, 10, 10};
    struct Case {
        int32_t target;
        int32_t hit;
    };
    const Case cases[] = {{100, 0}, {104, 0}, {105, 1}, {114, 1}, {115, 2}, {124, 2}, {125, 3}, {400, 3}};
    for (const Case& c : cases)
        EXPECT_EQ(HitIndexOfAdvances(advances, 3, 100, c.target), c.hit) << c.target;
}

// 256 entries do without the heap and 301 need it. The test leaves open where between these two
// sizes the change happens.
TEST(StringAdvances, LongTextsTakeTheirAdvancesFromTheHeap)
{
    TextAdvanceBuffer fixed(255 + 1);
    EXPECT_FALSE(fixed.OnHeap());
    TextAdvanceBuffer allocated(300 + 1);
    ASSERT_NE(allocated.data(), nullptr);
    EXPECT_TRUE(allocated.OnHeap());
    // Runs through index 300, the last of the 301 entries, since heap memory has to start out
    // zeroed too.
    for (int32_t i = 0; i <= 300; ++i)
        ASSERT_EQ(allocated.data()[i], 0);
}

namespace {

constexpr int kTextWidth = 320;
constexpr int kTextHeight = 80;
constexpr int16_t kTextFontId = 7;

// DejaVu Sans at 24 points on a white device, page origin at device (10, 60).
class GdiplusText : public ::testing::Test {
protected:
    // The font is defined before output begins and selected once the device is there. A failed
    // ASSERT here keeps the test body from running.
    void SetUp() override
    {
        ASSERT_TRUE(surface.DefineFont());
        ASSERT_TRUE(surface.BeginOutput(10, 60));
        context().fontState.SetFont(FONTSPEC{kTextFontId, 24, 0});
    }
    void TearDown() override { surface.EndOutput(); }
    EGraphicsContextHardGDIplus& context() { return ScreenGraphicsContext; }
    // Calls DeviceString with its measuring flag set, so nothing is drawn, and with neither hit
    // testing nor bounds. The result is in VVPU. The start value of -1 makes a width that was
    // never written stand out.
    float Measure(const char* text, float letterSpacing = 0.0f, float wordSpacing = 0.0f, int32_t encoding = 0)
    {
        float width = -1.0f;
        context().DeviceString(text, int32_t(std::strlen(text)), 30.0f, 0.0f, 0, true, encoding, &width, letterSpacing,
                               wordSpacing, false, 0.0f, nullptr, false, false);
        return width;
    }

    ScreenSurface surface{kTextWidth, kTextHeight, kTextFontId};
};

}  // namespace

// The hit index has three kinds of answer: -1 before the text, the index of a character within it,
// and the length of the text beyond its end.
TEST_F(GdiplusText, HitTestsAnswerTheCharacterUnderThePoint)
{
    const float x = 30.0f;
    // Starts at a value that none of the calls should answer, so the -1 below proves that the
    // index was written.
    int32_t hit = 7;
    EXPECT_EQ(context().DeviceString("abc", 3, x, 0.0f, 0, true, 0, nullptr, 0, 0, true, x - 1.0f, &hit, false, false),
              x);
    EXPECT_EQ(hit, -1);
    context().DeviceString("abc", 3, x, 0.0f, 0, true, 0, nullptr, 0, 0, true, x + 900.0f, &hit, false, false);
    EXPECT_EQ(hit, 3);
    context().DeviceString("abc", 3, x, 0.0f, 0, true, 0, nullptr, 0, 0, true, x + 1.0f, &hit, false, false);
    EXPECT_EQ(hit, 0);
    // One VVPU past the end of the first character is still before the middle of the second, so
    // the hit is 1 and not 2.
    const float oneChar = Measure("a");
    context().DeviceString("abc", 3, x, 0.0f, 0, true, 0, nullptr, 0, 0, true, x + oneChar + 1.0f, &hit, false, false);
    EXPECT_EQ(hit, 1);
    EXPECT_TRUE(surface.IsBlank());
}

TEST_F(GdiplusText, SpacingWidensTheMeasureButUtf8IsDrawnWithoutIt)
{
    const float plain = Measure("HHH");
    // 30 VVPU is 10 pixels: twice, between the three characters.
    EXPECT_NEAR(Measure("HHH", 30.0f) - plain, 60.0f, 0.01f);
    EXPECT_NEAR(Measure("HHH", 30.0f, 0.0f, 2) - plain, 60.0f, 0.01f);
    // The single space between the letters takes the word spacing once, hence 30 and not 60.
    EXPECT_NEAR(Measure("H H", 0.0f, 30.0f) - Measure("H H"), 30.0f, 0.01f);

    // Encoding 2 is measured with letter spacing but drawn without it. The same 30 VVPU are passed
    // here as in the spaced call below, yet the ink ends where the unspaced text ends.
    context().DeviceString("HHH", 3, 30.0f, 0.0f, 0, false, 2, nullptr, 30.0f, 0.0f, false, 0.0f, nullptr, false,
                           false);
    const RECT unicode = surface.InkBox();
    surface.Clear();
    context().DeviceString("HHH", 3, 30.0f, 0.0f, 0, false, 0, nullptr, 0.0f, 0.0f, false, 0.0f, nullptr, false,
                           false);
    const RECT unspaced = surface.InkBox();
    surface.Clear();
    context().DeviceString("HHH", 3, 30.0f, 0.0f, 0, false, 0, nullptr, 30.0f, 0.0f, false, 0.0f, nullptr, false,
                           false);
    const RECT spaced = surface.InkBox();
    EXPECT_EQ(unicode.right, unspaced.right);
    // Two gaps of 30 VVPU are 10 pixels each at 3 VVPU per pixel, so the last H moves right by 20.
    EXPECT_EQ(spaced.right, unspaced.right + 20);
}

TEST_F(GdiplusText, CharactersMoveByTheirAlignment)
{
    // Code 1 is the reference position. The measuring flag is set, so only the returned positions
    // are compared until the drawing calls further down.
    const float plain = context().DeviceChar('H', 30.0f, 0.0f, 9.0f, 1, true);
    // Code 2: half of an extent of 3 pixels, 1 pixel; code 4: the extent
    // itself rounded, at least 1 pixel.
    EXPECT_FLOAT_EQ(context().DeviceChar('H', 30.0f, 0.0f, 9.0f, 2, true), plain - 3.0f);
    // 0.4 VVPU is about 0.13 pixel and rounds to 0, which is raised to one pixel, or 3 VVPU. An
    // extent of exactly 0 is not raised, as the next check shows.
    EXPECT_FLOAT_EQ(context().DeviceChar('H', 30.0f, 0.0f, 0.4f, 4, true), plain - 3.0f);
    EXPECT_FLOAT_EQ(context().DeviceChar('H', 30.0f, 0.0f, 0.0f, 4, true), plain);
    EXPECT_TRUE(surface.IsBlank());

    context().DeviceChar('H', 30.0f, 0.0f, 0.0f, 1, false);
    const RECT at = surface.InkBox();
    surface.Clear();
    // Drawn with the same small extent, the ink itself moves one pixel to the left, in step with
    // the position answered when measuring.
    context().DeviceChar('H', 30.0f, 0.0f, 0.4f, 4, false);
    EXPECT_EQ(surface.InkBox().left, at.left - 1);
}

TEST_F(GdiplusText, CharacterZeroAndAFontWithoutSizeDrawNothing)
{
    EXPECT_EQ(context().DrawCharCore(0, 20, 60, 0, false), 0.0f);
    EXPECT_TRUE(surface.IsBlank());
    // Draws a real character at the same place, which shows that the blank surface above is due to
    // character zero and not to the position or the font.
    const float width = context().DrawCharCore('H', 20, 60, 0, false);
    EXPECT_GT(width, 10.0f);
    EXPECT_FALSE(surface.IsBlank());

    surface.Clear();
    // With a size of 0 the advance is 0, so DeviceString answers its own start position of 30 and
    // leaves no ink.
    context().fontState.SetFont(FONTSPEC{kTextFontId, 0, 0});
    EXPECT_EQ(context().DrawCharCore('H', 20, 60, 0, false), 0.0f);
    EXPECT_EQ(context().DeviceString("HH", 2, 30.0f, 0.0f, 0, false, 0, nullptr, 0, 0, false, 0, nullptr, false, false),
              30.0f);
    EXPECT_TRUE(surface.IsBlank());
}

TEST_F(GdiplusText, TextOutAndPointFormsAnswerThePositionAfterTheCharacter)
{
    const float advance = context().DrawCharCore('H', 0, 0, 0, true);
    // DeviceTextOut works in whole device pixels: the start of 5 plus the advance rounded to the
    // nearest pixel.
    EXPECT_EQ(context().DeviceTextOut('H', 5, 0, true), 5 + int32_t(advance + 0.5f));
    const DPOINT start{30.0, 0.0};
    // The point form works in VVPU, so the pixel advance is converted before it is compared. The
    // baseline does not change.
    const DPOINT end = context().DeviceCharMetrics('H', start, 0, true);
    EXPECT_NEAR(end.x - start.x, GlobalGState.DevToVvpuXf(advance), 0.01);
    EXPECT_NEAR(end.y, start.y, 1e-9);
}

// Bounds are collected between Begin and EndDrawBounds. Three frames, from drawing, from measuring
// and from hit testing, must hold the same box, while a fourth stays empty because bounds were not
// asked for.
TEST_F(GdiplusText, StringsGrowTheDrawnBoundsByTheirCharacters)
{
    DrawBounds drawn;
    drawn.Begin(0);
    const float end = context().DrawString("Hi", 2, 30.0f, 0.0f);
    EndDrawBounds(drawn, false);
    FRECT box;
    drawn.GetFloatRect(box);
    EXPECT_NEAR(box.left, 30.0f, 0.01f);
    EXPECT_NEAR(box.right, end, 1.0f);  // the box is kept in whole units
    EXPECT_GT(box.top, 40.0f);   // the ascent of 24 points
    EXPECT_LT(box.bottom, 0.0f);  // the descent

    // Measuring with bounds asked, and also hit testing, gives the same boxes:
    // the advances are in pixels before the boxes are laid out.
    DrawBounds measured;
    measured.Begin(0);
    context().DeviceString("Hi", 2, 30.0f, 0.0f, 0, true, 0, nullptr, 0, 0, false, 0, nullptr, true, false);
    EndDrawBounds(measured, false);
    DrawBounds hitTested;
    hitTested.Begin(0);
    int32_t hit = -1;
    // The target of 40 lies 10 VVPU into the H, before its middle, so the hit expected below is 0.
    context().DeviceString("Hi", 2, 30.0f, 0.0f, 0, true, 0, nullptr, 0, 0, true, 40.0f, &hit, true, false);
    EndDrawBounds(hitTested, false);
    FRECT a;
    FRECT b;
    measured.GetFloatRect(a);
    hitTested.GetFloatRect(b);
    for (const FRECT& other : {a, b}) {
        EXPECT_NEAR(other.left, box.left, 0.01f);
        EXPECT_NEAR(other.top, box.top, 0.01f);
        EXPECT_NEAR(other.right, box.right, 0.01f);
        EXPECT_NEAR(other.bottom, box.bottom, 0.01f);
    }
    EXPECT_EQ(hit, 0);

    // Measuring without asking for bounds grows nothing.
    DrawBounds nothing;
    nothing.Begin(0);
    // Measure passes false for bounds, so the open frame receives nothing.
    Measure("Hi");
    EndDrawBounds(nothing, false);
    EXPECT_TRUE(nothing.IsEmpty());
}

TEST_F(GdiplusText, ACharactersWidthIsItsDesignAdvanceAtTheRealisedSize)
{
    const float wide = context().CharWidth('W');
    const float narrow = context().CharWidth('i');
    EXPECT_GT(narrow, 0.0f);
    EXPECT_GT(wide, narrow);
    // The width the character is drawn with, to within the device's rounding.
    const float end = context().DrawChar('W', 30.0f, 0.0f, true, 0, 0.0f);
    // 1.5 VVPU is half a pixel at 3 VVPU per pixel, the most that rounding to whole pixels can
    // move the end.
    EXPECT_NEAR(end - 30.0f, wide, 1.5f);
}

TEST_F(GdiplusText, ADrawnCharacterGrowsTheBoundsByItsAnnotatedBox)
{
    const REALISEDFONTMETRICS metrics = *context().GetRealizedFont();
    // Draws the same H at the same place in a fresh frame each time, so the annotation is the only
    // thing that can change the box between two calls.
    auto drawnBox = [this](float* end) {
        DrawBounds frame;
        frame.Begin(0);
        *end = context().DrawChar('H', 30.0f, 10.0f, false, 0, 0.0f);
        EndDrawBounds(frame, false);
        FRECT box;
        frame.GetFloatRect(box);
        return box;
    };
    float end = 0.0f;
    const FRECT plain = drawnBox(&end);
    // Page y grows upwards, so the top of the box is the baseline at 10 plus the ascent.
    EXPECT_NEAR(plain.top, 10.0f + float(metrics.ascent), 1.0f);
    EXPECT_NEAR(plain.right, end, 1.0f);

    // At 24 points the annotation's values, given for 96 points, count a
    // quarter: 640 sixty-fourths above the ascent become 2.5 VVPU.
    FontAnnotationList& list = GetFontAnnotations();
    // The selected font must have an annotation entry, because the index goes straight into the
    // list below.
    const int32_t index = context().fontState.GetAnnotationIndex();
    ASSERT_GE(index, 0);
    FontCharAnnotation& entry = list.ElementAt(index).entries['H'];
    // The entry is a reference into the list that drawing reads, so a copy is kept and put back
    // before the checks. Otherwise the changed box would carry over into later tests.
    const FontCharAnnotation kept = entry;
    entry.topAdjust = 640;
    // 1280 sixty-fourths are 20 units at 96 points, and a quarter of that at 24 points is 5 VVPU
    // to the right.
    entry.rightAdjust = 1280;
    const FRECT annotated = drawnBox(&end);
    entry = kept;
    EXPECT_NEAR(annotated.top - plain.top, 2.5f, 1.0f);
    EXPECT_NEAR(annotated.right - plain.right, 5.0f, 1.0f);
    EXPECT_NEAR(annotated.left, plain.left, 0.01f);
}

}  // namespace gdiplus_text_test
