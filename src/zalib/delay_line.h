// DelayLine: a ring of float cells that gives back each value pushed into it
// a fixed number of pushes later. The stereo effect and the synthesiser's
// reverb and chorus build on it.
#pragma once

#include <cstdint>
#include <vector>

class DelayLine {
public:
    // A line of the given length (see `Init`).
    explicit DelayLine(int32_t length = 0) { Init(length); }

    // A line of n cells of delay, all zero: each input returns n pushes
    // later, at once for n = 0. A negative length is taken as 0.
    void Init(int32_t length);
    // As `Init`, the old cells given up first, so a long line is never held
    // twice.
    void Resize(int32_t length);
    // Zeroes the cells; the indices stay.
    void Clear();
    // Pushes x and answers the value pushed `length` pushes ago.
    float Tick(float x)
    {
        if (++writeIndex >= size)
            writeIndex = 0;
        if (++readIndex >= size)
            readIndex = 0;
        buffer[size_t(writeIndex)] = x;
        return buffer[size_t(readIndex)];
    }

    int32_t GetLength() const { return size - 2; }

private:
    int32_t readIndex = 0;
    int32_t writeIndex = 0;
    int32_t size = 0;              // length + 2 cells
    std::vector<float> buffer;
};
