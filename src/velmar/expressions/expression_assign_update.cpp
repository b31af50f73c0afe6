/*
 * Brings measure expression assignments back in line with the staff lists and categories they
 * follow. For each measure, a group's leader is picked and copied to the listed staves that lack a
 * copy, then the copies are walked to delete strays and set the hidden flags. Assignments are
 * addressed by their index within the measure, so a deletion moves later ones down and the loops
 * here are ordered around that. Selection entries hold the same indices and are updated along with
 * the deletions. Other functions apply a changed category to its expression's assignments, or
 * reduce an expression's assignments in a measure to one leader.
 */
#include "velmar/expressions/expression_assign_update.h"

#include "velmar/reports/staff_tracker_find.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/view/selection_list.h"
#include "velmar/db/current_state.h"
#include "velmar/db/record_access_other.h"
#include "velmar/entry/first_staff_slot.h"
#include "velmar/entry/show_staff_list.h"
#include "velmar/records/marking_category.h"
#include "velmar/records/meas_expr_assign.h"
#include "velmar/layout/iulist.h"
#include "velmar/records/mspec.h"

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

// The score's first or last notated staff, read as the score sees it.
int16_t ScoreEdgeStaff(bool last)
{
    // The part is switched to the score for the lookups and must be put back before returning,
    // since other code reads the same global. Slots count from 1, so the slot count is also the
    // last slot.
    const uint16_t savedPart = CurrentPartID;
    CurrentPartID = 0;
    const int32_t slot = last ? CountInstSlots(kScoreIUList) : GetFirstStaffSlot(kScoreIUList);
    const int16_t staff = GetInstFromSlot(kScoreIUList, slot);
    CurrentPartID = savedPart;
    return staff;
}

}  // namespace

void MergeStaffLists(const STVLIST<int16_t>& a, const STVLIST<int16_t>& b, STVLIST<int16_t>& out)
{
    // The result must not be the same object as b, because this assignment would overwrite b
    // before it is read. Testing against the growing result also drops repeats within b: {1, 3}
    // and {3, 2, 2} give {1, 3, 2}.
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
        // A slot of 0 or less means the staff has no place in the score list. Such an assignment
        // can lead only until one with a real slot turns up: slots 0, 4, 2 make the third one
        // leader. The strict comparison keeps the earlier index on a tie.
        if (leader < 0 || (slot > 0 && (leaderSlot <= 0 || slot < leaderSlot))) {
            leader = index;
            leaderSlot = slot;
        }
        // No slot can come before 1, so the search can end here.
        if (slot == 1)
            break;
    }
    return leader;
}

void AddMissingGroupStaves(const MEASEXPRASSIGN& leader, const STVLIST<int16_t>& staves, int16_t measure)
{
    // The staves already covered are collected before anything is appended. With copies on staves
    // 1 and 3 and a list of 1, 2, 3, 4, new ones are made for 2 and 4.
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
        // Index -1 appends, so the indices of existing assignments stay valid for a caller that is
        // walking the measure.
        copy.Save(measure, -1);
        // Noting the new staff keeps a repeated staff in the list from getting two copies.
        present.Add(staff);
    }
}

void UpdateMeasureExprAssigns(int16_t measure)
{
    STVLIST<int16_t> expanded;
    MEASEXPRASSIGN assign;
    // The index is advanced in the body because a deletion brings the next assignment into the
    // same place. Copies appended during the walk are reached later in this loop and get their
    // flags there.
    for (int16_t index = 0; assign.Load(measure, index);) {
        if (assign.staffList == 0) {
            ++index;
            continue;
        }
        ShowStaffList list(SL_TYPE_CATEGORY, assign.staffList, false);
        const STVLIST<int16_t>* scoreMembers = list.GetSubList(ShowStaffList::ScoreListTag(SL_TYPE_CATEGORY));
        const STVLIST<int16_t>* partMembers = list.GetSubList(ShowStaffList::PartListTag(SL_TYPE_CATEGORY));
        // The empty list stands in for a missing score or part list. If both are missing or empty,
        // the group's copies all count as strays and are deleted.
        const STVLIST<int16_t> none;
        const STVLIST<int16_t>& score = scoreMembers ? *scoreMembers : none;
        const STVLIST<int16_t>& parts = partMembers ? *partMembers : none;
        // Each group is expanded once, at its first copy, and before that copy can be deleted. A
        // group whose one copy sits on an unlisted staff thus still passes its content to the
        // listed staves.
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
            // The next assignment moves into this index; a delete that
            // removed nothing must not hold the walk at the same index.
            const bool deleted = DeleteMeasExprAssignAndUpdate(measure, index);
            DeselectMeasExprAssign(measure, index);
            if (!deleted)
                ++index;
            continue;
        }
        // Both hidden bits are cleared first so that old marks do not remain. A staff in the score
        // list but not the parts list ends up with just the hidden-in-parts bit.
        assign.flag = uint16_t(assign.flag & ~(kExprAssignHiddenInParts | kExprAssignHiddenInScore));
        if (!inParts)
            assign.flag |= kExprAssignHiddenInParts;
        if (!inScore)
            assign.flag |= kExprAssignHiddenInScore;
        assign.Save(measure, index);
        // An assignment hidden in the view now open, score or part, should not stay selected
        // there.
        const bool shownHere = GetCurrentRecordPartID() == 0 ? inScore : inParts;
        if (!shownHere)
            DeselectMeasExprAssign(measure, index);
        ++index;
    }
}

