// Beat charts: the stored chart of a measure, its cache and the positions the
// cache computes for a width.
#include <gtest/gtest.h>

#include <vector>

#include "measures_document.h"
#include "velmar/db/document_switching.h"
#include "velmar/db/document_table.h"
#include "velmar/db/record_access_other.h"
#include "velmar/entry/beat_chart_build.h"
#include "velmar/records/timesig.h"

namespace beat_charts_test {

namespace {

// Gives the tests measures 1 and 2, each 4 beats of 1024, or 4096 VDU long. Neither has a stored
// chart until a test stores one. In a chart, incidence 0 is the header and the points start at 1.
class BeatCharts : public MeasuresDocument {
protected:
    void SetUp() override
    {
        MeasuresDocument::SetUp();
        AppendMeasure();
        AppendMeasure();
    }

    // Reads the computed left positions straight from the cache, skipping the header at item 0. It
    // neither loads nor builds, so the values are those of the last BuildBeatChart.
    static std::vector<int16_t> Xs()
    {
        std::vector<int16_t> out;
        for (int32_t i = 1; i < TheBeatChartCache.items.GetCount(); ++i)
            out.push_back(TheBeatChartCache.items.GetItems()[i].xAtWidth);
        return out;
    }
    static std::vector<int16_t> Ends()
    {
        std::vector<int16_t> out;
        for (int32_t i = 1; i < TheBeatChartCache.items.GetCount(); ++i)
            out.push_back(TheBeatChartCache.items.GetItems()[i].endAtWidth);
        return out;
    }
};

TEST_F(BeatCharts, HeaderWidthsBelowOneCountAsOneAndTheFixStaysInTheCache)
{
    // In a header, posi is the reference width and nextPosi the minimum width; both are stored as
    // 0 here to trigger the correction to 1.
    StoreChart(1, {Chart(4096, 0, 0, 0, 1), Chart(0, 0, 50, 0), Chart(2048, 50, 100, 0)});
    BuildBeatChart(1, 100);
    BEATCHARTSTUFF header;
    ASSERT_TRUE(GetBeatChartHeader(1, &header));
    EXPECT_EQ(header.posi, 1);
    EXPECT_EQ(header.nextPosi, 1);
    // BEATCHART(1) loads the stored record, while GetBeatChartHeader answers from the cache, which
    // is how the two can differ until the save.
    EXPECT_EQ(BEATCHART(1).posi, 0) << "the stored header changes only when the cache is saved";
    SaveBeatChartCache(1);
    EXPECT_EQ(BEATCHART(1).posi, 1);
    EXPECT_EQ(BEATCHART(1).nextPosi, 1);
}

// One width to build for, with the left positions and span ends expected for the two points of the
// chart.
struct WidthCase {
    const char* name;
    int16_t fullWidth;  // header minPos
    int16_t firstTight; // minPos of point 1 (m)
    int16_t width;
    std::vector<int16_t> xs;
    std::vector<int16_t> ends;
};

class BeatChartWidths : public BeatCharts, public ::testing::WithParamInterface<WidthCase> {};

// Reference width 200, minimum width 100; points at 0 and 2048 whose tight
// positions are m and 50.
TEST_P(BeatChartWidths, PositionsBlendTheChartsLayouts)
{
    const WidthCase& c = GetParam();
    StoreChart(1, {Chart(4096, 200, 100, c.fullWidth, 1), Chart(0, 0, 100, c.firstTight), Chart(2048, 100, 200, 50)});
    // At 150, halfway between the minimum 100 and the reference 200, the second point lies halfway
    // between its tight 50 and its reference 100, at 75. Outside that range the nearer layout is
    // scaled: width 50 halves the tight 50 to 25, and width 400 doubles the reference 100 to 200.
    BuildBeatChart(1, c.width);
    EXPECT_EQ(GetBeatChartBuiltWidth(), c.width);
    EXPECT_EQ(Xs(), c.xs);
    EXPECT_EQ(Ends(), c.ends);
}

// A tight offset of 20 on the first point with no full width in the header moves the reference
// layout right by 20, so width 220 gives 20 and 120. With a full width of 300, the layout at 300
// is the reference stretched by 300/200, which puts the second point at 150. The case names become
// part of the test names, so they must be unique and purely alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Cases, BeatChartWidths,
    ::testing::Values(WidthCase{"AtTheMinimumTheTightLayout", 0, 0, 100, {0, 50}, {50, 100}},
                      WidthCase{"BelowTheMinimumSqueezed", 0, 0, 50, {0, 25}, {25, 50}},
                      WidthCase{"AtTheFullWidthTheReference", 0, 0, 200, {0, 100}, {100, 200}},
                      WidthCase{"AboveTheFullWidthScaled", 0, 0, 400, {0, 200}, {200, 400}},
                      WidthCase{"FullWidthMapsZeroToTheTightOffset", 0, 20, 220, {20, 120}, {120, 220}},
                      WidthCase{"BetweenTightAndNatural", 0, 0, 150, {0, 75}, {75, 150}},
                      WidthCase{"BetweenNaturalAndFull", 300, 0, 250, {0, 125}, {125, 250}},
                      WidthCase{"FullWidthOfItsOwn", 300, 0, 300, {0, 150}, {150, 300}}),
    [](const ::testing::TestParamInfo<WidthCase>& info) { return std::string(info.param.name); });

TEST_F(BeatCharts, AskingTwiceForOneWidthComputesOnce)
{
    StoreChart(1, {Chart(4096, 200, 100, 0, 1), Chart(0, 0, 100, 0), Chart(2048, 100, 200, 50)});
    BuildBeatChart(1, 0);
    EXPECT_EQ(Xs(), (std::vector<int16_t>{0, 0})) << "width 0 computes nothing while none was built";
    BuildBeatChart(1, 200);
    // Plants a value that no computation would give. It survives the second build for 200, which
    // shows that the build returned early, and is overwritten once the width changes to 400.
    TheBeatChartCache.items.GetItems()[2].xAtWidth = 77;
    BuildBeatChart(1, 200);
    EXPECT_EQ(Xs(), (std::vector<int16_t>{0, 77}));
    BuildBeatChart(1, 400);
    EXPECT_EQ(Xs(), (std::vector<int16_t>{0, 200}));
}

TEST_F(BeatCharts, NoSpanEndsRightOfTheNextPoint)
{
    // A reference span that overlaps the next point.
    StoreChart(1, {Chart(4096, 200, 100, 0, 1), Chart(0, 0, 150, 0), Chart(2048, 100, 200, 50)});
    // At the reference width the first span would end at 150, but the second point starts at 100,
    // so the end is cut to 100.
    BuildBeatChart(1, 200);
    EXPECT_EQ(Ends(), (std::vector<int16_t>{100, 200}));
}

TEST_F(BeatCharts, AMeasureWithoutASpecOnlyLoadsTheChart)
{
    // Only measures 1 and 2 were appended, so measure 7 has chart records but no measure spec. The
    // points are loaded, yet their positions stay 0 and the built width stays 0.
    StoreChart(7, {Chart(4096, 200, 100, 0, 1), Chart(0, 0, 100, 0), Chart(2048, 100, 200, 50)});
    BuildBeatChart(7, 200);
    EXPECT_EQ(GetBeatChartBuiltWidth(), 0);
    EXPECT_EQ(Xs(), (std::vector<int16_t>{0, 0}));
}

TEST_F(BeatCharts, ChartsOfOlderDocumentsScaleByTheirOwnDuration)
{
    // Made for 2048 VDU, the measure lasts 4096: the reference layout fills
    // half the width.
    StoreChart(1, {Chart(2048, 200, 100, 0, 0), Chart(0, 0, 100, 0), Chart(1024, 100, 200, 50)});
    // The chart covers 2048 of the 4096 VDU, so it gets 400 * 2048 / 4096 = 200. That equals its
    // reference width, and the points stay at 0 and 100.
    BuildBeatChart(1, 400);
    EXPECT_EQ(Xs(), (std::vector<int16_t>{0, 100}));
    EXPECT_EQ(Ends(), (std::vector<int16_t>{100, 200}));
}

// A position in the measure, with the point index and the duration value the search should answer.
struct FindCase {
    int32_t vdu;
    int16_t index;
    int32_t dura;
};

class BeatChartFind : public BeatCharts, public ::testing::WithParamInterface<FindCase> {};

TEST_P(BeatChartFind, FindsThePointThatHoldsAPosition)
{
    const FindCase& c = GetParam();
    // The first point starts at 1024 rather than 0, so there are positions that no point holds.
    StoreChart(1, {Chart(4096, 300, 100, 0, 1), Chart(1024, 0, 100, 0), Chart(2048, 100, 200, 0)});
    BEATCHARTSTUFF out;
    // A miss must clear the output: 999 has to become 0 when the answer is -1.
    out.dura = 999;
    EXPECT_EQ(FindBeatChartPoint(1, c.vdu, &out), c.index);
    // The point found is the last one starting at or before the position. 1500 gives point 1 at
    // 1024, and 9000, past the end of the measure, still gives the last point.
    EXPECT_EQ(out.dura, c.dura);
}

INSTANTIATE_TEST_SUITE_P(Cases, BeatChartFind,
                         ::testing::Values(FindCase{0, -1, 0}, FindCase{1023, -1, 0}, FindCase{1024, 1, 1024},
                                           FindCase{1500, 1, 1024}, FindCase{2048, 2, 2048},
                                           FindCase{9000, 2, 2048}));

TEST_F(BeatCharts, AMeasureWithoutAChartIsAnEmptyChart)
{
    // Measure 2 has a spec but no chart. Reads answer with empty values, and the output is still
    // reset: dura becomes 0 and the header flag inciZero becomes 1.
    BEATCHARTSTUFF out;
    out.dura = 5;
    EXPECT_EQ(FindBeatChartPoint(2, 0, &out), -1);
    EXPECT_EQ(out.dura, 0);
    EXPECT_EQ(GetBeatChartCount(2), 0);
    EXPECT_FALSE(GetBeatChartHeader(2, &out));
    EXPECT_EQ(out.inciZero, 1);
    EXPECT_EQ(ShiftBeatChartPoint(2, 0, 10, 10, 0), 0);
    BuildBeatChart(2, 300);
    // Unlike a measure without a spec, an empty chart still records the width it was built for.
    EXPECT_EQ(GetBeatChartBuiltWidth(), 300);
    const BEATCHART header(2);
    EXPECT_EQ(header.inciZero, 1);
    // None of the calls above, the build included, may create a chart record as a side effect.
    EXPECT_FALSE(BeatChartExists(2));
}

TEST_F(BeatCharts, TheCacheFollowsMeasureDocumentAndPart)
{
    StoreChart(1, {Chart(4096, 300, 100, 0, 1), Chart(0, 0, 100, 0)});
    EXPECT_EQ(GetBeatChartCount(1), 2);
    // Changes the cache only, not the stored record. 55 therefore marks answers that came from the
    // cache, and 0 marks a reload.
    TheBeatChartCache.items.GetItems()[1].posi = 55;
    EXPECT_EQ(GetBeatChartItems(0)[1].posi, 55) << "measure 0 means the cached one";
    EXPECT_EQ(GetBeatChartItems(1)[1].posi, 55) << "no reload for the same measure";
    // The part belongs to what identifies the cached chart. Switching to part 3 replaces the
    // cache, so the planted 55 is gone when part 0 is read again.
    CurrentPartID = 3;
    EXPECT_EQ(GetBeatChartCount(1), 0) << "another part keeps its own charts";
    CurrentPartID = 0;
    EXPECT_EQ(GetBeatChartItems(1)[1].posi, 0);
}

TEST_F(BeatCharts, ADocumentGivenAClosedOnesNumberLoadsItsOwnChart)
{
    ResetDocumentTable();
    // With the table reset and no current document, the next new document receives the number
    // kDocument, which the test needs twice.
    CurrentDocumentNumber = 0;
    ASSERT_EQ(NewDocument(), kDocument);
    AppendMeasure();
    StoreChart(1, {Chart(4096, 300, 100, 0, 1), Chart(0, 0, 100, 0)});
    ASSERT_EQ(GetBeatChartCount(1), 2);
    TheBeatChartCache.items.GetItems()[1].posi = 55;
    CloseDocument(kDocument);

    // Document number, measure and part now all match what was cached before the close. Comparing
    // those numbers alone would return the old two-item chart with its planted 55.
    ASSERT_EQ(NewDocument(), kDocument) << "the closed document's number";
    AppendMeasure();
    StoreChart(1, {Chart(4096, 300, 100, 0, 1), Chart(0, 0, 100, 0), Chart(2048, 100, 200, 0)});
    EXPECT_EQ(GetBeatChartCount(1), 3) << "its own chart, not the one cached for the closed document";
    EXPECT_EQ(GetBeatChartItems(1)[1].posi, 0);

    // The table and the current number are shared state that outlasts this test body, so kDocument
    // is made current again and the document list grown to hold it.
    CloseDocument(kDocument);
    ResetDocumentTable();
    CurrentDocumentNumber = kDocument;
    GetDocumentList().GrowToDocument(kDocument);
}

TEST_F(BeatCharts, SaveDeletesStalePointsAndFillsTightPositionsFromTheNextPoint)
{
    StoreChart(1, {Chart(4096, 300, 90, 0, 1), Chart(0, 0, 100, 0), Chart(1024, 100, 200, 0), Chart(2048, 200, 250, 0),
                   Chart(3072, 250, 300, 70), Chart(3500, 280, 300, 0)});
    ASSERT_EQ(GetBeatChartCount(1), 6);
    // Shortens the cached chart to the header and four points while six records are still stored.
    // The save has to delete the sixth, or it would come back with the next load.
    TheBeatChartCache.items.SetCount(5);  // the chart lost its last point
    SaveBeatChartCache(1);
    EXPECT_EQ(CountOtherIncidents(kBeatChartTag, 1), 5);
    // Point 4 has its own 70. Point 3 has 0 and takes 70 from it, and point 2 then takes 70 from
    // point 3, so the filling has to work from the end backwards. Point 1 keeps its 0.
    const int16_t expected[] = {0, 70, 70, 70};
    for (int16_t i = 1; i <= 4; ++i) {
        EXPECT_EQ(BEATCHART(1, i).minPos, expected[i - 1]) << i;
        EXPECT_EQ(TheBeatChartCache.items.GetItems()[i].minPos, expected[i - 1]) << i;
    }
    // The save changed tight positions, so positions computed earlier no longer hold and the next
    // build has to compute them again.
    EXPECT_EQ(GetBeatChartBuiltWidth(), 0);
}

TEST_F(BeatCharts, TheLastPointTakesTheHeadersMinimumWidth)
{
    StoreChart(1, {Chart(4096, 300, 90, 0, 1), Chart(0, 0, 100, 0), Chart(1024, 100, 300, 0)});
    SaveBeatChartCache(1);
    EXPECT_EQ(BEATCHART(1, 1).minPos, 0);
    // The last point has no next point to copy from, so its missing tight position becomes the
    // header's minimum width, 90.
    EXPECT_EQ(BEATCHART(1, 2).minPos, 90);
}

TEST_F(BeatCharts, RemovingPointOneIsRefused)
{
    StoreChart(1, {Chart(4096, 300, 90, 0, 1), Chart(0, 0, 100, 0), Chart(1024, 100, 200, 0), Chart(2048, 200, 300, 0)});
    // The first point cannot be removed, and index 9 does not exist. Both calls answer false and
    // leave the four records alone.
    EXPECT_FALSE(RemoveBeatChartPoint(1, 1));
    EXPECT_FALSE(RemoveBeatChartPoint(1, 9));
    EXPECT_EQ(CountOtherIncidents(kBeatChartTag, 1), 4);
    ASSERT_TRUE(RemoveBeatChartPoint(1, 2));
    EXPECT_EQ(CountOtherIncidents(kBeatChartTag, 1), 3);
    // Point 1 ended at 100, where the removed point began. It now takes over the removed point's
    // end at 200, so no gap is left, and the point at 2048 moves down to incidence 2.
    EXPECT_EQ(BEATCHART(1, 1).nextPosi, 200) << "the predecessor spans the removed point";
    EXPECT_EQ(BEATCHART(1, 2).dura, 2048);
}

TEST_F(BeatCharts, InsertingMovesEveryLaterPointUpIntact)
{
    StoreChart(1, {Chart(4096, 400, 90, 0, 1), Chart(0, 0, 100, 0), Chart(1024, 100, 200, 0), Chart(2048, 200, 300, 0),
                   Chart(3072, 300, 400, 0)});
    // The place follows from the duration: 1536 lies between 1024 and 2048, so the new point
    // becomes incidence 3. The points at 2048 and 3072 move to 4 and 5; checking both duration and
    // position shows that neither was overwritten on the way.
    ASSERT_TRUE(InsertBeatChartPoint(1, Chart(1536, 150, 200, 0)));
    const int32_t duras[] = {0, 1024, 1536, 2048, 3072};
    const int16_t posis[] = {0, 100, 150, 200, 300};
    ASSERT_EQ(CountOtherIncidents(kBeatChartTag, 1), 6);
    for (int16_t i = 1; i <= 5; ++i) {
        EXPECT_EQ(BEATCHART(1, i).dura, duras[i - 1]) << i;
        EXPECT_EQ(BEATCHART(1, i).posi, posis[i - 1]) << i;
    }
    ASSERT_TRUE(InsertBeatChartPoint(1, Chart(4000, 390, 400, 0)));
    EXPECT_EQ(BEATCHART(1, 6).dura, 4000) << "after the last point it goes at the end";
}

// A time signature and a requested width, where 0 asks for the default widths. total is the width
// expected as the answer and in the header; lastEnd is where the last point's span ends, which can
// differ from total.
struct TimeSigCase {
    int16_t beats;
    int16_t beatDuration;
    int16_t width;
    int16_t total;
    std::vector<int16_t> posis;
    int16_t lastEnd;
};

class BeatChartFromTimeSig : public BeatCharts, public ::testing::WithParamInterface<TimeSigCase> {};

TEST_P(BeatChartFromTimeSig, OnePointPerBeat)
{
    const TimeSigCase& c = GetParam();
    TIMESIG timeSig;
    timeSig.Set(c.beats, c.beatDuration, false, false);
    EXPECT_EQ(BuildBeatChartFromTimeSig(1, c.width, timeSig), c.total);
    const BEATCHART header(1);
    EXPECT_EQ(header.posi, c.total);
    EXPECT_EQ(header.dura, c.beats * c.beatDuration);
    EXPECT_EQ(header.inciZero, 1);
    // One record per beat plus the header.
    ASSERT_EQ(CountOtherIncidents(kBeatChartTag, 1), int16_t(c.beats + 1));
    for (int16_t b = 0; b < c.beats; ++b) {
        const BEATCHART point(1, int16_t(b + 1));
        EXPECT_EQ(point.dura, b * c.beatDuration);
        EXPECT_EQ(point.posi, c.posis[size_t(b)]);
    }
    // With 3 beats in a width of 200, a beat is 66.67 wide and rounds to 67. The points fall on 0,
    // 67 and 134 and the last span ends at 201, one more than the 200 in the header.
    EXPECT_EQ(BEATCHART(1, c.beats).nextPosi, c.lastEnd);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BeatChartFromTimeSig,
    ::testing::Values(TimeSigCase{4, 1024, 0, 336, {0, 84, 168, 252}, 336},   // the sum of default widths
                      TimeSigCase{2, 2048, 0, 272, {0, 136}, 272},            // a half note's default width
                      TimeSigCase{3, 1024, 300, 300, {0, 100, 200}, 300},
                      TimeSigCase{3, 1024, 200, 200, {0, 67, 134}, 201}));    // rounded beat by beat

TEST_F(BeatCharts, RebuildingFromATimeSigReplacesALongerChartAndDropsTheCache)
{
    StoreChart(1, {Chart(4096, 400, 90, 0, 1), Chart(0, 0, 100, 0), Chart(1024, 100, 200, 0), Chart(2048, 200, 300, 0),
                   Chart(3072, 300, 400, 0), Chart(3500, 300, 400, 0)});
    // Loads the old chart of six items into the cache, so that the rebuild has something stale to
    // drop.
    ASSERT_EQ(GetBeatChartCount(1), 6);
    TIMESIG timeSig;
    timeSig.Set(2, 1024, false, false);
    BuildBeatChartFromTimeSig(1, 100, timeSig);
    // 0 means that no measure is cached. The rebuild writes the records directly, so a chart kept
    // in the cache would be out of date.
    EXPECT_EQ(GetCachedBeatChartMeasure(), 0);
    // Two beats need a header and two points; the three records left over from the longer chart
    // must be deleted.
    EXPECT_EQ(CountOtherIncidents(kBeatChartTag, 1), 3);
}

TEST_F(BeatCharts, ShiftKeepingTheWidthClampsToIt)
{
    StoreChart(1, {Chart(4096, 300, 90, 0, 1), Chart(0, 0, 100, 0), Chart(1024, 100, 200, 0), Chart(2048, 200, 300, 0)});
    BuildBeatChart(1, 300);
    // The point at 1024 moves by 20, while its end and everything after it move by 150. The last
    // argument keeps the width: 200 + 150 = 350 exceeds the header's 300, so those positions are
    // cut to 300.
    EXPECT_EQ(ShiftBeatChartPoint(1, 1024, 20, 150, 1), 300);
    const BEATCHARTSTUFF* items = GetBeatChartItems(0);
    EXPECT_EQ(items[1].nextPosi, 120) << "the previous span reaches the moved point";
    EXPECT_EQ(items[2].posi, 120);
    EXPECT_EQ(items[2].nextPosi, 300);
    EXPECT_EQ(items[3].posi, 300);
    EXPECT_EQ(items[3].nextPosi, 300);
    EXPECT_EQ(items[0].posi, 300);
    // The reference positions changed, so the layout built for 300 is marked as no longer valid.
    EXPECT_EQ(GetBeatChartBuiltWidth(), 0);
}

TEST_F(BeatCharts, ShiftWithoutKeepingTheWidthAnswersTheLargestSpanEnd)
{
    StoreChart(1, {Chart(4096, 300, 90, 0, 1), Chart(0, 0, 100, 0), Chart(1024, 100, 200, 0), Chart(2048, 200, 300, 0)});
    // The point itself moves by 0 and what follows by 40: its end goes from 200 to 240 and the
    // last end from 300 to 340. Nothing is cut, and 340 is both the answer and the new reference
    // width in the header.
    EXPECT_EQ(ShiftBeatChartPoint(1, 1024, 0, 40, 0), 340);
    const BEATCHARTSTUFF* items = GetBeatChartItems(0);
    EXPECT_EQ(items[2].posi, 100);
    EXPECT_EQ(items[2].nextPosi, 240);
    EXPECT_EQ(items[3].posi, 240);
    EXPECT_EQ(items[0].posi, 340);
}

TEST_F(BeatCharts, ShiftBeforeTheFirstPointMovesEveryPointAndKeepsTheHeader)
{
    StoreChart(1, {Chart(4096, 300, 90, 0, 1), Chart(1024, 0, 100, 0), Chart(2048, 100, 300, 0)});
    // No point holds position 0, since the first starts at 1024. The points all move by the second
    // amount, 10, and the 5 has no effect on them. The header's nextPosi is a minimum width rather
    // than a span end, so it stays 90.
    EXPECT_EQ(ShiftBeatChartPoint(1, 0, 5, 10, 0), 310);
    const BEATCHARTSTUFF* items = GetBeatChartItems(0);
    EXPECT_EQ(items[0].nextPosi, 90);
    EXPECT_EQ(items[1].posi, 10);
    EXPECT_EQ(items[1].nextPosi, 110);
    EXPECT_EQ(items[2].posi, 110);
}

TEST_F(BeatCharts, FreezeMakesTheBuiltPositionsTheReference)
{
    StoreChart(1, {Chart(4096, 200, 100, 0, 1), Chart(0, 0, 100, 0), Chart(2048, 100, 200, 50)});
    // Builds the chart for width 400, which doubles the reference positions, and then makes the
    // result the new reference. The last argument becomes the header's duration.
    FreezeBeatChart(1, 400, 3072);
    const BEATCHARTSTUFF* items = GetBeatChartItems(0);
    EXPECT_EQ(items[0].dura, 3072);
    EXPECT_EQ(items[0].posi, 400);
    // The old minimum width and tight positions belonged to the previous layout, so the minimum
    // returns to 1 and the tight 50 of the second point to 0.
    EXPECT_EQ(items[0].nextPosi, 1);
    EXPECT_EQ(items[2].posi, 200);
    EXPECT_EQ(items[2].nextPosi, 400);
    EXPECT_EQ(items[2].minPos, 0);
}

// flags goes into the header's inciZero and fullWidth into its minPos; natural is the width
// expected back.
struct NaturalCase {
    int16_t flags;
    int16_t fullWidth;
    int16_t natural;
};

class BeatChartNatural : public BeatCharts, public ::testing::WithParamInterface<NaturalCase> {};

TEST_P(BeatChartNatural, NaturalWidth)
{
    const NaturalCase& c = GetParam();
    // Reference spans 100 and 100, tight spans 80 and 20 (minimum width 100).
    StoreChart(1, {Chart(4096, 200, 100, c.fullWidth, c.flags), Chart(0, 0, 100, 0), Chart(2048, 100, 200, 80)});
    // Without a full width the answer is the reference width, 200. With 400, the second span grows
    // from 20 at width 100 to 200 at width 400 and reaches its reference 100 at 100 + 300 * 80 /
    // 180 = 233. The first span, growing from 80 to 200, gets there earlier, at 150.
    EXPECT_EQ(GetBeatChartNaturalWidth(1), c.natural);
}

INSTANTIATE_TEST_SUITE_P(Cases, BeatChartNatural,
                         ::testing::Values(NaturalCase{1, 0, 200}, NaturalCase{0, 0, 200},
                                           NaturalCase{0, 400, 233}));

TEST_F(BeatCharts, StoredPointsCompare)
{
    const BEATCHART a = Chart(1024, 10, 20, 5, 0);
    BEATCHART b = a;
    b.inciZero = 1;
    // PointsEqual leaves inciZero out of the comparison, while the operators include it. A changed
    // tight position counts as a different point.
    EXPECT_TRUE(a.PointsEqual(b));
    EXPECT_TRUE(a != b);
    b.minPos = 6;
    EXPECT_TRUE(a.PointsDiffer(b));
    // Saves incidence 1 of a measure that has no header yet, so incidence 0 has to be created
    // along with it.
    a.SaveAt(2, 1);
    EXPECT_TRUE(BeatChartPointExists(2, 1));
    EXPECT_TRUE(BeatChartExists(2)) << "a lower incidence is created with it";
    // The source measure comes first and the destination second.
    ASSERT_TRUE(CopyBeatChart(2, 1));
    EXPECT_TRUE(BEATCHART(1, 1) == a);
    ResetMeasureBeatChart(1);
    EXPECT_FALSE(BeatChartExists(1));
}

}  // namespace

}  // namespace beat_charts_test
