/*
 * Deletes the marked expressions in one undo step, followed by the remaining members of the staff
 * groups they belonged to. An assignment is known by its index in the measure, and that index
 * moves down when an earlier one is deleted. The measure's flag, the reports and the remaining
 * handles are therefore updated after each deletion, before the next index is used. The selection
 * is refreshed and the views updated at the end.
 */
#include "stv/markingtools/expression_deleting.h"

#include "stv/markingtools/expression_attachment_line.h"
#include "stv/markingtools/expression_moving.h"
#include "stv/markingtools/expression_selection.h"
#include "stv/tools/stv_edit_scopes.h"
#include "velmar/db/undo_edit.h"
#include "velmar/records/meas_expr_assign.h"
#include "velmar/records/mspec.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/reports/staff_tracker_find.h"
#include "velmar/services/view_services.h"
#include "velmar/util/stvlist.h"
#include "velmar/view/selection_handles.h"
#include "velmar/view/selection_list.h"

namespace {

constexpr int16_t kRehearsalMarkCategoryType = 6;

// Two marked members of one group in the same measure yield a single pair, so the group is walked
// once.
void AddPairOnce(STVLIST<ExprDeletePair>& pairs, ExprDeletePair pair)
{
    for (int32_t i = 0; i < pairs.GetCount(); ++i)
        if (pairs.GetItems()[i] == pair)
            return;
    pairs.Add(pair);
}

// The measure's has-expressions flag cleared once its last assignment went.
void ClearFlagWhenEmpty(int16_t measure, MSPEC& spec)
{
    // Call this after the deletion, as it asks whether the measure still has assignments. The
    // record is saved only if the flag was actually set.
    if (MeasHasExprAssigns(measure))
        return;
    if (spec.record.meflag & kMeflagExpressions) {
        spec.record.meflag = uint16_t(spec.record.meflag & ~kMeflagExpressions);
        spec.Save();
    }
}

}  // namespace

void RemoveAssignmentReports(int16_t system, int16_t measure, int16_t expressionId, int16_t inci)
{
    (void)system;
    // Every cell of the measure holds reports of the measure's assignments:
    // all of them follow the removal, so the handles rebuilt from them keep
    // naming the right assignments.
    ForgetAssignmentReports(measure, inci, expressionId);
}

void DeleteSelectedExpressions()
{
    EraseSelections();
    SelectGroupCopies(false, nullptr);
    StvDeleter deleter;
    deleter.Reset();
    deleter.Redraw();
    StartUndoEdit(kDeleteExpressionUndoId, 0, 0, nullptr, 0, nullptr);
    bool redrawAll = false;
    STVLIST<ExprDeletePair> pairs;
    bool stopped = false;
    // There is no step in the loop header because removing handles shifts the list; each path
    // through the body sets the next index itself.
    for (int32_t index = NextSelectionIndex(-1, true, true); index >= 0;) {
        SELECTIONS* handle = GetSelectionAt(index);
        if (!handle || handle->itemKind != kExpressionHandleKind) {
            index = NextSelectionIndex(index, true, true);
            continue;
        }
        // Copied out because both values are still needed after the handle has been removed from
        // the list.
        const int16_t measure = handle->measure;
        const int16_t inci = handle->staffWord;
        MSPEC spec;
        if (!spec.Load(measure)) {
            stopped = true;
            break;
        }
        MEASEXPRASSIGN assign;
        // Read before the deletion, since the group and the expression number are used after the
        // stored record is gone.
        assign.Load(measure, inci);
        if ((assign.flag & kExprAssignShape) == 0 && assign.LoadDefinition() &&
            assign.GetExprCategoryType() == kRehearsalMarkCategoryType)
            redrawAll = true;
        DeleteMeasExprAssign(measure, inci);
        if (assign.staffGroup > 0)
            AddPairOnce(pairs, ExprDeletePair{measure, assign.staffGroup});
        ClearFlagWhenEmpty(measure, spec);
        IMTRACKER tracker;
        if (FindStaffTracker(handle->staff, measure, &tracker) >= 0)
            RemoveAssignmentReports(tracker.system, measure, assign.dynumber, inci);
        RemoveSelectionAt(index);
        // Other marked handles may show the same assignment. They must go before the shift below,
        // when a following assignment takes over this index. After a removal `later` stays put,
        // because the next handle has moved into its place.
        for (int32_t later = index; later < GetSelectionCount();) {
            const SELECTIONS* other = GetSelectionAt(later);
            if (other && other->marked && other->itemKind == kExpressionHandleKind && other->measure == measure &&
                other->staffWord == inci)
                RemoveSelectionAt(later);
            else
                ++later;
        }
        ShiftSelectedIncis(measure, inci);
        // The walk goes on where the removed handle stood.
        index = NextSelectionIndex(index - 1, true, true);
    }
    if (stopped) {
        // The undo step was opened before the walk, so this early exit has to close it as well.
        EndUndoEdit(0, 0);
        return;
    }
    for (int32_t p = 0; p < pairs.GetCount(); ++p) {
        const ExprDeletePair pair = pairs.GetItems()[p];
        MSPEC spec;
        const bool hasSpec = spec.Load(pair.measure);
        // The index advances only past assignments that stay. If the group holds 1 and 2, deleting
        // 1 turns the former 2 into 1, and the same index is read again.
        for (int16_t inci = 0; inci < kMaxExpressionIncis;) {
            MEASEXPRASSIGN copy;
            if (!copy.Load(pair.measure, inci))
                break;
            if (copy.staffGroup != pair.group) {
                ++inci;
                continue;
            }
            DeleteMeasExprAssign(pair.measure, inci);
            // A copy's deletion keeps the measure flag and the reports in step
            // just as the deletion of a selected one does.
            if (hasSpec)
                ClearFlagWhenEmpty(pair.measure, spec);
            ForgetAssignmentReports(pair.measure, inci, copy.dynumber);
            ShiftSelectedIncis(pair.measure, inci);
        }
    }
    EndUndoEdit(0, 0);
    ClearExpressionSelection(true);
    RefreshExpressionSelection(true);
    // One deleted rehearsal mark is enough to replace the local update hint with 0 for the whole
    // command.
    UpdateDocumentViews(redrawAll ? 0 : kExpressionLocalUpdateHint);
}
