// A filled styled stream is edited in place: ranges replaced by caret text,
// inserts placed, page arguments read and changed, common styles found,
// styles applied, fonts replaced, sizes scaled, category fonts applied,
// encodings converted and runs walked piece by piece.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../records/records_fixture.h"
#include "velmar/datacheck/text_encoding.h"
#include "velmar/db/record_array_storage.h"
#include "velmar/records/font_table.h"
#include "velmar/records/marking_category.h"
#include "velmar/text/caret_commands.h"
#include "velmar/text/file_info_strings.h"
#include "velmar/text/raw_text.h"
#include "velmar/text/styled_text_stream.h"
#include "velmar/options/text_options.h"

namespace styled_text_editing_test {

// Keeps only the low byte of each item, which is enough for the plain ASCII texts compared here; a
// wider character would lose its upper bits.
std::string StyledEditText(const STYLED_TEXT_STREAM& stream)
{
    std::string text;
    for (int32_t i = 0; i < stream.GetCount(); ++i)
        text += char(stream.GetItems()[i] & 0xFF);
    return text;
}

// Collects where runs begin, not where they end, so a comparison with this list shows splits and
// merges only.
std::vector<int32_t> StyledEditRunStarts(const STYLED_TEXT_STREAM& stream)
{
    std::vector<int32_t> starts;
    for (int32_t i = 0; i < stream.GetRuns().GetCount(); ++i)
        starts.push_back(stream.GetRuns().GetItems()[i].start);
    return starts;
}

// Answers -1 when the stream has no style at the position, so a failed lookup cannot pass for one
// of the sizes expected here.
int16_t StyledEditSizeAt(const STYLED_TEXT_STREAM& stream, int32_t position)
{
    TEXTSTYLE style;
    return stream.GetStyleAt(position, &style) ? style.size : int16_t(-1);
}

// Lists the sizes of the stored style elements in storage order, not of the runs. Several runs can
// name one element, so this list can be shorter than the run list.
std::vector<int16_t> StyledEditSizes(const STYLED_TEXT_STREAM& stream)
{
    std::vector<int16_t> sizes;
    for (int32_t i = 0; i < stream.GetStyles().GetCount(); ++i)
        sizes.push_back(stream.GetStyles().GetItems()[i].style.size);
    return sizes;
}

// A converter that fails on any text holding an 'X'.
bool StyledEditFailOnX(int16_t, const char* text, std::string* result, int32_t, int32_t)
{
    // The check comes before the result is written, so a failing run delivers no text. Other text
    // gets one '*' per call, which shows in the output how often the converter ran and on what.
    if (std::string(text).find('X') != std::string::npos)
        throw CharEncodeException(77);
    *result = std::string(text) + "*";
    return true;
}

// The callback has no other place to count in, so a test must set this to 0 before each walk.
int32_t g_styledEditPieces = 0;
bool StyledEditCountPiece(int32_t, int32_t, TextPieceHost*, int32_t start, int32_t end, const TEXTSTYLE_LISTELEM&,
                          TextPieceContext*)
{
    ++g_styledEditPieces;
    // An empty piece, with start equal to end, also answers true; the walk from 3 to 3 delivers
    // one.
    return start <= end;
}

// For tests that store titles, fonts or categories in a document. The converter, the raw text
// cache and the text options outlive a single test, so they are put back around each one.
class StyledEditDocument : public records_fixture::HookedDocumentTest {
protected:
    void SetUp() override
    {
        HookedDocumentTest::SetUp();
        ResetRawTextCache();
    }
    void TearDown() override
    {
        // The converter is a plain function pointer set by one test. Left in place, it would still
        // be called for the runs converted by a later test in the same process. The base fixture
        // is torn down last, after this state is reset.
        SetTextRunEncodingConverter(nullptr);
        ResetRawTextCache();
        ResetTextDocumentOptions();
        HookedDocumentTest::TearDown();
    }
};

}  // namespace styled_text_editing_test

using namespace styled_text_editing_test;

