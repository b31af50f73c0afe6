// Where a score frame splits its client area between the MIDI tool's data
// window (child item 60) above and the music view below: the data window's
// share of the height as a percentage, kept for the program. UI thread only.
#pragma once

#include <cstdint>

#include "win32/wintypes.h"

// The share a data window opens with.
constexpr int16_t kDefaultMidiSplitPercent = 50;

// The data window's share (0 .. 100; other values are held to that range).
void SetMidiSplitPercent(int16_t percent);
int16_t GetMidiSplitPercent();

// The y where the music view starts: top + (bottom - top) x the share / 100,
// at least top + 5 and at most bottom; 0 while the frame has no data window.
int32_t GetMidiSplitY(HWND frame, int32_t top, int32_t bottom);
