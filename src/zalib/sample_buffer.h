// SampleBuffer: one channel of 32-bit float samples, the channel buffer of
// AudioBufferSet. The storage may hold more values than are in use, so that a
// buffer that shrinks and grows again within its storage is not reallocated.
#pragma once

#include <cstdint>

// A window over a channel: `count` values from data[first], one every
// `stride` values.
struct SampleWindow {
    int32_t first = 0;
    int32_t count = 0;
    int32_t stride = 1;
    const float* data = nullptr;
};

class SampleBuffer {
public:
    SampleBuffer() = default;
    SampleBuffer(const SampleBuffer& other);
    SampleBuffer(SampleBuffer&& other) noexcept;
    SampleBuffer& operator=(const SampleBuffer& other);
    SampleBuffer& operator=(SampleBuffer&& other) noexcept;
    ~SampleBuffer() { Clear(); }

    // Sets the count to n (n < 0: nothing). New values come from the source,
    // one value every `stride` values, or are zeros without a source. Growing
    // past the storage reallocates and keeps the old values; within the
    // storage, values past the old count keep what the storage held unless a
    // source is given. n = 0 frees the storage. A failed allocation frees the
    // buffer and throws std::bad_alloc.
    SampleBuffer& Resize(int32_t n, const float* source = nullptr, int32_t stride = 1);
    // Count and capacity become 0; with `release` the storage is freed, else
    // only forgotten (for a buffer whose fields were never set).
    void Free(bool release);
    void Clear() { Free(true); }

    // Statistics over the values in use, summed in single precision from the
    // first value (velmar/vihost/sample_statistics.cpp). An empty buffer
    // answers 0 to each.
    float Sum() const;
    float Mean() const;
    float MeanMagnitude() const;
    float Rms() const;
    float Min() const;
    float Max() const;
    // The buffer becomes the window's values; the old storage is given up.
    // A window without data or values leaves the buffer empty.
    void AssignStrided(const SampleWindow& window);
    // out becomes in's length with out[k] = |in[k]|; out may be in.
    static void Magnitudes(SampleBuffer& out, const SampleBuffer& in);
    // out[k] = a[k] x b[k] for the values both hold; out may be a or b.
    static void Product(SampleBuffer& out, const SampleBuffer& a, const SampleBuffer& b);

    int32_t GetCount() const { return count; }
    int32_t GetCapacity() const { return capacity; }
    float* GetData() { return storage; }
    const float* GetData() const { return storage; }
    // The caller keeps the index within 0..count-1.
    float& operator[](int32_t index) { return storage[index]; }
    const float& operator[](int32_t index) const { return storage[index]; }

private:
    float* storage = nullptr;
    int32_t count = 0;      // values in use
    int32_t capacity = 0;   // values the storage holds
};
