#include "velmar/view/page_tool_services.h"

#include <algorithm>
#include <cmath>

#include "velmar/reports/staff_tracker_find.h"
#include "velmar/reports/current_tracker.h"
#include "velmar/reports/entry_report.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/view/music_window.h"
#include "velmar/graphics/gstate.h"
#include "win32/winuser.h"

namespace {

struct GridSnapState {
    bool on = false;
    int32_t spacing = 24;
};

GridSnapState gridSnap;

int32_t GridSnapNearest(int32_t value, int32_t spacing)
{
    return int32_t(std::lround(double(value) / double(spacing))) * spacing;
}

}  // namespace

void GridAndGuides::SetGridSnapping(bool on, int32_t spacing)
{
    gridSnap.on = on;
    gridSnap.spacing = spacing > 0 ? spacing : 24;
}

bool GridAndGuides::IsGridSnapping()
{
    return gridSnap.on;
}

bool GridAndGuides::SnapPoint(int16_t, POINT point, int32_t, POINT* deviceDelta, POINT* vvpu64Delta)
{
    if (deviceDelta)
        *deviceDelta = POINT{0, 0};
    if (vvpu64Delta)
        *vvpu64Delta = POINT{0, 0};
    if (!gridSnap.on)
        return false;
    const GState& gs = GlobalGState;
    POINT page{0, 0};
    gs.DevPointToPage(point, page);
    const POINT snapped{GridSnapNearest(page.x, gridSnap.spacing), GridSnapNearest(page.y, gridSnap.spacing)};
    if (snapped.x == page.x && snapped.y == page.y)
        return false;
    POINT device{0, 0};
    gs.PagePointToDev(snapped, device);
    if (deviceDelta)
        *deviceDelta = POINT{device.x - point.x, device.y - point.y};
    if (vvpu64Delta)
        *vvpu64Delta = POINT{(snapped.x - page.x) * 64, (snapped.y - page.y) * 64};
    return true;
}

void RedrawCell(int16_t staff, int16_t measure)
{
    if (staff == 0 || measure == 0)
        return;
    IMTRACKER tracker;
    HWND view = GetMusicWindowItem(kMusicViewItem);
    if (FindStaffTracker(staff, measure, &tracker) < 0 || !view)
        return;
    RECT rect;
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
        const float top = std::max(b.top, b.bottom);
        const float bottom = std::min(b.top, b.bottom);
        if (float(page.x) >= b.left && float(page.x) <= b.right && float(page.y) <= top &&
            float(page.y) >= bottom) {
            if (position)
                *position = report->elapsed;
            return true;
        }
    }
    return false;
}

namespace {
bool rulerMarksShown = false;
}  // namespace

void GridAndGuides::SetRulerMarks(bool show)
{
    rulerMarksShown = show;
}

bool GridAndGuides::AreRulerMarksShown()
{
    return rulerMarksShown;
}
