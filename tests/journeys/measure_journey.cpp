// Measures and repeats as a musician edits them on the sample score (eight
// measures on two staves): with the measure tool chosen from the Tools menu,
// two measures inserted before measure 4 from that measure's context menu
// (Insert Measures..., the count typed into its dialog) and measure 6
// deleted from its own; then with the repeat tool, measures 1 and 2 selected
// by a click and a Shift-click and given a simple repeat, and measure 2 given
// a first and second ending, both from the selection's context menu. The
// saved score holds the new measures empty and the rest of the music in its
// order, the repeat bars and the two endings, and a performance of it plays
// 1, 2, 1, 3 and on. Undo and redo of the endings leave the file as before
// and after them.
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "journeys/journey.h"

namespace measure_journey {

using journey::Report;
using journey::ReportLine;
namespace fs = std::filesystem;

constexpr int kMeasureTool = 33005;
constexpr int kRepeatTool = 33013;
constexpr int kSampleMeasures = 8;
constexpr int kStaves = 2;
// The repeat tool's context menu of a selection, counted by the Down key.
constexpr int kSimpleRepeatDowns = 1;
constexpr int kFirstAndSecondEndingsDowns = 2;

// The text layer of a printed PDF.
std::string PrintedText(const fs::path& pdf)
{
    const fs::path text = pdf.string() + ".txt";
    const std::string command = "pdftotext '" + pdf.string() + "' '" + text.string() + "' 2>/dev/null";
    if (pdf.empty() || std::system(command.c_str()) != 0)
        return {};
    std::ifstream in(text);
    std::stringstream whole;
    whole << in.rdbuf();
    return whole.str();
}

int CellCount(const Report& report)
{
    return int(report.All("cell", {{"staff", "1"}}).size());
}

class MeasureJourney : public journey::JourneyOnBothDesktops {
protected:
    // A click on the top staff of a measure away from its notes (the space
    // under the top line near its end).
    void ClickMeasure(int measure, const std::string& modifiers = "")
    {
        ClickCell(1, measure, 0.92, 1, 1, modifiers);
    }

