// A caret text fills a styled stream: style commands make runs, inserts are
// replaced by their text in runs of their own, and the stream is written
// back as caret text in the named or the legacy form.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "../records/records_fixture.h"
#include "velmar/db/record_access_text.h"
#include "velmar/parts/part_definition_record.h"
#include "velmar/text/caret_commands.h"
#include "velmar/records/text_block.h"
#include "velmar/text/file_info_strings.h"
#include "velmar/text/raw_text.h"
#include "velmar/text/styled_text_stream.h"
#include "velmar/options/text_options.h"
#include "velmar/db/document_table.h"
#include "velmar/util/bounded_copy.h"
#include "velmar/util/platform_services.h"

namespace caret_parsing_test {

// Units are 16 bits wide and only the low byte is kept, so a unit such as 0xFF93 would come out as
// the byte 0x93.
std::string CaretParsingText(const STYLED_TEXT_STREAM& stream)
{
    std::string text;
    for (int32_t i = 0; i < stream.GetCount(); ++i)
        text += char(stream.GetItems()[i] & 0xFF);
    return text;
}

// A negative count stands for the whole stream from its start. The string is built from the
// returned length, and a result of 0 gives an empty string without touching the list's items.
std::string CaretParsingExport(STYLED_TEXT_STREAM& stream, bool named, int32_t start = 0, int32_t count = -1)
{
    CHAR_LIST list;
    const int32_t n = stream.ExportCaretText(start, count < 0 ? stream.GetCount() : count, list, named);
    return n > 0 ? std::string(list.GetItems(), size_t(n)) : std::string();
}

// The legacy form of a 16-bit argument: four nibbles, each plus one.
std::string CaretParsingLegacyShort(uint16_t value)
{
    std::string out;
    // The highest nibble goes first, so 12 is written as the bytes 1, 1, 1 and 13.
    for (int shift = 12; shift >= 0; shift -= 4)
        out += char(((value >> shift) & 0xF) + 1);
    return out;
}

// Inserts read texts and options kept outside the stream, so the fixture starts with an empty raw
// text cache and puts the shared state back after each test.
class CaretInsertDocument : public records_fixture::HookedDocumentTest {
protected:
    void SetUp() override
    {
        HookedDocumentTest::SetUp();
        ResetRawTextCache();
    }
    void TearDown() override
    {
        // The switch is cleared here as well, so a test that ends early cannot leave it on for the
        // next one. The base class goes last because it is the one set up first.
        SmartQuotesEnabled = 0;
        ResetRawTextCache();
        ResetTextDocumentOptions();
        HookedDocumentTest::TearDown();
    }
};

}  // namespace caret_parsing_test

using namespace caret_parsing_test;

// Even without a character there is one run, so that asking for the style at position 0 succeeds
// and gives the default style.
TEST(CaretParsing, AnEmptyTextKeepsOneRunInTheDefaultStyle)
{
    STYLED_TEXT_STREAM stream;
    stream.defaultStyle.size = 17;
    EXPECT_EQ(stream.SetText(""), 0);
    ASSERT_EQ(stream.GetRuns().GetCount(), 1);
    TEXTSTYLE style;
    ASSERT_TRUE(stream.GetStyleAt(0, &style));
    EXPECT_EQ(style.size, 17);
}

// The returned count is in units after parsing: nine bytes go in and eight units come out. The
// doubled caret is plain text and does not split the run.
TEST(CaretParsing, ADoubledCaretIsOneCaretInTheSameRun)
{
    STYLED_TEXT_STREAM stream;
    EXPECT_EQ(stream.SetText("Price ^^5"), 8);
    EXPECT_EQ(CaretParsingText(stream), "Price ^5");
    EXPECT_EQ(stream.GetRuns().GetCount(), 1);
}

// The runs start at 0, 2 and 4. The size command before the first letter leaves no empty run in
// the default style behind it.
TEST(CaretParsing, StyleCommandsStartNewRuns)
{
    STYLED_TEXT_STREAM stream;
    stream.SetText("^size(10)ab^size(14)cd^size(10)ef");
    EXPECT_EQ(CaretParsingText(stream), "abcdef");
    ASSERT_EQ(stream.GetRuns().GetCount(), 3);
    EXPECT_EQ(stream.GetRuns().GetItems()[1].start, 2);
    // Equal styles share one element.
    EXPECT_EQ(stream.GetStyles().GetCount(), 2);
}

