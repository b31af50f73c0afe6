#include "zalib/frame_time.h"

#include "velmar/util/engine_math.h"

// The products are formed in single precision, as the devices count them;
// rounding saturates at the 32-bit range (a rate of 0 included) rather than wrap.
int32_t MsToFrames(int32_t ms, float rate)
{
    return RoundHalfAwayToInt32(double(rate * float(ms) / 1000.0f));
}

int32_t FramesToMs(int32_t frames, float rate)
{
    return RoundHalfAwayToInt32(double(float(frames) * 1000.0f / rate));
}
