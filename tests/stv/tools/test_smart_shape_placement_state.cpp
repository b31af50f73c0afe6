// The placement dialog's state: kinds, rows and scrolling, remembered
// choices, typed and dragged offsets, Cancel and the factory restore.
#include <gtest/gtest.h>

#include <cstring>

#include "stv/tools/smart_shape_placement_state.h"

namespace {

class PlacementStateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SmartShapePlacementMemo = SmartShapePlacementMemory();
        ResetSmartShapeConnectionTables();
    }
    void TearDown() override
    {
        SmartShapePlacementMemo = SmartShapePlacementMemory();
        ResetSmartShapeConnectionTables();
    }
};

}  // namespace

TEST_F(PlacementStateTest, SwitchingTheKindSelectsTheFirstRowAndReopeningReturnsToTheLastChoice)
{
    SmartShapePlacementState state;
    state.Open();
    EXPECT_EQ(state.kind, kStylePairSlur);
    EXPECT_EQ(state.rowCount, 15);
    EXPECT_EQ(state.ScrollMax(), 12);
    ASSERT_TRUE(state.SelectRow(9));
    EXPECT_EQ(state.topRow, 6);
    EXPECT_EQ(state.cursorRow, 4);
    EXPECT_TRUE(state.Scroll(0, 0));
    EXPECT_EQ(state.topRow, 5);

    state.SelectKind(kStylePairTabSlide);
    EXPECT_EQ(state.selectedRow, 1);
    EXPECT_EQ(state.topRow, 1);
    EXPECT_EQ(state.cursorRow, 1);
    EXPECT_EQ(state.rowCount, 9);
    state.SelectKind(kStylePairSlur);
    ASSERT_TRUE(state.SelectRow(11));
    state.Scroll(4, 9);
    EXPECT_TRUE(state.Ok());

    SmartShapePlacementState again;
    again.Open();
    EXPECT_EQ(again.kind, kStylePairSlur);
    EXPECT_EQ(again.selectedRow, 11);
    EXPECT_EQ(again.topRow, 9);
    EXPECT_EQ(again.slurContext.direction, -1);
    EXPECT_EQ(again.slurContext.startConnection, 14);
}

TEST_F(PlacementStateTest, TheScrollRangeIsHeldToTheRowsThatExist)
{
    struct Case {
        int32_t kind;
        int32_t max;
        bool enabled;
    };
    for (const Case c : {Case{kStylePairSlur, 12, true}, Case{kStylePairTabSlide, 6, true},
                         Case{kStylePairGlissando, 1, false}, Case{kStylePairBendCurve, 3, true}}) {
        SmartShapePlacementState state;
        state.Open();
        state.SelectKind(c.kind);
        EXPECT_EQ(state.ScrollMax(), c.max) << c.kind;
        EXPECT_EQ(state.ScrollEnabled(), c.enabled) << c.kind;
        state.Scroll(3, 0);
        state.Scroll(3, 0);
        state.Scroll(3, 0);
        state.Scroll(3, 0);
        EXPECT_EQ(state.topRow, c.max) << c.kind;
        EXPECT_FALSE(state.Scroll(1, 0)) << c.kind;
        state.Scroll(4, -5);
        EXPECT_EQ(state.topRow, 1) << c.kind;
    }
    SmartShapePlacementState gliss;
    gliss.Open();
    gliss.SelectKind(kStylePairGlissando);
    EXPECT_FALSE(gliss.SelectRow(2));
    gliss.MoveSelection(1);
    EXPECT_EQ(gliss.selectedRow, 1);
    EXPECT_EQ(gliss.topRow, 1);
}

TEST_F(PlacementStateTest, SlurRowsSixToEightEditTheStartOnly)
{
    SmartShapePlacementState state;
    state.Open();
    for (int32_t row : {6, 7, 8}) {
        ASSERT_TRUE(state.SelectRow(row));
        EXPECT_TRUE(state.StartEditable()) << row;
        EXPECT_FALSE(state.EndEditable()) << row;
        EXPECT_EQ(state.StyleOfItem(kPlacementEndX), nullptr);
        ASSERT_NE(state.StyleOfItem(kPlacementStartX), nullptr);
        // The start region covers the start and middle columns.
        state.ComputeRegions(100, 400, 500, 80, 1.0);
        EXPECT_EQ(state.regions[0].left, 0);
        EXPECT_EQ(state.regions[0].right, 300);
        EXPECT_TRUE(state.regions[1].IsEmpty());
        EXPECT_TRUE(state.regions[2].IsEmpty());
    }
    ASSERT_TRUE(state.SelectRow(1));
    state.ComputeRegions(100, 400, 500, 80, 1.0);
    EXPECT_EQ(state.regions[0].right, 200);
    EXPECT_EQ(state.regions[1].left, 200);
    EXPECT_EQ(state.regions[1].right, 300);
    EXPECT_EQ(state.regions[2].right, 500);
    EXPECT_TRUE(state.regions[1].Contains(250, 10));
}

