#include "velmar/measuredraw/page_trackers.h"

#include "velmar/graphics/gstate_scales.h"
#include "velmar/graphics/st_draw_context.h"
#include "velmar/measuredraw/page_drawer.h"
#include "velmar/playback/page_view_staff_list.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/view/view_mode.h"

bool BuildPageTrackers(IMTREPORTLIST& list, int16_t page, float viewPercent)
{
    constexpr int kPageView = 0;
    if (GetCurrentViewMode() != kPageView)
        return false;
    StDrawContext context;
    StGStateScales scales(viewPercent, false);
    list.Reset();
    IMTREPORTLIST* kept = GetCurrentTrackerList();
    SetCurrentTrackerList(&list);
    PageDrawer drawer(list);
    try {
        drawer.DrawPage(page, GetScoreSpecialStaffFlag(), nullptr, false, kLayoutModeDraw, nullptr, false);
    } catch (...) {
        SetCurrentTrackerList(kept);
        throw;
    }
    SetCurrentTrackerList(kept);
    return true;
}
