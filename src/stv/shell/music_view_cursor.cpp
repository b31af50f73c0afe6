/*
 * Picks the music view's mouse cursor by what lies under a point, and remembers the point and the
 * resulting code for the next call. Selections are tried first, then trackers, then, if asked, the
 * entries in the tracker's cell. The search also changes the current tracker.
 */
#include "stv/shell/music_view_cursor.h"

#include <cstdint>

#include "stv/ui/mouse_drag.h"
#include "velmar/reports/current_tracker.h"
#include "velmar/reports/item_ref.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/reports/tracker_hit_lists.h"
#include "velmar/reports/tracker_hit_tests.h"
// (layers.h: the current layer; declared here alone, its other names clash
// with files built beside this one.)
int16_t GetCurrentLayer();
#include "velmar/util/music_window.h"
#include "velmar/view/selection_list.h"
#include "win32/winbase.h"
#include "win32/winuser.h"

namespace {

constexpr uint32_t kCursorEntryHitOptions = 0x130;

POINT TheLastCursorPoint{0, 0};
int32_t TheLastCursorCode = kCellInside;

// The cursor image of a direction code: the program's own, else the
// resource library's.
HCURSOR CursorOfCode(int32_t code)
{
    if (HCURSOR own = LoadCursorA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(code)))
        return own;
    return LoadProgramCursor(code);
}

}  // namespace

bool shell_view::SetCursorForPoint(POINT point, bool checkEntries, SelectionList* selection, bool acceptPlaceholders)
{
    // An unmoved pointer skips the search, so ResetCursorForPoint must be called when the content
    // under it changes.
    if (point.x == TheLastCursorPoint.x && point.y == TheLastCursorPoint.y)
        return true;
    TheLastCursorPoint = point;
    const SELECTIONS* handle = selection ? selection->HitTest(point, true) : HitTestSelections(point, true);
    // Over a selection only the code is recorded; the window's cursor and the current tracker stay
    // as they are.
    if (handle) {
        TheLastCursorCode = kCellInside;
        return true;
    }
    SetCurrentTracker(-1);
    int32_t code = kCellInside;
    IMTRACKER cell;
    const int32_t found =
        LocateTrackerForItem(point, 0, 0, false, &code, &cell, acceptPlaceholders, false, -1);
    if (found >= 0)
        SetCurrentTracker(found);
    else
        code = kCellInside;
    if (checkEntries && found >= 0 && (code == kCellBelowPoint || code == kCellAbovePoint || code == kCellInside)) {
        STVLIST<ITEMREF> hits;
        // The rectangle is the bare point, and only whether something was hit matters. A hit turns
        // kCellBelowPoint into kCellBelowOnEntry, and likewise for the other two codes.
        if (CollectEntryHitsInRect(RECT{point.x, point.y, point.x, point.y}, kHitKindEntries, cell.system, cell.staff,
                                   GetCurrentLayer(), -1, kCursorEntryHitOptions, hits))
            code = code == kCellBelowPoint ? kCellBelowOnEntry
                                           : (code == kCellAbovePoint ? kCellAboveOnEntry : kCellInsideOnEntry);
    }
    TheLastCursorCode = code;
    if (HWND view = GetMusicWindowItem(kMusicViewItem))
        SetWindowCursor(view, CursorOfCode(code));
    return true;
}

int32_t GetLastCursorCode()
{
    return TheLastCursorCode;
}

void shell_view::ResetCursorForPoint()
{
    // No real pointer position has these coordinates, so the next call searches again.
    TheLastCursorPoint = POINT{INT32_MIN, INT32_MIN};
    TheLastCursorCode = kCellInside;
}
