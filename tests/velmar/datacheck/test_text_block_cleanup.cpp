// The clean-up of text blocks: empty blocks go with the references to them,
// and references to missing blocks are cleared.
#include <gtest/gtest.h>

#include "../db/undo_edit_document.h"
#include "support/score_building.h"
#include "velmar/datacheck/text_block_cleanup.h"
#include "velmar/db/record_access_text.h"
#include "velmar/records/expression_defs.h"
#include "velmar/expressions/text_expression.h"
#include "velmar/db/current_state.h"
#include "velmar/layout/group_spec.h"
#include "velmar/records/staff_spec.h"
#include "velmar/parts/part_definition_record.h"
#include "velmar/text/page_text_assign.h"
#include "velmar/records/text_block.h"

namespace text_block_cleanup_test {

namespace {

constexpr int16_t kStaff = 1;

// Stores the text first and then a TEXTBLOCK pointing to it. The result is the block's number,
// which is what staffs, groups and page texts hold, not the text's.
uint16_t MakeBlock(const char* text)
{
    return TEXTBLOCK(CreateText(text, kTextBlockTextTag), kTextBlockTextTag).Save(0);
}

// Works on real records: each test makes its blocks, points a staff, page text, expression or
// group at them, runs one clean-up and loads the records again. Staff 1 is added in SetUp because
// NameStaff has to load it before it can save.
class TextBlockCleanup : public UndoEditDocument {
protected:
    void SetUp() override
    {
        UndoEditDocument::SetUp();
        ASSERT_TRUE(AddStaffToScore(kStaff, 0, 0));
    }
    // Loads the record before changing it, so the staff's other fields survive the save. A failed
    // ASSERT leaves only this helper; the calling test goes on.
    static void NameStaff(uint16_t full, uint16_t abbreviated)
    {
        StaffSpec spec;
        ASSERT_TRUE(spec.LoadStaff(kStaff));
        spec.record.fullNameId = full;
        spec.record.abbrevNameId = abbreviated;
        ASSERT_TRUE(spec.SaveStaff(kStaff));
    }
    // Loads afresh on each call, so the tests compare what the clean-up stored and not a copy made
    // before it.
    static StaffSpec LoadedStaff()
    {
        StaffSpec spec;
        spec.LoadStaff(kStaff);
        return spec;
    }
    static void AddPageText(uint16_t block)
    {
        PageTextAssign assign;
        assign.block = int16_t(block);
        assign.startPage = 1;
        assign.endPage = 1;
        ASSERT_GE(assign.Save(1, 0x4000), 0);
    }
    // The count comes back through Load's last argument. It starts at 0, so a load that leaves it
    // alone reads as no page texts.
    static int16_t PageTexts()
    {
        int16_t count = 0;
        PageTextAssign probe;
        probe.Load(1, 0, &count);
        return count;
    }
};

TEST_F(TextBlockCleanup, AStaffNameOfFormattingCommandsOnlyGoesWithItsBlock)
{
    // Not empty as a string, but nothing is left once the caret commands are taken out, and that
    // makes the block empty here. The second name differs by the word Flute and has to survive.
    const uint16_t commands = MakeBlock("^fontTxt(Times,4096)^size(12)^nfx(0)");
    const uint16_t named = MakeBlock("^size(12)Flute");
    NameStaff(commands, named);
    DeleteEmptyTextBlocks(false);
    EXPECT_EQ(LoadedStaff().record.fullNameId, 0);
    EXPECT_FALSE(TextBlockExists(commands));
    EXPECT_EQ(LoadedStaff().record.abbrevNameId, named);
    EXPECT_TRUE(TextBlockExists(named));
}

TEST_F(TextBlockCleanup, APageTextOfAnInsertAloneIsNotEmptyAndStays)
{
    // The composer's line of a title page: formatting, then the insert.
    const uint16_t composer = MakeBlock("^fontTxt(DejaVu Serif)^size(12)^composer()");
    // The same formatting without the insert, so the insert alone decides which of the two blocks
    // stays.
    const uint16_t formatting = MakeBlock("^fontTxt(DejaVu Serif)^size(12)");
    AddPageText(composer);
    AddPageText(formatting);
    // An insert counts as one character however long its replacement may be, so two inserts give
    // 2, while size and nfx commands give 0.
    EXPECT_EQ(CountVisibleCharacters("^size(12)^composer()"), 1);
    EXPECT_EQ(CountVisibleCharacters("^title()^page(0)"), 2);
    EXPECT_EQ(CountVisibleCharacters("^size(12)^nfx(0)"), 0);
    DeleteEmptyTextBlocks(false);
    EXPECT_TRUE(TextBlockExists(composer));
    EXPECT_FALSE(TextBlockExists(formatting));
    EXPECT_EQ(PageTexts(), 1);
}

TEST_F(TextBlockCleanup, AMissingNameBlockIsClearedAndAnEmptyOneKept)
{
    const uint16_t empty = MakeBlock("");
    // No block 77 is made here, so the abbreviated name refers to a missing one, while the full
    // name refers to a block that exists but is empty.
    NameStaff(empty, 77);
    ClearMissingTextBlockRefs(false);
    EXPECT_EQ(LoadedStaff().record.fullNameId, empty);
    EXPECT_EQ(LoadedStaff().record.abbrevNameId, 0);
}

TEST_F(TextBlockCleanup, APageTextWithoutABlockGoesInBothOperations)
{
    // Both operations run on the same document, so each pass has to remove its own page text
    // before the next begins.
    for (const bool deleteEmpty : {true, false}) {
        SCOPED_TRACE(deleteEmpty ? "delete empty" : "clear missing");
        const uint16_t kept = MakeBlock("Page one");
        // The page texts without a block stand on both sides of the kept one, so the removal has
        // to cope with the first and the last entry, and the kept one must end up at index 0.
        AddPageText(0);
        AddPageText(kept);
        AddPageText(0);
        CleanUpTextBlocks(deleteEmpty, false);
        ASSERT_EQ(PageTexts(), 1);
        EXPECT_EQ(PageTextAssign(1, 0).block, int16_t(kept));
        // Without this the second pass would count two page texts, its own and the one kept by the
        // first.
        DeletePageTextAssign(1, int16_t(0x8000));
    }
}

TEST_F(TextBlockCleanup, TextExpressionsAreTouchedOnlyWhenIncluded)
{
    TextExprDef definition;
    // No block 88 is made, so the reference dangles through the whole test and only the second
    // argument decides whether it is cleared.
    definition.textOrShapeId = 88;
    ASSERT_TRUE(definition.Save(1));
    for (const bool deleteEmpty : {true, false}) {
        CleanUpTextBlocks(deleteEmpty, false);
        EXPECT_EQ(TextExprDef(1).textOrShapeId, 88);
    }
    CleanUpTextBlocks(true, true);
    EXPECT_EQ(TextExprDef(1).textOrShapeId, 0);
}

TEST_F(TextBlockCleanup, AnEmptyGroupNameOfALinkedPartGoesWithItsBlock)
{
    SCPartDefinition part;
    ASSERT_TRUE(part.CreateNew());
    const uint16_t empty = MakeBlock("^fontTxt(Times,4096)^size(12)");
    const uint16_t named = MakeBlock("Strings");
    // The group is saved while the part is current, so its names belong to the part. The score is
    // made current again before the clean-up, which therefore has to visit the part by itself.
    CurrentPartID = uint16_t(part.partID);
    GroupSpec group;
    group.fullNameID = int16_t(empty);
    group.abrvNameID = int16_t(named);
    ASSERT_TRUE(group.Save(3, 0));
    CurrentPartID = 0;
    DeleteEmptyTextBlocks(false);
    EXPECT_EQ(CurrentPartID, 0) << "the part shown before comes back";
    CurrentPartID = uint16_t(part.partID);
    GroupSpec after;
    const bool loaded = after.Load(3, 0);
    // Set back before the assertion, since a failed ASSERT returns at once and would leave the
    // part current.
    CurrentPartID = 0;
    ASSERT_TRUE(loaded);
    EXPECT_EQ(after.fullNameID, 0);
    EXPECT_EQ(after.abrvNameID, int16_t(named));
    EXPECT_FALSE(TextBlockExists(empty));
    EXPECT_TRUE(TextBlockExists(named));
}

}  // namespace

}  // namespace text_block_cleanup_test
