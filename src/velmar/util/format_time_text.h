// Clock texts of time values counted in units of the MIDI time base: the
// playback positions, durations and counters of dialogs, the instrument
// list and the time inserts of styled text, in eleven forms from whole
// minutes to thousandths of a second.
#pragma once

#include <cstdint>

// Buffers below this size are refused: every form with its sign fits.
constexpr int kTimeTextMinBuffer = 30;

// The time units per second of every clock text: 1000 until the
// application sets the MIDI driver's resolution; 0 or less is taken as 1000.
int32_t GetTimeTextUnitsPerSecond();
void SetTimeTextUnitsPerSecond(int32_t unitsPerSecond);

// Kinds (rounded to, format): 0 second "%3d:%02d" (total minutes,
// seconds); 1 second "%02d:%02d:%02d"; 2 thousandth "%02d:%02d:%02d.%03d";
// 3 minute "%02d:%02d" (hours, minutes); 4 and every kind above 10 second
// "%3d'%02d\""; 5 minute "%3d" (total minutes); 6 hundredth and 7 tenth
// with hours; 8 thousandth, 9 hundredth and 10 tenth without the hours.
// Rounding is half up with carries into the larger units; a negative value
// is "-" and its magnitude. False, writing nothing, for a buffer under 30
// bytes (or none).
bool FormatTimeText(int32_t value, char* text, int size, int32_t kind);
