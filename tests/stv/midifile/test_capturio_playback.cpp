// The staves a run records into stay silent while the score plays along
// and sound again afterwards; a staff armed in two layers is kept and put
// back once. The writer follows the measures in the order playback
// generated them, and goes on one by one when playback gave none.
#include "capturio_fixture.h"

#include "velmar/layout/iulist.h"
#include "velmar/mixer/staff_layer_inputs.h"
#include "velmar/records/play_specs.h"

namespace capturio_playback_test {
namespace {

using namespace capturio_fixture;

class CapturioPlayback : public CapturioTest {
protected:
    void TearDown() override
    {
        GetCapturioRun().savedPlaySpecs.clear();
        GetCapturioRun().playedOrder.clear();
        CapturioTest::TearDown();
    }
    // Which of the staff's six channel entries play.
    static std::vector<bool> Plays(int16_t staff)
    {
        SC_StaffPlaySpec spec;
        spec.Load(staff);
        std::vector<bool> plays;
        for (int16_t selector = 0; selector < kStaffSelectorCount; ++selector)
            plays.push_back(spec.GetPlay(selector));
        return plays;
    }
};

}  // namespace

TEST_F(CapturioPlayback, AStaffArmedInTwoLayersIsSilencedInBothAndPutBackOnce)
{
    for (int16_t staff = 1; staff <= 2; ++staff)
        ASSERT_TRUE(SC_StaffPlaySpec(0).Save(staff));
    ASSERT_TRUE(CopyInstListToReservedList(kScoreIUList));
    WriteStaffLayerInput(1, 1, INPUTCHANNELINFO(0, true));
    WriteStaffLayerInput(1, 2, INPUTCHANNELINFO(1, true));
    SetTranscriptionRecordMode(kCaptureModeByChannel);
    BuildCaptureInputMap();
    ASSERT_EQ(GetCaptureInputMap().size(), 2u);
    const std::vector<bool> before = Plays(1);
    SaveCapturePlaySpecs();
    EXPECT_EQ(GetCapturioRun().savedPlaySpecs.size(), 1u) << "one staff, kept once";
    std::vector<bool> silenced = before;
    silenced[0] = silenced[1] = false;
    EXPECT_EQ(Plays(1), silenced);
    EXPECT_EQ(Plays(2), before) << "a staff not recorded into plays on";
    RestoreCapturePlaySpecs();
    EXPECT_EQ(Plays(1), before);
    EXPECT_TRUE(GetCapturioRun().savedPlaySpecs.empty());
    FreeCaptureInputMap();
}

TEST_F(CapturioPlayback, RecordingContinuousDataAlsoSilencesTheSecondaryChannel)
{
    ASSERT_TRUE(SC_StaffPlaySpec(0).Save(1));
    GetCapturioRun().staff = 1;
    SetCaptureTarget(1, 2);
    GetCaptoContDataOptions().SetFlagA(true);
    SaveCapturePlaySpecs();
    const std::vector<bool> plays = Plays(1);
    EXPECT_FALSE(plays[2]) << "the target layer";
    EXPECT_FALSE(plays[kStaffSelectorSecondary]);
    EXPECT_TRUE(plays[0]);
    EXPECT_TRUE(plays[kStaffSelectorPrimary]);
    RestoreCapturePlaySpecs();
    EXPECT_EQ(Plays(1), std::vector<bool>(kStaffSelectorCount, true));
    GetCaptoContDataOptions().Clear();
}

TEST_F(CapturioPlayback, TheWriterFollowsTheMeasuresInTheOrderPlaybackGeneratedThem)
{
    CapturioRun& run = GetCapturioRun();
    run.measuresFromPlayback = true;
    // A repeat back to measure 1 on its second pass.
    run.playedOrder = {{2, 0, 1}, {1, 0, 2}, {2, 0, 2}};
    struct Step {
        int16_t measure;
        int16_t pass;
    };
    const Step expected[] = {{2, 1}, {1, 2}, {2, 2}, {3, 1}};
    int16_t measure = 1;
    for (const Step& step : expected) {
        int16_t next = 0;
        int16_t pass = 0;
        NextCaptureMeasure(measure, &next, &pass);
        EXPECT_EQ(next, step.measure);
        EXPECT_EQ(pass, step.pass);
        measure = next;
    }
    run.measuresFromPlayback = false;
}

}  // namespace capturio_playback_test
