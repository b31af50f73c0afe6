// The program ended from outside, as a desktop session ends it at log-out,
// `kill` does, or the display going away: nobody is there to answer a
// question. A score changed and not saved (a measure emptied with the
// selection tool): SIGTERM ends the program at once, by that signal; the
// score's file is as it was last saved and the changes are kept as the
// auto-save copy beside it, which opens again as a score with the measure
// empty. No socket for later starts and no temporary file is left behind. A
// score without changes just closes and leaves no copy. SIGHUP while the
// save question is on the screen, and the X server going away, end the
// program the same way. An untitled score's copy goes to the user's data
// folder, never to the folder the program was started in.
#include <signal.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "journeys/journey.h"

namespace session_end_journey {

using journey::Report;
using journey::ReportLine;
namespace fs = std::filesystem;

constexpr int kSelectionTool = 33000;
constexpr int kMeasureTool = 33005;

int CellEntries(const Report& report, int staff, int measure)
{
    const ReportLine* cell =
        report.First("cell", {{"staff", std::to_string(staff)}, {"measure", std::to_string(measure)}});
    return cell ? cell->Int("entries", -1) : -1;
}

std::string Bytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class SessionEndJourney : public journey::Journey {
protected:
    // The sample score open, its measure 2 of the top staff emptied and not
    // saved; the bytes of its file as saved.
    void OpenAndEmptyMeasureTwo()
    {
        score_ = CopyOfSampleScore();
        saved_ = Bytes(score_);
        ASSERT_FALSE(saved_.empty());
        ASSERT_TRUE(StartProgram({score_.string()}));
        ASSERT_GT(CellEntries(CurrentReport(), 1, 2), 0);
        ChooseTool("Selection", kSelectionTool);
        ClickCell(1, 2);
        Key("Delete");
        ASSERT_FALSE(
            WaitFor("measure 2 emptied", [](const Report& r) { return CellEntries(r, 1, 2) == 0; }).Empty());
    }

    fs::path KeptCopy() const
    {
        fs::path copy = score_;
        return copy.replace_extension(".asv");
    }

    // The program ended by the signal, the score's file as saved, and the
    // copy holding the emptied measure; nothing of the run left behind.
    void ExpectEndedKeepingTheChanges(int signal)
    {
        const stvtest::ProcessEnding ending = WaitForProgramEnding();
        ASSERT_TRUE(ending.ended) << "the program did not end; it said: " << ProgramOutput();
        EXPECT_EQ(ending.signal, signal) << "exit code " << ending.exitCode << "; it said: " << ProgramOutput();
        EXPECT_EQ(Bytes(score_), saved_) << "the score's own file is never written over";
        journey::SavedScore original(score_);
        ASSERT_TRUE(original.Opened()) << original.Status();
        EXPECT_GT(original.NoteCount(1, 2), 0);
        ASSERT_TRUE(fs::exists(KeptCopy())) << ProgramOutput();
        journey::SavedScore kept(KeptCopy());
        ASSERT_TRUE(kept.Opened()) << kept.Status();
        EXPECT_EQ(kept.NoteCount(1, 2), 0);
        EXPECT_EQ(kept.MeasureCount(), original.MeasureCount());
        EXPECT_NE(ProgramOutput().find("kept in " + KeptCopy().string()), std::string::npos) << ProgramOutput();
        EXPECT_FALSE(fs::exists(WorkFolder() / "runtime" / "Stavio.window"));
        EXPECT_TRUE(fs::is_empty(WorkFolder() / "tmp")) << "temporary files are removed";
    }

    fs::path score_;
    std::string saved_;
};

TEST_F(SessionEndJourney, SigtermKeepsTheUnsavedChangesAsTheAutoSaveCopyWhichOpensAgain)
{
    ASSERT_NO_FATAL_FAILURE(OpenAndEmptyMeasureTwo());
    ASSERT_TRUE(SignalProgram(SIGTERM));
    ASSERT_NO_FATAL_FAILURE(ExpectEndedKeepingTheChanges(SIGTERM));

    // The next start opens the kept copy as a score, the measure empty.
    ASSERT_TRUE(StartProgram({KeptCopy().string()}));
    EXPECT_EQ(CellEntries(CurrentReport(), 1, 2), 0);
    EXPECT_GT(CellEntries(CurrentReport(), 1, 1), 0);
    EXPECT_EQ(Quit(), 0) << ProgramOutput();
}

TEST_F(SessionEndJourney, AScoreWithoutChangesJustClosesOnSigterm)
{
    score_ = CopyOfSampleScore();
    saved_ = Bytes(score_);
    ASSERT_TRUE(StartProgram({score_.string()}));
    ASSERT_TRUE(SignalProgram(SIGTERM));
    const stvtest::ProcessEnding ending = WaitForProgramEnding();
    ASSERT_TRUE(ending.ended) << ProgramOutput();
    EXPECT_EQ(ending.signal, SIGTERM) << ProgramOutput();
    EXPECT_EQ(Bytes(score_), saved_);
    EXPECT_FALSE(fs::exists(KeptCopy())) << "nothing unsaved, nothing kept";
    EXPECT_FALSE(fs::exists(WorkFolder() / "runtime" / "Stavio.window"));
}

TEST_F(SessionEndJourney, SighupWhileTheSaveQuestionWaitsEndsWithoutAnAnswer)
{
    ASSERT_NO_FATAL_FAILURE(OpenAndEmptyMeasureTwo());
    Menu({"File", "Exit"});
    ASSERT_FALSE(WaitForDialog("Stavio Vistel").kind.empty());
    ASSERT_TRUE(SignalProgram(SIGHUP));
    ASSERT_NO_FATAL_FAILURE(ExpectEndedKeepingTheChanges(SIGHUP));
}

TEST_F(SessionEndJourney, TheDisplayGoingAwayEndsTheProgramKeepingTheChanges)
{
    ASSERT_NO_FATAL_FAILURE(OpenAndEmptyMeasureTwo());
    StopScreenServer();
    ASSERT_NO_FATAL_FAILURE(ExpectEndedKeepingTheChanges(SIGHUP));
    EXPECT_NE(ProgramOutput().find("the connection to the display"), std::string::npos) << ProgramOutput();
}

TEST_F(SessionEndJourney, AnUntitledScoresChangesAreKeptInTheUsersDataFolder)
{
    ASSERT_TRUE(StartProgram());
    ASSERT_FALSE(WaitForDialog("Welcome").kind.empty());
    Key("Escape");
    WaitForNoDialog();
    Menu({"File", "New..."});
    WaitFor("the new document", [](const Report& r) { return r.First("cell") != nullptr; });
    // A second measure from a double click on the measure tool.
    const Report now = CurrentReport();
    const ReportLine* measureTool = now.Button(kMeasureTool);
    ASSERT_NE(measureTool, nullptr);
    const journey::Rect place = measureTool->Place();
    DoubleClickAt(measureTool->Get("top"), place.CentreX(), place.CentreY());
    ASSERT_FALSE(WaitFor("measure 2", [](const Report& r) { return CellEntries(r, 1, 2) == 0; }).Empty());
    ASSERT_TRUE(SignalProgram(SIGTERM));
    const stvtest::ProcessEnding ending = WaitForProgramEnding();
    ASSERT_TRUE(ending.ended) << ProgramOutput();
    EXPECT_EQ(ending.signal, SIGTERM) << ProgramOutput();
    // Where it went, as the program says.
    const std::string said = ProgramOutput();
    const std::string marker = "are kept in ";
    const size_t at = said.find(marker);
    ASSERT_NE(at, std::string::npos) << said;
    EXPECT_NE(said.find("the unsaved changes to untitled document"), std::string::npos) << said;
    const fs::path copy = said.substr(at + marker.size(), said.find('\n', at) - at - marker.size());
    EXPECT_EQ(copy.extension(), ".asv");
    EXPECT_EQ(copy.filename().string().rfind("untl", 0), 0u) << copy;
    ASSERT_TRUE(fs::exists(copy)) << copy;
    // The user's data folder is the settings folder, never the folder the
    // program was started in.
    EXPECT_EQ(fs::canonical(copy).parent_path(), fs::canonical(WorkFolder() / "config")) << copy;
    journey::SavedScore kept(copy);
    ASSERT_TRUE(kept.Opened()) << kept.Status();
    EXPECT_EQ(kept.MeasureCount(), 2);

    // The next start opens it as a score with both measures.
    ASSERT_TRUE(StartProgram({copy.string()}));
    EXPECT_EQ(CellEntries(CurrentReport(), 1, 2), 0);
    EXPECT_EQ(Quit(), 0) << ProgramOutput();
}

}  // namespace session_end_journey
