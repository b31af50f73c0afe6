/*
 * Checks how a stream of caret commands is split into tagged, numbered texts, how those texts are
 * stored, and how they are read back with their default fonts. Most splitting tests go through one
 * helper that measures the stream and gathers the outputs of a single call, whose returned offset
 * is the start of the next call. The scanning routines are also tested on their own. The font and
 * read-back tests first install services, which stay set between calls, so the fixture resets them
 * after each test.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "velmar/db/caret_text_block.h"
#include "velmar/db/text_tag_list.h"
#include "velmar/util/tutorix/char_string.h"
#include "velmar/util/zalib/char_string.h"

namespace caret_text_blocks_test {

namespace {

// Everything one SplitTaggedText call hands back. The members start at zero, empty and false, so a
// nonzero tag or a true `done` must come from the call.
struct Block {
    uint16_t tag = 0;
    uint16_t number = 0;
    std::string text;
    bool done = false;
    int32_t next = 0;
};

// Runs one split from `start`, measuring the stream up to its terminator; a null stream counts as
// length 0. The offset in `next` can be passed back as `start` to get the following block.
Block Split(const char* stream, int32_t start = 0)
{
    Block block;
    // Filled beforehand, so an expected empty text proves that the call cleared the string rather
    // than left it alone.
    Tutorix::CharString text("stale");
    const int32_t length = stream ? int32_t(std::strlen(stream)) : 0;
    block.next = SplitTaggedText(&block.tag, &block.number, &text, &block.done, stream, start, length);
    block.text = text.GetText();
    return block;
}

// A document of texts for the services that read the current document.
TextTagList* g_documentTexts = nullptr;

// The installed service receives only a tag and a number, so the list under test is reached
// through the namespace pointer. With no list set, every text reads as absent.
const char* DocumentTextData(uint16_t tag, uint16_t number)
{
    return g_documentTexts ? g_documentTexts->GetData(tag, number) : nullptr;
}

// Puts the requested entry into the font id, so a test can tell which entry was asked for: entry 7
// gives font 107.
FONTSPEC DefaultFontEntry(int32_t entry)
{
    return FONTSPEC{int16_t(100 + entry), 10, 0};
}

int16_t SmartShapeFont()
{
    return 42;
}

// Puts back default services and clears the list pointer after each test. The pointer may refer to
// a list local to the test body, which is gone by then.
class CaretTextBlocks : public ::testing::Test {
protected:
    void TearDown() override
    {
        SetCaretTextServices(CaretTextServices{});
        g_documentTexts = nullptr;
    }
};

}  // namespace

TEST_F(CaretTextBlocks, EachCallSplitsOffOneBlock)
{
    const char* stream = "^verse(1)A^verse(2)B";
    const Block first = Split(stream);
    EXPECT_EQ(first.tag, kTextTagVerse);
    EXPECT_EQ(first.number, 1);
    EXPECT_EQ(first.text, "A");
    EXPECT_FALSE(first.done);
    // The first block is the ten characters "^verse(1)A", so offset 10 is the caret of the second
    // command.
    EXPECT_EQ(first.next, 10);
    const Block second = Split(stream, first.next);
    EXPECT_EQ(second.tag, kTextTagVerse);
    EXPECT_EQ(second.number, 2);
    EXPECT_EQ(second.text, "B");
    EXPECT_TRUE(second.done);
}

TEST_F(CaretTextBlocks, BlocksAreCutAsTheirCommandsSay)
{
    struct Case {
        const char* stream;
        uint16_t tag;
        uint16_t number;
        const char* text;
    };
    // Each stream is split once from its start, so only the first block that opens is compared.
    // The ^extra command is the exception among the inner commands: it vanishes with its
    // arguments, and "e" and "f" join up.
    const Case cases[] = {
        // A block numbered 0 is never opened and its text is dropped.
        {"^block(0)skipped^block(5)B", kTextTagBlock, 5, "B"},
        // Blanks after the command go; a literal caret stays doubled.
        {"^chorus(2)  a^^b^end", kTextTagChorus, 2, "a^^b"},
        // Line ends are stored as CR LF.
        {"^verse(1)a\rb\nc", kTextTagVerse, 1, "a\r\nb\r\nc"},
        {"^verse(1)a\r\nb", kTextTagVerse, 1, "a\r\nb"},
        {"^verse(1)a\r", kTextTagVerse, 1, "a\r\n"},
        // Text before the first block goes; other commands stay as written.
        {"junk\r\n^section(3)x^font(Times,12)y", kTextTagSection, 3, "x^font(Times,12)y"},
        {"^fileInfo(9)t^lyrics", kTextTagFileInfo, 9, "t"},
        {"^smartshape(4)s^text", kTextTagSmartShape, 4, "s"},
        {"^expression(6)e^extra(1,2)f", kTextTagExpression, 6, "ef"},
        {"^verse(2)end^", kTextTagVerse, 2, "end^"},
    };
    for (const Case& c : cases) {
        const Block block = Split(c.stream);
        EXPECT_EQ(block.tag, c.tag) << c.stream;
        EXPECT_EQ(block.number, c.number) << c.stream;
        EXPECT_EQ(block.text, c.text) << c.stream;
    }
}

TEST_F(CaretTextBlocks, AStreamWithoutBlocksEndsAtOnce)
{
    // Streams in which no numbered block opens, including one whose only block is numbered 0. The
    // returned offset is then 0, the same as a start position, so a caller's loop has to end on
    // `done`.
    for (const char* stream : {"", "no blocks here", "^end^lyrics", "^block(0)x"}) {
        const Block block = Split(stream);
        EXPECT_EQ(block.tag, 0) << stream;
        EXPECT_EQ(block.text, "") << stream;
        EXPECT_TRUE(block.done) << stream;
        EXPECT_EQ(block.next, 0) << stream;
    }
    Block block;
    EXPECT_EQ(SplitTaggedText(&block.tag, &block.number, nullptr, &block.done, nullptr, 0, 0), 0);
    EXPECT_TRUE(block.done);
    // A start beyond the length, here 99 against 10, and a negative length both count as an ended
    // stream, even though the text itself holds a valid block.
    EXPECT_EQ(SplitTaggedText(&block.tag, &block.number, nullptr, &block.done, "^verse(1)a", 99, 10), 0);
    EXPECT_TRUE(block.done);
    EXPECT_EQ(SplitTaggedText(&block.tag, &block.number, nullptr, &block.done, "^verse(1)a", 0, -1), 0);
    EXPECT_TRUE(block.done);
}

TEST_F(CaretTextBlocks, TheStreamEndsAtTheLengthItWasMeasuredAt)
{
    // The caller measures the stream once and every call walks only up to
    // that length, never measuring it again.
    const char* stream = "^verse(1)a^end^verse(2)b^end";
    // The length is 14, ten characters for the block and four for "^end", so the second verse lies
    // in memory just past the measured end.
    const int32_t length = int32_t(std::strlen("^verse(1)a^end"));
    Block block;
    Tutorix::CharString text;
    block.next = SplitTaggedText(&block.tag, &block.number, &text, &block.done, stream, 0, length);
    EXPECT_EQ(block.tag, kTextTagVerse);
    EXPECT_STREQ(text.GetText(), "a");
    EXPECT_FALSE(block.done);
    block.next = SplitTaggedText(&block.tag, &block.number, &text, &block.done, stream, block.next, length);
    // The tag still held verse from the call before, so 0 here shows that a call finding no block
    // resets it.
    EXPECT_EQ(block.tag, 0);
    EXPECT_TRUE(block.done);

    // Cut inside an open block: the block ends with the stream.
    block.next = SplitTaggedText(&block.tag, &block.number, &text, &block.done, "^verse(1)abc", 0, 10);
    EXPECT_EQ(block.tag, kTextTagVerse);
    EXPECT_STREQ(text.GetText(), "a");
    EXPECT_TRUE(block.done);
}

TEST_F(CaretTextBlocks, CommandsLongerThanTheCommandBufferStayWhole)
{
    const std::string longCommand = "^" + std::string(400, 'x') + "(1)";
    const std::string stream = "^verse(1)a" + longCommand + "b";
    const Block block = Split(stream.c_str());
    EXPECT_EQ(block.tag, kTextTagVerse);
    // The 404-character command comes through uncut, between the "a" and "b" around it.
    EXPECT_EQ(block.text, "a" + longCommand + "b");
    // A block command padded past the buffer loses its number and its block.
    const std::string padded = "^verse(" + std::string(300, ' ') + "7)lost^verse(8)kept";
    const Block second = Split(padded.c_str());
    EXPECT_EQ(second.number, 8);
    EXPECT_EQ(second.text, "kept");
}

TEST_F(CaretTextBlocks, ParseBlockNumberReadsTheParentheses)
{
    struct Case {
        const char* command;
        int32_t expected;
    };
    // Without parentheses, or for a null command, the result is -1; empty parentheses give 0.
    // Blanks before and inside the parentheses are passed over.
    const Case cases[] = {{"^verse", -1}, {"^verse()", 0}, {"^verse ( 12 )", 12}, {"^block(7)", 7}, {nullptr, -1}};
    for (const Case& c : cases)
        EXPECT_EQ(ParseBlockNumber(c.command), c.expected) << (c.command ? c.command : "null");
}

TEST_F(CaretTextBlocks, ScanningRoutinesStopWhereTheySay)
{
    char word[8];
    const char* source = "verse(1)";
    EXPECT_EQ(ReadCaretWord(source, word, 7), source + 5);
    EXPECT_STREQ(word, "verse");
    // Reading stops at the limit as well as at the parenthesis. The buffer still holds "verse"
    // from the call before, so "ver" also proves that a terminator is written after three letters.
    EXPECT_EQ(ReadCaretWord(source, word, 3), source + 3);
    EXPECT_STREQ(word, "ver");

    struct Case {
        const char* text;
        bool found;
        int32_t stop;  // where the position is left
    };
    // On success the position is one past the parenthesis, on failure at the character that did
    // not match. Letters may come first, as in "ab(", but in "a b(" the second word stops the
    // search at offset 2.
    const Case cases[] = {{"  (x", true, 3}, {"ab(", true, 3}, {"a b(", false, 2}, {"", false, 0}, {"  ", false, 2}};
    for (const Case& c : cases) {
        const char* position = c.text;
        EXPECT_EQ(ExpectCharAfterSpaces(&position, '('), c.found) << '"' << c.text << '"';
        EXPECT_EQ(position - c.text, c.stop) << '"' << c.text << '"';
    }
    const char* text = "a(b)c";
    EXPECT_EQ(SkipPastCloseParen(text), text + 4);
    EXPECT_EQ(*SkipPastCloseParen("open"), '\0');
    EXPECT_STREQ(SkipSpaces(" \t\r\nx"), "x");
}

TEST_F(CaretTextBlocks, SavingATaggedStreamStoresEveryNonEmptyBlock)
{
    TextTagList texts;
    // Five blocks are named but three are stored: block 3 has no text and block 0 never opens. The
    // empty one does not end the walk, since verse 4 after it is kept.
    EXPECT_TRUE(texts.SaveTaggedBlock("^verse(1)one^chorus(2)two^block(3)^end^block(0)x^verse(4)four", nullptr));
    EXPECT_STREQ(texts.GetData(kTextTagVerse, 1), "one");
    EXPECT_STREQ(texts.GetData(kTextTagChorus, 2), "two");
    EXPECT_EQ(texts.GetData(kTextTagBlock, 3), nullptr);
    EXPECT_STREQ(texts.GetData(kTextTagVerse, 4), "four");
    EXPECT_EQ(texts.CountRecords(), 3);

    TextTagList empty;
    EXPECT_FALSE(empty.SaveTaggedBlock("plain text", nullptr));
    EXPECT_FALSE(empty.SaveTaggedBlock(nullptr, nullptr));
    EXPECT_EQ(empty.GetCount(), 0);
}

TEST_F(CaretTextBlocks, TextsStartInTheDefaultFontOfTheirTag)
{
    CaretTextServices services;
    services.loadDefaultFont = DefaultFontEntry;
    services.smartShapeFontNumber = SmartShapeFont;
    SetCaretTextServices(services);
    struct Case {
        uint16_t tag;
        int16_t font;
    };
    // With the stub adding 100, the expected ids show the entry used for each tag: verse 1, chorus
    // 2, section 3, expression 7, and entry 0 for block and file info.
    const Case cases[] = {{kTextTagVerse, 101},      {kTextTagChorus, 102},  {kTextTagSection, 103},
                          {kTextTagExpression, 107}, {kTextTagBlock, 100},   {kTextTagFileInfo, 100}};
    for (const Case& c : cases)
        EXPECT_EQ(GetDefaultTextFont(c.tag).fontId, c.font) << c.tag;
    // Smart shapes take only their font number from a service. Neither stub supplies the 12 and 2,
    // and the stub's entry values 10 and 0 do not appear.
    EXPECT_EQ(GetDefaultTextFont(kTextTagSmartShape), (FONTSPEC{42, 12, 2}));
}

TEST_F(CaretTextBlocks, GetTextAsStringGivesTheStoredCaretText)
{
    TextTagList texts;
    texts.SaveText(kTextTagBlock, 1, "^font(Times,12)Title", nullptr);
    texts.SaveText(kTextTagBlock, 2, "", nullptr);
    g_documentTexts = &texts;
    CaretTextServices services;
    services.getTextData = DocumentTextData;
    SetCaretTextServices(services);

    zaLib::CharString out("old");
    EXPECT_TRUE(GetTextAsString(kTextTagBlock, 1, out));
    EXPECT_STREQ(out.GetText(), "^font(Times,12)Title");
    // A text stored empty gives the same answer as one never stored: false, with the output
    // cleared. The string still held the title from the call before.
    EXPECT_FALSE(GetTextAsString(kTextTagBlock, 2, out));
    EXPECT_STREQ(out.GetText(), "");
    out = "old";
    EXPECT_FALSE(GetTextAsString(kTextTagBlock, 3, out));
    EXPECT_STREQ(out.GetText(), "");
}

}  // namespace caret_text_blocks_test
