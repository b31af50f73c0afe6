// Formatted text blocks: the frame of a block without a shape, copies that
// own their layout, lines broken between words and characters, returns,
// trailing blanks, and the widths of runs with tabs, returns and inserts.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "../records/records_fixture.h"
#include "support/recorded_drawing.h"
#include "velmar/graphics/dldata.h"
#include "velmar/options/accidental_insert_settings.h"
#include "velmar/db/record_access_text.h"
#include "velmar/graphics/egraphics_context.h"
#include "velmar/graphics/gstate.h"
#include "velmar/records/caret_codes.h"
#include "velmar/graphics/egraphics_context_postscript.h"
#include "velmar/graphics/element_color.h"
#include "velmar/text/aligned_text_block.h"
#include "velmar/text/formatted_text_block.h"
#include "velmar/options/text_options.h"
#include "velmar/util/engine_math.h"

namespace formatted_text_block_test {

// The fixture sets up its drawing with this font too, so the blocks and the widths they are
// compared with are measured alike.
constexpr int16_t kFormattedFont = 5;
constexpr int16_t kFormattedSize = 12;

// A block in the test font with the given flags and frame width, laid out.
std::unique_ptr<FORMATTED_TEXT_BLOCK> MakeFormattedBlock(const char* text, uint16_t flags, int16_t width)
{
    // Flags and width are written into the record after the text is set, so the layout has to be
    // made after them. Calling Layout earlier would break the lines for the old width. A width of
    // 0 leaves the block with no frame width of its own.
    auto block = std::make_unique<FORMATTED_TEXT_BLOCK>();
    block->SetTextWithFont(text, FONTSPEC{kFormattedFont, kFormattedSize, 0}, TextColorAttributes{}, 0, true);
    block->textBlock.flag = flags;
    block->textBlock.width = width;
    block->Layout();
    return block;
}

// Width of a plain string of the test font, VVPU times 64.
int32_t FormattedPlainWidth(const std::u16string& text)
{
    // The current font belongs to the shared drawing state. It is switched just for the
    // measurement and put back afterwards, so that a helper call in the middle of a test does not
    // change what comes next.
    FONTSPEC saved{};
    saved.SwitchFont(kFormattedFont, kFormattedSize, 0);
    const float w = GlobalGState.GetCurrentContext()->DrawStringW(reinterpret_cast<const WCHAR*>(text.data()),
                                                                   int32_t(text.size()), 0.0f, 0.0f, true);
    saved.Apply();
    // The float width is scaled to 64ths and rounded once for the whole string, not for each
    // character, so that no rounding errors add up.
    return RoundHalfAwayToInt32(double(w) * 64.0);
}

// The starts of a block's segments, and whether the lines index them.
std::vector<int32_t> FormattedStarts(const FORMATTED_TEXT_BLOCK& block)
{
    // The starts are character positions in the text, in the order of the segment list, and that
    // is enough to see where the lines were broken.
    std::vector<int32_t> starts;
    for (int32_t i = 0; i < block.segments.GetCount(); ++i)
        starts.push_back(block.segments.GetItems()[i].start);
    return starts;
}

// The strings a recording saw, in drawing order.
std::vector<const DLDATA_DRAWSTRING*> FormattedDrawnStrings(const RecordedDrawing& recorded)
{
    // The pointers lead into the recording's own list, so they are valid only as long as the
    // recording lives. The record type is checked before the cast, because the list holds other
    // kinds of records as well.
    std::vector<const DLDATA_DRAWSTRING*> found;
    for (int32_t i = 0; i < recorded.list.GetRecordCount(); ++i)
        if (recorded.list.GetRecord(i)->type == kDLDrawString)
            found.push_back(static_cast<const DLDATA_DRAWSTRING*>(recorded.list.GetRecord(i)));
    return found;
}

}  // namespace formatted_text_block_test

class FormattedTextBlockTest : public records_fixture::DrawingTest<records_fixture::HookedDocumentTest> {
protected:
    FormattedTextBlockTest() : DrawingTest(300, 120, formatted_text_block_test::kFormattedFont) {}
};

