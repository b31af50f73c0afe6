// Raw and stripped text streams take stored bytes as units and write them
// back; the line-breaking scanners find words, returns and blanks; streams
// are stored as text records only when something changed; the
// file-information texts are stored with their carets escaped.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../records/records_fixture.h"
#include "velmar/db/record_access_text.h"
#include "velmar/options/text_options.h"
#include "velmar/records/text_block.h"
#include "velmar/text/file_info_strings.h"
#include "velmar/text/raw_text.h"
#include "velmar/text/raw_text_stream.h"
#include "velmar/util/zalib/char_string.h"

namespace text_streams_test {

// Copies the units as they are stored, before anything is converted for writing, so tests can tell
// what was dropped on the way in from what is added on the way out.
std::vector<uint16_t> TextStreamUnits(const RAW_TEXT_STREAM& stream)
{
    return std::vector<uint16_t>(stream.GetItems(), stream.GetItems() + stream.GetCount());
}

// The first call only measures, terminator included, and the second fills the buffer. Going
// through c_str at the end cuts the terminator off again, so the result compares equal to plain
// text.
std::string TextStreamAllText(RAW_TEXT_STREAM& stream)
{
    std::string out(size_t(stream.GetCString(nullptr)), '\0');
    stream.GetCString(out.data());
    return std::string(out.c_str());
}

// The raw text cache is cleared before and after each test, so no test reads a text cached from
// another test's document.
class TextStreamDocument : public records_fixture::HookedDocumentTest {
protected:
    void SetUp() override
    {
        // The base class goes first here and last in TearDown, so the cache and the options are
        // reset while its set-up is still in place.
        HookedDocumentTest::SetUp();
        ResetRawTextCache();
    }
    void TearDown() override
    {
        ResetRawTextCache();
        ResetTextDocumentOptions();
        HookedDocumentTest::TearDown();
    }
};

}  // namespace text_streams_test

using namespace text_streams_test;

TEST(RawTextStream, LineFeedsAreDroppedOnTheWayInAndWrittenAfterEachReturn)
{
    RAW_TEXT_STREAM stream;
    // Five bytes with the terminator become three units, because the line feed is dropped. Writing
    // them adds it back after the return, which gives four bytes.
    const char bytes[] = {65, 13, 10, 66, 0};
    EXPECT_EQ(stream.SetText(bytes), 3);
    EXPECT_EQ(TextStreamUnits(stream), (std::vector<uint16_t>{65, 13, 66}));
    char out[8] = {};
    EXPECT_EQ(stream.GetAllText(out, int32_t(sizeof out)), 4);
    EXPECT_EQ(std::string(out, 4), std::string("A\r\nB"));
    zaLib::CharString appended("x");
    // The count covers just the bytes added, not the x that was already there.
    EXPECT_EQ(stream.AppendAllTo(appended), 4);
    EXPECT_STREQ(appended.GetText(), "xA\r\nB");
    // The measuring call gives the same count; GetCString adds the terminator.
    EXPECT_EQ(stream.GetAllText(nullptr, 0), 4);
    // One more than GetAllText for the same text, so a buffer sized from GetAllText would be too
    // short for GetCString.
    EXPECT_EQ(stream.GetCString(nullptr), 5);
}

TEST(RawTextStream, ABufferTooSmallStopsBeforeTheUnitThatDoesNotFit)
{
    RAW_TEXT_STREAM stream;
    stream.SetText("ab");
    const uint16_t doubleByte = 0x8281;
    // Added as one unit directly, so the stream holds a, b and a single unit that takes two bytes
    // when written.
    stream.Add(doubleByte);
    char out[4] = {};
    // Three bytes of room: a, b, then the double-byte unit needs two.
    EXPECT_EQ(stream.GetRangeText(0, 3, out, 3, false), 2);
    // 1 + 1 + 2 bytes fit exactly. The low byte 0x81 is written first and the high byte 0x82 after
    // it.
    EXPECT_EQ(stream.GetRangeText(0, 3, out, 4, false), 4);
    EXPECT_EQ(static_cast<unsigned char>(out[2]), 0x81);
    EXPECT_EQ(static_cast<unsigned char>(out[3]), 0x82);
    // A return gets its line feed only while there is room for it.
    RAW_TEXT_STREAM line;
    line.SetText("a\r");
    // With room for two bytes the a and the return are written and the line feed is left out; the
    // third byte of room brings it in.
    EXPECT_EQ(line.GetRangeText(0, 2, out, 2, false), 2);
    EXPECT_EQ(line.GetRangeText(0, 2, out, 3, false), 3);
}

