// Tempo records of a measure: inserted in position order, walked, copied,
// deleted by measure and by region, and edited in beats per minute.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "velmar/db/fresh_documents.h"
#include "velmar/records/timesig.h"
#include "velmar/records/tempo_records.h"
#include "velmar/records/eregion.h"
#include "velmar/records/measure_position.h"

namespace tempo_records_test {

namespace {

// 60 quarters a minute at 1000 driver ticks a second: 1.024 VDU a tick.
constexpr int32_t kSixtyPerMinute = 67109;

// Document 1 is opened fresh for each test and closed after it, so the records a test sees are the
// ones it saved itself.
class TempoRecords : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(OpenFreshDocuments({1})); }
    void TearDown() override { CloseFreshDocuments({1}); }

    // Reads by index from 0 up to the count, so one comparison with a list checks the number, the
    // positions and the order of the records.
    static std::vector<int32_t> Positions(int16_t measure)
    {
        std::vector<int32_t> out;
        for (int16_t i = 0; i < TempoDef::Count(measure); ++i)
            out.push_back(TempoDef(measure, i).eldur);
        return out;
    }
    // Passing -1 as the index adds a record instead of replacing one; the tests list the positions
    // in ascending order. A failed ASSERT_GE leaves only this function, and the calling test runs
    // on.
    static void Fill(int16_t measure, std::initializer_list<int32_t> positions)
    {
        for (const int32_t at : positions)
            ASSERT_GE(SaveTempoRecord(TempoDef(at, kSixtyPerMinute, 1000, 0), measure, -1), 0);
    }
    static TIMESIG FourFour()
    {
        TIMESIG timeSig;
        TIMESIG::SetDefault(&timeSig);
        return timeSig;
    }
};

}  // namespace

TEST_F(TempoRecords, AnInsertAtAnExistingPositionReplacesIt)
{
    Fill(3, {0, 1024, 2048});
    // The answer is the index of the record written: 1024 stands at index 1, so the count stays 3
    // and the new ratio is read back from there.
    EXPECT_EQ(InsertTempoRecord(TempoDef(1024, 90000, 1000, 0), 3), 1);
    EXPECT_EQ(TempoDef::Count(3), 3);
    EXPECT_EQ(TempoDef(3, 1).ratio, 90000);
}

TEST_F(TempoRecords, AnInsertBeforeTheFirstMovesTheRestUp)
{
    Fill(3, {512, 1024});
    EXPECT_EQ(InsertTempoRecord(TempoDef(0, 1, 0, 0), 3), 0);
    EXPECT_EQ(Positions(3), (std::vector<int32_t>{0, 512, 1024}));
    // 768 falls between 512 at index 1 and 1024, so it takes index 2. That makes four records, and
    // 4000 then lands at index 4.
    EXPECT_EQ(InsertTempoRecord(TempoDef(768, 2, 0, 0), 3), 2);
    EXPECT_EQ(InsertTempoRecord(TempoDef(4000, 3, 0, 0), 3), 4) << "after every record: appended";
    EXPECT_EQ(Positions(3), (std::vector<int32_t>{0, 512, 768, 1024, 4000}));
}

TEST_F(TempoRecords, ARegionLosesItsInnerMeasuresAndTheRecordsItsEndsHold)
{
    for (int16_t m = 1; m <= 4; ++m)
        Fill(m, {0, 511, 512, 3000});
    Fill(5, {0});
    // The region runs from 512 in measure 1 to 1000 in measure 4. Measure 4 therefore loses 0, 511
    // and 512 but keeps 3000, and measure 5 lies outside.
    const EREGION region(0, 1, 1, 512, 1, 4, 1000);
    EXPECT_TRUE(DeleteTempoRecordsInRegion(region));
    EXPECT_EQ(Positions(1), (std::vector<int32_t>{0, 511})) << "511 stays, 512 goes";
    EXPECT_TRUE(Positions(2).empty());
    EXPECT_TRUE(Positions(3).empty());
    EXPECT_EQ(Positions(4), (std::vector<int32_t>{3000}));
    EXPECT_EQ(Positions(5), (std::vector<int32_t>{0}));
    EXPECT_FALSE(DeleteTempoRecordsInRegion(EREGION(0, 1, 2, 0, 1, 3, kEndOfMeasure))) << "nothing left to delete";
}

TEST_F(TempoRecords, WalkCopyAndDelete)
{
    Fill(2, {0, 100});
    Fill(5, {7});
    std::vector<std::pair<int16_t, int16_t>> walked;
    // Measure 0 starts the walk before the first measure. Each call moves both variables to the
    // next record and passes over measures without any, here 3 and 4.
    int16_t measure = 0;
    int16_t incident = 0;
    while (NextTempoRecord(&measure, &incident))
        walked.push_back({measure, incident});
    EXPECT_EQ(walked, (std::vector<std::pair<int16_t, int16_t>>{{2, 0}, {2, 1}, {5, 0}}));

    Fill(6, {1, 2, 3});
    // The copy replaces what the target held: the three records of measure 6 give way to the two
    // of measure 2.
    EXPECT_TRUE(CopyTempoRecords(2, 6));
    EXPECT_EQ(Positions(6), (std::vector<int32_t>{0, 100}));
    EXPECT_TRUE(DeleteTempoRecord(6, 0));
    EXPECT_EQ(Positions(6), (std::vector<int32_t>{100}));
    EXPECT_TRUE(DeleteTempoRecords(6));
    EXPECT_FALSE(DeleteTempoRecords(6));
    DeleteAllTempoRecords();
    measure = 0;
    EXPECT_FALSE(NextTempoRecord(&measure, &incident));
}

