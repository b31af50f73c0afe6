// Moments of a measure as horizontal positions and back, linearly and
// through the measure's beat chart.
#include <gtest/gtest.h>

#include <cstring>

#include "measures_document.h"
#include "velmar/parts/measure_pickup.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/db/record_access_detail.h"
#include "velmar/db/record_access_other.h"
#include "velmar/entry/meas_pos_conversion.h"
#include "velmar/layout/meas_spacing_opts.h"
#include "velmar/layout/staff_system_spec.h"
#include "velmar/layout/page_spec.h"

namespace meas_pos_conversion_test {

namespace {

// Measures 430 wide, a front space of 20 and a back space of 10: a music
// width of 400 for 4096 VDU.
class MeasPosConversion : public MeasuresDocument {
protected:
    void SetUp() override
    {
        MeasuresDocument::SetUp();
        GetMeasSpacingOpts().SetFrontSpace(20);
        GetMeasSpacingOpts().SetBackSpace(10);
        // The last argument picks the way of conversion. Later tests switch measure 1 from linear
        // to its chart by storing 6 in `auxflag`.
        AppendMeasure(4, 1024, 430, 4);  // 1: linear
        AppendMeasure(4, 1024, 430, 6);  // 2: by the chart
        AppendMeasure(4, 1024, 430, 2);  // 3: by the chart, none stored
        AppendMeasure(4, 1024, 430, 6);  // 4: a chart of no duration
        // Points at 0, 1024 and 2048 with uneven spans, stated for the
        // music width itself.
        StoreChart(2, {Chart(4096, 400, 100, 0, 1), Chart(0, 0, 100, 0), Chart(1024, 100, 300, 0),
                       Chart(2048, 300, 400, 0)});
        // The leading record states a duration of 0, which gives nothing to scale by, so measure 4
        // must be converted linearly although it has points.
        StoreChart(4, {Chart(0, 400, 100, 0, 1), Chart(0, 0, 100, 0), Chart(1024, 100, 300, 0)});
    }
    // The tracker list, the pickup and the spacing options live outside the document, so they
    // would carry over into the next test. TearDown also runs after a failed assertion, which
    // makes this the place to reset them.
    void TearDown() override
    {
        SetCurrentTrackerList(nullptr);
        SetPickupValue(0);
        GetMeasSpacingOpts() = MeasSpacingOpts{};
        MeasuresDocument::TearDown();
    }
};

// The flags combine: 0x1 converts linearly even where there is a chart, 0x2 measures from the
// start of the music area instead of the barline, and 0x8 accepts moments before the measure. 0xA
// is the last two together.
struct ToPosCase {
    const char* name;
    int16_t measure;
    int32_t vdu;
    uint16_t flags;
    int32_t x;
};

class VduToPosition : public MeasPosConversion, public ::testing::WithParamInterface<ToPosCase> {};

TEST_P(VduToPosition, MapsAMomentToAPosition)
{
    const ToPosCase& c = GetParam();
    // The system is 0 and no tracker list is set, so the stored width of 430 applies. The final 0
    // means that no frame duration stretches the measure.
    EXPECT_EQ(VduToMeasPos(0, c.measure, c.vdu, 0, c.flags, 0), c.x);
}

// The linear quarter is 1024 * 400 / 4096 = 100, plus the front space of 20. A moment before the
// measure is not scaled: -100 + 20 = -80. In the chart, 1536 lies halfway from 1024 to 2048, so
// halfway from 100 to 300, which gives 200 + 20. Past the last point the span runs to the
// measure's end: 3072 is halfway from 300 to 400, giving 350 + 20. Without a measure the answer is
// 0, not the front space.
INSTANTIATE_TEST_SUITE_P(
    Cases, VduToPosition,
    ::testing::Values(ToPosCase{"StartIsTheFrontSpace", 1, 0, 0, 20}, ToPosCase{"StartInTheMusicArea", 1, 0, 0x2, 0},
                      ToPosCase{"EndIsTheWidthLessTheBackSpace", 1, 4096, 0, 420},
                      ToPosCase{"LinearQuarter", 1, 1024, 0, 120},
                      ToPosCase{"BeforeTheMeasureAccepted", 1, -100, 0x8, -80},
                      ToPosCase{"BeforeTheMeasureRefused", 1, -100, 0, 0},
                      ToPosCase{"BeforeTheMusicArea", 1, -100, 0xA, -100},
                      ToPosCase{"ChartInsideASpan", 2, 1536, 0, 220},
                      ToPosCase{"ChartAtAPoint", 2, 1024, 0x2, 100},
                      ToPosCase{"ChartPastTheLastPoint", 2, 3072, 0, 370},
                      ToPosCase{"ChartModeAsLinearWithFlag1", 2, 1536, 0x1, 170},
                      ToPosCase{"Mode2WithoutAChartIsLinear", 3, 1536, 0, 170},
                      ToPosCase{"Mode6WithAChartOfNoDurationIsLinear", 4, 1536, 0, 170},
                      ToPosCase{"NoMeasure", 0, 1024, 0, 0}, ToPosCase{"MissingMeasure", 9, 1024, 0, 0}),
    [](const ::testing::TestParamInfo<ToPosCase>& info) { return std::string(info.param.name); });

struct ToVduCase {
    const char* name;
    int16_t measure;
    int32_t x;
    uint16_t flags;
    int32_t vdu;
};

class PositionToVdu : public MeasPosConversion, public ::testing::WithParamInterface<ToVduCase> {};

TEST_P(PositionToVdu, MapsAPositionToAMoment)
{
    const ToVduCase& c = GetParam();
    // Unlike the other direction, the full measure width is passed in by the caller, with front
    // and back space included.
    EXPECT_EQ(MeasPosToVdu(430, c.x, 0, c.measure, c.flags, 0), c.vdu);
}

// The front space comes off first: 120 - 20 = 100, and 100 * 4096 / 400 = 1024. Left of the music
// the distance is returned unscaled, 10 - 20 = -10, or 0 when refused. The chart's last span goes
// on past the end at its own rate: 425 - 20 = 405 is 105 hundredths of the way from 300 to 400, so
// 2048 + 1.05 * 2048 gives 4198 with the fraction dropped.
INSTANTIATE_TEST_SUITE_P(
    Cases, PositionToVdu,
    ::testing::Values(ToVduCase{"LinearQuarter", 1, 120, 0, 1024}, ToVduCase{"LinearStart", 1, 20, 0, 0},
                      ToVduCase{"LeftOfTheMusicRefused", 1, 10, 0, 0},
                      ToVduCase{"LeftOfTheMusicAccepted", 1, 10, 0x8, -10},
                      ToVduCase{"ChartInsideASpan", 2, 220, 0, 1536},
                      ToVduCase{"ChartInTheLastSpan", 2, 370, 0, 3072},
                      ToVduCase{"ChartAtTheEndOfTheMusic", 2, 420, 0, 4096},
                      ToVduCase{"ChartPastTheMusicExtendsTheLastSpan", 2, 425, 0, 4198},
                      ToVduCase{"ChartModeAsLinearWithFlag1", 2, 220, 0x1, 2048},
                      ToVduCase{"Mode2WithoutAChartIsLinear", 3, 220, 0, 2048},
                      ToVduCase{"NoMeasure", 0, 220, 0, 0}),
    [](const ::testing::TestParamInfo<ToVduCase>& info) { return std::string(info.param.name); });

// At 10 into the music area the first point, at 40, is still 30 away, so the answer is -30. At 170
// the position lies between the first span's end at 150 and the second point at 200, and the
// second point's moment is returned.
TEST_F(MeasPosConversion, LeftOfTheFirstPointOfMeasureOneCountsBackwards)
{
    // The first point sits 40 into the music area, the second leaves a gap
    // after the first one's span.
    StoreChart(1, {Chart(4096, 400, 100, 0, 1), Chart(0, 40, 150, 0), Chart(1024, 200, 400, 0)});
    MSPEC spec;
    ASSERT_TRUE(spec.Load(1));
    spec.record.auxflag = 6;
    ASSERT_TRUE(GetMeasSpecListMgr()->SaveMeasure(1, spec.record, false));
    // Chart and mode have just changed in the records, so a chart held in the cache must be
    // dropped before converting.
    InvalidateBeatChartCache();
    EXPECT_EQ(MeasPosToVdu(430, 20 + 10, 0, 1, 0, 0), -30);
    // With 0x2 neither the width nor the position includes the front and back space, hence 400 and
    // 10 for the same spot as 430 and 30.
    EXPECT_EQ(MeasPosToVdu(400, 10, 0, 1, 0x2, 0), -30);
    EXPECT_EQ(MeasPosToVdu(430, 20 + 170, 0, 1, 0, 0), 1024) << "left of a later point: that point's moment";
}

// A pickup of 1024 leaves the measure starting at 4096 - 1024 = 3072, the moment of the chart's
// first point. That point must count as the first, giving 10 - 40 = -30. Treated as a later point
// it would give its own moment, 3072.
TEST_F(MeasPosConversion, ThePickupStartCountsAsTheFirstMoment)
{
    SetPickupValue(1024);
    StoreChart(1, {Chart(4096, 400, 100, 0, 1), Chart(3072, 40, 400, 0)});
    MSPEC spec;
    ASSERT_TRUE(spec.Load(1));
    spec.record.auxflag = 6;
    ASSERT_TRUE(GetMeasSpecListMgr()->SaveMeasure(1, spec.record, false));
    InvalidateBeatChartCache();
    EXPECT_EQ(MeasPosToVdu(400, 10, 0, 1, 0x2, 0), -30);
}

TEST_F(MeasPosConversion, AChartMadeForAnotherDurationIsRescaledBothWays)
{
    // Made for 2048 VDU: the measure's 2048 is the chart's 1024.
    ResetMeasureBeatChart(2);
    // The leading record states 2048 while the measure lasts 4096, so moments are halved on the
    // way into the chart and doubled on the way out.
    StoreChart(2, {Chart(2048, 400, 100, 0, 1), Chart(0, 0, 100, 0), Chart(1024, 100, 400, 0)});
    InvalidateBeatChartCache();
    EXPECT_EQ(VduToMeasPos(0, 2, 2048, 0, 0x2, 0), 100) << "the chart's point at 1024";
    EXPECT_EQ(MeasPosToVdu(400, 100, 0, 2, 0x2, 0), 2048);
    EXPECT_EQ(MeasPosToVdu(400, 0, 0, 2, 0x2, 0), 0) << "a result of 0 is not rescaled";
}

// A frame of 8192 takes the place of the measure's 4096: 4096 * 400 / 8192 = 200, and the way back
// gives 4096 again.
TEST_F(MeasPosConversion, AnOverfullFrameStretchesTheDuration)
{
    EXPECT_EQ(VduToMeasPos(0, 1, 4096, 0, 0x2, 8192), 200);
    EXPECT_EQ(MeasPosToVdu(400, 200, 0, 1, 0x2, 8192), 4096);
}

// A tracker 830 wide leaves 830 - 20 - 10 = 800 for music, so a quarter falls at 200 + 20 = 220.
// The stored width of 430 gives 120.
TEST_F(MeasPosConversion, ATrackersWidthWinsOverTheStoredWidth)
{
    IMTREPORTLIST trackers;
    IMTRACKER cell;
    cell.system = 1;
    cell.measure = 1;
    cell.width = 830;
    trackers.AddTracker(cell);
    SetCurrentTrackerList(&trackers);
    EXPECT_EQ(VduToMeasPos(0, 1, 1024, 1, 0, 0), 220);
    EXPECT_EQ(VduToMeasPos(0, 1, 1024, 0, 0, 0), 220) << "system 0: the measure's first tracker";
    EXPECT_EQ(VduToMeasPos(0, 1, 1024, -9, 0, 0), 120) << "no tracker: the stored width";
    EXPECT_EQ(MeasPosToVdu(430, 120, 0, 1, 0, 0), 1024) << "the caller's width, never the tracker's";
    // The list is a local of this test, so the pointer must be cleared before the list goes out of
    // scope. The stored width then applies again.
    SetCurrentTrackerList(nullptr);
    EXPECT_EQ(VduToMeasPos(0, 1, 1024, 1, 0, 0), 120);
}

// The cores get width, duration and spaces as arguments. Mode 6 without a chart falls back to the
// linear way. A duration of 0 leaves 1024 + 20 = 1044 in one direction and gives 0 in the other.
TEST_F(MeasPosConversion, TheCoresWorkWithoutAMeasure)
{
    EXPECT_EQ(VduToMeasPosCore(0, 1024, 6, 400, 4096, 20, 0), 120);
    EXPECT_EQ(VduToMeasPosCore(0, 1024, 1, 400, 0, 20, 0), 1044) << "no duration leaves the value unscaled";
    EXPECT_EQ(MeasPosToVduCore(430, 120, 0, 0, 6, 4096, 20, 10), 1024);
    EXPECT_EQ(MeasPosToVduCore(430, 120, 0, 0, 1, 0, 20, 10), 0);
    // The width of 30 is used up by the spaces of 20 and 10, so there is nothing to divide by, and
    // 25 - 20 = 5 comes back as it is.
    EXPECT_EQ(MeasPosToVduCore(30, 25, 0, 0, 1, 4096, 20, 10), 5) << "no music width leaves the value unscaled";
}

struct PercentCase {
    int16_t value;
    int16_t staff;
    int16_t scaled;
};

class StaffPercent : public MeasPosConversion, public ::testing::WithParamInterface<PercentCase> {
protected:
    void SetUp() override
    {
        MeasPosConversion::SetUp();
        StaffSystemSpec spec;
        spec.mestart = 1;
        spec.mend = 3;
        spec.staveflag = kStaveflagStaffSizes;
        // The system's specification is longer than one record, so it is spread over three
        // numbered blocks. They start zeroed, so bytes past the copied part are defined.
        OTHERBLOCK blocks[3]{};
        std::memcpy(static_cast<void*>(blocks), &spec, kStaffSystemSpecBytes);
        for (int16_t i = 0; i < 3; ++i)
            ASSERT_TRUE(SaveOtherRecord(kStaffSystemSpecTag, 1, i, &blocks[i]));
        // Sizes are stored by system and staff. Staff 5 gets no record, which is the case of a
        // staff without its own size.
        for (const auto& [staff, percent] : {std::pair<int16_t, int16_t>{3, 75}, {4, 150}}) {
            int16_t words[5] = {percent, 0, 0, 0, 0};
            ASSERT_TRUE(SaveDetailRecord(kStaffSizeTag, 1, uint16_t(staff), 0, words));
        }
    }
};

TEST_P(StaffPercent, ScalesByTheStaffsSizeInItsSystem)
{
    const PercentCase& c = GetParam();
    // The system is checked first, because a measure without one would be taken at 100 percent and
    // the scaling would fail for a reason that is hard to see.
    EXPECT_EQ(GetSystemOfMeasure(2), 1);
    EXPECT_EQ(ScaleByStaffPercent(c.value, 2, c.staff), c.scaled);
}

INSTANTIATE_TEST_SUITE_P(Cases, StaffPercent,
                         ::testing::Values(PercentCase{7, 3, 5},     // 5.25
                                           PercentCase{-3, 4, -5},   // -4.5, away from zero
                                           PercentCase{7, 5, 7}));   // no size of its own

// This test uses the plain fixture, which stores no system, so the lookup gives 0 and the
// percentage falls back to 100.
TEST_F(MeasPosConversion, AMeasureOutsideEverySystemIsAtFullSize)
{
    EXPECT_EQ(GetSystemOfMeasure(2), 0);
    EXPECT_EQ(GetStaffPercentAtMeasure(2, 3), 100);
    EXPECT_EQ(ScaleByStaffPercent(7, 2, 3), 7);
}

}  // namespace

}  // namespace meas_pos_conversion_test