TEST_F(PlacementStateTest, ATypedValueIsStoredByOkWithoutLeavingTheField)
{
    SmartShapePlacementState state;
    state.Open();
    state.TypeValue(kPlacementEndY, 12.6);
    state.TypeValue(kPlacementStartX, -3.5);
    EXPECT_EQ(SlurConnectionTable[1].y, DefaultSlurConnectionTable[1].y);
    EXPECT_TRUE(state.Ok());
    EXPECT_EQ(SlurConnectionTable[1].y, 13);
    EXPECT_EQ(SlurConnectionTable[0].x, -4);
    EXPECT_EQ(state.closing, 1);
}

TEST_F(PlacementStateTest, CancelRestoresAllFourTables)
{
    SmartShapePlacementState state;
    state.Open();
    state.TypeValue(kPlacementStartY, 40);
    state.SelectKind(kStylePairTabSlide);  // the typed value is applied first
    EXPECT_EQ(SlurConnectionTable[0].y, 40);
    EXPECT_TRUE(state.StepEnd(5, 6));
    state.SelectKind(kStylePairGlissando);
    EXPECT_TRUE(state.StepBoth(0, 9));
    state.SelectKind(kStylePairBendCurve);
    ASSERT_TRUE(state.SelectRow(5));
    EXPECT_TRUE(state.StepStart(2, 0));
    EXPECT_FALSE(state.Cancel());
    EXPECT_EQ(std::memcmp(SlurConnectionTable, DefaultSlurConnectionTable, sizeof(SlurConnectionTable)), 0);
    EXPECT_EQ(std::memcmp(TabSlideConnectionTable, DefaultTabSlideConnectionTable, sizeof(TabSlideConnectionTable)),
              0);
    EXPECT_EQ(
        std::memcmp(GlissandoConnectionTable, DefaultGlissandoConnectionTable, sizeof(GlissandoConnectionTable)), 0);
    EXPECT_EQ(
        std::memcmp(BendCurveConnectionTable, DefaultBendCurveConnectionTable, sizeof(BendCurveConnectionTable)), 0);
    EXPECT_EQ(SmartShapePlacementMemo.kind, kStylePairBendCurve);
    EXPECT_EQ(SmartShapePlacementMemo.row, 5);
}

TEST_F(PlacementStateTest, TheFactoryRestoreTouchesOnlyTheEditableEnds)
{
    SmartShapePlacementState state;
    state.Open();
    ASSERT_TRUE(state.SelectRow(6));  // start style 22, end style 9 not editable
    SlurConnectionTable[22].x = 99;
    SlurConnectionTable[9].x = 98;
    SlurConnectionTable[0].x = 97;
    state.RestoreFactory();
    EXPECT_EQ(SlurConnectionTable[22], DefaultSlurConnectionTable[22]);
    EXPECT_EQ(SlurConnectionTable[9].x, 98);
    EXPECT_EQ(SlurConnectionTable[0].x, 97);
}

TEST_F(PlacementStateTest, DragStepsRefuseAZeroStepAndMoveOnlyEditableEnds)
{
    SmartShapePlacementState state;
    state.Open();
    const SSCONNECTROW before = SlurConnectionTable[0];
    EXPECT_FALSE(state.StepStart(0, 0));
    EXPECT_FALSE(state.StepBoth(0, 0));
    EXPECT_EQ(SlurConnectionTable[0], before);
    EXPECT_TRUE(state.StepStart(3, -2));
    EXPECT_EQ(SlurConnectionTable[0].x, before.x + 3);
    EXPECT_EQ(SlurConnectionTable[0].y, before.y - 2);
    EXPECT_TRUE(state.StepBoth(7, 4));
    EXPECT_EQ(SlurConnectionTable[0].x, before.x + 3);
    EXPECT_EQ(SlurConnectionTable[0].y, before.y + 2);
    EXPECT_EQ(SlurConnectionTable[1].y, DefaultSlurConnectionTable[1].y + 4);
    // A row whose end is fixed: the end step is accepted and changes nothing.
    ASSERT_TRUE(state.SelectRow(7));
    const SSCONNECTROW fixedEnd = SlurConnectionTable[3];
    EXPECT_TRUE(state.StepEnd(5, 5));
    EXPECT_TRUE(state.StepBoth(0, 5));
    EXPECT_EQ(SlurConnectionTable[3], fixedEnd);
}

TEST(PlacementPreview, NotesAreSpacedEvenlyAndASingleNoteIsCentred)
{
    EXPECT_EQ(PlacementPreviewNoteX(400, 20, 2, 0), 0);
    EXPECT_EQ(PlacementPreviewNoteX(400, 20, 2, 1), 380);
    EXPECT_EQ(PlacementPreviewNoteX(400, 20, 3, 1), 190);
    EXPECT_EQ(PlacementPreviewNoteX(400, 20, 1, 0), 190);
    EXPECT_EQ(PlacementPreviewNoteX(400, 20, 0, 0), 190);
}
