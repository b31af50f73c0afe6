// The page's layout as a musician sets it on the sample score (two systems
// on one page): the page layout tool chosen from the Tools menu, its Page
// Layout menu on the menu bar; Edit Page Margins... with the left margin
// typed as 1.5 inches, then Edit System Margins... with systems 2 to 2 and
// only their top margin, typed as 1.5 inches, which moves the second system
// down. The saved score holds both margins, the page shown on the screen and
// the printed page agree on where the systems stand, and undo and redo of
// the system's move leave the file as before and after it.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "journeys/journey.h"

namespace page_layout_journey {

using journey::Rect;
using journey::Report;
using journey::ReportLine;
namespace fs = std::filesystem;

constexpr int kPageLayoutTool = 33019;
constexpr int kInch = 288;  // VVPU
// The items of the two margin windows.
constexpr int kPageLeftField = 20;
constexpr int kSystemFirstField = 1050;
constexpr int kSystemLastField = 1051;
constexpr int kSystemTopField = 10;
constexpr int kSystemLeftCheck = 1129;
constexpr int kSystemRightCheck = 1130;
constexpr int kSystemBottomCheck = 1131;
constexpr int kSystemBetweenCheck = 1132;

// The top line of the top staff of each system on the view, top first.
std::vector<int> SystemTops(const Report& report)
{
    std::vector<int> tops;
    constexpr int kMostSystems = 64;
    for (const ReportLine* cell : report.All("cell", {{"staff", "1"}})) {
        const int number = cell->Int("system");
        if (number < 1 || number > kMostSystems)
            continue;
        const size_t system = size_t(number);
        if (tops.size() < system)
            tops.resize(system, 0);
        tops[system - 1] = cell->Place().top;
    }
    return tops;
}

// The left edge of the music of the first measure on the view.
int FirstMeasureLeft(const Report& report)
{
    const ReportLine* cell = report.First("cell", {{"staff", "1"}, {"measure", "1"}});
    return cell ? cell->Place().left : 0;
}

// The printed treble clefs (one at the start of each system's upper staff),
// top first.
std::vector<journey::PrintedGlyph> PrintedTrebleClefs(const fs::path& pdf)
{
    return journey::PrintedGlyphsOf(journey::PrintedMusicGlyphs(pdf), journey::kPrintedTrebleClef);
}

class PageLayoutJourney : public journey::JourneyOnBothDesktops {
protected:
    // A window's item by its id: its line in the report (copied).
    ReportLine Item(const std::string& window, int id)
    {
        const journey::Report now = CurrentReport();
        const ReportLine* item = now.First("child", {{"top", window}, {"id", std::to_string(id)}});
        return item ? *item : ReportLine{};
    }
    void ClickItem(const std::string& window, int id)
    {
        const ReportLine item = Item(window, id);
        ASSERT_FALSE(item.kind.empty()) << "item " << id;
        ClickAt(window, item.Place().CentreX(), item.Place().CentreY());
    }
    // The field's text replaced by a typed one: a click into it, End and
    // enough Backspaces, the text; waits until the field shows it.
    void TypeInto(const std::string& window, int id, const std::string& text)
    {
        ClickItem(window, id);
        Key("End");
        const size_t length = Item(window, id).Get("text").size();
        for (size_t i = 0; i < length; ++i)
            Key("BackSpace");
        Type(text);
        WaitFor("the field " + std::to_string(id) + " showing " + text,
                [&](const Report&) { return Item(window, id).Get("text") == text; });
    }
};

TEST_P(PageLayoutJourney, PageMarginsAndASystemMovedDownPrintAsShown)
{
    const fs::path score = CopyOfSampleScore();
    int leftBefore = 0;
    int secondTopBefore = 0;
    {
        journey::SavedScore sample(score);
        ASSERT_TRUE(sample.Opened());
        leftBefore = sample.PageLeftMargin(1);
        secondTopBefore = sample.SystemTopMargin(2);
    }
    const std::vector<journey::PrintedGlyph> printedBefore = PrintedTrebleClefs(PrintHeadless(score));
    ASSERT_TRUE(StartProgram({score.string()}));
    const Report start = CurrentReport();
    const std::vector<int> topsBefore = SystemTops(start);
    ASSERT_GE(topsBefore.size(), 2u);
    const int leftOnScreenBefore = FirstMeasureLeft(start);

    Menu({"Tools", "Page Layout"});
    WaitFor("the page layout tool and its menu", [](const Report& r) {
        return r.CurrentTool() == kPageLayoutTool && r.MenuItem({"Page Layout", "Edit Page Margins..."});
    });
    Menu({"Page Layout", "Edit Page Margins..."});
    const std::string page = WaitForDialog("Edit Page Margins").Get("hwnd");
    ASSERT_FALSE(page.empty());
    TypeInto(page, kPageLeftField, "1.5");
    ASSERT_TRUE(PressButton(page, "OK"));
    WaitFor("the page's left margin", [&](const Report& r) { return FirstMeasureLeft(r) > leftOnScreenBefore; });
    ASSERT_TRUE(PressButton(page, "Close"));
    WaitForNoDialog();
    Screenshot("page-margin");

    const std::vector<int> topsWithMargin = SystemTops(CurrentReport());
    ASSERT_GE(topsWithMargin.size(), 2u);
    Menu({"Page Layout", "Edit System Margins..."});
    const std::string system = WaitForDialog("Edit System Margins").Get("hwnd");
    ASSERT_FALSE(system.empty());
    TypeInto(system, kSystemFirstField, "2");
    TypeInto(system, kSystemLastField, "2");
    // The window shows the second system's own top margin once the range
    // names it.
    WaitFor("the second system's top margin in the window", [&](const Report&) {
        const std::string shown = Item(system, kSystemTopField).Get("text");
        return !shown.empty() && std::abs(std::stod(shown) * kInch + secondTopBefore) < 2;
    });
    // Only the top margin is set: the other boxes are cleared.
    for (const int box : {kSystemLeftCheck, kSystemRightCheck, kSystemBottomCheck, kSystemBetweenCheck})
        ClickItem(system, box);
    TypeInto(system, kSystemTopField, "1.5");
    ASSERT_TRUE(PressButton(system, "OK"));
    WaitFor("the second system moved", [&](const Report& r) {
        const std::vector<int> tops = SystemTops(r);
        return tops.size() >= 2 && tops[1] > topsWithMargin[1] && tops[0] == topsWithMargin[0];
    });
    ASSERT_TRUE(PressButton(system, "Close"));
    WaitForNoDialog();
    Screenshot("second-system-moved");
    const Report moved = CurrentReport();
    const std::vector<int> topsMoved = SystemTops(moved);
    ASSERT_GE(topsMoved.size(), 2u);
    ASSERT_TRUE(Save(score));
    const fs::path changed = WorkFolder() / "changed.stv";
    fs::copy_file(score, changed);

    Key("ctrl+z");
    WaitFor("the move undone", [&](const Report& r) { return SystemTops(r) == topsWithMargin; });
    ASSERT_TRUE(Save(score));
    const fs::path undone = WorkFolder() / "undone.stv";
    fs::copy_file(score, undone);
    Key("ctrl+y");
    WaitFor("the move redone", [&](const Report& r) { return SystemTops(r) == topsMoved; });
    ASSERT_TRUE(Save(score));
    EXPECT_EQ(Quit(), 0) << ProgramOutput();

    for (const fs::path& file : {changed, score}) {
        SCOPED_TRACE(file.filename().string());
        journey::SavedScore saved(file);
        ASSERT_TRUE(saved.Opened());
        EXPECT_EQ(saved.PageLeftMargin(1), 3 * kInch / 2);
        EXPECT_EQ(saved.SystemTopMargin(2), -3 * kInch / 2);
    }
    {
        journey::SavedScore saved(undone);
        ASSERT_TRUE(saved.Opened());
        EXPECT_EQ(saved.PageLeftMargin(1), 3 * kInch / 2);
        EXPECT_NE(saved.SystemTopMargin(2), -3 * kInch / 2);
    }
    EXPECT_NE(leftBefore, 3 * kInch / 2);

    // The printed page stands as the screen showed it: the systems' starts
    // move right by the margin's inch (72 points), and the gap between the
    // first two systems grows in the proportion it grew on the screen.
    const std::vector<journey::PrintedGlyph> printed = PrintedTrebleClefs(PrintHeadless(score));
    ASSERT_GE(printed.size(), 2u);
    ASSERT_GE(printedBefore.size(), 2u);
    EXPECT_NEAR(printed[0].x - printedBefore[0].x, double(3 * kInch / 2 - leftBefore) / 4, 2.0);
    const double screenGrowth = double(topsMoved[1] - topsMoved[0]) / double(topsWithMargin[1] - topsWithMargin[0]);
    const double printGrowth = (printed[1].y - printed[0].y) / (printedBefore[1].y - printedBefore[0].y);
    EXPECT_GT(screenGrowth, 1.1);
    EXPECT_NEAR(printGrowth, screenGrowth, 0.05);
}

TEST_P(PageLayoutJourney, ASystemDraggedDownIsSavedAndPrintedWhereItWasDropped)
{
    const fs::path score = CopyOfSampleScore();
    int secondTopBefore = 0;
    {
        journey::SavedScore sample(score);
        ASSERT_TRUE(sample.Opened());
        secondTopBefore = sample.SystemTopMargin(2);
    }
    const std::vector<journey::PrintedGlyph> printedBefore = PrintedTrebleClefs(PrintHeadless(score));
    ASSERT_TRUE(StartProgram({score.string()}));
    Menu({"Tools", "Page Layout"});
    WaitFor("the page layout tool", [](const Report& r) { return r.CurrentTool() == kPageLayoutTool; });
    const Report start = CurrentReport();
    const std::vector<int> topsBefore = SystemTops(start);
    ASSERT_GE(topsBefore.size(), 2u);
    Rect staff;
    ASSERT_TRUE(start.CellPlace(1, 5, &staff));
    // The second system taken by its upper staff and dropped lower.
    constexpr int kDown = 80;
    DragAt(start.MainWindow()->Get("hwnd"), staff.CentreX(), staff.CentreY(), staff.CentreX(), staff.CentreY() + kDown);
    const Report moved = WaitFor("the second system lower", [&](const Report& r) {
        const std::vector<int> tops = SystemTops(r);
        return tops.size() >= 2 && tops[1] > topsBefore[1] && tops[0] == topsBefore[0];
    });
    Screenshot("dragged");
    const std::vector<int> topsMoved = SystemTops(moved);
    ASSERT_GE(topsMoved.size(), 2u);
    EXPECT_NEAR(topsMoved[1] - topsBefore[1], kDown, 3) << "where it was dropped";
    ASSERT_TRUE(Save(score));
    int secondTopMoved = 0;
    {
        journey::SavedScore saved(score);
        ASSERT_TRUE(saved.Opened());
        secondTopMoved = saved.SystemTopMargin(2);
        EXPECT_LT(secondTopMoved, secondTopBefore) << "its top margin grew";
    }
    // The printed page agrees: the gap between the systems grows as it grew
    // on the screen.
    const std::vector<journey::PrintedGlyph> printed = PrintedTrebleClefs(PrintHeadless(score));
    ASSERT_GE(printed.size(), 2u);
    ASSERT_GE(printedBefore.size(), 2u);
    const double screenGrowth = double(topsMoved[1] - topsMoved[0]) / double(topsBefore[1] - topsBefore[0]);
    const double printGrowth = (printed[1].y - printed[0].y) / (printedBefore[1].y - printedBefore[0].y);
    EXPECT_GT(screenGrowth, 1.1);
    EXPECT_NEAR(printGrowth, screenGrowth, 0.05);

    // Undo puts it back, redo moves it again.
    Key("ctrl+z");
    WaitFor("the drag undone", [&](const Report& r) { return SystemTops(r) == topsBefore; });
    ASSERT_TRUE(Save(score));
    {
        journey::SavedScore saved(score);
        EXPECT_EQ(saved.SystemTopMargin(2), secondTopBefore);
    }
    Key("ctrl+y");
    WaitFor("the drag redone", [&](const Report& r) { return SystemTops(r) == topsMoved; });
    ASSERT_TRUE(Save(score));
    EXPECT_EQ(Quit(), 0) << ProgramOutput();
    journey::SavedScore saved(score);
    EXPECT_EQ(saved.SystemTopMargin(2), secondTopMoved);
}

JOURNEY_ON_BOTH_DESKTOPS(PageLayoutJourney);

}  // namespace page_layout_journey
