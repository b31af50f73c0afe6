// Text and shape expression definitions: their defaults, loading, the
// category they belong to and their break-multimeasure-rest setting.
#include <gtest/gtest.h>

#include "../db/record_access_document.h"
#include "velmar/db/record_access.h"
#include "velmar/db/record_array_storage.h"
#include "velmar/records/expression_defs.h"

namespace expression_defs_test {

namespace {

// Checks that text and shape expression definitions share one word layout yet stay apart in
// storage and in meaning. The tests write the words straight to storage under a kind's tag, then
// load them through the definition types and compare the category and the break setting. A
// definition starts from its defaults, which are also what remains when no record is found.
class ExpressionDefs : public RecordAccessDocument {
protected:
    void SetUp() override
    {
        InstallRecordAccessHooks();
        RecordAccessDocument::SetUp();
    }
};

TEST(ExpressionDefWords, NewAndLoadingDefinitionsStartFromTheDefaults)
{
    const TextExprDef made;
    // 0xC007 is category 7 with the two top bits set, the bits that make an expression follow its
    // category.
    EXPECT_EQ(made.category, 0xC007);
    EXPECT_EQ(made.measAlign, 3);
    EXPECT_EQ(made.vertMeasAlign, 2);
    EXPECT_EQ(made.noteAlign, 1);
    EXPECT_EQ(made.vertNoteAlign, 3);
    EXPECT_EQ(ShapeExprDef().category, 0xC007);
}

TEST(ExpressionDefWords, CategoryIsTheLowFourteenBitsWithZeroMeaningMiscellaneous)
{
    const struct {
        uint16_t word;
        // 0x8005 loses its top bit and gives 5, while 0xC000 leaves 0 in the low fourteen bits and
        // so reads as 7.
        int16_t category;
    } cases[] = {{0x0000, 7}, {0xC000, 7}, {0x0003, 3}, {0x8005, 5}, {0x3FFF, 0x3FFF}};
    for (const auto& c : cases) {
        TextExprDef definition;
        definition.category = c.word;
        EXPECT_EQ(GetExprCategoryID(definition), c.category) << std::hex << c.word;
    }
}

TEST_F(ExpressionDefs, EachKindReadsItsOwnRecordAndItsOwnBreakBit)
{
    TextExprDef text;
    text.flag = 0x0400;
    text.category = 4;
    ASSERT_GT(SaveOtherArrayData(kTextExprDefTag, 2, 0, &text.Words(), int32_t(sizeof(ExprDefWords)), true), 0);
    ShapeExprDef shape;
    shape.flag = 0x0400;  // not the shape's bit
    // Both kinds use id 2 here; the tag alone separates the two records.
    ASSERT_GT(SaveOtherArrayData(kShapeExprDefTag, 2, 0, &shape.Words(), int32_t(sizeof(ExprDefWords)), true), 0);

    const TextExprDef loadedText(2);
    EXPECT_TRUE(loadedText.BreaksMultiMeasRest());
    EXPECT_EQ(GetExprCategoryID(loadedText), 4);
    const ShapeExprDef loadedShape(2);
    // 0x0400 means a break for a text only. The shape needs 0x4000, which is set next.
    EXPECT_FALSE(loadedShape.BreaksMultiMeasRest());
    shape.flag = 0x4000;
    ASSERT_GT(SaveOtherArrayData(kShapeExprDefTag, 2, 0, &shape.Words(), int32_t(sizeof(ExprDefWords)), true), 0);
    EXPECT_TRUE(ShapeExprDef(2).BreaksMultiMeasRest());

    TextExprDef missing;
    EXPECT_FALSE(missing.Load(9));
    // A failed load reports false and leaves the defaults in place, so the loading constructor,
    // which has no result to check, also gives category 7.
    EXPECT_EQ(missing.category, 0xC007);
    EXPECT_EQ(TextExprDef(9).category, 7);
}

}  // namespace

}  // namespace expression_defs_test