// The argument is added to the page number, so page 3 with 2 shows 5. Page 0 means that the number
// is not known and gives the placeholder. A negative sum is still shown as a number: 1 - 3 is -2.
TEST(CaretParsing, PageInsertsShowTheirNumberOrAPlaceholder)
{
    struct Case {
        int16_t page;
        const char* text;
        const char* shown;
    };
    const Case cases[] = {
        {3, "^page(2)", "5"},
        {0, "^page(2)", "#"},
        {7, "p. ^page(0) of", "p. 7 of"},
        {1, "^page(-3)", "-2"},
    };
    for (const Case& c : cases) {
        STYLED_TEXT_STREAM stream;
        // The context must be filled before the text is set, because the inserts are expanded
        // while the text is parsed.
        stream.insertContext.pageNumber = c.page;
        stream.SetText(c.text);
        EXPECT_EQ(CaretParsingText(stream), c.shown) << c.text << " on page " << c.page;
    }
}

TEST(CaretParsing, InsertsShowTheirTexts)
{
    struct Case {
        const char* text;
        const char* shown;
    };
    const Case cases[] = {
        {"^staffname()", "E"},  // no text of its own here
        {"^sharp()^flat()^natural()", "#bn"},
        {"^cprsym()", "\xA9"},
        {"^value()/^control()/^pass()", "-2/7/3"},
    };
    for (const Case& c : cases) {
        STYLED_TEXT_STREAM stream;
        // The value is shown from its low 16 bits with their sign: 0x1FFFE leaves 0xFFFE, which is
        // -2.
        stream.insertContext.ivValue = 0x1FFFE;
        stream.insertContext.icValue = 7;
        stream.insertContext.ipValue = 3;
        stream.SetText(c.text);
        EXPECT_EQ(CaretParsingText(stream), c.shown) << c.text;
    }
}

// Page 12 shows as two characters, so the text is "a12b": the insert's run starts at 1 and the
// next one at 3. Run positions count the text shown, not the command it came from.
TEST(CaretParsing, AnInsertIsARunOfItsOwn)
{
    STYLED_TEXT_STREAM stream;
    stream.insertContext.pageNumber = 12;
    stream.SetText("a^page(0)b");
    ASSERT_EQ(stream.GetRuns().GetCount(), 3);
    const STYLERUN page = stream.GetRuns().GetItems()[1];
    EXPECT_EQ(page.start, 1);
    EXPECT_EQ(page.styleRef.kind, kStyleElemInsert);
    EXPECT_EQ(stream.GetRuns().GetItems()[2].start, 3);
    EXPECT_TRUE(stream.HasInserts());
}

// After 26 marks the letters start again. In style 1 the letter is then doubled, so 28 gives "BB".
// Styles 2 and 4 add the number of completed rounds instead, so 28 gives "B1" and 27 gives "a1".
// Style 5 shows the plain number.
TEST(CaretParsing, RehearsalMarksShowTheirSequenceInTheirStyle)
{
    struct Case {
        int16_t style;
        int16_t number;
        const char* shown;
    };
    const Case cases[] = {
        {1, 1, "A"}, {1, 28, "BB"}, {2, 28, "B1"}, {3, 3, "c"}, {4, 27, "a1"}, {5, 12, "12"},
    };
    for (const Case& c : cases) {
        STYLED_TEXT_STREAM stream;
        stream.insertContext.rehearsalStyle = c.style;
        stream.insertContext.rehearsalNumber = c.number;
        stream.SetText("^rehearsal()");
        EXPECT_EQ(CaretParsingText(stream), c.shown) << c.style << " " << c.number;
    }
}

