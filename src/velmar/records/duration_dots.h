// The augmentation dots of a duration, and the undotted value it is built on.
// Durations are VDU (1024 per quarter).
//
// Only these two of the entry drawing's duration routines exist so far; the
// percussion note table lookups that live beside them arrive with entry
// drawing.
#pragma once

#include <cstdint>

// The number of dots: after the largest power of two not above the
// duration, how many successive halves follow (0 for 0 or less).
int32_t CountDurationDots(int32_t duration);
// The largest power of two from 0x8000 down that is not above the duration;
// 0 for 0 or less.
int32_t GetBaseDuration(int32_t duration);
