// The mixer's labels: five text styles made from resource strings, and a
// name too wide for its strip shortened word by word and then in the
// middle.
#include "stv/mixer/bit_controls.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "win32/wingdi.h"
#include "win32/winuser.h"

namespace bit_controls_test {
namespace {

// Fits label text to a pixel width: words are abbreviated first, and only then is the middle cut
// out. The fixture keeps the font of style 1 selected in a memory DC, and both Width and Fit
// measure through that DC. A test can therefore ask for exactly the width of the result it
// expects, whatever the font's real metrics are. The fonts must exist before SetUp selects one,
// and the selection is undone before they are deleted.
class MixerLabels : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(CreateMixerFonts());
        dc_ = CreateCompatibleDC(nullptr);
        ASSERT_NE(dc_, nullptr);
        kept_ = SelectObject(dc_, GetMixerFont(1));
    }
    void TearDown() override
    {
        SelectObject(dc_, kept_);
        DeleteDC(dc_);
        DeleteMixerFonts();
    }
    int Width(const std::string& text) const
    {
        SIZE size{};
        GetTextExtentPoint32A(dc_, text.c_str(), int(text.size()), &size);
        return size.cx;
    }
    std::string Fit(const char* text, int width) const
    {
        char buffer[128] = {};
        // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value. Names must stay under 128 characters here or the buffer cuts them.
        EXPECT_TRUE(FitText(dc_, text, width, buffer, sizeof buffer));
        return buffer;
    }
    HDC dc_ = nullptr;
    HGDIOBJ kept_ = nullptr;
};

TEST(MixerFonts, EachStyleHasAFontUntilTheFontsAreDeleted)
{
    ASSERT_TRUE(CreateMixerFonts());
    for (int style = 0; style < 5; ++style) {
        EXPECT_NE(GetMixerFont(style), nullptr) << style;
    }
    EXPECT_EQ(GetMixerFont(5), nullptr);
    EXPECT_EQ(GetMixerFont(-1), nullptr);
    EXPECT_EQ(GetMixerTextColor(0), RGB(0x42, 0xCD, 0xFF));
    EXPECT_EQ(GetMixerTextColor(2), RGB(0, 0, 0));
    DeleteMixerFonts();
    for (int style = 0; style < 5; ++style) {
        EXPECT_EQ(GetMixerFont(style), nullptr) << style;
    }
}

TEST(MixerLabelWords, TheFirstKeyInsideAWordGivesItsShortForm)
{
    struct Case {
        const char* word;
        const char* shortForm;
    };
    // The short form replaces the whole word and not just the key in it: "Pianoforte" becomes
    // "Pno" with no "forte" left. "GuitarPiano" holds two keys and takes the guitar's.
    const Case cases[] = {
        {"Acoustic", "Aco"},   {"Piano", "Pno"},      {"Pianoforte", "Pno"},   {"steelpan", "st"},
        {"Steel", "Steel"},    {"Horns", "Hn"},       {"GuitarPiano", "Gtr"},  {"Strings", "Str"},
        {"in", "in"},          {"", ""},              {"Vibraphone", "Vibes"}, {"clean", "cl"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AbbreviateWord(c.word), c.shortForm) << c.word;
    }
}

TEST_F(MixerLabels, ANameTooWideIsAbbreviatedWordByWord)
{
    struct Case {
        const char* name;
        const char* fitted;
    };
    const Case cases[] = {
        {"Acoustic Grand Piano", "Aco Grd Pno"},
        {"French Horn in F", "Fr Hn in F"},
        {"Steel Drums", "Steel Dr"},
    };
    for (const Case& c : cases) {
        // The width is exactly that of the expected text, so the limit itself must count as
        // fitting.
        EXPECT_EQ(Fit(c.name, Width(c.fitted)), c.fitted) << c.name;
    }
}

TEST_F(MixerLabels, NineWordsAreNotAbbreviatedAndANameThatFitsIsKept)
{
    const char* nine = "Acoustic Piano Acoustic Piano Acoustic Piano Acoustic Piano Acoustic";
    EXPECT_EQ(Fit(nine, Width(nine)), nine);
    // Two spaces in a row make an empty word, which counts.
    const char* spaced = "Acoustic  Piano";
    EXPECT_EQ(Fit(spaced, Width("Aco  Pno")), "Aco  Pno");
}

TEST_F(MixerLabels, AnAbbreviationStillTooWideKeepsBothEndsWithAtMostSevenDots)
{
    const std::string fitted = Fit("Contrabassoon Section Left", 40);
    // Twenty-six characters: the first and last eight stay.
    ASSERT_GE(fitted.size(), 16u);
    EXPECT_EQ(fitted.substr(0, 8), "Contraba");
    EXPECT_EQ(fitted.substr(fitted.size() - 8), "ion Left");
    // The check for 16 characters above keeps this subtraction from wrapping round. An empty
    // middle passes the dot test too.
    const std::string dots = fitted.substr(8, fitted.size() - 16);
    EXPECT_LE(dots.size(), 7u);
    EXPECT_EQ(dots.find_first_not_of('.'), std::string::npos);
    // With room for more dots there are seven.
    const std::string wide = Fit("Contrabassoon Section Left", Width("Contrabaion Left") + 9 * Width("."));
    EXPECT_EQ(wide, "Contraba.......ion Left");
}

TEST_F(MixerLabels, ATextTooShortToHaveAMiddleStaysWhole)
{
    // One pixel holds none of these. Three characters stay at each end, so up to six there is
    // nothing to drop; "Celesta" loses its middle "e" and gets no dots.
    for (const char* text : {"W", "Xy", "Tuba", "Violas", "Celesta"}) {
        const std::string fitted = Fit(text, 1);
        if (std::strlen(text) <= 6) {
            EXPECT_EQ(fitted, text);
        } else {
            EXPECT_EQ(fitted, "Celsta") << "seven characters keep three at each end";
        }
    }
    EXPECT_EQ(Fit("", 0), "");
}

TEST_F(MixerLabels, MissingTextOrBufferIsRefusedAndTheBufferIsCut)
{
    char buffer[8] = {};
    EXPECT_FALSE(FitText(dc_, nullptr, 10, buffer, sizeof buffer));
    EXPECT_FALSE(FitText(dc_, "Piano", 10, nullptr, 0));
    // The width is ample, so only the buffer limits the result: eight bytes hold seven characters
    // and the terminator.
    ASSERT_TRUE(FitText(dc_, "Harpsichord Continuo", 10000, buffer, sizeof buffer));
    EXPECT_STREQ(buffer, "Harpsic");
}

}  // namespace
}  // namespace bit_controls_test
