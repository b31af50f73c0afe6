// The expression tool's click: the metatool key held down picks the
// expression, which is placed at the beat under the click and selected.
#include <gtest/gtest.h>

#include "../tools/chord_tool_document.h"
#include <vector>

#include "stv/markingtools/expression_copying.h"
#include "stv/markingtools/expression_selection.h"
#include "stv/markingtools/expression_tool.h"
#include "velmar/records/expression_defs.h"
#include "velmar/records/meas_expr_assign.h"
#include "velmar/expressions/metatools.h"
#include "velmar/layout/instused.h"
#include "velmar/layout/iulist.h"
#include "velmar/layout/view_mode.h"


namespace expression_tool_test {

namespace {

// Number of the text definition the tests place. Definitions are saved under an unsigned number
// while metatools and assignments hold a signed one, hence the casts.
constexpr uint16_t kForte = 6;

// Stores one text definition and a metatool on the key F that names it. Both records are needed,
// because a key resolves only while its definition can still be found.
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
    // The outputs are checked only after the successful lookup. The later calls reuse the same
    // variables, and only their return value counts.
    int16_t id = 0;
    bool text = false;
    ASSERT_TRUE(GetExpressionMetatool('F', &id, &text));
    EXPECT_EQ(id, int16_t(kForte));
    EXPECT_TRUE(text);
    EXPECT_FALSE(GetExpressionMetatool('G', &id, &text)) << "a key without a metatool";
    EXPECT_FALSE(GetExpressionMetatool(0, &id, &text));
    // The key H has a metatool record, but nothing is stored as definition 40. The lookup must
    // check the definition too, or a click would place an expression that does not exist.
    ASSERT_TRUE(METADYNAM(40, 1).Save('H'));
    EXPECT_FALSE(GetExpressionMetatool('H', &id, &text)) << "a metatool whose definition is gone";
}

TEST_F(ExpressionToolClicks, AClickWithoutAMetatoolKeyPlacesNothing)
{
    // No answering dialog is installed in this fixture, so neither a click without a key nor one
    // with the unassigned key G can produce an expression.
    TM_MOUSECLICK_DATA click = ClickData(DeviceAt(kUpperStaff, 2, 2048));
    click.heldKey = 0;
    const int32_t steps = HistorySize();
    EXPECT_FALSE(tool.OnMouseDown(click));
    click.heldKey = 'G';
    EXPECT_FALSE(tool.OnMouseDown(click));
    MEASEXPRASSIGN assign;
    // Index 0 is where the first assignment of measure 2 would be, so a failed load there means
    // nothing was stored.
    EXPECT_FALSE(assign.Load(2, 0));
    EXPECT_EQ(HistorySize(), steps);
}

}  // namespace expression_tool_test

namespace expression_tool_test {

namespace {

// What the next dialog call answers. An expressionId of 0, as SetUp leaves it, stands for Cancel.
// These are file variables because the dialog hook is a plain function without a place for user
// data.
ExpressionChoice DialogAnswer;
bool DialogShown = false;
bool DialogPreselectedText = false;

bool AnswerDialog(ExpressionChoice* choice)
{
    DialogShown = true;
    // The preselected kind must be noted before the answer overwrites the choice, which is both
    // input and output.
    DialogPreselectedText = choice->isText;
    if (DialogAnswer.expressionId == 0)
        return false;
    *choice = DialogAnswer;
    return true;
}

// Adds what a real placement needs on top of the metatool: both staves in the score's staff list,
// a tracker list with every cell of both staves, and an answering dialog. The answer and the shown
// flag are reset for each test, since they outlive the fixture.
class ExpressionToolPlacing : public ExpressionToolClicks {
protected:
    void SetUp() override
    {
        ExpressionToolClicks::SetUp();
        for (int16_t staff : {kUpperStaff, kLowerStaff}) {
            INSTUSED slot;
            slot.inst = staff;
            slot.separ = staff == kUpperStaff ? 0 : -300;
            ASSERT_GE(CreateOtherRecords(kInstUsedTag, kScoreIUList, 2, &slot), 0);
        }
        // The cells in the program's order, by measure, in a scroll view (a
        // click needs no page under it).
        for (int16_t m = 1; m <= kMeasures; ++m)
            for (int16_t staff : {kUpperStaff, kLowerStaff}) {
                // The measure loop is the outer one, so both staves of measure 1 come before those
                // of measure 2. The slot equals the staff number because the two staves were
                // stored in that order.
                IMTRACKER cell = MakeTracker(staff, m);
                cell.slot = staff;
                byMeasure.InsertTracker(cell);
            }
        byMeasure.SetViewMode(kScrollViewMode);
        SetCurrentTrackerList(&byMeasure);
        DialogAnswer = ExpressionChoice();
        DialogShown = false;
        SetExpressionSelectionDialog(&AnswerDialog);
    }
    void TearDown() override
    {
        SetExpressionSelectionDialog(nullptr);
        // The current list still points at a member of this fixture. It is set back to the base's
        // list before the base is taken down and before the member is destroyed.
        SetCurrentTrackerList(&trackers);
        ExpressionToolClicks::TearDown();
    }
    IMTREPORTLIST byMeasure;
    // Collects the assignments of a measure from index 0 up to the first index that does not load,
    // at most 20. It relies on indexes without gaps: an assignment behind a gap would not be seen.
    static std::vector<MEASEXPRASSIGN> Stored(int16_t measure)
    {
        std::vector<MEASEXPRASSIGN> found;
        for (int16_t i = 0; i < 20; ++i) {
            MEASEXPRASSIGN assign;
            if (!assign.Load(measure, i))
                break;
            found.push_back(assign);
        }
        return found;
    }
    static int32_t MarkedHandles()
    {
        int32_t n = 0;
        for (SELECTIONS* item = NextSelection(nullptr, true, true); item; item = NextSelection(item, true, true))
            n += item->itemKind == kExpressionHandleKind ? 1 : 0;
        return n;
    }
};

}  // namespace

TEST_F(ExpressionToolPlacing, AClickWithTheMetatoolKeyPlacesItsExpressionAtTheBeatUnderTheClick)
{
    TM_MOUSECLICK_DATA click = ClickData(DeviceAt(kUpperStaff, 2, 2048));
    click.heldKey = 'F';
    const int32_t steps = HistorySize();
    EXPECT_TRUE(tool.OnMouseDown(click));
    EXPECT_FALSE(DialogShown) << "the key names the expression";
    const std::vector<MEASEXPRASSIGN> stored = Stored(2);
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].dynumber, int16_t(kForte));
    EXPECT_EQ(stored[0].staffAssign, kUpperStaff);
    // A quarter is 1024, so 2048 lies two quarters into the measure.
    EXPECT_EQ(stored[0].GetMeasurePos(), 2048) << "beat 3";
    EXPECT_EQ(HistorySize(), steps + 1) << "one undo step";
    // An open undo group would remain on this stack and swallow later edits into the same step, so
    // it must be empty again after the click.
    EXPECT_EQ(UndoNestingStack.GetCount(), 0);
}

