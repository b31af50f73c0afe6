// The caret command language: decoding commands by their letters, the
// argument parsers, applying and skipping commands (named, legacy and the
// doubled caret) without ever passing a text's end, the command writers and
// the number placeholder.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "velmar/options/text_options.h"
#include "velmar/text/caret_commands.h"

namespace caret_commands_test {

// The code is one byte straight after the caret, and the arguments follow it with nothing between,
// so a command is two bytes long plus its arguments.
std::string LegacyCommand(unsigned char code, const std::string& args)
{
    return std::string("^") + char(code) + args;
}

// The length is given explicitly because the four bytes carry no terminator. For 300, which is
// 0x012C, they are 1, 2, 3 and 13: a nibble plus one each, so a zero nibble never puts a zero byte
// into the text.
std::string LegacyShort(uint16_t value)
{
    char bytes[4];
    EncodeLegacyShort(value, bytes);
    return std::string(bytes, 4);
}

// Offset of the point ProcessCaretCommand returns.
int32_t CaretApplyLength(const std::string& text, TEXTSTYLE* style = nullptr, TEXTINSERT* insert = nullptr,
                         bool skipSeparators = false)
{
    // Without a style from the caller the command lands in this scratch style, so a test that
    // looks just at the length need not supply one.
    TEXTSTYLE scratch;
    TEXTSTYLE& s = style ? *style : scratch;
    return int32_t(s.ProcessCaretCommand(text.c_str(), skipSeparators, insert) - text.c_str());
}

// The result is 0 when the command was not skipped at all, which is how the legacy tests tell a
// refused command from a short one.
int32_t CaretSkipLength(const std::string& text)
{
    return int32_t(SkipCaretCommand(text.c_str()) - text.c_str());
}

}  // namespace caret_commands_test

using namespace caret_commands_test;

