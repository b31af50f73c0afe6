/*
 * Works out how far one tracker's device rectangle, with its margins, sticks out of the music
 * window and scrolls to bring it in: vertically by position, horizontally by position in page view
 * and by measure in the other modes. The rectangle is measured under a drawing origin set from the
 * scroll state, and the caller's displacement is put back right after.
 */
#include "stv/dialogs/scroll_tracker_into_view.h"

#include "stv/ui/music_view_services.h"
#include "velmar/graphics/gstate.h"
#include "velmar/layout/view_mode.h"
#include "velmar/reports/current_tracker.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/reports/staff_tracker_find.h"
#include "velmar/util/music_window.h"

int32_t ScrollTrackerIntoView(int32_t index, const RECT* margins, bool redraw, bool force)
{
    IMTRACKER tracker;
    if (!GetTrackerAt(index, &tracker))
        return index;
    const RECT margin = margins ? *margins : kTrackerIntoViewMargins;
    const int32_t keptX = GlobalGState.GetHardDisplacementX();
    const int32_t keptY = GlobalGState.GetHardDisplacementY();
    SetDrawingOriginFromScroll();
    RECT rect{0, 0, 0, 0};
    const bool placed = GetTrackerDeviceRect(tracker, &rect);
    GlobalGState.SetHardDisplacement(keptX, keptY);
    RECT client{0, 0, 0, 0};
    if (!placed || !GetMusicViewClientRect(&client))
        return FindStaffTracker(tracker.staff, tracker.measure, nullptr);

    // How far the tracker has to move on screen. With a client width of 800, margins of 10 and a
    // tracker from 20 to 850, the right edge asks for -60; that would put the left edge at -40, so
    // dx becomes -10.
    int32_t dx = 0;
    int32_t dy = 0;
    if (rect.right + margin.right > client.right)
        dx = client.right - (rect.right + margin.right);
    if (rect.left + dx - margin.left < client.left)
        dx = client.left + margin.left - rect.left;
    if (rect.bottom + margin.bottom > client.bottom)
        dy = client.bottom - (rect.bottom + margin.bottom);
    if (rect.top + dy - margin.top < client.top)
        dy = client.top + margin.top - rect.top;

    bool scrolled = false;
    // The content moves against the scroll position, hence the minus. The position is read back
    // because only a real change counts as scrolled.
    if (dy != 0) {
        const int32_t before = GetVertScrollPos();
        SetVertScrollPos(before - dy, kViewScrollNoUpdate);
        scrolled = scrolled || GetVertScrollPos() != before;
    }
    if (dx != 0) {
        if (GetCurrentViewMode() == kPageViewMode) {
            const int32_t before = GetPageBarScrollPos();
            SetPageBarScrollPos(before - dx, kViewScrollNoUpdate);
            scrolled = scrolled || GetPageBarScrollPos() != before;
        } else {
            const int16_t before = GetMusicViewScrollState().scrollViewMeasure;
            SetScrollViewMeasure(tracker.measure, kViewScrollNoUpdate);
            scrolled = scrolled || GetMusicViewScrollState().scrollViewMeasure != before;
        }
    }
    if (scrolled)
        SetDrawingOriginFromScroll();
    if (redraw && (scrolled || force))
        UpdateScoreViews(0x1000);
    return FindStaffTracker(tracker.staff, tracker.measure, nullptr);
}
