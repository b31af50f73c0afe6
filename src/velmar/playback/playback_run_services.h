// What a play run tells the rest of the program, and what it asks of it:
// the playback control bar (released after a change, re-enabled after a
// run), the instrument list and mixer (told when playback starts and stops)
// and the movie window (prepared at the start of a run, stopped at its end).
//
// Least form: the control bar, instrument list and mixer are not built yet,
// so their calls count what they were asked; the movie window is whatever
// window its owner registers.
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

// How often each was asked for in this run (for the callers' tests).
int32_t CountPlaybackControlReleases();
int32_t CountPlaybackControlEnables();
int32_t CountPlaybackRunningNotices();
