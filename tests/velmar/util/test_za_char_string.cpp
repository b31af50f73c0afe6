#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "velmar/util/zalib/ptr_array.h"
#include "velmar/util/stvlist.h"
#include "velmar/util/zalib/char_string.h"
#include "velmar/util/zalib/time_string.h"

namespace za_char_string_test {

using zaLib::CharString;
using zaLib::DateString;
using zaLib::TimeString;

namespace {

std::string Text(const CharString& s)
{
    return s.GetText();
}

// The items of a string list, in order.
std::vector<std::string> Items(const PtrArray& list)
{
    std::vector<std::string> items;
    for (int i = 0; i < list.GetCount(); ++i)
        items.push_back(list.At(i) ? list.At(i)->GetText() : "<null>");
    return items;
}

}  // namespace

TEST(ZaCharString, BlocksGrowInSixtyFourByteStepsWithRoomForPrefixAndTerminator)
{
    struct Case {
        int length;
        int block;
        int prefix;
    };
    const Case cases[] = {
        {1, 64, 1}, {62, 64, 62}, {63, 128, 63}, {126, 128, 126}, {127, 192, 127},
        {254, 256, 254}, {255, 320, 255}, {300, 320, 255},
    };
    for (const Case& c : cases) {
        const std::string text(size_t(c.length), 'x');
        const CharString s(text.c_str());
        EXPECT_EQ(s.GetCapacity(), c.block) << c.length;
        EXPECT_EQ(s.GetLength(), c.length);
        EXPECT_EQ(s.GetPrefixedText()[0], c.prefix) << c.length;
        // Everything past the text is zero.
        for (int i = c.length + 1; i < c.block; ++i)
            ASSERT_EQ(s.GetPrefixedText()[i], 0) << c.length << " at " << i;
    }
}

TEST(ZaCharString, EmptyStringsShareOneBufferWithoutCapacity)
{
    const CharString fresh;
    CharString assigned("abc");
    assigned = "";
    CharString shortened("abc");
    shortened.SetLength(0);
    const CharString fromNull(static_cast<const char*>(nullptr));
    for (const CharString* s : std::initializer_list<const CharString*>{&fresh, &assigned, &shortened, &fromNull, &CharString::emptyString}) {
        EXPECT_EQ(s->GetCapacity(), 0);
        EXPECT_TRUE(s->IsEmpty());
        EXPECT_STREQ(s->GetText(), "");
        EXPECT_EQ(s->GetPrefixedText(), fresh.GetPrefixedText());
    }
}

TEST(ZaCharString, StringIsTwoFieldsAndSurvivesAByteMoveInAList)
{
    static_assert(sizeof(CharString) == 2 * sizeof(void*));
    STVLIST<CharString> list;
    const CharString values[] = {"first", "second", "third"};
    ASSERT_EQ(list.Append(3, values), 0);
    const CharString front("front");
    ASSERT_TRUE(list.InsertAt(0, 1, &front));  // moves the three items as bytes
    ASSERT_EQ(list.GetCount(), 4);
    EXPECT_EQ(Text(list.GetItems()[0]), "front");
    EXPECT_EQ(Text(list.GetItems()[3]), "third");
    ASSERT_TRUE(list.RemoveAt(1));
    EXPECT_EQ(Text(list.GetItems()[1]), "second");
    ASSERT_TRUE(list.SetCount(0));
    EXPECT_EQ(list.GetCount(), 0);
}

TEST(ZaCharString, MovingTakesTheBlockAndLeavesTheSourceEmpty)
{
    CharString source("moved text");
    const unsigned char* block = source.GetPrefixedText();
    CharString moved(std::move(source));
    EXPECT_EQ(moved.GetPrefixedText(), block);
    EXPECT_EQ(Text(moved), "moved text");
    EXPECT_EQ(source.GetCapacity(), 0);
    EXPECT_EQ(source.GetPrefixedText(), CharString::emptyString.GetPrefixedText());

    CharString target("old");
    target = std::move(moved);
    EXPECT_EQ(target.GetPrefixedText(), block);
    EXPECT_TRUE(moved.IsEmpty());
    EXPECT_EQ(moved.GetCapacity(), 0);
}

TEST(ZaCharString, ConstructionFormsTakeTheTextUnchanged)
{
    EXPECT_EQ(Text(CharString("abcdef", 3)), "abc");
    EXPECT_EQ(Text(CharString("ab", 10)), "ab");  // the text ends first
    EXPECT_TRUE(CharString("abc", 0).IsEmpty());
    EXPECT_TRUE(CharString("abc", -2).IsEmpty());
    EXPECT_TRUE(CharString(static_cast<const char*>(nullptr), 4).IsEmpty());

    const unsigned char prefixed[] = {3, 'x', 'y', 'z', 'q'};
    EXPECT_EQ(Text(CharString(prefixed)), "xyz");
    const CharString copy(CharString("copied"));
    EXPECT_EQ(Text(copy), "copied");

    // Wide text goes to the 8-bit code page (Windows-1252).
    const CharString wide(u"caf\u00e9 \u2013");
    EXPECT_EQ(Text(wide), "caf\xE9 \x96");
    EXPECT_EQ(wide.GetCapacity(), 64);
    CharString assigned;
    assigned = u"";
    EXPECT_EQ(assigned.GetCapacity(), 0);
}

TEST(ZaCharString, AssignmentReplacesTheTextAndIgnoresItsOwnText)
{
    CharString s("hello");
    const unsigned char* block = s.GetPrefixedText();
    s = s;
    s = s.GetText();
    EXPECT_EQ(Text(s), "hello");
    EXPECT_EQ(s.GetPrefixedText(), block);

    s = s.GetText() + 2;  // a tail of its own text
    EXPECT_EQ(Text(s), "llo");
    s = 'Q';
    EXPECT_EQ(Text(s), "Q");
    EXPECT_EQ(s.GetCapacity(), 64);
    s = '\0';
    EXPECT_TRUE(s.IsEmpty());
    const unsigned char prefixed[] = {2, 'o', 'k'};
    s = prefixed;
    EXPECT_EQ(Text(s), "ok");
}

TEST(ZaCharString, DeleteChangesNothingForARangeOutsideTheText)
{
    struct Case {
        int index;
        int count;
        const char* result;
    };
    const Case cases[] = {
        {3, 5, "abcdef"}, {0, 6, ""}, {2, 2, "abef"}, {5, 1, "abcde"}, {6, 1, "abcdef"},
        {-1, 2, "abcdef"}, {1, 0, "abcdef"}, {1, -3, "abcdef"},
    };
    for (const Case& c : cases) {
        CharString s("abcdef");
        s.Delete(c.index, c.count);
        EXPECT_EQ(Text(s), c.result) << c.index << "," << c.count;
    }
}

TEST(ZaCharString, SubStringCutsTheCountToTheText)
{
    struct Case {
        int index;
        int count;
        const char* result;
    };
    const Case cases[] = {
        {4, 100, "ef"}, {7, 1, ""}, {0, 3, "abc"}, {6, 2, ""}, {-1, 2, ""}, {2, 0, ""},
    };
    const CharString s("abcdef");
    for (const Case& c : cases)
        EXPECT_EQ(Text(s.SubString(c.index, c.count)), c.result) << c.index << "," << c.count;
}

TEST(ZaCharString, InsertAppendsForAnIndexOutsideTheText)
{
    struct Case {
        int index;
        const char* result;
    };
    const Case cases[] = {{-1, "abcxy"}, {1, "axybc"}, {0, "xyabc"}, {3, "abcxy"}, {99, "abcxy"}};
    for (const Case& c : cases) {
        CharString s("abc");
        s.Insert("xy", c.index);
        EXPECT_EQ(Text(s), c.result) << c.index;
    }
    CharString s("abc");
    s.Insert(static_cast<const char*>(nullptr), 1);
    EXPECT_EQ(Text(s), "abc");
    s.Insert(s, 1);  // its own text
    EXPECT_EQ(Text(s), "aabcbc");
}

TEST(ZaCharString, FillAndPaddingFollowTheInsertIndexRules)
{
    CharString s("abc");
    s.InsertFill(2, '-', 1);
    EXPECT_EQ(Text(s), "a--bc");
    s.InsertFill(0, '-', 1);
    EXPECT_EQ(Text(s), "a--bc");

    CharString padded("7");
    padded.PadTo(3, '0', 0);
    EXPECT_EQ(Text(padded), "007");
    padded.PadTo(2, '0', 0);
    EXPECT_EQ(Text(padded), "007");

    struct Case {
        int length;
        int index;
        const char* result;
    };
    const Case cases[] = {
        {8, -1, "abcdef.."}, {8, 0, "..abcdef"}, {4, 1, "adef"}, {4, -1, "abcd"}, {4, 9, "abcd"}, {6, 0, "abcdef"},
    };
    for (const Case& c : cases) {
        CharString t("abcdef");
        t.SetLengthPadded(c.length, '.', c.index);
        EXPECT_EQ(Text(t), c.result) << c.length << "," << c.index;
    }
}

TEST(ZaCharString, TrimRemovesRuntimeWhiteSpaceOnly)
{
    CharString s(" \t\r\n\v\fword\xA0\xE9 \t\n");
    s.Trim();
    EXPECT_EQ(Text(s), "word\xA0\xE9");
    CharString left("  x  ");
    left.TrimLeft();
    EXPECT_EQ(Text(left), "x  ");
    left.TrimRight();
    EXPECT_EQ(Text(left), "x");
    CharString blank("   ");
    blank.Trim();
    EXPECT_EQ(blank.GetCapacity(), 0);
}

TEST(ZaCharString, CaseMappingIsByteWise)
{
    CharString s("Mixed 1\xE9\xC9z");
    s.MakeUpper();
    EXPECT_EQ(Text(s), "MIXED 1\xE9\xC9Z");
    s.MakeLower();
    EXPECT_EQ(Text(s), "mixed 1\xE9\xC9z");
}

TEST(ZaCharString, SearchesAnswerIndexesOrMinusOne)
{
    const CharString s("a/b\\c/d");
    EXPECT_EQ(s.Find("/"), 1);
    EXPECT_EQ(s.Find("/", 2), 5);
    EXPECT_EQ(s.Find(CharString("c/"), 0), 4);
    EXPECT_EQ(s.Find("x"), -1);
    EXPECT_EQ(s.Find("a", 8), -1);
    EXPECT_EQ(s.Find("a", -1), -1);
    EXPECT_EQ(s.FindOneOf("\\/", 2), 3);
    EXPECT_EQ(s.FindOneOf("xyz", 0), -1);
    EXPECT_EQ(s.ReverseFindOneOf("\\/"), 5);
    EXPECT_EQ(s.ReverseFindOneOf("q"), -1);

    CharString out;
    s.AfterLastOf(out, "\\");
    EXPECT_EQ(Text(out), "c/d");
    CharString("dir/  name").AfterLastOf(out, "/");
    EXPECT_EQ(Text(out), "name");
    CharString("plain").AfterLastOf(out, "/");
    EXPECT_EQ(Text(out), "plain");
}

TEST(ZaCharString, NextTokenSkipsLeadingBlanksAndMovesPastTheDelimiter)
{
    const CharString s("  a, b");
    CharString token;
    int index = 0;
    s.NextToken(token, ",", index);
    EXPECT_EQ(Text(token), "a");
    EXPECT_EQ(index, 4);
    s.NextToken(token, ",", index);
    EXPECT_EQ(Text(token), "b");
    EXPECT_EQ(index, 7);
    s.NextToken(token, ",", index);  // past the end
    EXPECT_TRUE(token.IsEmpty());
    EXPECT_EQ(index, 7);
}

TEST(ZaCharString, ExtensionNeedsTwoToFiveBytesAfterTheLastDot)
{
    struct Case {
        const char* name;
        int index;
        const char* extension;
    };
    const Case cases[] = {
        {"song.mp3", 4, "mp3"}, {"a.b", -1, ""}, {"archive.backup", -1, ""}, {"noext", -1, ""},
        {"x.tar.gz", 5, "gz"}, {"v.12345", 1, "12345"}, {"", -1, ""},
    };
    for (const Case& c : cases) {
        const CharString s(c.name);
        EXPECT_EQ(s.FindExtension(), c.index) << c.name;
        CharString extension("old");
        s.GetExtension(extension);
        EXPECT_EQ(Text(extension), c.extension) << c.name;
    }
}

TEST(ZaCharString, ReplaceAllScansFromTheEnd)
{
    struct Case {
        const char* text;
        const char* find;
        const char* with;
        const char* result;
    };
    const Case cases[] = {
        {"abab", "ab", "x", "xx"},
        {"aaa", "aa", "b", "ab"},  // the match nearest the end wins
        {"abc", "b", "bb", "abbc"},
        {"abc", "", "x", "abc"},
        {"abc", "z", "x", "abc"},
    };
    for (const Case& c : cases) {
        CharString s(c.text);
        s.ReplaceAll(c.find, c.with);
        EXPECT_EQ(Text(s), c.result) << c.text;
    }
}

TEST(ZaCharString, ReplaceParameterReplacesTheFirstMarkerOnly)
{
    CharString s("x^12 y^1 z^1");
    s.ReplaceParameter(1, "V", nullptr);  // "^1" also begins "^12"
    EXPECT_EQ(Text(s), "xV2 y^1 z^1");
    CharString t("<%2>");
    t.ReplaceParameter(2, "two", "%");
    EXPECT_EQ(Text(t), "<two>");
    t.ReplaceParameter(3, "three", "%");
    EXPECT_EQ(Text(t), "<two>");
    // The value is the text as it was at the call, also when it is the
    // string itself.
    CharString self("a^1b");
    self.ReplaceParameter(1, self, nullptr);
    EXPECT_EQ(Text(self), "aa^1bb");
}

TEST(ZaCharString, EscapeHexWritesThePrefixAndTwoUpperCaseDigits)
{
    struct Case {
        const char* text;
        const char* set;
        const char* prefix;
        const char* result;
    };
    const Case cases[] = {
        {"a b/c", nullptr, nullptr, "a%20b%2Fc"},
        {"keep.this_-ok", nullptr, nullptr, "keep.this_-ok"},
        {"caf\xE9", "\xE9", nullptr, "caf%E9"},
        {"Re: a&b=c?", " \t\n\r?&=():", nullptr, "Re%3A%20a%26b%3Dc%3F"},
        {"a=b", "=", "=", "a=3Db"},  // the escape itself is not escaped again
        {"\xE9", nullptr, "$", "$E9"},
    };
    for (const Case& c : cases) {
        CharString s(c.text);
        s.EscapeHex(c.set, c.prefix);
        EXPECT_EQ(Text(s), c.result) << c.text;
    }
}

TEST(ZaCharString, UnescapeHexDecodesAllowedBytes)
{
    struct Case {
        const char* text;
        const char* allowed;
        const char* prefix;
        const char* result;
    };
    const Case cases[] = {
        {"%41%42", nullptr, "%", "AB"},
        {"%41%42", "A", "%", "A%42"},
        {"%41", nullptr, nullptr, "%41"},
        {"%zz%4", nullptr, "%", "%zz\x04"},
        {"%00x", nullptr, "%", "%00x"},  // a zero byte would end the text
        {"%2541", nullptr, "%", "%41"},  // decoded bytes are not decoded again
        {"a%e9", nullptr, "%", "a\xE9"},
    };
    for (const Case& c : cases) {
        CharString s(c.text);
        s.UnescapeHex(c.allowed, c.prefix);
        EXPECT_EQ(Text(s), c.result) << c.text;
    }
}

TEST(ZaCharString, ConversionsFormatNumbers)
{
    EXPECT_EQ(Text(CharString::char_to_String('z')), "z");
    EXPECT_EQ(Text(CharString::int_to_String(-42)), "-42");
    EXPECT_EQ(Text(CharString::long_to_String(2147483647)), "2147483647");
    EXPECT_EQ(Text(CharString::float_to_String(1.5f)), "1.500000");
    EXPECT_EQ(Text(CharString::double_to_String(-0.25)), "-0.250000");
    EXPECT_EQ(Text(CharString::hex_to_String(255)), "FF");
    EXPECT_EQ(Text(CharString::hex_to_String(-1)), "FFFFFFFF");
    // Formatted in a 64-byte buffer: a longer text is cut, never overrun.
    EXPECT_EQ(CharString::double_to_String(1e40).GetLength(), 48);
    EXPECT_EQ(CharString::double_to_String(1e60).GetLength(), 63);
    const CharString formatted = CharString::Format("%s-%03d", "take", 7);
    EXPECT_EQ(Text(formatted), "take-007");
    EXPECT_EQ(formatted.GetPrefixedText()[0], 8);
    EXPECT_TRUE(CharString::Format("%s", "").IsEmpty());
}

TEST(ZaCharString, AppendingAndJoiningBuildNewText)
{
    CharString s("a");
    s += CharString("b");
    s += "c";
    s += 'd';
    const unsigned char prefixed[] = {2, 'e', 'f'};
    s += prefixed;
    s += static_cast<const char*>(nullptr);
    EXPECT_EQ(Text(s), "abcdef");
    s += s;
    EXPECT_EQ(Text(s), "abcdefabcdef");

    EXPECT_EQ(Text(CharString("x") + CharString("y")), "xy");
    EXPECT_EQ(Text(CharString("x") + "z"), "xz");
    EXPECT_EQ(Text("w" + CharString("x")), "wx");
}

TEST(ZaCharString, EqualityComparesLengthThenBytes)
{
    EXPECT_TRUE(CharStringsEqual(CharString("Out"), CharString("Out")));
    EXPECT_TRUE(CharStringsEqual(CharString(), CharString("")));
    EXPECT_FALSE(CharStringsEqual(CharString("Out"), CharString("out")));
    EXPECT_FALSE(CharStringsEqual(CharString("Out"), CharString("Output")));
    EXPECT_TRUE(CharStringsDiffer(CharString("a"), CharString("b")));
    EXPECT_FALSE(CharStringsDiffer(CharString("a"), CharString("a")));
}

TEST(ZaCharString, SplitAppendsEveryPieceIncludingEmptyOnes)
{
    struct Case {
        const char* text;
        std::vector<std::string> pieces;
    };
    const Case cases[] = {
        {"a,,b", {"a", "", "b"}},
        {"a,", {"a", ""}},
        {",", {"", ""}},
        {"a;b,c", {"a", "b", "c"}},
        {"whole", {"whole"}},
    };
    for (const Case& c : cases) {
        PtrArray list(true);
        EXPECT_EQ(CharString::Split(list, c.text, ",;"), int(c.pieces.size())) << c.text;
        EXPECT_EQ(Items(list), c.pieces) << c.text;
    }

    PtrArray list(true);
    list.Add(0, new CharString("kept"));
    EXPECT_EQ(CharString::Split(list, "", ","), 1);
    EXPECT_EQ(CharString::Split(list, nullptr, ","), 1);
    EXPECT_EQ(CharString::Split(list, "x|y", "|"), 3);
    EXPECT_EQ(Items(list), (std::vector<std::string>{"kept", "x", "y"}));
    EXPECT_EQ(Text(CharString::Join(list, ", ")), "kept, x, y");

    const PtrArray none(true);
    EXPECT_TRUE(CharString::Join(none, ", ").IsEmpty());
}

TEST(ZaCharString, PointerArrayInsertsByOneBasedPositionAndGrows)
{
    PtrArray list(true);
    EXPECT_EQ(list.Add(0, nullptr), 0);
    EXPECT_EQ(list.Add(0, new CharString("b")), 1);
    EXPECT_EQ(list.Add(5, new CharString("c")), 2);  // past the count: appends
    EXPECT_EQ(list.Add(1, new CharString("a")), 1);  // before the first item
    EXPECT_EQ(Items(list), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(list.At(-1), nullptr);
    EXPECT_EQ(list.At(3), nullptr);

    for (int i = 0; i < 40; ++i)
        list.Add(0, new CharString(CharString::int_to_String(i)));
    ASSERT_EQ(list.GetCount(), 43);
    EXPECT_EQ(Text(*list.At(42)), "39");
    list.DeleteAll();
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(list.Add(0, new CharString("again")), 1);

    // An array that does not own its strings leaves them alive.
    CharString kept("kept");
    {
        PtrArray borrowed(false);
        borrowed.Add(0, &kept);
    }
    EXPECT_EQ(Text(kept), "kept");
}

TEST(ZaTimeString, SetTimeCarriesSecondsAndMinutes)
{
    struct Case {
        int h, m, s;
        const char* text;
    };
    const Case cases[] = {
        {1, 75, 130, "02:17:10"}, {0, 0, 0, "00:00:00"}, {99, 59, 59, "99:59:59"}, {123, 0, 3600, "124:00:00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Text(TimeString(c.h, c.m, c.s)), c.text);

    TimeString t;
    t.SetSeconds(3725);
    EXPECT_EQ(Text(t), "01:02:05");
    EXPECT_EQ(t.GetSeconds(), 3725);
    EXPECT_EQ(t.GetHours(), 1);
    EXPECT_EQ(t.GetMinutes(), 2);
    EXPECT_EQ(t.GetSecondsField(), 5);
}

TEST(ZaTimeString, SumsAndDifferencesGoThroughSeconds)
{
    TimeString a(1, 30, 40);
    const TimeString b(0, 45, 30);
    EXPECT_EQ(Text(a + b), "02:16:10");
    EXPECT_EQ(Text(a - b), "00:45:10");
    a.AddTime(b);
    EXPECT_EQ(Text(a), "02:16:10");
    a.SubtractTime(b);
    EXPECT_EQ(Text(a), "01:30:40");
}

TEST(ZaTimeString, TextsAreFormattedInThirtyTwoByteBuffers)
{
    // A text longer than 31 characters is cut, never overrun.
    const TimeString wide(INT32_MIN, INT32_MIN, INT32_MIN);
    EXPECT_EQ(Text(wide), "-2147483648:-2147483648:-214748");
    TimeString t;
    t = "13:2147483647:2147483647";
    CharString out;
    t.Format12Hour(out);
    EXPECT_EQ(Text(out), "01:2147483647:2147483647 pm");
}

TEST(ZaTimeString, TwelveHourAndHourMinuteForms)
{
    struct Case {
        const char* time;
        const char* twelveHour;
        const char* hoursMinutes;
    };
    const Case cases[] = {
        {"13:05:00", "01:05:00 pm", "13:05"},
        {"00:30:00", "00:30:00 am", "00:30"},
        {"12:00:29", "12:00:29 pm", "12:00"},
        {"11:59:30", "11:59:30 am", "12:00"},
        {"10:59:45", "10:59:45 am", "11:00"},  // a rounded-up minute carries into the hours
        {"10:20:30", "10:20:30 am", "10:21"},
    };
    for (const Case& c : cases) {
        TimeString t;
        t = c.time;
        CharString out;
        t.Format12Hour(out);
        EXPECT_EQ(Text(out), c.twelveHour) << c.time;
        t.FormatHoursMinutes(out);
        EXPECT_EQ(Text(out), c.hoursMinutes) << c.time;
    }
}

TEST(ZaDateString, SetDateValidatesAndWritesZerosWhenInvalid)
{
    struct Case {
        int month, day, year;
        bool valid;
        const char* text;
    };
    const Case cases[] = {
        {2, 29, 1900, false, "00/00/0000"}, {2, 29, 2000, true, "02/29/2000"}, {1, 1, 5, true, "01/01/1905"},
        {1, 1, 150, false, "00/00/0000"},   {0, 0, 0, true, "00/00/0000"},     {0, 1, 2000, false, "00/00/0000"},
        {13, 1, 2000, false, "00/00/0000"}, {4, 31, 2000, false, "00/00/0000"}, {4, 30, 2000, true, "04/30/2000"},
        {2, 29, 2024, true, "02/29/2024"},  {2, 29, 2023, false, "00/00/0000"}, {12, 31, 99, true, "12/31/1999"},
        {1, -5, 2000, false, "00/00/0000"},
    };
    for (const Case& c : cases) {
        DateString d;
        EXPECT_EQ(d.SetDate(c.month, c.day, c.year), c.valid) << c.month << "/" << c.day << "/" << c.year;
        EXPECT_EQ(Text(d), c.text);
    }
    const DateString d(7, 4, 1976);
    EXPECT_EQ(d.GetMonth(), 7);
    EXPECT_EQ(d.GetDay(), 4);
    EXPECT_EQ(d.GetYear(), 1976);
}

}  // namespace za_char_string_test
