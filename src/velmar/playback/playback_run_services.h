// What a play run tells the rest of the program, and what it asks of it:
// the playback control bar (released after a change, re-enabled after a
// run), the instrument list and mixer (told when playback starts and stops)
// and the movie window (prepared at the start of a run, stopped at its end).
//
// The application installs what the calls reach (the main frame's bar, the
// instrument list and the mixer); without it they only count. The movie
// window is whatever window its owner registers.
#pragma once

#include <cstdint>

#include "win32/winuser.h"

// Messages to the movie window.
constexpr UINT kMovieWindowPrepare = 32020;
constexpr UINT kMovieWindowStop = 32021;

// The main frame lets go of its embedded playback control bar.
void HidePlaybackControls();
// The playback control bar takes input again after a run.
void EnablePlaybackControls();
// The instrument list and the mixer hear that playback started or stopped.
void NotifyPlaybackRunning(bool running);
bool IsPlaybackRunningNotified();

// The open movie window, or null.
HWND GetMovieWindowHandle();
void SetMovieWindowHandle(HWND window);

// What the calls reach; any entry may be null.
struct PlaybackRunServices {
    void (*hidePlaybackControls)() = nullptr;
    void (*enablePlaybackControls)() = nullptr;
    void (*notifyPlaybackRunning)(bool running) = nullptr;
};
// Null goes back to counting only.
void SetPlaybackRunServices(const PlaybackRunServices* services);

// How often each was asked for in this run (for the callers' tests).
int32_t CountPlaybackControlReleases();
int32_t CountPlaybackControlEnables();
int32_t CountPlaybackRunningNotices();