TEST_F(ExpressionToolPlacing, WithoutAKeyTheDialogChoosesAndItsStaffChoiceIsPartOfTheSameStep)
{
    // Cancelled: nothing, and the dialog was offered the text kind.
    TM_MOUSECLICK_DATA click = ClickData(DeviceAt(kUpperStaff, 2, 1024));
    click.heldKey = 0;
    const int32_t steps = HistorySize();
    // The answer is still the empty one from SetUp, so AnswerDialog reports a cancel.
    EXPECT_FALSE(tool.OnMouseDown(click));
    EXPECT_TRUE(DialogShown);
    EXPECT_TRUE(DialogPreselectedText);
    EXPECT_TRUE(Stored(2).empty());
    EXPECT_EQ(HistorySize(), steps);

    // Chosen for every staff: the placement and its copy are one step.
    DialogAnswer.expressionId = int16_t(kForte);
    DialogAnswer.isText = true;
    // With -1 the placed expression is copied to the other staves after the placement. Both
    // changes have to run inside one undo group, otherwise the history would grow by two.
    DialogAnswer.staffChoice = -1;
    EXPECT_TRUE(tool.OnMouseDown(click));
    const std::vector<MEASEXPRASSIGN> stored = Stored(2);
    ASSERT_EQ(stored.size(), 2u) << "placed on the clicked staff and copied to the other";
    EXPECT_EQ(stored[0].staffAssign, kUpperStaff);
    EXPECT_EQ(stored[1].staffAssign, kLowerStaff);
    EXPECT_EQ(stored[1].GetMeasurePos(), stored[0].GetMeasurePos());
    // The two records differ in their staff and still count as the same assignment. The copy
    // relies on this to recognise one that is already there.
    EXPECT_TRUE(SameAssignment(stored[0], stored[1], true));
    EXPECT_EQ(HistorySize(), steps + 1) << "one undo step for both";
    EXPECT_EQ(UndoNestingStack.GetCount(), 0);

    // Copying again finds the copy: no third assignment.
    MEASEXPRASSIGN first = stored[0];
    // The result is true although nothing is added: it tells that the staff has the assignment,
    // not that a record was made. The count of 2 below is what proves that no duplicate arose.
    EXPECT_TRUE(CopyAssignmentToStaff(kLowerStaff, 2, first));
    EXPECT_EQ(Stored(2).size(), 2u);
    first.staffList = 3;
    EXPECT_FALSE(CopyAssignmentToStaff(kLowerStaff, 2, first)) << "a group's assignment is never copied";
    // Staff 0 is no staff a copy can stand on, so the call refuses it even for an assignment that
    // could be copied.
    EXPECT_FALSE(CopyAssignmentToStaff(0, 2, stored[0]));
}

}  // namespace expression_tool_test
