// The expression tool's click: the metatool key held down picks the
// expression, which is placed at the beat under the click and selected.
#include <gtest/gtest.h>

#include "../tools/chord_tool_document.h"
#include "stv/markingtools/expression_selection.h"
#include "stv/markingtools/expression_tool.h"
#include "velmar/expressions/expression_defs.h"
#include "velmar/expressions/meas_expr_assign.h"
#include "velmar/expressions/metatools.h"

namespace expression_tool_test {

namespace {

constexpr uint16_t kForte = 6;

class ExpressionToolClicks : public ChordToolDocument {
protected:
    void SetUp() override
    {
        ChordToolDocument::SetUp();
        TextExprDef forte;
        forte.measAlign = 3;
        forte.vertMeasAlign = 2;
        ASSERT_TRUE(forte.Save(kForte));
        ASSERT_TRUE(METADYNAM(int16_t(kForte), 1).Save('F'));
    }
    ExpressionTool tool{33012, 0};
};

}  // namespace

TEST_F(ExpressionToolClicks, OnlyTheExpressionEditCommandIsEnabled)
{
    EXPECT_TRUE(tool.IsEditCommandEnabled(10515));
    for (const int32_t command : {57632, 57634, 57637, 10514})
        EXPECT_FALSE(tool.IsEditCommandEnabled(command)) << command;
}

TEST_F(ExpressionToolClicks, AMetatoolKeyNamesItsExpressionWhileTheDefinitionExists)
{
    int16_t id = 0;
    bool text = false;
    ASSERT_TRUE(GetExpressionMetatool('F', &id, &text));
    EXPECT_EQ(id, int16_t(kForte));
    EXPECT_TRUE(text);
    EXPECT_FALSE(GetExpressionMetatool('G', &id, &text)) << "a key without a metatool";
    EXPECT_FALSE(GetExpressionMetatool(0, &id, &text));
    ASSERT_TRUE(METADYNAM(40, 1).Save('H'));
    EXPECT_FALSE(GetExpressionMetatool('H', &id, &text)) << "a metatool whose definition is gone";
}

TEST_F(ExpressionToolClicks, AClickWithoutAMetatoolKeyPlacesNothing)
{
    TM_MOUSECLICK_DATA click = ClickData(DeviceAt(kUpperStaff, 2, 2048));
    click.heldKey = 0;
    const int32_t steps = HistorySize();
    EXPECT_FALSE(tool.OnMouseDown(click));
    click.heldKey = 'G';
    EXPECT_FALSE(tool.OnMouseDown(click));
    MEASEXPRASSIGN assign;
    EXPECT_FALSE(assign.Load(2, 0));
    EXPECT_EQ(HistorySize(), steps);
}

}  // namespace expression_tool_test