// Without a width, a height or a shape the frame falls back to 13824 VVPU each way, which at 288
// to the inch is 48 inches. Vertical positions grow upwards from the top edge at 0, so the bottom
// is negative.
TEST(FormattedTextBlockFrame, ABlockWithoutSizeOrShapeHasTheFortyEightInchFrame)
{
    FORMATTED_TEXT_BLOCK block;
    block.textBlock.width = 0;
    block.textBlock.height = 0;
    block.textBlock.shapeID = 0;
    block.SetFrameRect();
    EXPECT_EQ(block.frameRect.left, 0);
    EXPECT_EQ(block.frameRect.top, 0);
    EXPECT_EQ(block.frameRect.right, 13824);
    EXPECT_EQ(block.frameRect.bottom, -13824);
    block.textBlock.width = 300;
    block.textBlock.height = 100;
    block.SetFrameRect();
    EXPECT_EQ(block.frameRect.right, 300);
    EXPECT_EQ(block.frameRect.bottom, -100);
    // The text bounds follow the new frame in the same call, without a layout.
    EXPECT_EQ(block.textBounds.bottom, -100);
}

// Two segments may share a start, as 4 does here. The flag then picks the first of them or the
// last.
TEST(FormattedTextBlockLists, FindSegmentBisectsOnStartsAndPicksAmongEqualStarts)
{
    TEXT_SEGMENT_LIST list;
    for (const int32_t start : {0, 4, 4, 9})
        list.AddSegment(start, 0, 0, 10, -5, -3);
    struct Case {
        int32_t position;
        bool first;
        int32_t index;
    } const cases[] = {{-5, true, 0}, {0, false, 0}, {3, false, 0}, {4, true, 1}, {4, false, 2},
                       {8, true, 1},  {9, true, 3},  {50, false, 3}};
    for (const Case& c : cases)
        EXPECT_EQ(list.FindSegment(c.position, c.first), c.index) << c.position << " " << c.first;
    // This list has no segment at or before position 2, so there is none to return, and callers
    // must be ready for -1.
    TEXT_SEGMENT_LIST later;
    later.AddSegment(5, 0, 0, 10, -5, -3);
    EXPECT_EQ(later.FindSegment(2, true), -1);
    // Limits are kept times 64; the bottoms made equal in whole VVPU.
    EXPECT_EQ(list.GetItems()[0].right, 640);
    list.GetItems()[1].bottom = -9 * 64;
    // The end index 99 goes far beyond the four segments and is cut to the list. The lowest
    // bottom, -9, is returned and given to all of them.
    EXPECT_EQ(list.EqualiseBottoms(0, 99, true, 0), -9);
    EXPECT_EQ(list.GetItems()[3].bottom, -9 * 64);
    // The start at 9 lies behind position 4 and moves on by 2, to 11.
    list.OffsetStarts(4, 2);
    EXPECT_EQ(list.GetItems()[3].start, 11);
}

// The line list refers to a segment list by pointer. A copy that took this pointer over would
// still refer to the source's segments after the source is gone.
TEST_F(FormattedTextBlockTest, ACopyOutlivesItsSourceAndIndexesItsOwnSegments)
{
    using namespace formatted_text_block_test;
    auto source = MakeFormattedBlock("one\rtwo\rthree", kTextBlockWordWrap, 0);
    ASSERT_EQ(source->lines.GetCount(), 3);
    FORMATTED_TEXT_BLOCK copy(*source);
    FORMATTED_TEXT_BLOCK assigned;
    assigned = *source;
    EXPECT_TRUE(copy.IsEqual(source.get()));
    // The source is destroyed before the copies are looked at, so a pointer into it could not go
    // unnoticed.
    source.reset();
    for (FORMATTED_TEXT_BLOCK* block : {&copy, &assigned}) {
        EXPECT_EQ(block->lines.GetSegments(), &block->segments);
        int32_t first = 0, end = 0;
        // The segments of a line are a half-open range, here from 2 up to but not including 3. The
        // third word starts at 8, after "one", "two" and their two returns.
        block->lines.GetLineSegments(2, &first, &end);
        EXPECT_EQ(first, 2);
        EXPECT_EQ(end, 3);
        EXPECT_EQ(block->segments.GetItems()[first].start, 8);
    }
    EXPECT_TRUE(copy.IsEqual(&assigned));
    EXPECT_FALSE(copy.IsEqual(nullptr));
    // Records differing only in their text tag compare equal.
    assigned.textBlock.textTag = uint16_t(assigned.textBlock.textTag + 1);
    EXPECT_TRUE(copy.IsEqual(&assigned));
}

