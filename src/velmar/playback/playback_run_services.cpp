/*
 * Passes play-run notices on to a replaceable table of callbacks, counting each request before its
 * callback is tried, so the counts rise with or without one.
 */
#include "velmar/playback/playback_run_services.h"

namespace {

int32_t PlaybackControlReleases = 0;
int32_t PlaybackControlEnables = 0;
int32_t PlaybackRunningNotices = 0;
bool PlaybackRunningNotified = false;
HWND RunMovieWindow = nullptr;
PlaybackRunServices InstalledRunServices;

}  // namespace

void HidePlaybackControls()
{
    ++PlaybackControlReleases;
    if (InstalledRunServices.hidePlaybackControls)
        InstalledRunServices.hidePlaybackControls();
}

void SetPlaybackRunServices(const PlaybackRunServices* services)
{
    // The table is copied, so the caller's struct may go away afterwards; null assigns one with
    // all entries null.
    InstalledRunServices = services ? *services : PlaybackRunServices();
}

void EnablePlaybackControls()
{
    ++PlaybackControlEnables;
    if (InstalledRunServices.enablePlaybackControls)
        InstalledRunServices.enablePlaybackControls();
}

void NotifyPlaybackRunning(bool running)
{
    // Repeats count too: true, true, false adds 3.
    ++PlaybackRunningNotices;
    // Set before the callback, so a callee asking IsPlaybackRunningNotified gets the new state.
    PlaybackRunningNotified = running;
    if (InstalledRunServices.notifyPlaybackRunning)
        InstalledRunServices.notifyPlaybackRunning(running);
}

bool IsPlaybackRunningNotified()
{
    return PlaybackRunningNotified;
}

HWND GetMovieWindowHandle()
{
    return RunMovieWindow;
}

void SetMovieWindowHandle(HWND window)
{
    // Only the handle is kept; null clears it.
    RunMovieWindow = window;
}

int32_t CountPlaybackControlReleases()
{
    return PlaybackControlReleases;
}

int32_t CountPlaybackControlEnables()
{
    return PlaybackControlEnables;
}

int32_t CountPlaybackRunningNotices()
{
    return PlaybackRunningNotices;
}
