// 8-bit texts of the ANSI and Mac Roman code pages as UTF-8.
#include <gtest/gtest.h>

#include "zalib/text_conversion.h"

namespace text_conversion_test {

TEST(TextConversion, EightBitTextsBecomeUtf8EvenWhereACharacterTakesThreeBytes)
{
    const struct {
        const char* name;
        zaLib::CharString (*convert)(const char*);
        const char* text;
        const char* utf8;
    } cases[] = {
        {"ANSI plain", zaLib::AnsiToUtf8, "Cambrel", "Cambrel"},
        {"ANSI e acute", zaLib::AnsiToUtf8, "caf\xE9", "caf\xC3\xA9"},
        {"ANSI euro", zaLib::AnsiToUtf8, "\x80", "\xE2\x82\xAC"},
        {"ANSI euros only", zaLib::AnsiToUtf8, "\x80\x80\x80", "\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC"},
        {"Mac Roman trade mark", zaLib::MacRomanToUtf8, "Tm\xAA", "Tm\xE2\x84\xA2"},
        {"Mac Roman e acute", zaLib::MacRomanToUtf8, "\x8E", "\xC3\xA9"},
        {"empty", zaLib::AnsiToUtf8, "", ""},
        {"copy", zaLib::Utf8ToUtf8, "caf\xC3\xA9", "caf\xC3\xA9"},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(c.convert(c.text).GetText(), c.utf8) << c.name;
}

}  // namespace text_conversion_test
