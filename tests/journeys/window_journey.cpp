// Two scores open at once, as a person switches between them: the Window
// menu lists both windows with the active one checked, choosing the first
// there brings it to the front and a note clicked in goes into that score
// only; Ctrl+F6 goes to the other window and back; Tile and Cascade lay
// both windows out, un-maximised, inside the main window.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "journeys/journey.h"

namespace window_journey {

namespace fs = std::filesystem;
using journey::Report;
using journey::ReportLine;

constexpr int kSimpleEntryTool = 33006;

bool IsSimpleEntry(int tool)
{
    return tool == kSimpleEntryTool || (tool >= 33100 && tool <= 33128);
}

std::vector<char> FileBytes(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The score window (a child of the main window's client) titled `title`.
const ReportLine* ScoreWindow(const Report& report, const std::string& title)
{
    for (const ReportLine* child : report.All("child", {{"class", "AfxFrameOrView"}}))
        if (child->Get("text") == title)
            return child;
    return nullptr;
}

// Whether the current view is the one of the window titled `title`.
bool ViewIsIn(const Report& report, const std::string& title)
{
    const ReportLine* window = ScoreWindow(report, title);
    const ReportLine* view = report.First("view");
    return window && view && view->Get("frame") == window->Get("hwnd");
}

// The notes and rests the view drew in a staff measure: their entry numbers,
// places in time and kinds.
std::string DrawnEntries(const Report& report, int staff, int measure)
{
    std::string drawn;
    for (const ReportLine* entry : report.Entries(staff, measure))
        drawn += entry->Get("number") + "@" + entry->Get("elapsed") + (entry->Int("rest") ? "r " : "n ");
    return drawn;
}

// What a saved staff measure holds, note by note.
std::string SavedEntries(const journey::SavedScore& score, int staff, int measure)
{
    std::string saved;
    for (const journey::SavedEntry& entry : score.Layer(staff, measure)) {
        saved += std::to_string(entry.duration) + (entry.rest ? "r" : "n");
        for (const uint16_t pitch : entry.pitches)
            saved += "," + std::to_string(pitch);
        saved += " ";
    }
    return saved;
}

class WindowJourney : public journey::JourneyOnBothDesktops {};

TEST_P(WindowJourney, TheWindowMenuBringsTheFirstScoreBackAndOnlyItTakesTheNote)
{
    const auto first = CopyOfSampleScore("Score A.stv");
    const auto second = CopyOfSampleScore("Score B.stv");
    const std::vector<char> secondBefore = FileBytes(second);
    std::string measureBefore;
    {
        journey::SavedScore sample(first);
        ASSERT_TRUE(sample.Opened()) << sample.Status();
        measureBefore = SavedEntries(sample, 1, 2);
    }
    ASSERT_FALSE(measureBefore.empty());
    ASSERT_TRUE(StartProgram({first.string(), second.string()}));
    ASSERT_FALSE(WaitFor("both score windows, the second in front", [](const Report& r) {
                     return ScoreWindow(r, "Score A.stv") && ViewIsIn(r, "Score B.stv");
                 }).Empty());
    Screenshot("two-scores");

    // The list at the Window menu's end: the first window by its number.
    Menu({"Window", "1 Score A.stv"});
    const Report switched = WaitFor("the first score's window in front", [](const Report& r) {
        return ViewIsIn(r, "Score A.stv");
    });
    ASSERT_FALSE(switched.Empty());
    // As the menu showed it when it opened: both windows, the second checked.
    const ReportLine* itemA = switched.MenuItem({"Window", "1 Score A.stv"});
    const ReportLine* itemB = switched.MenuItem({"Window", "2 Score B.stv"});
    ASSERT_TRUE(itemA && itemB);
    EXPECT_EQ(itemA->Int("checked"), 0);
    EXPECT_EQ(itemB->Int("checked"), 1);
    Screenshot("first-in-front");

    // A note clicked into measure 2 of the top staff of the first score.
    Menu({"Tools", "Simple Entry"});
    WaitFor("simple entry", [](const Report& r) { return IsSimpleEntry(r.CurrentTool()); });
    const std::string shownBefore = DrawnEntries(CurrentReport(), 1, 2);
    ASSERT_FALSE(shownBefore.empty());
    ClickCell(1, 2, 0.2, 4);
    ASSERT_FALSE(WaitFor("the note clicked in", [&shownBefore](const Report& r) {
                     return DrawnEntries(r, 1, 2) != shownBefore && ViewIsIn(r, "Score A.stv");
                 }).Empty());
    ASSERT_TRUE(Save(first));

    // Ctrl+F6 goes to the other window, and again back.
    Key("ctrl+F6");
    ASSERT_FALSE(WaitFor("the second window by Ctrl+F6", [](const Report& r) { return ViewIsIn(r, "Score B.stv"); })
                     .Empty());
    Key("ctrl+F6");
    ASSERT_FALSE(WaitFor("the first window again", [](const Report& r) { return ViewIsIn(r, "Score A.stv"); })
                     .Empty());

    // Tile: side by side, neither covering the other.
    Menu({"Window", "Tile"});
    const Report tiled = WaitFor("the windows side by side", [](const Report& r) {
        const ReportLine* a = ScoreWindow(r, "Score A.stv");
        const ReportLine* b = ScoreWindow(r, "Score B.stv");
        return a && b && a->Place().right <= b->Place().left && a->Place().top == b->Place().top;
    });
    ASSERT_FALSE(tiled.Empty());
    Screenshot("tiled");
    // Cascade: the second a step up and to the left, the active first one in
    // front a step down and to the right, of one size.
    Menu({"Window", "Cascade"});
    const Report cascaded = WaitFor("the windows cascaded", [](const Report& r) {
        const ReportLine* a = ScoreWindow(r, "Score A.stv");
        const ReportLine* b = ScoreWindow(r, "Score B.stv");
        if (!a || !b)
            return false;
        const journey::Rect pa = a->Place();
        const journey::Rect pb = b->Place();
        return pa.left > pb.left && pa.top > pb.top && pa.left - pb.left == pa.top - pb.top &&
               pa.Width() == pb.Width() && pa.Height() == pb.Height();
    });
    ASSERT_FALSE(cascaded.Empty());
    EXPECT_TRUE(ViewIsIn(cascaded, "Score A.stv")) << "the active window stays active";
    Screenshot("cascaded");
    EXPECT_EQ(Quit(), 0) << ProgramOutput();

    // Only the chosen score changed.
    journey::SavedScore chosen(first);
    ASSERT_TRUE(chosen.Opened()) << chosen.Status();
    EXPECT_NE(SavedEntries(chosen, 1, 2), measureBefore);
    journey::SavedScore other(second);
    ASSERT_TRUE(other.Opened()) << other.Status();
    EXPECT_EQ(SavedEntries(other, 1, 2), measureBefore);
    EXPECT_TRUE(FileBytes(second) == secondBefore) << "the other score's file was written";
}

JOURNEY_ON_BOTH_DESKTOPS(WindowJourney);

}  // namespace window_journey
