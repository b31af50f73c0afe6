// Timers: the performance counter and the tick counts, all read from the
// monotonic clock, or from a test clock that stands still where a test puts it.
#include "win32/winbase.h"

#include <sched.h>

#include <atomic>
#include <cerrno>
#include <ctime>

namespace {

// Counter units per second: 100 ns steps.
constexpr LONGLONG kCounterFrequency = 10'000'000;
constexpr LONGLONG kNanosecondsPerCount = 1'000'000'000 / kCounterFrequency;
constexpr LONGLONG kCountsPerMillisecond = kCounterFrequency / 1000;

std::atomic<bool> g_testClockOn{false};
std::atomic<LONGLONG> g_testClockTicks{0};

LONGLONG ReadCounter()
{
    if (g_testClockOn.load())
        return g_testClockTicks.load();
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return LONGLONG(now.tv_sec) * kCounterFrequency + LONGLONG(now.tv_nsec) / kNanosecondsPerCount;
}

}  // namespace

extern "C" {

BOOL WINAPI QueryPerformanceFrequency(PLARGE_INTEGER frequency)
{
    if (!frequency)
        return FALSE;
    frequency->QuadPart = kCounterFrequency;
    return TRUE;
}

BOOL WINAPI QueryPerformanceCounter(PLARGE_INTEGER counter)
{
    if (!counter)
        return FALSE;
    counter->QuadPart = ReadCounter();
    return TRUE;
}

ULONGLONG WINAPI GetTickCount64()
{
    const LONGLONG counts = ReadCounter();
    return counts > 0 ? ULONGLONG(counts / kCountsPerMillisecond) : 0;
}

namespace {
std::atomic<DWORD> g_tickOverride{0};
}  // namespace

void StvSetTickCountOverride(DWORD ticks)
{
    g_tickOverride.store(ticks);
}

DWORD WINAPI GetTickCount()
{
    if (const DWORD fixed = g_tickOverride.load())
        return fixed;
    // Wraps after about 49.7 days, as the 32-bit count does.
    return DWORD(GetTickCount64());
}

void WINAPI Sleep(DWORD milliseconds)
{
    if (milliseconds == 0) {
        sched_yield();
        return;
    }
    timespec wait{time_t(milliseconds / 1000), long(milliseconds % 1000) * 1'000'000};
    while (nanosleep(&wait, &wait) != 0 && errno == EINTR) {
    }
}

void StvSetTestClock(LONGLONG ticks)
{
    g_testClockTicks.store(ticks);
    g_testClockOn.store(true);
}

void StvClearTestClock()
{
    g_testClockOn.store(false);
}

}  // extern "C"