    // The context menu of the measure opened with a right click there.
    void OpenMeasureMenu(int measure)
    {
        ClickCell(1, measure, 0.92, 1, 3);
        WaitForContextMenu();
    }
};

TEST_P(MeasureJourney, MeasuresInsertedAndDeletedAndARepeatWithEndingsArePlayed)
{
    const fs::path score = CopyOfSampleScore();
    std::vector<std::vector<std::vector<int>>> before(kStaves);
    {
        journey::SavedScore sample(score);
        ASSERT_TRUE(sample.Opened());
        ASSERT_EQ(sample.MeasureCount(), kSampleMeasures);
        for (int staff = 1; staff <= kStaves; ++staff)
            for (int measure = 1; measure <= kSampleMeasures; ++measure)
                before[staff - 1].push_back(sample.SoundingKeys(staff, measure));
    }
    ASSERT_TRUE(StartProgram({score.string()}));

    ChooseTool("Measure", kMeasureTool);
    ClickMeasure(4);
    OpenMeasureMenu(4);
    Key("i");  // Insert Measures...
    const ReportLine dialog = WaitForDialog("Insert Measures");
    ASSERT_FALSE(dialog.kind.empty());
    Key("BackSpace");
    Type("2");
    Key("Return");
    WaitForNoDialog();
    WaitFor("two measures inserted", [](const Report& r) { return CellCount(r) == kSampleMeasures + 2; });
    ClickMeasure(6);
    OpenMeasureMenu(6);
    Key("d");  // Delete Measures
    WaitFor("measure 6 deleted", [](const Report& r) { return CellCount(r) == kSampleMeasures + 1; });
    Screenshot("measures-inserted-and-deleted");

    ChooseTool("Repeat", kRepeatTool);
    ClickMeasure(1);
    ClickMeasure(2, "shift");
    OpenMeasureMenu(2);
    ChooseContextItem(kSimpleRepeatDowns);
    WaitFor("the simple repeat", [](const Report& r) { return journey::EditStepText(r, "undo").rfind("Undo ", 0) == 0; });
    const std::string repeatStep = journey::EditStepText(CurrentReport(), "undo");
    ClickMeasure(4);  // away from the selection
    ClickMeasure(2);
    OpenMeasureMenu(2);
    ChooseContextItem(kFirstAndSecondEndingsDowns);
    WaitFor("the endings", [&](const Report& r) {
        const std::string step = journey::EditStepText(r, "undo");
        return !step.empty() && step != repeatStep;
    });
    Screenshot("repeat-with-endings");
    ASSERT_TRUE(Save(score));
    const fs::path changed = WorkFolder() / "changed.stv";
    fs::copy_file(score, changed);
    Key("ctrl+z");
    WaitFor("the endings undone", [&](const Report& r) { return journey::EditStepText(r, "undo") == repeatStep; });
    ASSERT_TRUE(Save(score));
    const fs::path undone = WorkFolder() / "undone.stv";
    fs::copy_file(score, undone);
    Key("ctrl+y");
    WaitFor("the endings redone", [&](const Report& r) { return journey::EditStepText(r, "undo") != repeatStep; });
    ASSERT_TRUE(Save(score));
    EXPECT_EQ(Quit(), 0) << ProgramOutput();

    // Measures 1-3, the two new ones, then the sample's 5 to 8 (its 4 went
    // with the deleted measure 6).
    const std::vector<int> from = {1, 2, 3, 0, 0, 5, 6, 7, 8};
    for (const fs::path& file : {changed, score}) {
        SCOPED_TRACE(file.filename().string());
        journey::SavedScore saved(file);
        ASSERT_TRUE(saved.Opened());
        ASSERT_EQ(saved.MeasureCount(), int(from.size()));
        for (int staff = 1; staff <= kStaves; ++staff)
            for (size_t m = 0; m < from.size(); ++m) {
                SCOPED_TRACE("staff " + std::to_string(staff) + " measure " + std::to_string(m + 1));
                if (from[m] == 0)
                    EXPECT_EQ(saved.NoteCount(staff, int(m + 1)), 0);
                else
                    EXPECT_EQ(saved.SoundingKeys(staff, int(m + 1)), before[staff - 1][size_t(from[m] - 1)]);
            }
        EXPECT_TRUE(saved.HasForwardRepeat(1));
        EXPECT_TRUE(saved.HasBackwardRepeat(2));
        EXPECT_FALSE(saved.HasBackwardRepeat(3));
        EXPECT_TRUE(saved.StartsEnding(2));
        EXPECT_TRUE(saved.StartsEnding(3));
        // The first time through measure 2 is the first ending, which sends
        // the music back; the second time the second ending, measure 3, is
        // played in its place.
        const std::vector<int> expected = {1, 2, 1, 3, 4, 5, 6, 7, 8, 9};
        EXPECT_EQ(saved.PlayedMeasures(), expected);
    }
    // The printed page names the two endings over their measures.
    const std::string printed = PrintedText(PrintHeadless(score));
    EXPECT_NE(printed.find("1."), std::string::npos) << printed;
    EXPECT_NE(printed.find("2."), std::string::npos) << printed;
    {
        // Without the endings: the simple repeat plays measures 1 and 2 twice.
        journey::SavedScore saved(undone);
        ASSERT_TRUE(saved.Opened());
        EXPECT_TRUE(saved.HasForwardRepeat(1));
        EXPECT_TRUE(saved.HasBackwardRepeat(2));
        EXPECT_FALSE(saved.StartsEnding(2));
        EXPECT_FALSE(saved.StartsEnding(3));
        const std::vector<int> expected = {1, 2, 1, 2, 3, 4, 5, 6, 7, 8, 9};
        EXPECT_EQ(saved.PlayedMeasures(), expected);
    }
}

// The score's first edit undone and redone: the redo brings it back, as it
// does for any later step.
TEST_P(MeasureJourney, TheFirstEditOfTheScoreIsRedone)
{
    const fs::path score = CopyOfSampleScore();
    ASSERT_TRUE(StartProgram({score.string()}));
    ChooseTool("Measure", kMeasureTool);
    ClickMeasure(4);
    OpenMeasureMenu(4);
    Key("i");  // Insert Measures...
    ASSERT_FALSE(WaitForDialog("Insert Measures").kind.empty());
    Key("Return");  // one measure
    WaitForNoDialog();
    WaitFor("a measure inserted", [](const Report& r) { return CellCount(r) == kSampleMeasures + 1; });
    Key("ctrl+z");
    WaitFor("the insertion undone", [](const Report& r) { return CellCount(r) == kSampleMeasures; });
    Key("ctrl+y");
    WaitFor("the insertion redone", [](const Report& r) { return CellCount(r) == kSampleMeasures + 1; });
    ASSERT_TRUE(Save(score));
    EXPECT_EQ(Quit(), 0) << ProgramOutput();
    journey::SavedScore saved(score);
    ASSERT_TRUE(saved.Opened());
    EXPECT_EQ(saved.MeasureCount(), kSampleMeasures + 1);
    EXPECT_EQ(saved.NoteCount(1, 4), 0);
}

JOURNEY_ON_BOTH_DESKTOPS(MeasureJourney);

}  // namespace measure_journey
