// Editing the music as a person does at the window: with the Selection tool
// a click selects measure 2 of the top staff and a Shift-click stretches the
// selection to measure 4; Delete takes their music away, Edit > Undo brings
// it back and Edit > Redo takes it away again, and the file saved after each
// step says the same. A measure cut with Ctrl+X and pasted with Edit > Paste
// at measure 6 moves its music there. Both on the sample score and on a new
// score from File > New whose music the journey enters first.
#include "journeys/journey.h"

#include <string>
#include <vector>

namespace edit_journey {

using journey::Report;
using journey::SavedEntry;
using journey::SavedScore;

constexpr int kSelectionTool = 33000;
constexpr int kTop = 1;

// The entries of a staff measure as pitches and durations, rests as empty.
std::vector<std::pair<int, std::vector<uint16_t>>> Music(const SavedScore& score, int staff, int measure)
{
    std::vector<std::pair<int, std::vector<uint16_t>>> music;
    for (const SavedEntry& entry : score.Layer(staff, measure))
        music.emplace_back(entry.duration, entry.pitches);
    return music;
}

class EditJourney : public journey::JourneyOnBothDesktops {
protected:
    // The Edit menu's undo or redo text as the program shows it, without
    // its mnemonic and shortcut ("Undo Clear Music").
    static std::string Shown(const Report& report, const std::string& kind)
    {
        const journey::ReportLine* line = report.First(kind);
        return line ? journey::PlainMenuText(line->Get("text")) : std::string();
    }
    // Waits until the Edit menu offers to undo the step of that name.
    Report WaitForUndo(const std::string& step)
    {
        return WaitFor("Edit > Undo " + step, [&](const Report& r) { return Shown(r, "undo") == "Undo " + step; });
    }
    Report WaitForRedo(const std::string& step)
    {
        return WaitFor("Edit > Redo " + step, [&](const Report& r) { return Shown(r, "redo") == "Redo " + step; });
    }
    // Waits until the staff measure is drawn with at least that many items.
    Report WaitForDrawn(int measure, int entries)
    {
        return WaitFor("measure " + std::to_string(measure) + " drawn", [&](const Report& r) {
            const journey::ReportLine* cell =
                r.First("cell", {{"staff", std::to_string(kTop)}, {"measure", std::to_string(measure)}});
            return cell && cell->Int("entries") >= entries;
        });
    }

    // Opens the Edit menu, waits until it shows the item (Undo and Redo are
    // named after their step as the menu opens) and presses its letter;
    // false (the failure recorded) when the menu did not show it.
    bool ChooseFromEditMenu(const std::string& item)
    {
        Key("alt+e");
        const Report open = WaitFor("the Edit menu showing \"" + item + "\"",
                                    [&](const Report& r) { return r.MenuItem({"Edit", item}) != nullptr; });
        const journey::ReportLine* line = open.MenuItem({"Edit", item});
        if (!line)
            return false;
        const std::string path = line->Get("path");
        Key(std::string(1, journey::Mnemonic(path.substr(path.rfind('/') + 1))));
        return true;
    }

    bool ChooseSelectionTool()
    {
        Menu({"Tools", "Selection"});
        return !WaitFor("the Selection tool", [](const Report& r) { return r.CurrentTool() == kSelectionTool; }).Empty();
    }
    // A click on a staff measure away from its notes: the space under the
    // top line, near the measure's end.
    void ClickMeasure(int measure, const std::string& modifiers = "")
    {
        ClickCell(kTop, measure, 0.92, 1, 1, modifiers);
    }

