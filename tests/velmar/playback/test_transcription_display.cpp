// The display that follows playback: nothing happens with its option off;
// it walks the measures from the engine position, crosses a multimeasure
// rest once in the time of all its measures, stops after the last measure,
// and does not draw again for a position it already shows.
#include "velmar/playback/transcription_display.h"

#include <gtest/gtest.h>

#include "../layout/layout_document.h"
#include "stv/reports/staff_tracker.h"
#include "velmar/graphics/gstate.h"
#include "velmar/layout/mspec.h"
#include "velmar/layout/multi_meas_rest.h"

namespace transcription_display_test {

constexpr int32_t kFollowWholeMeasure = 4096;  // 4/4 in VDU
// Set by the tests to move playback. It is global because the position source below is a plain
// function without arguments.
int32_t FollowTestPosition = 0;

// Installed in SetUp as the engine's position source, so Update reads its time from here.
// AdvanceMeasures and PlaceCursor take the time as an argument and do not need it.
int32_t FollowTestSource()
{
    return FollowTestPosition;
}

// Ten measures of 4/4.
class FollowDisplayScore : public LayoutDocument {
protected:
    void SetUp() override
    {
        LayoutDocument::SetUp();
        for (int16_t m = 1; m <= 10; ++m) {
            MSPEC spec;
            spec.ResetToDefaults();
            ASSERT_GT(spec.Append(), 0);
        }
        // Start changes the scale and the font scaling of the global graphics state, so the values
        // are taken before a test body runs.
        keptScale = GlobalGState.GetScale();
        keptFontScaling = GlobalGState.GetFontScaling();
        keptViewScale = GlobalGState.viewScale;
        SetEnginePositionSource(FollowTestSource);
        FollowTestPosition = 0;
        PlaybackPositionDisplayOption = true;
        PlaybackCountOffLength = 0;
    }
    void TearDown() override
    {
        // Close puts the scales back that the display kept at Start. It has to run before the kept
        // values are written below, otherwise it could overwrite them.
        display.Close();
        SetCurrentTrackerList(nullptr);
        PlaybackPositionDisplayOption = false;
        SetEnginePositionSource(nullptr);
        GlobalGState.viewScale = keptViewScale;
        GlobalGState.SetScale(keptScale, true, true);
        GlobalGState.SetFontScaling(keptFontScaling, true);
        LayoutDocument::TearDown();
    }

    TranscriptionDisplay display;
    float keptScale = 100.0f;
    float keptFontScaling = 100.0f;
    float keptViewScale = 100.0f;
};

}  // namespace transcription_display_test

using transcription_display_test::FollowDisplayScore;
using transcription_display_test::kFollowWholeMeasure;

TEST_F(FollowDisplayScore, WithThePositionDisplayOffStartChangesNothing)
{
    PlaybackPositionDisplayOption = false;
    // A zoom set here gives Start something it could wrongly take over; the two comparisons below
    // would then show it.
    GlobalGState.viewScale = 50.0f;
    const float scale = GlobalGState.GetScale();
    const float fontScaling = GlobalGState.GetFontScaling();
    display.Start(MeasPos(1, 0), 1, 0);
    EXPECT_FALSE(display.IsRunning());
    EXPECT_EQ(display.enabled, 0);
    EXPECT_FLOAT_EQ(GlobalGState.GetScale(), scale);
    EXPECT_FLOAT_EQ(GlobalGState.GetFontScaling(), fontScaling);
    // Even a forced update on a display that was never started must not reach the drawing.
    display.Update(true);
    EXPECT_EQ(display.drawCount, 0);
}

TEST_F(FollowDisplayScore, StartTakesTheViewZoomAndCloseGivesTheScalesBack)
{
    // A known scale of 100 beside a view zoom of 75 tells the two apart: Start goes to 75, and
    // Close returns to 100 although viewScale still says 75.
    GlobalGState.SetScale(100.0f, true, true);
    GlobalGState.viewScale = 75.0f;
    display.Start(MeasPos(1, 0), 1, 0);
    EXPECT_TRUE(display.IsRunning());
    EXPECT_FLOAT_EQ(GlobalGState.GetScale(), 75.0f);
    EXPECT_FLOAT_EQ(GlobalGState.GetFontScaling(), 75.0f);
    display.Close();
    EXPECT_FALSE(display.IsRunning());
    EXPECT_FLOAT_EQ(GlobalGState.GetScale(), 100.0f);
}