// Even an empty text needs a line, as there must be a place for the caret. It starts at 0, has a
// baseline below the frame's top and spans the full width, 400 VVPU, or 25600 in 64ths.
TEST_F(FormattedTextBlockTest, AnEmptyTextHasOneLineSpanningTheFrameAtTheFirstBaseline)
{
    using namespace formatted_text_block_test;
    auto block = MakeFormattedBlock("", kTextBlockWordWrap, 400);
    ASSERT_EQ(block->lines.GetCount(), 1);
    ASSERT_EQ(block->segments.GetCount(), 1);
    const TEXTSEGMENT& segment = block->segments.GetItems()[0];
    int32_t lineTop = 0;
    EXPECT_EQ(segment.baseline, block->FirstBaseline(&lineTop));
    EXPECT_LT(segment.baseline, 0);
    EXPECT_EQ(segment.start, 0);
    EXPECT_EQ(segment.left, 0);
    EXPECT_EQ(segment.right, 400 * 64);
}

// The return itself belongs to the line it ends. The line after it has no characters and starts at
// 3, the length of the text, with a lower baseline.
TEST_F(FormattedTextBlockTest, AFinalReturnAddsAnEmptyLastLineAtTheTextLength)
{
    using namespace formatted_text_block_test;
    auto block = MakeFormattedBlock("ab\r", kTextBlockWordWrap, 0);
    ASSERT_EQ(block->GetCount(), 3);
    ASSERT_EQ(block->lines.GetCount(), 2);
    EXPECT_EQ(FormattedStarts(*block), (std::vector<int32_t>{0, 3}));
    // The flags tell why a line ended: at a return here, at the end of the text in the block
    // below.
    EXPECT_TRUE(block->segments.GetItems()[0].flags & kTextSegmentEndsReturn);
    EXPECT_LT(block->segments.GetItems()[1].baseline, block->segments.GetItems()[0].baseline);
    // Without the return there is one line, ending the text.
    auto plain = MakeFormattedBlock("ab", kTextBlockWordWrap, 0);
    ASSERT_EQ(plain->lines.GetCount(), 1);
    EXPECT_TRUE(plain->segments.GetItems()[0].flags & kTextSegmentEndsText);
}

TEST_F(FormattedTextBlockTest, AWordWiderThanTheFrameBreaksBetweenCharacters)
{
    using namespace formatted_text_block_test;
    // The frame width is derived from the measured letters, so the test does not depend on the
    // font's exact widths. Adding 40 before the division by 64 rounds a remainder of 24 or more up
    // to a whole VVPU.
    const int32_t letters = FormattedPlainWidth(u"abc");
    // A frame of about three letters and a ten-letter word.
    auto block = MakeFormattedBlock("abcdefghij", kTextBlockWordWrap, int16_t((letters + 40) / 64));
    ASSERT_GE(block->lines.GetCount(), 3);
    const std::vector<int32_t> starts = FormattedStarts(*block);
    // Each start must lie beyond the one before it, as a line that took no character would repeat
    // its start.
    for (size_t i = 1; i < starts.size(); ++i)
        EXPECT_GT(starts[i], starts[i - 1]);
    // The lines begin at 0, so the right limit is also the room they have, and no broken line may
    // be wider.
    for (int32_t i = 0; i < block->segments.GetCount(); ++i)
        EXPECT_LE(block->segments.GetItems()[i].width, block->segments.GetItems()[i].right);
    // Words that fit move to the next line whole.
    auto words = MakeFormattedBlock("ab ab ab", kTextBlockWordWrap, int16_t((letters + 40) / 64));
    // The blank stays at the end of the line before it, so the next word starts right at its
    // line's beginning: 0, 3 and 6.
    EXPECT_EQ(FormattedStarts(*words), (std::vector<int32_t>{0, 3, 6}));
}

