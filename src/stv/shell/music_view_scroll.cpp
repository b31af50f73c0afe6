/*
 * Keeps the music view's scroll position in one file-wide state and answers which pages and
 * measure are in sight from that state and the current tracker list. The position setters clamp
 * and store, then on request go through RedrawMusicViewAfterMove, which turns the positions into
 * the drawing origin and invalidates the window. The tracker builders refill the list that the
 * page range and the top left measure are read from, so those answers change after a rebuild.
 */
#include "stv/shell/music_view_scroll.h"

#include <algorithm>

#include "velmar/reports/staff_tracker.h"
#include "stv/ui/music_view_pages.h"
#include "stv/shell/music_window.h"
#include "stv/shell/music_window_access.h"
#include "stv/shell/view_state.h"
#include "velmar/graphics/gstate.h"
#include "velmar/layout/page_spec.h"
#include "velmar/measuredraw/page_drawer.h"
#include "velmar/measuredraw/page_trackers.h"
#include "velmar/reports/page_report_lists.h"
#include "velmar/reports/tracker_hit_tests.h"
#include "velmar/layout/view_mode.h"
#include "velmar/util/erect.h"
#include "velmar/layout/view_list_ids.h"
#include "win32/winuser.h"

namespace {

MusicViewScrollState TheMusicViewScroll;

HWND MusicViewScrollWindow()
{
    return GetMusicWindowItem(kMusicViewItem);
}

// With any other update mode the new position is stored but neither the drawing origin nor the
// window follows, which lets a caller change several positions and redraw once.
void MusicViewScrollRedraw(int32_t updateMode)
{
    if (updateMode == kViewScrollUpdate)
        RedrawMusicViewAfterMove();
}

}  // namespace

// The origin is set before the window is invalidated, so the paint finds the new position.
// InvalidateRect just marks the area; drawing follows with the next WM_PAINT. The count rises even
// when there is no view window.
void RedrawMusicViewAfterMove()
{
    ++TheMusicViewScroll.redrawCount;
    shell_view::SetDrawingOriginFromScroll();
    if (HWND view = MusicViewScrollWindow())
        InvalidateRect(view, nullptr, FALSE);
}

// Hands out the live state, so a write through the reference skips the clamping and the redraw of
// the setters.
MusicViewScrollState& shell_view::GetMusicViewScrollState()
{
    return TheMusicViewScroll;
}

void ResetMusicViewScrollState()
{
    TheMusicViewScroll = MusicViewScrollState();
}

float shell_view::GetCurrentViewPercent()
{
    // A score window answers its own zoom.
    if (const ViewState* state = GetViewStateOfWindow(nullptr))
        return float(state->Zoom());
    // Reached when no view state answers. Without a view window or a positive view scale the
    // result is 100.
    if (!MusicViewScrollWindow() || GlobalGState.GetViewScale() <= 0.0f)
        return 100.0f;
    return GlobalGState.GetViewScale();
}

// Trackers running from page 2 to page 4 give 2 to 4. Without usable trackers, current page 3 with
// two visible pages gives 3 to 4. Without a view window both ends are 0 and the result is false.
// Either pointer may be null.
bool shell_view::GetVisiblePageRange(int32_t* first, int32_t* last)
{
    int32_t from = 0;
    int32_t to = 0;
    if (MusicViewScrollWindow()) {
        // The screen trackers say which pages are on screen; before there
        // are any, the pages from the page box's page.
        const IMTREPORTLIST* list = GetCurrentTrackerList();
        const int32_t count = list ? list->GetTrackerCount() : 0;
        const IMTRACKER* head = count > 0 ? list->GetTracker(0) : nullptr;
        const IMTRACKER* tail = count > 0 ? list->GetTracker(count - 1) : nullptr;
        // A list whose ends carry no page number, or whose last page lies before its first, is not
        // used and the page box decides.
        if (head && tail && head->page > 0 && tail->page >= head->page) {
            from = head->page;
            to = tail->page;
        } else {
            from = std::max<int32_t>(1, TheMusicViewScroll.currentPage);
            to = from + std::max<int32_t>(1, TheMusicViewScroll.visiblePageCount) - 1;
        }
    }
    if (first)
        *first = from;
    if (last)
        *last = to;
    return from != 0;
}

// False for any page while there is no view window, because the range query itself then fails.
bool IsPageVisible(int32_t page)
{
    int32_t first = 0;
    int32_t last = 0;
    return shell_view::GetVisiblePageRange(&first, &last) && page >= first && page <= last;
}

// Both numbers are 0 without a view window. The pair is returned and also copied to `out` when
// that is given.
VisiblePagePair GetVisiblePagePair(VisiblePagePair* out)
{
    int32_t first = 0;
    int32_t last = 0;
    shell_view::GetVisiblePageRange(&first, &last);
    const VisiblePagePair pair{int16_t(first), int16_t(last)};
    if (out)
        *out = pair;
    return pair;
}

// A miss is reported as index 0, so the result alone does not tell a miss from the first tracker.
int32_t GetTopLeftTrackerIndex()
{
    return std::max<int32_t>(0, LocateTrackerInMusicWindow(nullptr, false, -1));
}

