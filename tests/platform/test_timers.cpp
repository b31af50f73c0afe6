// The performance counter, the tick counts and the test clock.
#include "win32/winbase.h"

#include <gtest/gtest.h>

namespace timers_test {

namespace {

// Returns to the running clock whatever a test does.
class TestClock : public ::testing::Test {
protected:
    void TearDown() override { StvClearTestClock(); }
};

}  // namespace

TEST_F(TestClock, FrequencyIsFixedAndNullOutputsAreRefused)
{
    LARGE_INTEGER frequency{};
    ASSERT_TRUE(QueryPerformanceFrequency(&frequency));
    EXPECT_EQ(frequency.QuadPart, 10'000'000);
    EXPECT_FALSE(QueryPerformanceFrequency(nullptr));
    EXPECT_FALSE(QueryPerformanceCounter(nullptr));
}

TEST_F(TestClock, RunningCounterNeverGoesBack)
{
    LARGE_INTEGER first{};
    LARGE_INTEGER second{};
    ASSERT_TRUE(QueryPerformanceCounter(&first));
    ASSERT_TRUE(QueryPerformanceCounter(&second));
    EXPECT_GT(first.QuadPart, 0);
    EXPECT_GE(second.QuadPart, first.QuadPart);
    const ULONGLONG ticksA = GetTickCount64();
    const ULONGLONG ticksB = GetTickCount64();
    EXPECT_GE(ticksB, ticksA);
}

TEST_F(TestClock, TestClockStopsCounterAndTickCounts)
{
    struct Case {
        LONGLONG counter;
        ULONGLONG ticks64;
        DWORD ticks;
    } const cases[] = {
        {0, 0, 0},
        {9'999, 0, 0},
        {10'000, 1, 1},
        {12'345'678, 1234, 1234},
        // The 32-bit count wraps; the 64-bit one goes on.
        {(LONGLONG(1) << 32) * 10'000 + 70'000, (ULONGLONG(1) << 32) + 7, 7},
        // A counter set below zero reads as tick 0.
        {-50'000, 0, 0},
    };
    for (const Case& c : cases) {
        StvSetTestClock(c.counter);
        LARGE_INTEGER counter{};
        ASSERT_TRUE(QueryPerformanceCounter(&counter));
        EXPECT_EQ(counter.QuadPart, c.counter);
        EXPECT_EQ(GetTickCount64(), c.ticks64) << c.counter;
        EXPECT_EQ(GetTickCount(), c.ticks) << c.counter;
    }
}

TEST_F(TestClock, ClearingReturnsToTheRunningClock)
{
    StvSetTestClock(5);
    StvClearTestClock();
    LARGE_INTEGER counter{};
    ASSERT_TRUE(QueryPerformanceCounter(&counter));
    EXPECT_GT(counter.QuadPart, 5);
}

}  // namespace timers_test
