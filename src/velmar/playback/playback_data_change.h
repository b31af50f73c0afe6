// Telling playback that the data it plays from has changed. Whatever playback
// derived from the document (the time map, the playback-time caches, the
// repeat play counts) is dropped here and rebuilt by the next question or
// play. While a real-time transcription records, a change only waits: the
// run replays it when it ends.
#pragma once

#include <cstdint>

// Called after an edit that can change playback (entries, tempo, expressions,
// repeats, play specs, documents). A non-zero reason says that the repeat
// structure may have changed too (the play counts are forgotten). Without
// `force`, a change during a recording real-time transcription is only
// noted for the end of its run. Inside an open undo transaction the change
// is recorded there too, so that undo and redo drop the derived data again.
// True when the derived data was dropped.
bool PlaybackDataChanged(char reason, char force);

// Counts the changes applied since start-up. Derived playback data remembers
// the count it was built at and is stale once the count has moved on.
uint32_t GetPlaybackDataSerial();

// Set by a real-time transcription while it records.
bool IsRealTimeRecording();
void SetRealTimeRecording(bool recording);
