// The playback engine's stored times, as the instrument host reads them: the
// current playback time (whole and floating milliseconds) and the offset at
// which the play run began. The offline render sizes its file by them.
#pragma once

#include <cstdint>

int32_t GetCurrentPlaybackTime();
double GetPlaybackTimeValue();
int32_t GetPlaybackTimeOffset();
// Stores the times (the playback engine does while it plays; tests do).
void SetPlaybackTimes(double timeMs, int32_t offsetMs);