TEST(StyledTextEditing, ReplacedTextTakesTheStyleAtTheRangeOrItsOwn)
{
    STYLED_TEXT_STREAM stream;
    stream.SetText("^size(10)abcd");
    // An empty range makes the replacement an insertion. The return value counts the characters
    // placed, and "xy" brings no style command, so it joins the surrounding run instead of
    // starting one.
    EXPECT_EQ(stream.ReplaceRange(2, 2, nullptr, "xy", true), 2);
    EXPECT_EQ(StyledEditText(stream), "abxycd");
    EXPECT_EQ(stream.GetRuns().GetCount(), 1);

    STYLED_TEXT_STREAM sized;
    sized.SetText("^size(10)abcd");
    // The end of the range is exclusive: positions 1 and 2, "bc", go away. The size command is
    // consumed by the parse, so only Q counts. Q needs its own run at 1, and "d" goes on in the
    // old size from 2.
    EXPECT_EQ(sized.ReplaceRange(1, 3, nullptr, "^size(14)Q", true), 1);
    EXPECT_EQ(StyledEditText(sized), "aQd");
    EXPECT_EQ(StyledEditRunStarts(sized), (std::vector<int32_t>{0, 1, 2}));
    EXPECT_EQ(StyledEditSizeAt(sized, 1), 14);
    EXPECT_EQ(StyledEditSizeAt(sized, 2), 10);

    // Without parse a caret is a character.
    STYLED_TEXT_STREAM plain;
    plain.SetText("ab");
    // All 8 characters of the command are stored and counted as text.
    EXPECT_EQ(plain.ReplaceRange(1, 1, nullptr, "^size(3)", false), 8);
    EXPECT_EQ(StyledEditText(plain), "a^size(3)b");

    // Replacing a range by nothing removes it; an empty splice at a point changes nothing.
    STYLED_TEXT_STREAM cut;
    cut.SetText("^size(10)abcd");
    // The result is 0 because it counts what was placed, not the two characters removed.
    EXPECT_EQ(cut.ReplaceRange(1, 3, nullptr, "", true), 0);
    EXPECT_EQ(StyledEditText(cut), "ad");
    STYLED_TEXT_STREAM empty;
    // The copy is taken before the splice so that the whole stream can be compared, with runs and
    // styles, not just its text.
    const STYLED_TEXT_STREAM before = cut;
    EXPECT_EQ(cut.Splice(1, 1, empty), 0);
    EXPECT_TRUE(cut.IsEqual(before));
}

TEST(StyledTextEditing, PageInsertArgumentsAreReadAndChanged)
{
    STYLED_TEXT_STREAM same;
    same.SetText("^page(2) and ^page(2)");
    // The result is the offset shared by the page inserts in the range. It is 0 when they
    // disagree, as with 2 and 3 below, and -1 when there are none, so 0 alone does not tell
    // "different" from a real offset of 0.
    EXPECT_EQ(same.GetPageInsertOffset(0, same.GetCount()), 2);
    STYLED_TEXT_STREAM differ;
    differ.SetText("^page(2) and ^page(3)");
    EXPECT_EQ(differ.GetPageInsertOffset(0, differ.GetCount()), 0);
    STYLED_TEXT_STREAM none;
    none.SetText("no pages");
    EXPECT_EQ(none.GetPageInsertOffset(0, none.GetCount()), -1);

    STYLED_TEXT_STREAM page;
    // The page number has to be in the context before SetText, which expands the insert into
    // digits: 4 plus offset 0 gives "4".
    page.insertContext.pageNumber = 4;
    page.SetText("p ^page(0)");
    EXPECT_EQ(StyledEditText(page), "p 4");
    // Changing the offset also rewrites the expanded digits: page 4 plus 1 reads "5". The
    // context's page number itself stays 4.
    EXPECT_TRUE(page.SetPageInsertOffset(0, page.GetCount(), 1));
    EXPECT_EQ(StyledEditText(page), "p 5");
    EXPECT_EQ(page.GetPageInsertOffset(0, page.GetCount()), 1);
    EXPECT_FALSE(none.SetPageInsertOffset(0, none.GetCount(), 1));
    EXPECT_EQ(StyledEditText(none), "no pages");
}

