/*
 * Turns a drag between two staff measures into one undoable move or copy of the current layer. The
 * press and the release are each hit-tested to a tracker, and both trackers are reduced to music
 * points. MoveLayerBetweenCells then opens the transcription lists, an undo edit and the deferred
 * entry updates around the call into the note mover, and closes them again whether or not the
 * mover succeeds.
 */
#include "stv/pagetools/note_mover_tool.h"

#include "stv/pagetools/note_mover.h"
#include "stv/tools/stavio_tool.h"
#include "stv/tools/stv_tool_manager.h"
#include "stv/tools/stv_track_mouse.h"
#include "stv/tools/tool_registration.h"
#include "velmar/db/undo_edit.h"
#include "velmar/entry/deferred_shape_copies.h"
#include "velmar/entrydraw/cptr_record.h"
#include "velmar/layout/iulist.h"
#include "velmar/records/layers.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/reports/tracker_hit_tests.h"
#include "velmar/services/view_services.h"
#include "velmar/text/lyric_smart_shapes.h"
#include "velmar/util/music_window.h"
#include "velmar/util/tool_key_messages.h"
#include "velmar/view/current_selection.h"
#include "resources/resource_ids.h"

namespace {

constexpr int32_t kMoveNotesUndo = IDS_NOTE_MOVER_MOVE_UNDO;
constexpr int32_t kCopyNotesUndo = IDS_NOTE_MOVER_COPY_UNDO;
// Every view drawn again with the layout.
constexpr uint32_t kMovedNotesViewsHint = 0x1008;

int16_t StaffOfCell(const STVMUSICPOINT& cell)
{
    return GetInstFromSlot(cell.iuList, cell.slot);
}

// The context must be the POINT that was handed to TrackMouseDrag; after the drag it holds the
// last pointer place.
bool FollowMoverDrag(HWND, POINT*, POINT* current, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, const RECT&,
                     void* context, int16_t)
{
    *static_cast<POINT*>(context) = *current;
    return true;
}

STVMUSICPOINT CellOf(const IMTRACKER& tracker)
{
    STVMUSICPOINT cell;
    cell.iuList = tracker.staffList;
    cell.slot = tracker.slot;
    cell.measure = tracker.measure;
    return cell;
}

}  // namespace

bool MoveLayerBetweenCells(const STVMUSICPOINT& source, const STVMUSICPOINT& destination, int16_t layer, bool copy)
{
    // InitTranscriptionLists stands last, so a refused pair of cells leaves no lists to clear. A
    // drop on the source cell itself is refused here, before an undo step is opened.
    if (StaffOfCell(source) <= 0 || StaffOfCell(destination) <= 0 || source == destination ||
        !InitTranscriptionLists())
        return false;
    StartUndoEdit(copy ? kCopyNotesUndo : kMoveNotesUndo, 0, 0, nullptr, 0, nullptr);
    BeginDeferredEntryUpdates();
    const bool moved = MoveNotesInLayer(source, destination, copy ? kNoteMoverCopy : kNoteMoverMove, true, layer);
    // The deferred updates end while the undo step is still open, whether that step is then kept
    // or cancelled.
    EndDeferredEntryUpdates();
    ClearTranscriptionLists();
    if (!moved) {
        CancelUndoEdit();
        return false;
    }
    // Runs before EndUndoEdit, so the lyric shapes belong to the same undo step as the moved
    // notes.
    UpdateLyricSmartShapes(true, true, 0, false, false);
    EndUndoEdit(0, 0);
    UpdateDocumentViews(kMovedNotesViewsHint);
    return true;
}

bool NoteMoverMouseDown(const TM_MOUSECLICK_DATA& click)
{
    const POINT start{click.x, click.y};
    IMTRACKER from;
    if (click.doubleClick || FindTrackerAtDevicePoint(start, &from) < 0 || from.nonStaffSlot == 1)
        return false;
    HWND view = click.window ? click.window : GetMusicWindowItem(kMusicViewItem);
    POINT end = start;
    // Once the press has hit a staff measure it counts as handled: an abandoned drag or a release
    // off the staves moves nothing but still answers true.
    if (!TrackMouseDrag(view, start, &FollowMoverDrag, &end, kTrackConstrainNone))
        return true;
    IMTRACKER to;
    if (FindTrackerAtDevicePoint(end, &to) < 0 || to.nonStaffSlot == 1)
        return true;
    const int16_t layer = GetCurrentLayer();
    MoveLayerBetweenCells(CellOf(from), CellOf(to), layer, click.control != 0);
    return true;
}

bool NoteMoverToolProc(int32_t message, LPARAM data)
{
    return AnswerPressToolMessage(message, data, &NoteMoverMouseDown);
}

STV_REGISTER_TOOL_PROCS(NoteMoverToolProc, 12, kToolProcsWithServices)
{
    manager.RegisterToolProc(STID_NoteMover, &NoteMoverToolProc);
}
