// Refreshing the current music window after the records change, the
// playback control bar, and the page shown: the windows' side of the view
// services the engine calls (RefreshViewAfterChange ...). The refreshes also
// count what they were asked; the page queries answer 0 without a music view.
#pragma once

#include <cstdint>

#include "velmar/services/view_services.h"

// After an edit: recomputes the scroll ranges of the current music window
// when the flags ask for it in its view mode (0xFFFF or -1 always; 0x1 or
// 0x4 in the scroll views; 0x2 or 0x8 in page view). 1 when it did, 0 for
// nothing.
int32_t RefreshMusicWindowAfterChange(int32_t flags);
// Refreshes the main window's playback control bar from the current
// document's playback settings.
void RefreshPlaybackControlBar();
// A document became active (its window made current): the playback control
// bar starts from where the document's start mode says, with its tempo.
void ShowActiveDocumentInPlaybackBar();
// The page number shown for the current music window (1-based); 0 without a
// music view. The page and scroll positions live in music_view_scroll.h.
int32_t GetMusicWindowPage();
// Sets the current page (clamped to 1..page count) and, with the flag,
// scrolls page view to it; the page box shows it and, when it is another
// page, the view draws it at once. The previous page number.
int32_t GoToMusicWindowPage(int32_t page, bool scroll);

// How often each refresh was asked for in this run (for the callers' tests).
int32_t CountViewRefreshRequests();
int32_t CountPlaybackControlRefreshes();

// The developer timing flag, false at start and set by the command-line
// switch "f": the run then starts with the timing commands, and the debug
// menu's timing runs show no result boxes.
bool GetAutoTimingFlag();
void SetAutoTimingFlag(bool on);
