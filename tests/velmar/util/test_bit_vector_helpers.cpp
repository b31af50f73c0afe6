// The small shared helpers beside the bit vector: comparisons, interpolation,
// number lists, measure positions, hexadecimal bytes, ellipsis fitting and
// file-name extensions.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "velmar/db/current_state.h"
#include "velmar/db/meas_spec_list_mgr.h"
#include "velmar/db/other_tag_list.h"
#include "velmar/db/undo_transaction_list.h"
#include "velmar/db/current_document_records.h"
#include "velmar/util/bounded_copy.h"
#include "velmar/util/char_string_compare.h"
#include "velmar/graphics/fit_text_with_ellipsis.h"
#include "velmar/util/interpolate.h"
#include "velmar/layout/measure_beat_text.h"
#include "velmar/util/number_ranges.h"
#include "velmar/util/parse_hex_byte.h"
#include "velmar/util/path_extension.h"
#include "velmar/util/tutorix/char_string.h"
#include "win32/wingdi.h"
#include "win32/winuser.h"

namespace bit_vector_helpers_test {

namespace {

using Tutorix::CharString;

// ---- Comparisons ----

TEST(CompareBytes, UnsignedBytesUpToTheFirstDifference)
{
    // The result is -1, 0 or 1, not the distance between the bytes. Compared as signed characters,
    // \x80 would be negative and sort before \x7f.
    const struct {
        const char* a;
        const char* b;
        int length;
        int result;
    } cases[] = {
        {"abc", "abc", 3, 0}, {"abc", "abd", 3, -1}, {"abd", "abc", 3, 1},
        {"ab\x80", "ab\x7f", 3, 1},  // bytes above 127 sort last
        {"abX", "abY", 2, 0},        // only the length is looked at
        {"x", "y", 0, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CompareBytes(c.a, c.b, c.length), c.result) << c.a << " / " << c.b;
    // A missing text sorts before one that is there, and the length does not matter for that.
    EXPECT_EQ(CompareBytes(nullptr, "a", 1), -1);
    EXPECT_EQ(CompareBytes("a", nullptr, 1), 1);
}

// The result says equal or different and gives no order, so it cannot be used for sorting: "ab"
// against "abc" is 1, not -1.
TEST(CharStrings, EqualTextsCompareAsZeroAndOthersAsOne)
{
    EXPECT_EQ(CompareCharStrings(CharString("ab"), CharString("abc")), 1);
    EXPECT_EQ(CompareCharStrings(CharString(), CharString("")), 0);
    EXPECT_EQ(CompareCharStrings(CharString("abc"), CharString("abc")), 0);
    EXPECT_EQ(CompareCharStrings(CharString("abc"), CharString("abC")), 1);
    // Longer than the 255 the length byte can say: the counted lengths differ.
    EXPECT_FALSE(CharStringsEqual(CharString(std::string(300, 'x').c_str()),
                                  CharString(std::string(301, 'x').c_str())));
    // The counterpart to the check above: with equal counted lengths beyond 255 the texts still
    // compare as equal.
    EXPECT_TRUE(CharStringsEqual(CharString(std::string(300, 'x').c_str()),
                                 CharString(std::string(300, 'x').c_str())));
}

TEST(CharStrings, FindSkipsMissingEntriesAndAnswersTheFirstMatch)
{
    const CharString a("alpha"), b("beta"), again("beta");
    // "beta" stands at 2 and 3 and the search answers 2. The null at 1 is passed over but keeps
    // its place in the numbering.
    const CharString* list[] = {&a, nullptr, &b, &again};
    EXPECT_EQ(FindCharString(list, 4, CharString("beta")), 2);
    EXPECT_EQ(FindCharString(list, 4, CharString("alpha")), 0);
    EXPECT_EQ(FindCharString(list, 4, CharString("gamma")), -1);
    EXPECT_EQ(FindCharString(list, 1, CharString("beta")), -1);  // only `count` entries are looked at
    EXPECT_EQ(FindCharString(nullptr, 4, CharString("beta")), -1);
}

// ---- Interpolation ----

TEST(Interpolate, RoundsTheQuotientHalfAwayFromZero)
{
    // The value is y0 + rise * (x - x0) / run. In the fifth case that is 7 + 100 * 3 / 10 = 37; in
    // the second, -1.5 rounds to -2 and 10 becomes 8. A run of 0 must be caught before the
    // division.
    const struct {
        int run, rise, x0, y0, x, y;
    } cases[] = {
        {2, 3, 0, 10, 1, 12},   // 1.5 becomes 2
        {2, -3, 0, 10, 1, 8},   // -1.5 becomes -2
        {3, 1, 0, 0, 1, 0},     // 0.33 becomes 0
        {3, 2, 0, 0, 1, 1},     // 0.67 becomes 1
        {10, 100, 5, 7, 8, 37}, // three tenths of the rise from y0
        {0, 50, 0, 9, 4, 9},    // no run: y0
    };
    for (const auto& c : cases)
        EXPECT_EQ(Interpolate(c.run, c.rise, c.x0, c.y0, c.x), c.y)
            << c.run << " " << c.rise << " " << c.x0 << " " << c.y0 << " " << c.x;
}

// The same line without rounding: 10 + 3 * 1 / 2 = 11.5, and y0 again when the run is 0.
TEST(Interpolate, FloatFormIsNotRounded)
{
    EXPECT_FLOAT_EQ(InterpolateF(2, 3, 0.0f, 10.0f, 1.0f), 11.5f);
    EXPECT_FLOAT_EQ(InterpolateF(4, -2, 1.0f, 0.0f, 2.0f), -0.5f);
    EXPECT_FLOAT_EQ(InterpolateF(0, 3, 0.0f, 10.0f, 1.0f), 10.0f);
}

// ---- Number lists ----

std::vector<short> Numbers(const STVLIST<short>& list)
{
    return std::vector<short>(list.GetItems(), list.GetItems() + list.GetCount());
}

TEST(NumberRanges, ParseOneRangeAndStopWhereTheNextBegins)
{
    // A number missing after the dash reads as 0, so "3-" gives 3 and 0. After a lone number the
    // separator is consumed as well, so "3, 5" leaves "5"; after a range the scan stops right
    // behind it and leaves ", 2".
    const struct {
        const char* text;
        int first, last;
        const char* rest;
    } cases[] = {
        {"3", 3, 3, ""},      {"3-5", 3, 5, ""},     {"3 - 5", 3, 5, ""},   {"3, 5", 3, 3, "5"},
        {"3-", 3, 0, ""},     {"  x12-14, 2", 12, 14, ", 2"},               {"", 0, 0, ""},
        {"abc", 0, 0, ""},
    };
    for (const auto& c : cases) {
        // Starting at -1 shows that a result of 0 was really written.
        int16_t first = -1, last = -1;
        const char* rest = ParseNumberRange(c.text, &first, &last);
        EXPECT_EQ(first, c.first) << c.text;
        EXPECT_EQ(last, c.last) << c.text;
        EXPECT_STREQ(rest, c.rest) << c.text;
    }
}

TEST(NumberRanges, ParseEveryRangeOfAText)
{
    // A range that runs downwards adds nothing. The last case ends at the largest 16-bit number,
    // where a loop counter of the same width would wrap round and not reach an end.
    const struct {
        const char* text;
        std::vector<short> numbers;
    } cases[] = {
        {"1, 3-5, 8", {1, 3, 4, 5, 8}},
        {"5-3", {}},
        {"", {0}},  // read once at least: the missing number is 0
        {"no digits", {0}},
        {"7 8", {7, 8}},
        {"32766-32767", {32766, 32767}},
    };
    STVLIST<short> list;
    // One list serves all the cases, so each call must also drop the numbers of the case before.
    list.Add(99);  // emptied first
    for (const auto& c : cases) {
        ParseNumberRanges(c.text, list);
        EXPECT_EQ(Numbers(list), c.numbers) << c.text;
    }
}

TEST(NumberRanges, FormatWritesRunsOfThreeOrMoreAsRanges)
{
    // Two neighbours stay separate, as 5 and 6 do in the first case. The numbers are taken in the
    // order given, not sorted, so 9 stays in front of 1-4.
    const struct {
        std::vector<short> numbers;
        const char* text;
    } cases[] = {
        {{1, 2, 3, 5, 6, 8}, "1-3, 5, 6, 8"}, {{4, 5}, "4, 5"}, {{4, 5, 6}, "4-6"},
        {{9, 1, 2, 3, 4}, "9, 1-4"},          {{}, ""},         {{-2, -1, 0}, "-2-0"},
    };
    for (const auto& c : cases) {
        STVLIST<short> list;
        for (short n : c.numbers)
            list.Add(n);
        // With the old text in place, the empty list has to write an empty string to pass.
        char buffer[64] = "old";
        FormatNumberRanges(buffer, sizeof(buffer), list);
        EXPECT_STREQ(buffer, c.text);
    }
}

TEST(NumberRanges, FormatStaysInsideTheBuffer)
{
    ClearStringOverflowReported();
    StvClearMessageBoxScript();
    STVLIST<short> list;
    for (short n : {10, 20, 30})
        list.Add(n);
    // One byte larger than the size passed on, so the last byte stands guard against writing past
    // the end.
    char buffer[9];
    std::memset(buffer, '#', sizeof(buffer));
    FormatNumberRanges(buffer, 8, list);  // "10, 20, 30" needs 11 bytes
    // Six characters and the terminator take 7 of the 8 bytes. The next number is dropped whole
    // together with its separator, so no half number is left.
    EXPECT_STREQ(buffer, "10, 20");       // what fitted
    EXPECT_EQ(buffer[8], '#');
    EXPECT_TRUE(IsStringOverflowReported());
    ClearStringOverflowReported();
}

// ---- Measure positions ----

// A current document of 12 measures in 4/4 and a 13th in 3/8.
class MeasurePositions : public testing::Test {
protected:
    // Makes tags the current document for the parser, which finds it through the replaced lookup
    // and not through an argument.
    void SetUp() override
    {
        current = &tags;
        CurrentPartID = 0;
        MeasSpecListMgr* measures = tags.GetMeasSpecListMgr(&history);
        ASSERT_NE(measures, nullptr);
        for (int m = 1; m <= 13; ++m) {
            MeasSpecData spec;
            // A measure has beats times divBeat ticks: 4 * 1024 in 4/4 and 3 * 512 in 3/8. The
            // expected positions in the tests follow from these two beat lengths.
            spec.beats = m <= 12 ? 4 : 3;
            spec.divBeat = m <= 12 ? 1024 : 512;
            // AppendMeasure answers the number of the new measure, so this also checks that the
            // numbering starts at 1.
            ASSERT_EQ(measures->AppendMeasure(spec, false), m);
        }
        // The setter hands back the lookup it replaces, which TearDown puts in again. The lambda
        // captures nothing and reaches the document through the static pointer.
        keptLookup = SetCurrentOtherTagListLookup([] { return current; });
    }
    void TearDown() override
    {
        // Has to happen before the fixture goes, because the lookup leads to its tags member.
        SetCurrentOtherTagListLookup(keptLookup);
        current = nullptr;
    }

    CurrentOtherTagListLookup keptLookup = nullptr;

    // Static so that the captureless lookup can read it; it points into the fixture and is valid
    // from SetUp to TearDown.
    static OtherTagList* current;
    // Declared before tags and so destroyed after it, as the measure manager of tags was given a
    // pointer to this list.
    UndoTransactionList history;
    OtherTagList tags;
};

OtherTagList* MeasurePositions::current = nullptr;

TEST_F(MeasurePositions, TextGivesTheMeasureAndTheStartOfItsBeatPlusTicks)
{
    // The position is (beat - 1) times the beat length, plus the ticks. "13|2|10" gives 512 + 10;
    // in measure 20, which does not exist, the beat length is 0 and just the 5 ticks remain.
    const struct {
        const char* text;
        int16_t measure;
        int32_t position;
    } cases[] = {
        {"12|3|100", 12, 2 * 1024 + 100},
        {"12", 12, 0},                // a bare measure is its first beat
        {"12|4", 12, 3 * 1024},
        {"13|2|10", 13, 512 + 10},    // in 3/8
        {"20|2|5", 20, 5},            // no such measure: its beats have no length
        {"0|3|100", 0, 0},            // below 1: position 0
        {"-4", -4, 0},
    };
    for (const auto& c : cases) {
        // Neither 7 nor -1 is an expected result, so an output left unwritten would show.
        int16_t measure = 7;
        int32_t position = -1;
        ParseMeasureBeat(c.text, &measure, &position);
        EXPECT_EQ(measure, c.measure) << c.text;
        EXPECT_EQ(position, c.position) << c.text;
    }
}

TEST_F(MeasurePositions, MissingPartsKeepTheirValues)
{
    // The two values carry over from call to call, so a later call that wrote anything would spoil
    // the 12 or the 777.
    int16_t measure = 5;
    int32_t position = 777;
    ParseMeasureBeat("12|0|50", &measure, &position);  // beat 0: the position stays
    EXPECT_EQ(measure, 12);
    EXPECT_EQ(position, 777);
    ParseMeasureBeat("|2", &measure, &position);  // no measure in the text: it stays
    EXPECT_EQ(measure, 12);
    EXPECT_EQ(position, 777);  // nor a beat, which the scan stops before
    ParseMeasureBeat(nullptr, &measure, &position);
    EXPECT_EQ(measure, 12);
}

// Two columns are a minimum width: 7 gets a leading space, while 123 is written in full. Of
// 0x10005 the low 16 bits remain, which is 5.
TEST(MeasureLabel, TwoColumnsAtLeast)
{
    char buffer[8];
    FormatMeasureLabel(3, 7, buffer, sizeof(buffer));
    EXPECT_STREQ(buffer, " 7");
    FormatMeasureLabel(3, 123, buffer, sizeof(buffer));
    EXPECT_STREQ(buffer, "123");
    FormatMeasureLabel(3, 0x10005, buffer, sizeof(buffer));  // taken as 16 bits
    EXPECT_STREQ(buffer, " 5");
}

// ---- Hexadecimal bytes ----

TEST(ParseHexByte, ReadsOneGroupOfDigitsAtATime)
{
    // The three groups differ on purpose: upper case behind leading spaces, lower case, and a
    // single digit at the end of the text.
    const char* text = "  0A ff 3";
    uint8_t byte = 0;
    HexParseStatus status;
    const char* next = ParseHexByte(text, &byte, &status, 2);
    EXPECT_EQ(byte, 0x0A);
    EXPECT_EQ(status.status, 0);
    EXPECT_EQ(status.digitsStart, 2);
    // The scan stops right behind "0A", and the next call skips the space in front of "ff". The
    // start of the digits, 2, is counted from the text passed in.
    EXPECT_EQ(next, text + 4);
    next = ParseHexByte(next, &byte, &status, 2);
    EXPECT_EQ(byte, 0xFF);
    next = ParseHexByte(next, &byte, &status, 2);
    EXPECT_EQ(byte, 0x03);
    EXPECT_EQ(*next, 0);
    // Null together with status 0 means the end of the text. A loop over the groups can stop on it
    // without taking it for an error.
    EXPECT_EQ(ParseHexByte(next, &byte, &status, 2), nullptr);  // nothing left
    EXPECT_EQ(byte, 0);
    EXPECT_EQ(status.status, 0);
}

TEST(ParseHexByte, DigitLimitAndEightBits)
{
    const char* text = "1234";
    uint8_t byte = 0;
    HexParseStatus status;
    // The limit ends a group even when more digits follow, so "34" is left for the next call.
    EXPECT_EQ(ParseHexByte(text, &byte, &status, 2), text + 2);
    EXPECT_EQ(byte, 0x12);
    EXPECT_EQ(ParseHexByte(text, &byte, &status, 0), text + 4);  // no limit: the value keeps 8 bits
    EXPECT_EQ(byte, 0x34);
}

TEST(ParseHexByte, AWrongCharacterGivesTheTextBackAndWhereItWas)
{
    const char* text = " 1g";
    uint8_t byte = 9;
    HexParseStatus status;
    // On an error the pointer does not move, so a loop that looked at the pointer alone would read
    // the same place again and again; the status has to be checked.
    EXPECT_EQ(ParseHexByte(text, &byte, &status, 2), text);
    EXPECT_EQ(status.status, -1);
    // The "g" is at offset 2, behind the space and the 1. The digit already read is thrown away
    // and the byte is set to 0.
    EXPECT_EQ(status.errorPosition, 3);  // just after the "g"
    EXPECT_EQ(byte, 0);
    EXPECT_EQ(ParseHexByte(nullptr, &byte, &status, 2), nullptr);
}

// ---- Ellipsis ----

class Ellipsis : public testing::Test {
protected:
    void SetUp() override
    {
        // The overflow flag outlives a test, so it is cleared here and again in TearDown.
        ClearStringOverflowReported();
        StvClearMessageBoxScript();
        dc = CreateCompatibleDC(nullptr);
        font = CreateFontA(-16, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                           CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, "DejaVu Sans");
        // The former font is kept because this one must be out of the device context before it can
        // be deleted.
        previous = SelectObject(dc, font);
    }
    void TearDown() override
    {
        // This order matters: a font still selected in a device context must not be deleted, so
        // the old one goes back first.
        SelectObject(dc, previous);
        DeleteObject(font);
        DeleteDC(dc);
        ClearStringOverflowReported();
    }
    // Measures in the same device context and font that the fitting uses. Expected widths thus
    // come from measurement, and the tests do not depend on the exact font. A negative length
    // means the whole text.
    int Width(const char* text, int length = -1) const
    {
        SIZE size{0, 0};
        GetTextExtentPoint32A(dc, text, length < 0 ? int(std::strlen(text)) : length, &size);
        return size.cx;
    }

    HDC dc = nullptr;
    HFONT font = nullptr;
    HGDIOBJ previous = nullptr;
};

TEST_F(Ellipsis, ATextThatFitsStaysAsItIs)
{
    char text[64] = "Allegro ma non troppo";
    // The usable room is the limit less 1, as the next test works it out too, so the text's width
    // plus 1 is just enough.
    FitTextWithEllipsis(dc, text, sizeof(text), Width(text) + 1);
    EXPECT_STREQ(text, "Allegro ma non troppo");
}

TEST_F(Ellipsis, ALongerTextLosesItsEndToTheEllipsis)
{
    const std::string whole = "Allegro ma non troppo";
    // Half the text's width forces a cut and leaves room for some letters beside the ellipsis.
    const int width = Width(whole.c_str()) / 2;
    // The longest start that fits beside "..." in width - 1.
    int keep = int(whole.size());
    // Finds the expected cut independently, by shortening from the full length until the start
    // fits. Stopping at the first fit gives the longest one.
    while (keep > 0 && Width(whole.c_str(), keep) > width - 1 - Width("..."))
        --keep;
    // With the check below, makes sure that this is a real cut: something is kept and something is
    // lost.
    ASSERT_GT(keep, 0);
    ASSERT_LT(keep, int(whole.size()));

    char text[64];
    std::strcpy(text, whole.c_str());
    FitTextWithEllipsis(dc, text, sizeof(text), width);
    EXPECT_EQ(std::string(text), whole.substr(0, keep) + "...");
    // Cutting to a width is normal work and must not be reported as a buffer overflow.
    EXPECT_FALSE(IsStringOverflowReported());
}

TEST_F(Ellipsis, NoRoomLeavesOnlyTheEllipsisAndATooSmallBufferNotEvenThat)
{
    char text[64] = "Presto";
    // The ellipsis is written whole although it is wider than the limit of 1.
    FitTextWithEllipsis(dc, text, sizeof(text), 1);
    EXPECT_STREQ(text, "...");

    // The ellipsis needs 4 bytes with its terminator and this buffer has 3. It is left out
    // entirely, not shortened to two dots, and the overflow is reported.
    char small[3] = "ab";
    FitTextWithEllipsis(dc, small, sizeof(small), 1);
    EXPECT_STREQ(small, "");  // cut, and the ellipsis does not fit
    EXPECT_TRUE(IsStringOverflowReported());
}

// ---- Extensions ----

TEST(PathExtension, GetRemoveAndSet)
{
    // Holds an old text so that the failed search further down is seen to empty the result. The
    // last argument of GetExtension decides whether the dot is kept.
    CharString out("old");
    EXPECT_TRUE(GetExtension(CharString("C:\\a\\song.mus"), out, true));
    EXPECT_STREQ(out.GetText(), ".mus");
    EXPECT_TRUE(GetExtension(CharString("C:\\a\\song.mus"), out, false));
    EXPECT_STREQ(out.GetText(), "mus");
    EXPECT_FALSE(GetExtension(CharString("archive.backup"), out, true));  // six characters: no extension
    EXPECT_STREQ(out.GetText(), "");

    CharString path("score.stv");
    RemoveExtension(path);
    EXPECT_STREQ(path.GetText(), "score");
    // Without an extension left, removing is harmless and the path stays as it is.
    RemoveExtension(path);
    EXPECT_STREQ(path.GetText(), "score");

    // A missing dot is supplied, so "mid" and ".mid" would do the same. The 0 stands for no
    // maximum length.
    SetExtension(path, "mid", 0, false);
    EXPECT_STREQ(path.GetText(), "score.mid");
    // True takes the old extension off first, so .mid becomes .txt; with false, as in the next
    // call, the new one is appended behind it.
    SetExtension(path, ".txt", 0, true);
    EXPECT_STREQ(path.GetText(), "score.txt");
    SetExtension(path, ".bak", 0, false);
    EXPECT_STREQ(path.GetText(), "score.txt.bak");
}

TEST(PathExtension, AMaximumLengthCutsThePathFirst)
{
    CharString path("abcdefghijklmnopqrst");  // 20 characters
    // The maximum covers the extension as well: 12 less the 4 characters of ".txt" leaves 8 for
    // the path. The path gives way and the extension stays whole.
    SetExtension(path, ".txt", 12, false);
    EXPECT_STREQ(path.GetText(), "abcdefgh.txt");

    CharString shortPath("abc");
    SetExtension(shortPath, ".txt", 12, false);  // fits: nothing cut
    EXPECT_STREQ(shortPath.GetText(), "abc.txt");
}

}  // namespace

}  // namespace bit_vector_helpers_test
