/*
 * Turns a key press of the expression tool into an edit, copy, nudge or deletion of the marked
 * expressions, and gathers their drawn rectangles on request. DoProcessNormalKey picks the action
 * from the key code and the modifier states; it only ever lowers the flag behind doUpdate, so the
 * caller must set it to true first. A nudge uses the same move functions as the mouse drag, but
 * starts from the stored offsets and runs as one complete undo edit.
 */
#include "stv/markingtools/expression_keys.h"

#include "stv/markingtools/expression_copying.h"
#include "stv/markingtools/expression_deleting.h"
#include "stv/markingtools/expression_moving.h"
#include "stv/markingtools/expression_replacing.h"
#include "stv/markingtools/expression_selection.h"
#include "velmar/db/undo_edit.h"
#include "velmar/records/meas_expr_assign.h"
#include "velmar/graphics/update_rect_list.h"
#include "velmar/reports/expression_report.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/reports/staff_tracker_find.h"
#include "velmar/services/view_services.h"
#include "velmar/util/tool_key_messages.h"
#include "velmar/view/selection_handles.h"
#include "velmar/view/selection_list.h"

namespace {


SELECTIONS* FirstMarkedExpression()
{
    for (SELECTIONS* item = NextSelection(nullptr, true, true); item; item = NextSelection(item, true, true))
        if (item->itemKind == kExpressionHandleKind)
            return item;
    return nullptr;
}

}  // namespace

void CollectSelectedExpressionBounds(UpdateRectList& list)
{
    const IMTREPORTLIST* trackers = GetCurrentTrackerList();
    if (!trackers)
        return;
    for (SELECTIONS* item = NextSelection(nullptr, true, true); item; item = NextSelection(item, true, true)) {
        // A handle whose incidence has no assignment in the measure adds nothing.
        if (item->itemKind != kExpressionHandleKind || !MeasExprAssignExists(item->measure, item->staffWord))
            continue;
        const int32_t cell = trackers->FindStaffTracker(item->staff, item->measure, nullptr);
        if (cell < 0)
            continue;
        // The rectangle the expression's drawing left in its report.
        for (const Expression_Object& report : trackers->GetExpressionReports(cell))
            if (report.assignmentInci == item->staffWord && !report.HasEmptyBounds()) {
                // One rectangle per handle: the first report with bounds wins, and matching
                // reports with empty bounds are passed over.
                list.AddRect(report.GetRect());
                break;
            }
    }
}

void NudgeSelectedExpressions(uint32_t key, const TM_KEYDOWN_DATA&)
{
    int32_t dx = 0;
    int32_t dy = 0;
    switch (key) {
    case kExprKeyLeft: dx = -1; break;
    case kExprKeyRight: dx = 1; break;
    case kExprKeyUp: dy = -1; break;
    case kExprKeyDown: dy = 1; break;
    // Left before anything is erased or an undo edit is opened, so another key has no effect.
    default: return;
    }
    EraseSelections();
    RefreshExpressionOffsets();
    // The move reads its base offsets from the records, but MoveGroupCopies needs the snapshot's
    // offsets, measure and group to work out how far each leader went.
    SnapshotExpressionSelection();
    SelectGroupCopies(true, nullptr);
    // The moved expressions' staff measures are drawn again by the move
    // itself (old and new cells), which takes the old places away too.
    UpdateRectList moved;
    StartUndoEdit(kNudgeExpressionUndoId, 0, 0, nullptr, 0, nullptr);
    MoveExpressionSelection(dx, dy, true, false, &moved);
    // Runs once the leaders are saved and before the undo edit closes, so that one undo takes the
    // copies back as well.
    MoveGroupCopies();
    EndUndoEdit(0, 0);
    RefreshExpressionSelection(true);
    RefreshExpressionOffsets();
    UpdateDocumentViews(kExpressionLocalUpdateHint);
}

bool DoProcessNormalKey(const TM_KEYDOWN_DATA& key, bool* doUpdate)
{
    bool scratch = true;
    bool& update = doUpdate ? *doUpdate : scratch;
    const bool ctrl = key.control != 0;
    const bool alt = key.alt != 0;
    switch (key.keyCode) {
    case kExprKeyBackspace: return true;
    case kExprKeyEnter:
        // Both modifiers are tested first; after the test for Alt alone this branch could not be
        // reached.
        if (alt && ctrl) {
            AssignSelectedToStaffList(0, nullptr);
        } else if (alt) {
            CopySelectedToAllStaves();
        } else {
            // With nothing marked, only the selections are drawn again, and the key still counts
            // as handled.
            if (SELECTIONS* first = FirstMarkedExpression())
                EditSelectedExpressionCommand(GetSelectionIndex(first), key.shift != 0, ctrl);
            DrawSelections();
        }
        return true;
    case kExprKeyEnd:
    case kExprKeyHome:
        // Without Ctrl these keys drop out of the switch and are reported as not handled.
        if (!ctrl)
            break;
        CopySelectedToAdjacentStaves(int32_t(key.keyCode));
        return true;
    case kExprKeyUp:
    case kExprKeyDown:
        if (ctrl) {
            CopySelectedToAdjacentStaves(int32_t(key.keyCode));
            return true;
        }
        NudgeSelectedExpressions(key.keyCode, key);
        return true;
    case kExprKeyLeft:
    case kExprKeyRight: NudgeSelectedExpressions(key.keyCode, key); return true;
    case kExprKeyDelete:
        if (GetSelectionCount(kExpressionHandleKind, true) > 0)
            DeleteSelectedExpressions();
        else
            update = false;
        return true;
    default: break;
    }
    update = false;
    return false;
}
