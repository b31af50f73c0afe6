/*
 * Finds the on-screen cell of a staff and measure to have it repainted, and tells which entry of a
 * tracked cell lies under a device point. Both work from trackers, so a cell without one gives no
 * redraw and no hit.
 */
#include "velmar/view/page_tool_services.h"

#include <algorithm>

#include "velmar/reports/staff_tracker_find.h"
#include "velmar/reports/current_tracker.h"
#include "velmar/reports/entry_report.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/view/music_window.h"
#include "velmar/graphics/gstate.h"
#include "win32/winuser.h"

void RedrawCell(int16_t staff, int16_t measure)
{
    if (staff == 0 || measure == 0)
        return;
    IMTRACKER tracker;
    HWND view = GetMusicWindowItem(kMusicViewItem);
    if (FindStaffTracker(staff, measure, &tracker) < 0 || !view)
        return;
    RECT rect;
    // This only queues the cell for a later paint, and FALSE leaves the background unerased until
    // then.
    if (GetTrackerDeviceRect(tracker, &rect))
        InvalidateRect(view, &rect, FALSE);
}

bool HitTestEntry(int32_t* position, POINT point, bool, int32_t trackerIndex)
{
    const IMTREPORTLIST* list = GetCurrentTrackerList();
    const IMTRACKER* tracker = list ? list->GetTracker(trackerIndex) : nullptr;
    if (!tracker)
        return false;
    const POINT page = TrackerDeviceToPage(*tracker, point);
    for (const ENTREPORT* report : list->GetEntryReports(tracker->staff, tracker->measure, kEveryReportLayer)) {
        if (report->HasEmptyBounds())
            continue;
        const FRECT& b = report->bounds;
        // The bounds may have either vertical edge larger, so they are ordered before the
        // inclusive test.
        const float top = std::max(b.top, b.bottom);
        const float bottom = std::min(b.top, b.bottom);
        if (float(page.x) >= b.left && float(page.x) <= b.right && float(page.y) <= top &&
            float(page.y) >= bottom) {
            // The first report that contains the point wins; on a miss the caller's value stays
            // untouched.
            if (position)
                *position = report->elapsed;
            return true;
        }
    }
    return false;
}