TEST_F(FormattedTextBlockTest, ACharacterWiderThanItsIntervalIsPlacedSoLinesAdvance)
{
    using namespace formatted_text_block_test;
    // A frame one VVPU wide, breaking between characters: every character
    // is too wide, each goes on a line of its own and the layout ends.
    auto block = MakeFormattedBlock("WWW", 0, 1);
    // If a character that does not fit were left for the next line each time, no line would ever
    // take it and the layout would not end.
    EXPECT_EQ(FormattedStarts(*block), (std::vector<int32_t>{0, 1, 2}));
    // With word wrap the break is first sought between words. There is none here, so it falls back
    // to single characters with the same result.
    auto wrapped = MakeFormattedBlock("WW", kTextBlockWordWrap, 1);
    EXPECT_EQ(FormattedStarts(*wrapped), (std::vector<int32_t>{0, 1}));
}

// The three blanks at the end change neither the segment's width nor the bounds of the text, so
// aligned text is not pushed aside by blanks that cannot be seen.
TEST_F(FormattedTextBlockTest, TrailingBlanksStayOutOfTheWidthAndCountBetweenWords)
{
    using namespace formatted_text_block_test;
    auto bare = MakeFormattedBlock("ab", kTextBlockWordWrap, 0);
    auto blanks = MakeFormattedBlock("ab   ", kTextBlockWordWrap, 0);
    EXPECT_EQ(blanks->segments.GetItems()[0].width, bare->segments.GetItems()[0].width);
    EXPECT_EQ(blanks->textBounds.right, bare->textBounds.right);

    const int16_t keptTab = DocumentTextCaretOptions.tabWidthInSpaces;
    // The option has to be set before the block is laid out, because the blanks are counted during
    // the layout. It is put back right after that, ahead of the checks.
    DocumentTextCaretOptions.tabWidthInSpaces = 4;
    auto words = MakeFormattedBlock("a b\tc  ", kTextBlockWordWrap, 0);
    DocumentTextCaretOptions.tabWidthInSpaces = keptTab;
    const TEXTSEGMENT& segment = words->segments.GetItems()[0];
    EXPECT_EQ(segment.wordCount, 3);
    // The blank after "a" counts once and the tab after "b" as its four spaces. The two at the end
    // are not between words and are left out.
    EXPECT_EQ(segment.blankCount, 1 + 4);
}

TEST_F(FormattedTextBlockTest, ATabMeasuresAsItsSpacesUpToTwoHundredFiftySix)
{
    using namespace formatted_text_block_test;
    // The block is laid out before the option changes. The measurement reads the tab width anew on
    // each call, so one block serves all three cases.
    auto block = MakeFormattedBlock("\t", 0, 0);
    const int16_t keptTab = DocumentTextCaretOptions.tabWidthInSpaces;
    struct Case {
        int16_t tabWidth;
        int32_t spaces;
    } const cases[] = {{4, 4}, {1, 1}, {300, 256}};
    for (const Case& c : cases) {
        DocumentTextCaretOptions.tabWidthInSpaces = c.tabWidth;
        EXPECT_EQ(block->MeasureRange(0, 1, 0, 0, nullptr, nullptr),
                  FormattedPlainWidth(std::u16string(size_t(c.spaces), u' ')))
            << c.tabWidth;
    }
    DocumentTextCaretOptions.tabWidthInSpaces = keptTab;
}

