#include "stv/markingtools/expression_copying.h"

#include "stv/markingtools/expression_attachment_line.h"
#include "stv/markingtools/expression_placing.h"
#include "stv/markingtools/expression_selection.h"
#include "velmar/entry/show_staff_list.h"
#include "velmar/expressions/meas_expr_assign.h"
#include "velmar/layout/instused.h"
#include "velmar/layout/iulist.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/view/selection_list.h"

namespace {

constexpr int16_t kMaxAssignmentsWalked = 0x7FFF;

void MarkHandleOf(int16_t staff, int16_t measure, int16_t inci)
{
    for (SELECTIONS* item = NextSelection(nullptr, false, true); item; item = NextSelection(item, false, true))
        if (item->itemKind == kExpressionHandleKind && item->staff == staff && item->measure == measure &&
            item->staffWord == inci) {
            item->marked = true;
            return;
        }
}

// The instruments-used list of the system, from any of its trackers.
bool SystemStaffList(int16_t system, uint16_t* list)
{
    const IMTREPORTLIST* trackers = GetCurrentTrackerList();
    if (!trackers)
        return false;
    for (int32_t i = 0; i < trackers->GetTrackerCount(); ++i) {
        const IMTRACKER* t = trackers->GetTracker(i);
        if (t->system == system) {
            *list = t->staffList;
            return true;
        }
    }
    return false;
}

}  // namespace

bool SameAssignment(const MEASEXPRASSIGN& a, const MEASEXPRASSIGN& b, bool ignoreStaff)
{
    return a.dynumber == b.dynumber && a.GetMeasurePos() == b.GetMeasurePos() && a.flag == b.flag &&
           a.staffGroup == b.staffGroup && a.staffList == b.staffList && a.graceNoteIndex == b.graceNoteIndex &&
           a.rehearsalMarkOffset == b.rehearsalMarkOffset && (ignoreStaff || a.staffAssign == b.staffAssign);
}

bool CopyAssignmentToStaff(int16_t staff, int16_t measure, MEASEXPRASSIGN assignment)
{
    if (staff <= 0 || assignment.staffList != 0)
        return false;
    assignment.staffAssign = staff;
    int16_t inci = -1;
    for (int16_t i = 0; i < kMaxAssignmentsWalked; ++i) {
        MEASEXPRASSIGN stored;
        if (!stored.Load(measure, i))
            break;
        if (SameAssignment(stored, assignment, false)) {
            inci = i;
            break;
        }
    }
    if (inci < 0) {
        inci = assignment.SaveNew(measure);
        if (inci < 0)
            return false;
        ExprPlaceResult copy;
        copy.staff = staff;
        copy.measure = measure;
        copy.inci = inci;
        copy.expressionId = assignment.dynumber;
        DrawPlacedExpression(copy);
        RefreshExpressionSelection(false);
    }
    MarkHandleOf(staff, measure, inci);
    return true;
}

bool CopyToAllStaves(const MEASEXPRASSIGN& assignment, int16_t system, int16_t ownSlot, int16_t measure)
{
    uint16_t list = 0;
    if (!SystemStaffList(system, &list))
        return false;
    const IULIST slots(list);
    bool answer = false;
    for (int32_t slot = 1; slot <= slots.GetCount(); ++slot) {
        if (slot == ownSlot)
            continue;
        const int16_t staff = slots.GetInstFromSlot(slot);
        if (staff <= 0 || staff == 0x7FFF)
            continue;
        answer = CopyAssignmentToStaff(staff, measure, assignment);
        if (!answer)
            break;
    }
    return answer;
}

bool AssignPlacedToStaffList(const ExprPlaceResult& placed, int16_t staffList)
{
    MEASEXPRASSIGN assignment;
    if (!assignment.Load(placed.measure, placed.inci))
        return false;
    uint16_t list = 0;
    if (!SystemStaffList(placed.system, &list))
        return false;
    const uint16_t tag = ShowStaffList::ScoreListTag(SL_TYPE_EXPRESSION);
    const IULIST slots(list);
    const int16_t ownSlot = slots.GetSlotFromInst(placed.staff);
    if (!StaffListRecordHasStaff(placed.staff, staffList, tag, list, ownSlot, nullptr))
        DeleteMeasExprAssignAndUpdate(placed.measure, placed.inci);
    for (int32_t slot = 1; slot <= slots.GetCount(); ++slot) {
        const int16_t staff = slots.GetInstFromSlot(slot);
        if (staff <= 0 || staff == 0x7FFF || staff == placed.staff)
            continue;
        if (StaffListRecordHasStaff(staff, staffList, tag, list, int16_t(slot), nullptr))
            CopyAssignmentToStaff(staff, placed.measure, assignment);
    }
    return true;
}
