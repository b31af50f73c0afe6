// Where the current music window is: its zoom, the page it shows and the
// range of pages on screen in page view, its scroll positions, and the
// measure the scroll views start at. Commands that follow the music (the
// playback display, page turning) move the window through these; the view
// repaints on its own next paint. UI thread only.
#pragma once

#include <cstdint>

#include "stv/ui/music_view_services.h"
#include "velmar/reports/page_device_rect.h"
#include "win32/wintypes.h"

// Back to a window showing page 1 from its top.
void ResetMusicViewScrollState();

// GetMusicViewScrollState, GetCurrentViewPercent, GetVisiblePageRange, the
// scroll positions and GetMusicViewClientRect: stv/ui/music_view_services.h,
// answered by the shell_view functions below.
bool IsPageVisible(int32_t page);
// The first and last page on screen, as GetVisiblePageRange gives them.
struct VisiblePagePair {
    int16_t first = 0;
    int16_t last = 0;
};
VisiblePagePair GetVisiblePagePair(VisiblePagePair* out);
// The screen tracker at the view's top left corner; 0 when there is none.
int32_t GetTopLeftTrackerIndex();
// The measure at the view's top left: the measure bar's in the scroll and
// studio views, else the measure of the tracker there (1 when none).
int16_t GetTopLeftMeasure();

// The view paints again after it moved: the drawing origin follows the
// scroll positions at once, the paint comes when the program next reads its
// messages. The setters call it with kViewScrollUpdate.
void RedrawMusicViewAfterMove();

// The scroll view's room above its first staff in VVPU; a negative value is
// stored as 0.
void SetViewScrollSetting(int32_t value);
// The studio view's fixed drawing margins in VVPU: 144 vertically (room
// above the first staff), 36 horizontally.
int32_t GetStudioViewMargin(bool vertical);

// GetPageDeviceRect: velmar/reports/page_device_rect.h.
// Rebuilds the current tracker list for page view without painting: the
// page alone, or with visiblePages the pages arranged from it over the
// music view (music_view_pages.h), from the view's scroll origin. Without a
// list: the flag; in the other views nothing changes (false).
bool BuildPageTrackers(int16_t page, bool visiblePages);
// Arranges the pages from the page over the music view at its zoom and lays
// out every visible page into the current tracker list without drawing.
bool BuildVisiblePageTrackers(int16_t page);
// Rebuilds the current tracker list for the scroll-type views without
// painting: the systems from the first measure over the music view's client
// area, for the active staff list at the view percentage. False without a
// list and in page view.
bool BuildScrollTrackers(int16_t firstMeasure);
// Draws the staff lines of the current list's cell at the index again;
// false without a list or such a cell.
bool DrawCellStaffLines(int32_t index);
// Lays out the screen trackers of a page again into the current tracker
// list (page view); false without a list or without the page.
bool RebuildPageTrackers(int16_t page, bool draw);

// The shell's answers to the music view services (installed at start-up).
namespace shell_view {
MusicViewScrollState& GetMusicViewScrollState();
float GetCurrentViewPercent();
bool GetVisiblePageRange(int32_t* first, int32_t* last);
int32_t GetVertScrollPos();
void SetVertScrollPos(int32_t position, int32_t updateMode);
int32_t GetPageBarScrollPos();
void SetPageBarScrollPos(int32_t position, int32_t updateMode);
void SetDrawingOriginFromScroll();
void SetScrollViewMeasure(int16_t measure, int32_t updateMode);
int32_t GetViewScrollSetting();
bool GetMusicViewClientRect(RECT* out);
}  // namespace shell_view
