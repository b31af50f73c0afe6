// Text-block records: defaults from the document's options, flag accessors,
// the three comparisons, duplicating with a copy of the raw text, finding
// blocks in order and deleting a block with its raw text.
#include <gtest/gtest.h>

#include "../records/records_fixture.h"
#include "velmar/db/record_access_text.h"
#include "velmar/options/text_options.h"
#include "velmar/records/text_block.h"
#include "velmar/text/raw_text.h"

namespace text_block_records_test {

class TextBlockRecordsTest : public records_fixture::HookedDocumentTest {
protected:
    void TearDown() override
    {
        // The options are global, so values changed by a test would shape the blocks built in the
        // next one.
        ResetTextDocumentOptions();
        HookedDocumentTest::TearDown();
    }

    // Stores the raw text first because the block needs its id. Saving with 0 gives the block a
    // new id, which is returned.
    static uint16_t BlockWithText(const char* text)
    {
        return TEXTBLOCK(CreateText(text, kTextBlockTextTag), kTextBlockTextTag).Save(0);
    }
};

}  // namespace text_block_records_test

using namespace text_block_records_test;

TEST(TextBlockRecord, DefaultsFollowTheDocumentOptions)
{
    const TEXTBLOCK plain;
    EXPECT_EQ(plain.flag, 0x0208 | 0x0800 | 0x1000);
    EXPECT_EQ(plain.lineSpacing, 100);
    EXPECT_EQ(plain.textTag, 2004);
    // A block reads these defaults when it is constructed, so they must be changed before the
    // second one is built.
    DocumentTextBlockDefaults.wordWrap = false;
    DocumentTextBlockDefaults.characterJustify = false;
    DocumentTextBlockDefaults.alignment = 2;
    DocumentTextBlockDefaults.lineSpacing = 120;
    const TEXTBLOCK changed;
    // Turning word wrap off removes 0x0800. Turning character justification off adds 0x0400,
    // because that bit is stored negated. The alignment 2 goes into the low bits.
    EXPECT_EQ(changed.flag, 0x0208 | 0x0400 | 0x1000 | 2);
    EXPECT_EQ(changed.lineSpacing, 120);
    EXPECT_FALSE(changed.GetCharacterJustify());
    EXPECT_EQ(changed.GetAlignment(), 2);
    // This test runs without the fixture, so it has to reset the options itself.
    ResetTextDocumentOptions();
}

TEST(TextBlockRecord, FlagAccessorsAndTagForms)
{
    TEXTBLOCK block;
    block.SetCharacterJustify(false);
    EXPECT_TRUE(block.flag & kTextBlockNoCharJustify);
    block.SetCharacterJustify(true);
    EXPECT_FALSE(block.flag & kTextBlockNoCharJustify);
    block.SetWordWrap(false);
    EXPECT_FALSE(block.GetWordWrap());
    block.SetAlignment(9);
    // An alignment out of range is not refused: 9 is binary 1001, and only the low bits are kept,
    // which leaves 1.
    EXPECT_EQ(block.GetAlignment(), 1);
    // The setter takes a raw text tag or a kind number and stores the kind number in both cases;
    // an unknown value is stored as 0.
    block.SetTextTag(RawTextKindToTag(2006));
    EXPECT_EQ(block.textTag, 2006);
    block.SetTextTag(2002);
    EXPECT_EQ(block.textTag, 2002);
    block.SetTextTag(0x1234);
    EXPECT_EQ(block.textTag, 0);
    // Written past the setter, the field holds the tag form, and the getter still turns it into
    // the kind.
    block.textTag = RawTextKindToTag(2004);
    EXPECT_EQ(block.GetRawTextKind(), 2004);
    EXPECT_FALSE(block.HasFrameAdjust());
    block.yadd = 3;
    EXPECT_TRUE(block.HasFrameAdjust());
}

TEST(TextBlockRecord, DiffersIgnoresTheTagAndFrameDiffersLooksAtTheFrame)
{
    TEXTBLOCK a;
    TEXTBLOCK b = a;
    b.textTag = 2005;
    EXPECT_FALSE(a.Differs(b));
    b.width = 40;
    EXPECT_TRUE(a.Differs(b));
    EXPECT_TRUE(a.FrameDiffers(b));
    // The widths still differ by now; setting the same shape on both is what makes the frames
    // equal. The insets count even with a shape.
    b.shapeID = a.shapeID = 3;
    EXPECT_FALSE(a.FrameDiffers(b));  // a shape frame ignores the rectangle's size
    b.insetLo = 1;
    EXPECT_TRUE(a.FrameDiffers(b));
}

TEST_F(TextBlockRecordsTest, ContentDiffersComparesTheCaretTexts)
{
    TEXTBLOCK a(BlockWithText("same ^size(10)"));
    TEXTBLOCK b(BlockWithText("same ^size(10)"));
    TEXTBLOCK c(BlockWithText("other"));
    // The ids must differ here, or the equal result below would not show that the texts themselves
    // are compared.
    ASSERT_NE(a.textID, b.textID);
    EXPECT_FALSE(a.ContentDiffers(b));
    EXPECT_TRUE(a.ContentDiffers(c));
    TEXTBLOCK none = a;
    none.textID = 0;
    EXPECT_TRUE(a.ContentDiffers(none));
    TEXTBLOCK missing = a;
    // No text is stored under 999; a block whose text cannot be found counts as different, just
    // like one with text id 0.
    missing.textID = 999;
    EXPECT_TRUE(a.ContentDiffers(missing));
    // The texts of a and b are equal, so the line spacing alone makes the difference.
    b.lineSpacing = 5;
    EXPECT_TRUE(a.ContentDiffers(b));
}

TEST_F(TextBlockRecordsTest, DuplicatingCopiesTheRawTextAndDeletingRemovesIt)
{
    const uint16_t id = BlockWithText("words");
    const TEXTBLOCK original(id);
    ASSERT_TRUE(original.HasText());
    const uint16_t copy = DuplicateTextBlock(id);
    ASSERT_NE(copy, 0);
    const TEXTBLOCK duplicate(copy);
    // The duplicate has raw text of its own, so deleting the original block later leaves its words
    // in place.
    EXPECT_NE(duplicate.textID, original.textID);
    EXPECT_EQ(duplicate.GetRawText(), "words");
    EXPECT_EQ(DuplicateTextBlock(444), 0);

    EXPECT_TRUE(DeleteTextBlock(id));
    EXPECT_FALSE(TextBlockExists(id));
    // The original was loaded before the deletion, so its text id is still at hand for this check.
    EXPECT_FALSE(TextExists(kTextBlockTextTag, original.textID));
    EXPECT_TRUE(TextExists(kTextBlockTextTag, duplicate.textID));
    EXPECT_FALSE(DeleteTextBlock(id));
}

TEST_F(TextBlockRecordsTest, BlocksAreFoundInIdOrder)
{
    const uint16_t first = BlockWithText("a");
    const uint16_t second = BlockWithText("b");
    const uint16_t third = BlockWithText("c");
    DeleteTextBlock(second);
    // The search returns the first id above the given one, so 0 starts a walk and a result of 0
    // ends it. The deleted block in the middle is passed over.
    EXPECT_EQ(FindTextBlock(0), first);
    EXPECT_EQ(FindTextBlock(first), third);
    EXPECT_EQ(FindTextBlock(third), 0);
    EXPECT_EQ(FindPreviousTextBlock(third), first);
    EXPECT_EQ(FindPreviousTextBlock(first), 0);
}