void UpdateAllExprAssigns()
{
    STVLIST<uint16_t> measures;
    // The measure numbers are gathered before any update, so adding and deleting assignments does
    // not disturb this walk. The upper bound 0x7FFF keeps each number within int16_t.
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
    // An assignment that already has a group keeps it when its list changes, so copies that belong
    // together stay together.
    if (list != 0 && assign.staffGroup == 0) {
        assign.staffGroup = GetNextGroupNumber(measure);
        return;
    }
    if (list == 0 && assign.staffGroup > 0) {
        assign.staffGroup = 0;
        // The values -1 and -2 stand for the top and bottom staff and are turned into real staff
        // numbers once the assignment no longer follows a list.
        if (assign.staffAssign == -1)
            assign.staffAssign = ScoreEdgeStaff(false);
        else if (assign.staffAssign == -2)
            assign.staffAssign = ScoreEdgeStaff(true);
    }
}

void ApplyCategoryStaffListToAssigns(const MarkingCategory& category, int16_t expressionId, bool text)
{
    int16_t measure = 0;
    int16_t index = 0;
    MEASEXPRASSIGN assign;
    // The find call moves measure and index forward itself, so skipping an assignment still makes
    // progress.
    while (FindMeasExprAssign(measure, index)) {
        if (!assign.Load(measure, index) || assign.dynumber != expressionId || IsTextAssign(assign) != text)
            continue;
        ApplyCategoryStaffList(assign, category, measure);
        assign.Save(measure, index);
    }
}

bool DeselectMeasExprAssign(int16_t measure, int16_t index)
{
    auto isAssign = [measure](const SELECTIONS* item) {
        return item && item->itemKind == kMeasExprAssignTag && item->keyHigh == uint16_t(measure);
    };
    int32_t found = -1;
    for (int32_t i = 0; i < GetSelectionCount(); ++i) {
        const SELECTIONS* item = GetSelectionAt(i);
        if (isAssign(item) && item->keyLow == uint16_t(index)) {
            found = i;
            break;
        }
    }
    // The selection is changed only when the assignment is selected and its measure record loads;
    // otherwise the answer is false.
    MSPEC spec;
    if (found < 0 || !spec.Load(measure))
        return false;
    RemoveSelectionAt(found);
    for (int32_t i = 0; i < GetSelectionCount(); ++i) {
        SELECTIONS* item = GetSelectionAt(i);
        if (isAssign(item) && int16_t(item->keyLow) > index)
            --item->keyLow;
    }
    return true;
}

void DeleteCollectedAssigns(int16_t measure, STVLIST<int16_t>& indices, int16_t expressionId)
{
    IMTREPORTLIST* trackers = GetCurrentTrackerList();
    const IULIST score(kScoreIUList);
    // The indices must be in ascending order, as they are deleted from the end. With 2 and 5,
    // removing 5 first leaves 2 valid, while the other order would shift 5 to 4.
    for (int32_t i = indices.GetCount() - 1; i >= 0; --i) {
        const int16_t index = indices.GetItems()[i];
        DeleteMeasExprAssign(measure, index);
        DeselectMeasExprAssign(measure, index);
        if (!trackers)
            continue;
        // Expression reports are removed from each score staff's tracker for the measure, and
        // staves without a tracker are passed over. Without a current tracker list this step is
        // skipped.
        for (int16_t slot = 1; slot <= score.CountSlots(); ++slot) {
            const int32_t tracker = FindStaffTracker(score.GetInstFromSlot(slot), measure, nullptr);
            if (tracker >= 0)
                trackers->RemoveExpressionReport(tracker, index, expressionId);
        }
    }
    indices.SetCount(0);
}

void RemoveUngroupedDuplicates(int16_t expressionId, bool text)
{
    STVLIST<uint16_t> measures;
    if (!CollectOtherCmpers(kMeasExprAssignTag, 1, 0x7FFF, measures))
        return;
    for (int32_t m = 0; m < measures.GetCount(); ++m) {
        const int16_t measure = int16_t(measures.GetItems()[m]);
        // Group 0 holds the assignments that belong to no group. The one on the topmost score
        // staff is kept, and a measure without such an assignment is left alone.
        const int16_t leader = FindGroupLeader(measure, 0, expressionId, text);
        if (leader < 0)
            continue;
        STVLIST<int16_t> collected;
        MEASEXPRASSIGN assign;
        for (int16_t index = 0; assign.Load(measure, index); ++index) {
            if (index != leader && assign.dynumber == expressionId && IsTextAssign(assign) == text)
                collected.Add(index);
        }
        DeleteCollectedAssigns(measure, collected, expressionId);
    }
}