// Decoding looks at a few letters and not at whole words, so the table pairs commands that share
// their beginnings. A result of 0 means that no command was recognised.
TEST(CaretDecode, CommandsDecodeByTheirLetters)
{
    struct Case {
        const char* text;
        int16_t code;
    };
    // "^fontX(" still decodes as the plain font command, because its letter after "font" matches
    // no special form, while "^f" is too short to decide. For the legacy bytes the code is the
    // byte's own value: 0x81 gives 129, not the named baseline code. 0x83 lies inside the legacy
    // range but is no command, and 0xA9 lies just past its end.
    const Case cases[] = {
        {"^fontMus(Cambrel,0)", tts_fontMus},
        {"^fontX(", tts_font},
        {"^fontTxt(", tts_fontTxt},
        {"^lyrics", kCaretCodeLyrics},
        {"^lyricist", tti_lyricist},
        {"^f", 0},
        {"^fo", tts_font},  // c5 lies beyond the end: the other case
        {"^", 0},
        {"^verse(1)", 2001},
        {"^fileInfo(1)", 2007},
        {"^filename()", tti_fileName},
        {"^expression(3)", 2006},
        {"^ext", kCaretCodeExt},
        {"^size(12)", tts_size},
        {"^superscript(2)", tts_superscript},
        {"^subtitle", tti_subTitle},
        {"^color(1 2 3)", tts_color},
        {"^copyright()", tti_copyright},
        {"^page(0)", tti_page},
        {"^pe(1)", kCaretCodePassCount}, {"^pass", kCaretCodeIp},
        {"^zz", 0},
        {"^\x81", 0x81},
        {"^\x83", 0},
        {"^\xA8", 0xA8},
        {"^\xA9", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DecodeCaret(c.text), c.code) << c.text;
}

// The second argument is the value in force. It comes back when the argument is missing, out of
// range or unreadable, so a damaged command leaves the style as it was.
TEST(CaretArguments, ParsersFollowTheArgumentRules)
{
    EXPECT_EQ(ParseSizeArgument("^size(300)", 10), 10);
    EXPECT_EQ(ParseSizeArgument("^size(0)", 10), 10);
    EXPECT_EQ(ParseSizeArgument("^size", 10), 10);
    // Blanks are accepted before the parenthesis and after it, but a number without parentheses is
    // no argument.
    EXPECT_EQ(ParseSizeArgument("^size( 12)", 10), 12);
    EXPECT_EQ(ParseSizeArgument("^size 14", 10), 10);
    EXPECT_EQ(ParseSizeArgument("^size (14)", 10), 14);
    EXPECT_EQ(ParseSizeArgument("^size(99999999999999999999)", 10), 10);
    // A name sets its own bit on top of the bits in force, so 0x04 with bold gives 0x05. "plain"
    // clears them all, and an unknown name changes nothing. Case and trailing blanks do not count.
    EXPECT_EQ(ParseEfxArgument("^efx(Bold)", 0x04), 0x05);
    EXPECT_EQ(ParseEfxArgument("^efx(ITALIC  )", 0), 0x02);
    EXPECT_EQ(ParseEfxArgument("^efx(plain)", 0x27), 0);
    EXPECT_EQ(ParseEfxArgument("^efx(shadow)", 0x01), 0x01);
    EXPECT_EQ(ParseEfxArgument("^efx(strikeout", 0), 0x20);  // the end of the text ends the name
    EXPECT_EQ(ParseNfxArgument("^nfx"), 0);
    EXPECT_EQ(ParseNfxArgument("^nfx(34)"), 34);
    // Empty parentheses and missing ones differ: "()" reads as 0, while no parentheses at all keep
    // the value 5.
    EXPECT_EQ(ParseLongArgument("^baseline(-12)", 5), -12);
    EXPECT_EQ(ParseLongArgument("^baseline()", 5), 0);
    EXPECT_EQ(ParseLongArgument("^baseline", 5), 5);
    EXPECT_EQ(ParseShortArgument("^page(-3)", 7), -3);
    EXPECT_EQ(ParseDateFormatArgument("^date(2)", 1), 2);
    EXPECT_EQ(ParseDateFormatArgument("^date(3)", 1), 1);
    // Any number but zero counts as set, so 5 comes back as 1.
    EXPECT_EQ(ParseFlagArgument("^time(5)", 0), 1);
    EXPECT_EQ(ParseFlagArgument("^time(0)", 1), 0);
    EXPECT_EQ(ParseFlagArgument("^time", 1), 1);
    // For a count, empty parentheses mean 4, not 0, and missing ones keep the 9 in force.
    EXPECT_EQ(ParseCountArgument("^pass()", 9), 4);
    EXPECT_EQ(ParseCountArgument("^pass", 9), 9);
    EXPECT_EQ(ParseCountArgument("^pass(3)", 9), 3);

    // The three components are 16 bits wide and are cut to a byte each, with red in the lowest:
    // 65535 0 0 gives 0x0000FF. Commas do not separate them, and a colour without all three
    // components is dropped whole, so the variable keeps its value.
    uint32_t color = 0x123456;
    ParseColorArgument("^color(65535 0 0)", &color);
    EXPECT_EQ(color, 0xFFu);
    color = 0x123456;
    ParseColorArgument("^color(65535,0,0)", &color);
    EXPECT_EQ(color, 0x123456u);
    ParseColorArgument("^color(0 65535", &color);
    EXPECT_EQ(color, 0x123456u);
}

// The search for the arguments does not stop at another caret, so "^size^x(12)" gives 12. Once a
// blank has ended the word, only further blanks may come before the parenthesis: in the third case
// a caret follows them, and the size stays 10.
TEST(CaretArguments, TheWordBeforeTheArgumentsRunsOnToTheFirstParenthesisOrBlank)
{
    EXPECT_EQ(ParseSizeArgument("^size^x(12)", 10), 12);
    EXPECT_EQ(ParseSizeArgument("^size^x \t (13)", 10), 13);
    EXPECT_EQ(ParseSizeArgument("^size^x \n^y(14)", 10), 10);
    EXPECT_EQ(ParseSizeArgument("^size\x1F(15)", 10), 15);
    EXPECT_EQ(ParseSizeArgument("^size\x7F(16)", 10), 16);
    EXPECT_EQ(ParseSizeArgument("^size ", 10), 10);
    // From every caret of a long run of words, the arguments at its end.
    const std::string carets = [] {
        std::string text;
        for (int i = 0; i < 2000; ++i)
            text += "^x";
        return text + "(17)";
    }();
    // Each word "^x" is two bytes, hence the step of 2. The text is 4004 bytes long, so the last
    // start is 3998, the caret right before "(17)".
    for (size_t at = 0; at + 4 < carets.size(); at += 2)
        ASSERT_EQ(ParseSizeArgument(carets.c_str() + at, 10), 17) << at;
}

// Font 0 is recognised by its name in any case, with or without the number after the comma. A name
// of blanks alone keeps the font in force.
TEST(CaretArguments, FontZeroAndEmptyNamesNeedNoDocument)
{
    EXPECT_EQ(ParseFontArgument("^font(Font0,0)", 7), 0);
    EXPECT_EQ(ParseFontArgument("^font(fONT0)", 7), 0);
    EXPECT_EQ(ParseFontArgument("^font(   )", 7), 7);
    EXPECT_EQ(ParseFontArgument("^font", 7), 7);
}

TEST(CaretProcess, StyleAndInsertCommandsApplyAndEndAfterTheParenthesis)
{
    // One style serves all the commands below, so each changes its own field on top of what the
    // earlier ones left.
    TEXTSTYLE style;
    EXPECT_EQ(CaretApplyLength("^size(12)x", &style), 9);
    EXPECT_EQ(style.size, 12);
    EXPECT_EQ(CaretApplyLength("^efx(bold)", &style), 10);
    EXPECT_EQ(style.efx, 0x01);
    EXPECT_EQ(CaretApplyLength("^fontMus(Font0,0)", &style), 17);
    EXPECT_EQ(style.fontKind, 2);
    EXPECT_EQ(style.font, 0);

    TEXTINSERT insert;
    EXPECT_EQ(CaretApplyLength("^page(-2)", &style, &insert), 9);
    EXPECT_EQ(insert.code, tti_page);
    EXPECT_EQ(insert.pageArg, -2);
    // The insert is reused as well: the code is replaced by each command, and the empty count
    // gives 4 as it does in the parser.
    CaretApplyLength("^pe()", &style, &insert);
    EXPECT_EQ(insert.code, kCaretCodePassCount);
    EXPECT_EQ(insert.ptArg, 4);
    // A date without an argument takes its format from this document-wide option, so the options
    // are reset afterwards to keep the value out of later tests.
    DocumentTextCaretOptions.defaultDateFormat = 2;
    CaretApplyLength("^date", &style, &insert);
    EXPECT_EQ(insert.dateFormat, 2);
    ResetTextDocumentOptions();

    // A sharp without parentheses takes the rest of a text that holds no ')'.
    EXPECT_EQ(CaretApplyLength("^sharp more"), 11);
    // With separators skipped: the size command, a blank, a hyphen, a blank.
    EXPECT_EQ(CaretApplyLength("^size(10) - word", &style, nullptr, true), 12);
}

// Applying and skipping must agree on where a command ends, or a walker that skips would land
// elsewhere than one that applies.
TEST(CaretProcess, UnknownWordsAndTheDoubledCaret)
{
    struct Case {
        const char* text;
        int32_t length;
    };
    // An unknown word ends at a blank, a hyphen or the next caret, but its parentheses are taken
    // along with the blanks inside them: "^zz(a b)c" gives 8. When the parenthesis is never
    // closed, the rest of the text goes with it.
    for (const Case& c : {Case{"^^x", 2}, Case{"^zz x", 3}, Case{"^zz(a b)c", 8}, Case{"^zz^size(1)", 3},
                          Case{"^zz(open", 8}, Case{"^verse(1) x", 9}, Case{"^lyrics-x", 7}}) {
        EXPECT_EQ(CaretApplyLength(c.text), c.length) << c.text;
        EXPECT_EQ(CaretSkipLength(c.text), c.length) << c.text;
    }
    // With the option off the underscore belongs to the word, and 5 bytes are skipped. After the
    // reset it ends the word after 3.
    DocumentTextCaretOptions.underscoreSeparatesSyllables = false;
    EXPECT_EQ(CaretSkipLength("^zz_y z"), 5);
    ResetTextDocumentOptions();
    EXPECT_EQ(CaretSkipLength("^zz_y z"), 3);
}

TEST(CaretLegacy, ArgumentsRoundTripAndCommandsHaveTheirLengths)
{
    // A long takes eight bytes, and the ninth stays zero as the terminator.
    char bytes[9] = {};
    EncodeLegacyLong(0xFEDC1234u, bytes);
    EXPECT_TRUE(IsLegacyLongArgument(bytes));
    EXPECT_EQ(DecodeLegacyLong(bytes), 0xFEDC1234u);
    EncodeLegacyShort(0xA05F, bytes);
    // The short overwrites just the first four bytes, so the rest of the long is still behind it.
    // The zero cuts it off, and since valid bytes run from 1 to 16, the check for a long fails
    // there.
    bytes[4] = 0;
    EXPECT_TRUE(IsLegacyShortArgument(bytes));
    EXPECT_FALSE(IsLegacyLongArgument(bytes));  // stops at the terminator
    EXPECT_EQ(DecodeLegacyShort(bytes), 0xA05F);

    TEXTSTYLE style;
    const std::string size = LegacyCommand(134, LegacyShort(300));
    EXPECT_EQ(CaretApplyLength(size, &style), 6);
    EXPECT_EQ(style.size, 300);  // no range check in the legacy form
    EXPECT_EQ(CaretSkipLength(size), 6);

    TEXTINSERT insert;
    // The one-byte argument is also stored plus one, so the byte 1 means format 0.
    const std::string time = LegacyCommand(152, "\x01");
    EXPECT_EQ(CaretApplyLength(time, &style, &insert), 3);
    EXPECT_EQ(insert.code, tti_time);
    EXPECT_EQ(insert.timeFormat, 0);
    EXPECT_EQ(CaretSkipLength(time), 3);

    const std::string title = LegacyCommand(153, "");
    EXPECT_EQ(CaretApplyLength(title, &style, &insert), 2);
    EXPECT_EQ(insert.code, tti_title);

    // Three shorts after the two leading bytes make 2 + 12 = 14. Each component keeps its high
    // byte: 0xFFFF gives 0xFF for red and 0x8000 gives 0x80 for blue.
    const std::string colour = LegacyCommand(130, LegacyShort(0xFFFF) + LegacyShort(0) + LegacyShort(0x8000));
    EXPECT_EQ(CaretApplyLength(colour, &style), 14);
    EXPECT_EQ(style.color, 0x8000FFu);
}

// Skipping checks the argument bytes first and returns its starting point when they are incomplete
// or invalid. Applying goes ahead and must stop at the terminator by itself.
TEST(CaretLegacy, CutShortOrInvalidArgumentsNeverPassTheEnd)
{
    // Font with only two argument bytes before the end.
    const std::string shortFont = LegacyCommand(133, "\x02\x03");
    EXPECT_EQ(CaretSkipLength(shortFont), 0);  // not skipped: the walker steps one byte
    TEXTSTYLE style;
    // A value that the command could not have left by accident shows that the cut argument did not
    // reach the style.
    style.font = 5;
    EXPECT_EQ(CaretApplyLength(shortFont, &style), 4);  // stops at the terminator
    EXPECT_EQ(style.font, 5);

    const std::string badBytes = LegacyCommand(129, std::string(8, 'x'));
    EXPECT_EQ(CaretSkipLength(badBytes), 0);
    EXPECT_EQ(CaretApplyLength(badBytes), 10);  // not validated when applied

    EXPECT_EQ(CaretApplyLength(LegacyCommand(152, "")), 2);
    EXPECT_EQ(CaretSkipLength(LegacyCommand(152, "")), 0);
}

// A writer returns the length without the terminator, but the terminator must fit too: the 9
// characters of "^size(12)" need 10 bytes. With 9 it returns 0 and leaves an empty string.
TEST(CaretWriters, CommandsAreWrittenOnlyWhenTheyFit)
{
    char out[64];
    EXPECT_EQ(FormatSizeCommand(12, out, sizeof out), 9);
    EXPECT_STREQ(out, "^size(12)");
    EXPECT_EQ(FormatSizeCommand(12, out, 9), 0);
    EXPECT_STREQ(out, "");
    EXPECT_EQ(FormatNfxCommand(0x21, out, sizeof out), 8);
    EXPECT_STREQ(out, "^nfx(33)");
    // The smallest 32-bit value is built by subtraction, because 2147483648 alone does not fit an
    // int.
    EXPECT_GT(FormatBaselineCommand(-2147483647 - 1, out, sizeof out), 0);
    EXPECT_STREQ(out, "^baseline(-2147483648)");
    EXPECT_GT(FormatFontCommand(0, out, sizeof out, 2), 0);
    EXPECT_STREQ(out, "^fontMus(Font0,0)");

    EXPECT_GT(FormatEfxCommands(0x01 | 0x04 | 0x08, out, sizeof out), 0);
    EXPECT_STREQ(out, "^efx(plain)^efx(bold)^efx(underline)");
    // "^efx(plain)" takes 11 bytes and "^efx(bold)" 10, which with the terminator makes 22. With
    // 21 the output ends after the first whole command, not inside the second.
    EXPECT_EQ(FormatEfxCommands(0x01, out, 21), 11);  // the second command does not fit
    EXPECT_STREQ(out, "^efx(plain)");
    EXPECT_EQ(FormatEfxCommands(0x01, out, 5), 0);

    TEXTSTYLE style;
    FormatEfxCommands(0x02 | 0x20, out, sizeof out);
    // Each call returns the point after its command, so the loop walks the whole output. The
    // leading "plain" clears the style before the bits are added, and the result is exactly the
    // bits written.
    for (const char* p = out; *p;)
        p = style.ProcessCaretCommand(p, false, nullptr);
    EXPECT_EQ(style.efx, 0x22);
}

// The text is edited in place and its length updated. The position counts from one in the
// collapsed text, with 0 for none: "a##b#c" becomes "a#b#c", whose lone sign at index 3 is
// reported as 4.
TEST(CaretPlaceholder, DoubledHashesCollapseAndTheFirstLoneOneIsFound)
{
    struct Case {
        const char* text;
        const char* after;
        int32_t position;
    };
    for (const Case& c : {Case{"a##b#c", "a#b#c", 4}, Case{"#", "#", 1}, Case{"##", "#", 0}, Case{"", "", 0}}) {
        char text[16] = {};
        std::strcpy(text, c.text);
        int32_t length = int32_t(std::strlen(text));
        EXPECT_EQ(FindNumberPlaceholder(text, &length, kCurrentFontNumber), c.position) << c.text;
        EXPECT_STREQ(text, c.after);
        EXPECT_EQ(length, int32_t(std::strlen(c.after)));
    }
}
