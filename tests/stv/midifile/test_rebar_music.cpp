// Re-pouring music into its measures: a note over the barline becomes two
// tied notes, music that fits stays as it was, a layer without notes is
// saved empty, and dense music loses no note.
#include <gtest/gtest.h>

#include <vector>

#include "capturio_fixture.h"
#include "stv/midifile/rebar_music.h"
#include "velmar/layout/iulist.h"
#include "velmar/util/eregion.h"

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

}  // namespace rebar_music_test
