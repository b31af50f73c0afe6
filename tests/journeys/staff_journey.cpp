// A staff added to the sample score (two staves) as a musician adds one:
// the staff tool chosen from the Tools menu, then Staff > New Staff. The
// new staff shows under the other two in every system, on the screen and on
// the printed page; the saved score holds three staves with the music of
// the first two as it was and the new one empty. Undo and redo of the new
// staff leave the file as before and after it. The lower staff
// right-clicked and deleted from the staff tool's context menu leaves the
// upper one with its music.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "journeys/journey.h"

namespace staff_journey {

using journey::Report;
namespace fs = std::filesystem;

constexpr int kStaffTool = 33001;
constexpr int kSampleMeasures = 8;
// The staff tool's context menu of a staff, counted by the Down key from
// the top (separators are passed over).
constexpr int kDeleteStaffDowns = 3;
constexpr int kStaffHandleKind = 159;

int StaffCells(const Report& report, int staff)
{
    return int(report.All("cell", {{"staff", std::to_string(staff)}}).size());
}

int PrintedTrebleClefs(const fs::path& pdf)
{
    return int(journey::PrintedGlyphsOf(journey::PrintedMusicGlyphs(pdf), journey::kPrintedTrebleClef).size());
}

class StaffJourney : public journey::JourneyOnBothDesktops {};

TEST_P(StaffJourney, ANewStaffGoesUnderTheOthersInEverySystem)
{
    const fs::path score = CopyOfSampleScore();
    const fs::path before = WorkFolder() / "before.stv";
    fs::copy_file(score, before);
    const int trebleBefore = PrintedTrebleClefs(PrintHeadless(score));
    ASSERT_GT(trebleBefore, 0);
    ASSERT_TRUE(StartProgram({score.string()}));
    ChooseTool("Staff", kStaffTool);
    Menu({"Staff", "New Staff"});
    WaitFor("the new staff on the page", [](const Report& r) { return StaffCells(r, 3) == kSampleMeasures; });
    Screenshot("new-staff");
    // It stands under the lower staff of each system.
    const Report shown = CurrentReport();
    for (int measure = 1; measure <= kSampleMeasures; ++measure) {
        journey::Rect lower;
        journey::Rect added;
        ASSERT_TRUE(shown.CellPlace(2, measure, &lower));
        ASSERT_TRUE(shown.CellPlace(3, measure, &added));
        EXPECT_GT(added.top, lower.bottom) << "measure " << measure;
        EXPECT_EQ(added.left, lower.left) << "measure " << measure;
    }
    ASSERT_TRUE(Save(score));
    const fs::path changed = WorkFolder() / "changed.stv";
    fs::copy_file(score, changed);
    Key("ctrl+z");
    WaitFor("the new staff undone", [](const Report& r) { return StaffCells(r, 3) == 0; });
    ASSERT_TRUE(Save(score));
    const fs::path undone = WorkFolder() / "undone.stv";
    fs::copy_file(score, undone);
    Key("ctrl+y");
    WaitFor("the new staff redone", [](const Report& r) { return StaffCells(r, 3) == kSampleMeasures; });
    ASSERT_TRUE(Save(score));
    EXPECT_EQ(Quit(), 0) << ProgramOutput();

    journey::SavedScore sample(before);
    for (const fs::path& file : {changed, score}) {
        SCOPED_TRACE(file.filename().string());
        journey::SavedScore saved(file);
        ASSERT_TRUE(saved.Opened());
        EXPECT_EQ(saved.Staves(), (std::vector<int>{1, 2, 3}));
        ASSERT_EQ(saved.MeasureCount(), kSampleMeasures);
        for (int measure = 1; measure <= kSampleMeasures; ++measure) {
            EXPECT_EQ(saved.SoundingKeys(1, measure), sample.SoundingKeys(1, measure));
            EXPECT_EQ(saved.SoundingKeys(2, measure), sample.SoundingKeys(2, measure));
            EXPECT_EQ(saved.NoteCount(3, measure), 0);
        }
    }
    {
        journey::SavedScore saved(undone);
        ASSERT_TRUE(saved.Opened());
        EXPECT_EQ(saved.Staves(), (std::vector<int>{1, 2}));
    }
    // The page prints a treble clef more at the start of every system (the
    // sample's two systems).
    EXPECT_EQ(PrintedTrebleClefs(PrintHeadless(score)), 2 * trebleBefore);
}

// The lower staff right-clicked with the staff tool and "Delete Staff"
// chosen from its context menu: the score keeps the upper staff alone, with
// its music as it was.
TEST_P(StaffJourney, TheLowerStaffDeletedFromItsContextMenuLeavesTheUpperOne)
{
    const fs::path score = CopyOfSampleScore();
    const fs::path before = WorkFolder() / "before.stv";
    fs::copy_file(score, before);
    ASSERT_TRUE(StartProgram({score.string()}));
    ChooseTool("Staff", kStaffTool);
    // The lower staff's handle: the staff tool's handle nearest the top
    // left corner of the staff's first measure.
    {
        const Report now = CurrentReport();
        journey::Rect first;
        ASSERT_TRUE(now.MainWindow() && now.CellPlace(2, 1, &first));
        const journey::ReportLine* nearest = nullptr;
        const auto distance = [&](const journey::ReportLine* h) {
            return std::abs(h->Place().CentreX() - first.left) + std::abs(h->Place().CentreY() - first.top);
        };
        for (const journey::ReportLine* handle : now.All("handle", {{"kind", std::to_string(kStaffHandleKind)}}))
            if (!nearest || distance(handle) < distance(nearest))
                nearest = handle;
        ASSERT_NE(nearest, nullptr) << "the staff tool shows the staves' handles";
        ClickAt(now.MainWindow()->Get("hwnd"), nearest->Place().CentreX(), nearest->Place().CentreY(), 3);
    }
    WaitForContextMenu();
    Screenshot("staff-context-menu");
    // Staff Attributes..., Show in Studio View, then Delete Staff.
    ChooseContextItem(kDeleteStaffDowns);
    WaitFor("the lower staff gone", [](const Report& r) { return StaffCells(r, 2) == 0 && StaffCells(r, 1) > 0; });
    Screenshot("lower-staff-deleted");
    ASSERT_TRUE(Save(score));
    EXPECT_EQ(Quit(), 0) << ProgramOutput();
    journey::SavedScore sample(before);
    journey::SavedScore saved(score);
    ASSERT_TRUE(saved.Opened());
    EXPECT_EQ(saved.Staves(), (std::vector<int>{1}));
    ASSERT_EQ(saved.MeasureCount(), kSampleMeasures);
    for (int measure = 1; measure <= kSampleMeasures; ++measure)
        EXPECT_EQ(saved.SoundingKeys(1, measure), sample.SoundingKeys(1, measure)) << "measure " << measure;
}

JOURNEY_ON_BOTH_DESKTOPS(StaffJourney);

}  // namespace staff_journey
