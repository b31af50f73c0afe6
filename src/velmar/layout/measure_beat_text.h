// Measure positions as text: "measure", "measure|beat" or
// "measure|beat|ticks", beats counted from 1 in the measure's time signature.
#pragma once

#include <cstdint>

// The measure keeps its incoming value unless the text gives one. A measure
// below 1 gives position 0; otherwise, with a beat of 1 or more, the position
// becomes the start of that beat plus the ticks (a bare measure is beat 1);
// with a beat of 0 or less it is left as it was.
void ParseMeasureBeat(const char* text, int16_t* measure, int32_t* position);
// The measure number with "%2d", bounded by the buffer; the staff is not used.
void FormatMeasureLabel(int32_t staff, int32_t measure, char* buffer, int32_t size);