    // A new score from File > New (the welcome window closed first), saved
    // under the name, with music entered in measure 1 and copied into
    // measures 2 to `measures` by pasting it in front of itself; measure 3
    // gets a second note over its first so that its music is its own.
    // Each step waits for what it did to show and gives up at the first
    // that did not, so that a lost step is told as such and the steps after
    // it do not each wait out their time.
    bool NewScoreWithMusic(const journey::fs::path& path, int measures)
    {
        if (!StartProgram({}))
            return false;
        // Started without a score, the program offers its launch window.
        const Report launch = WaitFor("the launch window", [](const Report& r) { return !r.OtherTopWindows().empty(); });
        if (launch.Empty() || !PressButton(launch.OtherTopWindows()[0]->Get("hwnd"), "Close"))
            return false;
        if (WaitForNoDialog().Empty())
            return false;
        Menu({"File", "New..."});
        if (WaitFor("the new score's first measure", [](const Report& r) { return r.First("cell"); }).Empty())
            return false;
        Menu({"Tools", "Simple Entry"});
        if (WaitFor("simple entry", [](const Report& r) {
                return r.CurrentTool() == 33006 || (r.CurrentTool() >= 33100 && r.CurrentTool() <= 33128);
            }).Empty())
            return false;
        ClickCell(kTop, 1, 0.15, 4);
        if (WaitForDrawn(1, 1).Empty())
            return false;
        ClickCell(kTop, 1, 0.35, 2);
        if (WaitForDrawn(1, 2).Empty() || !ChooseSelectionTool())
            return false;
        ClickMeasure(1);
        Key("ctrl+c");
        for (int m = 2; m <= measures; ++m)
            if (!ChooseFromEditMenu("Paste Inserting") || WaitForDrawn(m, 2).Empty())
                return false;
        // A chord in measure 3: the second pitch clicked onto its first note.
        Menu({"Tools", "Simple Entry"});
        if (WaitFor("simple entry", [](const Report& r) { return r.CurrentTool() != kSelectionTool; }).Empty())
            return false;
        ClickCell(kTop, 3, 0.15, 0);
        if (WaitForUndo("Add Notes").Empty() || !ChooseSelectionTool())
            return false;
        return SaveAs(path);
    }

    // The score a journey works on, open in the program: a copy of the
    // sample score, or a new one with music in that many measures; empty
    // when it could not be had.
    journey::fs::path OpenScore(bool sample, int measures)
    {
        if (sample) {
            const auto score = CopyOfSampleScore();
            return StartProgram({score.string()}) ? score : journey::fs::path();
        }
        const auto score = WorkFolder() / "new.stv";
        return NewScoreWithMusic(score, measures) ? score : journey::fs::path();
    }

    // Saves the score and reads it: the music of measures 2 to 4 is gone.
    // In a score of one staff the selection was whole measures of every
    // staff, and Delete took the measures themselves.
    void ExpectMusicGone(const journey::fs::path& score, bool measuresWent, int measuresBefore, const char* step)
    {
        ASSERT_TRUE(Save(score)) << step;
        SavedScore saved(score);
        ASSERT_TRUE(saved.Opened()) << step;
        if (measuresWent) {
            EXPECT_EQ(saved.MeasureCount(), measuresBefore - 3) << step;
            return;
        }
        EXPECT_EQ(saved.MeasureCount(), measuresBefore) << step;
        for (int m = 2; m <= 4; ++m)
            EXPECT_EQ(saved.NoteCount(kTop, m), 0) << step << ": measure " << m;
    }

    // Select measures 2 to 4 by a click and a Shift-click, Delete, Undo,
    // Redo, the file saved and read after each.
    void SelectDeleteUndoRedo(const journey::fs::path& score)
    {
        ASSERT_FALSE(score.empty()) << "the score did not open";
        std::vector<std::vector<std::pair<int, std::vector<uint16_t>>>> before;
        int measuresBefore = 0;
        {
            SavedScore original(score);
            ASSERT_TRUE(original.Opened()) << original.Status();
            measuresBefore = original.MeasureCount();
            ASSERT_GE(measuresBefore, 4);
            for (int m = 2; m <= 4; ++m) {
                before.push_back(Music(original, kTop, m));
                ASSERT_GT(original.NoteCount(kTop, m), 0) << "measure " << m << " holds music to delete";
            }
        }

        ASSERT_TRUE(ChooseSelectionTool());
        ClickMeasure(2);
        ClickMeasure(4, "shift");
        Screenshot("measures 2 to 4 selected");
        Key("Delete");
        const Report deleted = WaitFor("Edit > Undo after Delete", [](const Report& r) {
            const std::string undo = Shown(r, "undo");
            return undo == "Undo Clear Music" || undo == "Undo Delete Measures";
        });
        ASSERT_FALSE(deleted.Empty());
        const bool measuresWent = Shown(deleted, "undo") == "Undo Delete Measures";
        Screenshot("deleted");
        ExpectMusicGone(score, measuresWent, measuresBefore, "deleted");

        ASSERT_TRUE(ChooseFromEditMenu(measuresWent ? "Undo Delete Measures" : "Undo Clear Music"));
        ASSERT_FALSE(WaitForRedo(measuresWent ? "Delete Measures" : "Clear Music").Empty());
        Screenshot("undone");
        ASSERT_TRUE(Save(score));
        {
            SavedScore saved(score);
            ASSERT_TRUE(saved.Opened());
            EXPECT_EQ(saved.MeasureCount(), measuresBefore);
            for (int m = 2; m <= 4; ++m)
                EXPECT_EQ(Music(saved, kTop, m), before[size_t(m - 2)]) << "measure " << m << " is back";
        }

        ASSERT_TRUE(ChooseFromEditMenu(measuresWent ? "Redo Delete Measures" : "Redo Clear Music"));
        ASSERT_FALSE(WaitForUndo(measuresWent ? "Delete Measures" : "Clear Music").Empty());
        Screenshot("redone");
        ExpectMusicGone(score, measuresWent, measuresBefore, "redone");
        EXPECT_EQ(Quit(), 0) << ProgramOutput();
    }

