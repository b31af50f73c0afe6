// Fitting a whole score: a score whose pages already fit keeps its format
// and leaves one (empty) undo step; a staff too far down for any page makes
// the fitting stop at its step limit.
#include <gtest/gtest.h>

#include <vector>

#include "../dialogs/fret_dialog_fixture.h"
#include "support/score_building.h"
#include "velmar/layout/instused.h"
#include "velmar/layout/iulist.h"
#include "velmar/measures/fit_systems.h"
#include "velmar/options/page_format.h"

namespace fit_systems_run_test {

using namespace fret_dialog_fixture;

namespace {

// Runs FitSystems on a small two-staff score and checks the staff distances, the page format, the
// step count and the undo history afterwards. SetUp keeps the program-wide page format and staff
// option before the score is built, and TearDown puts both back before the base fixture takes its
// document down. Distances loads the staff list afresh on each call, so a test can compare the
// score before and after the fitting.
class FitSystemsRun : public FretDialogDocument {
protected:
    void SetUp() override
    {
        FretDialogDocument::SetUp();
        keptFormat = ScorePageFormat;
        keptOption = GetStaffOption3();
        ASSERT_TRUE(BuildTwoStaffScoreOfEightMeasures(1));
    }
    void TearDown() override
    {
        ScorePageFormat = keptFormat;
        SetStaffOption3(keptOption);
        FretDialogDocument::TearDown();
    }
    static std::vector<int32_t> Distances()
    {
        std::vector<int32_t> out;
        const IULIST list(kScoreIUList);
        for (int32_t i = 0; i < list.GetCount(); ++i)
            out.push_back(list.GetItems()[i].separ);
        return out;
    }
    PAGEFORMAT keptFormat;
    uint8_t keptOption = 0;
};

TEST_F(FitSystemsRun, AScoreThatFitsChangesNothingAndLeavesItsUndoStep)
{
    SetStaffOption3(1);
    const std::vector<int32_t> before = Distances();
    const int16_t percent = ScorePageFormat.SystemPercent;
    const int16_t height = ScorePageFormat.StaffHeight;
    // Marked only after the score is built, so that NewUndoSteps returns the fitting's own step
    // and none from the building.
    MarkUndoHistory();
    FitSystems();
    EXPECT_EQ(fit_systems::LastStepCount(), 0);
    EXPECT_EQ(Distances(), before);
    EXPECT_EQ(ScorePageFormat.SystemPercent, percent);
    EXPECT_EQ(ScorePageFormat.StaffHeight, height);
    EXPECT_EQ(NewUndoSteps(), (std::vector<int32_t>{kUndoFitSystems}));
}

TEST_F(FitSystemsRun, AStaffNoPageCanHoldStopsTheFittingAtItsStepLimit)
{
    SetStaffOption3(1);
    INSTUSED second;
    ASSERT_TRUE(second.Load(kScoreIUList, 1));
    // Distances grow more negative down the page, so a staff moved up shows as a value greater
    // than -200000.
    second.separ = -200000;
    ASSERT_TRUE(second.Save(kScoreIUList, 1, false));
    FitSystems();
    EXPECT_EQ(fit_systems::LastStepCount(), kFitStepLimit);
    EXPECT_EQ(ScorePageFormat.SystemPercent, kFitMinimumSystemPercent) << "the scaling ran out first";
    // Stops the test here if the list is short, since the index 1 below would read past its end.
    ASSERT_EQ(Distances().size(), 2u);
    EXPECT_GT(Distances()[1], -200000) << "the staff moved up";
}

}  // namespace

}  // namespace fit_systems_run_test
