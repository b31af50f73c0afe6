/*
 * Collects millisecond clock readings in a list and derives the time between neighbours from them.
 * Only the readings are kept: the interval list, the average and the debug report each recompute
 * the differences through ComputeIntervals, so marks added later are picked up by the next call.
 */
#include "velmar/util/event_timer.h"

#include <atomic>
#include <cstdio>

#include "win32/winbase.h"

namespace {

constexpr int64_t kMillisecondsPerSecond = 1000;
constexpr size_t kReportLineSize = 128;

// Counter ticks per millisecond; -1 until first asked, 0 without a counter.
std::atomic<int64_t> ticksPerMillisecond{-1};

// The first call stores the rate for later ones, a failed query included, as 0. Threads racing
// here do no harm, since the counter's frequency is fixed while the system runs.
int64_t TicksPerMillisecond()
{
    int64_t ticks = ticksPerMillisecond.load();
    if (ticks < 0) {
        LARGE_INTEGER frequency{};
        if (!QueryPerformanceFrequency(&frequency))
            frequency.QuadPart = 0;
        ticks = frequency.QuadPart > 0 ? frequency.QuadPart / kMillisecondsPerSecond : 0;
        ticksPerMillisecond.store(ticks);
    }
    return ticks;
}

}  // namespace

int32_t GetMillisecondCounter()
{
    // A counter slower than 1 kHz gives no whole ticks per millisecond and
    // counts as none.
    const int64_t ticks = TicksPerMillisecond();
    LARGE_INTEGER counter{};
    if (ticks <= 0 || !QueryPerformanceCounter(&counter))
        return 0;
    // Keeps the low 32 bits, so readings turn negative after about 24.8 days and wrap after 49.7;
    // only differences between them are meaningful.
    return int32_t(uint32_t(uint64_t(counter.QuadPart / ticks)));
}

int32_t ComputeIntervals(const STVLIST<int32_t>& marks, STVLIST<int32_t>& out)
{
    // Marks 100, 130, 190 give 30 and 60; fewer than two marks give an empty list. Because out is
    // emptied first, it must not be the marks list itself.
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
        // Has to run before the new mark is added, with the old count, or the reading could be
        // compared with itself.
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
