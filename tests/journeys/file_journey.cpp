// Files as a user keeps them: a new score from File > New saved under a
// name typed into File > Save As, and the program left with File > Exit;
// the file holds a score the engine opens.
#include "journeys/journey.h"

namespace file_journey {

class FileJourney : public journey::JourneyOnBothDesktops {};

TEST_P(FileJourney, ANewScoreSavedUnderANameOpensAgain)
{
    ASSERT_TRUE(StartProgram());
    // Started without a score, the program offers its launch window first.
    const auto launch = WaitFor("the launch window", [](const journey::Report& r) {
        return !r.OtherTopWindows().empty();
    });
    ASSERT_FALSE(launch.Empty());
    ASSERT_TRUE(PressButton(launch.OtherTopWindows()[0]->Get("hwnd"), "Close"));
    WaitForNoDialog();
    Menu({"File", "New..."});
    ASSERT_FALSE(WaitFor("the new score's window", [](const journey::Report& r) { return r.First("cell"); }).Empty());
    const auto saved = WorkFolder() / "First Song.stv";
    ASSERT_TRUE(SaveAs(saved));
    EXPECT_EQ(Quit(), 0) << ProgramOutput();

    journey::SavedScore score(saved);
    ASSERT_TRUE(score.Opened()) << score.Status();
    EXPECT_GT(score.MeasureCount(), 0);
}

JOURNEY_ON_BOTH_DESKTOPS(FileJourney);

}  // namespace file_journey
