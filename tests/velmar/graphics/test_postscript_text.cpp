// Text of the PostScript context: string literals with their escapes,
// colour around a character, rotation, word spacing, underline and pure
// measuring. Output goes to memory; widths come from the screen context.
#include <gtest/gtest.h>

#include <string>

#include "velmar/options/text_draw_options.h"
#include "test_postscript_capture.h"
#include "velmar/db/record_access_document.h"
#include "velmar/db/record_access_other.h"
#include "velmar/db/record_array_storage.h"
#include "velmar/graphics/draw_color.h"
#include "velmar/graphics/egraphics_context_hard_gdiplus.h"
#include "velmar/graphics/st_draw_context.h"
#include "velmar/graphics/win_font_cache.h"
#include "velmar/util/eangle.h"
#include "velmar/records/font_table.h"

namespace postscript_text_test {

namespace {

constexpr int16_t kTextFont = 1;

// Puts one font definition into a fresh document and resets the state that tests share through the
// global PostScript context: its font, its kerning pairs and the draw colour.
class PostScriptText : public RecordAccessDocument {
protected:
    void SetUp() override
    {
        // The base class comes first, since the font records below are saved into the document it
        // sets up.
        RecordAccessDocument::SetUp();
        ForgetDocumentFonts(kDocument);
        FONTINFO info;
        info.encoding = 0x2000;
        info.pitchAndFamily = 0x20;
        // The definition takes two entries under the same font number: entry 0 holds the encoding
        // and pitch, entry 1 the face name.
        SaveOtherRecord(kFontTableTag, uint16_t(kTextFont), 0, &info);
        SaveOtherString(kFontTableTag, uint16_t(kTextFont), 1, "DejaVu Sans");
        // Dropped after saving, so that the next use of the font has to take the records just
        // written.
        ForgetDocumentFont(kTextFont);
        saved = PostScriptGraphicsContext.fontState.font;
        ResetTextDrawOptions();
    }
    void TearDown() override
    {
        SetDrawColor(0);
        PostScriptGraphicsContext.fontState.SetFont(saved);
        PostScriptGraphicsContext.ClearKerningPairs();
        ForgetDocumentFonts(kDocument);
        RecordAccessDocument::TearDown();
    }
    // Selects the 12 point test font. Tests that compare widths or underline positions depend on
    // this size.
    static void UseFont(uint16_t effects = 0)
    {
        PostScriptGraphicsContext.fontState.SetFont(FONTSPEC{kTextFont, 12, effects});
    }

