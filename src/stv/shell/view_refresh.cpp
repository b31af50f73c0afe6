#include "stv/shell/view_refresh.h"

#include "stv/shell/current_music_view.h"

bool QuietTiming = false;

namespace {
int32_t viewRefreshRequests = 0;
int32_t playbackControlRefreshes = 0;
}  // namespace

int32_t RefreshViewAfterChange(int32_t)
{
    ++viewRefreshRequests;
    if (!GetCurrentMusicView())
        return 0;
    return 0;
}

void RefreshPlaybackControls()
{
    ++playbackControlRefreshes;
}

int32_t GetCurrentPageNumber()
{
    return GetCurrentMusicView() ? 1 : 0;
}

int32_t GoToPage(int32_t, bool)
{
    return GetCurrentPageNumber();
}

int32_t CountViewRefreshRequests()
{
    return viewRefreshRequests;
}

int32_t CountPlaybackControlRefreshes()
{
    return playbackControlRefreshes;
}
