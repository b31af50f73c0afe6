// The mixer's fader scale: positions, levels, decibels and centi-dB.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "velmar/util/fader_scale.h"

TEST(FaderScale, PositionsReadInCentiDb)
{
    // The scale is 40 * log10(position / 152) dB, so 152 reads 0 and twice that reads 40 * 0.30103
    // = 12.04 dB, or 1204. Zero, negative and NaN positions all read as the floor, -32768.
    struct Case {
        double position;
        int32_t centiDb;
    } const cases[] = {
        {152, 0}, {304, 1204}, {76, -1204}, {1, -8727}, {0, -32768}, {-5, -32768},
        {std::numeric_limits<double>::quiet_NaN(), -32768},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FaderPositionToCentiDb(c.position), c.centiDb) << c.position;
}

TEST(FaderScale, CentiDbReadAsPositions)
{
    struct Case {
        int32_t centiDb;
        int32_t position;
    } const cases[] = {{1204, 304}, {-32768, 0}, {-14400, 0}, {-14401, 0}, {600, 215}, {0, 152}};
    for (const Case& c : cases)
        EXPECT_EQ(CentiDbToFaderPosition(c.centiDb), c.position) << c.centiDb;
    // The level is 10^(dB / 40) down to -144 dB, and just below that it is cut to zero.
    EXPECT_DOUBLE_EQ(DbToFaderLevel(-144.0), std::pow(10.0, -3.6));
    EXPECT_EQ(DbToFaderLevel(-144.01), 0.0);
    EXPECT_DOUBLE_EQ(CentiToUnits(-250), -2.5);
}

TEST(FaderScale, WholePositionsGoThereAndBack)
{
    // Near 400 one position still spans about 4 centi-dB, so rounding to whole centi-dB cannot
    // merge two neighbours.
    for (int32_t position = 1; position <= 400; ++position)
        EXPECT_EQ(CentiDbToFaderPosition(FaderPositionToCentiDb(position)), position) << position;
}