    // Ctrl+X on measure 3, a click on measure 6, Edit > Paste: measure 6
    // holds what measure 3 held; the file says so.
    void CutAndPaste(const journey::fs::path& score)
    {
        ASSERT_FALSE(score.empty()) << "the score did not open";
        std::vector<std::pair<int, std::vector<uint16_t>>> third;
        int measuresBefore = 0;
        {
            SavedScore original(score);
            ASSERT_TRUE(original.Opened()) << original.Status();
            measuresBefore = original.MeasureCount();
            ASSERT_GE(measuresBefore, 6);
            third = Music(original, kTop, 3);
            ASSERT_GT(original.NoteCount(kTop, 3), 0);
            ASSERT_NE(Music(original, kTop, 6), third) << "the move must show";
        }
        ASSERT_TRUE(ChooseSelectionTool());
        ClickMeasure(3);
        Key("ctrl+x");
        const Report cut = WaitFor("Edit > Undo after the cut", [](const Report& r) {
            const std::string undo = Shown(r, "undo");
            return undo == "Undo Clear Music" || undo == "Undo Delete Measures";
        });
        // In a score of one staff the cut measure goes and those after it
        // move up by one.
        const int target = Shown(cut, "undo") == "Undo Delete Measures" ? 5 : 6;
        ClickMeasure(target);
        ASSERT_TRUE(ChooseFromEditMenu("Paste"));
        ASSERT_FALSE(WaitForUndo("Paste Replacing").Empty());
        Screenshot("pasted");
        ASSERT_TRUE(Save(score));
        EXPECT_EQ(Quit(), 0) << ProgramOutput();

        SavedScore saved(score);
        ASSERT_TRUE(saved.Opened());
        EXPECT_EQ(Music(saved, kTop, target), third) << "measure " << target << " holds the cut music";
        if (target == 6) {
            EXPECT_EQ(saved.MeasureCount(), measuresBefore);
            EXPECT_EQ(saved.NoteCount(kTop, 3), 0) << "measure 3 was emptied";
        } else {
            EXPECT_EQ(saved.MeasureCount(), measuresBefore - 1);
        }
    }
};

TEST_P(EditJourney, OnTheSampleScoreMeasuresTwoToFourAreDeletedUndoneAndRedone)
{
    SelectDeleteUndoRedo(OpenScore(true, 0));
}

TEST_P(EditJourney, OnANewScoreMeasuresTwoToFourAreDeletedUndoneAndRedone)
{
    SelectDeleteUndoRedo(OpenScore(false, 4));
}

TEST_P(EditJourney, OnTheSampleScoreMeasureThreeCutAndPastedAtSixMovesItsMusic)
{
    CutAndPaste(OpenScore(true, 0));
}

TEST_P(EditJourney, OnANewScoreMeasureThreeCutAndPastedMovesItsMusic)
{
    CutAndPaste(OpenScore(false, 7));
}

JOURNEY_ON_BOTH_DESKTOPS(EditJourney);

}  // namespace edit_journey
