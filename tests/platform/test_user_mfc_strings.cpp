// The framework string's printf-style formatting.
#include "mfc/afxwin.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace user_mfc_strings_test {

namespace {

// A format held in a variable, as texts loaded from the string table are.
void FormatThrough(std::string& text, const char* format, int value)
{
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#pragma GCC diagnostic ignored "-Wformat-security"
    FormatCString(text, format, value);
#pragma GCC diagnostic pop
}

}  // namespace

TEST(FrameworkStrings, FormattingReplacesTheWholeString)
{
    std::string text = "an older, longer text";
    FormatCString(text, "Part %d of %s", 3, "Alto");
    EXPECT_EQ(text, "Part 3 of Alto");
}

TEST(FrameworkStrings, ATextLongerThanAnyBufferIsKeptWhole)
{
    std::string text;
    const std::string long_word(5000, 'x');
    FormatCString(text, "<%s>", long_word.c_str());
    EXPECT_EQ(text.size(), 5002u);
    EXPECT_EQ(text.back(), '>');
}

TEST(FrameworkStrings, ANullFormatThrowsAndLeavesTheString)
{
    std::string text = "kept";
    EXPECT_THROW(FormatThrough(text, nullptr, 1), std::invalid_argument);
    EXPECT_EQ(text, "kept");
}

}  // namespace user_mfc_strings_test
