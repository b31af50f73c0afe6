/*
 * Gives placed expressions to further staves by saving the same assignment under another staff
 * number. The slot walks turn a system's staff list into staff numbers and pass each one to
 * CopyAssignmentToStaff, which reuses an equal assignment or saves and draws a new one, then marks
 * its handle. The commands on the selection first take a snapshot of the marked handles, because
 * copying marks more of them. AssignSelectedToStaffList also collects the equal copies on staves
 * outside the list, and deletes them only after the copying is finished.
 */
#include "stv/markingtools/expression_copying.h"

#include <vector>

#include "stv/markingtools/expression_attachment_line.h"
#include "stv/markingtools/expression_placing.h"
#include "stv/markingtools/expression_staff_dialogs.h"
#include "stv/markingtools/expression_selection.h"
#include "velmar/entry/show_staff_list.h"
#include "velmar/records/meas_expr_assign.h"
#include "velmar/layout/instused.h"
#include "velmar/layout/iulist.h"
#include "velmar/reports/staff_tracker.h"
#include "stv/markingtools/expression_deleting.h"
#include "stv/markingtools/expression_keys.h"
#include "velmar/db/undo_edit.h"
#include "velmar/entry/first_staff_slot.h"
#include "velmar/reports/staff_tracker_find.h"
#include "velmar/services/view_services.h"
#include "velmar/view/selection_handles.h"
#include "velmar/view/selection_list.h"

namespace {

// The int16_t counters stop when they reach this value, so they cannot overflow; normally a walk
// ends earlier, at the first index that does not load.
constexpr int16_t kMaxAssignmentsWalked = 0x7FFF;

// For an expression handle, staffWord holds the assignment's index in the measure, which is why it
// is compared with `inci`. Unmarked handles are visited too, since the one wanted is usually not
// marked yet. If there is no such handle, nothing changes.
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
    // The first tracker of the system is enough. Without a tracker list, or with no tracker in
    // that system, `list` is left as it was and the answer is false.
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


AssignStavesDialogProc AssignStavesDialog = nullptr;

// Slot lookups can give values that are no staff to copy to: 0, negative numbers and 0x7FFF. The
// walks pass over them.
bool IsNotatedStaff(int16_t staff)
{
    return staff > 0 && staff != 0x7FFF;
}

// The marked expression handles of a copy of the selection list taken now,
// so that the handles the copies mark are not processed again.
struct MarkedHandle {
    int16_t staff;
    int16_t measure;
    int16_t inci;
    uint32_t drawn;
};
std::vector<MarkedHandle> MarkedExpressionHandles()
{
    std::vector<MarkedHandle> found;
    for (SELECTIONS* item = NextSelection(nullptr, true, true); item; item = NextSelection(item, true, true))
        if (item->itemKind == kExpressionHandleKind)
            found.push_back(MarkedHandle{item->staff, item->measure, item->staffWord, item->drawnObject});
    return found;
}

}  // namespace

void SetAssignStavesDialog(AssignStavesDialogProc proc)
{
    AssignStavesDialog = proc;
}

// A null list answers 0, which AssignSelectedToStaffList treats like a cancel because it accepts
// only 1.
int32_t RunAssignStavesDialog(int16_t* list)
{
    if (!list)
        return 0;
    return AssignStavesDialog ? AssignStavesDialog(list) : AssignStavesDlg(list);
}

bool SameAssignment(const MEASEXPRASSIGN& a, const MEASEXPRASSIGN& b, bool ignoreStaff)
{
    return a.dynumber == b.dynumber && a.GetMeasurePos() == b.GetMeasurePos() && a.flag == b.flag &&
           a.staffGroup == b.staffGroup && a.staffList == b.staffList && a.graceNoteIndex == b.graceNoteIndex &&
           a.rehearsalMarkOffset == b.rehearsalMarkOffset && (ignoreStaff || a.staffAssign == b.staffAssign);
}

