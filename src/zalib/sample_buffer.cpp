#include "zalib/sample_buffer.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

SampleBuffer::SampleBuffer(const SampleBuffer& other)
{
    Resize(other.count, other.storage, 1);
}

SampleBuffer::SampleBuffer(SampleBuffer&& other) noexcept
    : storage(std::exchange(other.storage, nullptr)),
      count(std::exchange(other.count, 0)),
      capacity(std::exchange(other.capacity, 0))
{
}

SampleBuffer& SampleBuffer::operator=(const SampleBuffer& other)
{
    if (&other != this) {
        Resize(0);
        Resize(other.count, other.storage, 1);
    }
    return *this;
}

SampleBuffer& SampleBuffer::operator=(SampleBuffer&& other) noexcept
{
    if (&other != this) {
        Clear();
        storage = std::exchange(other.storage, nullptr);
        count = std::exchange(other.count, 0);
        capacity = std::exchange(other.capacity, 0);
    }
    return *this;
}

SampleBuffer& SampleBuffer::Resize(int32_t n, const float* source, int32_t stride)
{
    if (n < 0)
        return *this;
    if (n == 0) {
        Clear();
        return *this;
    }
    const int32_t old = count;
    if (!storage || capacity < n) {
        float* larger = new (std::nothrow) float[size_t(n)];
        if (!larger) {
            Clear();
            throw std::bad_alloc();
        }
        const int32_t kept = std::min(old, n);
        if (kept > 0)
            std::memcpy(larger, storage, sizeof(float) * size_t(kept));
        if (!source)
            std::fill(larger + kept, larger + n, 0.0f);
        delete[] storage;
        storage = larger;
        capacity = n;
    }
    if (source) {
        for (int32_t i = old; i < n; ++i)
            storage[i] = source[int64_t(i - old) * stride];
    }
    count = n;
    return *this;
}

void SampleBuffer::Free(bool release)
{
    if (release)
        delete[] storage;
    storage = nullptr;
    count = 0;
    capacity = 0;
}
