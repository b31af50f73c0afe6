// Measure expression assignments follow their category staff lists.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "../db/record_access_document.h"
#include "../entry/score_slots.h"
#include "velmar/db/record_access.h"
#include "velmar/entry/show_staff_list.h"
#include "velmar/view/selection_list.h"
#include "velmar/expressions/expression_assign_update.h"
#include "velmar/records/marking_category.h"
#include "velmar/records/meas_expr_assign.h"

namespace expression_assign_update_test {

namespace {

// Tests how measure expression assignments follow a stored staff list. The tests append
// assignments to a measure, run one of the update or lookup functions, then read the records back
// by index, so they see deletions, additions and changed flags alike. Before each test the fixture
// stores list 3, which the grouped assignments and the listed categories refer to. The selection
// tests also use the program's selection list, which has to follow when records vanish and indices
// shift.
constexpr int16_t kMeasure = 1;
constexpr int16_t kList = 3;
constexpr uint16_t kHiddenInParts = 0x0800;
constexpr uint16_t kHiddenInScore = 0x1000;

class ExpressionAssignUpdate : public RecordAccessDocument {
protected:
    void SetUp() override
    {
        InstallRecordAccessHooks();
        RecordAccessDocument::SetUp();
        MakeScoreSlots({1, 2, 3, 4, 5});
        AppendCommonTimeMeasures(2);
        // Score {1, 2}, parts {2, 4}.
        ShowStaffList list(SL_TYPE_CATEGORY);
        // Together the two sub-lists cover the possible memberships: staff 1 is score only, 2 is
        // in both, 4 is parts only, and 3 and 5 are in neither.
        for (int16_t staff : {1, 2})
            list.AddStaffToSubList(ShowStaffList::ScoreListTag(SL_TYPE_CATEGORY), staff);
        for (int16_t staff : {2, 4})
            list.AddStaffToSubList(ShowStaffList::PartListTag(SL_TYPE_CATEGORY), staff);
        ASSERT_EQ(list.Save(kList), kList);
    }