bool CopyAssignmentToStaff(int16_t staff, int16_t measure, MEASEXPRASSIGN assignment)
{
    // An assignment with a staff list is refused before anything is stored, which also ends the
    // slot walk that asked for the copy.
    if (staff <= 0 || assignment.staffList != 0)
        return false;
    // The assignment was passed by value, so changing the staff here leaves the caller's record
    // fit for the next staff.
    assignment.staffAssign = staff;
    int16_t inci = -1;
    for (int16_t i = 0; i < kMaxAssignmentsWalked; ++i) {
        MEASEXPRASSIGN stored;
        if (!stored.Load(measure, i))
            break;
        // The staff is compared too, so an equal expression on another staff does not count.
        // Repeating a copy command therefore adds no second assignment; it only marks the handle
        // of the one found.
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
        // The refresh has to come before the marking below, which can only mark a handle already
        // in the selection list.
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
    // Slots count from 1 up to and including GetCount. If `ownSlot` is the only usable slot, no
    // copy is tried and the answer stays false.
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
    // Loaded before the possible deletion below, because this copy in memory is the source for the
    // other staves once the stored one is gone.
    MEASEXPRASSIGN assignment;
    if (!assignment.Load(placed.measure, placed.inci))
        return false;
    uint16_t list = 0;
    if (!SystemStaffList(placed.system, &list))
        return false;
    const uint16_t tag = ShowStaffList::ScoreListTag(SL_TYPE_EXPRESSION);
    const IULIST slots(list);
    const int16_t ownSlot = slots.GetSlotFromInst(placed.staff);
    // After this deletion `placed.inci` no longer names the placed assignment, so the loop below
    // uses only the staff and measure of `placed`.
    if (!StaffListRecordHasStaff(placed.staff, staffList, tag, list, ownSlot, nullptr))
        DeleteMeasExprAssignAndUpdate(placed.measure, placed.inci);
    for (int32_t slot = 1; slot <= slots.GetCount(); ++slot) {
        const int16_t staff = slots.GetInstFromSlot(slot);
        if (staff <= 0 || staff == 0x7FFF || staff == placed.staff)
            continue;
        // A refused copy neither stops this walk nor changes the answer, unlike in the other slot
        // walks.
        if (StaffListRecordHasStaff(staff, staffList, tag, list, int16_t(slot), nullptr))
            CopyAssignmentToStaff(staff, placed.measure, assignment);
    }
    return true;
}

bool CopyToStavesAbove(const MEASEXPRASSIGN& assignment, int16_t system, int16_t ownSlot, int16_t measure,
                       bool onlyOne)
{
    uint16_t list = 0;
    if (!SystemStaffList(system, &list))
        return false;
    const IULIST slots(list);
    const int16_t first = GetFirstStaffSlot(list);
    bool answer = false;
    // Walks upwards, nearest staff first. With own slot 4 and first staff slot 2 it visits 3 and
    // then 2.
    for (int32_t slot = ownSlot - 1; slot >= first && slot >= 1; --slot) {
        const int16_t staff = slots.GetInstFromSlot(slot);
        if (IsNotatedStaff(staff)) {
            answer = CopyAssignmentToStaff(staff, measure, assignment);
            if (!answer)
                break;
        }
        // Tested outside the staff check, so `onlyOne` means the neighbouring slot and not the
        // nearest usable staff. If that slot holds no notated staff, nothing is copied and the
        // answer is false.
        if (onlyOne)
            break;
    }
    return answer;
}

bool CopyToStavesBelow(const MEASEXPRASSIGN& assignment, int16_t system, int16_t ownSlot, int16_t measure,
                       bool onlyOne)
{
    uint16_t list = 0;
    if (!SystemStaffList(system, &list))
        return false;
    const IULIST slots(list);
    bool answer = false;
    // Starting just past the own slot, this runs to the last one: with own slot 2 of 5 it visits
    // 3, 4 and 5, or only 3 with `onlyOne`.
    for (int32_t slot = ownSlot + 1; slot <= slots.GetCount(); ++slot) {
        const int16_t staff = slots.GetInstFromSlot(slot);
        if (IsNotatedStaff(staff)) {
            answer = CopyAssignmentToStaff(staff, measure, assignment);
            if (!answer)
                break;
        }
        if (onlyOne)
            break;
    }
    return answer;
}

namespace {

// Runs one slot walk for every marked expression, in one undo step.
template <class Walk>
void CopyMarkedExpressions(Walk walk)
{
    StartUndoEdit(kPlaceExpressionUndoId, 0, 0, nullptr, 0, nullptr);
    for (const MarkedHandle& handle : MarkedExpressionHandles()) {
        MEASEXPRASSIGN assign;
        // A handle whose assignment does not load, or whose staff and measure have no tracker, is
        // passed over and the remaining ones are still copied.
        if (!assign.Load(handle.measure, handle.inci))
            continue;
        IMTRACKER tracker;
        if (FindStaffTracker(handle.staff, handle.measure, &tracker) < 0)
            continue;
        const IULIST slots(tracker.staffList);
        // The own slot comes from the staff the assignment resolves to in this system's list,
        // which need not be the staff of the marked handle.
        const int16_t ownSlot = slots.GetSlotFromInst(assign.GetStaff(tracker.staffList, false));
        walk(assign, tracker.system, ownSlot, handle.measure);
    }
    EndUndoEdit(0, 0);
}

}  // namespace

void CopySelectedToAdjacentStaves(int32_t key)
{
    const uint32_t code = uint32_t(key);
    // Other keys leave before the undo step is opened, so they neither record a step nor redraw
    // anything.
    if (code != kExprKeyUp && code != kExprKeyHome && code != kExprKeyDown && code != kExprKeyEnd)
        return;
    // The walk's answer is dropped: a refused copy ends the walk for that expression only, and the
    // next marked one still gets its turn.
    CopyMarkedExpressions([code](const MEASEXPRASSIGN& assign, int16_t system, int16_t ownSlot, int16_t measure) {
        if (code == kExprKeyUp || code == kExprKeyHome)
            CopyToStavesAbove(assign, system, ownSlot, measure, code == kExprKeyUp);
        else
            CopyToStavesBelow(assign, system, ownSlot, measure, code == kExprKeyDown);
    });
    DrawSelections();
    DrawExpressionAttachmentLines(nullptr, true);
    UpdateDocumentViews(kExpressionLocalUpdateHint);
}

void CopySelectedToAllStaves()
{
    CopyMarkedExpressions([](const MEASEXPRASSIGN& assign, int16_t system, int16_t ownSlot, int16_t measure) {
        CopyToAllStaves(assign, system, ownSlot, measure);
    });
    DrawExpressionAttachmentLines(nullptr, true);
    UpdateDocumentViews(kExpressionLocalUpdateHint);
}

void AssignSelectedToStaffList(int16_t list, SelectionList* deleteQueue)
{
    // Checked first so that the dialog does not open when there is no marked expression to assign.
    if (GetSelectionCount(kExpressionHandleKind, true) == 0)
        return;
    if (list == 0) {
        StartUndoEdit(kAssignStavesUndoId, 0, 0, nullptr, 0, nullptr);
        int16_t chosen = 0;
        const bool accepted = RunAssignStavesDialog(&chosen) == 1;
        // The dialog stores the lists as they are edited; Cancel takes
        // every such change back with the undo step.
        if (!accepted) {
            CancelUndoEdit();
            return;
        }
        EndUndoEdit(0, 0);
        list = chosen;
    }
    // Also catches an accepted dialog that left the choice at 0.
    if (list <= 0)
        return;
    SelectionList queued;
    // Both cases fill the same reference. With a caller's queue the handles are only collected,
    // and the deletion block further down is skipped.
    SelectionList& toDelete = deleteQueue ? *deleteQueue : queued;
    const uint16_t tag = ShowStaffList::ScoreListTag(SL_TYPE_EXPRESSION);
    StartUndoEdit(kPlaceExpressionUndoId, 0, 0, nullptr, 0, nullptr);
    for (const MarkedHandle& handle : MarkedExpressionHandles()) {
        MEASEXPRASSIGN assign;
        if (!assign.Load(handle.measure, handle.inci))
            continue;
        IMTRACKER tracker;
        if (FindStaffTracker(handle.staff, handle.measure, &tracker) < 0)
            continue;
        const IULIST slots(tracker.staffList);
        // The lower bound matters when the first staff slot comes back below 1: the loop then does
        // not run at all.
        for (int32_t slot = GetFirstStaffSlot(tracker.staffList); slot >= 1 && slot <= slots.GetCount(); ++slot) {
            const int16_t staff = slots.GetInstFromSlot(slot);
            if (!IsNotatedStaff(staff))
                continue;
            if (StaffListRecordHasStaff(staff, list, tag, tracker.staffList, int16_t(slot), nullptr)) {
                // The expression's own staff comes through here as well. When it is in the list,
                // the stored assignment is found equal to itself and merely keeps its mark.
                CopyAssignmentToStaff(staff, handle.measure, assign);
                continue;
            }
            for (int16_t i = 0; i < kMaxAssignmentsWalked; ++i) {
                MEASEXPRASSIGN stored;
                if (!stored.Load(handle.measure, i))
                    break;
                // The stored staff field is left out of the comparison because the resolved staff
                // is tested instead. An assignment whose staff field differs but resolves to this
                // staff is thus found too.
                if (!SameAssignment(stored, assign, true) || stored.GetStaff(tracker.staffList, false) != staff)
                    continue;
                for (SELECTIONS* item = NextSelection(nullptr, false, true); item;
                     item = NextSelection(item, false, true))
                    if (item->itemKind == kExpressionHandleKind && item->measure == handle.measure &&
                        item->staffWord == i) {
                        // Two marked handles may be equal copies of one expression, and each would
                        // then lead to the same unwanted assignment. It is queued once, recognised
                        // by measure and index.
                        bool already = false;
                        for (SELECTIONS* q = toDelete.Next(nullptr, false, true); q; q = toDelete.Next(q, false, true))
                            already = already || (q->measure == item->measure && q->staffWord == item->staffWord);
                        if (!already)
                            toDelete.Add(*item);
                        break;
                    }
                break;
            }
        }
    }
    if (!deleteQueue && toDelete.GetCount() > 0) {
        // DeleteSelectedExpressions works on the marked handles, so the marks are remembered here,
        // cleared, and set on the queued handles alone.
        std::vector<MarkedHandle> kept = MarkedExpressionHandles();
        UnmarkAllSelections();
        for (SELECTIONS* q = toDelete.Next(nullptr, false, true); q; q = toDelete.Next(q, false, true))
            for (SELECTIONS* item = NextSelection(nullptr, false, true); item; item = NextSelection(item, false, true))
                if (item->itemKind == kExpressionHandleKind && item->measure == q->measure &&
                    item->staffWord == q->staffWord)
                    item->marked = true;
        // The kept handles' incidences move down past the deleted ones.
        for (MarkedHandle& mark : kept) {
            // Counts the queued assignments of the same measure with a lower index. If 2 and 4 are
            // queued, a kept 5 becomes 3, while a kept 4 becomes -1 and is not marked again. Once
            // negative the count stays so, whatever order the queue has.
            int16_t below = 0;
            for (SELECTIONS* q = toDelete.Next(nullptr, false, true); q; q = toDelete.Next(q, false, true)) {
                if (q->measure == mark.measure && q->staffWord == mark.inci)
                    below = -1;  // deleted itself
                if (below >= 0)
                    below = int16_t(below + (q->measure == mark.measure && q->staffWord < mark.inci ? 1 : 0));
            }
            mark.inci = below < 0 ? int16_t(-1) : int16_t(mark.inci - below);
        }
        DeleteSelectedExpressions();
        for (const MarkedHandle& mark : kept)
            if (mark.inci >= 0)
                MarkHandleOf(mark.staff, mark.measure, mark.inci);
    }
    EndUndoEdit(0, 0);
    UpdateDocumentViews(kExpressionLocalUpdateHint);
    DrawExpressionAttachmentLines(nullptr, true);
}
