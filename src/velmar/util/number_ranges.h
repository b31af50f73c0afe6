// Number lists as text: "1, 3-5, 8" and back. Runs of three or more
// consecutive numbers are written as a range.
#pragma once

#include <cstdint>

#include "velmar/util/stvlist.h"

// Reads one range ("3", "3-5", "3 - 5") from the text: first and last (both
// 0 to begin with; a missing number reads as 0, so "3-" gives 3..0).
// Answers the position after what was read.
const char* ParseNumberRange(const char* text, int16_t* first, int16_t* last);
// Empties the list, then adds every number of every range of the text (a
// range whose last number is below its first adds nothing). The text is read
// at least once, so a text without digits gives the single number 0.
void ParseNumberRanges(const char* text, STVLIST<short>& list);
// Writes the list as "1-3, 5, 6, 8" into the buffer, bounded by its size.
void FormatNumberRanges(char* buffer, int32_t size, const STVLIST<short>& list);