TEST(CaretParsing, SmartQuotesOpenAndCloseAcrossTheText)
{
    // The switch is global and this test has no fixture to clear it, so it is on just while the
    // text is being parsed.
    SmartQuotesEnabled = 1;
    STYLED_TEXT_STREAM stream;
    stream.SetText("\"a 'b' ^size(20)c\"");
    SmartQuotesEnabled = 0;
    const std::vector<uint16_t> units(stream.GetItems(), stream.GetItems() + stream.GetCount());
    // The last quote closes although a size command and a new run lie between it and its opening
    // partner, so the state of the quotes has to outlive a style change. A curly quote is stored
    // with 0xFF in the high byte of its unit.
    EXPECT_EQ(units, (std::vector<uint16_t>{0xFF93, 'a', ' ', 0xFF91, 'b', 0xFF92, ' ', 'c', 0xFF94}));
    // Written back as the single bytes 0x93 ... 0x94.
    const std::string written = CaretParsingExport(stream, true);
    // The literals are split because a hexadecimal escape takes every hexadecimal digit after it:
    // without the split, the "a" would become part of the escape. The search ends before the size
    // command that is written between the blank and "c".
    EXPECT_NE(written.find("\x93" "a \x91" "b\x92"), std::string::npos) << written;
}

// The ten pairs must map in both directions without loss, since the legacy export writes the
// number that the parser later reads.
TEST(CaretParsing, LegacyCodesMapBothWays)
{
    struct Case {
        int16_t legacy;
        int16_t code;
    };
    const Case cases[] = {
        {129, tts_baseline}, {133, tts_font},    {137, tti_abrvStaffName}, {149, tti_page},
        {153, tti_title},    {160, kCaretCodePn}, {163, tti_subTitle},     {164, tts_fontTxt},
        {167, tti_exprRehearsalMark}, {168, tts_url},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LegacyCaretCodeToCode(c.legacy), c.code) << c.legacy;
        EXPECT_EQ(CodeToLegacyCaretCode(c.code), c.legacy) << c.legacy;
    }
    // A code without a partner passes through unchanged: 131 has no named code, tti_page is
    // already one, and kCaretCodeGr has no legacy number.
    EXPECT_EQ(LegacyCaretCodeToCode(131), 131);
    EXPECT_EQ(LegacyCaretCodeToCode(tti_page), tti_page);
    EXPECT_EQ(CodeToLegacyCaretCode(kCaretCodeGr), kCaretCodeGr);
    // The insert test takes the legacy number of an insert such as 153, and kCaretCodePn, but it
    // answers false for the named page code. Do not use it on just any decoded code.
    EXPECT_TRUE(IsTextInsertCode(153));
    EXPECT_TRUE(IsTextInsertCode(kCaretCodePn));
    EXPECT_FALSE(IsTextInsertCode(tti_page));
}

// The parent's font, tracking, shift and superscript are copied over, while the size is scaled
// rather than copied. The stream without a text gives nothing to scale, so there the size stays 0.
TEST(CaretParsing, InsertedTextFollowsTheParentStyle)
{
    STYLED_TEXT_STREAM fresh;
    TEXTSTYLE parent;
    parent.font = 3;
    parent.size = 24;
    parent.tracking = 188;
    parent.baselineShiftVVPU = 8;
    parent.superscript = 3;
    TEXTSTYLE_LISTELEM element;
    ModifyTextStyleForInsert(fresh, &element, parent);
    EXPECT_EQ(element.style.font, 3);
    EXPECT_EQ(element.style.tracking, 188);
    EXPECT_EQ(element.style.baselineShiftVVPU, 8);
    EXPECT_EQ(element.style.superscript, 3);
    EXPECT_EQ(element.style.size, 0);

    STYLED_TEXT_STREAM sized;
    sized.SetText("^size(12)big^size(6)small^flat()");
    // The first text has size 12 and the parent 24, so all sizes are doubled: 12 becomes 24 and 6
    // becomes 12. The flat stands at size 6 and follows the same rule.
    sized.ApplyParentStyle(parent);
    std::vector<int16_t> sizes;
    std::vector<int16_t> fonts;
    for (int32_t i = 0; i < sized.GetStyles().GetCount(); ++i) {
        sizes.push_back(sized.GetStyles().GetItems()[i].style.size);
        fonts.push_back(sized.GetStyles().GetItems()[i].style.font);
    }
    EXPECT_EQ(sizes, (std::vector<int16_t>{24, 12, 12}));
    // The accidental keeps its own font.
    EXPECT_EQ(fonts, (std::vector<int16_t>{3, 3, 0}));
}

