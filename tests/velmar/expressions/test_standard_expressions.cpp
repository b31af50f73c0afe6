// The expressions a score without any offers: the dynamics, the tempo mark
// and the rehearsal mark stored once, each in its category, with the text a
// musician reads and the playback it stands for; a score that has an
// expression of its own is left alone.
#include <gtest/gtest.h>

#include <string>

#include "../db/record_access_document.h"
#include "velmar/records/enclosure.h"
#include "velmar/records/expression_defs.h"
#include "velmar/expressions/expression_order_list.h"
#include "velmar/records/marking_category.h"
#include "velmar/expressions/text_expression.h"
#include "velmar/library/standard_expressions.h"
#include "velmar/records/text_block.h"

namespace standard_expressions_test {

namespace {

class StandardExpressions : public RecordAccessDocument {
protected:
    void SetUp() override
    {
        InstallRecordAccessHooks();
        RecordAccessDocument::SetUp();
    }
};

TEST_F(StandardExpressions, AScoreWithoutExpressionsGetsTheCommonSetOnce)
{
    ASSERT_EQ(AddStandardExpressionsIfNone(), 8);
    struct Expected {
        uint16_t id;
        const char* text;
        int16_t category;
        int32_t playback;
        int16_t value;
    };
    const Expected table[] = {
        {kStandardPianissimo, "pp", kMarkingCategoryDynamics, kExprPlayKeyVelocity, 36},
        {kStandardMezzoForte, "mf", kMarkingCategoryDynamics, kExprPlayKeyVelocity, 80},
        {kStandardForte, "f", kMarkingCategoryDynamics, kExprPlayKeyVelocity, kStandardForteVelocity},
        {kStandardAllegro, "Allegro", kMarkingCategoryTempoMarks, kExprPlayTempo, kStandardAllegroBeatsPerMinute},
    };
    for (const Expected& e : table) {
        SCOPED_TRACE(e.text);
        TextExprDef definition;
        ASSERT_TRUE(definition.Load(e.id));
        EXPECT_EQ(GetExprCategoryID(definition), e.category);
        EXPECT_EQ(definition.GetPlaybackType(), e.playback);
        EXPECT_EQ(definition.value, e.value);
        const std::string raw = TEXTBLOCK(definition.textOrShapeId).GetRawText();
        ASSERT_GE(raw.size(), std::string(e.text).size()) << raw;
        EXPECT_EQ(raw.substr(raw.size() - std::string(e.text).size()), e.text) << raw;
    }
    // The tempo counts quarter notes; the rehearsal mark counts in letters.
    TextExprDef allegro;
    ASSERT_TRUE(allegro.Load(kStandardAllegro));
    EXPECT_EQ(allegro.auxdata1, 1024);
    EXPECT_NE(allegro.flag & kExprAlternateUnit, 0);
    EXPECT_TRUE(ExprDefAffectsPlayback(allegro));
    TextExprDef mark;
    ASSERT_TRUE(mark.Load(kStandardRehearsalMark));
    EXPECT_EQ(GetExprCategoryID(mark), kMarkingCategoryRehearsalMarks);
    EXPECT_EQ(mark.categorySpecific, 1);
    EXPECT_NE(mark.textOrShapeId, 0);
    EXPECT_EQ(mark.GetPlaybackType(), 0);
    EXPECT_NE(mark.flag & kTextExprHasEnclosure, 0) << "the letter is framed";
    EXPECT_EQ(Enclosure::ForTextExpression(kStandardRehearsalMark).flag & kEnclosureShapeMask, 1) << "in a rectangle";
    // The selection lists them in the order they were stored.
    ExpressionOrderList order;
    ASSERT_TRUE(order.LoadExpressionItems());
    ASSERT_EQ(order.GetCount(), 8);
    EXPECT_EQ(order.GetItems()[kStandardForte - 1], (SelectionDialogItem{kStandardForte, kTextExprDefTag}));

    EXPECT_EQ(AddStandardExpressionsIfNone(), 0) << "a second call adds nothing";
}

TEST_F(StandardExpressions, AScoreWithAnExpressionOfItsOwnIsLeftAlone)
{
    TextExpression own;
    own.SetDescription("its own");
    ASSERT_TRUE(own.Save(3));
    EXPECT_EQ(AddStandardExpressionsIfNone(), 0);
    EXPECT_FALSE(TextExprDefExists(1));
    EXPECT_FALSE(TextExprDefExists(kStandardRehearsalMark));
}

}  // namespace

}  // namespace standard_expressions_test
