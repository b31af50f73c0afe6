/*
 * Pins how note durations, beat unit indexes 1 to 9, control ids 29101 to 29109 and percentages of
 * a quarter note convert into one another, with a quarter note as 1024. Each test feeds literal
 * tables to the conversion functions and shares no state with the others.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "velmar/options/beat_units.h"

namespace beat_units_test {

// The longest unit that still fits wins: 3071 misses the dotted half of 3072 by one and drops to
// index 2, which is 2048. Anything below 256, zero and negatives included, stays at index 5.
TEST(BeatUnits, DurationsFallToTheNextShorterUnit)
{
    struct Case {
        int32_t duration;
        int32_t index;
    } const cases[] = {
        {8192, 1}, {4096, 1}, {4095, 6}, {3072, 6}, {3071, 2}, {2048, 2}, {1536, 7}, {1535, 3}, {1024, 3},
        {1023, 8}, {768, 8},  {512, 4},  {511, 9},  {384, 9},  {383, 5},  {256, 5},  {0, 5},    {-40, 5},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DurationToBeatUnitIndex(c.duration), c.index) << c.duration;
}

TEST(BeatUnits, IndexCommandAndDurationRoundTrip)
{
    // Ordered by index, not by length: 1 to 5 are the plain units, 6 to 9 the dotted ones.
    const int32_t durations[] = {4096, 2048, 1024, 512, 256, 3072, 1536, 768, 384};
    for (int16_t index = 1; index <= 9; ++index) {
        const int32_t command = BeatUnitIndexToControlId(index);
        EXPECT_EQ(command, 29100 + index);
        EXPECT_EQ(BeatUnitControlIdToIndex(command), index);
        EXPECT_EQ(BeatUnitControlIdToDuration(command), durations[index - 1]);
        EXPECT_EQ(BeatUnitIndexToDuration(index), durations[index - 1]);
        EXPECT_EQ(DurationToBeatUnitIndex(durations[index - 1]), index);
    }
}

TEST(BeatUnits, OutsideTheTableGivesQuarterOrNothing)
{
    for (const int32_t index : {0, 10, -1, 100})
        EXPECT_EQ(BeatUnitIndexToDuration(index), 1024) << index;
    for (const int16_t index : {int16_t(0), int16_t(10), int16_t(-3)})
        EXPECT_EQ(BeatUnitIndexToControlId(index), 0) << index;
    for (const int32_t command : {29100, 29110, 0, -29101}) {
        EXPECT_EQ(BeatUnitControlIdToIndex(command), 0) << command;
        EXPECT_EQ(BeatUnitControlIdToDuration(command), 1024) << command;
    }
}

TEST(DisplayUnits, PercentOfAQuarterNote)
{
    EXPECT_DOUBLE_EQ(VduToDisplayUnits(1024), 100.0);
    EXPECT_DOUBLE_EQ(VduToDisplayUnits(-512), -50.0);
    EXPECT_DOUBLE_EQ(VduToDisplayUnits(1), 0.09765625);
    struct Case {
        double shown;
        int16_t vdu;
    } const cases[] = {
        {100.0, 1024}, {0.05, 1}, {0.0, 0}, {-50.0, -512}, {300.0, 3072}, {-300.0, -3072}, {0.04, 0},
    };
    // Rounds to the nearest whole unit: 0.05 percent is 0.512 and gives 1, 0.04 percent is 0.4096
    // and gives 0.
    for (const Case& c : cases)
        EXPECT_EQ(DisplayUnitsToVdu(c.shown), c.vdu) << c.shown;
}

TEST(DisplayUnits, TypedValuesBeyondSixteenBitsAreHeldAtTheEnds)
{
    // 5000 percent would be 51200, beyond the 16-bit maximum of 32767.
    EXPECT_EQ(DisplayUnitsToVdu(5000.0), INT16_MAX);
    EXPECT_EQ(DisplayUnitsToVdu(-5000.0), INT16_MIN);
    EXPECT_EQ(DisplayUnitsToVdu(1e300), INT16_MAX);
    EXPECT_EQ(DisplayUnitsToVdu(std::nan("")), 0);
}

}  // namespace beat_units_test