// The caret inside the stored title comes out as a character. A title is shown as text, and its
// content is not run as a command.
TEST_F(CaretInsertDocument, FileInformationInsertsShowTheTextOrItsDefault)
{
    SaveFileInfoString("My ^Song", tti_title, false);
    STYLED_TEXT_STREAM stream;
    stream.SetText("^title()");
    EXPECT_EQ(CaretParsingText(stream), "My ^Song");

    // An empty composer shows its default text.
    char buffer[128] = {};
    int32_t length = 0;
    // A null result means that the text went into the caller's buffer, with its length in the last
    // argument.
    EXPECT_EQ(GetFileInfoInsertText(tti_composer, buffer, int32_t(sizeof buffer), &length), nullptr);
    // The expected words are loaded from the resources, so the test does not depend on their
    // wording.
    char standIn[64] = {};
    LoadResString(GetDefaultFileInfoTextID(tti_composer), standIn, int(sizeof standIn));
    EXPECT_STREQ(buffer, standIn);
    EXPECT_EQ(length, int32_t(std::strlen(standIn)));

    // A text longer than the caller's buffer comes in a buffer of its own.
    const std::string longTitle(300, 'T');
    SaveFileInfoString(longTitle.c_str(), tti_title, false);
    char* own = GetFileInfoInsertText(tti_title, buffer, int32_t(sizeof buffer), &length);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(std::string(own), longTitle);
    EXPECT_EQ(length, 300);
    delete[] own;
}

TEST_F(CaretInsertDocument, ALongFileNameIsShownWithoutTheOverflowReport)
{
    // The overflow report is a flag that stays set, so it is cleared first. Otherwise an earlier
    // test could make the checks below fail.
    ClearStringOverflowReported();
    ResetDocumentTable();
    CurrentDocumentNumber = 1;
    STYLED_TEXT_STREAM none;
    none.SetText("[^filename()]");
    EXPECT_EQ(CaretParsingText(none), "[]");  // no document record: nothing shown
    // In the emptied table the first document gets number 1, the number that the stream's insert
    // looks up.
    ASSERT_EQ(AllocateDocument(), 1);
    CurrentDocumentNumber = 1;
    EDOCREC row;
    ASSERT_TRUE(GetDocumentRecord(row, CurrentDocumentNumber));
    // The path has 8 + 200 + 4 = 212 characters, more than the 128-byte buffer below, which forces
    // the allocated result.
    const std::string path = "/scores/" + std::string(200, 'n') + ".vst";
    std::snprintf(row.file.path, sizeof row.file.path, "%s", path.c_str());
    SetDocumentRecord(row, CurrentDocumentNumber);

    STYLED_TEXT_STREAM stream;
    TEXTINSERT insert;
    insert.code = tti_fileName;
    char buffer[128] = {};
    int32_t length = 0;
    char* own = stream.ExpandInsertText(insert, buffer, int32_t(sizeof buffer), &length);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(std::string(own), path);
    delete[] own;
    EXPECT_FALSE(IsStringOverflowReported());

    // The same through an inserted command in a whole text.
    stream.SetText("^filename()");
    EXPECT_EQ(CaretParsingText(stream), path);
    EXPECT_FALSE(IsStringOverflowReported());
    // The table is shared, so the long path is removed again before the next test.
    ResetDocumentTable();
    CurrentDocumentNumber = 1;
}

// The first run states font, size and nfx in this order, and here all three were given in the
// text. Each legacy command is six bytes long: the caret, the code and a four-byte short. With
// "Hello" that makes 23 bytes.
TEST(CaretExport, TheNamedFormWritesTheStyleCommandsAndTheText)
{
    STYLED_TEXT_STREAM stream;
    stream.SetText("^font(Font0)^size(12)^nfx(0)Hello");
    EXPECT_EQ(CaretParsingExport(stream, true), "^font(Font0,0)^size(12)^nfx(0)Hello");
    const std::string legacy = std::string("^\x85") + CaretParsingLegacyShort(0) + "^\x86" + CaretParsingLegacyShort(12) +
                               "^\x84" + CaretParsingLegacyShort(0) + "Hello";
    EXPECT_EQ(CaretParsingExport(stream, false), legacy);
    // The whole-text forms are the legacy form.
    EXPECT_EQ(stream.GetCString(nullptr), int32_t(legacy.size()) + 2);
}

