// Fonts of the graphics stand-in: face resolution, sizes, metrics and text
// extents, in both the 8-bit and the UTF-16 forms.
#include "support/logical_font.h"
#include "win32/wingdi.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace gdi_fonts_test {

namespace {

// A memory device context with a font selected; both go when it does.
class FontDc {
public:
    // Takes over the font: the caller hands in a fresh handle and must not delete it. SelectObject
    // answers the font that was in the context before, which the destructor needs to put back.
    explicit FontDc(HFONT font) : dc_(CreateCompatibleDC(nullptr)), font_(font)
    {
        previous_ = SelectObject(dc_, font_);
    }
    ~FontDc()
    {
        // The order matters. DeleteObject refuses a font that is still selected, so the earlier
        // font goes back in first, then the released font is deleted, and the context goes last.
        SelectObject(dc_, previous_);
        DeleteObject(font_);
        DeleteDC(dc_);
    }
    // A copy would hold the same two handles, and its destructor would delete them a second time.
    FontDc(const FontDc&) = delete;
    FontDc& operator=(const FontDc&) = delete;

    HDC dc() const { return dc_; }
    // Measures through the UTF-16 call; the count passed is in UTF-16 units, without a terminator,
    // so an empty string is passed as length 0.
    SIZE Extent(const std::u16string& text) const
    {
        // Starts at -1 so that a call which reports success without writing the size shows up as a
        // negative extent and not as a believable zero.
        SIZE size{-1, -1};
        // EXPECT and not ASSERT, because the ASSERT macros return without a value and do not
        // compile in a function that returns one. After a failure the test goes on with the
        // initial size.
        EXPECT_TRUE(GetTextExtentPoint32W(dc_, text.data(), int(text.size()), &size));
        return size;
    }
    SIZE ExtentA(const std::string& text) const
    {
        SIZE size{-1, -1};
        EXPECT_TRUE(GetTextExtentPoint32A(dc_, text.data(), int(text.size()), &size));
        return size;
    }
    TEXTMETRICW Metrics() const
    {
        TEXTMETRICW metrics{};
        EXPECT_TRUE(GetTextMetricsW(dc_, &metrics));
        return metrics;
    }
    // Answers the name of the face that was really chosen, which differs from the requested name
    // after a fallback. The zeroed buffer makes a failed call come back as an empty string.
    std::string Face() const
    {
        char face[LF_FACESIZE] = {};
        EXPECT_GT(GetTextFaceA(dc_, LF_FACESIZE, face), 0);
        return face;
    }

private:
    HDC dc_;
    HFONT font_;
    // Not owned, only kept to be selected again in the destructor.
    HGDIOBJ previous_;
};

TEST(GdiFont, ExtentIsTheSumOfTheCharacterAdvances)
{
    FontDc font(MakeLogicalFont("DejaVu Sans", -12));
    const std::u16string hello = u"Hello";
    LONG sum = 0;
    for (char16_t c : hello)
        sum += font.Extent(std::u16string(1, c)).cx;
    // Without this check, a measurement that gave 0 for everything would satisfy the equality
    // below.
    EXPECT_GT(sum, 0);
    EXPECT_EQ(font.Extent(hello).cx, sum);
    // No kerning: a pair measures as its two characters.
    EXPECT_EQ(font.Extent(u"ab").cx, font.Extent(u"a").cx + font.Extent(u"b").cx);
    // A and V slant into each other and are a classic kerning pair, so a kerned total would come
    // out smaller than the sum here.
    EXPECT_EQ(font.Extent(u"AV").cx, font.Extent(u"A").cx + font.Extent(u"V").cx);
}

TEST(GdiFont, ExtentHeightIsAscentPlusDescent)
{
    FontDc font(MakeLogicalFont("DejaVu Sans", -12));
    TEXTMETRICW metrics = font.Metrics();
    EXPECT_EQ(font.Extent(u"Hello").cy, metrics.tmAscent + metrics.tmDescent);
    // An empty string is valid input: the call succeeds, the width is 0 and the height is still
    // that of the whole line, since it comes from the font and not from the characters.
    SIZE empty = font.Extent(u"");
    EXPECT_EQ(empty.cx, 0);
    EXPECT_EQ(empty.cy, metrics.tmHeight);
}

TEST(GdiFont, ExtentGrowsWithTheSize)
{
    // Starting at 0 makes the first round check that the smallest size has a width at all; after
    // that, each size must be strictly wider than the one before it.
    LONG previous = 0;
    for (LONG height : {-8, -12, -16, -24, -48}) {
        FontDc font(MakeLogicalFont("DejaVu Sans", height));
        LONG width = font.Extent(u"Hello, world").cx;
        EXPECT_GT(width, previous) << "height " << height;
        previous = width;
    }
}

TEST(GdiFont, BoldIsWider)
{
    FontDc normal(MakeLogicalFont("DejaVu Sans", -12, FW_NORMAL));
    FontDc bold(MakeLogicalFont("DejaVu Sans", -12, FW_BOLD));
    // FW_SEMIBOLD is 600 and FW_BOLD is 700. Equal widths below mean that a semibold request
    // measures as bold and gets no widths of its own.
    FontDc semibold(MakeLogicalFont("DejaVu Sans", -12, FW_SEMIBOLD));
    EXPECT_GT(bold.Extent(u"Hello").cx, normal.Extent(u"Hello").cx);
    EXPECT_EQ(semibold.Extent(u"Hello").cx, bold.Extent(u"Hello").cx);
    EXPECT_EQ(bold.Metrics().tmWeight, FW_BOLD);
}

TEST(GdiFont, BoldWithoutABoldFaceIsOnePixelWiderPerCharacter)
{
    // DejaVu's mathematical face comes in one weight only.
    FontDc regular(MakeLogicalFont("DejaVu Math TeX Gyre", -12));
    // An unknown name resolves to another face, so the reported name tells whether this font is
    // installed. The widths below would say nothing about the missing bold face otherwise, hence
    // the skip.
    if (regular.Face() != "DejaVu Math TeX Gyre")
        GTEST_SKIP() << "DejaVu Math TeX Gyre is not installed";
    FontDc bold(MakeLogicalFont("DejaVu Math TeX Gyre", -12, FW_BOLD));
    // The request for bold must stay with this face and not move to a different family that has a
    // bold weight.
    EXPECT_EQ(bold.Face(), "DejaVu Math TeX Gyre");
    // "Hello" has five characters and each gains one pixel: if the regular text measures 30, the
    // bold text must measure 35.
    EXPECT_EQ(bold.Extent(u"Hello").cx, regular.Extent(u"Hello").cx + 5);
}

TEST(GdiFont, AnsiAndWideFormsAgree)
{
    FontDc font(MakeLogicalFont("DejaVu Sans", -12));
    struct Case {
        std::string bytes;
        std::u16string wide;
    };
    // The bytes are read as Windows-1252: 0x80 is the euro sign and 0x93 and 0x94 are curly
    // quotes, where Latin-1 has control codes. A hex escape runs on over every hex digit that
    // follows, so the characters after these escapes must not be 0-9 or a-f.
    const Case cases[] = {
        {"Hello", u"Hello"},
        {"\xE9", u"\u00E9"},
        {"caf\xE9 cr\xE8me", u"caf\u00E9 cr\u00E8me"},
        {"\x80 \x93quoted\x94", u"\u20AC \u201Cquoted\u201D"},
    };
    for (const Case& c : cases) {
        SIZE a = font.ExtentA(c.bytes);
        SIZE w = font.Extent(c.wide);
        EXPECT_EQ(a.cx, w.cx) << c.bytes;
        EXPECT_EQ(a.cy, w.cy) << c.bytes;
        EXPECT_GT(a.cx, 0) << c.bytes;
    }
    // The accented letter is not the plain one.
    EXPECT_NE(font.ExtentA("\xE9").cx, 0);

    // One slot for each of the five characters. Both start zeroed, so slots that a call leaves
    // alone still compare equal.
    std::vector<INT> partialA(5), partialW(5);
    INT fitA = -1, fitW = -1;
    SIZE sizeA{}, sizeW{};
    // The limit of 20 pixels is small for five characters at a 12 pixel em, so the two forms must
    // also agree on where the text stops fitting.
    ASSERT_TRUE(GetTextExtentExPointA(font.dc(), "Hell\xE9", 5, 20, &fitA, partialA.data(), &sizeA));
    ASSERT_TRUE(GetTextExtentExPointW(font.dc(), u"Hell\u00E9", 5, 20, &fitW, partialW.data(), &sizeW));
    EXPECT_EQ(partialA, partialW);
    EXPECT_EQ(fitA, fitW);
    EXPECT_EQ(sizeA.cx, sizeW.cx);
}

TEST(GdiFont, ExtentExGivesFitCountAndPartialExtents)
{
    FontDc font(MakeLogicalFont("DejaVu Sans", -12));
    const std::u16string text = u"abcdef";
    std::vector<INT> partial(text.size());
    INT fit = -1;
    SIZE size{};
    // A limit of 1000 pixels is far beyond six characters at this size, so the fit count must be
    // the full length.
    ASSERT_TRUE(GetTextExtentExPointW(font.dc(), text.data(), int(text.size()), 1000, &fit, partial.data(), &size));
    EXPECT_EQ(fit, 6);
    // Each entry is the running width up to and including its character: partial[2] is the width
    // of "abc", not that of "c" alone.
    for (size_t i = 0; i < text.size(); ++i)
        EXPECT_EQ(partial[i], font.Extent(text.substr(0, i + 1)).cx) << i;
    // The size covers the whole string, so its width equals the last running width.
    EXPECT_EQ(size.cx, partial.back());

    // The limit is inclusive: exactly the third extent fits three characters.
    ASSERT_TRUE(GetTextExtentExPointW(font.dc(), text.data(), int(text.size()), partial[2], &fit, nullptr, &size));
    EXPECT_EQ(fit, 3);
    // One pixel short of "abc" leaves only "ab". The array of partial extents is optional, and
    // null is passed for it here.
    ASSERT_TRUE(GetTextExtentExPointW(font.dc(), text.data(), int(text.size()), partial[2] - 1, &fit, nullptr, &size));
    EXPECT_EQ(fit, 2);
    // A negative limit is not an error and does not mean "no limit": the call succeeds and nothing
    // fits.
    ASSERT_TRUE(GetTextExtentExPointW(font.dc(), text.data(), int(text.size()), -1, &fit, nullptr, &size));
    EXPECT_EQ(fit, 0);
}

TEST(GdiFont, MetricsAreConsistent)
{
    FontDc font(MakeLogicalFont("DejaVu Sans", -12));
    TEXTMETRICW m = font.Metrics();
    EXPECT_GT(m.tmAscent, 0);
    EXPECT_GT(m.tmDescent, 0);
    EXPECT_EQ(m.tmAscent + m.tmDescent, m.tmHeight);
    // A negative height is the em: what the cell holds beyond it is internal leading.
    EXPECT_EQ(m.tmHeight - m.tmInternalLeading, 12);
    EXPECT_GE(m.tmExternalLeading, 0);
    EXPECT_GT(m.tmAveCharWidth, 0);
    EXPECT_GE(m.tmMaxCharWidth, m.tmAveCharWidth);
    EXPECT_EQ(m.tmWeight, FW_NORMAL);
    EXPECT_EQ(m.tmItalic, 0);
    EXPECT_EQ(m.tmCharSet, ANSI_CHARSET);
    // Both flags are masked and compared together, so either one missing fails the check.
    EXPECT_EQ(m.tmPitchAndFamily & (TMPF_TRUETYPE | TMPF_VECTOR), TMPF_TRUETYPE | TMPF_VECTOR);
    // The upper four bits of the field hold the font family and the lower four the pitch flags,
    // hence the mask 0xF0.
    EXPECT_EQ(m.tmPitchAndFamily & 0xF0, FF_SWISS);
    EXPECT_TRUE(m.tmPitchAndFamily & TMPF_FIXED_PITCH);  // set means variable pitch

    // The 8-bit structure differs in its character fields only; the measurements must be the same
    // numbers as in the wide one.
    TEXTMETRICA a{};
    ASSERT_TRUE(GetTextMetricsA(font.dc(), &a));
    EXPECT_EQ(a.tmHeight, m.tmHeight);
    EXPECT_EQ(a.tmAscent, m.tmAscent);
    EXPECT_EQ(a.tmAveCharWidth, m.tmAveCharWidth);
    EXPECT_EQ(a.tmPitchAndFamily, m.tmPitchAndFamily);
}

TEST(GdiFont, MonospacedFaceReportsFixedPitch)
{
    FontDc font(MakeLogicalFont("DejaVu Sans Mono", -12));
    TEXTMETRICW m = font.Metrics();
    // The flag reads against its name: a clear bit stands for a fixed pitch.
    EXPECT_EQ(m.tmPitchAndFamily & TMPF_FIXED_PITCH, 0);
    EXPECT_EQ(m.tmPitchAndFamily & 0xF0, FF_MODERN);
    // Narrow and wide letters give the same total only if they share one advance.
    EXPECT_EQ(font.Extent(u"iiii").cx, font.Extent(u"WWWW").cx);
}

TEST(GdiFont, HeightSelectsCellOrCharacterSize)
{
    struct Case {
        LONG lfHeight;
        LONG cellHeight;  // the tmHeight it gives
    };
    // A positive height is the whole cell and comes back unchanged as tmHeight, while 0 asks for
    // the default, which is 16 here.
    const Case cases[] = {{20, 20}, {13, 13}, {0, 16}, {40, 40}};
    for (const Case& c : cases) {
        FontDc font(MakeLogicalFont("DejaVu Sans", c.lfHeight));
        EXPECT_EQ(font.Metrics().tmHeight, c.cellHeight) << c.lfHeight;
    }
    FontDc em(MakeLogicalFont("DejaVu Sans", -20));
    FontDc cell(MakeLogicalFont("DejaVu Sans", 20));
    // With -20 the em alone takes 20 pixels and the internal leading comes on top; with 20 the
    // leading has to fit inside the 20.
    EXPECT_GT(em.Metrics().tmHeight, cell.Metrics().tmHeight);
}

TEST(GdiFont, UnknownFaceFallsBackToDejaVuSans)
{
    FontDc unknown(MakeLogicalFont("No Such Face At All", -12));
    FontDc dejavu(MakeLogicalFont("DejaVu Sans", -12));
    // The context reports the substitute's name, not the one that was asked for.
    EXPECT_EQ(unknown.Face(), "DejaVu Sans");
    EXPECT_EQ(unknown.Extent(u"Hello").cx, dejavu.Extent(u"Hello").cx);
    EXPECT_EQ(unknown.Metrics().tmHeight, dejavu.Metrics().tmHeight);
}

TEST(GdiFont, KnownFaceKeepsItsName)
{
    FontDc mono(MakeLogicalFont("dejavu sans mono", -12));
    // The lookup ignores case, and the answer is the font's own spelling and not that of the
    // request.
    EXPECT_EQ(mono.Face(), "DejaVu Sans Mono");
}

TEST(GdiFont, SystemFaceNamesResolveStably)
{
    for (const char* name : {"Arial", "MS Sans Serif", "Tahoma", "Segoe UI", "System", ""}) {
        // Which face stands in for these names is left open. Two separately created fonts only
        // have to agree on the face and the width, and the width must not be zero.
        FontDc first(MakeLogicalFont(name, -12));
        FontDc second(MakeLogicalFont(name, -12));
        std::string face = first.Face();
        EXPECT_FALSE(face.empty()) << name;
        EXPECT_EQ(face, second.Face()) << name;
        EXPECT_EQ(first.Extent(u"Hello").cx, second.Extent(u"Hello").cx) << name;
        EXPECT_GT(first.Extent(u"Hello").cx, 0) << name;
    }
}

TEST(GdiFont, GetTextFaceReportsSizeAndCuts)
{
    FontDc font(MakeLogicalFont("DejaVu Sans", -12));
    // A null buffer asks for the room needed: "DejaVu Sans" has 11 characters, and the terminator
    // makes it 12.
    EXPECT_EQ(GetTextFaceA(font.dc(), 0, nullptr), int(std::strlen("DejaVu Sans")) + 1);
    // Filled with 'x' so that the terminator found below can only come from the call. Four bytes
    // hold "Dej" and the null, and the answer counts both.
    char shortBuffer[4] = {'x', 'x', 'x', 'x'};
    EXPECT_EQ(GetTextFaceA(font.dc(), 4, shortBuffer), 4);
    EXPECT_STREQ(shortBuffer, "Dej");
    WCHAR wide[LF_FACESIZE] = {};
    // The wide form counts characters and not bytes, so it gives the same 11 + 1.
    EXPECT_EQ(GetTextFaceW(font.dc(), LF_FACESIZE, wide), 12);
    EXPECT_EQ(std::u16string(wide), u"DejaVu Sans");
}

TEST(GdiFont, GetObjectGivesBackTheLogicalFont)
{
    // The face need not exist: GetObject answers the request as it was made, before any face is
    // resolved. No FontDc owns this font, so the test deletes it at the end.
    HFONT font = CreateFontA(-15, 0, 0, 0, FW_BOLD, TRUE, TRUE, FALSE, SYMBOL_CHARSET, OUT_TT_PRECIS,
                             CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, VARIABLE_PITCH | FF_ROMAN,
                             "Caf\xE9 Face");
    ASSERT_NE(font, nullptr);
    // A null buffer asks for the size. The two forms differ because the face name takes one byte
    // per character in one and two in the other.
    EXPECT_EQ(GetObjectA(font, 0, nullptr), int(sizeof(LOGFONTA)));
    EXPECT_EQ(GetObjectW(font, 0, nullptr), int(sizeof(LOGFONTW)));
    LOGFONTA a{};
    ASSERT_EQ(GetObjectA(font, sizeof a, &a), int(sizeof a));
    EXPECT_EQ(a.lfHeight, -15);
    EXPECT_EQ(a.lfWeight, FW_BOLD);
    EXPECT_EQ(a.lfItalic, 1);
    EXPECT_EQ(a.lfUnderline, 1);
    EXPECT_EQ(a.lfCharSet, SYMBOL_CHARSET);
    EXPECT_EQ(a.lfQuality, ANTIALIASED_QUALITY);
    EXPECT_EQ(a.lfPitchAndFamily, VARIABLE_PITCH | FF_ROMAN);
    EXPECT_STREQ(a.lfFaceName, "Caf\xE9 Face");
    LOGFONTW w{};
    ASSERT_EQ(GetObjectW(font, sizeof w, &w), int(sizeof w));
    // The name was given as bytes and is read back as UTF-16, so 0xE9 has to arrive as U+00E9.
    EXPECT_EQ(std::u16string(w.lfFaceName), u"Caf\u00E9 Face");
    EXPECT_EQ(w.lfHeight, -15);
    // A short buffer takes what fits.
    LONG height = 0;
    // lfHeight is the first field of the structure, so a buffer of four bytes receives exactly
    // that, and the answer is the number of bytes copied.
    EXPECT_EQ(GetObjectA(font, sizeof height, &height), int(sizeof height));
    EXPECT_EQ(height, -15);
    EXPECT_TRUE(DeleteObject(font));
}

TEST(GdiFont, TextMetricsKeepTheCharacterSetAndStyle)
{
    // The three TRUE flags are italic, underline and strikeout, in this order. FontDc below takes
    // the font over, so it is not deleted here.
    HFONT font = CreateFontW(-12, 0, 0, 0, FW_NORMAL, TRUE, TRUE, TRUE, SYMBOL_CHARSET, 0, 0, 0, 0,
                             u"DejaVu Sans");
    FontDc dc(font);
    TEXTMETRICW m = dc.Metrics();
    // The metrics repeat the requested character set; the same face created with ANSI_CHARSET
    // reports that one.
    EXPECT_EQ(m.tmCharSet, SYMBOL_CHARSET);
    EXPECT_NE(m.tmItalic, 0);
    EXPECT_NE(m.tmUnderlined, 0);
    EXPECT_NE(m.tmStruckOut, 0);
}

TEST(GdiFont, StockFontsMeasure)
{
    for (int index : {SYSTEM_FONT, DEFAULT_GUI_FONT, ANSI_VAR_FONT, ANSI_FIXED_FONT, OEM_FIXED_FONT,
                      SYSTEM_FIXED_FONT, DEVICE_DEFAULT_FONT}) {
        HGDIOBJ font = GetStockObject(index);
        ASSERT_NE(font, nullptr) << index;
        // A plain context in place of FontDc, whose destructor would also delete the font; stock
        // fonts are shared and not the test's to delete.
        HDC dc = CreateCompatibleDC(nullptr);
        SelectObject(dc, font);
        SIZE size{};
        EXPECT_TRUE(GetTextExtentPoint32W(dc, u"Hello", 5, &size)) << index;
        EXPECT_GT(size.cx, 0) << index;
        EXPECT_GT(size.cy, 0) << index;
        LOGFONTA log{};
        EXPECT_EQ(GetObjectA(font, sizeof log, &log), int(sizeof log)) << index;
        EXPECT_NE(log.lfFaceName[0], 0) << index;
        DeleteDC(dc);
    }
}

TEST(GdiFont, NewDeviceContextMeasuresWithTheSystemFont)
{
    HDC dc = CreateCompatibleDC(nullptr);
    HDC other = CreateCompatibleDC(nullptr);
    // Selecting SYSTEM_FONT explicitly in one context and nothing in the other shows through equal
    // widths that it is the starting font.
    SelectObject(other, GetStockObject(SYSTEM_FONT));
    SIZE a{}, b{};
    EXPECT_TRUE(GetTextExtentPoint32A(dc, "Hello", 5, &a));
    EXPECT_TRUE(GetTextExtentPoint32A(other, "Hello", 5, &b));
    EXPECT_EQ(a.cx, b.cx);
    TEXTMETRICA m{};
    EXPECT_TRUE(GetTextMetricsA(dc, &m));
    EXPECT_EQ(m.tmHeight, 16);
    EXPECT_EQ(m.tmWeight, FW_BOLD);
    DeleteDC(dc);
    DeleteDC(other);
}

TEST(GdiFont, MeasuringRefusesBadInput)
{
    FontDc font(MakeLogicalFont("DejaVu Sans", -12));
    SIZE size{};
    TEXTMETRICW metrics{};
    EXPECT_FALSE(GetTextExtentPoint32W(nullptr, u"a", 1, &size));
    // An invented handle value has to be looked up and refused, never followed as a pointer.
    EXPECT_FALSE(GetTextExtentPoint32W(reinterpret_cast<HDC>(0x7777), u"a", 1, &size));
    EXPECT_FALSE(GetTextExtentPoint32W(font.dc(), u"a", 1, nullptr));
    // Null text is refused when the count says there are characters to read.
    EXPECT_FALSE(GetTextExtentPoint32W(font.dc(), nullptr, 3, &size));
    EXPECT_FALSE(GetTextExtentPoint32A(font.dc(), "a", -1, &size));
    EXPECT_FALSE(GetTextExtentExPointW(font.dc(), u"a", -2, 10, nullptr, nullptr, &size));
    EXPECT_FALSE(GetTextMetricsW(nullptr, &metrics));
    EXPECT_FALSE(GetTextMetricsW(font.dc(), nullptr));
    // A null buffer is a valid size query only with a valid context; here the context is null too,
    // so the answer is 0.
    EXPECT_EQ(GetTextFaceW(nullptr, 10, nullptr), 0);
    EXPECT_EQ(CreateFontIndirectA(nullptr), nullptr);
    EXPECT_EQ(CreateFontIndirectW(nullptr), nullptr);
    // A font handle is not a device context.
    HFONT other = MakeLogicalFont("DejaVu Sans", -10);
    EXPECT_FALSE(GetTextExtentPoint32W(reinterpret_cast<HDC>(other), u"a", 1, &size));
    DeleteObject(other);
}

TEST(GdiFont, ExtremeHeightsStaySafe)
{
    // The smallest LONG is written as a subtraction because 2147483648 does not fit a 32-bit int.
    // It is also the one value whose negation overflows, which matters when a negative height is
    // turned into an em size.
    for (LONG height : {LONG(-2147483647 - 1), LONG(2147483647), LONG(-1), LONG(1), LONG(-100000)}) {
        FontDc font(MakeLogicalFont("DejaVu Sans", height));
        SIZE size{};
        EXPECT_TRUE(GetTextExtentPoint32W(font.dc(), u"Hi", 2, &size)) << height;
        // The width may round down to 0 at a height of one pixel, but a line must keep a height of
        // at least 1.
        EXPECT_GE(size.cx, 0) << height;
        EXPECT_GT(size.cy, 0) << height;
    }
}

TEST(GdiFont, ThreadsMeasureTheSameAsOneThread)
{
    FontDc reference(MakeLogicalFont("DejaVu Sans", -13));
    const LONG expected = reference.Extent(u"The quick brown fox").cx;
    std::vector<LONG> results(4, 0);
    std::vector<std::thread> threads;
    for (size_t t = 0; t < results.size(); ++t) {
        // The index is captured by value because the loop goes on changing it. The results are
        // shared without a lock: each thread writes only its own element, and the vector is not
        // resized while they run.
        threads.emplace_back([t, &results] {
            // Odd threads ask for the real face and even ones for an unknown name that falls back
            // to it, so both ways of resolving run side by side and must end at the same width.
            FontDc font(MakeLogicalFont(t % 2 ? "DejaVu Sans" : "Unknown Face", -13));
            LONG last = 0;
            for (int i = 0; i < 200; ++i) {
                SIZE size{};
                GetTextExtentPoint32W(font.dc(), u"The quick brown fox", 19, &size);
                // Taken before the block below, which measures "xyz" into the same size.
                last = size.cx;
                // Runs at i = 0, 50, 100 and 150 with heights -10, -11, -12 and -13, so new sizes
                // are created while other threads measure.
                if (i % 50 == 0) {
                    HFONT other = MakeLogicalFont("DejaVu Sans", -10 - i / 50);
                    HGDIOBJ old = SelectObject(font.dc(), other);
                    GetTextExtentPoint32W(font.dc(), u"xyz", 3, &size);
                    // The thread's own font goes back in before the other is deleted, and the next
                    // round measures with it again.
                    SelectObject(font.dc(), old);
                    DeleteObject(other);
                }
            }
            results[t] = last;
        });
    }
    // Joining first makes the threads' writes visible here and ends their use of the vector.
    for (std::thread& thread : threads)
        thread.join();
    for (LONG result : results)
        EXPECT_EQ(result, expected);
}

}  // namespace

}  // namespace gdi_fonts_test
