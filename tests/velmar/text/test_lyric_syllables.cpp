// The syllable grammar of lyric texts: stepping and counting syllables,
// converting offsets to syllables, the punctuation set, and drawing or
// measuring one syllable with its leading and trailing punctuation trimmed.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "../records/records_fixture.h"
#include "velmar/options/lyric_options.h"
#include "velmar/util/app_globals.h"
#include "velmar/db/record_access_text.h"
#include "support/recorded_drawing.h"
#include "velmar/text/lyric_assign.h"
#include "velmar/text/lyric_syllables.h"
#include "velmar/text/raw_text.h"
#include "velmar/options/text_options.h"

namespace lyric_syllables_test {

// Exercises the walkers that split a lyric text into syllables, the mapping between character
// offsets and syllable numbers, and the drawing and measuring of one syllable. All but the
// blank-replacement case run on a hooked document, because separators and punctuation depend on
// document state. The walkers take a TEXTSTYLE by reference and change it as they pass commands,
// so one style carries over from step to step. The drawing cases record the strings put out and
// compare positions with the widths of plain text.
constexpr int16_t kSyllableTestFont = 7;

// The texts of the syllables of a lyric text, stepped from its start.
std::vector<std::string> SyllableStarts(const char* text)
{
    std::vector<std::string> starts;
    TEXTSTYLE style;
    // The skip has to come first, since stepping starts at the first character of a syllable. If
    // it already lands on the terminating zero, the list stays empty.
    const char* point = SkipLeadingSeparators(text, style);
    while (*point) {
        // Each entry is the rest of the text from that syllable on, not the syllable alone: "a-b
        // c" gives "a-b c", "b c" and "c".
        starts.emplace_back(point);
        point = NextLyricSyllable(point, style, nullptr, nullptr, nullptr);
    }
    return starts;
}

class LyricSyllableDocument : public records_fixture::HookedDocumentTest {
protected:
    void SetUp() override
    {
        // A fatal assertion in a called function only returns from that function. The wrapper
        // stops here as well, so the library is not loaded on a document whose setup failed.
        ASSERT_NO_FATAL_FAILURE(records_fixture::HookedDocumentTest::SetUp());
        ASSERT_TRUE(LoadResourceLibrary());
    }
    void TearDown() override
    {
        // The options are global and outlive the document. Left as they are, the underscore
        // setting of one test would change the separators in the next.
        DocumentTextCaretOptions = TextCaretOptions();
        records_fixture::HookedDocumentTest::TearDown();
    }
};

class LyricSyllableDrawing : public records_fixture::DrawingTest<LyricSyllableDocument> {
protected:
    LyricSyllableDrawing() : DrawingTest(600, 200, kSyllableTestFont) {}
    static FONTSPEC Font() { return FONTSPEC{kSyllableTestFont, 12, 0}; }
    // The untrimmed width, used as the yardstick: a trimmed syllable must measure what its bare
    // text measures here.
    static int32_t Plain(const char* text) { return MeasureSyllable(text, Font(), false, nullptr); }
};

}  // namespace lyric_syllables_test

using namespace lyric_syllables_test;

TEST_F(LyricSyllableDocument, BlanksAndHyphensSeparateSyllables)
{
    const char* text = "a-b c";
    EXPECT_EQ(CountSyllables(text), 3);
    EXPECT_EQ(SyllableStarts(text), (std::vector<std::string>{"a-b c", "b c", "c"}));

    TEXTSTYLE style;
    // The results start out as the opposite of what is expected, so one that the walker leaves
    // unwritten fails the checks.
    bool hyphen = false;
    bool underscore = true;
    bool noBreak = true;
    const char* next = NextLyricSyllable(text, style, &hyphen, &underscore, &noBreak);
    EXPECT_TRUE(hyphen);
    EXPECT_FALSE(underscore);
    EXPECT_FALSE(noBreak);
    EXPECT_STREQ(next, "b c");

    // A run of separators separates once, so "a--b" has two syllables, and blanks alone have none.
    // A doubled caret is visible text and not a command: "^^x y" is two syllables, "x^^y" one.
    const struct {
        const char* text;
        int32_t count;
    } cases[] = {{"", 0}, {"   ", 0}, {"one", 1}, {"  two  words ", 2}, {"a--b", 2}, {"^^x y", 2}, {"x^^y", 1}};
    for (const auto& c : cases)
        EXPECT_EQ(CountSyllables(c.text), c.count) << '"' << c.text << '"';
}

TEST_F(LyricSyllableDocument, TheUnderscoreSeparatesOnlyUnderItsOption)
{
    // The option takes effect on the next call: the same "a_b" is one syllable with the underscore
    // as a letter and two with it as a separator.
    DocumentTextCaretOptions.underscoreSeparatesSyllables = false;
    EXPECT_EQ(CountSyllables("a_b"), 1);
    DocumentTextCaretOptions.underscoreSeparatesSyllables = true;
    EXPECT_EQ(CountSyllables("a_b"), 2);
    TEXTSTYLE style;
    bool underscore = false;
    NextLyricSyllable("a_b", style, nullptr, &underscore, nullptr);
    EXPECT_TRUE(underscore);
}

