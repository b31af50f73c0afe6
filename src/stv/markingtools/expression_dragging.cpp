#include "stv/markingtools/expression_dragging.h"

#include "stv/markingtools/expression_moving.h"
#include "stv/markingtools/expression_selection.h"
#include "velmar/db/undo_edit.h"
#include "velmar/expressions/meas_expr_assign.h"
#include "velmar/playback/playback_refresh.h"
#include "velmar/services/view_services.h"
#include "velmar/util/tool_key_messages.h"
#include "velmar/view/selection_handles.h"
#include "velmar/view/selection_list.h"
#include "win32/winuser.h"

void ExpressionDragHelper::CollectHandles()
{
    handleList.SetCount(0);
    DrawSelectionsInWindow(handleList);
    for (int32_t i = 0; i < handleList.GetCount(); ++i)
        updateList.AddDeviceRect(handleList.GetItems()[i]);
}

bool ExpressionDragHelper::BeginDrag(POINT startPoint)
{
    start = startPoint;
    SnapshotExpressionSelection();
    affectsPlayback = false;
    for (SELECTIONS* item = NextSelection(nullptr, true, true); item; item = NextSelection(item, true, true))
        if (item->itemKind == kExpressionHandleKind &&
            MEASEXPRASSIGN::AffectsPlaybackAt(item->measure, item->staffWord))
            affectsPlayback = true;
    StartUndoEdit(kDragExpressionUndoId, 0, 0, nullptr, 0, nullptr);
    undoOpen = true;
    updateList.SetCount(0);
    MoveExpressionSelection(0, 0, false, false, &updateList);
    CollectHandles();
    RefreshExpressionOffsets();
    return true;
}

bool ExpressionDragHelper::Track(int32_t dx, int32_t dy)
{
    updateList.SetCount(0);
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
    for (int32_t i = 0; i < handleList.GetCount(); ++i)
        updateList.AddDeviceRect(handleList.GetItems()[i]);
    MoveGroupCopies();
    if (undoOpen)
        EndUndoEdit(0, 0);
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

void ExpressionDragger::HandOver()
{
    AssignObjects(helper.updateList);
    InvalidateDraggedArea();
}

bool ExpressionDragger::BeginTrack()
{
    ShowCursor(FALSE);
    const bool began = StvObjectDragger::BeginTrack();
    if (!began) {
        ShowCursor(TRUE);
        return false;
    }
    helper.BeginDrag(startPoint);
    HandOver();
    return began;
}

bool ExpressionDragger::TrackStep()
{
    const bool step = StvObjectDragger::TrackStep();
    helper.Track(current.x - startPoint.x, current.y - startPoint.y);
    HandOver();
    return step;
}

bool ExpressionDragger::EndTrack()
{
    ShowCursor(TRUE);
    helper.EndDrag(startPoint, current, moved != 0);
    HandOver();
    return StvObjectDragger::EndTrack();
}

bool DragSelectedExpressions(const TM_MOUSECLICK_DATA& click)
{
    EraseSelections();
    ExpressionDragger dragger(click.window);
    dragger.dragStrategy = &dragger.helper;
    const bool moved = dragger.Track(POINT{click.x, click.y}, kTrackConstrainWithShift);
    RefreshExpressionSelection(true);
    return moved;
}
