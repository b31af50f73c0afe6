#include "velmar/playback/playback_refresh.h"

#include "velmar/services/view_services.h"
#include "velmar/playback/playback_run_services.h"

namespace {

// Since the last change: the control bar was released, the views redrawn.
bool PlaybackControlsReleased = false;
bool PlaybackViewsRedrawn = false;

}  // namespace

bool RefreshAfterPlaybackDataChange(char redraw)
{
    if (!PlaybackControlsReleased) {
        HidePlaybackControls();
        PlaybackControlsReleased = true;
    }
    if (!redraw || PlaybackViewsRedrawn)
        return false;
    UpdateDocumentViews(0);
    PlaybackViewsRedrawn = true;
    return true;
}

void ResetPlaybackRefreshFlags()
{
    PlaybackControlsReleased = false;
    PlaybackViewsRedrawn = false;
}