TEST_F(LyricSyllableDocument, AFontCommandBeforeTheFirstSyllableIsApplied)
{
    TEXTSTYLE style;
    style.size = 12;
    // The blank and the command are both passed over, but the command still counts: the style goes
    // from 12 to 14 before "la" is reached.
    const char* point = SkipLeadingSeparators("^size(14) la", style);
    EXPECT_STREQ(point, "la");
    EXPECT_EQ(style.size, 14);

    TEXTSTYLE other;
    other.size = 12;
    // The pair of carets at offset 2 is text, so the first command is the size one, and the point
    // lands behind its closing parenthesis. Without a command the search runs to the terminating
    // zero.
    EXPECT_STREQ(SkipToAfterFirstCommand("ab^^c^size(9)de", other), "de");
    EXPECT_EQ(other.size, 9);
    EXPECT_STREQ(SkipToAfterFirstCommand("plain", other), "");
}

TEST_F(LyricSyllableDocument, HyphenFollowsPastBlanksAndCommands)
{
    // The search goes past blanks and commands but ends at visible text: "x-" fails at the x,
    // "^^-" at the caret that the pair stands for.
    const struct {
        const char* text;
        bool hyphen;
    } cases[] = {{"-", true}, {"  -x", true}, {" ^size(9) -", true}, {"x-", false}, {"^^-", false}, {"", false}};
    for (const auto& c : cases) {
        TEXTSTYLE style;
        EXPECT_EQ(style.HyphenFollows(c.text), c.hyphen) << '"' << c.text << '"';
    }
}

TEST_F(LyricSyllableDocument, OffsetsMapToTheSyllableHoldingThem)
{
    // A separator belongs to the syllable before it: in "ab cd" offset 2 is still syllable 1.
    // "^size(9)" takes offsets 0 to 7, which puts the c of "ab cd" at 11.
    const struct {
        const char* text;
        int32_t offset;
        int32_t syllable;
    } cases[] = {
        {"", 0, 1},         {"ab cd", 0, 1}, {"ab cd", 2, 1}, {"ab cd", 3, 2},
        {"ab cd", 4, 2},    {"ab cd", 5, 1},  // the very end counts as the first
        {"  ab-cd", 1, 0},  // before the first syllable
        {"  ab-cd", 5, 2},  {"^size(9)ab cd", 3, 1}, {"^size(9)ab cd", 11, 2},  // raw: a command is characters
    };
    for (const auto& c : cases)
        EXPECT_EQ(SyllableAtOffset(c.text, c.offset), c.syllable) << '"' << c.text << "\" at " << c.offset;
}

TEST_F(LyricSyllableDocument, TheActiveSyllablesRangeInTheText)
{
    // A range runs to the start of the next syllable, so syllable 1 of "ab cd" includes the blank,
    // 0 to 3. Syllable 0 gives an empty range, and 3, one past the last, gives the final
    // character.
    const struct {
        int16_t syllable;
        int32_t start;
        int32_t end;
    } cases[] = {{0, 0, 0}, {1, 0, 3}, {2, 3, 5}, {3, 4, 5}};
    for (const auto& c : cases) {
        ActiveLyric active;
        active.syllable = c.syllable;
        // CurrentSyllableRange is not told the syllable; it goes by the saved active lyric, so the
        // save must precede it.
        ASSERT_TRUE(SaveActiveLyric(active));
        int32_t start = -1;
        int32_t end = -1;
        CurrentSyllableRange("ab cd", &start, &end);
        EXPECT_EQ(start, c.start) << c.syllable;
        EXPECT_EQ(end, c.end) << c.syllable;
    }
}

TEST_F(LyricSyllableDocument, RawTextsAreCountedThroughTheCache)
{
    EXPECT_EQ(CountRawTextSyllables(2001, 4), 0) << "no such text";
    ASSERT_TRUE(SaveText(2001, 4, "  ^size(14)one two-three"));
    EXPECT_EQ(CountRawTextSyllables(2001, 4), 3);
    // Drops what the count left in the cache, so that no later test meets this text again.
    ResetRawTextCache();
}

