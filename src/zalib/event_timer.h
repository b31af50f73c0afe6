// A developer's interval timer: marks taken from the millisecond clock while a
// stretch of work runs, the intervals between them, and a report of them to
// the debugger output.
#pragma once

#include <cstdint>

#include "velmar/util/stvlist.h"

// Milliseconds since an arbitrary origin, from the performance counter,
// truncated to 32 bits; 0 when the system has no usable counter. The
// counter's ticks per millisecond are asked once and kept.
int32_t GetMillisecondCounter();

// Empties `out`, then appends mark i minus mark i-1 for every i from 1; the
// number of intervals (0 with fewer than two marks).
int32_t ComputeIntervals(const STVLIST<int32_t>& marks, STVLIST<int32_t>& out);

class EventTimer {
public:
    // Adds the current time as a mark. `now` receives it; `sinceFirst` and
    // `sincePrevious` the time since the first and the previous mark (both 0
    // for the first mark). Each output may be null. The number of marks.
    int32_t Mark(int32_t* now = nullptr, int32_t* sinceFirst = nullptr, int32_t* sincePrevious = nullptr);
    // Adds a given time as a mark; the number of marks.
    int32_t AddMark(int32_t time);
    // Fills `out` with the intervals between consecutive marks.
    void GetIntervals(STVLIST<int32_t>& out) const;
    // The average interval; 0 without intervals.
    int32_t GetAverage() const;
    // Sends the numbered intervals to the debugger output, between a heading
    // and a closing line.
    void Report() const;

    const STVLIST<int32_t>& GetMarks() const { return marks; }

private:
    STVLIST<int32_t> marks;
};
