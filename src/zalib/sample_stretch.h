// Functions over a stretch of one channel's samples: its extremes, and two
// in-place rescalings. They keep no state. A stretch reaching past the
// values in use is cut at their end.
#pragma once

#include <cstdint>

class SampleBuffer;

// The smallest and largest of samples start..start+count-1, both starting
// from 0: the maximum is never below 0 and the minimum never above 0.
void FindMinMax(const SampleBuffer& channel, int32_t start, int32_t count, float& minimum, float& maximum);
// Each sample of the stretch divided by the divisor.
void DivideSamples(SampleBuffer& channel, int32_t start, int32_t count, float divisor);
// Maps low..high onto -1..1: s := (s - low) / ((high - low) / 2) - 1. An
// empty range (high equal to low) leaves the samples alone.
void NormalizeSamples(SampleBuffer& channel, int32_t start, int32_t count, float low, float high);