// The two calls differ just in the count, 1 or 2, so the difference between their results is what
// the return adds.
TEST_F(FormattedTextBlockTest, AReturnAddsASpaceWidthUnlessRotated)
{
    using namespace formatted_text_block_test;
    auto block = MakeFormattedBlock("a", 0, 0);
    const uint16_t withReturn[] = {'a', 13};
    FONTSPEC saved{};
    // The width of the space is asked of the drawing context, which answers for its current font,
    // so that font has to be the block's own.
    saved.SwitchFont(kFormattedFont, kFormattedSize, 0);
    const int32_t plain = block->DrawCharacters(withReturn, 1, 0, 0, 0, 0, true, false, 0, nullptr);
    const int32_t returned = block->DrawCharacters(withReturn, 2, 0, 0, 0, 0, true, false, 0, nullptr);
    EXPECT_EQ(returned - plain, context().CharWidthVVPU64(' '));
    // In rotated text the return adds nothing, and both counts give the same width.
    block->rotation = 0x100;
    const int32_t turnedPlain = block->DrawCharacters(withReturn, 1, 0, 0, 0, 0, true, false, 0, nullptr);
    const int32_t turnedReturn = block->DrawCharacters(withReturn, 2, 0, 0, 0, 0, true, false, 0, nullptr);
    EXPECT_EQ(turnedReturn, turnedPlain);
    saved.Apply();
}

// The style elements are built by hand and passed in with the range, so the same character can be
// measured as plain text and as an insert.
TEST_F(FormattedTextBlockTest, ASharpInsertTakesItsSpacesAndOtherInsertsMeasureNothing)
{
    using namespace formatted_text_block_test;
    // The settings of the accidentals belong to the document. They are set to their defaults
    // before the font is changed, and again at the end, so that the change does not reach other
    // tests.
    SetDefaultAccidentalInsertSettings();
    auto block = MakeFormattedBlock("##", 0, 0);
    TEXTSTYLE_LISTELEM plain;
    plain.style = TEXTSTYLE(FONTSPEC{kFormattedFont, kFormattedSize, 0}, 0);
    TEXTSTYLE_LISTELEM sharp = plain;
    sharp.kind = kStyleElemInsert;
    sharp.insert.code = tti_sharp;
    // The sharp's font is entry 0 of the settings; make it the test font.
    DocumentAccidentalInserts[kAccidentalInsertSharp].fontID = uint16_t(kFormattedFont);
    // The plain width of the same sign in the same font is the basis, and what the insert adds to
    // it is just its spacing.
    const int32_t glyphs = block->MeasureRun(0, 1, plain, 0, 0, nullptr, nullptr);
    // nearest(12 x 256 x 35 / 1000) = 108 before the sign, nothing after.
    EXPECT_EQ(block->MeasureRun(0, 1, sharp, 0, 0, nullptr, nullptr), glyphs + 108);
    // This code matches no known insert, which gives it kind 2. It has no width, and drawing it
    // returns the horizontal position it was given, 640, so the text after it closes up.
    TEXTSTYLE_LISTELEM other = plain;
    other.kind = kStyleElemInsert;
    other.insert.code = TextCaretCode('z', 'z');
    ASSERT_EQ(other.GetInsertKind(), 2);
    EXPECT_EQ(block->MeasureRun(0, 2, other, 0, 0, nullptr, nullptr), 0);
    EXPECT_EQ(block->DrawRun(0, 2, other, 640, 0, 0, 0, false, nullptr), 640);
    SetDefaultAccidentalInsertSettings();
}

// The spacing before the sign moves the pen and the raise lifts the baseline, and both depend on
// the font size. The string records hold whole VVPU as floats, so the values in 64ths are divided
// by 64 here.
TEST_F(FormattedTextBlockTest, ASharpIsDrawnRaisedAfterItsSpace)
{
    using namespace formatted_text_block_test;
    SetDefaultAccidentalInsertSettings();
    DocumentAccidentalInserts[kAccidentalInsertSharp].fontID = uint16_t(kFormattedFont);
    auto block = MakeFormattedBlock("#", 0, 0);
    TEXTSTYLE_LISTELEM sharp;
    sharp.style = TEXTSTYLE(FONTSPEC{kFormattedFont, kFormattedSize, 0}, 0);
    sharp.kind = kStyleElemInsert;
    sharp.insert.code = tti_sharp;
    // The recording has to exist before the drawing call, as it collects what is drawn while it is
    // alive.
    RecordedDrawing recorded;
    block->DrawRun(0, 1, sharp, 0, 0, 0, 0, false, nullptr);
    const std::vector<const DLDATA_DRAWSTRING*> strings = FormattedDrawnStrings(recorded);
    ASSERT_EQ(strings.size(), 1u);
    // 0.34 em of 12 points up, 0.035 em along: 1044 and 108 in VVPU times 64.
    EXPECT_FLOAT_EQ(strings[0]->x, 108.0f / 64.0f);
    EXPECT_FLOAT_EQ(strings[0]->y, 1044.0f / 64.0f);
    SetDefaultAccidentalInsertSettings();
}