// At the start, font, size and nfx are written whether or not the text named them; after that,
// just what differs from the run before.
TEST(CaretExport, OnlyChangesAreWrittenBetweenRunsAndColourNever)
{
    struct Case {
        const char* parsed;
        const char* written;
    };
    // A colour change leaves no trace in the output, so a colour does not survive the trip. A lone
    // caret is doubled again, and a page insert goes back as its command although 9 was shown.
    // Going back to tracking 0 must be written out, or "y" would keep the 20.
    const Case cases[] = {
        {"^size(12)plain^nfx(1)bold", "^font(Font0,0)^size(12)^nfx(0)plain^nfx(1)bold"},
        {"^size(12)^color(65535 0 0)red", "^font(Font0,0)^size(12)^nfx(0)red"},
        {"^size(12)a ^^ b", "^font(Font0,0)^size(12)^nfx(0)a ^^ b"},
        {"^size(12)^page(0)", "^font(Font0,0)^size(12)^nfx(0)^page(0)"},
        {"^size(12)^tracking(20)x^tracking(0)y", "^font(Font0,0)^size(12)^nfx(0)^tracking(20)x^tracking(0)y"},
    };
    for (const Case& c : cases) {
        STYLED_TEXT_STREAM stream;
        stream.insertContext.pageNumber = 9;
        stream.SetText(c.parsed);
        EXPECT_EQ(CaretParsingExport(stream, true), c.written) << c.parsed;
    }
}

// The three texts are stored first, so that these inserts have something to show. What counts is
// that each command comes back word for word.
TEST_F(CaretInsertDocument, InsertsWithoutATableTextAreWrittenWithWordsTheParserReads)
{
    SaveFileInfoString("Sub", tti_subTitle, false);
    SaveFileInfoString("Words", tti_lyricist, false);
    SaveFileInfoString("Setting", tti_arranger, false);
    const char* const commands[] = {
        "^subtitle()", "^lyricist()", "^arranger()", "^totalpages()", "^perftime(2)",
        "^cprsym()",   "^value()",    "^control()",  "^pass()",       "^url(3)x",
    };
    for (const char* command : commands) {
        STYLED_TEXT_STREAM stream;
        stream.SetText(command);
        const std::string written = CaretParsingExport(stream, true);
        // The commands set no size, so the opening states size 0. It is checked on its own first,
        // because taking the rest of a shorter string would throw.
        const std::string prefix = "^font(Font0,0)^size(0)^nfx(0)";
        ASSERT_EQ(written.compare(0, prefix.size(), prefix), 0) << "[" << written << "]";
        EXPECT_EQ(written.substr(prefix.size()), command) << command;
        // Parsed again, it gives the same runs.
        STYLED_TEXT_STREAM again;
        again.SetText(written.c_str());
        EXPECT_TRUE(again.IsEqual(stream)) << command;
    }
}

// An empty range must leave a list that already has content as it was: the four characters are
// still all it holds.
TEST(CaretExport, AnEmptyRangeOrAStyleOnlyRangeWritesNothing)
{
    STYLED_TEXT_STREAM stream;
    stream.SetText("^size(12)Hello world");
    CHAR_LIST list;
    list.AppendText("kept");
    EXPECT_EQ(stream.ExportCaretText(5, 0, list, true), 0);
    EXPECT_EQ(list.GetCount(), 4);
    // A range that starts inside a run still gets the full opening commands, so it can be pasted
    // elsewhere by itself.
    EXPECT_EQ(CaretParsingExport(stream, true, 6, 5), "^font(Font0,0)^size(12)^nfx(0)world");

    char buffer[8] = {};
    // The return value is the full size needed, 35 characters plus one, even when the buffer is
    // smaller. The buffer gets what fits, seven characters and the terminator.
    EXPECT_EQ(stream.GetRangeText(0, 5, buffer, int32_t(sizeof buffer), true),
              int32_t(std::string("^font(Font0,0)^size(12)^nfx(0)Hello").size()) + 1);
    EXPECT_STREQ(buffer, "^font(F");
}

