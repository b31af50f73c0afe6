// Re-pouring music into its measures: a note over the barline becomes two
// tied notes, music that fits stays as it was, a layer without notes is
// saved empty, and dense music loses no note.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "capturio_fixture.h"
#include "stv/midifile/rebar_music.h"
#include "velmar/layout/indep_sig_rec.h"
#include "velmar/records/staff_spec.h"
#include "velmar/records/timesig.h"
#include "velmar/midifile/beat_grid.h"
#include "velmar/layout/iulist.h"
#include "velmar/records/eregion.h"
#include "support/measure_growth.h"

namespace rebar_music_test {
namespace {

using capturio_fixture::Written;
using capturio_fixture::WrittenNotes;

class RebarMusic : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(OpenFreshDocuments({capturio_fixture::kDocument}));
        ASSERT_TRUE(BuildTwoStaffScoreOfEightMeasures(capturio_fixture::kFont));
        GetQuantizeSettings() = QuantizeSettings();
    }
    void TearDown() override
    {
        GetQuantizeSettings() = QuantizeSettings();
        CloseFreshDocuments({capturio_fixture::kDocument});
    }
    static EREGION Measures(int16_t first, int16_t last)
    {
        return EREGION(kScoreIUList, 1, first, 0, 1, last, 4096);
    }
};

}  // namespace

TEST_F(RebarMusic, AHalfNoteOnBeatFourBecomesTwoTiedQuarters)
{
    StoreScoreLayer(1, 1, {{1024, {}}, {1024, {}}, {1024, {}}, {2048, {{4, 0, 0}}}});
    ASSERT_TRUE(RebarRegionMusic(Measures(1, 2)));
    EXPECT_EQ(WrittenNotes(1, 1), (std::vector<Written>{{3072, 4096, 67, true, false}}));
    EXPECT_EQ(WrittenNotes(1, 2), (std::vector<Written>{{0, 1024, 67, false, true}}));
}

TEST_F(RebarMusic, MusicThatFitsItsMeasuresStaysAsItWas)
{
    StoreScoreLayer(1, 1, {{1024, {{0, 0, 0}}}, {1024, {{1, 0, 0}}}, {2048, {{2, 0, 0}, {4, 0, 0}}}});
    StoreScoreLayer(1, 2, {{4096, {{7, 0, 0}}}});
    const std::vector<Written> first = WrittenNotes(1, 1);
    const std::vector<Written> second = WrittenNotes(1, 2);
    ASSERT_TRUE(RebarRegionMusic(Measures(1, 2)));
    EXPECT_EQ(WrittenNotes(1, 1), first);
    EXPECT_EQ(WrittenNotes(1, 2), second);
}

TEST_F(RebarMusic, ALayerWithoutNotesIsSavedEmpty)
{
    StoreScoreLayer(1, 1, {{4096, {{0, 0, 0}}}});
    StoreScoreLayer(1, 2, {{4096, {}}});
    ASSERT_TRUE(RebarRegionMusic(Measures(1, 2)));
    EXPECT_EQ(WrittenNotes(1, 1).size(), 1u);
    TGRAF second;
    second.LoadLayerFrame(1, 2, 0, true, nullptr, false, false, nullptr);
    EXPECT_EQ(second.GetEntryCount(), 0);
}

TEST_F(RebarMusic, DenseMusicKeepsEveryNote)
{
    // Sixteen chords of ten notes a measure: 320 notes read at once.
    std::vector<ScoreNote> chord;
    for (int16_t s = 0; s < 20; s += 2)
        chord.push_back({s, 0, 0});
    const std::vector<ScoreEntry> entries(16, ScoreEntry{256, chord});
    StoreScoreLayer(1, 1, entries);
    StoreScoreLayer(1, 2, entries);
    ASSERT_EQ(WrittenNotes(1, 1).size(), 160u);
    ASSERT_TRUE(RebarRegionMusic(Measures(1, 2)));
    EXPECT_EQ(WrittenNotes(1, 1).size(), 160u);
    EXPECT_EQ(WrittenNotes(1, 2).size(), 160u);
}

TEST_F(RebarMusic, ABreakLeavesTheRestAndARegionWithoutSlotsIsRefused)
{
    StoreScoreLayer(1, 1, {{1024, {}}, {1024, {}}, {1024, {}}, {2048, {{4, 0, 0}}}});
    StoreScoreLayer(1, 2, {{2048, {{2, 0, 0}}}, {2048, {{2, 0, 0}}}});
    const std::vector<Written> second = WrittenNotes(1, 2);
    auto stopAtTwo = [](int16_t measure, int16_t, void*) { return measure < 2; };
    EXPECT_FALSE(RebarRegionMusic(Measures(1, 2), stopAtTwo, nullptr));
    EXPECT_EQ(WrittenNotes(1, 1), (std::vector<Written>{{3072, 4096, 67, true, false}}));
    EXPECT_EQ(WrittenNotes(1, 2), second) << "the measure after the break is untouched";
    EXPECT_FALSE(RebarRegionMusic(EREGION(kScoreIUList, 0, 1, 0, 0, 2, 4096)));
}

