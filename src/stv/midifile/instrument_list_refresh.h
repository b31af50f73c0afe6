// The application's side of the instrument list notices: the open
// instrument list window and the mixer hear when playback starts and stops.
// UI thread only.
#pragma once

#include <cstdint>

#include "win32/winuser.h"

// Sent to the instrument list window: wParam 1 while playback runs, 0 after.
constexpr UINT kInstrumentListPlaybackMessage = WM_APP + 0x1C0;

// Tells the instrument list window (when open) and the mixer (when it
// exists, with a second value 0) whether playback runs; nothing without
// either.
void TellInstrumentListPlaybackRunning(bool running);
// The window shows the model as it is; there is nothing to refresh.
void RefreshInstrumentListWindow();
