// Files as a user keeps them: a new score from File > New saved under a
// name typed into File > Save As, and the program left with File > Exit;
// the file holds a score the engine opens. A score saved under a second
// name in the same session: both files are there, each a score. A score
// closed and a new one made in its place holds nothing of the closed one.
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

TEST_P(FileJourney, ASecondSaveAsInOneSessionWritesTheSecondFileToo)
{
    const auto score = CopyOfSampleScore();
    ASSERT_TRUE(StartProgram({score.string()}));
    const auto first = WorkFolder() / "Dance One.stv";
    const auto second = WorkFolder() / "Dance Two.stv";
    ASSERT_TRUE(SaveAs(first));
    ASSERT_TRUE(SaveAs(second));
    EXPECT_EQ(Quit(), 0) << ProgramOutput();
    for (const auto& file : {first, second}) {
        journey::SavedScore saved(file);
        EXPECT_TRUE(saved.Opened()) << file << ": " << saved.Status();
        EXPECT_EQ(saved.MeasureCount(), 8) << file;
    }
}

TEST_P(FileJourney, ANewScoreMadeAfterClosingOneHoldsNothingOfIt)
{
    const auto score = CopyOfSampleScore();
    {
        journey::SavedScore sample(score);
        ASSERT_TRUE(sample.Opened()) << sample.Status();
        ASSERT_GT(sample.NoteCount(1, 1), 0);
    }
    ASSERT_TRUE(StartProgram({score.string()}));
    ASSERT_FALSE(WaitFor("the score's window", [](const journey::Report& r) { return r.First("cell"); }).Empty());
    Menu({"File", "Close"});
    ASSERT_FALSE(WaitFor("no score window", [](const journey::Report& r) { return !r.First("cell"); }).Empty());
    // The new score takes the closed one's place in the program's table.
    Menu({"File", "New..."});
    ASSERT_FALSE(WaitFor("the new score's window", [](const journey::Report& r) { return r.First("cell"); }).Empty());
    Screenshot("new-after-close");
    const auto saved = WorkFolder() / "After The Dance.stv";
    ASSERT_TRUE(SaveAs(saved));
    EXPECT_EQ(Quit(), 0) << ProgramOutput();

    journey::SavedScore made(saved);
    ASSERT_TRUE(made.Opened()) << made.Status();
    // A new score's one empty measure, not the closed sample's eight.
    EXPECT_EQ(made.MeasureCount(), 1);
    EXPECT_EQ(made.NoteCount(1, 1), 0);
}

JOURNEY_ON_BOTH_DESKTOPS(FileJourney);

}  // namespace file_journey