TEST_F(TempoRecords, SixtyQuartersAMinuteIsBeatRate6000)
{
    const TIMESIG timeSig = FourFour();
    // Beat rates are hundredths of a beat per minute. One quarter a second is 1024 VDU in 1000
    // ticks, and 1.024 * 65536 rounds to 67109.
    EXPECT_EQ(timeSig.BeatRateToTempo(6000), kSixtyPerMinute);
    EXPECT_EQ(TempoRecordBeatRate(TempoDef(0, kSixtyPerMinute, 1000, 0), timeSig), 6000);
    // At 500 ticks a second the same ratio covers only 512 VDU a second, which is 30 quarters a
    // minute. With the flag set, the tick rate of 500 has no effect on the result.
    EXPECT_EQ(TempoRecordBeatRate(TempoDef(0, kSixtyPerMinute, 500, 0), timeSig), 3000)
        << "stored at half the tick rate";
    EXPECT_EQ(TempoRecordBeatRate(TempoDef(0, kSixtyPerMinute, 500, kTempoDefRelative), timeSig), 6000)
        << "passed without conversion";
}

struct EditCase {
    const char* what;
    TempoEdit edit;
    // The meaning depends on the edit: the first value is the amount to add, the lower limit or
    // the ramp's start; the second is the upper limit or the ramp's end; the third is the scale in
    // hundredths of a percent, so 15000 is 150 percent.
    TempoEditValues values;
    int32_t startRate;
    int32_t expectedRate;
};

// Needs no document, because the edit changes the record passed in and stores nothing the test
// reads back.
class TempoEdits : public ::testing::TestWithParam<EditCase> {};

TEST_P(TempoEdits, ChangeTheBeatRate)
{
    const EditCase& c = GetParam();
    TIMESIG timeSig;
    TIMESIG::SetDefault(&timeSig);
    TempoDef record(0, timeSig.BeatRateToTempo(c.startRate), 1000, 0);
    ASSERT_TRUE(EditTempoRecord(record, timeSig, c.edit, c.values, 0, 4096));
    EXPECT_EQ(TempoRecordBeatRate(record, timeSig), c.expectedRate) << c.what;
    EXPECT_EQ(record.tickRate, 1000);
    EXPECT_EQ(record.flags & kTempoDefRelative, 0);
}

// The first case would reach -500 and stops at 0. The ramp case sits at position 0 of the span, so
// it takes the ramp's start of 6000 whatever its own rate of 12000 was.
INSTANTIATE_TEST_SUITE_P(
    Cases, TempoEdits,
    ::testing::Values(EditCase{"Add -1000 to 5 bpm gives 0", TempoEdit::Add, {-1000, 0, 10000}, 500, 0},
                      EditCase{"Add", TempoEdit::Add, {1000, 0, 10000}, 6000, 7000},
                      EditCase{"Scale by 150 percent", TempoEdit::Scale, {0, 0, 15000}, 6000, 9000},
                      EditCase{"Limit below", TempoEdit::Limit, {7000, 9000, 10000}, 6000, 7000},
                      EditCase{"Limit above", TempoEdit::Limit, {7000, 9000, 10000}, 12000, 9000},
                      EditCase{"Ramp at the start", TempoEdit::Ramp, {6000, 10000, 10000}, 12000, 6000}));

TEST_F(TempoRecords, AnAbsoluteRecordKeepsItsFlagThroughEveryEdit)
{
    const TIMESIG timeSig = FourFour();
    TempoDef record(0, 1100, 1000, kTempoDefRelative);
    // One record goes through all four edits in turn, so each starts from the result of the one
    // before. The tick rate of 1000 it was made with reads 0 after the first edit and stays so.
    for (const TempoEdit edit : {TempoEdit::Add, TempoEdit::Scale, TempoEdit::Limit, TempoEdit::Ramp}) {
        ASSERT_TRUE(EditTempoRecord(record, timeSig, edit, {100, 20000, 10000}, 0, 1024));
        EXPECT_EQ(record.flags & kTempoDefRelative, kTempoDefRelative);
        EXPECT_EQ(record.tickRate, 0);
    }
    EXPECT_FALSE(EditTempoRecord(record, timeSig, TempoEdit::Ramp, {}, 0, 0)) << "a ramp over no span";
}

TEST_F(TempoRecords, RampFollowsTheLineOverTheSpan)
{
    const TIMESIG timeSig = FourFour();
    TempoDef record(1024, kSixtyPerMinute, 1000, 0);
    // The 1024 passed in is added to the record's own position of 1024, which puts it at 2048 of a
    // span of 4096: 6000 + 4000 / 2 = 8000.
    ASSERT_TRUE(EditTempoRecord(record, timeSig, TempoEdit::Ramp, {6000, 10000, 10000}, 1024, 4096));
    EXPECT_EQ(TempoRecordBeatRate(record, timeSig), 8000) << "halfway from 60 to 100";
}

}  // namespace tempo_records_test
