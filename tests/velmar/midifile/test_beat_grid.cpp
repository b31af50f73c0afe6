// The quantiser's beat grid: onsets snapped to beats, divisions chosen per
// beat in the two fitting modes, tuplet beats and their units, gaps filled,
// and the duration splitter cutting in grid cells.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "velmar/records/timesig.h"
#include "velmar/midifile/beat_grid.h"
#include "velmar/entrydraw/cptr_record.h"
#include "velmar/midifile/notatable_piece.h"
#include "velmar/options/quantize_settings.h"

namespace beat_grid_test {

namespace {

// Checks how the quantiser's shared beat grid is chosen from onsets, and how it then moves starts,
// fills gaps and cuts durations. The fixture starts the quantiser and writes one measure of four
// beats into the grid; a test picks fqMode, builds a record list with Onsets and runs the list's
// calls on it. Results are read from the list and from the cells of GridBeats(), which the calls
// change in place. The splitter test depends on the divisions that ApplyBeatGrid left there.
constexpr int32_t kMeasureEnd = 4096;

class BeatGrid : public ::testing::Test {
protected:
    void SetUp() override
    {
        // GridBeats() is null while the quantiser is not running, so FillFourFour may write only
        // after a successful start.
        ASSERT_TRUE(StartQuantizer());
        QuantizeSettings& settings = GetQuantizeSettings();
        settings.resolution = 256;
        settings.fqTemper = 128;
        settings.fillBeatGaps = false;
        FillFourFour();
    }
    void TearDown() override
    {
        EndQuantizer();
        // The settings outlive a test; without this reset one test's fqMode would reach the next.
        GetQuantizeSettings() = QuantizeSettings();
    }

    // Beats at 0, 1024, 2048, 3072, the end cell at 4096, the terminator.
    static void FillFourFour()
    {
        FQ_BEATS* beats = GridBeats();
        for (int32_t k = 0; k < 4; ++k)
            beats[k] = {k * 1024, 1024, 0, 0, 0};
        beats[4] = {kMeasureEnd, INT_MAX, 0, 0, 0};
        beats[5] = {INT_MAX, INT_MAX, 0, 0, 0};
        GridMeasure() = 1;
    }

