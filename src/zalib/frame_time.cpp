#include "zalib/frame_time.h"

#include <cmath>

namespace {

// Rounds half away from zero; a value outside the 32-bit range (or a rate of
// 0) saturates rather than wrap.
int32_t RoundToInt32(float value)
{
    if (std::isnan(value))
        return 0;
    const float rounded = std::round(value);
    if (rounded >= 2147483648.0f)
        return INT32_MAX;
    if (rounded < -2147483648.0f)
        return INT32_MIN;
    return int32_t(rounded);
}

}  // namespace

int32_t MsToFrames(int32_t ms, float rate)
{
    return RoundToInt32(rate * float(ms) / 1000.0f);
}

int32_t FramesToMs(int32_t frames, float rate)
{
    return RoundToInt32(float(frames) * 1000.0f / rate);
}
