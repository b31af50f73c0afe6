// Small timing help shared by real-time transcription and the windows that
// follow playback: a millisecond interval on the system tick count.
#pragma once

#include <cstdint>

class IntervalTimer {
public:
    explicit IntervalTimer(int32_t intervalMs) : interval(intervalMs) {}

    // True at most once per interval. A due tick more than one interval
    // ahead means the tick count restarted: the timer is due at once.
    bool IsDue();
    int32_t GetInterval() const { return interval; }

private:
    int32_t interval;
    int32_t due = 0;
};
