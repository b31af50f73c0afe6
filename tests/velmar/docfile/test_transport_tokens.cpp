/*
 * Checks the lowest layer of the tagged text form: splitting a file into tokens, parsing numbers,
 * recognising section keywords, and reading and writing the fields of a record by its layout.
 * File-based tests write a text through the fixture, open it and compare tokens, status and file
 * position, or create a file, write fields and compare its bytes. Caret tokens keep their trailing
 * white space and end before the next caret, while plain tokens drop quotes and skip the white
 * space behind them. Field reading is built on plain tokens, so their rules for cut, quoted and
 * final tokens reappear in the record tests.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "container_bytes.h"
#include "velmar/docfile/document_file_header.h"
#include "velmar/docfile/transport_tokens.h"
#include "velmar/util/velmarfile.h"
#include "win32/winbase.h"

namespace transport_tokens_test {

namespace {

// A text file of the test's own, opened for reading through the file object.
class TransportTokens : public container_bytes::TempFileTest {
protected:
    // Closed before the base class tears down, since the file object still refers to the temporary
    // file.
    void TearDown() override
    {
        file.Close();
        TempFileTest::TearDown();
    }

    // Replaces the whole file, then reopens it at the start. A test may call this repeatedly, as
    // the previous file is closed first, but the returned reference is to the same member each
    // time.
    VELMARFILE& Open(const std::string& text)
    {
        file.Close();
        WriteAll(std::vector<uint8_t>(text.begin(), text.end()));
        file.SetPathFrom(path.c_str());
        EXPECT_EQ(file.Open(kFileOpenRead), 0);
        return file;
    }

    // Gives the field writers a file to write to. What they wrote is looked at through Written.
    VELMARFILE& Create()
    {
        file.Close();
        file.SetPathFrom(path.c_str());
        EXPECT_EQ(file.Open(kFileOpenReadWrite), 0);
        return file;
    }

    // Ends the writing by closing the file, so the reference returned by Create cannot be written
    // to afterwards. The bytes are read in binary mode, with line ends unchanged.
    std::string Written()
    {
        file.Close();
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    int32_t Position()
    {
        // Starts at a value no file position has, so a call that fails to set it cannot look like
        // position 0.
        int32_t at = -1;
        EXPECT_EQ(file.GetPosition(&at), 0);
        return at;
    }

    VELMARFILE file;
};

// The length is what the reader counted and may be larger than the text kept, as with a plain
// token cut by a small buffer.
struct Token {
    int32_t status;
    std::string text;
    int32_t length;
};

// Cuts the text by the smaller of length and size instead of looking for a terminator, because a
// full buffer gets none: a length of 10 with size 4 keeps four characters. The buffer is filled
// with 0x7F, so a byte the reader failed to write shows up in the comparison.
Token ReadToken(VELMARFILE& file, bool caretMode, int32_t size = 31)
{
    std::vector<char> buffer(size_t(size) + 1, '\x7F');
    Token token{};
    token.status = ReadTextToken(file, buffer.data(), size, caretMode, false, &token.length);
    const int32_t kept = token.length < size ? token.length : size;
    token.text.assign(buffer.data(), size_t(kept));
    return token;
}

}  // namespace

TEST_F(TransportTokens, AVerseBlockReadsAsThreeCaretTokens)
{
    VELMARFILE& f = Open("^verse(1)Hello world^end\r\n");
    // The first token has nine characters of tag, five of text and the blank, 15 in all. "world"
    // ends before the caret without consuming it. The last token runs up to the end of the file
    // and still has status 0, so the end is reported by the following read, with length 0.
    const Token expected[] = {
        {0, "^verse(1)Hello ", 15},
        {0, "world", 5},
        {0, "^end\r\n", 6},
        {kFileErrorEndOfFile, "", 0},
    };
    for (const Token& e : expected) {
        const Token t = ReadToken(f, true);
        EXPECT_EQ(t.status, e.status) << e.text;
        EXPECT_EQ(t.text, e.text);
        EXPECT_EQ(t.length, e.length) << e.text;
    }
}

TEST_F(TransportTokens, PlainTokensDropQuotesAndTakeEscapedCharacters)
{
    struct Case {
        const char* input;
        const char* token;
    };
    const Case cases[] = {
        {"\"say \\\"hi\\\" now\" next", "say \"hi\" now"},
        {"\"C:\\\\music\" next", "C:\\music"},
        {"\"\" next", ""},
        {"plain next", "plain"},
        {"a\\ b next", "a b"},
        {"\"tab\tand blank\" next", "tab\tand blank"},
    };
    for (const Case& c : cases) {
        VELMARFILE& f = Open(c.input);
        const Token t = ReadToken(f, false, 64);
        EXPECT_EQ(t.status, 0) << c.input;
        EXPECT_EQ(t.text, c.token) << c.input;
        // The white space after the token is passed over, the next token is not.
        const Token next = ReadToken(f, false, 64);
        EXPECT_EQ(next.text, "next") << c.input;
        // A plain token that runs into the end of the file is delivered together with the
        // end-of-file status, so a caller must look at the text before treating that status as a
        // failure.
        EXPECT_EQ(next.status, kFileErrorEndOfFile) << c.input;
    }
}

TEST_F(TransportTokens, APlainTokenLeavesTheFileAtTheNextNonBlankByte)
{
    VELMARFILE& f = Open("12  \r\n   $FF");
    EXPECT_EQ(ReadToken(f, false).text, "12");
    // Two digits, two blanks, CR LF and three blanks make nine bytes, so the next read begins at
    // the "$".
    EXPECT_EQ(Position(), 9);
}

TEST_F(TransportTokens, AnOverlongCaretTokenIsCutAndItsRestComesNext)
{
    VELMARFILE& f = Open("^abcdefghij klm");
    // In caret mode the part that does not fit stays in the file. Six characters are taken, then
    // "fghij " with its blank, then "klm", and nothing is lost.
    const Token first = ReadToken(f, true, 6);
    EXPECT_EQ(first.text, "^abcde");
    EXPECT_EQ(first.length, 6);
    EXPECT_EQ(ReadToken(f, true, 6).text, "fghij ");
    EXPECT_EQ(ReadToken(f, true, 6).text, "klm");
}

TEST_F(TransportTokens, ABlankThatNoLongerFitsACaretTokenStartsTheNextOne)
{
    // White space counts against the size as well. The first token has room for one of the three
    // blanks, and the other two come back as a token of their own.
    VELMARFILE& f = Open("^ab   x");
    EXPECT_EQ(ReadToken(f, true, 4).text, "^ab ");
    EXPECT_EQ(ReadToken(f, true, 4).text, "  ");
    EXPECT_EQ(ReadToken(f, true, 4).text, "x");
}

TEST_F(TransportTokens, AnOverlongPlainTokenKeepsWhatFitsAndCountsEverything)
{
    VELMARFILE& f = Open("0123456789 next");
    // One byte larger than the size passed in, so that a write behind the end can be seen.
    char buffer[5] = {'x', 'x', 'x', 'x', 'x'};
    int32_t length = 0;
    EXPECT_EQ(ReadTextToken(f, buffer, 4, false, false, &length), 0);
    // Unlike caret mode, plain mode drops the rest of the token: four characters are stored, all
    // ten are counted, and the next read starts at the following token.
    EXPECT_EQ(length, 10);
    EXPECT_EQ(std::string(buffer, 4), "0123");
    EXPECT_EQ(buffer[4], 'x');  // no terminator beyond the size
    EXPECT_EQ(ReadToken(f, false).text, "next");
}

TEST_F(TransportTokens, CountingOnlyMeasuresTheTokenAndLeavesThePosition)
{
    VELMARFILE& f = Open("^others \r\n^MN(5)");
    int32_t length = 0;
    // No buffer is needed when counting. The ten are "^others", the blank, CR and LF, and the next
    // read returns exactly that token because the position was put back.
    EXPECT_EQ(ReadTextToken(f, nullptr, 31, true, true, &length), 0);
    EXPECT_EQ(length, 10);
    EXPECT_EQ(Position(), 0);
    EXPECT_EQ(ReadToken(f, true).text, "^others \r\n");
}

TEST_F(TransportTokens, NoBufferWithoutCountingRewindsTheFile)
{
    VELMARFILE& f = Open("abc def");
    ReadToken(f, false);
    int32_t length = 7;
    // The earlier read has moved the file forward, so position 0 afterwards shows a real rewind,
    // unlike the counting call, which returns to where it started.
    EXPECT_EQ(ReadTextToken(f, nullptr, 31, false, false, &length), 0);
    EXPECT_EQ(length, 0);
    EXPECT_EQ(Position(), 0);
}

TEST_F(TransportTokens, TokensAcrossTheReadAheadReadAsWithAFileReadByteByByte)
{
    // Tokens of every kind (caret, plain, quoted, escaped, cut) over a text
    // long enough to end the read-ahead several times, at every offset the
    // filler moves them to.
    const std::string pieces[] = {"^others ", "^MN(5)  ", "12 ", "\"a b\"\t", "x\\\" y ", "^a^b ",
                                  "word\r\n", "      ", "^verse(1) ", "^^ "};
    // The leading blanks end six bytes before 65536, so the first pieces lie across that boundary.
    // The text then grows past three times that size.
    std::string text(65530, ' ');
    for (int i = 0; text.size() < 3 * 65536; ++i) {
        text += pieces[size_t(i) % std::size(pieces)];
        // Runs of zero to twelve letters shift the pieces, so that different parts of a token fall
        // on a boundary.
        if (i % 7 == 0)
            text += std::string(size_t(i % 13), 'q');
    }
    text += "^end";
    WriteAll(std::vector<uint8_t>(text.begin(), text.end()));

    for (const bool caretMode : {true, false}) {
        for (const int32_t size : {1, 3, 31, 64}) {
            SCOPED_TRACE(std::string(caretMode ? "caret" : "plain") + " into " + std::to_string(size));
            // Two objects read the same file side by side, this one through its read-ahead and the
            // other without it. Each must behave the same at every token.
            VELMARFILE buffered;
            buffered.SetPathFrom(path.c_str());
            ASSERT_EQ(buffered.Open(kFileOpenRead), 0);
            // A handle set from outside is read one system call at a time.
            VELMARFILE direct;
            // Sharing for reading is needed because the buffered object has the file open at the
            // same time.
            direct.handle = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
            ASSERT_NE(direct.handle, INVALID_HANDLE_VALUE);
            int32_t tokens = 0;
            for (;; ++tokens) {
                const Token a = ReadToken(buffered, caretMode, size);
                const Token b = ReadToken(direct, caretMode, size);
                ASSERT_EQ(a.status, b.status) << tokens;
                ASSERT_EQ(a.text, b.text) << tokens;
                ASSERT_EQ(a.length, b.length) << tokens;
                // The start values differ, so two calls that set nothing could not pass as equal
                // positions.
                int32_t at = -1, atDirect = -2;
                ASSERT_EQ(buffered.GetPosition(&at), 0);
                ASSERT_EQ(direct.GetPosition(&atDirect), 0);
                ASSERT_EQ(at, atDirect) << tokens;
                // Leaves the loop at the first status that is not 0, after that last token has
                // been compared as well.
                if (a.status != 0)
                    break;
            }
            // Guards against both readers stopping early in the same way, which the comparisons
            // alone would accept.
            EXPECT_GT(tokens, 10000);
            EXPECT_EQ(buffered.Close(), 0);
            direct.Close();
        }
    }
}

TEST(TransportNumbers, ParsesSignsRadixAndStopsAtTheFirstOtherCharacter)
{
    struct Case {
        const char* text;
        int32_t width;
        int32_t value;
        int32_t consumed;
    };
    // A sign may stand before or after the "$", and a second minus does not cancel the first.
    // Numbers too large for their width keep their low bits: 40000 as two bytes is -25536, 300 as
    // one byte is 44, and 99999999999 as four bytes is 1215752191. Without a digit at the start
    // the value is 0 and nothing is consumed.
    const Case cases[] = {
        {"$0000FFFF", 4, 65535, 9},
        {"-$10", 4, -16, 4},
        {"$-10", 4, -16, 4},
        {"--5", 4, -5, 3},
        {"12x", 4, 12, 2},
        {"$ffZ", 2, 255, 3},
        {"-1", 2, -1, 2},
        {"40000", 2, int16_t(40000), 5},
        {"300", 1, int8_t(300 & 0xFF), 3},
        {"$FFFFFFFF", 4, -1, 9},
        {"99999999999", 4, int32_t(uint32_t(99999999999ULL & 0xFFFFFFFF)), 11},
        {"x12", 4, 0, 0},
        {"", 4, 0, 0},
    };
    for (const Case& c : cases) {
        // A fill pattern whose upper bytes must survive a narrow write: after a two-byte parse the
        // upper half still has to be 0x5A5A.
        int32_t value = 0x5A5A5A5A;
        const char* end = ParseTransportNumber(c.text, c.width, &value);
        EXPECT_EQ(end - c.text, c.consumed) << c.text;
        int32_t stored = 0;
        // The result lies in the low bytes of the variable and is sign-extended from the requested
        // width before it is compared.
        switch (c.width) {
        case 1: stored = int8_t(value & 0xFF); break;
        case 2: stored = int16_t(value & 0xFFFF); break;
        default: stored = value; break;
        }
        EXPECT_EQ(stored, c.value) << c.text;
        if (c.width < 4) {  // only the requested width is written
            EXPECT_EQ(uint32_t(value) >> (8 * c.width), uint32_t(0x5A5A5A5A) >> (8 * c.width)) << c.text;
        }
    }
}

TEST(TransportNumbers, ANullTextGivesZero)
{
    // Begins at 7, so the zero must have been written by the call even though there was no text to
    // parse.
    int32_t value = 7;
    EXPECT_EQ(ParseTransportNumber(nullptr, 4, &value), nullptr);
    EXPECT_EQ(value, 0);
}

TEST(TransportKeywords, KeywordsAreClassifiedInOrderWithoutRegardToCase)
{
    struct Case {
        const char* token;
        int32_t kind;
    };
    // A keyword matches by its beginning, so "^ENDLESS" is an end and "^ENTRIESX" an entries
    // section, while the shortened "^en" and "^heade" are ordinary tags. Without the caret
    // "others" is no keyword. An empty or null token stands for the end of the file.
    const Case cases[] = {
        {"^others\r\n", kTransportOthers}, {"^DETAILS", kTransportDetails}, {"^Entries ", kTransportEntries},
        {"^text", kTransportText},         {"^LyRiCs", kTransportLyrics},   {"^header", kTransportHeader},
        {"^end\r\n", kTransportEnd},       {"^ENDLESS", kTransportEnd},     {"^MN(5) ", kTransportTag},
        {"^eE(12) ", kTransportTag},       {"^#v3(10,20)", kTransportTag},  {"^verse(1)Hi", kTransportTag},
        {"^oth", kTransportTag},           {"^", kTransportTag},            {"", kTransportEndOfFile},
        {"others", kTransportTag},         {"^en", kTransportTag},          {"^ENTRIESX", kTransportEntries},
        {"^e", kTransportTag},             {"^heade", kTransportTag},       {"^\xC8nd", kTransportTag},
        {nullptr, kTransportEndOfFile},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ClassifyTransportToken(c.token), c.kind) << (c.token ? c.token : "(null)");

    // The second overload classifies the token stored in the state, which is how a section
    // reader's current token is judged.
    TransportReadState state;
    state.Clear();
    std::strcpy(state.token, "^Header ");
    EXPECT_EQ(ClassifyTransportToken(state), kTransportHeader);
}

TEST_F(TransportTokens, FieldsAreWrittenInTheFormOfTheirKind)
{
    // The fields take 1, 2, 2, 4, 4, 2 and 10 bytes, 25 together, without padding. They therefore
    // start at odd offsets and are filled with memcpy. The last code is an unknown kind and has no
    // bytes in the record.
    const SwapLayout layout = {8, {kLayoutByte, kLayoutWord, kLayoutExchangedWord, kLayoutLong, kLayoutHexLong,
                                   kLayoutTwoChars, kLayoutTenChars, 99}};
    uint8_t record[25] = {};
    record[0] = 0xFE;                              // -2
    const int16_t word = -300;
    std::memcpy(record + 1, &word, 2);
    record[3] = 0x41;                              // the 16-bit value 0x4241
    record[4] = 0x42;
    const int32_t number = -70000;
    std::memcpy(record + 5, &number, 4);
    const uint32_t flags = 0x8000ABCD;
    std::memcpy(record + 9, &flags, 4);
    std::memcpy(record + 13, "Q\"", 2);
    std::memcpy(record + 15, "ab\\cd", 5);

    VELMARFILE& f = Create();
    // The exchanged word is stored as 0x41, 0x42 and printed as 0x4142, which is 16706. The
    // ten-character field ends at its first zero byte, and the unknown kind writes nothing at all.
    ASSERT_EQ(WriteFields(f, &layout, record, sizeof(record)), 0);
    EXPECT_EQ(Written(), "-2 -300 16706 -70000 $8000ABCD \"Q\\\"\" \"ab\\\\cd\" ");

    VELMARFILE& r = Open("-2 -300 16706 -70000 $8000ABCD \"Q\\\"\" \"ab\\\\cd\" unused\r\n");
    uint8_t read[25];
    // The record ends in zero bytes, so the comparison succeeds only if the reader supplies them
    // itself over this fill. The token "unused" is there for the unknown kind, which takes one on
    // reading.
    std::memset(read, 0x77, sizeof(read));
    ASSERT_EQ(ReadTransportFields(r, &layout, read, sizeof(read)), 0);
    EXPECT_EQ(std::memcmp(read, record, sizeof(record)), 0);
    EXPECT_EQ(read[3], 0x41);
    EXPECT_EQ(read[4], 0x42);
}

TEST_F(TransportTokens, ATextLayoutIsOneQuotedTextWithoutATrailingBlank)
{
    const SwapLayout text = {12, {kLayoutText}};
    // Letters follow the terminator on purpose: they must not appear in the file.
    const char record[12] = {'S', 'a', 'y', ' ', '"', 'x', '"', '\\', 0, 'g', 'a', 'r'};
    VELMARFILE& f = Create();
    ASSERT_EQ(WriteFields(f, &text, record, sizeof(record)), 0);
    EXPECT_EQ(Written(), "\"Say \\\"x\\\"\\\\\"");

    VELMARFILE& r = Open("\"Say \\\"x\\\"\\\\\"\r\n");
    char read[12];
    std::memset(read, 0x55, sizeof(read));
    ASSERT_EQ(ReadTransportFields(r, &text, read, sizeof(read)), 0);
    EXPECT_STREQ(read, "Say \"x\"\\");
    EXPECT_EQ(read[11], 0);  // the buffer is cleared before the read
}

TEST_F(TransportTokens, ATextOfCountZeroRunsToItsTerminatorAndAFullTextIsCut)
{
    const SwapLayout open = {0, {kLayoutText}};
    const SwapLayout four = {4, {kLayoutText}};
    const char full[6] = {'a', 'b', 'c', 'd', 'e', 'f'};  // no terminator
    VELMARFILE& f = Create();
    // A size of 3 includes the terminator. The second call has no terminator to find and is ended
    // by the record size of six, the third by the layout's count of four.
    ASSERT_EQ(WriteFields(f, &open, "xy", 3), 0);
    ASSERT_EQ(WriteFields(f, &open, full, sizeof(full)), 0);
    ASSERT_EQ(WriteFields(f, &four, full, sizeof(full)), 0);
    EXPECT_EQ(Written(), "\"xy\"\"abcdef\"\"abcd\"");
}

TEST_F(TransportTokens, AFieldThatDoesNotFitConsumesItsTokenAndStoresNothing)
{
    const SwapLayout layout = {4, {kLayoutWord, kLayoutLong, -1, kLayoutByte}};
    VELMARFILE& f = Open("5 6 7 8 ^next");
    uint8_t record[3];
    std::memset(record, 0x77, sizeof(record));
    // A three-byte record: 5 fills the first two bytes, 6 would need four where one is left, 7
    // goes to the unknown kind, and 8 lands in the last byte. A dropped field does not move the
    // write position, but it does use up its token, which keeps the file in step with the next
    // line.
    ASSERT_EQ(ReadTransportFields(f, &layout, record, sizeof(record)), 0);
    int16_t first = 0;
    std::memcpy(&first, record, 2);
    EXPECT_EQ(first, 5);
    EXPECT_EQ(record[2], 8);  // the long did not fit, the unknown kind took its token
    EXPECT_EQ(ReadToken(f, true).text, "^next");
}

TEST_F(TransportTokens, FieldsMissingAtTheEndOfTheFileGiveEndOfFile)
{
    const SwapLayout layout = {3, {kLayoutWord, kLayoutWord, kLayoutWord}};
    uint16_t record[3] = {};
    // Two tokens for three fields. The missing third one is an error, unlike a third token that
    // merely ends with the file.
    EXPECT_EQ(ReadTransportFields(Open("1 2"), &layout, record, sizeof(record)), kFileErrorEndOfFile);
    // The last field may end the file without a line end.
    EXPECT_EQ(ReadTransportFields(Open("1 2 3"), &layout, record, sizeof(record)), 0);
    EXPECT_EQ(record[2], 3);
    EXPECT_EQ(ReadTransportFields(Open(""), &layout, record, sizeof(record)), kFileErrorEndOfFile);
}

TEST_F(TransportTokens, HostileFieldsNeverReachBeyondTheRecord)
{
    const SwapLayout layout = {4, {kLayoutTenChars, kLayoutTenChars, kLayoutLong, kLayoutLong}};
    const std::string longToken(500, '9');
    VELMARFILE& f = Open(longToken + " " + longToken + " $" + longToken + " -" + longToken + "\r\n");
    uint8_t record[16];
    std::memset(record, 0, sizeof(record));
    // The record is declared as 12 bytes long. The first ten characters fill bytes 0 to 9, and the
    // two bytes left are too few for the second text or either number, so those tokens are
    // consumed without being stored and the status stays 0.
    EXPECT_EQ(ReadTransportFields(f, &layout, record, 12), 0);
    EXPECT_EQ(record[9], '9');
    // Null layouts and records are refused quietly.
    EXPECT_EQ(ReadTransportFields(f, nullptr, record, 12), 0);
    EXPECT_EQ(WriteFields(f, nullptr, record, 12), 0);
    EXPECT_EQ(WriteFields(f, &layout, nullptr, 12), 0);
}

TEST_F(TransportTokens, TagLinesAreWrittenByTheirCodes)
{
    VELMARFILE& f = Create();
    // A plain code is printed as its two bytes, high byte first. For the codes from 0x8000 up in
    // this test the top hexadecimal digit selects the letter and the low twelve bits are the
    // number, so 0x9FFF becomes "c4095". Keys are printed unsigned and entry numbers signed, and a
    // null text still gives a pair of quotes.
    ASSERT_EQ(WriteTagCount(f, 0x4D4E, 5), 0);            // "MN"
    ASSERT_EQ(WriteTagPair(f, 0x4168, 10, 65535), 0);     // "Ah"
    ASSERT_EQ(WriteTagPair(f, 0x8003, 10, 20), 0);        // letter v, number 3
    ASSERT_EQ(WriteTagPair(f, 0x9FFF, 1, 2), 0);          // letter c, number 4095
    ASSERT_EQ(WriteTagPair(f, 0xA00C, 3, 4), 0);          // letter s, number 12
    ASSERT_EQ(WriteEntryNumber(f, 123456), 0);
    ASSERT_EQ(WriteEntryNumber(f, -1), 0);
    ASSERT_EQ(WriteQuotedString(f, nullptr, 5), 0);
    EXPECT_EQ(Written(), "^MN(5) ^Ah(10,65535) ^#v3(10,20) ^#c4095(1,2) ^#s12(3,4) ^eE(123456) ^eE(-1) \"\"");
}

TEST(HeaderFieldLayout, EachNumberedFieldHasItsItemsAndPlace)
{
    DocumentFileHeader header;
    struct Case {
        int32_t number;
        int16_t count;
        int32_t firstKind;
        const void* data;
        int32_t size;
    };
    const Case cases[] = {
        {1, 64, kLayoutText, header.banner, 64},
        {2, 4, kLayoutByte, header.flags, 4},
        {3, 3, kLayoutByte, &header.stamps[0].year, 3},
        {4, 3, kLayoutText, header.stamps[0].code, 3},
        {5, 1, kLayoutLong, &header.stamps[0].versionWord, 4},
        {6, 4, kLayoutText, header.stamps[0].applicationCode, 4},
        {7, 4, kLayoutText, header.stamps[0].platformCode, 4},
        {8, 1, kLayoutLong, &header.stamps[0].applicationVersion, 4},
        {9, 1, kLayoutLong, &header.stamps[0].fileVersion, 4},
        {10, 12, kLayoutByte, &header.stamps[0].regionCode, 12},
        {12, 3, kLayoutText, header.stamps[1].code, 3},
        {17, 1, kLayoutLong, &header.stamps[1].fileVersion, 4},
        {18, 12, kLayoutByte, &header.stamps[1].regionCode, 12},
        {19, 3, kLayoutByte, &header.stamps[2].year, 3},
        {26, 12, kLayoutByte, &header.stamps[2].regionCode, 12},
        {27, 64, kLayoutText, header.title, 64},
        {28, 32, kLayoutText, header.composer, 32},
        {29, 64, kLayoutText, header.copyright, 64},
    };
    for (const Case& c : cases) {
        const SwapLayout* layout = GetHeaderFieldLayout(c.number);
        ASSERT_NE(layout, nullptr) << c.number;
        EXPECT_EQ(layout->count, c.count) << c.number;
        EXPECT_EQ(layout->codes[0], c.firstKind) << c.number;
        int32_t size = 0;
        // Compares addresses: the function returns a pointer into the header it was given, so a
        // read through it changes that header and the pointer is valid only as long as the header
        // is.
        EXPECT_EQ(GetHeaderFieldData(header, c.number, &size), c.data) << c.number;
        EXPECT_EQ(size, c.size) << c.number;
        if (c.firstKind != kLayoutText) {  // numeric items fill their field exactly
            EXPECT_EQ(c.count * (c.firstKind == kLayoutLong ? 4 : 1), c.size) << c.number;
        }
    }

    // Field 30 has a layout but no place in the header, so a caller must be ready for a null
    // pointer and size 0 even for a valid number.
    const SwapLayout* description = GetHeaderFieldLayout(30);
    ASSERT_NE(description, nullptr);
    EXPECT_EQ(description->count, 0);
    int32_t size = 7;
    EXPECT_EQ(GetHeaderFieldData(header, 30, &size), nullptr);
    EXPECT_EQ(size, 0);
    for (int32_t outside : {0, 31, -3}) {
        EXPECT_EQ(GetHeaderFieldLayout(outside), nullptr) << outside;
        // Numbers outside 1 to 30 give null for the layout and the data, and the size pointer may
        // be null too.
        EXPECT_EQ(GetHeaderFieldData(header, outside, nullptr), nullptr) << outside;
    }
}

}  // namespace transport_tokens_test
