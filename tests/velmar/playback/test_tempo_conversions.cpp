/*
 * Checks the integer arithmetic that turns tempo marks into playback rates, where 0x10000 stands
 * for 1.0. ScaleRounded and InvertTempoRatio are tested as pure functions, and TempoToTickRateAt
 * with a resolution passed in. TempoToTickRate takes that resolution from StvMidiBinding, so its
 * tests attach a fake driver and detach it again. Shared rules run through the cases: halves round
 * away from zero, and results too large for 32 bits stop at the nearest edge.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "velmar/playback/fake_midi_procs.h"
#include "velmar/playback/stv_midi_binding.h"
#include "velmar/playback/tempo_conversions.h"

namespace tempo_conversions_test {

// The sign of the quotient decides the direction, whichever operand brings it: -7 x -1 / -2 is
// -3.5 and gives -4, just as -7 x 1 / 2 does. Adding a half before a truncating division would
// give -3.
TEST(ScaleRounded, RoundsHalvesAwayFromZero)
{
    struct Case {
        int32_t value, multiplier, divisor, expected;
    };
    const Case cases[] = {
        {7, 1, 2, 4},
        {-7, 1, 2, -4},
        {7, -1, 2, -4},
        {-7, -1, -2, -4},
        {5, 1, 3, 2},
        {4, 1, 3, 1},
        {-4, 1, 3, -1},
        {480, 1000, 960, 500},
        {1, 1000, 3, 333},
        {2, 1000, 3, 667},
        {0, 1000, 7, 0},
        {2000000000, 1000, 1000, 2000000000},  // the product needs 64 bits
    };
    for (const Case& c : cases)
        EXPECT_EQ(ScaleRounded(c.value, c.multiplier, c.divisor), c.expected)
            << c.value << " x " << c.multiplier << " / " << c.divisor;
}

// INT32_MAX is a marker and not a quantity, so it must come out unscaled. A zero divisor returns
// the value itself, without the multiplier: -5 with 7 and 0 stays -5 and does not become -35.
TEST(ScaleRounded, EndMarkerAndZeroDivisorPassUnchanged)
{
    EXPECT_EQ(ScaleRounded(INT32_MAX, 1000, 3), INT32_MAX);
    EXPECT_EQ(ScaleRounded(1234, 1000, 0), 1234);
    EXPECT_EQ(ScaleRounded(-5, 7, 0), -5);
}

TEST(ScaleRounded, ResultsOutsideThirtyTwoBitsAreHeldAtTheEdges)
{
    EXPECT_EQ(ScaleRounded(2000000000, 1000, 3), INT32_MAX);
    EXPECT_EQ(ScaleRounded(-2000000000, 1000, 3), INT32_MIN);
}

// Both sides are 16.16 fixed point, so the inverse is 65536 x 65536 / rate. A rate of 0 has no
// inverse and answers 1.0 instead of dividing by zero.
TEST(InvertTempoRatio, TurnsUnitsPerMillisecondIntoMillisecondsPerUnit)
{
    struct Case {
        int32_t rate, expected;
    };
    const Case cases[] = {
        {0x10000, 0x10000},   // 1.0 stays 1.0
        {0x20000, 0x8000},    // 2.0 becomes 0.5
        {0x8000, 0x20000},
        {107374, 40000},      // 1.6384 becomes 0.61035 (40000.07)
        {-0x20000, -0x8000},
        {3, 1431655765},      // 65536 x 65536 / 3 = 1431655765.33
        {1, INT32_MAX},       // 2^32 does not fit: held at the edge
        {0, 0x10000},         // no rate answers 1.0
    };
    for (const Case& c : cases)
        EXPECT_EQ(InvertTempoRatio(c.rate), c.expected) << c.rate;
    // Inverting twice comes back to the rate, within the rounding.
    EXPECT_NEAR(InvertTempoRatio(InvertTempoRatio(107374)), 107374, 3);
}

TEST(TempoToTickRate, ScalesTheTempoMarkToTheDriverResolution)
{
    struct Case {
        int16_t tempo;
        int32_t beatUnit;
        uint32_t resolution;
        int32_t expected;
        double exact;
    };
    // The rate is tempo x beatUnit x 65536 / 60 / resolution. For 96, 1024 and 1000: 98304 units a
    // minute are 1638.4 a second, 1.6384 a tick, and 1.6384 x 65536 = 107374.18.
    const Case cases[] = {
        {96, 1024, 1000, 107374, 107374.1824},  // 1.6384 units per millisecond
        {60, 1024, 1000, 67109, 67108.864},
        {120, 512, 1000, 67109, 67108.864},     // the same speed in halved units
        {96, 1024, 960, 111848, 111848.10666666667},
        {0, 1024, 1000, 0, 0.0},
        {-96, 1024, 1000, -107374, -107374.1824},
        {75, 1000, 1024, 80000, 80000.0},       // exactly representable
    };
    for (const Case& c : cases) {
        // Starts at a value that no case expects, so an output that is not written fails the
        // comparison.
        double exact = -1.0;
        EXPECT_EQ(TempoToTickRateAt(c.tempo, c.beatUnit, c.resolution, &exact), c.expected)
            << c.tempo << " x " << c.beatUnit << " at " << c.resolution;
        EXPECT_NEAR(exact, c.exact, 1e-6) << c.tempo << " x " << c.beatUnit << " at " << c.resolution;
        // The exact value is optional; leaving it out must not change the rounded rate.
        EXPECT_EQ(TempoToTickRateAt(c.tempo, c.beatUnit, c.resolution), c.expected);
    }
}

TEST(TempoToTickRate, HalvesRoundAwayFromZero)
{
    // 15 x 1 x 65536 / 60 / 32768 = 0.5 exactly.
    EXPECT_EQ(TempoToTickRateAt(15, 1, 32768), 1);
    EXPECT_EQ(TempoToTickRateAt(-15, 1, 32768), -1);
}

// A resolution of 0 returns before the division. The caller gets the bare tempo, 96, which is not
// a fixed point rate, and its own variable keeps what it held.
TEST(TempoToTickRate, NoResolutionAnswersTheTempoAndLeavesTheExactValueAlone)
{
    double exact = -7.5;
    EXPECT_EQ(TempoToTickRateAt(96, 1024, 0, &exact), 96);
    EXPECT_EQ(exact, -7.5);
}

TEST(TempoToTickRate, RatesBeyondThirtyTwoBitsAreHeldAtTheEdges)
{
    double exact = 0.0;
    EXPECT_EQ(TempoToTickRateAt(INT16_MAX, INT32_MAX, 1, &exact), INT32_MAX);
    // Only the integer result is held at the edge; the exact value goes on beyond it, so a caller
    // can tell that the rate did not fit.
    EXPECT_GT(exact, double(INT32_MAX));
    EXPECT_EQ(TempoToTickRateAt(INT16_MIN, INT32_MAX, 1), INT32_MIN);
}

class TempoTickRateDriver : public ::testing::Test {
protected:
    // A function-local static that the captureless lambda in AttachDriver can reach. The lambda
    // reads it at call time, so changing it also affects a driver already attached.
    static uint32_t& DriverResolution()
    {
        static uint32_t resolution = 1000;
        return resolution;
    }
    void TearDown() override { StvMidiBinding::Detach(); }
    void AttachDriver(uint32_t resolution)
    {
        DriverResolution() = resolution;
        StvMidiProcTable procs = fake_midi_procs::MakeCompleteFakeMidiProcs();
        procs.StvResoMIDI = []() -> uint32_t { return DriverResolution(); };
        ASSERT_TRUE(StvMidiBinding::Attach(fake_midi_procs::FakeMidiModule(), procs));
    }
};

TEST_F(TempoTickRateDriver, UsesTheLoadedDriversResolution)
{
    AttachDriver(1000);
    double exact = 0.0;
    EXPECT_EQ(TempoToTickRate(96, 1024, &exact), 107374);
    EXPECT_NEAR(exact, 107374.1824, 1e-6);
    StvMidiBinding::Detach();

    AttachDriver(960);
    EXPECT_EQ(TempoToTickRate(96, 1024), 111848);
}

// Detaches first, so the result doesn't depend on an earlier test. The binding's default of 1000
// gives the same 107374 as a driver that answers 1000.
TEST_F(TempoTickRateDriver, WithoutADriverCountsAThousandTicksPerSecond)
{
    StvMidiBinding::Detach();
    EXPECT_EQ(TempoToTickRate(96, 1024), 107374);
}

}  // namespace tempo_conversions_test
