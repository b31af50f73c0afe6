/*
 * Finds the staff cell under a point, tests whether a region covers it, and outlines the visible
 * cells. Hits travel as tracker indexes, which are turned into trackers before staff and measure
 * are read.
 */
#include "stv/measuretools/measure_tool_services.h"

#include "stv/measuretools/measure_select_mouse.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/reports/staff_tracker_find.h"
#include "velmar/reports/current_tracker.h"
#include "velmar/records/eregion.h"
#include "velmar/util/music_window.h"
#include "win32/wingdi.h"
#include "win32/winuser.h"

int32_t FindLastTrackerAt(POINT point)
{
    return FindLastMeasureHitAt(point, false, false);
}

bool RegionContainsCellAt(const EREGION& region, POINT point)
{
    IMTRACKER tracker;
    const int32_t index = FindLastTrackerAt(point);
    // A negative index means no cell was hit, and a point outside every cell is in no region.
    if (index < 0 || !GetTrackerAt(index, &tracker))
        return false;
    return region.ContainsStaff(tracker.staff, tracker.measure);
}

void DrawStaffOutlines(HDC dc)
{
    HWND view = nullptr;
    HPEN dotted = nullptr;
    HGDIOBJ previousPen = nullptr;
    int previousRop = 0;
    // Without a caller's DC the outlines invert the view's pixels; a given DC keeps its own pen
    // and mode.
    if (!dc) {
        view = GetMusicWindowItem(kMusicViewItem);
        if (!view)
            return;
        dc = GetDC(view);
        dotted = CreatePen(PS_DOT, 1, RGB(0, 0, 0));
        previousPen = SelectObject(dc, dotted);
        previousRop = SetROP2(dc, R2_NOT);
    }
    IMTRACKER tracker;
    for (int32_t i = 0; GetTrackerAt(i, &tracker); ++i) {
        RECT r{0, 0, 0, 0};
        if (tracker.hidden || !GetTrackerDeviceRect(tracker, &r))
            continue;
        MoveToEx(dc, r.left, r.top, nullptr);
        LineTo(dc, r.right, r.top);
        LineTo(dc, r.right, r.bottom);
        LineTo(dc, r.left, r.bottom);
        LineTo(dc, r.left, r.top);
    }
    if (view) {
        SetROP2(dc, previousRop);
        // The old pen goes back first, since GDI cannot delete a pen still selected into a DC.
        SelectObject(dc, previousPen);
        DeleteObject(dotted);
        ReleaseDC(view, dc);
    }
}
