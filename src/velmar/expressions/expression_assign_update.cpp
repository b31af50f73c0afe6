#include "velmar/expressions/expression_assign_update.h"

#include "velmar/db/current_state.h"
#include "velmar/db/document_switching.h"
#include "velmar/db/record_access_other.h"
#include "velmar/entry/show_staff_list.h"
#include "velmar/expressions/marking_category.h"
#include "velmar/expressions/meas_expr_assign.h"
#include "velmar/layout/iulist.h"

namespace {

bool ListHolds(const STVLIST<int16_t>& list, int16_t staff)
{
    for (int32_t i = 0; i < list.GetCount(); ++i) {
        if (list.GetItems()[i] == staff)
            return true;
    }
    return false;
}

bool IsTextAssign(const MEASEXPRASSIGN& assign)
{
    return (assign.flag & kExprAssignShape) == 0;
}

}  // namespace

void MergeStaffLists(const STVLIST<int16_t>& a, const STVLIST<int16_t>& b, STVLIST<int16_t>& out)
{
    out = a;
    for (int32_t i = 0; i < b.GetCount(); ++i) {
        if (!ListHolds(out, b.GetItems()[i]))
            out.Add(b.GetItems()[i]);
    }
}

int16_t FindGroupLeader(int16_t measure, int16_t group, int16_t expressionId, bool text)
{
    int16_t leader = -1;
    int16_t leaderSlot = 0;
    MEASEXPRASSIGN assign;
    for (int16_t index = 0; assign.Load(measure, index); ++index) {
        if (assign.staffGroup != group)
            continue;
        if (expressionId != -1 && (assign.dynumber != expressionId || IsTextAssign(assign) != text))
            continue;
        const int16_t slot = GetSlotFromInst(kScoreIUList, assign.GetStaff(kScoreIUList, false));
        if (leader < 0 || (slot > 0 && (leaderSlot <= 0 || slot < leaderSlot))) {
            leader = index;
            leaderSlot = slot;
        }
        if (slot == 1)
            break;
    }
    return leader;
}

void AddMissingGroupStaves(const MEASEXPRASSIGN& leader, const STVLIST<int16_t>& staves, int16_t measure)
{
    STVLIST<int16_t> present;
    MEASEXPRASSIGN assign;
    for (int16_t index = 0; assign.Load(measure, index); ++index) {
        if (assign.staffList == leader.staffList && assign.staffGroup == leader.staffGroup)
            present.Add(assign.staffAssign);
    }
    for (int32_t i = 0; i < staves.GetCount(); ++i) {
        const int16_t staff = staves.GetItems()[i];
        if (ListHolds(present, staff))
            continue;
        MEASEXPRASSIGN copy = leader;
        copy.staffAssign = staff;
        copy.Save(measure, -1);
        present.Add(staff);
    }
}

// No item selection is held by the program yet, so a copy that leaves the
// view or is deleted needs no selection taken out.
void UpdateMeasureExprAssigns(int16_t measure)
{
    STVLIST<int16_t> expanded;
    MEASEXPRASSIGN assign;
    for (int16_t index = 0; assign.Load(measure, index);) {
        if (assign.staffList == 0) {
            ++index;
            continue;
        }
        ShowStaffList list(SL_TYPE_CATEGORY, assign.staffList, false);
        const STVLIST<int16_t>* scoreMembers = list.GetSubList(ShowStaffList::ScoreListTag(SL_TYPE_CATEGORY));
        const STVLIST<int16_t>* partMembers = list.GetSubList(ShowStaffList::PartListTag(SL_TYPE_CATEGORY));
        const STVLIST<int16_t> none;
        const STVLIST<int16_t>& score = scoreMembers ? *scoreMembers : none;
        const STVLIST<int16_t>& parts = partMembers ? *partMembers : none;
        if (!ListHolds(expanded, assign.staffGroup)) {
            const int16_t leaderIndex = FindGroupLeader(measure, assign.staffGroup, -1, true);
            MEASEXPRASSIGN leader;
            if (leaderIndex >= 0 && leader.Load(measure, leaderIndex)) {
                STVLIST<int16_t> staves;
                MergeStaffLists(score, parts, staves);
                AddMissingGroupStaves(leader, staves, measure);
            }
            expanded.Add(assign.staffGroup);
        }
        const bool inScore = ListHolds(score, assign.staffAssign);
        const bool inParts = ListHolds(parts, assign.staffAssign);
        if (!inScore && !inParts) {
            // The next assignment moves into this index.
            if (!DeleteMeasExprAssign(measure, index))
                ++index;
            continue;
        }
        assign.flag = uint16_t(assign.flag & ~(kExprAssignHiddenInParts | kExprAssignHiddenInScore));
        if (!inParts)
            assign.flag |= kExprAssignHiddenInParts;
        if (!inScore)
            assign.flag |= kExprAssignHiddenInScore;
        assign.Save(measure, index);
        ++index;
    }
}

void UpdateAllExprAssigns()
{
    STVLIST<uint16_t> measures;
    if (!CollectOtherCmpers(kMeasExprAssignTag, 1, 0x7FFF, measures))
        return;
    for (int32_t i = 0; i < measures.GetCount(); ++i)
        UpdateMeasureExprAssigns(int16_t(measures.GetItems()[i]));
}

void ApplyCategoryStaffList(MEASEXPRASSIGN& assign, const MarkingCategory& category, int16_t measure)
{
    const int16_t list = category.GetUsesStaffList() ? category.GetStaffList() : int16_t(0);
    assign.staffList = list;
    if (list == 0)
        assign.flag = uint16_t(assign.flag & ~(kExprAssignHiddenInParts | kExprAssignHiddenInScore));
    if (list != 0 && assign.staffGroup == 0) {
        assign.staffGroup = GetNextGroupNumber(measure);
        return;
    }
    if (list == 0 && assign.staffGroup > 0) {
        assign.staffGroup = 0;
        if (assign.staffAssign == -1 || assign.staffAssign == -2) {
            // The symbolic staff becomes a real one, as the score lists it.
            const int16_t current = GetCurrentRecordPartID();
            if (current != 0)
                SetCurrentPartID(0, false);
            const int16_t staff = assign.GetStaff(kScoreIUList, false);
            if (current != 0)
                SetCurrentPartID(current, false);
            if (staff > 0)
                assign.staffAssign = staff;
        }
    }
}
