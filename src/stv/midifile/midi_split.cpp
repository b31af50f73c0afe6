/*
 * Keeps one split percentage for the whole program and turns it into the y where a frame's music
 * view starts.
 */
#include "stv/midifile/midi_split.h"

#include <algorithm>

#include "stv/midifile/midi_window.h"
#include "win32/winuser.h"

namespace {

// The smallest room the data window keeps above the split.
constexpr int32_t kSmallestSplit = 5;

int16_t splitPercent = kDefaultMidiSplitPercent;

}  // namespace

void SetMidiSplitPercent(int16_t percent)
{
    splitPercent = std::clamp<int16_t>(percent, 0, 100);
}

int16_t GetMidiSplitPercent()
{
    return splitPercent;
}

int32_t GetMidiSplitY(HWND frame, int32_t top, int32_t bottom)
{
    if (!frame || !GetDlgItem(frame, kMidiWindowItem))
        return 0;
    const int32_t y = top + (bottom - top) * splitPercent / 100;
    // At 50 percent, 0 to 400 gives 200. The outer min wins, so 0 to 3 gives 3, not 5.
    return std::min(std::max(y, top + kSmallestSplit), bottom);
}
