#include "stv/shell/view_refresh.h"

#include <algorithm>

#include "stv/mixer/sc_playback_controls.h"
#include "stv/shell/current_music_view.h"
#include "stv/shell/music_view_scroll.h"
#include "stv/shell/music_window_access.h"
#include "stv/shell/stavio_child_frame.h"
#include "stv/shell/stavio_view.h"
#include "velmar/db/current_state.h"
#include "velmar/layout/view_mode.h"
#include "velmar/util/music_window.h"
#include "velmar/layout/page_spec.h"

namespace {
bool AutoTimingFlag = false;
}  // namespace

bool GetAutoTimingFlag()
{
    return AutoTimingFlag;
}

void SetAutoTimingFlag(bool on)
{
    AutoTimingFlag = on;
}

namespace {
int32_t viewRefreshRequests = 0;
int32_t playbackControlRefreshes = 0;
}  // namespace

int32_t RefreshMusicWindowAfterChange(int32_t flags)
{
    ++viewRefreshRequests;
    if (!GetCurrentMusicView())
        return 0;
    // Which changes move the scroll ranges depends on what the view shows:
    // measures and staves in the scroll views, pages in page view.
    constexpr int32_t kRefreshAll = 0xFFFF;
    constexpr int32_t kScrollViewChanges = 0x1 | 0x4;
    constexpr int32_t kPageViewChanges = 0x2 | 0x8;
    const int32_t mode = GetCurrentViewMode();
    bool recompute = flags == -1 || (flags & kRefreshAll) == kRefreshAll;
    if (!recompute && (mode == kScrollViewMode || mode == kStudioViewMode))
        recompute = (flags & kScrollViewChanges) != 0;
    else if (!recompute && mode == kPageViewMode)
        recompute = (flags & kPageViewChanges) != 0;
    if (!recompute)
        return 0;
    UpdateCurrentScrollRanges();
    return 1;
}

void RefreshPlaybackControlBar()
{
    ++playbackControlRefreshes;
    SCPlaybackControls* bar = GetPlaybackControls();
    if (bar && bar->GetSafeHwnd() && CurrentDocumentNumber != 0)
        bar->RefreshFromOptions();
}

void ShowActiveDocumentInPlaybackBar()
{
    SCPlaybackControls* bar = GetPlaybackControls();
    if (bar && bar->GetSafeHwnd() && CurrentDocumentNumber != 0)
        bar->RefreshFromDocument();
}

int32_t GetMusicWindowPage()
{
    if (!GetMusicWindowItem(kMusicViewItem))
        return 0;
    return std::max<int32_t>(1, GetMusicViewScrollState().currentPage);
}

int32_t GoToMusicWindowPage(int32_t page, bool scroll)
{
    const int32_t previous = GetMusicWindowPage();
    if (!previous)
        return 0;
    MusicViewScrollState& view = GetMusicViewScrollState();
    view.currentPage = std::clamp<int32_t>(page, 1, std::max<int32_t>(1, GetPageCount()));
    if (scroll) {
        // The page comes to the top left of the view.
        view.vertScrollPos = 0;
        view.pageBarScrollPos = 0;
    }
    if (CStavioChildFrame* frame = MusicFrameFromWindow(GetMusicWindowItem(kMusicWindowFrameItem)))
        frame->SetPageBarPage(view.currentPage, 0, false, false);
    // Another page is other music: the view draws it now, as a turn from
    // the page bar does, rather than showing the old page's drawing moved.
    RedrawMusicViewAfterMove();
    if (view.currentPage != previous)
        UpdateScoreViews(kViewHintUpdateNow | kViewHintCurrentOnly);
    return previous;
}

int32_t CountViewRefreshRequests()
{
    return viewRefreshRequests;
}

int32_t CountPlaybackControlRefreshes()
{
    return playbackControlRefreshes;
}