// Several shared settings are changed here: the display's colour mode, two entries of the colour
// table and the PostScript output. The first three are noted at the start and put back at the end.
TEST_F(FormattedTextBlockTest, ALinkAtTheTextEndTakesTheLinkColourAndPostScriptColourOnlyMeanwhile)
{
    using namespace formatted_text_block_test;
    const bool keptDisplay = GetColorDisplay();
    SetPostScriptColorMode(true, true);
    COLORREF keptLink = 0, keptPageText = 0;
    GetElementTableColor(&keptLink, kTextElementLink, false, 0);
    GetElementTableColor(&keptPageText, kTextElementPageText, false, 0);
    // The two entries get different colours, so each result shows which entry it was taken from.
    SetElementColorTableEntry(kTextElementLink, 0x000000FF);
    SetElementColorTableEntry(kTextElementPageText, 0x0000FF00);
    // Colour output is off before the loop, so finding it on afterwards shows that resolving a
    // link switched it on.
    PostScriptGraphicsContext.SetColorOutput(false);

    struct Case {
        const char* text;
        bool useDefault;
        COLORREF colour;
        int16_t url;
    } const cases[] = {
        {"plain", false, 0x0000FF00, 0},
        {"a^url(3)b", false, 0x000000FF, 3},
        {"a^url(3)b", true, kDefaultTextColor, 0},
    };
    for (const Case& c : cases) {
        TextColorAttributes colour{false, false, kTextElementPageText, c.useDefault};
        TEXTSTYLE style;
        EXPECT_EQ(ResolveTextColor(c.text, colour, style), c.colour) << c.text;
        EXPECT_EQ(style.color, c.colour) << c.text;
        EXPECT_EQ(style.url, c.url) << c.text;
    }
    // The link switched colour output on; choosing a block's default style
    // puts the setting back.
    EXPECT_TRUE(PostScriptGraphicsContext.GetColorOutput());
    // The output is switched off again first, as the loop left it on. Otherwise the last check
    // could not tell a restored setting from one that was never touched.
    PostScriptGraphicsContext.SetColorOutput(false);
    FORMATTED_TEXT_BLOCK block;
    block.SetDefaultStyleFromText(nullptr, 0, TextColorAttributes{false, false, kTextElementPageText}, "^url(9)x");
    EXPECT_EQ(block.defaultStyle.color, 0x000000FFu);
    EXPECT_FALSE(PostScriptGraphicsContext.GetColorOutput());

    SetElementColorTableEntry(kTextElementLink, keptLink);
    SetElementColorTableEntry(kTextElementPageText, keptPageText);
    SetPostScriptColorMode(keptDisplay, true);
}

// The document's defaults are filled in just when there is no stored style to take.
TEST_F(FormattedTextBlockTest, ANewDefaultStyleTakesTheDocumentsTrackingShiftAndSuperscript)
{
    // The whole set of defaults is copied and put back as one, so no field can be forgotten.
    const TextBlockDefaults kept = DocumentTextBlockDefaults;
    DocumentTextBlockDefaults.styleTracking = 40;
    DocumentTextBlockDefaults.styleBaselineShift = -3;
    DocumentTextBlockDefaults.styleSuperscript = 5;
    FORMATTED_TEXT_BLOCK block;
    block.SetDefaultStyleFromText(nullptr, 0, TextColorAttributes{}, nullptr);
    EXPECT_EQ(block.defaultStyle.tracking, 40);
    EXPECT_EQ(block.defaultStyle.baselineShiftVVPU, -3);
    EXPECT_EQ(block.defaultStyle.superscript, 5);
    // A stored style is taken as it stands.
    TEXTSTYLE stored;
    stored.size = 17;
    block.SetDefaultStyleFromText(&stored, 0, TextColorAttributes{}, nullptr);
    EXPECT_EQ(block.defaultStyle.size, 17);
    // The stored style's own tracking is 0, and the document's 40 must not be mixed into it.
    EXPECT_EQ(block.defaultStyle.tracking, 0);
    DocumentTextBlockDefaults = kept;
}