// What a styled stream stores is its export made once: the bytes and the
// sizes are those of the measuring call and the filling one.
TEST_F(CaretInsertDocument, AStyledStreamStoresItsExportInEitherForm)
{
    constexpr uint16_t kKind = 2004;
    const char* const texts[] = {"^font(Font0)^size(12)^nfx(1)Hello ^^ there", "^size(12)", ""};
    // Three texts in two forms use the numbers 1 to 6, so each stream is saved where nothing is
    // stored yet.
    uint16_t number = 1;
    for (const char* text : texts) {
        for (const bool named : {false, true}) {
            STYLED_TEXT_STREAM stream;
            stream.SetText(text);
            const int32_t size = named ? stream.GetRangeText(0, stream.GetCount(), nullptr, 0, true)
                                       : stream.GetCString(nullptr);
            // One byte more than the reported size, filled with zeros, because the stored form
            // ends in such a byte and the two vectors are compared whole.
            std::vector<char> expected(size_t(size) + 1, 0);
            if (named)
                stream.GetRangeText(0, stream.GetCount(), expected.data(), size, true);
            else
                stream.GetCString(expected.data());
            std::vector<char> stored;
            EXPECT_EQ(stream.TextToStore(named, stored), size) << text << named;
            EXPECT_EQ(stored, expected) << text << named;

            bool saved = false;
            EXPECT_TRUE(stream.SaveStreamText(kKind, number, &saved, named));
            if (saved) {
                // Saving may succeed without storing anything. The flag tells the two apart, and
                // what can be read back must agree with it.
                EXPECT_STREQ(GetTextData(kKind, number), expected.data()) << text << named;
            } else {
                EXPECT_EQ(GetTextData(kKind, number), nullptr) << text << named;
            }
            // Stored once, the same stream finds nothing to store again.
            EXPECT_TRUE(stream.SaveStreamText(kKind, number, &saved, named));
            EXPECT_FALSE(saved) << text << named;
            ++number;
        }
    }
    // The loop accepts either outcome, so the first text is checked once more: both of its forms
    // must really have been stored.
    EXPECT_NE(GetTextData(kKind, 1), nullptr);
    EXPECT_NE(GetTextData(kKind, 2), nullptr);
}

// Each level shows its own "P" and then expands the name again, and the third level ends the
// chain, hence "[PPP]". Without such a limit the expansion would not end. The depth counter must
// be back at 0 afterwards, or the next text would have fewer levels left.
TEST_F(CaretInsertDocument, APartNameThatNamesItselfNestsThreeLevelsDeep)
{
    // The block has to be saved before the part, which refers to it by its number.
    const uint16_t block = TEXTBLOCK(CreateText("P^partname()", kTextBlockTextTag), kTextBlockTextTag).Save(0);
    ASSERT_NE(block, 0);
    SCPartDefinition part;
    part.partID = 0;
    part.nameTextID = block;
    ASSERT_TRUE(part.Save());

    STYLED_TEXT_STREAM stream;
    stream.SetText("^size(12)[^partname()]");
    EXPECT_EQ(CaretParsingText(stream), "[PPP]");
    EXPECT_EQ(GetTextInsertNestingDepth(), 0);
    // One envelope stands for the whole name; the runs inside it are nested.
    int32_t envelopes = 0;
    int32_t nested = 0;
    for (int32_t i = 0; i < stream.GetRuns().GetCount(); ++i) {
        const STYLERUN& run = stream.GetRuns().GetItems()[i];
        if (run.styleRef.kind == kStyleElemEnvelope) {
            ++envelopes;
            EXPECT_EQ(run.start, 1);
            EXPECT_EQ(run.end, 4);
        }
        nested += run.nested;
    }
    EXPECT_EQ(envelopes, 1);
    EXPECT_GT(nested, 0);
    // Written back, the name is its command again.
    EXPECT_EQ(CaretParsingExport(stream, true), "^font(Font0,0)^size(12)^nfx(0)[^partname()]");
    // A caret position inside the name moves to its edge.
    EXPECT_EQ(stream.SnapOutOfInsert(2, 0, nullptr), 1);
}
