/*
 * Pins down the observable behaviour of a length-prefixed string class and of the time and date
 * strings beside it, including details that callers could come to rely on: exact block sizes, the
 * value of the prefix byte, the shared empty buffer and the treatment of indexes out of range.
 * Most tests run a table of inputs through one operation and compare plain std::string copies made
 * by Text or Html. Where storage matters, they compare the pointers from GetPrefixedText, since
 * equal text alone would not tell a kept block from a new one.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>

#include "velmar/util/stvlist.h"
#include "velmar/util/tutorix/char_string.h"
#include "velmar/util/tutorix/time_string.h"
#include "velmar/util/zalib/char_string.h"

namespace tutorix_char_string_test {

using Tutorix::CharString;

namespace {

std::string Text(const CharString& s)
{
    return s.GetText();
}

std::string Html(const char* source, bool named)
{
    CharString out;
    CharString::EscapeHTML(out, source, named);
    return out.GetText();
}

}  // namespace

// A block has one prefix byte before the text and one terminator after it, so the block size is
// the capacity plus two: 10 characters take 12 bytes, 15 take 17.
TEST(TutorixCharString, BlocksAreExactlyTheTextPlusPrefixAndTerminator)
{
    CharString s;
    s = "0123456789";
    EXPECT_EQ(s.GetCapacity(), 10);
    EXPECT_EQ(s.GetBlockSize(), 12);

    const unsigned char* before = s.GetPrefixedText();
    s += "abcde";
    EXPECT_EQ(s.GetCapacity(), 15);
    EXPECT_EQ(s.GetBlockSize(), 17);
    // Appending moved the text to a larger block, so a pointer taken before += must not be used
    // after it.
    EXPECT_NE(s.GetPrefixedText(), before);

    s.Delete(2, 3);
    EXPECT_EQ(Text(s), "0156789abcde");
    EXPECT_EQ(s.GetCapacity(), 12);
    EXPECT_EQ(s.GetBlockSize(), 14);

    // Deleting the whole text goes back to the shared empty buffer instead of keeping a block of
    // two bytes.
    s.Delete(0, 12);
    EXPECT_EQ(s.GetCapacity(), 0);
    EXPECT_EQ(s.GetPrefixedText(), CharString::emptyString.GetPrefixedText());
}

// One byte cannot hold a length above 255, and the operations differ in what they store then. For
// 300 characters the constructor and += leave 44, the low byte, while assignment leaves 255.
// Delete also caps, here with 299 characters left, and SubString takes the low byte, 4 for 260.
// The prefix is therefore no measure of a long text.
TEST(TutorixCharString, LengthPrefixIsCappedOrTheLowByteByOperation)
{
    const std::string text(300, 'x');
    const CharString constructed(text.c_str());
    EXPECT_EQ(constructed.GetPrefixedText()[0], 300 & 0xFF);
    CharString assigned;
    assigned = text.c_str();
    EXPECT_EQ(assigned.GetPrefixedText()[0], 255);
    CharString appended(std::string(200, 'y').c_str());
    appended += std::string(100, 'z').c_str();
    EXPECT_EQ(appended.GetPrefixedText()[0], 300 & 0xFF);
    appended.Delete(0, 1);
    EXPECT_EQ(appended.GetPrefixedText()[0], 255);
    EXPECT_EQ(constructed.SubString(0, 260).GetPrefixedText()[0], 260 & 0xFF);
}

TEST(TutorixCharString, EmptyStringsShareTheirOwnBuffer)
{
    const CharString fresh;
    CharString assigned("abc");
    assigned = "";
    CharString allocated;
    allocated.Allocate(0);
    // Four ways to become empty must all end at the same address, not merely at an empty text.
    for (const CharString* s : std::initializer_list<const CharString*>{&fresh, &assigned, &allocated, &CharString::emptyString}) {
        EXPECT_EQ(s->GetCapacity(), 0);
        EXPECT_STREQ(s->GetText(), "");
        EXPECT_EQ(s->GetPrefixedText(), fresh.GetPrefixedText());
    }
    // Not the one of the newer library's strings.
    EXPECT_NE(fresh.GetPrefixedText(), zaLib::CharString().GetPrefixedText());
}

TEST(TutorixCharString, MovingTakesTheBlockAndLeavesTheSourceEmpty)
{
    CharString source;
    source.Allocate(20);  // room to spare moves along
    // Inserting into the empty string counts as appending, so it stays in the block of 20 and the
    // capacity remains larger than the text.
    source.Insert("kept", 0);
    const unsigned char* block = source.GetPrefixedText();
    CharString moved(std::move(source));
    EXPECT_EQ(moved.GetPrefixedText(), block);
    EXPECT_EQ(moved.GetCapacity(), 20);
    EXPECT_EQ(source.GetCapacity(), 0);
    EXPECT_EQ(source.GetPrefixedText(), CharString::emptyString.GetPrefixedText());

    CharString target("old");
    target = std::move(moved);
    EXPECT_EQ(Text(target), "kept");
    // The moved block brings its spare room with it: 20 characters plus two bytes. The source ends
    // on the shared buffer, which reports a block size of 0, not 2.
    EXPECT_EQ(target.GetBlockSize(), 22);
    EXPECT_TRUE(moved.IsEmpty());
    EXPECT_EQ(moved.GetBlockSize(), 0);
}

TEST(TutorixCharString, StringsSurviveByteMovesInALongList)
{
    STVLIST<CharString> list;
    for (int i = 0; i < 20; ++i) {
        // Each item dies at the end of its pass, so the list must own a string of its own.
        // Inserting at the front puts the last number, 19, first and 0 last.
        const CharString item = CharString::int_to_String(i);
        ASSERT_TRUE(list.InsertAt(0, 1, &item));  // every insert moves the others
    }
    ASSERT_EQ(list.GetCount(), 20);
    EXPECT_EQ(Text(list.GetItems()[0]), "19");
    EXPECT_EQ(Text(list.GetItems()[19]), "0");
    ASSERT_TRUE(list.SetCount(0, false));
    EXPECT_EQ(list.GetCount(), 0);
}

TEST(TutorixCharString, AllocateLeavesRoomThatAnAppendingInsertUses)
{
    CharString s;
    s.Allocate(20);
    EXPECT_EQ(s.GetCapacity(), 20);
    EXPECT_TRUE(s.IsEmpty());
    const unsigned char* block = s.GetPrefixedText();
    s.Insert("abc", 0);
    // Index 99 lies past the end and so appends; six characters still fit into the room for 20.
    s.Insert("def", 99);
    EXPECT_EQ(Text(s), "abcdef");
    EXPECT_EQ(s.GetCapacity(), 20);  // in place: capacity and prefix as they were
    EXPECT_EQ(s.GetPrefixedText(), block);
    // The prefix still says 0 although the text has six characters. After an insert in place the
    // length must be taken from the text, not from this byte.
    EXPECT_EQ(s.GetPrefixedText()[0], 0);

    s.Insert("X", 1);  // not at the end: a new exact block
    EXPECT_EQ(Text(s), "aXbcdef");
    EXPECT_EQ(s.GetCapacity(), 7);
    EXPECT_EQ(s.GetPrefixedText()[0], 7);

    CharString c;
    c = 'q';
    EXPECT_EQ(Text(c), "q");
    // Assigning a single character leaves a capacity of 2, one more than the text needs.
    EXPECT_EQ(c.GetCapacity(), 2);
}

TEST(TutorixCharString, InsertIgnoresANegativeIndexAndAppendsPastTheEnd)
{
    struct Case {
        int index;
        int count;
        const char* result;
    };
    // The third argument limits how many characters are taken: 0 takes the whole text, 1 only the
    // "x", and a negative count inserts nothing. A negative index also leaves the string alone,
    // while 3 and 50 both append.
    const Case cases[] = {
        {-1, 0, "abc"}, {1, 0, "axybc"}, {3, 0, "abcxy"}, {50, 0, "abcxy"}, {0, 1, "xabc"}, {2, -1, "abc"},
    };
    for (const Case& c : cases) {
        CharString s("abc");
        s.Insert("xy", c.index, c.count);
        EXPECT_EQ(Text(s), c.result) << c.index << "," << c.count;
    }
    CharString s("abc");
    s.Insert(CharString("--"), 1);
    EXPECT_EQ(Text(s), "a--bc");
    // The source is the very text being rebuilt, so it has to be read before the old block goes.
    s.Insert(s, 0);  // its own text
    EXPECT_EQ(Text(s), "a--bca--bc");
}

TEST(TutorixCharString, DeleteAndSubStringRespectTheTextBounds)
{
    struct Case {
        int index;
        int count;
        const char* afterDelete;
        const char* subString;
    };
    // The two operations treat a range past the end differently. With index 4 and count 100,
    // Delete changes nothing because the range does not fit, while SubString cuts the range to
    // "ef". An index that is negative or past the end gives no change and an empty text.
    const Case cases[] = {
        {3, 5, "abcdef", "def"}, {0, 6, "", "abcdef"}, {4, 100, "abcdef", "ef"},
        {7, 1, "abcdef", ""},    {-1, 1, "abcdef", ""}, {1, 2, "adef", "bc"},
    };
    for (const Case& c : cases) {
        CharString s("abcdef");
        EXPECT_EQ(Text(s.SubString(c.index, c.count)), c.subString) << c.index << "," << c.count;
        s.Delete(c.index, c.count);
        EXPECT_EQ(Text(s), c.afterDelete) << c.index << "," << c.count;
    }
}

TEST(TutorixCharString, TrimAndRemoveWhitespaceDropControlBytesAndBlanks)
{
    // Bytes from 1 up to the blank are dropped at the ends. The byte E9 must count as a large
    // value: read as a signed char it would be negative and fall below the blank.
    CharString s("\x01 \tcaf\xE9\t ");
    s.TrimRight();
    EXPECT_EQ(Text(s), "\x01 \tcaf\xE9");
    s.TrimLeft();
    EXPECT_EQ(Text(s), "caf\xE9");
    EXPECT_EQ(s.GetCapacity(), 4);

    CharString both("\r\n x \xA0\x1F");
    both.Trim();
    // The control byte 1F goes, but A0 is kept and also protects the blank before it.
    // RemoveWhitespace likewise keeps 7F.
    EXPECT_EQ(Text(both), "x \xA0");

    CharString spread(" a\tb\r\nc d\x7F ");
    spread.RemoveWhitespace();
    EXPECT_EQ(Text(spread), "abcd\x7F");
    EXPECT_EQ(spread.GetCapacity(), 5);
}

TEST(TutorixCharString, SearchingAndTokensBehaveAsInTheNewerString)
{
    const CharString s("  a, b.txt");
    EXPECT_EQ(s.Find("b"), 5);
    EXPECT_EQ(s.Find(CharString("txt"), 6), 7);
    EXPECT_EQ(s.Find("a", 11), -1);
    EXPECT_EQ(s.FindOneOf(",.", 4), 6);
    EXPECT_EQ(s.ReverseFindOneOf(",."), 6);
    EXPECT_EQ(s.FindExtension(), 6);
    CharString out;
    s.GetExtension(out);
    EXPECT_EQ(Text(out), "txt");
    s.AfterLastOf(out, ",");
    EXPECT_EQ(Text(out), "b.txt");

    // The index carries the position from call to call. The first token ends at the comma at 3, so
    // the next search starts at 4; the last token leaves 11, one past the length of 10. Blanks
    // before a token are not part of it.
    int index = 0;
    s.NextToken(out, ",", index);
    EXPECT_EQ(Text(out), "a");
    EXPECT_EQ(index, 4);
    s.NextToken(out, ",", index);
    EXPECT_EQ(Text(out), "b.txt");
    EXPECT_EQ(index, 11);

    CharString upper("mIx\xE9");
    upper.MakeUpper();
    // Only the ASCII letters change case here; the byte E9 stays as it is in both directions.
    EXPECT_EQ(Text(upper), "MIX\xE9");
    upper.MakeLower();
    EXPECT_EQ(Text(upper), "mix\xE9");
}

TEST(TutorixCharString, ReplaceParameterWithoutPrefixUsesTheBareNumber)
{
    CharString s("Page 2 of 12");
    // Without a prefix the bare digit is searched for, and only the first match is replaced: the 2
    // inside 12 stays.
    s.ReplaceParameter(2, CharString("two"), nullptr);
    EXPECT_EQ(Text(s), "Page two of 12");
    CharString caret("^1 and ^2");
    caret.ReplaceParameter(2, CharString("B"), "^");
    EXPECT_EQ(Text(caret), "^1 and B");

    CharString self("x2y");
    self.ReplaceParameter(2, self, nullptr);  // the value as it was at the call
    EXPECT_EQ(Text(self), "xx2yy");

    CharString all("a-b-c");
    // The replacement contains the searched text, so the search has to go on behind what was just
    // inserted; otherwise it would find its own dashes again.
    all.ReplaceAll(CharString("-"), CharString("--"));
    EXPECT_EQ(Text(all), "a--b--c");
}

TEST(TutorixCharString, ConcatenationAndConversions)
{
    CharString s("a");
    s += CharString("b");
    s += 'c';
    // There is no terminator in this array; the first byte, 1, says how many characters follow.
    const unsigned char prefixed[] = {1, 'd'};
    s += prefixed;
    EXPECT_EQ(Text(s), "abcd");
    EXPECT_EQ(Text(s + "e"), "abcde");
    EXPECT_EQ(Text("z" + s), "zabcd");
    EXPECT_EQ(Text(s + s), "abcdabcd");
    EXPECT_EQ((s + s).GetCapacity(), 8);

    EXPECT_EQ(Text(CharString::int_to_String(-7)), "-7");
    EXPECT_EQ(Text(CharString::long_to_String(123456)), "123456");
    EXPECT_EQ(Text(CharString::hex_to_String(0xBEEF)), "BEEF");
    EXPECT_EQ(Text(CharString::char_to_String('#')), "#");
    EXPECT_EQ(Text(CharString::double_to_String(2.5)), "2.500000");
    // A value too long for the 32-byte buffer is cut, never overrun.
    EXPECT_EQ(CharString::double_to_String(1e40).GetLength(), 31);
}

TEST(TutorixCharString, ParseNumberReadsDecimalAndHexadecimal)
{
    struct Case {
        const char* text;
        int32_t value;
    };
    // A blank may end the number, so "  12 more" gives 12, but a letter directly behind the digits
    // voids it and "12a" gives 0. A minus sign works for decimal only. Eight F digits set all 32
    // bits, which reads as -1.
    const Case cases[] = {
        {"0x1A", 26},  {"$1a", 26}, {"0X1f", 31}, {"-15", -15},   {"  12 more", 12}, {"12a", 0},
        {"", 0},       {"-", 0},    {"$", 0},     {"-0x10", 0},   {"$FFFFFFFF", -1}, {"007", 7},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CharString::ParseNumber(c.text), c.value) << c.text;
    EXPECT_EQ(CharString::ParseNumber(nullptr), 0);
}

TEST(TutorixCharString, EscapeURLWithAndWithoutThePlusForm)
{
    struct Case {
        const char* source;
        bool plus;
        const char* result;
    };
    // The plus form writes a blank as "+" and also escapes "*", "@", ".", "_" and "-", which the
    // other form leaves alone. A real plus sign becomes %2B in both, so it cannot be mistaken for
    // a blank.
    const Case cases[] = {
        {"a b+c*d", false, "a%20b%2Bc*d"},
        {"a b+c*d", true, "a+b%2Bc%2Ad"},
        {"x@y.z_-", false, "x@y.z_-"},
        {"x@y.z_-", true, "x%40y%2Ez%5F%2D"},
        {"\xE9\n", false, "%E9%0A"},
    };
    for (const Case& c : cases) {
        CharString out("old");
        CharString::EscapeURL(out, c.source, c.plus);
        EXPECT_EQ(Text(out), c.result) << c.source << " plus " << c.plus;
    }
}

TEST(TutorixCharString, UnescapeURLDecodesPlusAndPercentForms)
{
    struct Case {
        const char* source;
        const char* result;
    };
    // A percent sign without two hexadecimal digits is dropped together with what stands in their
    // place: "%zzx" loses three characters, and "end%" only the sign.
    const Case cases[] = {
        {"a%20b+c", "a b c"}, {"%41%62", "Ab"}, {"%zzx", "x"}, {"end%", "end"}, {"%E9", "\xE9"}, {"plain", "plain"},
    };
    for (const Case& c : cases) {
        CharString out;
        CharString::UnescapeURL(out, c.source);
        EXPECT_EQ(Text(out), c.result) << c.source;
    }
}

TEST(TutorixCharString, EscapeHTMLWritesNamedOrNumericReferences)
{
    struct Case {
        const char* source;
        const char* named;
        const char* numeric;
    };
    const Case cases[] = {
        {"\xE9&", "&eacute;&amp;", "&#233;&#38;"},
        {"<a \"b\">", "&lt;a &quot;b&quot;&gt;", "&#60;a &#34;b&#34;&#62;"},
        {"1\r\n2", "1<br><br>2", "1&#13;&#10;2"},
        // Windows-1252 bytes: named where the table has a name, else the
        // byte's own value, never the character's code point (150 is the
        // en dash, 128 the euro sign).
        {"\x86\x99", "&dagger;&trade;", "&#134;&#153;"},
        {"\x96", "&#150;", "&#150;"},
        {"\x80\x9F", "&#128;&#159;", "&#128;&#159;"},
        {"\xAD\xF0\xFF", "&shy;&eth;&yuml;", "&#173;&#240;&#255;"},
        {"\x7F", "&#127;", "&#127;"},
        {"plain 'text'", "plain 'text'", "plain 'text'"},
    };
    // Every source goes through both forms. In the named form CR and LF each give a <br>, so one
    // Windows line end gives two; in the numeric form they stay apart as 13 and 10.
    for (const Case& c : cases) {
        EXPECT_EQ(Html(c.source, true), c.named) << c.source;
        EXPECT_EQ(Html(c.source, false), c.numeric) << c.source;
    }
}

TEST(TutorixCharString, ResourceTextsAreLoadedById)
{
    // String 2 of the program's own table.
    const CharString fromId(2);
    EXPECT_EQ(Text(fromId), "Settings");
    CharString out("old");
    EXPECT_EQ(LoadResCharString(2, out), 8);
    EXPECT_EQ(Text(out), "Settings");
    out.LoadFromResource(3);
    EXPECT_EQ(Text(out), "Extensions");
    // An id without a text answers 0 and also clears what the string held before. For a text that
    // is found, the answer is its length.
    EXPECT_EQ(LoadResCharString(3999, out), 0);
    EXPECT_TRUE(out.IsEmpty());
}

TEST(TutorixTimeString, TimeAndDateTextsMatchTheNewerLibrary)
{
    using Tutorix::DateString;
    using Tutorix::TimeString;
    // Overflow is carried upwards: 130 seconds are 2 minutes 10, 75 + 2 minutes are 1 hour 17, and
    // 1 + 1 hours give 02:17:10.
    EXPECT_EQ(Text(TimeString(1, 75, 130)), "02:17:10");
    TimeString t;
    t.SetSeconds(45296);
    EXPECT_EQ(Text(t), "12:34:56");
    EXPECT_EQ(t.GetSeconds(), 45296);
    EXPECT_EQ(Text(t - TimeString(0, 34, 56)), "12:00:00");

    struct Case {
        const char* time;
        const char* twelveHour;
        const char* hoursMinutes;
    };
    // The twelve-hour form turns 13 into 01 but leaves midnight as 00. The short form rounds to
    // the nearest minute, so 10:59:45 carries into the hour and reads 11:00.
    const Case cases[] = {
        {"13:05:00", "01:05:00 pm", "13:05"},
        {"00:30:00", "00:30:00 am", "00:30"},
        {"10:59:45", "10:59:45 am", "11:00"},
    };
    for (const Case& c : cases) {
        t = c.time;
        CharString out;
        t.Format12Hour(out);
        EXPECT_EQ(Text(out), c.twelveHour);
        t.FormatHoursMinutes(out);
        EXPECT_EQ(Text(out), c.hoursMinutes);
    }

    DateString d;
    // 1900 can be divided by 100 but not by 400, so it had no 29 February; the refused date reads
    // as all zeros. A year of 5 counts from 1900, while 150 is refused.
    EXPECT_FALSE(d.SetDate(2, 29, 1900));
    EXPECT_EQ(Text(d), "00/00/0000");
    EXPECT_TRUE(d.SetDate(1, 1, 5));
    EXPECT_EQ(Text(d), "01/01/1905");
    EXPECT_EQ(d.GetYear(), 1905);
    EXPECT_FALSE(DateString().SetDate(1, 1, 150));
}

TEST(TutorixTimeString, TextsAreFormattedInHundredByteBuffersAndTheTwelveHourFormInTwentyFive)
{
    using Tutorix::TimeString;
    // Wider than the newer library's 32-byte buffers, and still whole.
    const TimeString wide(INT32_MIN, INT32_MIN, INT32_MIN);
    // Three numbers of 11 characters and two colons make 35 characters.
    EXPECT_EQ(Text(wide), "-2147483648:-2147483648:-2147483648");
    // The 12-hour form is cut at 24 characters.
    TimeString t;
    t = "13:2147483647:2147483647";
    CharString out;
    t.Format12Hour(out);
    // Two digits, two colons and twice ten digits are exactly 24 characters, so nothing of the "
    // pm" fits any more.
    EXPECT_EQ(Text(out), "01:2147483647:2147483647");
}

}  // namespace tutorix_char_string_test
