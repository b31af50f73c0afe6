#include <gtest/gtest.h>

#include <cstdint>

#include "velmar/playback/tempo_conversions.h"

namespace tempo_conversions_test {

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

}  // namespace tempo_conversions_test
