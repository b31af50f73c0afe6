#include "zalib/event_timer.h"

#include <cstdio>

#include "win32/winbase.h"
#include "zalib/system_helpers.h"

namespace {

constexpr size_t kReportLineSize = 128;

}  // namespace

int32_t GetMillisecondCounter()
{
    // The utility library's clock, cut to 32 bits: one clock for the whole
    // program, its counter frequency asked once.
    return int32_t(uint32_t(uint64_t(zaLib::GetPerformanceCounterMs())));
}

int32_t ComputeIntervals(const STVLIST<int32_t>& marks, STVLIST<int32_t>& out)
{
    out.SetCount(0);
    const int32_t* items = marks.GetItems();
    for (int32_t i = 1; i < marks.GetCount(); ++i)
        out.Add(int32_t(uint32_t(items[i]) - uint32_t(items[i - 1])));
    return out.GetCount();
}

int32_t EventTimer::Mark(int32_t* now, int32_t* sinceFirst, int32_t* sincePrevious)
{
    const int32_t time = GetMillisecondCounter();
    const int32_t before = marks.GetCount();
    int32_t first = 0;
    int32_t previous = 0;
    if (before > 0) {
        // Differences of clock readings wrap as the 32-bit clock does.
        first = int32_t(uint32_t(time) - uint32_t(marks.GetItems()[0]));
        previous = int32_t(uint32_t(time) - uint32_t(marks.GetItems()[before - 1]));
    }
    marks.Add(time);
    if (now)
        *now = time;
    if (sinceFirst)
        *sinceFirst = first;
    if (sincePrevious)
        *sincePrevious = previous;
    return marks.GetCount();
}

int32_t EventTimer::AddMark(int32_t time)
{
    marks.Add(time);
    return marks.GetCount();
}

void EventTimer::GetIntervals(STVLIST<int32_t>& out) const
{
    ComputeIntervals(marks, out);
}

int32_t EventTimer::GetAverage() const
{
    STVLIST<int32_t> intervals;
    ComputeIntervals(marks, intervals);
    return intervals.Average();
}

void EventTimer::Report() const
{
    STVLIST<int32_t> intervals;
    ComputeIntervals(marks, intervals);
    OutputDebugStringA("INTERVAL REPORT:");
    for (int32_t i = 0; i < intervals.GetCount(); ++i) {
        char line[kReportLineSize];
        std::snprintf(line, sizeof(line), "EventTimer: interval %d = \t%d\n", int(i), int(intervals.GetItems()[i]));
        OutputDebugStringA(line);
    }
    OutputDebugStringA("-----------------");
}