    FONTSPEC saved{};
};

}  // namespace

TEST_F(PostScriptText, ParenthesesAndBackslashesAreEscapedInsideTheLiteral)
{
    // Text widths need a screen device even though the output is PostScript, so a draw context is
    // held for the whole test.
    StDrawContext device;
    PostScriptCapture capture;
    UseFont();
    // The answer is the x after the last character. Its exact value depends on the installed font,
    // so the check below asks for no more than movement to the right of the start.
    const float end = PostScriptGraphicsContext.DoDrawString("a(b)", 4, 10.0f, 20.0f, 0, false, 0, nullptr, 0.0f,
                                                             0.0f, false, 0.0f, nullptr, false, false);
    EXPECT_EQ(capture.text, "10 20 elw m\r\n(a\\(b\\)) t\r\n");
    EXPECT_GT(end, 10.0f);
}

TEST_F(PostScriptText, CharactersOutsidePrintableAsciiAreOctalEscapes)
{
    StDrawContext device;
    PostScriptCapture capture;
    UseFont();
    struct Case {
        uint32_t code;
        const char* literal;
    };
    // Codes above 255 are split into bytes, low byte first: 0x4E2D gives 0x2D = octal 55 and then
    // 0x4E = octal 116, even though 0x2D alone would be a printable character. With a high byte of
    // 0xFF the low byte stands alone, so 0xFF28 becomes an escaped opening parenthesis. Octal
    // escapes have no leading zeros: 10 is written as 12.
    const Case cases[] = {{233, "(\\351)"}, {'\\', "(\\\\)"}, {10, "(\\12)"}, {0x4E2D, "(\\55\\116)"}, {'Z', "(Z)"},
                          {0xFF28, "(\\()"}, {0xFF29, "(\\))"}};
    for (const Case& c : cases) {
        // Each case starts with an empty capture, otherwise the search could find the literal of
        // an earlier case.
        capture.Clear();
        PostScriptGraphicsContext.DrawChar(c.code, 0.0f, 0.0f, false, 0, 0.0f);
        EXPECT_NE(capture.text.find(std::string(c.literal) + " t\r\n"), std::string::npos) << c.code << capture.text;
    }
}

TEST_F(PostScriptText, AColouredCharacterIsFramedByItsColourAndBlack)
{
    StDrawContext device;
    PostScriptCapture capture;
    UseFont();
    // Each component is written as a fraction of 255, so 255, 0, 0 becomes 1 0 0. Black is set
    // again after the character, which is why black text itself needs no colour operator.
    SetDrawColor(RGB(255, 0, 0));
    PostScriptGraphicsContext.DrawChar('x', 5.0f, 6.0f, false, 0, 0.0f);
    EXPECT_EQ(capture.text, "1 0 0 setrgbcolor\r\n5 6 elw m\r\n(x) t\r\n0 0 0 setrgbcolor\r\n");
    capture.Clear();
    SetDrawColor(0);
    PostScriptGraphicsContext.DrawChar('x', 5.0f, 6.0f, false, 0, 0.0f);
    EXPECT_EQ(capture.text, "5 6 elw m\r\n(x) t\r\n");
}

TEST_F(PostScriptText, MeasuringWritesNothingAndAgreesWithDrawing)
{
    StDrawContext device;
    PostScriptCapture capture;
    UseFont();
    const float measured = PostScriptGraphicsContext.DoDrawString("Hello", 5, 0.0f, 0.0f, 0, true, 0, nullptr, 0.0f,
                                                                  0.0f, false, 0.0f, nullptr, false, false);
    EXPECT_EQ(capture.text, "");
    EXPECT_GT(measured, 0.0f);
    const float drawn = PostScriptGraphicsContext.DoDrawString("Hello", 5, 0.0f, 0.0f, 0, false, 0, nullptr, 0.0f,
                                                               0.0f, false, 0.0f, nullptr, false, false);
    EXPECT_FLOAT_EQ(drawn, measured);
    // No kerning pair is defined here, so the width of the string is the plain sum of its
    // characters.
    EXPECT_FLOAT_EQ(PostScriptGraphicsContext.CharWidth('H') + PostScriptGraphicsContext.CharWidth('e'),
                    PostScriptGraphicsContext.GetStringWidthA("He", 2));
    // Measuring one character follows the same rule as a string: the answer is the start x plus
    // the width, and nothing is written.
    EXPECT_FLOAT_EQ(PostScriptGraphicsContext.DrawChar('H', 3.0f, 0.0f, true, 0, 0.0f),
                    3.0f + PostScriptGraphicsContext.CharWidth('H'));
    // One show in the whole test, from the single call that really drew.
    EXPECT_EQ(capture.Count("t\r\n"), 1);
}

TEST_F(PostScriptText, WordSpacingOnlyBetweenTheFirstAndLastNonSpaceCharacters)
{
    StDrawContext device;
    PostScriptCapture capture;
    UseFont();
    // The spaces stand at indexes 0, 1, 3, 5 and 6, and the letters at 2 and 4. Index 3 alone lies
    // between letters, so it alone receives the extra 7.
    const std::u16string text = u"  a b  ";
    PostScriptGraphicsContext.DoDrawStringW(reinterpret_cast<const WCHAR*>(text.c_str()), int32_t(text.size()), 0.0f,
                                            0.0f, 0, false, 1, nullptr, 0.0f, 7.0f, false, 0.0f, nullptr, false);
    // One restart, before the inner space only.
    EXPECT_EQ(capture.text, "0 0 elw m\r\n(  a) t\r\n7 0 rmoveto\r\n( b  ) t\r\n");
    const float spaced = PostScriptGraphicsContext.GetStringWidthW(reinterpret_cast<const WCHAR*>(text.c_str()),
                                                                   int32_t(text.size()), 0.0f, 7.0f);
    const float plain = PostScriptGraphicsContext.GetStringWidthW(reinterpret_cast<const WCHAR*>(text.c_str()),
                                                                  int32_t(text.size()), 0.0f, 0.0f);
    // Measuring has to count the same single space as drawing, or text laid out by its width would
    // not fit what is printed.
    EXPECT_FLOAT_EQ(spaced - plain, 7.0f);
}

TEST_F(PostScriptText, CharacterSpacingRestartsTheStringBeforeEveryLaterCharacter)
{
    StDrawContext device;
    PostScriptCapture capture;
    UseFont();
    const std::u16string text = u"ab";
    // Two characters have one gap. The move of 2 is relative to the end of the first show, so the
    // expected text contains no font width, and nothing follows the last character.
    PostScriptGraphicsContext.DoDrawStringW(reinterpret_cast<const WCHAR*>(text.c_str()), 2, 0.0f, 0.0f, 0, false, 1,
                                            nullptr, 2.0f, 0.0f, false, 0.0f, nullptr, false);
    EXPECT_EQ(capture.text, "0 0 elw m\r\n(a) t\r\n2 0 rmoveto\r\n(b) t\r\n");
}

TEST_F(PostScriptText, AKerningPairMovesBetweenTwoShows)
{
    StDrawContext device;
    PostScriptCapture capture;
    UseFont();
    // A negative amount pulls the second character closer; it appears unchanged as the relative
    // move between the two shows.
    PostScriptGraphicsContext.AddKerningPair('A', 'V', -3.0f);
    PostScriptGraphicsContext.DoDrawString("AV", 2, 0.0f, 0.0f, 0, false, 0, nullptr, 0.0f, 0.0f, false, 0.0f,
                                           nullptr, false, false);
    EXPECT_EQ(capture.text, "0 0 elw m\r\n(A) t\r\n-3 0 rmoveto\r\n(V) t\r\n");
    // Without the pair the two letters fit into a single show again, so the split came from
    // kerning and not from the letters themselves.
    PostScriptGraphicsContext.ClearKerningPairs();
    capture.Clear();
    PostScriptGraphicsContext.DoDrawString("AV", 2, 0.0f, 0.0f, 0, false, 0, nullptr, 0.0f, 0.0f, false, 0.0f,
                                           nullptr, false, false);
    EXPECT_EQ(capture.Count(" t\r\n"), 1);
}

TEST_F(PostScriptText, RotatedTextIsTranslatedAndTurnedInsideASavedState)
{
    StDrawContext device;
    PostScriptCapture capture;
    UseFont();
    EANGLE angle;
    angle.SetFromSinCos(0.0, 1.0, 1.0);  // a quarter turn
    // The point moves into the transformation, so the character itself is drawn at 0 0. Saving and
    // restoring around it keeps the rotation away from later output.
    PostScriptGraphicsContext.DrawCharAtPoint('x', DPOINT{30.0, 40.0}, angle.GetRaw(), false);
    const std::string& t = capture.text;
    // A reverse search limited to position 0 is a test for a prefix. It is an assertion because
    // the checks after it read the same text, including its last four characters.
    ASSERT_EQ(t.rfind("gs\r\n30 40 ", 0), 0u) << t;
    EXPECT_NE(t.find("concat\r\n0 0 elw m\r\n(x) t\r\n"), std::string::npos) << t;
    EXPECT_EQ(t.substr(t.size() - 4), "gr\r\n");
}

TEST_F(PostScriptText, UnderlinedTextDrawsALineBelowTheBaseline)
{
    StDrawContext device;
    PostScriptCapture capture;
    UseFont(kFontEffectUnderline);
    // The right end of the line depends on the font, so the checks below look for its y of 100 -
    // 1.5 = 98.5 and leave its x open.
    const float end = PostScriptGraphicsContext.DoDrawString("ab", 2, 0.0f, 100.0f, 0, false, 0, nullptr, 0.0f, 0.0f,
                                                             false, 0.0f, nullptr, false, false);
    // At 12 points: one unit, 0.5 thick, 1.5 below the baseline.
    EXPECT_NE(capture.text.find("0.5 w\r\n0 98.5 elw m\r\n"), std::string::npos) << capture.text;
    EXPECT_NE(capture.text.find(" 98.5 elw L\r\n"), std::string::npos) << capture.text;
    EXPECT_GT(end, 0.0f);
}

TEST_F(PostScriptText, MusicCharactersAreDrawnAtTheirOffsetsAndAlternatesShiftByTheStemSize)
{
    StDrawContext device;
    PostScriptCapture capture;
    UseFont();
    // The three size arguments together place the character 6 to the right of the given point and
    // 6 below it: 100 becomes 106 and 50 becomes 44.
    PostScriptGraphicsContext.DrawMusicChar('a', 100.0f, 50.0f, false, 10.0f, 4.0f, 6.0f, false);
    EXPECT_EQ(capture.text, "106 44 elw m\r\n(a) t\r\n");
    capture.Clear();
    // The stem option of 224/64 moves an alternate character 3.5 to the left.
    PostScriptGraphicsContext.DrawMusicChar('a', 100.0f, 50.0f, true, 10.0f, 4.0f, 6.0f, false);
    // The shift applies to x after the offset, 106 - 3.5 = 102.5, and leaves y at 44.
    EXPECT_EQ(capture.text, "102.5 44 elw m\r\n(a) t\r\n");
    capture.Clear();
    const float end = PostScriptGraphicsContext.DrawMusicChar('a', 100.0f, 50.0f, false, 10.0f, 4.0f, 6.0f, true);
    EXPECT_EQ(capture.text, "");
    // The measured end includes the horizontal offset, so it is the drawing position plus the
    // width and not the given x plus the width.
    EXPECT_FLOAT_EQ(end, 106.0f + PostScriptGraphicsContext.CharWidth('a'));
}

}  // namespace postscript_text_test