TEST(StyledTextEditing, InsertsArePlacedAsTheirTextOrAsTheirCommand)
{
    STYLED_TEXT_STREAM stream;
    stream.insertContext.pageNumber = 6;
    stream.SetText("ab");
    TEXTSTYLE style;
    style.size = 9;
    TEXTINSERT page;
    page.code = tti_page;
    // Unlike ReplaceRange, the result fits the position after the insert and not a count: start 1
    // plus the one digit "6" is 2.
    EXPECT_EQ(stream.InsertInsertCommand(page, 1, 1, style), 2);
    EXPECT_EQ(StyledEditText(stream), "a6b");
    STYLERUN run;
    // The run found covers exactly the expanded digit, from 1 up to but not including 2, so the
    // insert can still be told apart from the typed letters around it.
    ASSERT_TRUE(stream.FindInsertRun(tti_page, 0, 3, &run));
    EXPECT_EQ(run.start, 1);
    EXPECT_EQ(run.end, 2);

    // An insert without text changes nothing: a rehearsal mark of a style
    // past the last one has no name, whatever strings are loaded.
    stream.insertContext.rehearsalStyle = 7;
    TEXTINSERT rehearsal;
    rehearsal.code = tti_exprRehearsalMark;
    EXPECT_EQ(stream.InsertInsertCommand(rehearsal, 0, 0, style), 0);
    EXPECT_EQ(StyledEditText(stream), "a6b");
}

TEST_F(StyledEditDocument, ATextInsertIsPlacedAsItsCommandAndExpanded)
{
    // The title must be stored in the document before the insert is placed, since its text is
    // looked up during expansion.
    SaveFileInfoString("Song", tti_title, false);
    STYLED_TEXT_STREAM stream;
    stream.SetText("[]");
    TEXTSTYLE style;
    style.size = 11;
    TEXTINSERT title;
    title.code = tti_title;
    // Again the position after the insert: start 1 plus the four letters of "Song" is 5.
    EXPECT_EQ(stream.InsertInsertCommand(title, 1, 1, style), 5);
    EXPECT_EQ(StyledEditText(stream), "[Song]");
    STYLERUN run;
    ASSERT_TRUE(stream.FindInsertRun(tti_title, 0, 6, &run));
    EXPECT_EQ(run.start, 1);
    // Position 2 lies inside the expanded title, so this shows that the passed style covers the
    // text and not only the place of the command.
    EXPECT_EQ(StyledEditSizeAt(stream, 2), 11);
}

TEST(StyledTextEditing, CommonStylesAndStyleChanges)
{
    STYLED_TEXT_STREAM stream;
    stream.SetText("^size(10)ab^size(12)cd");
    TEXTSTYLE common;
    TEXT_STYLE_MASK mask;
    // The common style takes its values from the first run in the range, and the mask tells which
    // of them hold for the whole range. Size reads 10 here, but its bit is cleared because the
    // second run has 12. A caller must look at the mask before using a value.
    ASSERT_TRUE(stream.GetCommonStyle(0, stream.GetCount(), &common, &mask));
    EXPECT_EQ(common.size, 10);
    EXPECT_FALSE(mask.Test(TEXT_STYLE_MASK::kSize));
    for (int32_t bit = 0; bit < TEXT_STYLE_MASK::kBitCount; ++bit) {
        if (bit != TEXT_STYLE_MASK::kSize) {
            EXPECT_TRUE(mask.Test(bit)) << bit;
        }
    }

    // Built with false, the mask starts with no bits set, so only the fields named afterwards are
    // compared.
    TEXT_STYLE_MASK fontOnly(false);
    fontOnly.Set(TEXT_STYLE_MASK::kFont);
    TEXTSTYLE first;
    // Here 0 means that no change was found, since both runs have the same font. With the size
    // mask the answer is 2, the position where 10 turns into 12.
    EXPECT_EQ(stream.FindStyleChange(0, stream.GetCount(), fontOnly, &first), 0);
    TEXT_STYLE_MASK sizeOnly(false);
    sizeOnly.Set(TEXT_STYLE_MASK::kSize);
    EXPECT_EQ(stream.FindStyleChange(0, stream.GetCount(), sizeOnly, &first), 2);

    STYLED_TEXT_STREAM none;
    // An empty stream has no first run to take values from, so the call fails even though a range
    // of 5 is asked for.
    EXPECT_FALSE(none.GetCommonStyle(0, 5, &common, &mask));
}