// Setting a record takes one of two ways. A change that leaves the frame alone is copied in, and
// one that alters the frame makes the block load itself again by its number.
TEST_F(FormattedTextBlockTest, ANewRecordReloadsTheBlockOnlyWhenItsFrameChanges)
{
    using namespace formatted_text_block_test;
    ALIGNED_TEXT_BLOCK stored;
    ASSERT_TRUE(stored.SetTextAndFrame("one two", 0, 0, kAnchorLeft, kAnchorTop,
                                       FONTSPEC{kFormattedFont, kFormattedSize, 0}, kTextAlignLeft, false,
                                       TextColorAttributes{}));
    // The width is set before the block is saved, so that the stored record has the 500 that the
    // reload below brings back.
    stored.textBlock.width = 500;
    ASSERT_TRUE(stored.SaveTextBlock());
    ASSERT_NE(stored.textBlockID, 0);
    ALIGNED_TEXT_BLOCK block;
    block.defaultStyle = stored.defaultStyle;
    ASSERT_TRUE(block.LoadTextBlock(stored.textBlockID));
    ASSERT_EQ(block.textBlock.width, 500);

    // A new line spacing: taken as it is, no new layout.
    TEXTBLOCK spacing = block.textBlock;
    spacing.lineSpacing = 250;
    // The baseline before the change is kept, because a new layout with a spacing of 250 would be
    // expected to move it.
    const int32_t baseline = block.segments.GetItems()[0].baseline;
    block.SetTextBlockRecord(spacing);
    EXPECT_EQ(block.textBlock.lineSpacing, 250);
    EXPECT_EQ(block.segments.GetItems()[0].baseline, baseline);

    // A new width shapes the frame: the block is loaded again from its own
    // stored record, which keeps the old width.
    TEXTBLOCK wider = block.textBlock;
    wider.width = 900;
    block.SetTextBlockRecord(wider);
    // The caller's 900 is not taken over, since the stored record wins. A caller who wants the new
    // width must save it first. The spacing of 250, set above but not saved, is lost in the same
    // reload.
    EXPECT_EQ(block.textBlock.width, 500);
    EXPECT_EQ(block.textBlock.lineSpacing, stored.textBlock.lineSpacing);
    EXPECT_EQ(block.GetCount(), 7);
}

// The area that needs drawing is part of the shared drawing state. A block that lies wholly
// outside it is skipped, and the drawing call returns false.
TEST_F(FormattedTextBlockTest, ABlockOutsideTheUpdateAreaIsNotDrawn)
{
    using namespace formatted_text_block_test;
    ALIGNED_TEXT_BLOCK block;
    ASSERT_TRUE(block.SetTextAndFrame("ab", 0, 0, kAnchorLeft, kAnchorTop,
                                      FONTSPEC{kFormattedFont, kFormattedSize, 0}, kTextAlignLeft, false,
                                      TextColorAttributes{}));
    const GState::UpdateArea kept = GlobalGState.updateArea;
    EXPECT_TRUE(block.IsVisible(0, 0));
    // The area is placed far away from the block, which stands at the origin, so the two cannot
    // meet.
    GlobalGState.updateArea = GState::UpdateArea{100000, 900000, 200000, 800000};
    EXPECT_FALSE(block.IsVisible(0, 0));
    RecordedDrawing recorded;
    EXPECT_FALSE(block.DrawTextBlockAt(0, nullptr, 0, 0));
    // The return value alone would not prove it, so the recording must also be free of strings.
    EXPECT_EQ(recorded.CountOf(kDLDrawString), 0);
    GlobalGState.updateArea = kept;
    // With the old area back, the same call draws the block, so the refusal before came from the
    // area and not from the block.
    EXPECT_TRUE(block.DrawTextBlockAt(0, nullptr, 0, 0));
}
