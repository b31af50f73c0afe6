// Conversions between the engine's time units, driver ticks and
// milliseconds. Time code values and tempo rates join here as playback
// needs them.
#pragma once

#include <cstdint>

// value x multiplier / divisor to the nearest integer, halves away from
// zero, held inside the 32-bit range. The end marker 0x7FFFFFFF and a
// divisor of 0 give the value unchanged.
int32_t ScaleRounded(int32_t value, int32_t multiplier, int32_t divisor);

// The inverse of a 16.16 rate (engine units per millisecond become
// milliseconds per engine unit and back), rounded half away from zero; a
// rate of 0 answers 1.0.
int32_t InvertTempoRatio(int32_t rate);
