// Playback times (milliseconds) as text in the format kinds of the page
// tools' time display.
#pragma once

#include <cstdint>

// Kind 0 "%3d:%02d" (minutes, seconds), 1 "%02d:%02d:%02d" (hours, minutes,
// seconds), 2 and every other kind "%02d:%02d:%02d.%03d" (with
// milliseconds). A negative time shows as 0. Cut to size - 1 characters;
// nothing is written without a buffer. Answers the length written.
int FormatTimeText(int32_t milliseconds, char* text, int size, int32_t formatKind);
