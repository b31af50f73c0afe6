// A new time signature written into a region: the separate-display flag,
// rebarring on and off, one staff's own records, beat charts of measures
// spaced by them, and a change at the score's last measure.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "measure_edit_document.h"
#include "velmar/entry/beat_chart_record.h"
#include "velmar/layout/indep_sig_rec.h"
#include "velmar/measures/rebar_region.h"
#include "velmar/measures/timesig_change.h"

namespace timesig_change_test {

namespace {

// Numbered quarters: staff s holds the steps base, base + 1, ... over
// measures 1 .. count, four to a measure.
void NumberedQuarters(int16_t staff, int16_t count, int16_t base)
{
    // The step grows by one per note across barlines: with base 40, the second quarter of measure
    // 3 is 40 + 8 + 1 = 49. A lost, doubled or swapped note therefore shows up in the sequence.
    for (int16_t m = 1; m <= count; ++m) {
        std::vector<ScoreEntry> entries;
        for (int16_t beat = 0; beat < 4; ++beat)
            entries.push_back(ScoreEntry{1024, {{int16_t(base + 4 * (m - 1) + beat)}}});
        StoreScoreLayer(staff, m, entries);
    }
}

// The steps of the staff's notes over the whole score, in order; rests
// left out.
std::vector<int16_t> NoteSteps(int16_t staff)
{
    std::vector<int16_t> out;
    for (int16_t m = 1; m <= GetMeasSpecCount(); ++m) {
        TGRAF frame;
        // A measure without entries in this layer is skipped, not treated as the end of the score.
        if (!frame.LoadLayerEntries(uint16_t(staff), uint16_t(m), 0))
            continue;
        // The first entry without the valid flag ends the measure, even if the frame counts more.
        // The step sits above the low four bits of the pitch word, and the cast to int16_t before
        // the shift keeps a negative step negative.
        for (int32_t i = 0; i < frame.GetEntryCount() && (frame.GetEntry(i)->flags & kEntryValid); ++i)
            if (frame.GetEntry(i)->flags & kEntryIsNote)
                out.push_back(int16_t(int16_t(frame.GetEntry(i)->notes[0].pitchWord) >> 4));
    }
    return out;
}

// Builds the run of steps that NoteSteps should return when nothing was lost or reordered: base 40
// and count 32 give 40 to 71.
std::vector<int16_t> Steps(int16_t base, int16_t count)
{
    std::vector<int16_t> out;
    for (int16_t i = 0; i < count; ++i)
        out.push_back(int16_t(base + i));
    return out;
}

// Rebarring is steered by two global settings that the tests change freely. The fixture saves them
// after the base set-up and puts them back before the base tear-down, so one test's choice can't
// leak into the next.
class TimeSigChange : public MeasureEditDocument {
protected:
    void SetUp() override
    {
        MeasureEditDocument::SetUp();
        savedRebar = rebarWhenTimeSigChanged;
        savedStop = rebarStopFlags;
    }
    void TearDown() override
    {
        rebarWhenTimeSigChanged = savedRebar;
        rebarStopFlags = savedStop;
        MeasureEditDocument::TearDown();
    }
    // All notes share step 0, so these measures suit checks of durations; checks of note order
    // need NumberedQuarters.
    static void Quarters(int16_t staff, int16_t first, int16_t last)
    {
        for (int16_t m = first; m <= last; ++m)
            StoreScoreLayer(staff, m, std::vector<ScoreEntry>(4, ScoreEntry{kQuarter, {{0}}}));
    }
    static TIMESIG Sig(int16_t beats, int16_t duration)
    {
        TIMESIG value;
        value.Set(beats, duration, false, false);
        return value;
    }
    // Displayed and actual value are the same here, so a test of a differing display has to call
    // ApplyTimeSigToRegion itself. The region spans whole measures, from position 0 of the first
    // to the end of the last, on slot 1 unless told otherwise.
    static bool Apply(int16_t beats, int16_t first, int16_t last, int16_t topSlot = 1, int16_t bottomSlot = 1)
    {
        TIMESIG actual = Sig(beats, kQuarter);
        TIMESIG displayed = actual;
        return ApplyTimeSigToRegion(actual, displayed, Region(first, 0, last, kEndOfMeasure, topSlot, bottomSlot));
    }
    bool savedRebar = true;
    uint16_t savedStop = 0;
};

TEST_F(TimeSigChange, ADisplayedValueEqualToTheActualClearsTheSeparateDisplayFlag)
{
    BuildScore(4, 1);
    MSPEC spec;
    ASSERT_TRUE(spec.Load(2));
    // The flag is set beforehand, since otherwise a change that never touched it would pass too.
    spec.record.newflag = uint16_t(spec.record.newflag | kNewflagDisplayUsed);
    ASSERT_TRUE(spec.Save());
    rebarWhenTimeSigChanged = false;
    ASSERT_TRUE(Apply(3, 2, 2));
    EXPECT_EQ(Newflag(2) & kNewflagDisplayUsed, 0);
    EXPECT_EQ(Beats(2), 3);
}

TEST_F(TimeSigChange, ADisplayedValueThatDiffersIsStoredWithTheFlag)
{
    BuildScore(4, 1);
    rebarWhenTimeSigChanged = false;
    TIMESIG actual = Sig(4, kQuarter);
    // Four quarters of 1024 and two beats of 2048 both last 4096, so the values differ in their
    // beats and not in their length. That must be enough to keep the separate display.
    TIMESIG displayed = Sig(2, 2048);
    ASSERT_TRUE(ApplyTimeSigToRegion(actual, displayed, Region(3, 0, 3, kEndOfMeasure)));
    EXPECT_NE(Newflag(3) & kNewflagDisplayUsed, 0);
    MSPEC spec;
    ASSERT_TRUE(spec.Load(3));
    TIMESIG shown;
    spec.GetDisplayTimeSig(&shown);
    EXPECT_EQ(shown.beats, 2);
    EXPECT_EQ(shown.beatDuration, 2048);
    EXPECT_EQ(Newflag(2) & kNewflagDisplayUsed, 0);
}

TEST_F(TimeSigChange, WithoutRebarringExactlyTheRegionsMeasuresChangeAndNoMusicMoves)
{
    BuildScore(8, 1);
    Quarters(1, 1, 8);
    rebarWhenTimeSigChanged = false;
    ASSERT_TRUE(Apply(3, 3, 4));
    for (int16_t m = 1; m <= 8; ++m) {
        // Measures 3 and 4 end up with three beats but still hold four quarters: with rebarring
        // off, the overfull measures are the expected result.
        EXPECT_EQ(Beats(m), (m == 3 || m == 4) ? 3 : 4) << "measure " << m;
        EXPECT_EQ(Durations(1, m), std::vector<int32_t>(4, kQuarter)) << "measure " << m;
    }
    EXPECT_EQ(GetMeasureCount(), 8);
}

TEST_F(TimeSigChange, WithRebarringStoppingAtTheRegionsEndTheSameMeasuresChangeAndTheirNotesFlow)
{
    BuildScore(8, 1);
    Quarters(1, 1, 8);
    rebarWhenTimeSigChanged = true;
    // The region's eight quarters meet room for only six in measures 3 and 4, three in each.
    // Measure 2 lies before the region and must keep its meter and its notes.
    rebarStopFlags = kRebarStopAtRegionEnd;
    ASSERT_TRUE(Apply(3, 3, 4));
    EXPECT_EQ(Beats(2), 4);
    EXPECT_EQ(Beats(3), 3);
    EXPECT_EQ(Beats(4), 3);
    EXPECT_EQ(Durations(1, 2), std::vector<int32_t>(4, kQuarter));
    EXPECT_EQ(Durations(1, 3), std::vector<int32_t>(3, kQuarter));
    EXPECT_EQ(Durations(1, 4), std::vector<int32_t>(3, kQuarter));
}

TEST_F(TimeSigChange, AOneStaffRegionOnAStaffWithItsOwnMeterChangesOnlyItsRecords)
{
    BuildScore(6, 2);
    // Staff 2 gets its own 4/4 records on measures 3 and 4 only. Such records make the change go
    // to them instead of to the measures, which the other staff shares.
    for (int16_t m = 3; m <= 4; ++m) {
        IndepSigRec record;
        record.beats = 4;
        record.beatDuration = kQuarter;
        record.flags = kIndepSigHasTime;
        ASSERT_TRUE(record.Save(2, m));
    }
    rebarWhenTimeSigChanged = false;
    ASSERT_TRUE(Apply(5, 3, 4, 2, 2));
    for (int16_t m = 3; m <= 4; ++m) {
        IndepSigRec record;
        ASSERT_TRUE(record.Load(2, m));
        TIMESIG value;
        record.GetTimeSig(&value);
        EXPECT_EQ(value.beats, 5) << "measure " << m;
        EXPECT_EQ(record.flags & kIndepSigHasDisplayTime, 0);
        // Staff 1 still reads this meter, so a 5 here would mean that the change spilled over to
        // it.
        EXPECT_EQ(Beats(m), 4) << "the measure's own meter stays";
    }
    // Measure 5 had no record of its own and lies outside the region, so none may appear.
    EXPECT_FALSE(IndepSigRecExists(2, 5));
}

TEST_F(TimeSigChange, MeasuresSpacedByTheirBeatChartGetANewOneOthersKeepTheirs)
{
    BuildScore(5, 1);
    // One positioning mode for each of measures 1 to 4. The expectations below make modes 2 and 6
    // the ones that get a beat chart, and 4 and 1 the ones that don't.
    const int16_t modes[] = {2, 6, 4, 1};
    for (int16_t i = 0; i < 4; ++i) {
        MSPEC spec;
        ASSERT_TRUE(spec.Load(int16_t(i + 1)));
        spec.SetPositioningMode(modes[i]);
        ASSERT_TRUE(spec.Save());
        // Charts are removed first, so one that exists afterwards must have been made by the
        // change.
        DeleteBeatChart(int16_t(i + 1), 0);
    }
    rebarWhenTimeSigChanged = false;
    ASSERT_TRUE(Apply(3, 1, 4));
    EXPECT_TRUE(BeatChartExists(1));
    EXPECT_TRUE(BeatChartExists(2));
    EXPECT_FALSE(BeatChartExists(3));
    EXPECT_FALSE(BeatChartExists(4));
}

TEST_F(TimeSigChange, AChangeAtTheLastMeasureDoesNotLookPastIt)
{
    BuildScore(8, 1);
    Quarters(1, 8, 8);
    StoreRest(5, 7);
    rebarWhenTimeSigChanged = true;
    rebarStopFlags = kRebarStopAtRegionEnd;
    ASSERT_TRUE(Apply(2, 8, 8));
    EXPECT_EQ(Beats(8), 2);
    // Two of the four quarters fit the new 2/4 measure. The other two have no later measure to
    // flow into, so the count may grow, and only a lower bound is checked.
    EXPECT_EQ(Durations(1, 8), std::vector<int32_t>(2, kQuarter));
    EXPECT_GE(GetMeasureCount(), 8);
}

TEST_F(TimeSigChange, AChangeEndingAtTheLastMeasureAScoreCanHaveEnds)
{
    // Measure numbers are 16 bits: the last measure a score can have.
    constexpr int16_t kLastMeasure = 0x7FFF;
    BuildScore(8, 1);
    // Adds 32767 - 8 = 32759 measures, which brings the score exactly to the limit.
    AppendMeasures(int16_t(kLastMeasure - GetMeasureCount()), 4);
    ASSERT_EQ(GetMeasureCount(), kLastMeasure);
    rebarWhenTimeSigChanged = false;
    // The region ends at 32767. A loop with an int16_t counter that runs while it is at most that
    // number would wrap to -32768 and never finish, so returning at all is part of what is tested.
    ASSERT_TRUE(Apply(3, kLastMeasure - 1, kLastMeasure));
    EXPECT_EQ(Beats(kLastMeasure - 2), 4);
    EXPECT_EQ(Beats(kLastMeasure - 1), 3);
    EXPECT_EQ(Beats(kLastMeasure), 3);
    EXPECT_EQ(GetMeasureCount(), kLastMeasure);
}


// Two measures of a score of eight 4/4 measures of quarters become 3/4 with
// rebarring: every note stays, in its order, whatever the stop setting,
// the region's place and the number of staves. Stopping at the region's
// end, the two quarters left over get a measure of the new meter of their
// own and the later measures keep 4/4; rebarring to the end carries the new
// meter on to the last measure.
struct RebarCase {
    // Copied into rebarStopFlags; 0 lets the rebarring run to the last measure.
    uint16_t stops;
    int16_t first;
    int16_t last;
    int16_t staves;
    // Its size is also the expected number of measures.
    std::vector<int16_t> beats;  // of every measure afterwards
    bool inAllStavesList = true;  // the staves also in the list of all staves
};

// Deriving from TimeSigChange keeps the saving and restoring of the global rebar settings for
// every parameter set.
class RebarredMeterChange : public TimeSigChange, public ::testing::WithParamInterface<RebarCase> {};

TEST_P(RebarredMeterChange, KeepsEveryNoteInItsOrderAndFillsEveryMeasure)
{
    const RebarCase& c = GetParam();
    if (c.inAllStavesList) {
        BuildScore(8, c.staves);
    } else {
        // Builds the same score by hand, staff by staff and then eight measures of four beats, for
        // the cases whose staves are not in that list.
        for (int16_t staff = 1; staff <= c.staves; ++staff) {
            ASSERT_TRUE(AddStaffToScore(staff, 0, -240 * (staff - 1)));
        }
        AppendMeasures(8, 4);
    }
    for (int16_t staff = 1; staff <= c.staves; ++staff)
        NumberedQuarters(staff, 8, int16_t(40 * (staff - 1)));
    rebarWhenTimeSigChanged = true;
    rebarStopFlags = c.stops;
    ASSERT_TRUE(Apply(3, c.first, c.last, 1, c.staves));
    // Fatal on a mismatch, because the loop below indexes the expected beats by measure number and
    // would read past their end if there were more measures.
    ASSERT_EQ(GetMeasSpecCount(), int16_t(c.beats.size()));
    for (int16_t staff = 1; staff <= c.staves; ++staff) {
        EXPECT_EQ(NoteSteps(staff), Steps(int16_t(40 * (staff - 1)), 32)) << "staff " << staff;
        for (int16_t m = 1; m <= GetMeasSpecCount(); ++m) {
            const int16_t beats = c.beats[size_t(m - 1)];
            EXPECT_EQ(Beats(m), beats) << "measure " << m;
            int32_t lasts = 0;
            // Durations are added by size, whatever their sign, so a measure with only two notes
            // left over must still be filled up to its three beats.
            for (const int32_t d : Durations(staff, m))
                lasts += d < 0 ? -d : d;
            EXPECT_EQ(lasts, beats * kQuarter) << "staff " << staff << ", measure " << m;
        }
    }
}

// Measures 3 and 4 hold eight quarters: two full 3/4 measures and two quarters over, which take a
// third. Old measures 5 to 8 follow unchanged, nine measures in all.
const std::vector<int16_t> kAtRegionEndMiddle = {4, 4, 3, 3, 3, 4, 4, 4, 4};
const std::vector<int16_t> kAtRegionEndLast = {4, 4, 4, 4, 4, 4, 3, 3, 3};
// From measure 3 on there are 6 * 4 = 24 quarters, exactly eight 3/4 measures, so the score grows
// to ten.
const std::vector<int16_t> kToTheEndMiddle = {4, 4, 3, 3, 3, 3, 3, 3, 3, 3};
// The same as stopping at the region's end, since nothing follows measure 8.
const std::vector<int16_t> kToTheEndLast = {4, 4, 4, 4, 4, 4, 3, 3, 3};

INSTANTIATE_TEST_SUITE_P(StopsPlacesAndStaves, RebarredMeterChange,
                         ::testing::Values(RebarCase{kRebarStopAtRegionEnd, 3, 4, 1, kAtRegionEndMiddle},
                                           RebarCase{kRebarStopAtRegionEnd, 3, 4, 2, kAtRegionEndMiddle},
                                           RebarCase{kRebarStopAtRegionEnd, 7, 8, 1, kAtRegionEndLast},
                                           RebarCase{kRebarStopAtRegionEnd, 7, 8, 2, kAtRegionEndLast},
                                           RebarCase{0, 3, 4, 1, kToTheEndMiddle},
                                           RebarCase{0, 3, 4, 2, kToTheEndMiddle},
                                           RebarCase{0, 7, 8, 1, kToTheEndLast},
                                           RebarCase{0, 7, 8, 2, kToTheEndLast},
                                           RebarCase{kRebarStopAtRegionEnd, 3, 4, 1, kAtRegionEndMiddle, false},
                                           RebarCase{kRebarStopAtRegionEnd, 3, 4, 2, kAtRegionEndMiddle, false},
                                           RebarCase{0, 3, 4, 2, kToTheEndMiddle, false}),
                         [](const ::testing::TestParamInfo<RebarCase>& info) {
                             const RebarCase& c = info.param;
                             // GoogleTest needs a distinct name for each parameter set, made of
                             // letters, digits and underscores. The first case becomes
                             // StopAtRegionEnd_Measures3To4_1Staves; a new field that tells cases
                             // apart has to go into the name as well.
                             return std::string(c.stops ? "StopAtRegionEnd" : "ToTheEnd") + "_Measures" +
                                    std::to_string(c.first) + "To" + std::to_string(c.last) + "_" +
                                    std::to_string(c.staves) + "Staves" +
                                    (c.inAllStavesList ? "" : "_NotInTheAllStavesList");
                         });

}  // namespace

}  // namespace timesig_change_test
