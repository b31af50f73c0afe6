// Aligned text blocks: where a block stands for its anchor, how the
// alignment code places and justifies its segments, and the frame it draws.
#include <gtest/gtest.h>

#include <memory>

#include "support/screen_surface.h"
#include "velmar/shapes/shapedef.h"
#include "velmar/text/aligned_text_block.h"

namespace aligned_text_block_test {

// Lays out short texts in a test font and checks where their segments, anchors and frame end up.
// AlignedSetUp fills, lays out and positions a block, and AlignedSegment asks it for one segment's
// offset and stretch. The fixture defines the font and opens the output before a block is laid
// out, since segment widths depend on that font. Block widths are in whole units, while segment
// widths and offsets are in 64ths, hence the factor 64 in the expected values.
constexpr int16_t kAlignedFont = 31003;

// A block of the given text, alignment code and frame width, word wrap on,
// laid out in the test font.
void AlignedSetUp(ALIGNED_TEXT_BLOCK& block, const char* text, int32_t code, int16_t width, bool characterJustify)
{
    // A failing ASSERT leaves this helper but not the test that called it, so later failures in
    // the same test may follow from this one.
    ASSERT_TRUE(block.SetTextAndFrame(text, 0, 0, kAnchorLeft, kAnchorTop, FONTSPEC{kAlignedFont, 12, 0}, code,
                                      characterJustify, TextColorAttributes{}));
    block.textBlock.flag = uint16_t(block.textBlock.flag | kTextBlockWordWrap);
    block.textBlock.width = width;
    // Flag and width were changed after the text was set, so the lines must be laid out again.
    // UpdatePosition comes last because it uses the bounds that Layout finds.
    block.Layout();
    block.UpdatePosition();
}

// x and perChar are in 64ths of a block unit.
struct AlignedExtras {
    int32_t x = 0;
    int32_t perBlank = 0;
    int32_t perChar = 0;
};

AlignedExtras AlignedSegment(const ALIGNED_TEXT_BLOCK& block, int32_t index)
{
    AlignedExtras extras;
    // A negative start means there is no further segment, so the last one runs to the end of the
    // text.
    int32_t end = block.segments.GetNextStart(index);
    if (end < 0)
        end = block.GetCount();
    extras.x = block.GetSegmentX(index, end, &extras.perBlank, &extras.perChar);
    return extras;
}

}  // namespace aligned_text_block_test

using namespace aligned_text_block_test;

class AlignedTextBlockTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(surface.DefineFont());
        ASSERT_TRUE(surface.BeginOutput(10, 10));
    }
    // Closes the output opened in SetUp, once for each test.
    void TearDown() override { surface.EndOutput(); }

    ScreenSurface surface{240, 120, kAlignedFont};
};

TEST_F(AlignedTextBlockTest, CodeThreeLeavesParagraphEndsRaggedAndCodeFourStretchesThem)
{
    struct Case {
        int32_t code;
        bool paragraphEndStretched;
    } const cases[] = {{kTextAlignJustify, false}, {kTextAlignFullJustify, true}};
    for (const Case& c : cases) {
        ALIGNED_TEXT_BLOCK block;
        AlignedSetUp(block, "aa bb\rcc dd", c.code, 2000, true);
        // At a width of 2000 nothing wraps, so the two segments come from the carriage return and
        // each of them ends a paragraph.
        ASSERT_EQ(block.segments.GetCount(), 2);
        for (int32_t i = 0; i < 2; ++i) {
            const AlignedExtras extras = AlignedSegment(block, i);
            EXPECT_EQ(extras.x, 0);
            EXPECT_EQ(extras.perBlank > 0, c.paragraphEndStretched) << c.code << " segment " << i;
            // The blank takes all the spare width. Characters are not spread even though character
            // justification is on, because the line has a blank to stretch.
            EXPECT_EQ(extras.perChar, 0);
        }
    }
}

TEST_F(AlignedTextBlockTest, ALineWithoutBlanksSpreadsItsCharactersOnlyWithCharacterJustification)
{
    for (const bool characterJustify : {true, false}) {
        ALIGNED_TEXT_BLOCK block;
        AlignedSetUp(block, "abcdef", kTextAlignFullJustify, 2000, characterJustify);
        ASSERT_EQ(block.GetCharacterJustify(), characterJustify);
        const AlignedExtras extras = AlignedSegment(block, 0);
        EXPECT_EQ(extras.perBlank, 0);
        if (characterJustify) {
            const TEXTSEGMENT& segment = block.segments.GetItems()[0];
            // Six characters have five gaps between them, so the spare width is divided by 5, and
            // a remainder of up to 4 is dropped.
            EXPECT_EQ(extras.perChar, (2000 * 64 - segment.width) / 5);
        } else {
            EXPECT_EQ(extras.perChar, 0);
        }
    }
}

