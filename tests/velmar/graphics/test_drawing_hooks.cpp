// The hooks the drawing code asks the layers above through: every one is in
// place in a program that links the engine, and one taken away answers as
// for a document that has nothing of it.
#include <gtest/gtest.h>

#include <string>

#include "velmar/graphics/drawing_hooks.h"
#include "velmar/measuredraw/audio_engine.h"
#include "velmar/records/measure_position.h"

namespace drawing_hooks_test {

namespace {

// Checks one global table of hooks by reading it, calling through it and emptying it.
// GetDrawingHooks returns a reference to that table, so an assignment to it reaches all later
// calls in the process. SetUp therefore copies the table before each test and TearDown writes the
// copy back, which lets a test empty it without leaving the next one without hooks.
class DrawingHooksTest : public ::testing::Test {
protected:
    void SetUp() override { saved = GetDrawingHooks(); }
    void TearDown() override { GetDrawingHooks() = saved; }

    DrawingHooks saved;
};

TEST_F(DrawingHooksTest, EveryHookIsInstalledWhereverTheEngineIsLinked)
{
    const DrawingHooks& hooks = GetDrawingHooks();
    // The rows are written by hand, so a new hook is checked only once it has a row here. The name
    // sits beside the flag so that a failure tells which hook is null.
    const struct {
        const char* name;
        bool installed;
    } cases[] = {
        {"playbackTimeAtMeasPos", hooks.playbackTimeAtMeasPos != nullptr},
        {"measPosAtPlaybackTime", hooks.measPosAtPlaybackTime != nullptr},
        {"playbackTimesOfMeasures", hooks.playbackTimesOfMeasures != nullptr},
        {"playCount", hooks.playCount != nullptr},
        {"drawMeasureExpressions", hooks.drawMeasureExpressions != nullptr},
        {"drawMeasureExpressionsAt", hooks.drawMeasureExpressionsAt != nullptr},
        {"staffMeasureHidesNumber", hooks.staffMeasureHidesNumber != nullptr},
        {"rehearsalMarkText", hooks.rehearsalMarkText != nullptr},
        {"hostAudioEngine", hooks.hostAudioEngine != nullptr},
        {"textEncodingConversionRunning", hooks.textEncodingConversionRunning != nullptr},
        {"runDialogBox", hooks.runDialogBox != nullptr},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(c.installed) << c.name;
}

TEST_F(DrawingHooksTest, TheInstalledHooksAnswerThroughTheLayersAbove)
{
    std::string text;
    // Past 26 the letter is repeated: 28 is 26 + 2, so the second letter comes twice, as BB and
    // not AB.
    DrawnRehearsalMarkText(text, 1, 28);
    EXPECT_EQ(text, "BB");
    DrawnRehearsalMarkText(text, 5, 7);
    EXPECT_EQ(text, "7");
    EXPECT_FALSE(IsDrawnTextEncodingConversionRunning());
}

TEST_F(DrawingHooksTest, AHookTakenAwayAnswersAsForADocumentWithNothingOfIt)
{
    GetDrawingHooks() = DrawingHooks();
    int32_t ms = 123;
    EXPECT_FALSE(DrawnPlaybackTimeAtMeasPos(MeasPos(1, 0), 1, &ms));
    // A false answer leaves the output argument as it was, so a caller's preset value survives.
    EXPECT_EQ(ms, 123);
    MeasPos position(2, 0);
    int16_t pass = 4;
    EXPECT_FALSE(DrawnMeasPosAtPlaybackTime(1000, &position, &pass));
    int32_t first = 5;
    int32_t second = 6;
    EXPECT_FALSE(DrawnPlaybackTimesOfMeasures(1, 2, &first, &second, false));
    EXPECT_EQ(first, 5);
    EXPECT_EQ(second, 6);
    EXPECT_EQ(DrawnPlayCount(MeasPos(1, 0)), 1);
    EXPECT_EQ(DrawStaffMeasureExpressionsAt(1, 1, 0, 0, 100), 0);
    EXPECT_FALSE(DrawnStaffMeasureHidesNumber(1, 1, nullptr));
    std::string text = "kept";
    // The text differs from the time outputs above: it is emptied, so no stale mark remains.
    DrawnRehearsalMarkText(text, 1, 1);
    EXPECT_TRUE(text.empty());
    EXPECT_FALSE(IsDrawnTextEncodingConversionRunning());
    EXPECT_FALSE(RunDrawnDialogBox(1, nullptr, nullptr, nullptr));
    SetAudioEngineState(nullptr);
    EXPECT_EQ(GetAudioEngineState(), nullptr);
}

}  // namespace

}  // namespace drawing_hooks_test