    // Saving at index -1 appends, so the order of Add calls in a test gives the record indices it
    // checks later. The assertion in here ends only this helper, not the calling test.
    static void Add(int16_t staff, int16_t group, int16_t staffList, int16_t expression = 7, int16_t vertOff = 0)
    {
        MEASEXPRASSIGN assign;
        assign.dynumber = expression;
        assign.staffAssign = staff;
        assign.staffGroup = group;
        assign.staffList = staffList;
        assign.vertOff = vertOff;
        ASSERT_GE(assign.Save(kMeasure, -1), 0);
    }
    // Staff -> flag word of every assignment of the measure.
    static std::map<int16_t, uint16_t> Flags()
    {
        // The staff is the key, so two assignments on one staff collapse into the later one. A
        // test that cares about duplicates has to check the count as well.
        std::map<int16_t, uint16_t> out;
        MEASEXPRASSIGN assign;
        for (int16_t index = 0; assign.Load(kMeasure, index); ++index)
            out[assign.staffAssign] = assign.flag;
        return out;
    }
};

TEST_F(ExpressionAssignUpdate, AGroupSpreadsOverItsListAndEachCopyShowsWhereTheListSays)
{
    // A stray copy on staff 5 (in neither sub-list) sits before one on staff 2.
    Add(1, 1, kList, 7, 40);
    // Deleting this record at index 1 moves the staff 2 copy from index 2 to 1, so a loop that
    // steps on after a deletion would skip it.
    Add(5, 1, kList, 7, 40);
    Add(2, 1, kList, 7, 40);
    UpdateAllExprAssigns();
    // Staff 1 is only in the score list and gets 0x0800, staff 2 is in both and gets 0, staff 4 is
    // only in the parts list and gets 0x1000. Staff 5 is absent because its copy was deleted.
    const std::map<int16_t, uint16_t> expected = {{1, kHiddenInParts}, {2, 0}, {4, kHiddenInScore}};
    EXPECT_EQ(Flags(), expected);
    // The added copy is made from the group's leader.
    MEASEXPRASSIGN assign;
    // The test never stored a copy on staff 4, so its offset of 40 can only have come from an
    // existing one.
    for (int16_t index = 0; assign.Load(kMeasure, index); ++index)
        EXPECT_EQ(assign.vertOff, 40);
}

TEST_F(ExpressionAssignUpdate, AssignmentsWithoutAStaffListAreNeverChanged)
{
    Add(5, 0, 0);
    UpdateAllExprAssigns();
    const std::map<int16_t, uint16_t> expected = {{5, 0}};
    EXPECT_EQ(Flags(), expected);
    // The map would hide a second copy on staff 5, so the count is checked too.
    EXPECT_EQ(CountMeasExprAssigns(kMeasure), 1);
}

TEST_F(ExpressionAssignUpdate, TheLeaderIsTheCopyOnTheTopmostStaff)
{
    Add(4, 2, kList, 7, 10);
    Add(2, 2, kList, 7, 20);
    Add(3, 2, kList, 8, 30);
    // The records are on staves 4, 2 and 3, so index 1 is topmost. An expression number of -1
    // accepts any expression of the group.
    EXPECT_EQ(FindGroupLeader(kMeasure, 2, -1, true), 1);
    // Limited to expression 8, the search passes over the higher staff 2 and finds index 2 on
    // staff 3.
    EXPECT_EQ(FindGroupLeader(kMeasure, 2, 8, true), 2);
    // The last argument picks text or shape assignments; the group holds no shapes, so the result
    // is -1, as it is for a group that does not exist.
    EXPECT_EQ(FindGroupLeader(kMeasure, 2, 8, false), -1);
    EXPECT_EQ(FindGroupLeader(kMeasure, 5, -1, true), -1);
}

TEST_F(ExpressionAssignUpdate, MergingKeepsTheFirstListAndAddsTheNewStavesOfTheSecond)
{
    STVLIST<int16_t> a, b, out;
    for (int16_t staff : {3, 1})
        a.Add(staff);
    for (int16_t staff : {1, 4, 3, 2})
        b.Add(staff);
    MergeStaffLists(a, b, out);
    std::vector<int16_t> merged(out.GetItems(), out.GetItems() + out.GetCount());
    // The result is not sorted: 3 and 1 keep the order of the first list, then 4 and 2 follow in
    // the order of the second, whose 1 and 3 are already there.
    EXPECT_EQ(merged, (std::vector<int16_t>{3, 1, 4, 2}));
}

TEST_F(ExpressionAssignUpdate, WithoutAStaffListAGroupedEdgeCopyLandsOnTheScoresEdgeStaff)
{
    const MarkingCategory plain;
    const struct {
        int16_t staffWord;
        // With five staves in the score, -1 stands for the top staff 1 and -2 for the bottom staff
        // 5, while a real staff number such as 3 stays as it is.
        int16_t staff;
    } cases[] = {{-1, 1}, {-2, 5}, {3, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.staffWord);
        MEASEXPRASSIGN assign;
        assign.staffAssign = c.staffWord;
        assign.staffGroup = 2;
        assign.staffList = kList;
        assign.flag = kHiddenInParts;
        ApplyCategoryStaffList(assign, plain, kMeasure);
        EXPECT_EQ(assign.staffAssign, c.staff);
        EXPECT_EQ(assign.staffGroup, 0);
        EXPECT_EQ(assign.staffList, 0);
        EXPECT_EQ(assign.flag, 0);
    }
}

TEST_F(ExpressionAssignUpdate, AStaffListGivesAnUngroupedAssignmentTheNextGroup)
{
    Add(1, 4, kList);
    MarkingCategory listed;
    listed.SetStaffList(kList);
    MEASEXPRASSIGN assign;
    assign.staffAssign = 2;
    ApplyCategoryStaffList(assign, listed, kMeasure);
    EXPECT_EQ(assign.staffList, kList);
    // The highest group stored in the measure is 4, so the new one is 5. The assignment itself has
    // not been saved and does not count.
    EXPECT_EQ(assign.staffGroup, 5);
    // A grouped one keeps its group.
    assign.staffGroup = 2;
    ApplyCategoryStaffList(assign, listed, kMeasure);
    EXPECT_EQ(assign.staffGroup, 2);
}

TEST_F(ExpressionAssignUpdate, TheCategorysListReachesEveryAssignmentOfTheExpressionOfThatKind)
{
    Add(1, 0, 0, 7);
    Add(2, 0, 0, 8);
    MEASEXPRASSIGN shape;
    shape.dynumber = 7;
    // Same number as the text expression but a shape, so only the kind flag keeps it out of the
    // update below.
    shape.staffAssign = 3;
    shape.flag = kExprAssignShape;
    ASSERT_GE(shape.Save(2, -1), 0);
    MarkingCategory listed;
    listed.SetStaffList(kList);
    ApplyCategoryStaffListToAssigns(listed, 7, true);
    MEASEXPRASSIGN assign;
    ASSERT_TRUE(assign.Load(kMeasure, 0));
    EXPECT_EQ(assign.staffList, kList);
    // The measure had no groups yet, so numbering starts at 1.
    EXPECT_EQ(assign.staffGroup, 1);
    ASSERT_TRUE(assign.Load(kMeasure, 1));
    EXPECT_EQ(assign.staffList, 0);
    ASSERT_TRUE(assign.Load(2, 0));
    EXPECT_EQ(assign.staffList, 0);
}

class ExpressionAssignSelection : public ExpressionAssignUpdate {
protected:
    // The selection list outlives the fixture, so items left here would reach the next test.
    void TearDown() override
    {
        ClearSelections();
        ExpressionAssignUpdate::TearDown();
    }
    // An item names its record by measure in the high key and assignment index in the low key.
    static void Select(int16_t measure, int16_t index)
    {
        SELECTIONS* item = GetSelectionAt(NewSelection());
        item->itemKind = kMeasExprAssignTag;
        item->keyHigh = uint16_t(measure);
        item->keyLow = uint16_t(index);
    }
    // Returns the low keys only, so indices of different measures stand side by side.
    static std::vector<int> SelectedIndices()
    {
        std::vector<int> out;
        for (int32_t i = 0; i < GetSelectionCount(); ++i)
            out.push_back(GetSelectionAt(i)->keyLow);
        return out;
    }
};

TEST_F(ExpressionAssignSelection, DeselectingTakesTheItemOutAndMovesTheLaterOnesDown)
{
    ClearSelections();
    Select(kMeasure, 0);
    Select(kMeasure, 2);
    Select(2, 3);
    EXPECT_FALSE(DeselectMeasExprAssign(kMeasure, 1));
    // Index 1 was not selected, so nothing is removed and the later items keep their indices.
    EXPECT_EQ(SelectedIndices(), (std::vector<int>{0, 2, 3}));
    EXPECT_TRUE(DeselectMeasExprAssign(kMeasure, 0));
    // With index 0 gone, the item at 2 in the same measure becomes 1. The 3 belongs to measure 2
    // and stays.
    EXPECT_EQ(SelectedIndices(), (std::vector<int>{1, 3}));
}

TEST_F(ExpressionAssignSelection, ACopyDeletedByTheUpdateLeavesTheSelection)
{
    ClearSelections();
    Add(5, 1, kList);  // in neither sub-list
    Add(1, 1, kList);
    Select(kMeasure, 0);
    Select(kMeasure, 1);
    UpdateMeasureExprAssigns(kMeasure);
    // The copy on staff 1 moved to index 0; the one on staff 4 is parts only
    // and leaves the score's selection.
    EXPECT_EQ(SelectedIndices(), (std::vector<int>{0}));
}

TEST_F(ExpressionAssignUpdate, UngroupedDuplicatesOfAnExpressionGo)
{
    Add(3, 1, kList, 7);
    Add(2, 0, 0, 7);  // the ungrouped leader
    Add(1, 1, kList, 7);
    Add(4, 0, 0, 9);
    Add(5, 0, 0, 7);
    RemoveUngroupedDuplicates(7, true);
    std::vector<std::pair<int16_t, int16_t>> left;
    MEASEXPRASSIGN assign;
    for (int16_t index = 0; assign.Load(kMeasure, index); ++index)
        left.emplace_back(assign.dynumber, assign.staffAssign);
    // The copy on staff 1 is higher but grouped, so the ungrouped one on staff 2 is the one kept.
    // Staves 3, 1 and 5 lose theirs, and expression 9 is not touched.
    EXPECT_EQ(left, (std::vector<std::pair<int16_t, int16_t>>{{7, 2}, {9, 4}}));
    // Shapes of the same id are another expression.
    RemoveUngroupedDuplicates(9, false);
    EXPECT_EQ(CountMeasExprAssigns(kMeasure), 2);
}

}  // namespace

}  // namespace expression_assign_update_test