TEST(StyledTextEditing, ApplyingAStyleSplitsRunsAndKeepsTheRest)
{
    STYLED_TEXT_STREAM stream;
    stream.SetText("^size(3)abcdef");
    TEXTSTYLE smaller;
    smaller.size = -4;
    smaller.font = 7;
    TEXT_STYLE_MASK sizeAndFont(false);
    sizeAndFont.Set(TEXT_STYLE_MASK::kSize);
    sizeAndFont.Set(TEXT_STYLE_MASK::kFont);
    // The last argument makes the size relative: 3 - 4 would be -1 and is raised to 1. The range
    // cuts the single run in three, at 2 and at 4.
    stream.ApplyStyle(2, 4, smaller, sizeAndFont, true);
    EXPECT_EQ(StyledEditRunStarts(stream), (std::vector<int32_t>{0, 2, 4}));
    TEXTSTYLE middle;
    ASSERT_TRUE(stream.GetStyleAt(2, &middle));
    EXPECT_EQ(middle.size, 1);  // at least 1
    EXPECT_EQ(middle.font, 0);  // relative touches only the size
    EXPECT_EQ(StyledEditSizeAt(stream, 0), 3);
    EXPECT_EQ(StyledEditSizeAt(stream, 5), 3);

    // Setting the size back merges the range with the run after it; every
    // run then names the one remaining element.
    TEXTSTYLE three;
    three.size = 3;
    TEXT_STYLE_MASK sizeOnly(false);
    sizeOnly.Set(TEXT_STYLE_MASK::kSize);
    stream.ApplyStyle(2, 4, three, sizeOnly, false);
    // The boundary at 4 disappears but the one at 2 stays, although both sides now look the same:
    // the range is merged with the run after it, not with the one before.
    EXPECT_EQ(StyledEditRunStarts(stream), (std::vector<int32_t>{0, 2}));
    EXPECT_EQ(stream.GetStyles().GetCount(), 1);
}

TEST(StyledTextEditing, FontsAreReplacedAndSizesScaled)
{
    STYLED_TEXT_STREAM stream;
    stream.SetText("^size(11)a^size(20)b");
    // With an all-zero mask no field is compared, so this matches every element. The fields are
    // font, size and effects, in that order.
    const FONTSPEC any{0, 0, 0};
    // Halves are rounded up: 11 * 3 / 2 is 16.5 and becomes 17, while 20 * 3 / 2 is exactly 30.
    EXPECT_TRUE(stream.ScaleSizes(any, any, 3, 2));
    EXPECT_EQ(StyledEditSizes(stream), (std::vector<int16_t>{17, 30}));
    // A zero divisor leaves the sizes alone, yet the call still answers true, so true does not
    // prove that a size changed.
    EXPECT_TRUE(stream.ScaleSizes(any, any, 3, 0));
    EXPECT_EQ(StyledEditSizes(stream), (std::vector<int16_t>{17, 30}));

    // Only the matching size.
    const FONTSPEC size17{0, 17, 0};
    const FONTSPEC sizeMask{0, 1, 0};
    // The nonzero size field in the mask switches on the size comparison. 17 * 1 / 17 gives 1, and
    // the element with size 30 does not match.
    EXPECT_TRUE(stream.ScaleSizes(size17, sizeMask, 1, 17));
    EXPECT_EQ(StyledEditSizes(stream), (std::vector<int16_t>{1, 30}));

    // Repair mode gives sizes to elements without one.
    STYLED_TEXT_STREAM unsized;
    unsized.SetText("a^font(Font0)^fontTxt(Font0)b");
    unsized.GetStyles().GetItems()[1].style.font = 5;
    // The size given depends on the element: the first, with font 0, gets 24 and the second, with
    // font 5, gets 12.
    EXPECT_TRUE(unsized.ScaleSizes(any, any, -1, -1));
    EXPECT_EQ(StyledEditSizes(unsized), (std::vector<int16_t>{24, 12}));
    // Both elements have a size by now, so repair finds nothing to do and answers false.
    EXPECT_FALSE(unsized.ScaleSizes(any, any, -1, -1));

    // Font replacement looks at the font kind.
    const FONTSPEC replacement{9, 14, 1};
    const FONTSPEC replaceAll{1, 1, 0xFFFF};
    // The last argument is the font kind to match. No element has kind 2, so nothing is replaced;
    // kind 1 matches only the element made by the text font command, and the first one keeps font
    // 0.
    EXPECT_FALSE(unsized.ReplaceFonts(any, any, replacement, replaceAll, 2));
    EXPECT_TRUE(unsized.ReplaceFonts(any, any, replacement, replaceAll, 1));
    EXPECT_EQ(unsized.GetStyles().GetItems()[0].style.font, 0);
    EXPECT_EQ(unsized.GetStyles().GetItems()[1].style.font, 9);
    EXPECT_EQ(unsized.GetStyles().GetItems()[1].style.efx, 1);
}