TEST_F(LyricSyllableDocument, PunctuationComesFromTheDocumentOrTheDefault)
{
    std::string set;
    GetLyricPunctuationSet(set);
    EXPECT_FALSE(set.empty()) << "the default text";
    EXPECT_TRUE(IsLyricPunctuation(','));
    SaveLyricPunctuationText("\"");
    GetLyricPunctuationSet(set);
    EXPECT_EQ(set, "\"");
    EXPECT_TRUE(IsLyricPunctuation('"'));
    EXPECT_FALSE(IsLyricPunctuation(','));
    EXPECT_FALSE(IsLyricPunctuation(0x2C + 0x100)) << "double-byte characters never are";
    EXPECT_TRUE(IsCaretChar('^'));
    EXPECT_FALSE(IsCaretChar('-'));

    SaveLyricPunctuationText("\",");
    TEXTSTYLE style;
    // The search stays within one word. It passes the quote and comma to find x, but a blank or a
    // hyphen ends the word first and gives null.
    EXPECT_STREQ(FindNonPunctuationInWord("\",x", style), "x");
    EXPECT_EQ(FindNonPunctuationInWord("\", x", style), nullptr);
    EXPECT_EQ(FindNonPunctuationInWord(",,-x", style), nullptr);
}

TEST(LyricSyllableText, TheFirstMatchingCharacterBecomesABlank)
{
    // The texts are arrays because the blank is written into them; a string literal may not be
    // changed.
    char typed[] = "a_b_c";
    EXPECT_TRUE(ReplaceFirstCharWithBlank(typed, "_"));
    EXPECT_STREQ(typed, "a b_c");
    char none[] = "abc";
    EXPECT_FALSE(ReplaceFirstCharWithBlank(none, "_-"));
    EXPECT_STREQ(none, "abc");
    EXPECT_FALSE(ReplaceFirstCharWithBlank(nullptr, "_"));
}

TEST_F(LyricSyllableDrawing, TrimmedPunctuationIsNeitherDrawnNorMeasured)
{
    SaveLyricPunctuationText("\",");
    int32_t leading = -1;
    const int32_t trimmed = MeasureSyllable("\"love\",", Font(), true, &leading);
    // Two widths of zero would also be equal, so the comparison below means something only once
    // this holds.
    EXPECT_GT(trimmed, 0);
    EXPECT_EQ(trimmed, Plain("love"));
    // The leading width covers the opening quote alone; the quote and comma at the end are in
    // neither number.
    EXPECT_EQ(leading, Plain("\""));
    EXPECT_EQ(MeasureSyllable("\"love\",", Font(), false, nullptr), Plain("\"love\","));

    RecordedDrawing recorded;
    TEXTSTYLE style(Font(), kDefaultTextColor);
    const char* text = "\"love\", more";
    // The trimmed quote takes no room: "love" starts at 10 itself, so the returned end is 10 plus
    // the width of "love".
    const int32_t end = DrawSyllableText(&text, style, 10, 0, false, false, true, &leading);
    EXPECT_EQ(recorded.Strings(), std::vector<std::string>{"love"});
    EXPECT_EQ(end, 10 + Plain("love"));
    EXPECT_STREQ(text, " more") << "the text point moves past the whole syllable";
}

TEST_F(LyricSyllableDrawing, ADoubledCaretIsOneCaretInsideTheSyllable)
{
    RecordedDrawing recorded;
    TEXTSTYLE style(Font(), kDefaultTextColor);
    const char* text = "a^^b c";
    DrawSyllableText(&text, style, 0, 0, false, false, false, nullptr);
    // The pair of carets ends a run. One caret is drawn with the text before it and the other is
    // passed over, so a single syllable comes out as two strings.
    EXPECT_EQ(recorded.Strings(), (std::vector<std::string>{"a^", "b"}));
    EXPECT_STREQ(text, " c");
}

TEST_F(LyricSyllableDrawing, TheHyphenIsDrawnOnlyWhenAsked)
{
    // Without the hyphen the text point stops on it, so the caller can still see it; once drawn,
    // it is passed. The leading blanks are skipped in both cases.
    const struct {
        bool includeHyphen;
        std::vector<std::string> drawn;
        const char* rest;
    } cases[] = {{false, {"lo"}, "-ve"}, {true, {"lo-"}, "ve"}};
    for (const auto& c : cases) {
        RecordedDrawing recorded;
        TEXTSTYLE style(Font(), kDefaultTextColor);
        const char* text = "  lo-ve";
        DrawSyllableText(&text, style, 0, 0, c.includeHyphen, false, false, nullptr);
        EXPECT_EQ(recorded.Strings(), c.drawn) << c.includeHyphen;
        EXPECT_STREQ(text, c.rest) << c.includeHyphen;
    }
}

TEST_F(LyricSyllableDrawing, ACommandInsideASyllableSplitsItIntoRuns)
{
    RecordedDrawing recorded;
    TEXTSTYLE style(Font(), kDefaultTextColor);
    const char* text = "ab^size(20)cd ef";
    DrawSyllableText(&text, style, 0, 0, false, false, false, nullptr);
    // The size command ends the run "ab", since "cd" needs another style. The caller's style keeps
    // the new size after the call.
    EXPECT_EQ(recorded.Strings(), (std::vector<std::string>{"ab", "cd"}));
    EXPECT_EQ(style.size, 20);
}
