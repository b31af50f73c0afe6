// Page texts keep their block's alignment code: the line sits left, right
// or centred in the block's frame, the frame is as wide as the block says
// (never narrower than its line), and a block without a width of its own is
// framed by its text.
#include <gtest/gtest.h>

#include "../records/records_fixture.h"
#include "velmar/db/record_access_text.h"
#include "velmar/graphics/draw_bounds.h"
#include "velmar/graphics/gstate.h"
#include "velmar/records/text_block.h"
#include "velmar/text/aligned_text_block.h"
#include "velmar/text/page_text_draw.h"

namespace page_text_justification_test {

constexpr int16_t kFrameWidth = 2000;

uint16_t MakeFramedBlock(const char* text, int16_t width, uint16_t alignmentCode)
{
    const uint16_t number = CreateText(text, kTextBlockTextTag);
    TEXTBLOCK record(number, kTextBlockTextTag);
    record.width = width;
    record.flag = uint16_t((record.flag & ~kTextBlockAlignMask) | alignmentCode);
    return record.Save(0);
}

}  // namespace page_text_justification_test

class PageTextJustification : public records_fixture::HookedDocumentTest {};

TEST(PageTextLineStart, TheAlignmentCodePlacesTheLineInItsFrame)
{
    struct Case {
        int32_t code;
        int32_t frame;
        int32_t line;
        int32_t start;
    } const cases[] = {
        {kTextAlignLeft, 2000, 500, 0},
        {kTextAlignRight, 2000, 500, 1500},
        {kTextAlignCentre, 2000, 500, 750},
        {kTextAlignCentre, 2001, 500, 750},  // halved toward zero
        {kTextAlignJustify, 2000, 500, 0},
        {kTextAlignFullJustify, 2000, 500, 0},
        {7, 2000, 500, 0},                   // unknown codes are left
        {kTextAlignRight, 400, 500, 0},      // a line wider than its frame
    };
    for (const Case& c : cases)
        EXPECT_EQ(LineStartInFrame(c.code, c.frame, c.line), c.start) << c.code << " " << c.frame;
}

TEST_F(PageTextJustification, AStoredBlockLaysItsLineOutInItsOwnFrame)
{
    using namespace page_text_justification_test;
    // Without a drawing context the line measures nothing, so where it
    // starts shows the alignment code alone.
    struct Case {
        uint16_t code;
        int16_t width;
        int32_t lineX;
    } const cases[] = {
        {kTextAlignLeft, kFrameWidth, 0},
        {kTextAlignRight, kFrameWidth, kFrameWidth},
        {kTextAlignCentre, kFrameWidth, kFrameWidth / 2},
        {kTextAlignCentre, 0, 0},  // framed by its own text
    };
    for (const Case& c : cases) {
        ALIGNED_TEXT_BLOCK block;
        ASSERT_TRUE(block.LoadInFrame(MakeFramedBlock("Sonata", c.width, c.code), 1000, 500, kAnchorLeft,
                                      kAnchorTop, 8, c.code, true, TextColorAttributes{}))
            << c.code;
        EXPECT_EQ(block.textBounds.right - block.textBounds.left, c.width) << c.code;
        int32_t perBlank = 0, perChar = 0;
        EXPECT_EQ(block.GetSegmentX(0, block.GetCount(), &perBlank, &perChar) / 64, c.lineX) << c.code;
        EXPECT_EQ(block.GetFrameRect().left, 1000) << "the frame, not the line, follows the anchor";
    }
    // A text that is not stored has no frame of its own.
    ALIGNED_TEXT_BLOCK loose;
    loose.textBlock.width = kFrameWidth;
    ASSERT_TRUE(loose.SetTextAndFrame("Sonata", 0, 0, kAnchorLeft, kAnchorTop, FONTSPEC{}, kTextAlignRight, false,
                                      TextColorAttributes{}));
    EXPECT_EQ(loose.textBounds.right, 0);
    int32_t perBlank = 0, perChar = 0;
    EXPECT_EQ(loose.GetSegmentX(0, loose.GetCount(), &perBlank, &perChar), 0);
    EXPECT_EQ(loose.GetAlignment(), kTextAlignRight) << "the alignment code, not the anchor's edge";
    EXPECT_EQ(loose.hAlign, kAnchorLeft);
}

TEST_F(PageTextJustification, APageTextIsFramedByItsBlocksWidth)
{
    using namespace page_text_justification_test;
    const uint16_t framed = MakeFramedBlock("Sonata", kFrameWidth, kTextAlignCentre);
    const uint16_t unframed = MakeFramedBlock("Sonata", 0, kTextAlignCentre);
    ERECT framedBounds = EmptyDrawRect();
    ERECT unframedBounds = EmptyDrawRect();
    ASSERT_TRUE(DrawPageText(framed, 1000, 500, true, 0, 1, kAnchorLeft, kAnchorTop, &framedBounds, false, false));
    ASSERT_TRUE(
        DrawPageText(unframed, 1000, 500, true, 0, 1, kAnchorLeft, kAnchorTop, &unframedBounds, false, false));
    EXPECT_EQ(framedBounds.right - framedBounds.left, kFrameWidth * 64);
    EXPECT_LT(unframedBounds.right - unframedBounds.left, kFrameWidth * 64);
    EXPECT_EQ(framedBounds.left, unframedBounds.left);
}
