// The layout a new linked part is given from the new-part preferences, the
// systems measures are fitted into, and the return of a part to the score.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "../dialogs/fret_dialog_fixture.h"
#include "support/score_building.h"
#include "velmar/db/current_state.h"
#include "velmar/db/record_access_other.h"
#include "velmar/entry/beat_chart_access.h"
#include "velmar/entry/separates.h"
#include "velmar/layout/instused.h"
#include "velmar/layout/iulist.h"
#include "velmar/records/mspec.h"
#include "velmar/measures/new_part_layout.h"
#include "velmar/parts/new_part_preferences.h"
#include "velmar/parts/part_definition_record.h"
#include "velmar/parts/part_definitions.h"
#include "velmar/parts/part_voicing.h"
#include "velmar/options/music_spacer.h"

namespace new_part_layout_test {

using namespace fret_dialog_fixture;

namespace {

constexpr int16_t kPart = 1;

// Each test starts with a two-staff score of eight measures and one defined part that has a staff
// list of its own. CurrentPartID decides whose records are read and written: kPart for the part, 0
// for the score. Tests switch it around each step, so check its value before adding a load or
// save.
class NewPartLayout : public FretDialogDocument {
protected:
    void SetUp() override
    {
        FretDialogDocument::SetUp();
        ResetNewPartPreferences();
        ASSERT_TRUE(BuildTwoStaffScoreOfEightMeasures(1));
        SCPartDefinition score;
        ASSERT_TRUE(score.SaveAs(SCORE_PART_ID));
        SCPartDefinition part;
        part.position = 1;
        ASSERT_TRUE(part.SaveAs(kPart));
        // The part has to be current before the staff list is created, or the records would go to
        // the score. The reset test later checks that exactly this list disappears.
        CurrentPartID = kPart;
        for (int16_t staff = 1; staff <= 2; ++staff) {
            INSTUSED slot;
            slot.inst = staff;
            // Staff 1 gets 0 and staff 2 gets -300.
            slot.separ = -300 * (staff - 1);
            ASSERT_GE(CreateOtherRecords(kInstUsedTag, kScoreIUList, 2, &slot), 0);
        }
        CurrentPartID = 0;
    }
    void TearDown() override
    {
        CurrentPartID = 0;
        ResetNewPartPreferences();
        FretDialogDocument::TearDown();
    }
    // Gives a loaded copy of the measure as the current part sees it; a change counts only after
    // Save.
    static MSPEC Measure(int16_t m)
    {
        MSPEC spec;
        spec.Load(m);
        return spec;
    }
    // Switches the other three preferences off so that a test sees the effect of the spacing
    // method alone.
    static void OnlySpacing(int32_t method)
    {
        SetNewPartMultiMeasureRests(false);
        SetNewPartFitMeasures(false);
        SetNewPartSpaceSystems(false);
        SetNewPartSpacingMethod(method);
    }
};

int16_t NoRests(int16_t) { return 0; }
// A rest over measures 2 to 5, and a damaged one at 7 that ends before it.
int16_t RestsAtTwoAndSeven(int16_t measure)
{
    // The value is the first measure after the rest, so a rest over 2 to 5 gives 6; 0 means that
    // no rest starts here.
    if (measure == 2)
        return 6;
    // A value not beyond its own measure would never move the plan forward, so 7 has to be counted
    // as an ordinary measure.
    if (measure == 7)
        return 7;
    return 0;
}

}  // namespace

TEST(FittedSystems, MeasuresAreGroupedByTheCountAndTheLastMeasureIsLeftAlone)
{
    using Systems = std::vector<std::pair<int16_t, int16_t>>;
    struct Case {
        int16_t measures;
        int16_t perSystem;
        bool countRestAsOne;
        int16_t (*rests)(int16_t);
        Systems expected;
    };
    // With 10 measures by 4, only 1 to 9 are grouped, which leaves 9 as a system of its own; a
    // single measure gives no system. In the last case measure 1, the rest 2 to 5 and measure 6
    // count as three, giving 1 to 6. Then come 7 to 9, and 10 to 11, with 12 left out.
    const Case cases[] = {
        {10, 4, false, NoRests, {{1, 4}, {5, 8}, {9, 9}}},
        {10, 4, true, NoRests, {{1, 4}, {5, 8}, {9, 9}}},
        {1, 4, false, NoRests, {}},
        {12, 3, true, RestsAtTwoAndSeven, {{1, 6}, {7, 9}, {10, 11}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PlanFittedSystems(c.measures, c.perSystem, c.countRestAsOne, c.rests), c.expected)
            << c.measures << " by " << c.perSystem;
    }
}

TEST_F(NewPartLayout, BeatSpacingLeavesThePartsMeasuresInTheBeatMode)
{
    OnlySpacing(2);
    CurrentPartID = kPart;
    // Were the mode 6 already, the loop below would prove nothing.
    ASSERT_NE(Measure(1).GetPositioningMode(), 6);
    ApplyNewPartLayout();
    for (int16_t m = 1; m <= 8; ++m) {
        EXPECT_EQ(Measure(m).GetPositioningMode(), 6) << m;
    }
    CurrentPartID = 0;
    EXPECT_NE(Measure(1).GetPositioningMode(), 6) << "the score keeps its spacing";
}

TEST_F(NewPartLayout, FixedWidthsRaiseATooNarrowMeasureToTheMinimum)
{
    OnlySpacing(3);
    // The spacer is global, so its widths are put back at the end for the tests that follow.
    const MusicSpacer kept = GlobalMusicSpacer;
    GlobalMusicSpacer.minMeasureWidth = 400;
    GlobalMusicSpacer.maxMeasureWidth = 1000;
    CurrentPartID = kPart;
    MSPEC narrow = Measure(3);
    narrow.record.measpace = 390;
    // Any mode other than the default would do; the layout has to set it back along with the
    // width.
    narrow.SetPositioningMode(2);
    ASSERT_TRUE(narrow.Save());
    ApplyNewPartLayout();
    EXPECT_EQ(Measure(3).record.measpace, 400);
    EXPECT_EQ(Measure(3).GetPositioningMode(), kDefaultPositioningMode);
    // Measure 4 was not touched: its 600 lies between 400 and 1000 and is kept.
    EXPECT_EQ(Measure(4).record.measpace, 600);
    GlobalMusicSpacer = kept;
}

TEST_F(NewPartLayout, APartsSpacingOverAScoreOfTheMostMeasuresItCanHaveReachesTheLast)
{
    // Measure numbers are 16 bits: the last measure a score can have.
    constexpr int16_t kLastMeasure = 0x7FFF;
    // The counter is wider than a measure number: a 16-bit one could never exceed 0x7FFF, and the
    // loop would not end. It starts at 9 because the fixture already has eight measures.
    for (int32_t m = 9; m <= kLastMeasure; ++m) {
        MSPEC spec;
        spec.ResetToDefaults();
        spec.record.beats = 4;
        spec.record.divBeat = 1024;
        spec.record.measpace = 700;
        ASSERT_EQ(spec.Append(), m);
    }
    struct Case {
        int32_t method;
        int16_t lastWidth;  // of the part's last measure afterwards
    };
    // Copied from the score, or fixed widths clamped to 400 .. 500.
    const Case cases[] = {{0, 700}, {3, 500}};
    const MusicSpacer kept = GlobalMusicSpacer;
    GlobalMusicSpacer.minMeasureWidth = 400;
    GlobalMusicSpacer.maxMeasureWidth = 500;
    for (const Case& c : cases) {
        OnlySpacing(c.method);
        CurrentPartID = kPart;
        MSPEC last = Measure(kLastMeasure);
        // 900 is the expected result of neither case, so finding 700 or 500 afterwards shows that
        // the layout got as far as this measure.
        last.record.measpace = 900;
        ASSERT_TRUE(last.Save());
        ApplyNewPartLayout();
        EXPECT_EQ(Measure(kLastMeasure).record.measpace, c.lastWidth) << c.method;
        CurrentPartID = 0;
    }
    GlobalMusicSpacer = kept;
}

TEST_F(NewPartLayout, ANewPartTakesItsLayoutOnceAndLosesItsMarks)
{
    SCPartDefinition definition(kPart);
    definition.flags = uint16_t(definition.flags | kPartIsNew | kPartIsModified);
    OnlySpacing(2);
    CurrentPartID = kPart;
    EXPECT_TRUE(ApplyStaffStylesAndSpacing(definition, nullptr, true));
    EXPECT_EQ(definition.flags & (kPartIsNew | kPartIsModified), 0);
    EXPECT_EQ(Measure(1).GetPositioningMode(), 6);

    // Neither new nor modified: the spacing stays.
    MSPEC spec = Measure(1);
    // Mode 4 differs from the 6 that beat spacing would set, so a second layout run would show.
    spec.SetPositioningMode(4);
    ASSERT_TRUE(spec.Save());
    EXPECT_TRUE(ApplyStaffStylesAndSpacing(definition, nullptr, true));
    EXPECT_EQ(Measure(1).GetPositioningMode(), 4);
}

TEST_F(NewPartLayout, AResetPartFollowsTheScoreAndKeepsNoRecordsOfItsOwn)
{
    // A placement of the score that the part moved on its own.
    SEPARATES_DYNAMIC_Pre2k9 placement;
    placement.FindOrInitForStaff(5, 1, -1);
    placement.words[2] = 10;
    ASSERT_EQ(placement.UpdateSeparates(5, -1, nullptr, 0, 0, true, 0), 0);
    // From here on the part is current. It first finds the score's placement, and saving the
    // changed value gives it one of its own.
    CurrentPartID = kPart;
    ASSERT_TRUE(placement.LoadIncidence(5, 0));
    placement.words[2] = 30;
    placement.UpdateSeparates(5, 0, nullptr, 0, 0, false, 0);
    // Read back to be sure that the part really differs from the score before the reset.
    ASSERT_TRUE(placement.LoadIncidence(5, 0));
    ASSERT_EQ(placement.words[2], 30);

    // Voicing, a beat chart and a changed measure are added so that each kind of record the reset
    // has to remove exists in the part.
    PartVoicing voicing;
    voicing.SetVoicingOn(true);
    ASSERT_TRUE(voicing.SaveAs(1));
    OTHERBLOCK chart{};
    chart.words[0] = 2;
    ASSERT_TRUE(SaveOtherRecord(kBeatChartTag, 2, 0, &chart));
    MSPEC wide = Measure(2);
    wide.record.measpace = 900;
    wide.record.frontSpaceExtra = 12;
    wide.SetPositioningMode(6);
    ASSERT_TRUE(wide.Save());
    CurrentPartID = 0;

    ResetPartToScore(kPart);
    EXPECT_EQ(CurrentPartID, 0) << "the current part is kept";
    CurrentPartID = kPart;
    ASSERT_TRUE(placement.LoadIncidence(5, 0));
    EXPECT_EQ(placement.words[2], 10) << "the part sees the score's placement again";
    OTHERBLOCK record{};
    // Unlike the placement, the staff list does not fall back to the score's here: the load fails
    // although the score still has its list, as checked below.
    EXPECT_FALSE(LoadOtherRecord(kInstUsedTag, kScoreIUList, 0, &record, nullptr)) << "no staff list";
    EXPECT_FALSE(LoadOtherRecord(kBeatChartTag, 2, 0, &record, nullptr)) << "no beat chart";
    EXPECT_FALSE(PartVoicing(1).IsVoicingOn()) << "no voicing";
    EXPECT_EQ(Measure(2).record.measpace, 600);
    EXPECT_EQ(Measure(2).record.frontSpaceExtra, 0);
    EXPECT_EQ(Measure(2).GetPositioningMode(), 4);
    CurrentPartID = 0;
    EXPECT_TRUE(LoadOtherRecord(kInstUsedTag, kScoreIUList, 0, &record, nullptr)) << "the score keeps its list";

    ResetPartToScore(SCORE_PART_ID);
    EXPECT_TRUE(LoadOtherRecord(kInstUsedTag, kScoreIUList, 0, &record, nullptr)) << "the score is never reset";
}

TEST_F(NewPartLayout, PartsWithoutDefinitionsAreReturnedToTheScore)
{
    CurrentPartID = kPart;
    PartVoicing voicing;
    voicing.SetVoicingOn(true);
    ASSERT_TRUE(voicing.SaveAs(2));
    CurrentPartID = 0;
    // The list only names candidates; a part is cleared when it no longer has a definition. The
    // first call therefore changes nothing, and the same call works once the definition is
    // removed.
    EXPECT_TRUE(PurgeRemovedParts({kPart}, nullptr));
    CurrentPartID = kPart;
    EXPECT_TRUE(PartVoicing(2).IsVoicingOn()) << "a part still defined is kept";
    CurrentPartID = 0;
    RemovePartDefinition(kPart);
    EXPECT_TRUE(PurgeRemovedParts({kPart}, nullptr));
    CurrentPartID = kPart;
    EXPECT_FALSE(PartVoicing(2).IsVoicingOn());
    CurrentPartID = 0;
}

}  // namespace new_part_layout_test
