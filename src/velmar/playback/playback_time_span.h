// What texts ask of playback: whether playback is being prepared (the
// playing-time insert then shows its placeholder) and the playing times of
// the starts of two measures through the current document's time map.
#pragma once

#include <cstdint>

// Set while playback is being prepared.
extern uint8_t PlaybackPreparing;
inline bool IsPlaybackPreparing()
{
    return PlaybackPreparing != 0;
}

// The times (milliseconds) of the start of `firstMeasure` and of the start
// of `endMeasure` on their first passes; a measure after the last played
// one takes the end of the last played measure. False when either cannot be
// found. `flag` is carried for callers that ask for other passes.
bool GetPlaybackTimeSpan(int16_t firstMeasure, int16_t endMeasure, int32_t* startMs, int32_t* endMs, int32_t flag);
