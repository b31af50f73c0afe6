// The main tool palette's tools that work by clicks in the score: the user
// chooses a tool by its palette button, uses it on the sample score as the
// button's tip says, and what it did shows on the screen or in the score
// saved afterwards.
#include "journeys/journey.h"

namespace palette_tools_journey {

using journey::Report;
using journey::ReportLine;

constexpr int kCapturioTool = 33008;

class PaletteToolsJourney : public journey::JourneyOnBothDesktops {
protected:
    void ChooseByButton(int tool)
    {
        ClickButton(tool);
        WaitFor("tool " + std::to_string(tool) + " current",
                [tool](const Report& r) { return r.CurrentTool() == tool; });
    }

    bool MainWindowEnabled()
    {
        const Report r = CurrentReport();
        const ReportLine* main = r.MainWindow();
        return main && main->Int("enabled", 0) == 1;
    }
};

// No MIDI instrument is connected here, so a run hears nothing: the journey
// checks that a click on a measure starts a run (its window comes, the
// score window waits behind it), that Stop ends it with the score as it
// was, and that the tool starts another run at the next click, which a
// click anywhere ends, as during a real take.
TEST_P(PaletteToolsJourney, CapturioClickOnAMeasureStartsARunThatStopEnds)
{
    const auto score = CopyOfSampleScore();
    ASSERT_TRUE(StartProgram({score.string()}));
    ChooseByButton(kCapturioTool);

    ClickCell(1, 2, 0.3, 4);
    ReportLine run = WaitForDialog("Capturio");
    ASSERT_FALSE(run.kind.empty());
    EXPECT_FALSE(MainWindowEnabled()) << "the score window takes no input during a run";
    ASSERT_TRUE(PressButton(run.Get("hwnd"), "Stop"));
    WaitForNoDialog();
    WaitFor("the score window back", [](const Report& r) {
        const ReportLine* main = r.MainWindow();
        return main && main->Int("enabled", 0) == 1;
    });
    EXPECT_EQ(CurrentReport().CurrentTool(), kCapturioTool);
    {
        const Report r = CurrentReport();
        EXPECT_EQ(journey::EditStepText(r, "undo"), "Can't Undo") << "a run that heard nothing wrote nothing";
    }

    // A second take on the lower staff, ended by a click on the run's window.
    ClickCell(2, 3, 0.5, 4);
    run = WaitForDialog("Capturio");
    ASSERT_FALSE(run.kind.empty());
    const journey::Rect place = run.Place();
    ClickAt(run.Get("hwnd"), place.Width() / 2, 20);
    WaitForNoDialog();
    WaitFor("the score window back", [](const Report& r) {
        const ReportLine* main = r.MainWindow();
        return main && main->Int("enabled", 0) == 1;
    });

    EXPECT_EQ(Quit(false), 0);
    journey::SavedScore saved(score);
    ASSERT_TRUE(saved.Opened()) << saved.Status();
    EXPECT_EQ(saved.NoteCount(1, 2), 3);
}

JOURNEY_ON_BOTH_DESKTOPS(PaletteToolsJourney);

}  // namespace palette_tools_journey
