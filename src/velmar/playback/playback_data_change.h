// Telling playback that the data it plays from has changed. Whatever playback
// derived from the document (time map, measure times, play counts) is dropped
// here and rebuilt before the next question or play.
#pragma once

#include <cstdint>

// Called after an edit that can change playback (entries, tempo, expressions,
// repeats, play specs, documents). A non-zero reason says that the repeat
// structure may have changed too. Answers true when the derived data was
// dropped.
bool PlaybackDataChanged(char reason, char force);

// Counts the changes since start-up. Derived playback data remembers the
// count it was built at and is stale once the count has moved on.
uint32_t GetPlaybackDataSerial();