// The scroll-type views take the measure stored by the measure bar. Page view asks the tracker at
// the top left and answers 1 when there is none.
int16_t GetTopLeftMeasure()
{
    const int mode = GetCurrentViewMode();
    if (mode == kScrollViewMode || mode == kStudioViewMode)
        return GetScrollViewMeasure();
    IMTRACKER tracker;
    if (LocateTrackerInMusicWindow(&tracker, false, -1) < 0)
        return 1;
    return tracker.measure;
}

int32_t shell_view::GetVertScrollPos()
{
    return TheMusicViewScroll.vertScrollPos;
}

// A negative position becomes 0. There is no upper limit here, so keeping within the document's
// extent is up to the caller.
void shell_view::SetVertScrollPos(int32_t position, int32_t updateMode)
{
    TheMusicViewScroll.vertScrollPos = std::max<int32_t>(0, position);
    MusicViewScrollRedraw(updateMode);
}

int32_t shell_view::GetPageBarScrollPos()
{
    return TheMusicViewScroll.pageBarScrollPos;
}

void shell_view::SetPageBarScrollPos(int32_t position, int32_t updateMode)
{
    TheMusicViewScroll.pageBarScrollPos = std::max<int32_t>(0, position);
    MusicViewScrollRedraw(updateMode);
}

void shell_view::SetDrawingOriginFromScroll()
{
    // Scrolling forward moves the picture the other way: an origin of 20 and a position of 120
    // give a displacement of -100.
    GlobalGState.SetHardDisplacement(TheMusicViewScroll.horzScrollOrigin - TheMusicViewScroll.pageBarScrollPos,
                                     TheMusicViewScroll.vertScrollOrigin - TheMusicViewScroll.vertScrollPos);
}

void shell_view::SetScrollViewMeasure(int16_t measure, int32_t updateMode)
{
    // Measures count from 1, so 0 and negative numbers select the first.
    TheMusicViewScroll.scrollViewMeasure = measure > 0 ? measure : int16_t(1);
    // The measure bar puts the measure at the left edge.
    TheMusicViewScroll.pageBarScrollPos = 0;
    MusicViewScrollRedraw(updateMode);
}

int32_t shell_view::GetViewScrollSetting()
{
    return TheMusicViewScroll.scrollViewTopOffset;
}

void SetViewScrollSetting(int32_t value)
{
    TheMusicViewScroll.scrollViewTopOffset = std::max<int32_t>(0, value);
}

int32_t GetStudioViewMargin(bool vertical)
{
    constexpr int32_t kStudioViewTopOffset = 144;
    constexpr int32_t kStudioViewLeftOffset = 36;
    return vertical ? kStudioViewTopOffset : kStudioViewLeftOffset;
}

// On failure `out` receives an empty rectangle instead of keeping its old contents, so a caller
// that ignores the result still has defined values.
bool shell_view::GetMusicViewClientRect(RECT* out)
{
    RECT rect{0, 0, 0, 0};
    HWND view = MusicViewScrollWindow();
    const bool found = view && GetClientRect(view, &rect);
    if (out)
        *out = found ? rect : RECT{0, 0, 0, 0};
    return found;
}

// The list, page number and page spec are checked before the trackers are cleared, so a call
// refused here leaves the old trackers in place. Once they are cleared, a drawing that fails does
// not bring them back.
bool RebuildPageTrackers(int16_t page, bool draw)
{
    IMTREPORTLIST* list = GetCurrentTrackerList();
    PageSpec spec;
    if (!list || page <= 0 || !spec.Load(page))
        return false;
    list->ClearTrackers();
    PageDrawer drawer(*list);
    return drawer.DrawPage(page, 0, nullptr, draw, kLayoutModeDraw, nullptr, true);
}

bool BuildPageTrackers(int16_t page, bool visiblePages)
{
    IMTREPORTLIST* list = GetCurrentTrackerList();
    // Without a tracker list nothing is built and the answer is the flag itself: true for the
    // visible pages, false for a single page.
    if (!list)
        return visiblePages;
    if (!visiblePages)
        return BuildPageTrackers(*list, page, shell_view::GetCurrentViewPercent());
    // The builder sets the scroll origin and lays out the visible pages through these two
    // functions. The structure is a local variable, so its address is valid for this call only.
    VisiblePageLayout visible;
    visible.setOriginFromScroll = &SetDrawingOriginFromScroll;
    visible.layOutVisiblePages = &LayOutVisiblePages;
    return BuildPageTrackers(*list, page, shell_view::GetCurrentViewPercent(), &visible);
}

bool BuildScrollTrackers(int16_t firstMeasure)
{
    IMTREPORTLIST* list = GetCurrentTrackerList();
    if (!list)
        return false;
    // Without a view window the rectangle stays empty and the builder is still called with it.
    RECT client{0, 0, 0, 0};
    shell_view::GetMusicViewClientRect(&client);
    return BuildScrollTrackers(*list, firstMeasure, client, GetActiveIUListID(), shell_view::GetCurrentViewPercent());
}

bool DrawCellStaffLines(int32_t index)
{
    const IMTREPORTLIST* list = GetCurrentTrackerList();
    return list && DrawCellStaffLines(*list, index);
}

bool BuildVisiblePageTrackers(int16_t page)
{
    return BuildPageTrackers(page, true);
}
