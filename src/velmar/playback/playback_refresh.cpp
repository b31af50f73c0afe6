#include "velmar/playback/playback_refresh.h"

#include "velmar/services/view_services.h"
#include "velmar/playback/playback_run_services.h"
#include "velmar/db/document_hooks.h"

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

namespace {

// Undo and redo bring what shows playback data up to date: installed as soon as this file is part of the program.
[[maybe_unused]] const bool g_playbackRefreshHooksInstalled = [] {
    DocumentHooks& hooks = GetDocumentHooks();
    hooks.refreshAfterPlaybackDataChange = [] { RefreshAfterPlaybackDataChange(0); };
    return true;
}();

}  // namespace