TEST_F(FollowDisplayScore, AStartInsideAMeasureEndsItAfterTheRestOfItsDuration)
{
    // Engine time counts the count-off first, so the start position in measure 3 is reached at
    // 2048 and not at 0.
    PlaybackCountOffLength = 2048;
    display.Start(MeasPos(3, 1024), 1, 0);
    ASSERT_TRUE(display.AdvanceMeasures(2048));
    EXPECT_EQ(display.shownMeasure, MeasPos(3, 1024));
    // Measure 3 has 4096 - 1024 = 3072 left, so the next one begins at 2048 + 3072 = 5120. At 5119
    // nothing is entered yet, and at 5120 measure 4 is entered from its start.
    EXPECT_EQ(display.nextMeasureTime, 2048 + kFollowWholeMeasure - 1024);
    EXPECT_FALSE(display.AdvanceMeasures(2048 + kFollowWholeMeasure - 1025));
    ASSERT_TRUE(display.AdvanceMeasures(2048 + kFollowWholeMeasure - 1024));
    EXPECT_EQ(display.shownMeasure, MeasPos(4, 0));
}

TEST_F(FollowDisplayScore, AnEightMeasureRestIsCrossedOnceInAllItsMeasuresTime)
{
    MultiMeasRest rest;
    // The end measure is the first one after the rest. Saved at measure 2 with end 10, the rest
    // covers 10 - 2 = 8 measures.
    rest.endMeasure = 10;  // measures 2 to 9
    ASSERT_TRUE(rest.Save(2));
    display.Start(MeasPos(1, 0), 1, 0);
    ASSERT_TRUE(display.AdvanceMeasures(0));
    EXPECT_EQ(display.shownMeasure.measure, 1);
    ASSERT_TRUE(display.AdvanceMeasures(kFollowWholeMeasure));
    EXPECT_EQ(display.shownMeasure, MeasPos(2, 0));
    EXPECT_EQ(display.inRest, 1);
    EXPECT_EQ(display.restMeasures, 8);
    // Measure 1 takes 4096 and the rest 8 * 4096, so measure 10 begins at 9 * 4096 = 36864.
    EXPECT_EQ(display.nextMeasureTime, 9 * kFollowWholeMeasure);
    // Inside the rest no further measure is entered.
    for (int32_t m = 2; m < 9; ++m)
        EXPECT_FALSE(display.AdvanceMeasures(m * kFollowWholeMeasure + 100)) << m;
    // The time at which the rest ends already belongs to the next measure, and entering it clears
    // the rest state.
    ASSERT_TRUE(display.AdvanceMeasures(9 * kFollowWholeMeasure));
    EXPECT_EQ(display.shownMeasure, MeasPos(10, 0));
    EXPECT_EQ(display.inRest, 0);
}

TEST_F(FollowDisplayScore, PastTheLastMeasureTheCursorGoes)
{
    // Measures 9 and 10 on screen in system 1.
    IMTREPORTLIST screen;
    // The two measures lie side by side, measure 9 at x 900 to 1000 and measure 10 at 1000 to
    // 1100.
    for (int16_t m : {9, 10}) {
        IMTRACKER tracker;
        tracker.staff = 1;
        tracker.system = 1;
        tracker.measure = m;
        tracker.measureX = 100 * m;
        tracker.measureWidth = 100;
        screen.AddTracker(tracker);
    }
    // The list is handed over by address and lives on this test's stack, so it is taken out again
    // at the end of the test.
    SetCurrentTrackerList(&screen);
    // Playback starts at measure 9, so engine time 0 is the beginning of that measure and 2 * 4096
    // = 8192 the end of the score.
    display.Start(MeasPos(9, 0), 1, 0);
    transcription_display_test::FollowTestPosition = 0;
    display.Update(true);
    EXPECT_TRUE(display.IsRunning());
    EXPECT_EQ(display.drawn, 1) << "the cursor shows in measure 9";
    transcription_display_test::FollowTestPosition = 2 * kFollowWholeMeasure;  // the end of measure 10
    display.Update(true);
    // There is no measure 11 to enter, so the update itself stops the display, removes the cursor
    // and sets the shown measure back to 0.
    EXPECT_FALSE(display.IsRunning());
    EXPECT_EQ(display.drawn, 0);
    EXPECT_EQ(display.shownMeasure.measure, 0);
    SetCurrentTrackerList(nullptr);
}

TEST_F(FollowDisplayScore, TwoUpdatesAtOnePositionDoNotRedraw)
{
    display.Start(MeasPos(1, 0), 1, 0);
    // The measure has to be entered first, because the cursor is placed within the measure now
    // shown.
    ASSERT_TRUE(display.AdvanceMeasures(512));
    display.PlaceCursor(512);
    EXPECT_EQ(display.drawCount, 1);
    EXPECT_EQ(display.drawn, 1);
    // The same time gives the same position, so the draw count stays at 1 and the cursor stays
    // drawn.
    display.PlaceCursor(512);
    EXPECT_EQ(display.drawCount, 1);
}
