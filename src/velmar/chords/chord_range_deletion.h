// Deleting chord symbols by position, and the measure's has-chords flag
// (newflag 0x0008 of its spec) that drawing and playback consult.
#pragma once

#include <cstdint>

// Deletes the staff measure's chords (detail 1104) whose position lies in
// [from, to] (all of them, unread, for 0 to INT32_MAX; one in front of the
// measure when the pickup start is at or after from), then clears the
// measure's has-chords flag when no staff has a chord left there. True when a
// chord was deleted.
bool DeleteChordsInRange(int16_t staff, int16_t measure, int32_t from, int32_t to);
// True when some staff has a chord in the measure.
bool MeasureHasChords(int16_t measure);
// Sets or clears the has-chords flag; false when the measure does not exist.
bool SetChordDisplayFlag(int16_t measure, bool on);
