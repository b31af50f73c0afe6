// The library's millisecond clock and the processor-speed estimate.
#include <gtest/gtest.h>

#include "zalib/event_timer.h"
#include "win32/winbase.h"
#include "zalib/system_helpers.h"

namespace system_clock_test {

// The platform's counter runs at 10 MHz: 10000 ticks per millisecond.
constexpr LONGLONG kTicksPerMs = 10'000;

struct TestClock {
    explicit TestClock(LONGLONG ticks) { StvSetTestClock(ticks); }
    ~TestClock() { StvClearTestClock(); }
};

TEST(SystemClock, MillisecondsAreTheCounterDividedByItsTicksPerMillisecond)
{
    const struct {
        LONGLONG ticks;
        int64_t ms;
    } cases[] = {
        {0, 0},
        {kTicksPerMs - 1, 0},
        {kTicksPerMs, 1},
        {123 * kTicksPerMs + 9999, 123},
        // Past 32 bits of milliseconds the clock goes on counting.
        {LONGLONG(5'000'000'000) * kTicksPerMs, 5'000'000'000},
    };
    for (const auto& c : cases) {
        const TestClock clock(c.ticks);
        EXPECT_EQ(zaLib::GetPerformanceCounterMs(), c.ms) << c.ticks;
    }
}

TEST(SystemClock, TheEngineMillisecondCounterIsTheSameClockCutTo32Bits)
{
    const TestClock clock(LONGLONG(5'000'000'123) * kTicksPerMs);
    EXPECT_EQ(GetMillisecondCounter(), int32_t(uint32_t(5'000'000'123ULL)));
    EXPECT_EQ(uint32_t(GetMillisecondCounter()), uint32_t(uint64_t(zaLib::GetPerformanceCounterMs())));
}

TEST(SystemClock, ASleepOfNothingMeasuresNothingOnAStoppedClock)
{
    const TestClock clock(77 * kTicksPerMs);
    EXPECT_EQ(zaLib::MeasureSleep(0), 0);
}

TEST(SystemClock, TheRunningClockNeverGoesBack)
{
    const int64_t first = zaLib::GetPerformanceCounterMs();
    const int64_t second = zaLib::GetPerformanceCounterMs();
    EXPECT_GT(first, 0);
    EXPECT_GE(second, first);
}

TEST(ProcessorSpeed, IsMeasuredOnceAndKept)
{
    const int32_t mhz = zaLib::GetProcessorSpeedMHz();
#if defined(__x86_64__) || defined(__i386__)
    // Any processor this runs on counts somewhere between 100 MHz and 20 GHz.
    EXPECT_GT(mhz, 100);
    EXPECT_LT(mhz, 20'000);
    EXPECT_NE(zaLib::ReadTimeStampCounter(), 0);
#endif
    // The kept value answers even when the counter now stands still, which
    // would stop a new measurement.
    const TestClock clock(1);
    EXPECT_EQ(zaLib::GetProcessorSpeedMHz(), mhz);
}

}  // namespace system_clock_test
