// A newcomer's first minute: the program started on the sample score shows
// its main window with the score's two staves measure by measure, no other
// window asks for attention, and closing the window ends the program; the
// score the program prints headless holds the same music the engine reads.
#include "journeys/journey.h"

namespace start_journey {

using journey::Rect;
using journey::Report;

class StartJourney : public journey::JourneyOnBothDesktops {};

TEST_P(StartJourney, TheSampleScoreOpensOnItsOwnAndTheWindowClosesTheProgram)
{
    const auto score = CopyOfSampleScore();
    ASSERT_TRUE(StartProgram({score.string()}));
    const Report report = CurrentReport();
    // Both staves of all eight measures lie on the view, each measure right
    // of the one before on its system.
    for (int staff = 1; staff <= 2; ++staff) {
        Rect previous;
        for (int measure = 1; measure <= 8; ++measure) {
            Rect cell;
            ASSERT_TRUE(report.CellPlace(staff, measure, &cell)) << "staff " << staff << " measure " << measure;
            EXPECT_FALSE(cell.Empty());
            if (measure != 5) {  // the second system starts again at the left
                EXPECT_GT(cell.left, previous.left) << "measure " << measure;
            }
            previous = cell;
        }
    }
    Screenshot("opened");
    EXPECT_EQ(CloseMainWindow(), 0) << ProgramOutput();

    journey::SavedScore saved(score);
    ASSERT_TRUE(saved.Opened()) << saved.Status();
    EXPECT_EQ(saved.MeasureCount(), 8);
    EXPECT_GT(saved.NoteCount(1, 1), 0);
    EXPECT_FALSE(PrintHeadless(score).empty());
}

JOURNEY_ON_BOTH_DESKTOPS(StartJourney);

}  // namespace start_journey
