// The instrument table of pitch recognition: rows found by id, the first of
// equal ids winning, records built from the row and its parameters.
#include <gtest/gtest.h>

#include "auvex/pitch_rec_instrument_table.h"

namespace test_pitch_rec_instrument_table {

using namespace PitchRecInstruments;

// Lookups go by the first value of a row. Id 79 stands in 49 rows, and the single answer 79 pins
// which of them wins. The two loops cover ids no row carries, where the search must give -1
// instead of a neighbour; ids 128 to 130 lie between the loops and are not tested here.
TEST(PitchRecInstrumentTable, HoldsItsRowsWithTheFirstOfTheRepeatedIdFound)
{
    const auto& table = PitchRecInstrumentTable();
    int32_t rowsOf79 = 0;
    for (const Row& row : table)
        rowsOf79 += row[0] == 79 ? 1 : 0;
    EXPECT_EQ(rowsOf79, 49);
    EXPECT_EQ(FindRow(79), 79);
    EXPECT_EQ(table.back()[0], 214);
    for (int32_t id = 80; id <= 127; ++id)
        EXPECT_EQ(FindRow(id), -1) << id;
    for (int32_t id = 131; id <= 199; ++id)
        EXPECT_EQ(FindRow(id), -1) << id;
    EXPECT_EQ(FindRow(-1), -1);
}

TEST(PitchRecInstrumentTable, RecordsCarryTheRowsCategoryRangesAndParameters)
{
    struct Case {
        int32_t id, family, category, low, high, code5;
    };
    // Ids 25, 55 and 75 have a family unlike their id (36, 42 and 13), so a build that mixes up
    // those two columns fails here, which the rows with equal values could not show.
    const Case cases[] = {{0, 0, -1, 0, 127, 3},    {4, 4, 0, 34, 72, 1},     {25, 36, 1, 57, 84, 3},
                          {57, 57, 7, 0, 127, -3},  {200, 200, 5, 0, 127, -3}, {55, 42, 0, 40, 70, 3},
                          {75, 13, 0, 52, 82, 3},   {45, 45, 4, 65, 103, 3},  {213, 213, 5, 0, 127, -3}};
    for (const Case& c : cases) {
        InstrumentRecord r;
        // The record is new for each case, so no field can pass on a value left from the case
        // before.
        ASSERT_TRUE(BuildInstrumentRecord(c.id, r)) << c.id;
        EXPECT_EQ(r.name, "Instrument");
        EXPECT_EQ(r.id, c.id);
        EXPECT_EQ(r.familyId, c.family) << c.id;
        EXPECT_EQ(r.category, c.category) << c.id;
        EXPECT_EQ(r.LowNote(), c.low) << c.id;
        EXPECT_EQ(r.HighNote(), c.high) << c.id;
        EXPECT_EQ(r.code5, c.code5) << c.id;
        EXPECT_EQ(r.parameters[0], 370);
        EXPECT_EQ(r.parameters[17], 10);
    }
    InstrumentRecord four;
    ASSERT_TRUE(BuildInstrumentRecord(4, four));
    // The second value of the fourth range is 76, not the 72 HighNote gives for id 4, so one range
    // copied into each entry would be caught.
    EXPECT_EQ(four.ranges[3][1], 76);
    EXPECT_EQ(four.column17, 45);
    InstrumentRecord voice;
    ASSERT_TRUE(BuildInstrumentRecord(25, voice));
    EXPECT_EQ(voice.column18, 38);
}

TEST(PitchRecInstrumentTable, AnIdNoRowCarriesLeavesTheRecordAsItWas)
{
    InstrumentRecord r;
    // The marker is set before the call: a build that cleared the record before finding out that
    // id 100 has no row would lose it.
    r.id = 12345;
    EXPECT_FALSE(BuildInstrumentRecord(100, r));
    EXPECT_EQ(r.id, 12345);
}

}  // namespace test_pitch_rec_instrument_table
