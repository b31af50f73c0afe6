// The string-table parser on text made in memory.
#include "win32/string_table.h"

#include <gtest/gtest.h>

#include <string>

namespace kernel_string_table_test {

namespace {

// Parses `text` into a new table. `skipped` receives what Parse returns, which is the number of
// lines it refused, and may be left out by tests that do not look at it.
StvStringTable Parsed(const std::string& text, size_t* skipped = nullptr)
{
    StvStringTable table;
    const size_t n = table.Parse(text.data(), text.size());
    if (skipped)
        *skipped = n;
    return table;
}

// Turns a missing id into a visible text, so a failed lookup shows up as a mismatch in the test's
// output instead of a null pointer being read.
std::u16string TextOf(const StvStringTable& table, UINT id)
{
    const std::u16string* text = table.Find(id);
    return text ? *text : u"<missing>";
}

}  // namespace

TEST(KernelStringTable, ReadsIdsAndTextsSkippingCommentsAndBlankLines)
{
    // Starts at a wrong value, so the 0 below must have come from the parser.
    size_t skipped = 99;
    const StvStringTable table = Parsed(
        "# a comment\n"
        "\n"
        "   \t \n"
        "7936\tStavio Vistel\n"
        "12\t\n"
        "4294967295\tlast id\n"
        "5\ttext with\ttab and # hash",
        &skipped);
    // Comments and blank lines, even one of spaces and a tab, are passed over without being
    // counted as skipped.
    EXPECT_EQ(skipped, 0u);
    // The four are 7936, 12, 4294967295 and 5. An id with nothing after its tab is an entry with
    // an empty text, not a missing one.
    EXPECT_EQ(table.Size(), 4u);
    EXPECT_EQ(TextOf(table, 7936), u"Stavio Vistel");
    EXPECT_EQ(TextOf(table, 12), u"");
    EXPECT_EQ(TextOf(table, 4294967295u), u"last id");
    // Only the first tab separates the id from the text, and a "#" starts a comment only at the
    // beginning of a line.
    EXPECT_EQ(TextOf(table, 5), u"text with\ttab and # hash");
    EXPECT_EQ(table.Find(7937), nullptr);
}

TEST(KernelStringTable, AnsiFormIsTheCodePageTextOfEachString)
{
    StvStringTable table;
    const char text[] = "5\tCaf\xC3\xA9 \xE2\x82\xAC\n6\t\xE4\xB8\x80x\n7\t\n";
    EXPECT_EQ(table.Parse(text, sizeof text - 1), 0u);
    ASSERT_NE(table.FindAnsi(5), nullptr);
    EXPECT_EQ(*table.FindAnsi(5), "Caf\xE9 \x80");
    // One question mark stands for the whole character, which is three bytes in the input, so the
    // conversion goes by characters and not by bytes.
    EXPECT_EQ(*table.FindAnsi(6), "?x");
    ASSERT_NE(table.FindAnsi(7), nullptr);
    EXPECT_EQ(*table.FindAnsi(7), "");
    // The ids 8 and 4 lie just outside the stored range of 5 to 7, one on each side.
    EXPECT_EQ(table.FindAnsi(8), nullptr);
    EXPECT_EQ(table.FindAnsi(4), nullptr);
}

TEST(KernelStringTable, IdsCloseTogetherOrFarApartAreAllFoundAndOnlyThey)
{
    StvStringTable close;
    // Four ids out of order within a span of about 65000, so nearly all places between the lowest
    // and the highest are empty.
    const char near[] = "106\tfirst\n200\tmiddle\n65134\tlast\n107\tsecond\n";
    EXPECT_EQ(close.Parse(near, sizeof near - 1), 0u);
    // These are the direct neighbours of the stored ids and some far outside. An id below the
    // lowest matters most: 105 - 106 in unsigned arithmetic wraps to 4294967295, which must still
    // count as out of range.
    for (UINT id : {0u, 105u, 108u, 199u, 201u, 65133u, 65135u, 131072u, 4294967295u})
        EXPECT_EQ(close.Find(id), nullptr) << id;
    ASSERT_NE(close.Find(106), nullptr);
    EXPECT_EQ(*close.Find(106), u"first");
    EXPECT_EQ(*close.Find(107), u"second");
    EXPECT_EQ(*close.Find(200), u"middle");
    EXPECT_EQ(*close.Find(65134), u"last");
    EXPECT_EQ(*close.FindAnsi(65134), "last");

    StvStringTable far;
    // The ids 0 and 4294967295 span 2^32 places, a count that no longer fits in 32 bits and would
    // wrap to 0.
    const char apart[] = "0\tzero\n4294967295\ttop\n70000\tmid\n";
    EXPECT_EQ(far.Parse(apart, sizeof apart - 1), 0u);
    EXPECT_EQ(*far.Find(0), u"zero");
    EXPECT_EQ(*far.Find(70000), u"mid");
    EXPECT_EQ(*far.Find(4294967295u), u"top");
    EXPECT_EQ(far.Find(1), nullptr);
    EXPECT_EQ(far.Find(4294967294u), nullptr);

    // Parsing again replaces every string and the way they are found.
    const char other[] = "5\tfive\n";
    EXPECT_EQ(close.Parse(other, sizeof other - 1), 0u);
    EXPECT_EQ(close.Find(106), nullptr);
    EXPECT_EQ(*close.Find(5), u"five");
    // Parsing nothing also clears the table, so the id 5 read just before is gone afterwards.
    EXPECT_EQ(close.Parse(nullptr, 0), 0u);
    EXPECT_EQ(close.Find(5), nullptr);
    EXPECT_EQ(far.Parse(other, sizeof other - 1), 0u);
    EXPECT_EQ(far.Find(0), nullptr);
    EXPECT_EQ(*far.Find(5), u"five");
}

TEST(KernelStringTable, EscapesAndLineEndsAreDecoded)
{
    // The three leading bytes are a UTF-8 byte order mark. It has to be dropped, or the first line
    // would not begin with a digit. In the literals a doubled backslash is one backslash in the
    // parsed text.
    const StvStringTable table = Parsed(
        "\xEF\xBB\xBF"
        "1\tline\\nbreak\r\n"
        "2\tcol\\tumn\\\\path\r\n"
        "3\tunknown \\q stays, lone at end \\\r\n"
        "4\ttrailing CR only at the end of the file\r");
    EXPECT_EQ(TextOf(table, 1), u"line\nbreak");
    EXPECT_EQ(TextOf(table, 2), u"col\tumn\\path");
    // An unknown escape keeps both its characters. The lone backslash stays too, as the CR after
    // it belongs to the line end and is removed.
    EXPECT_EQ(TextOf(table, 3), u"unknown \\q stays, lone at end \\");
    EXPECT_EQ(TextOf(table, 4), u"trailing CR only at the end of the file");
}

TEST(KernelStringTable, TextIsUtf8WithInvalidBytesReplaced)
{
    // The first literal is broken off after \xA9 because the "f" that follows would otherwise be
    // read as another hex digit of the escape.
    const StvStringTable table = Parsed(
        "1\tPr\xC3\xA9""f\xC3\xA9rences \xE2\x82\xAC\n"
        "2\t\xF0\x9D\x84\x9E clef\n"
        "3\tbad \xFF byte\n");
    EXPECT_EQ(TextOf(table, 1), u"Pr\u00e9f\u00e9rences \u20ac");
    // This character lies above U+FFFF, so its four UTF-8 bytes become two UTF-16 units, a
    // surrogate pair.
    EXPECT_EQ(TextOf(table, 2), u"\U0001D11E clef");
    EXPECT_EQ(TextOf(table, 3), u"bad \uFFFD byte");
}

TEST(KernelStringTable, MalformedLinesAreSkipped)
{
    size_t skipped = 0;
    const StvStringTable table = Parsed(
        "no id at all\n"
        "12 space instead of tab\n"
        "12\n"
        "-3\tnegative\n"
        " 4\tleading blank\n"
        "0x10\thex\n"
        "99999999999\ttoo large\n"
        "7\tgood\n"
        "7\tsame id again\n"
        "\tempty id\n",
        &skipped);
    // Ten lines go in and one is kept. The second line with id 7 is counted as skipped as well:
    // the first text for an id stays.
    EXPECT_EQ(skipped, 9u);
    EXPECT_EQ(table.Size(), 1u);
    EXPECT_EQ(TextOf(table, 7), u"good");
}

TEST(KernelStringTable, EmptyOrMissingInputGivesAnEmptyTable)
{
    StvStringTable table;
    // A null pointer is treated as empty input whatever the size says.
    EXPECT_EQ(table.Parse(nullptr, 100), 0u);
    EXPECT_EQ(table.Size(), 0u);
    EXPECT_EQ(table.Parse("", 0), 0u);
    EXPECT_EQ(table.Find(0), nullptr);
    // A cut-off final line still counts; bytes past `size` are never read.
    const char text[] = "8\tcut here and not further";
    // Ten bytes are the digit, the tab and the eight characters of "cut here".
    EXPECT_EQ(table.Parse(text, 10), 0u);
    EXPECT_EQ(TextOf(table, 8), u"cut here");
}

TEST(KernelStringTable, ParsingAgainReplacesTheTable)
{
    StvStringTable table;
    const std::string first = "1\tone\n2\ttwo\n";
    const std::string second = "3\tthree\n";
    table.Parse(first.data(), first.size());
    table.Parse(second.data(), second.size());
    EXPECT_EQ(table.Size(), 1u);
    EXPECT_EQ(table.Find(1), nullptr);
    EXPECT_EQ(TextOf(table, 3), u"three");
}

}  // namespace kernel_string_table_test
