// Deleting and copying placed expressions: a deleted group copy takes every
// copy of its group with it, hidden ones included, and leaves neither the
// measure's flag nor reports behind; the later handles move down; copies go
// to other staves of the system but never from a group, and a staff list
// leaves copies exactly on its staves.
#include <gtest/gtest.h>

#include <algorithm>

#include "expression_editing_document.h"
#include "stv/markingtools/expression_copying.h"
#include "stv/markingtools/expression_deleting.h"
#include "stv/markingtools/expression_keys.h"

namespace expression_deleting_test {

namespace {

// Tests the commands that delete, copy and reassign the marked expressions. Each test places
// expressions with Drawn, marks one handle with MarkOnly, runs a command and reads back the stored
// assignments, in places also the flag, the reports, the handles and the number of undo steps. The
// staff list command asks a dialog function, which the tests replace by canned answers. That
// function outlives a test, so it is taken away before the document is torn down.
class ExpressionDeletion : public ExpressionEditingDocument {
protected:
    void TearDown() override
    {
        SetAssignStavesDialog(nullptr);
        ExpressionEditingDocument::TearDown();
    }
    static std::vector<int16_t> StavesOf(int16_t measure)
    {
        // The staves are sorted, so the order of storage does not matter, but duplicates stay: a
        // second copy on staff 2 would give {1, 2, 2} and fail the comparison.
        std::vector<int16_t> staves;
        for (const MEASEXPRASSIGN& assign : Stored(measure))
            staves.push_back(assign.staffAssign);
        std::sort(staves.begin(), staves.end());
        return staves;
    }
};

constexpr int16_t kTwoStavesList = 5;

int32_t AnswerOneAndThree(int16_t* list)
{
    *list = kTwoStavesList;
    // The command takes 1 as a confirmation; the list number goes out through the pointer.
    return 1;
}

int32_t AnswerCancel(int16_t* list)
{
    *list = kTwoStavesList;
    // The list is filled in here too, so the command has to go by the returned 2 and not by
    // whether a list was given.
    return 2;
}

}  // namespace

TEST_F(ExpressionDeletion, DeletingOneCopyDeletesTheWholeGroupAndLeavesNoFlagOrReports)
{
    Drawn(1, 2, kGroupText, 800, 0, kExprAssignHiddenInParts, 4);
    Drawn(2, 2, kGroupText, 800, 0, 0, 4);
    Drawn(3, 2, kGroupText, 800, 0, kExprAssignHiddenInScore, 4);  // no handle in the score
    Drawn(1, 3, kGroupText, 1400, 0, 0, 4);  // the same id in another measure
    ASSERT_TRUE(HasExpressionFlag(2));
    // Only the staff 2 copy is marked; the other two can go only through the group id 4 they share
    // with it.
    ASSERT_NE(MarkOnly(2, 2), nullptr);
    ASSERT_EQ(HandleOf(3, 2), nullptr);
    // The step count is taken after the placing, so the later difference belongs to the deletion
    // alone.
    const int32_t steps = HistorySize();
    DeleteSelectedExpressions();
    EXPECT_TRUE(Stored(2).empty()) << "all three copies";
    EXPECT_FALSE(HasExpressionFlag(2)) << "the emptied measure loses its flag";
    for (int16_t staff = 1; staff <= kStaves; ++staff)
        EXPECT_TRUE(Reports(staff, 2).empty()) << "no report of a copy stays on staff " << staff;
    EXPECT_EQ(Stored(3).size(), 1u) << "another measure's group stays";
    EXPECT_EQ(HandleOf(2, 2), nullptr);
    EXPECT_EQ(HistorySize(), steps + 1) << "one undo step";
    // A count of zero means that the deletion closed every undo level it opened.
    EXPECT_EQ(UndoNestingStack.GetCount(), 0);
}

TEST_F(ExpressionDeletion, TheMeasureFlagGoesWithTheLastExpressionOnly)
{
    struct Case {
        int16_t placed;
        bool flagAfter;
    };
    const Case cases[] = {{1, false}, {2, true}};
    int16_t measure = 1;
    // Each case uses a measure of its own. The first places one expression in measure 1 and ends
    // with none; the second places two in measure 2 and ends with one, which must keep the flag.
    for (const Case& c : cases) {
        for (int16_t i = 0; i < c.placed; ++i)
            Drawn(1, measure, kBeatText, 200 + 600 * (measure - 1) + 100 * i, 1024 * i);
        ASSERT_NE(MarkOnly(1, measure, 0), nullptr);
        DeleteSelectedExpressions();
        EXPECT_EQ(HasExpressionFlag(measure), c.flagAfter) << c.placed << " placed";
        EXPECT_EQ(Stored(measure).size(), size_t(c.placed - 1));
        ++measure;
    }
}

TEST_F(ExpressionDeletion, TheLaterHandlesOfTheMeasureMoveDownOneIncidence)
{
    // Incidence i sits at position 1024 * i, so the position tells later which record moved: with
    // incidence 1 gone, 0, 2048 and 3072 remain.
    for (int16_t i = 0; i < 4; ++i)
        Drawn(1, 1, kBeatText, 150 + 100 * i, 1024 * i);
    ASSERT_NE(MarkOnly(1, 1, 1), nullptr);
    DeleteSelectedExpressions();
    std::vector<int16_t> incis;
    // For an expression handle staffWord holds the incidence, so a handle that was not renumbered
    // would show up here as 3.
    for (SELECTIONS* item = NextSelection(nullptr, false, true); item; item = NextSelection(item, false, true))
        if (item->itemKind == kExpressionHandleKind && item->measure == 1)
            incis.push_back(item->staffWord);
    std::sort(incis.begin(), incis.end());
    EXPECT_EQ(incis, (std::vector<int16_t>{0, 1, 2}));
    const std::vector<MEASEXPRASSIGN> left = Stored(1);
    ASSERT_EQ(left.size(), 3u);
    EXPECT_EQ(left[1].GetMeasurePos(), 2048) << "inci 2 became 1";
}

TEST_F(ExpressionDeletion, CopyingUpFromTheFirstStaffChangesNothingAndDownCopiesOnce)
{
    Drawn(1, 2, kBeatText, 800, 1024);
    ASSERT_NE(MarkOnly(1, 2), nullptr);
    const int32_t steps = HistorySize();
    // Staff 1 has no staff above it, so the command must not even open an undo step.
    CopySelectedToAdjacentStaves(int32_t(kExprKeyUp));
    EXPECT_EQ(StavesOf(2), (std::vector<int16_t>{1}));
    EXPECT_EQ(HistorySize(), steps) << "nothing to undo";
    CopySelectedToAdjacentStaves(int32_t(kExprKeyDown));
    EXPECT_EQ(StavesOf(2), (std::vector<int16_t>{1, 2}));
    CopySelectedToAdjacentStaves(int32_t(kExprKeyDown));
    EXPECT_EQ(StavesOf(2), (std::vector<int16_t>{1, 2})) << "the second copy finds the first";
    // The End key fills all staves below; staff 2 already has its copy and must not get another.
    CopySelectedToAdjacentStaves(int32_t(kExprKeyEnd));
    EXPECT_EQ(StavesOf(2), (std::vector<int16_t>{1, 2, 3, 4}));
}

TEST_F(ExpressionDeletion, AGroupMemberIsNeverCopied)
{
    Drawn(1, 2, kGroupText, 800, 0, 0, 4);
    ASSERT_NE(MarkOnly(1, 2), nullptr);
    CopySelectedToAdjacentStaves(int32_t(kExprKeyDown));
    CopySelectedToAllStaves();
    EXPECT_EQ(StavesOf(2), (std::vector<int16_t>{1}));
}

TEST_F(ExpressionDeletion, AStaffListLeavesCopiesOnItsStavesOnlyAndACancelChangesNothing)
{
    ShowStaffList list(SL_TYPE_EXPRESSION);
    // The list holds staves 1 and 3 while the expression stands on staff 2, so a confirmation must
    // also remove the original.
    for (int16_t staff : {1, 3})
        list.AddStaffToSubList(ShowStaffList::ScoreListTag(SL_TYPE_EXPRESSION), staff);
    ASSERT_EQ(list.Save(kTwoStavesList), kTwoStavesList);
    Drawn(2, 2, kBeatText, 800, 1024);
    ASSERT_NE(MarkOnly(2, 2), nullptr);

    const int32_t steps = HistorySize();
    SetAssignStavesDialog(&AnswerCancel);
    AssignSelectedToStaffList(0, nullptr);
    EXPECT_EQ(StavesOf(2), (std::vector<int16_t>{2}));
    EXPECT_EQ(HistorySize(), steps);

    SetAssignStavesDialog(&AnswerOneAndThree);
    AssignSelectedToStaffList(0, nullptr);
    EXPECT_EQ(StavesOf(2), (std::vector<int16_t>{1, 3}));
    // The staff changes but the beat does not: both copies keep position 1024.
    for (const MEASEXPRASSIGN& copy : Stored(2))
        EXPECT_EQ(copy.GetMeasurePos(), 1024);
}

}  // namespace expression_deleting_test