TEST_F(StyledEditDocument, CategoryFontsFollowTheFontKind)
{
    MarkingCategoryRecord record;
    record.categoryType = 2;
    record.textFont[0] = 4;
    record.textFont[1] = 13;
    record.flags = kMarkingCategoryHasMusicFont;
    // Only the music font is flagged as present. The record has to be saved under category 3
    // before a stream asks for that category's fonts.
    record.musicFont[0] = 6;
    record.musicFont[1] = 24;
    ASSERT_GT(SaveOtherArrayData(kMarkingCategoryTag, 3, 0, &record, int32_t(sizeof record), true), 0);

    STYLED_TEXT_STREAM stream;
    stream.SetText("a^fontTxt(Font0)b^fontMus(Font0)c^fontNum(Font0)d");
    stream.ApplyCategoryFonts(3);
    std::vector<int16_t> fonts;
    std::vector<int32_t> kinds;
    for (int32_t i = 0; i < stream.GetStyles().GetCount(); ++i) {
        fonts.push_back(stream.GetStyles().GetItems()[i].style.font);
        kinds.push_back(stream.GetStyles().GetItems()[i].style.fontKind);
    }
    // Kind 0 stays; text and music fonts from the category; no number font: the text font.
    EXPECT_EQ(fonts, (std::vector<int16_t>{0, 4, 6, 4}));
    // The number font element falls back to the text font, and its kind is rewritten to 1 as well,
    // so kind and font still agree.
    EXPECT_EQ(kinds, (std::vector<int32_t>{0, 1, 2, 1}));

    // A miscellaneous category changes nothing.
    record.categoryType = kMarkingCategoryMiscellaneous;
    // The fonts in the record are unchanged, so only the category type can be what stops them.
    // Saving under 4 leaves category 3 as it was for the checks that follow.
    ASSERT_GT(SaveOtherArrayData(kMarkingCategoryTag, 4, 0, &record, int32_t(sizeof record), true), 0);
    STYLED_TEXT_STREAM untouched;
    untouched.SetText("^fontTxt(Font0)x");
    untouched.ApplyCategoryFonts(4);
    EXPECT_EQ(untouched.GetStyles().GetItems()[0].style.font, 0);

    // Font kinds are resolved first: a font that is no known music font is text.
    STYLED_TEXT_STREAM resolved;
    resolved.SetText("plain");
    // One call does both steps: it turns kind 0 into 1 and then puts in the category's text font
    // 4.
    resolved.ResolveCategoryFontKinds(3);
    EXPECT_EQ(resolved.GetStyles().GetItems()[0].style.fontKind, 1);
    EXPECT_EQ(resolved.GetStyles().GetItems()[0].style.font, 4);

    // A known music font becomes the category's music font, except the
    // music font's text companion.
    DefineFont(2, "BoplineText");
    // The spaces around the name do not keep it from being recognised as a music font.
    DefineFont(5, "  Bopline ");
    STYLED_TEXT_STREAM music;
    music.SetText("a^size(9)b");
    // The fonts are written straight into the two elements, which exist because the size command
    // starts a second style.
    music.GetStyles().GetItems()[0].style.font = 2;
    music.GetStyles().GetItems()[1].style.font = 5;
    music.ResolveCategoryFontKinds(3);
    EXPECT_EQ(music.GetStyles().GetItems()[0].style.fontKind, 1);
    EXPECT_EQ(music.GetStyles().GetItems()[0].style.font, 4);
    EXPECT_EQ(music.GetStyles().GetItems()[1].style.fontKind, 2);
    EXPECT_EQ(music.GetStyles().GetItems()[1].style.font, 6);
}

