// Definitions made twice by an import are merged into the earlier equal
// one: one by one for shapes, lines, instruments and suffixes, as a whole
// renumbered kind for expressions, text repeats and articulations.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "stv/library/duplicate_definitions.h"
#include "velmar/datacheck/combined_data_check.h"
#include "velmar/datacheck/test_file_integrity.h"
#include "velmar/chords/chord_assign.h"
#include "velmar/chords/chord_suffix.h"
#include "velmar/db/record_access_other.h"
#include "velmar/docfile/document_fixture.h"
#include "velmar/records/expression_defs.h"
#include "velmar/records/meas_expr_assign.h"
#include "velmar/expressions/metatools.h"
#include "velmar/expressions/shape_expression.h"
#include "velmar/expressions/text_expression.h"
#include "velmar/records/meas_spec_data.h"
#include "velmar/records/text_repeat_def.h"
#include "velmar/shapes/shapedef.h"
#include "velmar/util/app_globals.h"

namespace duplicate_definitions_test {

// Stores a few equal and unequal definitions in a document, runs a merge over them, and checks the
// counters, the surviving ids and the records that refer to them. The merge functions take the
// first new id, so lower ids can be matched but are not merged away themselves. Assignments,
// measure bars, chords and metatool keys are the witnesses that references follow a definition to
// its new number. The helpers work on the document the fixture has set up, and the merge totals
// come back in a DupMergeContext. The last test reaches the same merging through the merger
// installed for the combined data check.
class DuplicateDefinitions : public document_fixture::UnrecordedDocumentTest {
protected:
    void SetUp() override
    {
        document_fixture::UnrecordedDocumentTest::SetUp();
        ASSERT_TRUE(LoadResourceLibrary());
    }
    void TearDown() override
    {
        // Released in the reverse order of SetUp. Two tests call TearDown and SetUp themselves
        // inside a loop to begin each case afresh, so the pair has to stay repeatable.
        FreeResourceLibrary();
        document_fixture::UnrecordedDocumentTest::TearDown();
    }
    // Size and character are fixed, so two of these shapes are equal exactly when their fonts are.
    static void AddShape(uint16_t number, int32_t font)
    {
        SHAPEDEF shape;
        shape.AddSetFont(font, 12, 0);
        shape.AddDrawChar('a');
        shape.AppendEnd();
        ASSERT_EQ(shape.Save(number), number);
    }
    static int32_t ShapeFont(uint16_t number)
    {
        SHAPEDEF shape;
        if (!shape.Load(number))
            return -1;
        // Reads the font through the data offset of the first instruction, which works because
        // AddShape puts the font change first. A missing shape gives -1, which no font used here
        // equals.
        return shape.GetData()[shape.GetInstructions()[0].dataOff].l;
    }
    // The bar shape is a reference to a shape number, so reading it back with MeasureBar shows
    // where a merge sent it.
    static void AddMeasureBar(int32_t measure, int16_t bar)
    {
        MeasSpecData spec;
        spec.customBarShape = bar;
        ASSERT_TRUE(spec.SaveAsMeasure(measure));
    }
    static int16_t MeasureBar(int32_t measure)
    {
        MeasSpecData spec;
        EXPECT_TRUE(spec.Load(measure));
        return spec.customBarShape;
    }
    // Nothing but the value departs from the defaults, so equal values make equal definitions.
    static void AddTextExpr(uint16_t id, int16_t value)
    {
        TextExprDef definition;
        definition.value = value;
        ASSERT_TRUE(definition.Save(id));
    }
    static void AddAssign(int16_t measure, int16_t expression, bool shape)
    {
        MEASEXPRASSIGN assign;
        assign.dynumber = expression;
        assign.flag = shape ? kExprAssignShape : 0;
        ASSERT_GE(assign.SaveNew(measure), 0);
    }
    // Looks at the first assignment of the measure, so a test should place one per measure.
    static int16_t AssignedAt(int16_t measure)
    {
        MEASEXPRASSIGN assign;
        EXPECT_TRUE(assign.Load(measure, 0));
        return assign.dynumber;
    }
    // Stops at the first free id, so a hole in the numbering shortens the list. CountTextExprs
    // counts across holes; the two together show that ids are dense and nothing is left behind a
    // gap.
    static std::vector<int16_t> TextExprValues()
    {
        std::vector<int16_t> out;
        for (uint16_t id = 1; id < 20; ++id)
            if (TextExprDefExists(id))
                out.push_back(TextExprDef(id).value);
            else
                break;
        return out;
    }
    static int32_t CountTextExprs()
    {
        int32_t count = 0;
        for (uint16_t id = 1; id < 40; ++id)
            count += TextExprDefExists(id) ? 1 : 0;
        return count;
    }
};

TEST_F(DuplicateDefinitions, TwoEqualNewShapesAndAnEqualOldOneAllEndInTheOldOne)
{
    AddShape(1, 21);
    AddShape(2, 22);
    AddShape(3, 21);
    AddShape(4, 21);
    AddShape(5, 25);
    AddMeasureBar(1, 3);
    AddMeasureBar(2, 4);
    AddMeasureBar(3, 5);
    DupMergeContext context;
    // Shapes 3, 4 and 5 count as new. 3 and 4 have font 21 like old shape 1 and go into it; 5 has
    // font 25, stays, and moves down to number 3.
    EXPECT_EQ(MergeDuplicateShapes(context, 3), 0);
    EXPECT_EQ(context.shapesMerged, 2);
    EXPECT_EQ(context.shapesExamined, 3);
    EXPECT_EQ(MeasureBar(1), 1);
    EXPECT_EQ(MeasureBar(2), 1);
    // The bar that named shape 5 has to follow it to 3, a number that belonged to a merged shape
    // before.
    EXPECT_EQ(MeasureBar(3), 3);
    EXPECT_EQ(ShapeFont(3), 25);
    EXPECT_FALSE(ShapeHeaderExists(4));
}

TEST_F(DuplicateDefinitions, ARenumberingMergeLeavesIdsOneToNAndReferencesOnTheSurvivors)
{
    // Values tell the expressions apart: 1 A, 2 B, 3 A, 4 C, 5 B, 6 A.
    const int16_t values[] = {10, 20, 10, 30, 20, 10};
    for (uint16_t id = 1; id <= 6; ++id) {
        AddTextExpr(id, values[id - 1]);
        AddAssign(int16_t(id), int16_t(id), false);
    }
    DupMergeContext context;
    EXPECT_EQ(MergeDuplicateTextExprDefs(context, 1, false), 0);
    // The last id is the highest one before merging, 6, and not the 3 that remain.
    EXPECT_EQ(context.textExpressionLast, 6);
    EXPECT_EQ(context.textExpressionsMerged, 3);
    EXPECT_EQ(TextExprValues(), (std::vector<int16_t>{10, 20, 30}));
    EXPECT_EQ(CountTextExprs(), 3);
    // Survivors 1, 2 and 4 become 1, 2 and 3. The assignment to 4 therefore reads 3, and those to
    // 5 and 6 read 2 and 1.
    const int16_t expected[] = {1, 2, 1, 3, 2, 1};
    for (int16_t m = 1; m <= 6; ++m)
        EXPECT_EQ(AssignedAt(m), expected[m - 1]) << m;
}

TEST_F(DuplicateDefinitions, OnlyCandidatesFromTheFirstNewIdAreMergedAwayAndTheyMayMatchAnyEarlierOne)
{
    // 1 and 2 are equal but both old; 3 is new and equal to them.
    AddTextExpr(1, 10);
    AddTextExpr(2, 10);
    AddTextExpr(3, 10);
    AddAssign(1, 3, false);
    DupMergeContext context;
    // Starting at 3 leaves 2 in place although it equals 1. Expression 3 matches both and goes to
    // the lower one, so two expressions remain.
    MergeDuplicateTextExprDefs(context, 3, false);
    EXPECT_EQ(context.textExpressionsMerged, 1);
    EXPECT_EQ(CountTextExprs(), 2);
    EXPECT_EQ(AssignedAt(1), 1);
}

TEST_F(DuplicateDefinitions, EqualTextExpressionsOnDifferentKeysStayWhenKeptAndLoseTheSecondKeyOtherwise)
{
    for (const bool keep : {true, false}) {
        SCOPED_TRACE(keep);
        TearDown();
        SetUp();
        AddTextExpr(1, 10);
        AddTextExpr(2, 10);
        ASSERT_TRUE(METADYNAM(1, 1).Save('4'));
        ASSERT_TRUE(METADYNAM(2, 1).Save('5'));
        DupMergeContext context;
        MergeDuplicateTextExprDefs(context, 1, keep);
        EXPECT_EQ(CountTextExprs(), keep ? 2 : 1);
        // The survivor's own key is untouched in both rounds.
        EXPECT_EQ(FindExprMetatool(1, true, 0), uint16_t('4'));
        if (keep) {
            EXPECT_EQ(FindExprMetatool(2, true, 0), uint16_t('5'));
        } else {
            // The survivor already has a key, so the merged definition's key is deleted, not
            // moved. The next test covers a survivor without one.
            METADYNAM gone;
            EXPECT_FALSE(gone.Load('5'));
        }
    }
}

TEST_F(DuplicateDefinitions, AMetatoolOfAMergedDefinitionMovesToTheSurvivorAndLaterOnesFollowTheirIds)
{
    AddTextExpr(1, 10);
    AddTextExpr(2, 10);
    AddTextExpr(3, 30);
    ASSERT_TRUE(METADYNAM(2, 1).Save('7'));
    ASSERT_TRUE(METADYNAM(3, 1).Save('8'));
    DupMergeContext context;
    MergeDuplicateTextExprDefs(context, 1, false);
    EXPECT_EQ(TextExprValues(), (std::vector<int16_t>{10, 30}));
    // Expression 1 had no key and inherits '7' from 2. Expression 3 moves down to 2, and '8' has
    // to move with it.
    EXPECT_EQ(FindExprMetatool(1, true, 0), uint16_t('7'));
    EXPECT_EQ(FindExprMetatool(2, true, 0), uint16_t('8'));
}

TEST_F(DuplicateDefinitions, TextRepeatsWithADuplicateBehindAMovedSurvivorStillEndDense)
{
    // 1 A, 2 A, 3 B, 4 A: B moves onto 2, and 4 must go as well.
    const int16_t fonts[] = {4, 4, 7, 4};
    for (uint16_t id = 1; id <= 4; ++id) {
        TextRepeatDef d;
        d.font = fonts[id - 1];
        ASSERT_TRUE(d.Save(id));
    }
    DupMergeContext context;
    MergeDuplicateTextRepeatDefs(context, 1, false);
    // Repeats 2 and 4 are the merged ones. B must also vacate its old id 3, which leaves exactly 1
    // and 2.
    EXPECT_EQ(context.textRepeatsMerged, 2);
    EXPECT_TRUE(TextRepeatDefExists(1));
    ASSERT_TRUE(TextRepeatDefExists(2));
    EXPECT_EQ(TextRepeatDef(2).font, 7);
    EXPECT_FALSE(TextRepeatDefExists(3));
    EXPECT_FALSE(TextRepeatDefExists(4));
}

TEST_F(DuplicateDefinitions, AShapeExpressionWithoutTheMergeFlagIsNeverMerged)
{
    struct Case {
        uint16_t flags;
        int32_t merged;
    };
    // The two stored expressions are identical in both cases, so the flag alone decides whether
    // the second one goes.
    for (const Case c : {Case{0, 0}, Case{kShapeExprMergeable, 1}}) {
        SCOPED_TRACE(c.flags);
        TearDown();
        SetUp();
        AddShape(1, 21);
        ShapeExprDef definition;
        definition.textOrShapeId = 1;
        definition.flag = c.flags;
        ASSERT_TRUE(definition.Save(1));
        ASSERT_TRUE(definition.Save(2));
        DupMergeContext context;
        MergeDuplicateShapeExprDefs(context, 1, false);
        EXPECT_EQ(context.shapeExpressionsMerged, c.merged);
        EXPECT_EQ(ShapeExprDefExists(2), c.merged == 0);
    }
}

TEST_F(DuplicateDefinitions, SuffixesAreComparedFromTheTopAndTheLowestEqualIdWins)
{
    const char symbols[] = {'m', '7', 'm', 'm', '9'};
    for (uint16_t id = 1; id <= 5; ++id)
        ASSERT_GE(SaveChordSuffixRecord(CHSUFFIX{uint8_t(symbols[id - 1]), 0, 0, 0, 0, 0}, id, kChordSuffixAppend),
                  0);
    // One chord per suffix, so each measure shows where its suffix went.
    for (int16_t m = 1; m <= 5; ++m) {
        ChordAssign chord;
        chord.suffix = m;
        ASSERT_TRUE(chord.Save(1, m, 0));
    }
    DupMergeContext context;
    // Candidates are 3, 4 and 5. 3 and 4 are 'm' and both go to 1, not 4 to 3; '9' moves from 5 to
    // 3, while '7' lies below the first candidate and stays 2.
    MergeDuplicateSuffixes(context, 3, 0, 0, 0, false);
    EXPECT_EQ(GetLastChordSuffixID(), 3);
    CHSUFFIX element;
    ASSERT_TRUE(LoadChordSuffixRecord(&element, 3, 0));
    EXPECT_EQ(element.symbol, uint16_t('9'));
    const int16_t expected[] = {1, 2, 1, 1, 3};
    for (int16_t m = 1; m <= 5; ++m) {
        ChordAssign chord;
        ASSERT_TRUE(chord.Load(1, m, 0));
        EXPECT_EQ(chord.suffix, expected[m - 1]) << m;
    }
}

TEST_F(DuplicateDefinitions, TheWholeMergeRunsTheAskedKindsInTurn)
{
    AddTextExpr(1, 10);
    AddTextExpr(2, 10);
    DupMergeContext context;
    // Text expressions are not asked for here, so the equal pair survives; the second call asks
    // for them alone.
    EXPECT_EQ(MergeDuplicateDefinitions(context, false, false, true, true), 0);
    EXPECT_EQ(CountTextExprs(), 2);
    EXPECT_EQ(MergeDuplicateDefinitions(context, false, true, false, false), 0);
    EXPECT_EQ(CountTextExprs(), 1);
    EXPECT_EQ(context.textExpressionsMerged, 1);
}

TEST_F(DuplicateDefinitions, TheCombinedCheckMergesEqualDefinitionsThroughTheInstalledMerger)
{
    // The merger is shared beyond this test, so the earlier one is kept and put back at the end.
    const DefinitionMerger previous = SetDefinitionMerger(nullptr);
    AddTextExpr(1, 10);
    AddTextExpr(2, 10);
    AddTextExpr(3, 20);
    AddAssign(1, 2, false);
    EXPECT_EQ(RunDataCheck(nullptr, false, false, false, true, false, false, false, false), kDefinitionMergerMissing);
    EXPECT_EQ(CountTextExprs(), 3) << "nothing merged without the merger";

    InstallDefinitionMerger();
    EXPECT_EQ(RunDataCheck(nullptr, false, false, false, true, false, false, false, false), OD_STAT_CONTINUE);
    EXPECT_EQ(CountTextExprs(), 2);
    EXPECT_EQ(AssignedAt(1), 1) << "the assignment follows its merged definition";
    DefinitionMergeState state(nullptr);
    // Merging 2 into 1 moved the old 3 down to 2, which frees id 3 for a new equal of expression
    // 1.
    AddTextExpr(3, 10);
    EXPECT_EQ(state.MergeDuplicates(false, true, false, false), OD_STAT_CONTINUE);
    EXPECT_EQ(state.textExprExamined, 3);
    EXPECT_EQ(state.textExprMerged, 1);
    EXPECT_EQ(state.shapeExprExamined, 0);
    SetDefinitionMerger(previous);
}

}  // namespace duplicate_definitions_test
