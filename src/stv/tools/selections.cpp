// Tracking a rubber band over the selection handles with the mouse.
#include "stv/tools/selections.h"

#include <algorithm>

#include "stv/ui/music_view_services.h"
#include "stv/tools/stv_track_mouse.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/util/music_window.h"
#include "win32/wingdi.h"
#include "win32/winuser.h"

namespace {

// The background refresh of the handles draws the page at the view's zoom.
const bool viewPercentInstalled = (SetHandleViewPercentSource(&GetCurrentViewPercent), true);

// What TrackRubberBand and BandStep share through the tracker's untyped context pointer. `shown`
// is true exactly while an inverted frame stands at `band`; the next inversion there then erases
// it.
struct BandState {
    POINT start{0, 0};
    RECT band{0, 0, 0, 0};
    bool shown = false;
    RubberBandStep step = nullptr;
    void* context = nullptr;
};

// Orders the corners, so the pointer may move to any side of the start: (50,80) and (20,100) give
// left 20, top 80, right 50, bottom 100.
RECT Spanned(POINT a, POINT b)
{
    return RECT{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

void InvertBand(HWND window, const RECT& r)
{
    HDC dc = GetDC(window);
    if (!dc)
        return;
    HPEN pen = CreatePen(PS_DOT, 1, GetSysColor(COLOR_WINDOWTEXT));
    HGDIOBJ oldPen = SelectObject(dc, pen);
    // R2_NOT flips the pixels under the pen's dots whatever the pen's colour, and the transparent
    // background leaves the gaps alone. Both are needed for a second drawing of the same rectangle
    // to restore the window.
    const int oldRop = SetROP2(dc, R2_NOT);
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    FrameRectNullBrush(dc, r);
    SetBkMode(dc, oldMode);
    SetROP2(dc, oldRop);
    // The pen has to be out of the device context before it is deleted.
    SelectObject(dc, oldPen);
    DeleteObject(pen);
    ReleaseDC(window, dc);
}

bool BandStep(HWND window, POINT*, POINT* current, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t,
              const RECT&, void* context, int16_t)
{
    BandState& state = *static_cast<BandState*>(context);
    // The old frame goes first, while `band` still holds its position; once `band` is overwritten,
    // nothing could erase it.
    if (state.shown)
        InvertBand(window, state.band);
    state.band = Spanned(state.start, *current);
    InvertBand(window, state.band);
    state.shown = true;
    if (state.step)
        state.step(*current, state.context);
    return true;
}

}  // namespace

void TrackRubberBand(HWND window, POINT start, RECT* band, RubberBandStep step, void* context)
{
    BandState state;
    state.start = start;
    // With no move at all the band stays an empty rectangle at the start point and `shown` stays
    // false, so nothing is erased below.
    state.band = RECT{start.x, start.y, start.x, start.y};
    state.step = step;
    state.context = context;
    TrackMouseDrag(window, start, &BandStep, &state, kTrackConstrainNone);
    if (state.shown)
        InvertBand(window, state.band);
    if (band)
        *band = state.band;
}

bool TrackSelectionHandlesOf(SelectionList& list, HWND window, POINT start, bool unmarkFirst, RECT* rect,
                             bool* changed)
{
    HWND music = GetMusicWindowItem(kMusicViewItem);
    RECT band{start.x, start.y, start.x, start.y};
    if (window && window != music) {
        TrackRubberBand(window, start, &band, nullptr, nullptr);
    } else {
        StvDragRectHandles tracker(music, start);
        tracker.flag = 0;
        tracker.Track(start, kTrackConstrainNone);
        band = tracker.band;
    }
    // Written before the selection runs, so the caller gets the band whatever SelectInRect
    // answers.
    if (rect)
        *rect = band;
    return list.SelectInRect(band, unmarkFirst, changed);
}

bool TrackSelectionHandles(HWND window, POINT start, bool unmarkFirst, RECT* rect, bool* changed)
{
    SelectionList* list = GetSelectionList();
    // Without a list the mouse is not tracked at all, and `rect` keeps whatever the caller had in
    // it.
    if (!list) {
        if (changed)
            *changed = false;
        return false;
    }
    return TrackSelectionHandlesOf(*list, window, start, unmarkFirst, rect, changed);
}

bool TrackSelectionHandles(HWND window, POINT start, RECT* band)
{
    bool changed = false;
    TrackSelectionHandles(window, start, false, band, &changed);
    // The answer is the `changed` flag; the result of the longer overload is dropped.
    return changed;
}

SELECTIONS* FindTrackerMeasureHandle(const IMTRACKER& tracker)
{
    // The first match in list order wins. `keyHigh` is narrowed to 16 bits to compare with the
    // tracker's measure.
    for (SELECTIONS* item = NextSelection(nullptr, false, true); item; item = NextSelection(item, false, true))
        if ((item->itemKind == 176 || item->itemKind == 175) && item->keyLow == 0 && item->staffWord == 0 &&
            int16_t(item->keyHigh) == tracker.measure)
            return item;
    return nullptr;
}

int32_t CollectMarkedReportIds(STVLIST<uint32_t>& ids)
{
    // The drawn object of a marked handle is the report its drag moves.
    CollectSelectionObjectKeys(ids);
    // Counts the whole list, including ids it held before the call.
    return ids.GetCount();
}