TEST_F(RebarMusic, ARegionEndingAtTheLastMeasureAScoreCanHaveIsRepouredToItsEnd)
{
    // Measure numbers are 16 bits: the last measure a score can have.
    constexpr int16_t kLastMeasure = 0x7FFF;
    MSPEC spec;
    ASSERT_TRUE(spec.Load(1));
    ASSERT_TRUE(AppendMeasuresAsEditsTo(kLastMeasure, spec));
    StoreScoreLayer(1, kLastMeasure - 1, {{1024, {}}, {1024, {}}, {1024, {}}, {2048, {{4, 0, 0}}}});
    StoreScoreLayer(1, kLastMeasure, {{4096, {}}});
    ASSERT_TRUE(RebarRegionMusic(Measures(kLastMeasure - 1, kLastMeasure)));
    EXPECT_EQ(WrittenNotes(1, kLastMeasure - 1), (std::vector<Written>{{3072, 4096, 67, true, false}}));
    EXPECT_EQ(WrittenNotes(1, kLastMeasure), (std::vector<Written>{{0, 1024, 67, false, true}}));
    // The last measure alone.
    StoreScoreLayer(1, kLastMeasure, {{2048, {{2, 0, 0}}}, {2048, {{2, 0, 0}}}});
    const std::vector<Written> last = WrittenNotes(1, kLastMeasure);
    ASSERT_TRUE(RebarRegionMusic(Measures(kLastMeasure, kLastMeasure)));
    EXPECT_EQ(WrittenNotes(1, kLastMeasure), last);
}

struct WindowBeatsCase {
    const char* name;
    int32_t firstStart;
    int32_t latestEnd;
    std::vector<int32_t> starts;  // the closing open-ended beat last
};

// Measure 1 in 4/4, measure 2 in 3/4, measure 3 in 4/4 again: a grid of
// one measure stops at 4096, the window's runs on over the barlines.
TEST_F(RebarMusic, TheWindowGridRunsOnOverBarlinesWithEachMeasuresBeats)
{
    IndepSigRec own;
    own.flags = kIndepSigHasTime;
    TIMESIG three;
    three.Set(3, 1024, false, false);
    own.SetTimeSig(three);
    StaffRecord record;
    ASSERT_TRUE(record.Load(1));
    record.flagsB = uint16_t(record.flagsB | 0x4000);
    ASSERT_TRUE(record.Save(1));
    ASSERT_TRUE(own.Save(1, 2));
    IndepSigRec four;
    four.flags = kIndepSigHasTime;
    TIMESIG common;
    common.Set(4, 1024, false, false);
    four.SetTimeSig(common);
    ASSERT_TRUE(four.Save(1, 3));
    GetQuantizeSettings().fqMode = 1;
    GetQuantizeSettings().resolution = 256;
    ASSERT_TRUE(StartQuantizer());
    const std::vector<WindowBeatsCase> cases = {
        {"within the first measure", 0, 2048, {0, 1024, 2048, 3072}},
        {"over the barline", 0, 5000, {0, 1024, 2048, 3072, 4096, 5120, 6144}},
        {"into the third measure", 3072, 8000, {2048, 3072, 4096, 5120, 6144, 7168, 8192, 9216}},
        {"late start", 2100, 3000, {1024, 2048, 3072, 4096}},
    };
    for (const WindowBeatsCase& c : cases) {
        const int32_t cells = BuildRebarBeats(1, 1, 0, 3, c.firstStart, c.latestEnd);
        std::vector<int32_t> starts;
        for (int32_t k = 0; k < cells; ++k)
            starts.push_back(GridBeats()[k].beatStart);
        EXPECT_EQ(starts, c.starts) << c.name;
        EXPECT_EQ(GridBeats()[cells - 1].beatLength, INT_MAX) << c.name;
        EXPECT_EQ(GridBeats()[cells].beatStart, INT_MAX) << c.name;
        EXPECT_EQ(GridMeasure(), 1) << c.name;
    }
    EndQuantizer();
}

TEST_F(RebarMusic, WithTheBeatGridAHalfNoteOverTheBarlineStillBecomesTiedQuarters)
{
    GetQuantizeSettings().fqMode = 1;
    StoreScoreLayer(1, 1, {{1024, {}}, {1024, {}}, {1024, {}}, {2048, {{4, 0, 0}}}});
    ASSERT_TRUE(RebarRegionMusic(Measures(1, 3)));
    EXPECT_EQ(WrittenNotes(1, 1), (std::vector<Written>{{3072, 4096, 67, true, false}}));
    EXPECT_EQ(WrittenNotes(1, 2), (std::vector<Written>{{0, 1024, 67, false, true}}));
}

}  // namespace rebar_music_test

