#include "stv/shell/view_navigation.h"

#include <algorithm>

#include "stv/dialogs/scroll_tracker_into_view.h"
#include "stv/ui/music_view_pages.h"
#include "stv/shell/music_view_scroll.h"
#include "stv/shell/music_window_access.h"
#include "stv/shell/view_refresh.h"
#include "velmar/db/undo_edit.h"
#include "velmar/records/mspec.h"
#include "velmar/layout/layout_update.h"
#include "velmar/options/document_option_switches.h"
#include "velmar/layout/page_spec.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/reports/staff_tracker_find.h"
#include "velmar/util/music_window.h"
#include "velmar/layout/view_mode.h"
#include "resources/resource_ids.h"

namespace {

constexpr int32_t kLayoutUpdateUndoId = IDS_LAYOUT_UPDATE_UNDO;

// The tracker next to `index` (step -1 or 1) in the same measure whose
// staff is the limit staff; without a limit only the neighbour counts.
int32_t NeighbourInMeasure(int32_t index, int32_t step, int16_t limitStaff)
{
    IMTRACKER start;
    if (!GetTrackerAt(index, &start))
        return -1;
    for (int32_t i = index + step;; i += step) {
        IMTRACKER other;
        if (!GetTrackerAt(i, &other) || other.measure != start.measure || other.system != start.system)
            return -1;
        if (limitStaff == -1 || other.staff == limitStaff)
            return i;
    }
}

// Page view: the page box turns to the page (without scrolling) and the
// page's trackers are built; the staff's tracker there.
int32_t TurnToPage(int16_t page, int16_t staff, int16_t measure)
{
    GoToMusicWindowPage(page, false);
    BuildPageTrackers(page, true);
    return FindStaffTracker(staff, measure, nullptr);
}

// Page view: the measure's page when it is not in sight; -1 when no page
// holds the measure. `turned` tells whether the page box moved.
int32_t ShowMeasurePage(int16_t staff, int16_t measure, bool* turned)
{
    int16_t page = GetPageOfMeasure(measure);
    int32_t first = 0;
    int32_t last = 0;
    GetVisiblePageRange(&first, &last);
    if (page <= 0) {
        // The page after the last one in sight, then a layout that may
        // give the measure its page.
        const int16_t next = int16_t(std::clamp<int32_t>(last + 1, 1, INT16_MAX));
        GoToMusicWindowPage(next, false);
        BuildPageTrackers(next, true);
        page = LayOutForMeasureWithoutPage(measure);
        UpdateScoreViews(8);
        if (page <= 0)
            return -1;
        GetVisiblePageRange(&first, &last);
    }
    if (page >= first && page <= last)
        return FindStaffTracker(staff, measure, nullptr);
    int32_t index = -1;
    if (IsMultiPageArrangement() && page > last) {
        BuildPageTrackers(int16_t(first), true);
        index = FindStaffTracker(staff, measure, nullptr);
    }
    if (index < 0)
        index = TurnToPage(page, staff, measure);
    *turned = true;
    return index;
}

}  // namespace

int32_t shell_view::ScrollToMeasure(int16_t staff, int16_t measure, int32_t mode, const RECT* margins, bool redraw,
                                    bool force, int16_t limitStaff)
{
    if (!GetMusicWindowItem(kMusicViewItem))
        return -1;
    const bool pageView = GetCurrentViewMode() == kPageViewMode;
    int32_t index = FindStaffTracker(staff, measure, nullptr);
    bool turned = false;
    int16_t wanted = measure;
    switch (mode) {
    case kShowMeasure:
        if (pageView)
            index = ShowMeasurePage(staff, measure, &turned);
        break;
    case kShowPreviousMeasure:
        wanted = int16_t(measure - 1);
        index = FindStaffTracker(staff, wanted, nullptr);
        break;
    case kShowNextMeasure:
        wanted = int16_t(measure + 1);
        index = FindStaffTracker(staff, wanted, nullptr);
        break;
    case kShowStaffAbove:
    case kShowStaffBelow:
        index = index >= 0 ? NeighbourInMeasure(index, mode == kShowStaffAbove ? -1 : 1, limitStaff) : -1;
        if (index < 0)
            return -1;
        break;
    default:
        return -1;
    }
    if (index >= 0)
        return ScrollTrackerIntoView(index, margins, redraw, force || turned);

    // Not on screen: a measure of the score is sought where it lies.
    MSPEC spec;
    if (wanted <= 0 || !spec.Load(wanted))
        return -1;
    if (pageView) {
        UpdateScoreViews(8);
        const int16_t page = GetPageOfMeasure(wanted);
        if (page <= 0)
            return -1;
        index = TurnToPage(page, staff, wanted);
        return index >= 0 ? ScrollTrackerIntoView(index, margins, true, true) : -1;
    }
    const int16_t shown = GetMusicViewScrollState().scrollViewMeasure;
    if (shown < wanted) {
        BuildScrollTrackers(shown);
        index = FindStaffTracker(staff, wanted, nullptr);
    }
    if (index < 0) {
        ::SetScrollViewMeasure(wanted, redraw ? kViewScrollUpdate : kViewScrollNoUpdate);
        BuildScrollTrackers(wanted);
        index = FindStaffTracker(staff, wanted, nullptr);
    } else if (redraw) {
        UpdateScoreViews(0x1008);
    }
    return index;
}

int16_t LayOutForMeasureWithoutPage(int16_t measure)
{
    const int16_t page = GetPageOfMeasure(measure);
    if (page > 0 || !GetDocumentAutomaticLayout())
        return page;
    StartUndoEdit(kLayoutUpdateUndoId, 0, 0, nullptr, 0, nullptr);
    UpdateLayout(0, 1, false, -1, false, false, false);
    EndUndoEdit(0, 0);
    return GetPageOfMeasure(measure);
}