    // Notes from each onset to the next (the last to `lastEnd`).
    static CptrList Onsets(const std::vector<int32_t>& onsets, int32_t lastEnd)
    {
        CptrList list;
        for (size_t i = 0; i < onsets.size(); ++i) {
            CPTRRECORD record{};
            record.start = record.playedStart = onsets[i];
            record.end = record.playedEnd = i + 1 < onsets.size() ? onsets[i + 1] : lastEnd;
            record.key = 60;
            list.Append(record);
        }
        list.AppendTerminator();
        list.AppendEmpty();
        return list;
    }
    static std::vector<int32_t> Starts(const CptrList& list)
    {
        std::vector<int32_t> out;
        for (int32_t i = 0; i < list.CountRecords(); ++i)
            out.push_back(list.GetItems()[i].start);
        return out;
    }
};

}  // namespace

TEST(NaturalDivisions, PowersOfTwoGiveTwoDottedLengthsThree)
{
    EXPECT_EQ(NaturalDivision(1024), 2);
    EXPECT_EQ(NaturalDivision(1536), 3);
    EXPECT_EQ(NaturalDivision(768), 3);
    EXPECT_EQ(NaturalDivision(512), 2);
}

TEST_F(BeatGrid, ThirdsOfABeatInModeOneFallToCellsOfTheResolution)
{
    GetQuantizeSettings().fqMode = 1;
    // At resolution 256 a beat has 1024 / 256 = 4 cells: 341 is nearest to 256, and 683 (2.67
    // cells) to 768.
    CptrList list = Onsets({0, 341, 683}, 1024);
    list.ApplyBeatGrid(kMeasureEnd);
    EXPECT_EQ(Starts(list), (std::vector<int32_t>{0, 256, 768}));
    const FQ_BEATS& beat = GridBeats()[0];
    EXPECT_EQ(beat.divisions, 4) << "no division up to four cells fitted";
    EXPECT_EQ(beat.notatedDivisions, 4);
    EXPECT_TRUE(IsBeatGridActive());
}

TEST_F(BeatGrid, ThirdsOfABeatInModeTwoMakeATripletBeat)
{
    GetQuantizeSettings().fqMode = 2;
    // The cells of 1024 / 3 start at 0, 341 and 682 with the fractions dropped, which is why the
    // onset 683 moves by one.
    CptrList list = Onsets({0, 341, 683}, 1024);
    list.ApplyBeatGrid(kMeasureEnd);
    const FQ_BEATS& beat = GridBeats()[0];
    EXPECT_EQ(beat.divisions, 3);
    EXPECT_EQ(beat.notatedDivisions, 2);
    EXPECT_EQ(beat.divisionUnit, 512);
    EXPECT_EQ(Starts(list), (std::vector<int32_t>{0, 341, 682}));
    EXPECT_EQ(GridBeats()[1].divisions, 1) << "a beat without onsets keeps one cell";
    EXPECT_EQ(GridBeats()[1].notatedDivisions, 1);
}

TEST_F(BeatGrid, SixteenthsInModeTwoAreNoTuplet)
{
    GetQuantizeSettings().fqMode = 2;
    CptrList list = Onsets({0, 256, 512, 768}, 1024);
    list.ApplyBeatGrid(kMeasureEnd);
    EXPECT_EQ(GridBeats()[0].divisions, 4);
    EXPECT_EQ(GridBeats()[0].notatedDivisions, 4);
    EXPECT_EQ(Starts(list), (std::vector<int32_t>{0, 256, 512, 768}));
}

TEST_F(BeatGrid, AnOnsetNearABeatSnapsToItFirst)
{
    GetQuantizeSettings().fqMode = 1;
    CptrList list = Onsets({1000}, 2048);
    list.SnapToBeats(true, kMeasureEnd);
    EXPECT_EQ(Starts(list), (std::vector<int32_t>{1024}));
    // 900 lies 124 before the beat and stays although fqTemper is 128, so the window is narrower
    // than that figure; 1000 above lies only 24 before it.
    CptrList outside = Onsets({900}, 2048);
    outside.SnapToBeats(true, kMeasureEnd);
    EXPECT_EQ(Starts(outside), (std::vector<int32_t>{900})) << "below the beat's window";
}

TEST_F(BeatGrid, TheGridIsExtendedToTheMeasureEnd)
{
    FQ_BEATS* beats = GridBeats();
    beats[0] = {0, 1024, 0, 0, 0};
    // Only the beats at 0 and 1024 are there; 2048, 3072 and 4096 must be added before 3050 can
    // find its beat, 22 away. The count of 5 leaves out the INT_MAX cell.
    beats[1] = {1024, INT_MAX, 0, 0, 0};
    beats[2] = {INT_MAX, INT_MAX, 0, 0, 0};
    CptrList list = Onsets({3050}, 3500);
    list.SnapToBeats(true, kMeasureEnd);
    EXPECT_EQ(CountGridBeats(), 5);
    EXPECT_EQ(beats[3].beatStart, 3072);
    EXPECT_EQ(beats[4].beatStart, kMeasureEnd);
    EXPECT_EQ(Starts(list), (std::vector<int32_t>{3072}));
}

TEST_F(BeatGrid, GapsBeforeTheNextNoteAreFilledWithinTheBeat)
{
    GetQuantizeSettings().fqMode = 1;
    GetQuantizeSettings().fillBeatGaps = true;
    CptrList list = Onsets({0, 512}, 600);
    // Onsets makes notes that meet, so the gap from 300 to 512 has to be opened by hand.
    list.GetItems()[0].end = 300;
    list.BuildChops(kMeasureEnd);
    list.FillBeatGaps(kMeasureEnd);
    EXPECT_EQ(list.GetItems()[0].end, 512) << "up to the next start";
    EXPECT_EQ(list.GetItems()[1].end, 1024) << "the last note to the end of its beat";
}

TEST_F(BeatGrid, TheSplitterCutsInTheCellsOfATripletBeat)
{
    GetQuantizeSettings().fqMode = 2;
    CptrList list = Onsets({0, 341, 683}, 1024);
    list.ApplyBeatGrid(kMeasureEnd);
    TIMESIG timeSig;
    TIMESIG::SetDefault(&timeSig);
    EXPECT_EQ(FirstNotatablePiece(0, 341, kMeasureEnd, timeSig, false, 0), 341) << "one triplet eighth";
    // The cells start at 0, 341 and 682, so 341 to 1024 covers two: 341 + 342 = 683. An end at
    // 2048 gives the same piece, as the cut stops at the beat.
    EXPECT_EQ(FirstNotatablePiece(341, 1024, kMeasureEnd, timeSig, false, 0), 683) << "two, to the next beat";
    EXPECT_EQ(FirstNotatablePiece(341, 2048, kMeasureEnd, timeSig, false, 0), 683);
    EXPECT_EQ(FirstNotatablePiece(1024, 2048, kMeasureEnd, timeSig, false, 0), 1024) << "on the grid's plain beat";
    // The triplet cells are still in the grid; the mode alone decides whether the splitter uses
    // them.
    GetQuantizeSettings().fqMode = 0;
    EXPECT_EQ(FirstNotatablePiece(341, 1024, kMeasureEnd, timeSig, false, 0), 1) << "off, the metric rule";
}

// Each beat chooses its division from its own onsets alone, the first
// division that fits: one cell, halves, none (mode 2 also thirds), and in
// mode 1 a beat whose onsets fit no division takes cells of the resolution.
TEST_F(BeatGrid, EachBeatTakesTheFirstDivisionItsOwnOnsetsFit)
{
    struct Case {
        int mode;
        uint8_t divisions[4];
    };
    for (const Case& c : {Case{1, {1, 2, 1, 4}}, Case{2, {1, 2, 1, 3}}}) {
        SCOPED_TRACE(c.mode);
        // Both passes share the grid, so the divisions chosen in the first are wiped before the
        // second.
        FillFourFour();
        GetQuantizeSettings().fqMode = c.mode;
        // Offsets within the four beats: 0; 0 and 512; none; 0, 341 and 683. The note from 1536
        // sounds through the third beat but does not start in it, so that beat keeps one cell.
        CptrList list = Onsets({0, 1024, 1536, 3072, 3413, 3755}, 4096);
        list.ApplyBeatGrid(kMeasureEnd);
        for (int32_t k = 0; k < 4; ++k)
            EXPECT_EQ(GridBeats()[k].divisions, c.divisions[k]) << "beat " << k;
        EXPECT_EQ(GridBeats()[4].beatStart, kMeasureEnd);
    }
}

// Runs outside the fixture, whose SetUp would already have put its own beats and measure 1 in
// place of the state StartQuantizer leaves.
TEST(BeatGridState, StartAndEndQuantizer)
{
    EXPECT_TRUE(StartQuantizer());
    ASSERT_NE(GridBeats(), nullptr);
    EXPECT_EQ(GridBeats()[0].beatStart, 0);
    EXPECT_EQ(GridMeasure(), 0);
    EXPECT_TRUE(EndQuantizer());
    EXPECT_EQ(GridBeats(), nullptr);
    EXPECT_EQ(BeatCellAt(0).beatStart, INT_MAX) << "no grid: the terminator";
    EXPECT_EQ(ChopCellAt(0).at, INT_MAX);
}

}  // namespace beat_grid_test
