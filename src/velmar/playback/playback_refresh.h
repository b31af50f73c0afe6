// Refreshing the views once after playback data changed: an edit reports the
// change (PlaybackDataChanged), then asks for the refresh; views are redrawn
// at most once per change.
#pragma once

// With `redraw` set and no redraw since the last change, redraws the views
// and answers true; otherwise false.
bool RefreshAfterPlaybackDataChange(char redraw);
