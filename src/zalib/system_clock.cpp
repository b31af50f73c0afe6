// The millisecond clock and the processor-speed estimate (system_helpers.h).
#include "zalib/system_helpers.h"

#include <atomic>
#include <cmath>

#if defined(__x86_64__) || defined(__i386__)
#include <x86intrin.h>
#endif

#include "win32/winbase.h"
#include "win32/winreg.h"

namespace zaLib {

namespace {

constexpr int64_t kMillisecondsPerSecond = 1000;

// Counter ticks per millisecond; -1 until first asked, 0 without a counter.
std::atomic<int64_t> g_ticksPerMillisecond{-1};
// The measured speed in MHz; 0 until a measurement gave one.
std::atomic<int32_t> g_processorSpeedMHz{0};

// The measurement's passes and spins, in performance-counter ticks.
constexpr int kSpeedPasses = 20;
constexpr int64_t kSettleTicks = 50;
constexpr int64_t kMeasureTicks = 1000;
// A counter that has not moved after this many readings stands still (a
// test clock): the measurement gives up instead of spinning for ever.
constexpr int64_t kMostReadsPerSpin = 10'000'000;

int64_t TicksPerMillisecond()
{
    int64_t ticks = g_ticksPerMillisecond.load(std::memory_order_relaxed);
    if (ticks < 0) {
        LARGE_INTEGER frequency{};
        if (!QueryPerformanceFrequency(&frequency))
            frequency.QuadPart = 0;
        // A counter slower than 1 kHz gives no whole ticks per millisecond
        // and counts as none.
        ticks = frequency.QuadPart > 0 ? frequency.QuadPart / kMillisecondsPerSecond : 0;
        g_ticksPerMillisecond.store(ticks, std::memory_order_relaxed);
    }
    return ticks;
}

int64_t ReadCounter()
{
    LARGE_INTEGER counter{};
    return QueryPerformanceCounter(&counter) ? counter.QuadPart : 0;
}

// Spins until the counter is `ticks` past `from`; the counter then, or -1
// when it stood still. `tsc` receives the time-stamp counter read last.
int64_t SpinUntil(int64_t from, int64_t ticks, int64_t* tsc)
{
    int64_t now = from;
    int64_t last = from;
    int64_t unchanged = 0;
    while (now - from < ticks) {
        if (tsc)
            *tsc = ReadTimeStampCounter();
        now = ReadCounter();
        if (now == last) {
            if (++unchanged > kMostReadsPerSpin)
                return -1;
        } else {
            unchanged = 0;
            last = now;
        }
    }
    if (tsc)
        *tsc = ReadTimeStampCounter();
    return now;
}

// The speed the measurement gives, or 0.
int32_t MeasureProcessorSpeed()
{
    LARGE_INTEGER frequency{};
    if (!QueryPerformanceFrequency(&frequency) || frequency.QuadPart <= 0 || ReadTimeStampCounter() == 0)
        return 0;
    const HANDLE thread = GetCurrentThread();
    int64_t counterSum = 0;
    int64_t stampSum = 0;
    for (int pass = 0; pass < kSpeedPasses; ++pass) {
        const int priority = GetThreadPriority(thread);
        const bool raised = priority != THREAD_PRIORITY_ERROR_RETURN &&
                            SetThreadPriority(thread, THREAD_PRIORITY_TIME_CRITICAL);
        int64_t startStamp = 0;
        int64_t endStamp = 0;
        const int64_t start = SpinUntil(ReadCounter(), kSettleTicks, &startStamp);
        const int64_t end = start < 0 ? -1 : SpinUntil(start, kMeasureTicks, &endStamp);
        if (raised)
            SetThreadPriority(thread, priority);
        if (end < 0)
            return 0;
        counterSum += end - start;
        stampSum += endStamp - startStamp;
    }
    if (counterSum <= 0 || stampSum <= 0)
        return 0;
    // std::llround rounds halves away from zero.
    const double mhz = double(frequency.QuadPart) * double(stampSum) / (double(counterSum) * 1'000'000.0);
    return int32_t(std::llround(mhz));
}

// The speed the system's processor description names ("~MHz"), or 0.
int32_t DescribedProcessorSpeed()
{
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\0", 0, KEY_READ,
                      &key) != ERROR_SUCCESS)
        return 0;
    DWORD type = REG_NONE;
    DWORD mhz = 0;
    DWORD size = sizeof mhz;
    const LSTATUS status = RegQueryValueExA(key, "~MHz", nullptr, &type, reinterpret_cast<BYTE*>(&mhz), &size);
    RegCloseKey(key);
    return status == ERROR_SUCCESS && type == REG_DWORD && size == sizeof mhz ? int32_t(mhz) : 0;
}

}  // namespace

int64_t GetPerformanceCounterMs()
{
    const int64_t ticks = TicksPerMillisecond();
    LARGE_INTEGER counter{};
    if (ticks <= 0 || !QueryPerformanceCounter(&counter))
        return 0;
    return counter.QuadPart / ticks;
}

int64_t MeasureSleep(uint32_t ms)
{
    const int64_t before = GetPerformanceCounterMs();
    Sleep(ms);
    return GetPerformanceCounterMs() - before;
}

int64_t ReadTimeStampCounter()
{
#if defined(__x86_64__) || defined(__i386__)
    return int64_t(__rdtsc());
#else
    return 0;
#endif
}

int32_t GetProcessorSpeedMHz()
{
    const int32_t cached = g_processorSpeedMHz.load(std::memory_order_relaxed);
    if (cached > 0)
        return cached;
    LARGE_INTEGER frequency{};
    if (!QueryPerformanceFrequency(&frequency) || frequency.QuadPart <= 0)
        return 0;
    int32_t mhz = MeasureProcessorSpeed();
    if (mhz <= 0)
        mhz = DescribedProcessorSpeed();
    if (mhz > 0)
        g_processorSpeedMHz.store(mhz, std::memory_order_relaxed);
    return mhz > 0 ? mhz : 0;
}

}  // namespace zaLib
