// Whether playback is being prepared: the playing-time insert then shows its
// placeholder and measure numbers shown as time are not asked for.
#pragma once

#include <cstdint>

// Set while playback is being prepared.
extern uint8_t PlaybackPreparing;
inline bool IsPlaybackPreparing()
{
    return PlaybackPreparing != 0;
}
