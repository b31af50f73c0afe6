/*
 * Moves the marked expressions under the mouse by editing their records at each step. BeginTrack
 * opens the drag through the helper, which snapshots the offsets, opens the undo edit and makes a
 * move by zero; TrackStep repeats the move with the total delta from the start point, and EndTrack
 * makes the last move and closes the undo edit. The helper's updateList is refilled by each move
 * and passed to the dragger by HandOver afterwards. Feedback is replayed from the screen display
 * list, so object ids must be collected after the move that drew them.
 */
#include "stv/markingtools/expression_dragging.h"

#include "stv/markingtools/expression_moving.h"
#include "stv/markingtools/expression_selection.h"
#include "velmar/db/undo_edit.h"
#include "velmar/graphics/display_list_recording.h"
#include "velmar/records/meas_expr_assign.h"
#include "velmar/playback/playback_refresh.h"
#include "velmar/reports/expression_report.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/services/view_services.h"
#include "velmar/util/tool_key_messages.h"
#include "velmar/view/selection_handles.h"
#include "velmar/view/selection_list.h"
#include "win32/winuser.h"

void ExpressionDragHelper::CollectHandles()
{
    // The previous step's rectangles are dropped, so the list holds just the handles as they stand
    // now; EndDrag relies on this to repaint the places they leave.
    handleList.SetCount(0);
    DrawSelectionsInWindow(handleList);
    for (int32_t i = 0; i < handleList.GetCount(); ++i)
        updateList.AddDeviceRect(handleList.GetItems()[i]);
}

bool ExpressionDragHelper::BeginDrag(POINT startPoint)
{
    start = startPoint;
    // The snapshot starts from the stored offsets, whatever the handles
    // last read from the drawn reports.
    RefreshExpressionOffsets();
    SnapshotExpressionSelection();
    affectsPlayback = false;
    for (SELECTIONS* item = NextSelection(nullptr, true, true); item; item = NextSelection(item, true, true))
        if (item->itemKind == kExpressionHandleKind &&
            MEASEXPRASSIGN::AffectsPlaybackAt(item->measure, item->staffWord))
            affectsPlayback = true;
    // Opened before the zero move, because even that move saves the records it visits.
    StartUndoEdit(kDragExpressionUndoId, 0, 0, nullptr, 0, nullptr);
    undoOpen = true;
    updateList.SetCount(0);
    // A move by zero changes no offset, but it redraws the cells and lets handles that can
    // re-attach store the anchor from which later deltas are measured.
    MoveExpressionSelection(0, 0, false, false, &updateList);
    CollectHandles();
    RefreshExpressionOffsets();
    return true;
}

bool ExpressionDragHelper::Track(int32_t dx, int32_t dy)
{
    updateList.SetCount(0);
    // The deltas count from the start and are added to the snapshot, so totals of 5 and then 8 end
    // 8 away, not 13.
    MoveExpressionSelection(dx, dy, false, false, &updateList);
    CollectHandles();
    if (affectsPlayback) {
        RefreshAfterPlaybackDataChange(false);
        ++playbackRefreshes;
    }
    return true;
}

bool ExpressionDragHelper::EndDrag(POINT startPoint, POINT end, bool moved)
{
    updateList.SetCount(0);
    MoveExpressionSelection(end.x - startPoint.x, end.y - startPoint.y, false, moved, &updateList);
    // These are the handles as the last step drew them. The final move may snap them elsewhere, so
    // their old rectangles have to be repainted too.
    for (int32_t i = 0; i < handleList.GetCount(); ++i)
        updateList.AddDeviceRect(handleList.GetItems()[i]);
    // Needs the leaders' final places and an undo edit that is still open, since it saves records
    // of its own.
    MoveGroupCopies();
    // A drag is one step even when it left everything where it was.
    if (undoOpen)
        EndUndoEdit(1, 0);
    undoOpen = false;
    RefreshExpressionOffsets();
    if (moved) {
        bool redrawn = false;
        if (affectsPlayback) {
            redrawn = RefreshAfterPlaybackDataChange(true);
            ++playbackRefreshes;
        }
        if (!redrawn)
            UpdateDocumentViews(0);
    }
    return true;
}

