// Statistics over one channel buffer and the buffer-forming operations they
// use; the host's audio clips draw their overviews from them.
#include <algorithm>
#include <cmath>
#include <utility>

#include "zalib/sample_buffer.h"

float SampleBuffer::Sum() const
{
    if (count == 0)
        return 0.0f;
    float sum = storage[0];
    for (int32_t i = 1; i < count; ++i)
        sum += storage[i];
    return sum;
}

float SampleBuffer::Mean() const
{
    return count == 0 ? 0.0f : Sum() / float(count);
}

float SampleBuffer::MeanMagnitude() const
{
    if (count == 0)
        return 0.0f;
    SampleBuffer magnitudes;
    Magnitudes(magnitudes, *this);
    return magnitudes.Mean();
}

float SampleBuffer::Rms() const
{
    if (count == 0)
        return 0.0f;
    SampleBuffer squares;
    Product(squares, *this, *this);
    return std::sqrt(squares.Mean());
}

float SampleBuffer::Min() const
{
    return count == 0 ? 0.0f : *std::min_element(storage, storage + count);
}

float SampleBuffer::Max() const
{
    return count == 0 ? 0.0f : *std::max_element(storage, storage + count);
}

void SampleBuffer::AssignStrided(const SampleWindow& window)
{
    // Built apart and then moved in, so a window over this buffer's own
    // storage is read before that storage is given up.
    SampleBuffer values;
    if (window.data && window.count > 0)
        values.Resize(window.count, window.data + window.first, window.stride);
    *this = std::move(values);
}

void SampleBuffer::Magnitudes(SampleBuffer& out, const SampleBuffer& in)
{
    SampleBuffer result;
    result.Resize(in.count);
    for (int32_t k = 0; k < in.count; ++k)
        result.storage[k] = std::fabs(in.storage[k]);
    out = std::move(result);
}

void SampleBuffer::Product(SampleBuffer& out, const SampleBuffer& a, const SampleBuffer& b)
{
    // A shorter b would be read past its end.
    const int32_t n = std::min(a.count, b.count);
    SampleBuffer result;
    result.Resize(n);
    for (int32_t k = 0; k < n; ++k)
        result.storage[k] = a.storage[k] * b.storage[k];
    out = std::move(result);
}
