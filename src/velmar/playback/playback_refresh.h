// Refreshing once after playback data changed: an edit reports the change
// (PlaybackDataChanged), then asks for the refresh. The first request after
// a change releases the main frame's playback control bar; the views are
// redrawn at most once per change.
#pragma once

// Releases the control bar on the first call after a change. With `redraw`
// set and no redraw since the change, redraws all views and answers true;
// otherwise false.
bool RefreshAfterPlaybackDataChange(char redraw);

// Forgets both refreshes (a new change needs them again).
void ResetPlaybackRefreshFlags();