TEST_F(AlignedTextBlockTest, RightAndCentredSegmentsMoveByTheirSpareWidth)
{
    ALIGNED_TEXT_BLOCK right;
    AlignedSetUp(right, "abc", kTextAlignRight, 1000, true);
    const int32_t width = right.segments.GetItems()[0].width;
    EXPECT_EQ(AlignedSegment(right, 0).x, 1000 * 64 - width);
    ALIGNED_TEXT_BLOCK centre;
    AlignedSetUp(centre, "abc", kTextAlignCentre, 1000, true);
    // The text and font are the same as in the right-aligned block, so its width can be used
    // again; centring moves the segment by half the spare width.
    EXPECT_EQ(AlignedSegment(centre, 0).x, (1000 * 64 - width) / 2);
}

TEST_F(AlignedTextBlockTest, TheAnchorTakesTheEdgeItNamesUnlessAFrameShapeStaysPut)
{
    ALIGNED_TEXT_BLOCK block;
    AlignedSetUp(block, "abc", kTextAlignLeft, 0, true);
    block.anchorX = 500;
    block.anchorY = 300;
    block.hAlign = kAnchorRight;
    block.vAlign = kAnchorBottom;
    block.UpdatePosition();
    // The right edge of the text lands on the anchor: position + textBounds.right = 500.
    EXPECT_EQ(block.GetPosition().x, 500 - block.textBounds.right);
    EXPECT_EQ(block.GetPosition().y, 300 - block.textBounds.bottom);
    // A frame shape without flag 0x8 ignores the edges: the anchor is the position.
    block.frameShape = std::make_unique<SHAPEDEF>();
    block.textBlock.flag = uint16_t(block.textBlock.flag & ~kTextBlockTextPlacement);
    block.UpdatePosition();
    EXPECT_EQ(block.GetPosition().x, 500);
    EXPECT_EQ(block.GetPosition().y, 300);
    block.textBlock.flag = uint16_t(block.textBlock.flag | kTextBlockTextPlacement);
    block.UpdatePosition();
    // With the flag back the edges count again, frame shape or not.
    EXPECT_EQ(block.GetPosition().x, 500 - block.textBounds.right);
    // Moving to a point carries the position along by the same distance.
    block.MoveTo(TextBlockPoint{520, 290});
    // The anchor goes from 500 to 520 and the position moves by the same 20, without another call
    // to UpdatePosition.
    EXPECT_EQ(block.GetPosition().x, 520 - block.textBounds.right);
    EXPECT_EQ(block.anchorY, 290);
}

TEST_F(AlignedTextBlockTest, AFrameIsDrawnOnlyWithALineWidth)
{
    for (const int16_t lineWidth : {int16_t(0), int16_t(192)}) {
        // Both rounds draw on the same surface, so it is emptied before each.
        surface.Clear();
        ALIGNED_TEXT_BLOCK block;
        // Empty text, so anything that appears on the surface must be the frame.
        AlignedSetUp(block, "", kTextAlignLeft, 300, true);
        block.textBlock.height = 100;
        block.textBlock.flag = uint16_t(block.textBlock.flag | kTextBlockFrameDrawn);
        block.textBlock.stdLineHi = 0;
        block.textBlock.stdLineLo = lineWidth;
        block.Layout();
        block.UpdatePosition();
        // The bounds follow the frame width even without text; otherwise there would be no frame
        // of this size to draw.
        ASSERT_EQ(block.textBounds.right, 300);
        ASSERT_TRUE(block.DrawTextBlockAt(0, nullptr, 0, 0));
        EXPECT_EQ(surface.IsBlank(), lineWidth == 0) << lineWidth;
    }
}

TEST_F(AlignedTextBlockTest, ACopyIsEqualAndKeepsItsAnchor)
{
    ALIGNED_TEXT_BLOCK block;
    AlignedSetUp(block, "one two", kTextAlignCentre, 800, true);
    block.anchorX = 40;
    ALIGNED_TEXT_BLOCK copy;
    // Assigned to an existing block on purpose, to test the assignment operator and not the copy
    // constructor.
    copy = block;
    EXPECT_TRUE(copy.IsEqual(&block));
    // One unit of anchor is enough to make the blocks unequal, so IsEqual compares the place as
    // well as the text.
    copy.anchorX = 41;
    EXPECT_FALSE(copy.IsEqual(&block));
}