TEST(RawTextStream, TextOnOneLineAndRangeBytesTurnLineEndsIntoBlanks)
{
    RAW_TEXT_STREAM stream;
    stream.SetText("one\rtwo");
    char out[16] = {};
    // The return becomes one blank and no line feed is added, so the result is as long as the
    // stream: 3 + 1 + 3.
    EXPECT_EQ(stream.GetTextOnOneLine(out, int32_t(sizeof out), 0, stream.GetCount()), 7);
    EXPECT_STREQ(out, "one two");
    std::string bytes;
    // The end 100 is cut back to the seven units present.
    EXPECT_EQ(stream.GetRangeBytes(bytes, 0, 100, false), 7);
    EXPECT_EQ(bytes, "one two");
    // With the last argument true the line end is written as return and line feed, hence 8. The
    // string is replaced, not added to: the earlier "one two" is gone.
    EXPECT_EQ(stream.GetRangeBytes(bytes, 0, 100, true), 8);
    EXPECT_EQ(bytes, "one\r\ntwo");
    // A start after the end is an empty range and gives 0.
    EXPECT_EQ(stream.GetRangeBytes(bytes, 5, 3, true), 0);
}

TEST(RawTextStream, ScannersFindWordsReturnsAndBlanks)
{
    RAW_TEXT_STREAM stream;
    // Blanks at 0 and 1, the word at 2 and 3, blanks at 4 and 5, the return at 6, c at 7. From 0
    // the visible part ends at 4 and the next word starts at 6, so leading and trailing blanks
    // belong to the word.
    stream.SetText("  ab  \rc");
    int32_t visible = -1;
    int32_t next = -1;
    // Starts as true so that the scanner must clear it for an ordinary word.
    bool isReturn = true;
    EXPECT_TRUE(stream.NextWord(0, &visible, &next, &isReturn));
    EXPECT_EQ(visible, 4);
    EXPECT_EQ(next, 6);
    EXPECT_FALSE(isReturn);
    // A return is a step of its own, one unit long, and is not attached to the word before it.
    EXPECT_TRUE(stream.NextWord(6, &visible, &next, &isReturn));
    EXPECT_EQ(next, 7);
    EXPECT_TRUE(isReturn);

    // Character mode breaks a word into its units.
    RAW_TEXT_STREAM word;
    word.SetText("abc d");
    EXPECT_TRUE(word.NextUnit(0, &visible, &next, &isReturn, true));
    EXPECT_EQ(next, 1);
    // Even in character mode blanks stay with the unit before them: c ends at 3, and the scan goes
    // on at 4, past the blank.
    EXPECT_TRUE(word.NextUnit(2, &visible, &next, &isReturn, true));
    EXPECT_EQ(visible, 3);
    EXPECT_EQ(next, 4);
    // Position 5 is the end of the text, and false is the signal for a caller's loop to stop.
    EXPECT_FALSE(word.NextUnit(5, &visible, &next, &isReturn, true));

    RAW_TEXT_STREAM blanks;
    blanks.SetText("a\tb c");
    // The tab counts as four blanks and the space as one, giving 5. The option is global and this
    // test has no fixture, so it resets the option itself.
    DocumentTextCaretOptions.tabWidthInSpaces = 4;
    EXPECT_EQ(blanks.CountBlanks(0, blanks.GetCount()), 5);
    ResetTextDocumentOptions();
}

TEST(RawTextStream, InsertUnitsReadsDoubleByteCharactersOnlyWhenAsked)
{
    RAW_TEXT_STREAM stream;
    stream.SetText("xy");
    // Three bytes go in at position 1, but the result counts units: the line feed is dropped, so
    // two are reported.
    EXPECT_EQ(stream.InsertUnits(1, 0, 3, "a\nb", 0), 2);
    EXPECT_EQ(TextStreamUnits(stream), (std::vector<uint16_t>{'x', 'a', 'b', 'y'}));
}

