/*
 * Checks the text class `KnString` through its public calls: fields, replacing, padding, tagged
 * pairs, numbers and substrings. The tests build their own strings and share no state, so they can
 * run in any order. Many of the checks sit at the edges, where a call answers with an empty
 * string, 0 or -1 for input it cannot use.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "kinetica/model/kn_string.h"

namespace test_kn_string {

using kinetica::KnString;

TEST(KnString, FieldsAreCountedFromOneAndMissingFieldsAreEmpty)
{
    const KnString list("a|b|c");
    EXPECT_STREQ(list.Field(2, '|').CStr(), "b");
    EXPECT_STREQ(list.Field(3, '|').CStr(), "c");
    EXPECT_TRUE(list.Field(0, '|').IsEmpty());
    EXPECT_TRUE(list.Field(4, '|').IsEmpty());
    KnString tagged("x:y");
    tagged.SetTag(7);
    // A field takes over the tag of the string it is cut from.
    EXPECT_EQ(tagged.Field(2, ':').Tag(), 7);
}

TEST(KnString, ReplaceAllReplacesWholeWordsOnlyWhenAsked)
{
    KnString text("ma non troppo");
    EXPECT_EQ(text.ReplaceAll("non", "", kinetica::kReplaceDoReplace | kinetica::kReplaceWholeWord), 1);
    // Only the word itself goes; the spaces on both sides stay, which leaves two in a row.
    EXPECT_STREQ(text.CStr(), "ma  troppo");
    KnString word("nonsense");
    EXPECT_EQ(word.ReplaceAll("non", "", kinetica::kReplaceDoReplace | kinetica::kReplaceWholeWord), 0);
    EXPECT_STREQ(word.CStr(), "nonsense");
    KnString mixed("Non e NON");
    EXPECT_EQ(mixed.Count("non", 0), 2);
    EXPECT_EQ(mixed.Count("non", kinetica::kReplaceMatchCase), 0);
    // Matches do not overlap: after the pair at 0 the count goes on at 2, so four letters hold two
    // pairs, not three.
    EXPECT_EQ(KnString("aaaa").Count("aa", 0), 2);
    EXPECT_EQ(KnString("aaaa").Count("aa", kinetica::kReplaceFirstOnly), 1);
}

TEST(KnString, ReplacingResumesAfterTheInsertedText)
{
    // The inserted text contains the letter searched for, so a search that resumed inside it would
    // keep finding new matches.
    KnString text("aXa");
    EXPECT_EQ(text.ReplaceAll("a", "aa", kinetica::kReplaceDoReplace), 2);
    EXPECT_STREQ(text.CStr(), "aaXaa");
}

TEST(KnString, FitWidthPadsCutsWithDotsAndKeepsNarrowFieldsWithout)
{
    struct Case {
        const char* text;
        int32_t count;
        const char* expected;
    };
    // The result is one character shorter than `count`: 8 gives 7, either three letters and four
    // spaces or four letters and three dots. A text of exactly 7 is cut as well. Below 4 the dots
    // are left out and the letters are simply cut.
    const Case cases[] = {
        {"abc", 8, "abc    "},
        {"abcdefghij", 8, "abcd..."},
        {"abcdefg", 8, "abcd..."},
        {"abcdefghij", 4, "..."},
        {"abcdefghij", 3, "ab"},
        {"abcdefghij", 2, "a"},
        {"abcdefghij", 1, ""},
        {"abcdefghij", 0, ""},
    };
    for (const Case& c : cases) {
        KnString s(c.text);
        s.FitWidth(c.count);
        EXPECT_STREQ(s.CStr(), c.expected) << c.text << " " << c.count;
        EXPECT_EQ(s.Length(), int32_t(std::strlen(c.expected)));
    }
}

TEST(KnString, TaggedValueRunsToTheNextPair)
{
    const KnString text("#lib#SPX #patch#Solo KS");
    // The value runs right up to the next `#`, so the space before it belongs to the value.
    EXPECT_STREQ(text.TaggedValue("lib").CStr(), "SPX ");
    EXPECT_STREQ(text.TaggedValue("patch").CStr(), "Solo KS");
    EXPECT_TRUE(text.TaggedValue("bank").IsEmpty());
}

TEST(KnString, NumbersAndRanges)
{
    KnString n;
    n.SetNumber(-10);
    EXPECT_STREQ(n.CStr(), "-10");
    EXPECT_EQ(n.Length(), 3);
    n.SetNumber(0);
    EXPECT_STREQ(n.CStr(), "0");
    int32_t low = 0;
    int32_t high = 0;
    // Bounds given in falling order come back sorted.
    KnString("9-4").ParseRange(&low, &high);
    EXPECT_EQ(low, 4);
    EXPECT_EQ(high, 9);
    KnString("5").ParseRange(&low, &high);
    EXPECT_EQ(low, 5);
    EXPECT_EQ(high, 5);
    // Text without a number overwrites both earlier results with -1.
    KnString("none").ParseRange(&low, &high);
    EXPECT_EQ(low, -1);
    EXPECT_EQ(high, -1);
    EXPECT_FLOAT_EQ(KnString("Tempo 72.5").FirstNumber(), 72.5f);
    KnString named("Strings 12");
    EXPECT_EQ(named.TrailingNumber(true), 12);
    // The space before the number is removed along with it.
    EXPECT_STREQ(named.CStr(), "Strings");
    KnString bare(" 5");
    EXPECT_EQ(bare.TrailingNumber(true), 0);
}

TEST(KnString, SubstringsComparisonAndEnds)
{
    const KnString s("abc");
    // The ending has to be shorter than the string: a string does not end with itself.
    EXPECT_FALSE(s.EndsWith(KnString("abc")));
    EXPECT_TRUE(s.EndsWith(KnString("bc")));
    EXPECT_TRUE(s.EndsWith(KnString("")));
    EXPECT_STREQ(s.Mid(1).CStr(), "bc");
    EXPECT_TRUE(s.Mid(3).IsEmpty());
    EXPECT_STREQ(s.Left(2).CStr(), "ab");
    // `Left` gives nothing when asked for more than there is, while `SubRange` below cuts a last
    // index that is too high back to the end.
    EXPECT_TRUE(s.Left(4).IsEmpty());
    EXPECT_STREQ(s.SubRange(1, 9).CStr(), "bc");
    EXPECT_STREQ(s.SubRange(1, -1).CStr(), "b");
    EXPECT_TRUE(s.SubRange(-1, 2).IsEmpty());
    EXPECT_EQ(KnString("a|b|").CountFields('|'), 2);
    EXPECT_EQ(KnString("").CountFields('|'), 0);
    // An index past the end answers with the start of the text.
    EXPECT_EQ(s.CharAt(9), s.CStr());
    KnString t(s);
    t.SetTag(3);
    KnString u;
    u = t;
    EXPECT_EQ(u.Tag(), 3);
    EXPECT_EQ(s.Plus("d").Tag(), 0);
    // Going through a reference assigns `u` to itself, and its text has to survive that.
    const KnString& same = u;
    u = same;
    EXPECT_STREQ(u.CStr(), "abc");
}

}  // namespace test_kn_string
