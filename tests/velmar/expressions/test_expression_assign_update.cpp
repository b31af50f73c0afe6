// Measure expression assignments follow their category staff lists.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "../db/record_access_document.h"
#include "../entry/score_slots.h"
#include "velmar/db/record_access.h"
#include "velmar/entry/show_staff_list.h"
#include "velmar/expressions/expression_assign_update.h"
#include "velmar/expressions/meas_expr_assign.h"

namespace expression_assign_update_test {

namespace {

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
        for (int16_t staff : {1, 2})
            list.AddStaffToSubList(ShowStaffList::ScoreListTag(SL_TYPE_CATEGORY), staff);
        for (int16_t staff : {2, 4})
            list.AddStaffToSubList(ShowStaffList::PartListTag(SL_TYPE_CATEGORY), staff);
        ASSERT_EQ(list.Save(kList), kList);
    }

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
    Add(5, 1, kList, 7, 40);
    Add(2, 1, kList, 7, 40);
    UpdateAllExprAssigns();
    const std::map<int16_t, uint16_t> expected = {{1, kHiddenInParts}, {2, 0}, {4, kHiddenInScore}};
    EXPECT_EQ(Flags(), expected);
    // The added copy is made from the group's leader.
    MEASEXPRASSIGN assign;
    for (int16_t index = 0; assign.Load(kMeasure, index); ++index)
        EXPECT_EQ(assign.vertOff, 40);
}

TEST_F(ExpressionAssignUpdate, AssignmentsWithoutAStaffListAreNeverChanged)
{
    Add(5, 0, 0);
    UpdateAllExprAssigns();
    const std::map<int16_t, uint16_t> expected = {{5, 0}};
    EXPECT_EQ(Flags(), expected);
    EXPECT_EQ(CountMeasExprAssigns(kMeasure), 1);
}

TEST_F(ExpressionAssignUpdate, TheLeaderIsTheCopyOnTheTopmostStaff)
{
    Add(4, 2, kList, 7, 10);
    Add(2, 2, kList, 7, 20);
    Add(3, 2, kList, 8, 30);
    EXPECT_EQ(FindGroupLeader(kMeasure, 2, -1, true), 1);
    EXPECT_EQ(FindGroupLeader(kMeasure, 2, 8, true), 2);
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
    EXPECT_EQ(merged, (std::vector<int16_t>{3, 1, 4, 2}));
}

}  // namespace

}  // namespace expression_assign_update_test