int32_t CollectDraggedExpressionObjects(STVLIST<uint32_t>& objects, UpdateRectList* areas)
{
    const IMTREPORTLIST* trackers = GetCurrentTrackerList();
    if (!trackers)
        return objects.GetCount();
    for (SELECTIONS* item = NextSelection(nullptr, true, true); item; item = NextSelection(item, true, true)) {
        if (!IsExpressionHandle(*item))
            continue;
        IMTRACKER cell;
        const int32_t index = trackers->FindStaffTracker(item->staff, item->measure, &cell);
        if (index < 0)
            continue;
        for (const Expression_Object& report : trackers->GetExpressionReports(index)) {
            if (report.assignmentInci != item->staffWord || report.displayObjectId == 0)
                continue;
            bool known = false;
            // An object is taken once, with its area, even if several reports or handles lead to
            // it. Ids the caller already had in the list count as known and are part of the
            // returned count.
            for (const uint32_t object : objects)
                known = known || object == report.displayObjectId;
            if (!known) {
                objects.Add(report.displayObjectId);
                if (areas) {
                    const ERECT grown = report.GetDeviceRect(true);
                    areas->AddDeviceRect(EHRECT{grown.left, grown.top, grown.right, grown.bottom});
                }
            }
        }
    }
    return objects.GetCount();
}

void ExpressionDragger::HandOver()
{
    AssignObjects(helper.updateList);
    InvalidateDraggedArea();
}

void ExpressionDragger::ShowExpressionsAtTheirPlace()
{
    ClearStepRects();
    STVLIST<uint32_t> drawn;
    UpdateRectList areas;
    CollectDraggedExpressionObjects(drawn, &areas);
    for (const uint32_t object : drawn)
        PlayScreenObject(object, dragScale);
    AddStepRects(areas);
    AddStepRects(helper.updateList);
    ShowStep();
}

// The expressions move in the window's own drawing state (the deltas are
// the window's pixels); only the feedback is drawn into the work copy.
bool ExpressionDragger::BeginTrack()
{
    ShowCursor(FALSE);
    helper.BeginDrag(startPoint);
    // The first move drew the expressions again: their objects now are the
    // ones the backdrop leaves out.
    STVLIST<uint32_t> dragged;
    CollectDraggedExpressionObjects(dragged, nullptr);
    AssignObjects(dragged);
    if (!StvObjectDragger::BeginTrack()) {
        ClearScreenObjectDeletedFlag(nullptr);
        // Closes the undo edit that BeginDrag opened; with moved false the move does not snap and
        // no view update follows.
        helper.EndDrag(startPoint, startPoint, false);
        ShowCursor(TRUE);
        return false;
    }
    // The backdrop is painted; the objects stay in the list as they were.
    ClearScreenObjectDeletedFlag(nullptr);
    HandOver();
    ShowExpressionsAtTheirPlace();
    return true;
}

bool ExpressionDragger::TrackStep()
{
    // The work copy's drawing is closed first, because the move redraws cells and measures its
    // deltas in the window's own drawing state. It is opened again only for the feedback.
    workDrawing.End();
    const bool step = helper.Track(current.x - startPoint.x, current.y - startPoint.y);
    if (work && workDrawing.Begin(*work, dragScale))
        ShowExpressionsAtTheirPlace();
    HandOver();
    return step;
}

bool ExpressionDragger::EndTrack()
{
    ShowCursor(TRUE);
    const bool ended = StvObjectDragger::EndTrack();
    helper.EndDrag(startPoint, current, moved != 0);
    HandOver();
    return ended;
}

bool DragSelectedExpressions(const TM_MOUSECLICK_DATA& click)
{
    EraseSelections();
    ExpressionDragger dragger(click.window);
    // The strategy is a member of the dragger itself, so the pointer stays valid for the whole of
    // Track.
    dragger.dragStrategy = &dragger.helper;
    const bool moved = dragger.Track(POINT{click.x, click.y}, kTrackConstrainWithShift);
    RefreshExpressionSelection(true);
    return moved;
}