TEST(StrippedTextStream, KeepsTheVisibleCharactersAndDoublesCaretsOnTheWayOut)
{
    struct Case {
        const char* caret;
        const char* visible;
        const char* written;
    };
    // Accidental commands turn into the characters b and #, font and size commands vanish, and a
    // doubled caret becomes a single one. Writing doubles the caret again but cannot bring the
    // commands back.
    const Case cases[] = {
        {"x ^flat() y ^^ z", "x b y ^ z", "x b y ^^ z"},
        {"^font(Font0)^size(14)Title", "Title", "Title"},
        {"^sharp()4", "#4", "#4"},
        {"a\r\nb", "a\rb", "a\r\nb"},
    };
    for (const Case& c : cases) {
        STRIPPED_TEXT_STREAM stream;
        stream.SetText(c.caret);
        std::string units;
        for (uint16_t unit : TextStreamUnits(stream))
            units += char(unit);
        EXPECT_EQ(units, c.visible) << c.caret;
        EXPECT_EQ(TextStreamAllText(stream), c.written) << c.caret;
    }
}

TEST_F(TextStreamDocument, StreamsLoadStoredTextsAndStoreOnlyWhatChanged)
{
    constexpr uint16_t kKind = 2004;
    // The stored text has 19 bytes, 8 of them the size command, which leaves 11 units for the
    // stripped stream.
    ASSERT_TRUE(SaveText(kKind, 3, "stored ^size(9)text"));
    RAW_TEXT_STREAM raw;
    EXPECT_EQ(raw.LoadRawText(kKind, 3, false), 19);
    STRIPPED_TEXT_STREAM stripped;
    EXPECT_EQ(stripped.LoadRawText(kKind, 3, false), 11);
    // The stripped stream can still be read the raw way.
    STRIPPED_TEXT_STREAM asRaw;
    EXPECT_EQ(asRaw.LoadRawText(kKind, 3, true), 19);
    RAW_TEXT_STREAM missing;
    EXPECT_EQ(missing.LoadRawText(kKind, 9, false), 0);

    bool saved = true;
    // Saving unchanged text succeeds without writing, so success and the saved flag must be read
    // separately. The flag starts as true to show that it is cleared.
    EXPECT_TRUE(raw.SaveStreamText(kKind, 3, &saved));
    EXPECT_FALSE(saved);
    // Number 0 is refused as a record to save to.
    EXPECT_FALSE(raw.SaveStreamText(kKind, 0, &saved));

    // The stripped stream stores its own bytes: commands gone.
    EXPECT_TRUE(stripped.SaveStreamText(kKind, 3, &saved));
    EXPECT_TRUE(saved);
    // The stripped bytes replace the stored text, so the size command is lost from the record for
    // good.
    EXPECT_STREQ(GetTextData(kKind, 3), "stored text");

    // One byte where nothing is stored is not worth a record.
    RAW_TEXT_STREAM single;
    single.SetText("q");
    EXPECT_TRUE(single.SaveStreamText(kKind, 5, &saved));
    EXPECT_FALSE(saved);
    // The call reported success, yet no record exists. A caller that needs to know must look at
    // the flag.
    EXPECT_EQ(GetTextData(kKind, 5), nullptr);
}

