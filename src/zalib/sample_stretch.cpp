#include "zalib/sample_stretch.h"

#include <algorithm>

#include "zalib/sample_buffer.h"

namespace {

// The end of the stretch within the values in use; start is raised to 0.
int32_t SampleStretchEnd(const SampleBuffer& channel, int32_t& start, int32_t count)
{
    start = std::max(start, 0);
    if (count <= 0 || start >= channel.GetCount())
        return start;
    return start + std::min(count, channel.GetCount() - start);
}

}  // namespace

void FindMinMax(const SampleBuffer& channel, int32_t start, int32_t count, float& minimum, float& maximum)
{
    minimum = 0.0f;
    maximum = 0.0f;
    const int32_t end = SampleStretchEnd(channel, start, count);
    for (int32_t i = start; i < end; ++i) {
        minimum = std::min(minimum, channel[i]);
        maximum = std::max(maximum, channel[i]);
    }
}

void DivideSamples(SampleBuffer& channel, int32_t start, int32_t count, float divisor)
{
    const int32_t end = SampleStretchEnd(channel, start, count);
    for (int32_t i = start; i < end; ++i)
        channel[i] /= divisor;
}

void NormalizeSamples(SampleBuffer& channel, int32_t start, int32_t count, float low, float high)
{
    // The range would divide by zero and fill the stretch with NaN.
    if (high == low)
        return;
    const float halfRange = (high - low) / 2.0f;
    const int32_t end = SampleStretchEnd(channel, start, count);
    for (int32_t i = start; i < end; ++i)
        channel[i] = (channel[i] - low) / halfRange - 1.0f;
}
