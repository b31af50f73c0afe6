#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include <unicode/unistr.h>

#include "velmar/util/app_globals.h"
#include "velmar/util/resource_text.h"
#include "velmar/util/resource_text_wide.h"
#include "win32/windows.h"

namespace resource_text_test {

class ProgramNamePlaceholders : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(LoadResourceLibrary()); }
    void TearDown() override { FreeResourceLibrary(); }
    static std::string Expanded(const char* text, int size = 256)
    {
        char buffer[256] = "";
        std::strncpy(buffer, text, sizeof buffer - 1);
        ExpandAppMacros(buffer, size);
        return buffer;
    }
};

TEST_F(ProgramNamePlaceholders, MarkedTextsLoseTheirMarkerAndNameTheProgram)
{
    struct Case {
        const char* text;
        const char* expanded;
    } const cases[] = {
        {"no marker here", "no marker here"},
        {"x$APP$ starts", "Stavio Vistel starts"},
        {"$$APP$ starts", "Stavio Vistel starts"},
        {"$$VERSION$", "1.0"},
        {"$plain", "plain"},
        {"", ""},
        {"\xC9$APP$", "\xC9$APP$"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Expanded(c.text), c.expanded) << c.text;
    // A result too long for the buffer leaves the text as it was.
    EXPECT_EQ(Expanded("x$APP$", 8), "x$APP$");

    icu::UnicodeString wide(u"x$APP$ \u00E9");
    ExpandAppMacrosW(wide);
    EXPECT_EQ(wide, icu::UnicodeString(u"Stavio Vistel \u00E9"));
    icu::UnicodeString unmarked(u"ab$APP$");
    ExpandAppMacrosW(unmarked);
    EXPECT_EQ(unmarked, icu::UnicodeString(u"ab$APP$"));
}

TEST_F(ProgramNamePlaceholders, ReplacingSearchesAgainFromTheStart)
{
    std::string text = "aXXbXX";
    ReplaceAllInString(text, "XX", "-");
    EXPECT_EQ(text, "a-b-");
    std::string folded = "aab";
    ReplaceAllInString(folded, "ab", "b");
    EXPECT_EQ(folded, "b");
}

}  // namespace resource_text_test
