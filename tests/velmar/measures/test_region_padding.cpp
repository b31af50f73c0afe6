// Padding short measures with filler rests and taking the fillers out
// again, over a staff measure and a region, and applying a staff style to
// the selection when the chooser is cancelled.
#include <gtest/gtest.h>

#include <vector>

#include "measure_edit_document.h"
#include "velmar/db/undo_edit.h"
#include "velmar/measures/frame_filling.h"
#include "velmar/layout/staff_style_clearing.h"
#include "velmar/measures/staff_style_selection.h"
#include "velmar/view/current_selection.h"
#include "velmar/records/layers.h"

namespace region_padding_test {

namespace {

// Each test starts from a fresh score of six measures and two staves, built after the base set-up
// has run. The padding tests store layers of known length, pad them singly or through a region,
// and read the result back as a list of durations in which rests are negative. The last test
// checks that applying no style leaves the undo nesting and the staff's styles as they were.
class RegionPadding : public MeasureEditDocument {
protected:
    void SetUp() override
    {
        MeasureEditDocument::SetUp();
        BuildScore(6, 2);
    }
};

TEST_F(RegionPadding, AShortMeasureIsPaddedToItsTimeSignatureAndAnEmptyOneOnlyWhenAsked)
{
    StoreScoreLayer(1, 2, {{1024, {{0}}}, {1024, {{1}}}});
    // The padding call names no layer, so the test first makes sure the current one is 0.
    ASSERT_EQ(GetCurrentLayer(), 0);
    EXPECT_TRUE(PadLayerToMeasure(1, 2, true));
    // The measure lasts 4096, so two notes of 1024 leave 2048, which comes back as one rest.
    EXPECT_EQ(Durations(1, 2), std::vector<int32_t>({1024, 1024, -2048}));
    EXPECT_FALSE(PadLayerToMeasure(1, 2, true)) << "already full";
    EXPECT_FALSE(PadLayerToMeasure(1, 3, true)) << "an empty layer is left alone";
    EXPECT_TRUE(Durations(1, 3).empty());
}

TEST_F(RegionPadding, FillingARegionPadsEveryShortFrameAndTheFillersComeOutAgain)
{
    StoreScoreLayer(1, 2, {{1024, {{0}}}});
    StoreScoreLayer(2, 3, {{2048, {{0}}}});
    // Four entries of 1024 add up to 4096, leaving nothing to fill.
    StoreScoreLayer(1, 4, std::vector<ScoreEntry>(4, ScoreEntry{1024, {{0}}}));
    const EREGION region = Region(1, 0, 6, kEndOfMeasure, 1, 2);
    ASSERT_TRUE(FillShortMeasures(region, false));
    // The reduction writes the filled time as rests on the beats.
    EXPECT_EQ(Durations(1, 2), std::vector<int32_t>({1024, -1024, -2048}));
    EXPECT_EQ(Durations(2, 3), std::vector<int32_t>({2048, -2048}));
    EXPECT_EQ(Durations(1, 4), std::vector<int32_t>(4, 1024)) << "a full measure stays";
    EXPECT_TRUE(Durations(1, 5).empty()) << "an empty measure stays empty";

    // Only entries carrying the filler mark go, so the stored notes survive.
    ASSERT_TRUE(DeleteFillersInRegion(region, kRebarFillerMark));
    EXPECT_EQ(Durations(1, 2), std::vector<int32_t>({1024}));
    EXPECT_EQ(Durations(2, 3), std::vector<int32_t>({2048}));
    // With no marked entries left, a second pass reports no change.
    EXPECT_FALSE(DeleteFillersInRegion(region, kRebarFillerMark));
}

TEST_F(RegionPadding, ACancelledStyleChooserAssignsNothingAndOpensNoEdit)
{
    SetCurERegion(kScoreIUList, 1, 1, 0, 2, 3, kEndOfMeasure);
    ASSERT_FALSE(IsCurERegionEmpty());
    // Counted after the selection is set, so a difference could only come from the call below.
    const int32_t levels = UndoNestingStack.GetCount();
    EXPECT_FALSE(ApplyStaffStyleToRegion(false, 0));
    EXPECT_EQ(UndoNestingStack.GetCount(), levels);
    EXPECT_TRUE(Styles(1).empty());
    SetStaffStyleChooser([](void*, uint16_t, int16_t) -> uint16_t { return 0; });
    EXPECT_EQ(ChooseStaffStyle(nullptr, 0, 0), 0);
    // The chooser stays installed until replaced, so it is reset before other tests run.
    SetStaffStyleChooser(nullptr);
    ClearCurERegion();
}

}  // namespace

}  // namespace region_padding_test