TEST_F(StyledEditDocument, AFailingRunMakesTheConversionRaise)
{
    SetTextRunEncodingConverter(StyledEditFailOnX);
    // Runs without a font command have font 0, so that is the font that has to exist here.
    DefineFont(0, "Cambrel Text");
    ASSERT_TRUE(FontExists(0));
    STYLED_TEXT_STREAM stream;
    stream.SetText("ab^size(20)cd");
    FileConversionState state;
    // With -1 runs of any font are converted; another value limits the conversion to that font.
    state.onlyFont = -1;
    std::unique_ptr<STYLED_TEXT_STREAM> converted;
    // The caller owns the new stream, and the source is not the one that changes.
    converted.reset(stream.ConvertEncoding(state));
    ASSERT_NE(converted, nullptr);
    // Runs are converted one at a time, hence one '*' after each. The first grows from 2 to 3
    // characters, so the second now starts at 3.
    EXPECT_EQ(StyledEditText(*converted), "ab*cd*");
    EXPECT_EQ(StyledEditRunStarts(*converted), (std::vector<int32_t>{0, 3}));
    STYLED_TEXT_STREAM failing;
    failing.SetText("ok^size(20)X^size(30)later");
    EXPECT_THROW(
        {
            try {
                // The delete matters only if nothing is thrown; it then frees the result while
                // EXPECT_THROW reports the failure.
                delete failing.ConvertEncoding(state);
            } catch (const CharEncodeException& error) {
                EXPECT_EQ(error.GetCode(), 77u);
                // Thrown again so that the surrounding EXPECT_THROW still sees the exception after
                // its code was checked.
                throw;
            }
        },
        CharEncodeException);
    // A font other than the one asked for is left as it is.
    state.onlyFont = 5;
    // The stream that raised before now passes: none of its runs has font 5, so the converter is
    // not called on the 'X'.
    converted.reset(failing.ConvertEncoding(state));
    EXPECT_EQ(StyledEditText(*converted), "okXlater");
    state.onlyFont = -1;
    // Inserts are kept as they are and noted with their font.
    STYLED_TEXT_STREAM inserts;
    inserts.insertContext.pageNumber = 2;
    inserts.SetText("^page(0)");
    converted.reset(inserts.ConvertEncoding(state));
    // The digit carries no '*', so the converter's output was not used for the insert.
    EXPECT_EQ(StyledEditText(*converted), "2");
    EXPECT_EQ(state.insertFonts.count(uint16_t(tti_page)), 1u);
}

TEST(StyledTextEditing, PiecesAreWalkedRunByRun)
{
    STYLED_TEXT_STREAM stream;
    stream.SetText("^size(10)ab^size(12)cd^size(14)ef");
    g_styledEditPieces = 0;
    // The range 1 to 5 cuts the runs at 2 and 4 into the pieces 1-2, 2-4 and 4-5. The walk returns
    // the position it reached.
    EXPECT_EQ(stream.ForEachPiece(0, 0, 1, 5, false, StyledEditCountPiece, nullptr, nullptr), 5);
    EXPECT_EQ(g_styledEditPieces, 3);
    g_styledEditPieces = 0;
    // An empty range still yields one piece, so a callback must cope with zero length. Only a
    // stream without runs gives no piece, and then the result is -1.
    EXPECT_EQ(stream.ForEachPiece(0, 0, 3, 3, false, StyledEditCountPiece, nullptr, nullptr), 3);
    EXPECT_EQ(g_styledEditPieces, 1);
    STYLED_TEXT_STREAM empty;
    EXPECT_EQ(empty.ForEachPiece(0, 0, 0, 0, false, StyledEditCountPiece, nullptr, nullptr), -1);
}

TEST(StyledTextEditing, SplicingIntoNestedRunsKeepsTheRunsBeforeThePosition)
{
    // The text of an inserted part name: every run is nested.
    STYLED_TEXT_STREAM host;
    host.SetText("^size(5)ab^size(6)cd");
    for (int32_t i = 0; i < host.GetRuns().GetCount(); ++i)
        host.GetRuns().GetItems()[i].nested = 1;
    STYLED_TEXT_STREAM source;
    source.SetText("^size(7)XY");
    // Position 3 is in the middle of the second run, which covers 2 to 4. It is split around the
    // new text: "c" keeps the run at 2, "XY" gets one at 3 and "d" goes on at 5.
    EXPECT_EQ(host.Splice(3, 3, source), 2);
    EXPECT_EQ(StyledEditText(host), "abcXYd");
    EXPECT_EQ(StyledEditRunStarts(host), (std::vector<int32_t>{0, 2, 3, 5}));
    std::vector<int16_t> runSizes;
    // Sizes are looked up through each run's style id, because the order of the stored elements
    // need not follow the order of the runs.
    for (int32_t i = 0; i < host.GetRuns().GetCount(); ++i)
        runSizes.push_back(host.GetStyles().GetPtrById(host.GetRuns().GetItems()[i].styleRef.id)->style.size);
    EXPECT_EQ(runSizes, (std::vector<int16_t>{5, 6, 7, 6}));
}