namespace rebar_music_test {

struct WindowChopsCase {
    const char* name;
    int32_t fqMode;
    int32_t resolution;
    std::vector<ScoreEntry> entries;  // measure 1, the rest of the measure silent
    std::vector<int32_t> starts;      // the written starts of measure 1
};

// The grid points of a beat are chosen once, over the read window, from
// the notes as they stand. Choosing them again per measure from notes
// already moved onto those points picks a coarser division and pulls the
// notes off it: the quintuplet's second note would fall to 256, the
// septuplet's to the quintuplet's point. Tuplet notes read back at their
// written places, rounded to whole VDU.
TEST_F(RebarMusic, EachBeatKeepsTheGridPointsItsReadWindowChose)
{
    const std::vector<WindowChopsCase> cases = {
        {"a quintuplet", 2, 128, {{160, {{0, 0, 0}}}, {864, {{2, 0, 0}}}, {3072, {}}}, {0, 205}},
        {"a septuplet", 2, 128, {{100, {{0, 0, 0}}}, {924, {{2, 0, 0}}}, {3072, {}}}, {0, 146}},
        {"a triplet", 2, 256, {{341, {{0, 0, 0}}}, {341, {{1, 0, 0}}}, {342, {{2, 0, 0}}}, {3072, {}}},
         {0, 341, 683}},
        {"sixteenths", 1, 256, {{256, {{0, 0, 0}}}, {256, {{1, 0, 0}}}, {512, {{2, 0, 0}}}, {3072, {}}},
         {0, 256, 512}},
    };
    for (const WindowChopsCase& c : cases) {
        GetQuantizeSettings().fqMode = c.fqMode;
        GetQuantizeSettings().resolution = c.resolution;
        StoreScoreLayer(1, 1, c.entries);
        StoreScoreLayer(1, 2, {{4096, {{4, 0, 0}}}});
        ASSERT_TRUE(RebarRegionMusic(Measures(1, 2))) << c.name;
        std::vector<int32_t> starts;
        for (const Written& w : WrittenNotes(1, 1)) {
            if (!w.tiedFrom) {
                starts.push_back(w.start);
            }
        }
        EXPECT_EQ(starts, c.starts) << c.name;
        EXPECT_EQ(WrittenNotes(1, 2), (std::vector<Written>{{0, 4096, 67, false, false}})) << c.name;
    }
}

}  // namespace rebar_music_test

namespace rebar_music_test {

// Six measures span two read windows: the second window's grid joins the
// first's where the first ends, and every measure keeps its eighths and
// its triplet, written as one.
TEST_F(RebarMusic, MusicOverSeveralReadWindowsKeepsItsRhythm)
{
    const std::vector<ScoreEntry> measure = {{512, {{0, 0, 0}}},  {512, {{1, 0, 0}}}, {1024, {{2, 0, 0}}},
                                             {341, {{3, 0, 0}}},  {341, {{4, 0, 0}}}, {342, {{5, 0, 0}}},
                                             {1024, {{6, 0, 0}}}};
    for (int16_t m = 1; m <= 6; ++m) {
        StoreScoreLayer(1, m, measure);
    }
    ASSERT_TRUE(RebarRegionMusic(Measures(1, 6)));
    const std::vector<Written> expected = {{0, 512, 60, false, false},     {512, 1024, 62, false, false},
                                           {1024, 2048, 64, false, false}, {2048, 2389, 65, false, false},
                                           {2389, 2731, 67, false, false}, {2731, 3072, 69, false, false},
                                           {3072, 4096, 71, false, false}};
    for (int16_t m = 1; m <= 6; ++m) {
        EXPECT_EQ(WrittenNotes(1, m), expected) << "measure " << m;
    }
}

}  // namespace rebar_music_test

namespace rebar_music_test {

// The second read window begins at measure 5, where the first one's grid
// ran on only as far as the tied half note needed: the quintuplet there
// takes the grid points of the window that holds it.
TEST_F(RebarMusic, ANewReadWindowsGridTakesOverFromItsFirstMeasure)
{
    GetQuantizeSettings().resolution = 128;
    for (int16_t m = 1; m <= 3; ++m) {
        StoreScoreLayer(1, m, {{4096, {{0, 0, 0}}}});
    }
    StoreScoreLayer(1, 4, {{1024, {}}, {1024, {}}, {1024, {}}, {2048, {{4, 0, 0}}}});
    StoreScoreLayer(1, 5, {{1024, {}}, {160, {{0, 0, 0}}}, {864, {{2, 0, 0}}}, {2048, {}}});
    StoreScoreLayer(1, 6, {{160, {{0, 0, 0}}}, {864, {{2, 0, 0}}}, {3072, {}}});
    ASSERT_TRUE(RebarRegionMusic(Measures(1, 6)));
    EXPECT_EQ(WrittenNotes(1, 4), (std::vector<Written>{{3072, 4096, 67, true, false}}));
    EXPECT_EQ(WrittenNotes(1, 5), (std::vector<Written>{{0, 1024, 67, false, true},
                                                        {1024, 1229, 60, false, false},
                                                        {1229, 2048, 64, false, false}}));
    EXPECT_EQ(WrittenNotes(1, 6), (std::vector<Written>{{0, 205, 60, false, false}, {205, 1024, 64, false, false}}));
}

}  // namespace rebar_music_test