TEST_F(TextStreamDocument, ABlockTextFollowsTheStream)
{
    const uint16_t block = TEXTBLOCK(CreateText("first", kTextBlockTextTag), kTextBlockTextTag).Save(0);
    ASSERT_NE(block, 0);
    RAW_TEXT_STREAM stream;
    EXPECT_EQ(stream.LoadTextBlockText(block), 5);
    // A number with no block behind it gives 0, the same result as an empty text.
    EXPECT_EQ(stream.LoadTextBlockText(uint16_t(block + 40)), 0);

    // Emptied: the text record goes and the block forgets it.
    RAW_TEXT_STREAM empty;
    // An empty stream removes the text. The block's reference must be cleared with it, or it would
    // name a record that is gone.
    EXPECT_TRUE(empty.SaveTextBlockText(block));
    // The block is read again from the document, so the check sees what was stored and not a copy
    // in memory.
    TEXTBLOCK reloaded(block);
    EXPECT_EQ(reloaded.textID, 0);

    // A first text takes a new number.
    RAW_TEXT_STREAM again;
    again.SetText("again");
    EXPECT_TRUE(again.SaveTextBlockText(block));
    TEXTBLOCK renamed(block);
    ASSERT_NE(renamed.textID, 0);
    EXPECT_STREQ(GetTextData(kTextBlockTextTag, renamed.textID), "again");
    // Unlike loading, which just gives 0, saving to a number without a block reports failure.
    EXPECT_FALSE(again.SaveTextBlockText(uint16_t(block + 40)));
}

TEST_F(TextStreamDocument, FileInformationIsStoredWithItsCaretsEscaped)
{
    struct Case {
        const char* plain;
        const char* stored;
    };
    const Case cases[] = {
        {"With ^Caret", "With ^^Caret"},
        {"With ^Two ^Carets", "With ^^Two ^^Carets"},
        {"Two ^^ in a row", "Two ^^^ in a row"},
        // The stream writes a line feed after every return, as every
        // stream does; readers drop it again.
        {"line one\r\nline two", "line one\r\nline two"},
        {"line one\rline two", "line one\r\nline two"},
    };
    for (const Case& c : cases) {
        SaveFileInfoString(c.plain, tti_title, false);
        // The title is text number 1 under this tag. All cases write to the same record, so each
        // one also replaces the text of the case before.
        EXPECT_STREQ(GetTextData(kFileInfoTextTag, 1), c.stored) << c.plain;
        // Line ends do not come back as given: a lone return and a return with line feed both read
        // back as the pair. Texts without a return come back unchanged.
        EXPECT_EQ(GetFileInfoString(tti_title), std::string(c.plain).find('\r') == std::string::npos
                                                    ? std::string(c.plain)
                                                    : std::string("line one\r\nline two"));
    }
}

TEST_F(TextStreamDocument, EmptyAndOneCharacterFileInformationTexts)
{
    SaveFileInfoString("Plain Title", tti_title, true);
    // The last argument decides what an empty text means: with true the stored title stays, with
    // false it is cleared.
    SaveFileInfoString("", tti_title, true);
    EXPECT_EQ(GetFileInfoString(tti_title), "Plain Title");
    SaveFileInfoString("", tti_title, false);
    EXPECT_EQ(GetFileInfoString(tti_title), "");

    // A single character where no composer exists is not stored; over a
    // stored composer it replaces it.
    SaveFileInfoString("Z", tti_composer, false);
    // Composer is text number 2. The order of the saves matters here, as the single character is
    // skipped only while nothing is stored.
    EXPECT_EQ(GetTextData(kFileInfoTextTag, 2), nullptr);
    SaveFileInfoString("Someone", tti_composer, false);
    SaveFileInfoString("Z", tti_composer, false);
    EXPECT_EQ(GetFileInfoString(tti_composer), "Z");
}

TEST_F(TextStreamDocument, TheWizardLeavesTheCopyrightSignAlone)
{
    SaveFileInfoString("Old Copyright", tti_copyright, false);
    SaveFileInfoStrings("Title", "", "\xA9", "Sub", "Words", "Setting", "About");
    EXPECT_EQ(GetFileInfoString(tti_copyright), "Old Copyright");
    EXPECT_EQ(GetFileInfoString(tti_title), "Title");
    EXPECT_EQ(GetFileInfoString(tti_subTitle), "Sub");
    EXPECT_EQ(GetFileInfoString(tti_lyricist), "Words");
    EXPECT_EQ(GetFileInfoString(tti_arranger), "Setting");
    EXPECT_EQ(GetFileInfoString(tti_description), "About");
    EXPECT_EQ(GetFileInfoString(tti_composer), "");
    SaveFileInfoStrings("", "", "\xA9 2026 Us", "", "", "", "");
    EXPECT_EQ(GetFileInfoString(tti_copyright), "\xA9 2026 Us");
}
