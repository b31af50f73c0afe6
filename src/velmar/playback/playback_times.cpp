/*
 * Holds one shared set of times, zero until SetPlaybackTimes first stores them together; the whole
 * milliseconds drop the fraction, so 1234.9 reads 1234.
 */
#include "velmar/playback/playback_times.h"

namespace {
double timeValue = 0.0;
int32_t timeWhole = 0;
int32_t timeOffset = 0;
}  // namespace

int32_t GetCurrentPlaybackTime()
{
    return timeWhole;
}

double GetPlaybackTimeValue()
{
    return timeValue;
}

int32_t GetPlaybackTimeOffset()
{
    return timeOffset;
}

void SetPlaybackTimes(double timeMs, int32_t offsetMs)
{
    timeValue = timeMs;
    timeWhole = int32_t(timeMs);
    timeOffset = offsetMs;
}
