// Two scores open at once, as a person switches between them: the Window
// menu lists both windows with the active one checked, choosing the first
// there brings it to the front and a note clicked in goes into that score
// only; Ctrl+F6 goes to the other window and back; Tile and Cascade lay
// both windows out, un-maximised, inside the main window. The main window's
// title names the maximised score in front; laid out, each window shows its
// name on a caption that moves it when dragged; with every score closed the
// title is the program's alone and nothing can be saved.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "journeys/journey.h"
#include "support/page_ink.h"
#include "win32/winuser.h"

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

// A system colour as the screenshot holds it (0xRRGGBB).
uint32_t ScreenColour(int index)
{
    const COLORREF colour = GetSysColor(index);
    return (uint32_t(GetRValue(colour)) << 16) | (uint32_t(GetGValue(colour)) << 8) | uint32_t(GetBValue(colour));
}

// What the window's caption strip shows: how many of its pixels have the
// colour, and the dark pixels of each column where its title is written.
struct CaptionPicture {
    int colourPixels = 0;
    std::vector<int> inkColumns;
    int Ink() const
    {
        int ink = 0;
        for (const int column : inkColumns)
            ink += column;
        return ink;
    }
};

CaptionPicture CaptionOf(const PageImage& screen, const journey::Rect& top, const journey::Rect& window,
                         uint32_t colour)
{
    CaptionPicture picture;
    const int height = GetSystemMetrics(SM_CYCAPTION) - 1;
    for (int x = top.left + window.left; x < top.left + window.right && x < screen.width; ++x) {
        int ink = 0;
        for (int y = top.top + window.top; y < top.top + window.top + height && y < screen.height; ++y) {
            picture.colourPixels += screen.Pixel(x, y) == colour ? 1 : 0;
            ink += screen.Dark(x, y) ? 1 : 0;
        }
        if (x < top.left + window.left + 160)
            picture.inkColumns.push_back(ink);
    }
    return picture;
}

TEST_P(WindowJourney, TheTitleNamesTheScoreInFrontCaptionsNameAndMoveTheLaidOutWindowsAndClosingAllLeavesNone)
{
    const auto first = CopyOfSampleScore("Score A.stv");
    const auto second = CopyOfSampleScore("Score B.stv");
    const auto renamed = WorkFolder() / "Score C.stv";
    ASSERT_TRUE(StartProgram({first.string(), second.string()}));
    const auto nameOf = [this](const Report& r) {
        const ReportLine* main = r.MainWindow();
        const std::vector<std::string> name = main ? Xdotool({"getwindowname", main->Get("xid")})
                                                   : std::vector<std::string>{};
        return name.empty() ? std::string() : name[0];
    };
    const std::string namesB = " - [Score B.stv]";
    const Report opened = WaitFor("both score windows, the second in front, named in the title", [&](const Report& r) {
        const std::string name = nameOf(r);
        return ScoreWindow(r, "Score A.stv") && ViewIsIn(r, "Score B.stv") && name.size() > namesB.size() &&
               name.compare(name.size() - namesB.size(), namesB.size(), namesB) == 0;
    });
    ASSERT_FALSE(opened.Empty());
    // The program's own title, then the maximised window's name.
    const std::string name = nameOf(opened);
    const std::string program = name.substr(0, name.size() - namesB.size());
    EXPECT_EQ(program.rfind("Stavio Vistel ", 0), 0u) << name;
    const auto titled = [&](const std::string& what, const std::string& expected) {
        return !WaitFor(what + ": the title \"" + expected + "\"", [&](const Report& r) {
                    return nameOf(r) == expected;
                }).Empty();
    };

    // The title follows the window in front, by the Window menu and by Ctrl+F6.
    Menu({"Window", "1 Score A.stv"});
    ASSERT_TRUE(titled("Window > 1", program + " - [Score A.stv]"));
    Key("ctrl+F6");
    ASSERT_TRUE(titled("Ctrl+F6", program + " - [Score B.stv]"));
    Key("ctrl+F6");
    ASSERT_TRUE(titled("Ctrl+F6 again", program + " - [Score A.stv]"));
    Menu({"Window", "2 Score B.stv"});
    ASSERT_TRUE(titled("Window > 2", program + " - [Score B.stv]"));

    // Tiled, the windows are no longer maximised: each names itself on its
    // caption, the active one in the active caption's colour, and the title
    // is the program's.
    Menu({"Window", "Tile"});
    const Report tiled = WaitFor("the windows side by side under the program's title", [&](const Report& r) {
        const ReportLine* a = ScoreWindow(r, "Score A.stv");
        const ReportLine* b = ScoreWindow(r, "Score B.stv");
        return a && b && a->Place().right <= b->Place().left && nameOf(r) == program;
    });
    ASSERT_FALSE(tiled.Empty());
    const journey::Rect top = tiled.MainWindow()->Place();
    const journey::Rect placeA = ScoreWindow(tiled, "Score A.stv")->Place();
    const journey::Rect placeB = ScoreWindow(tiled, "Score B.stv")->Place();
    const std::string mainHwnd = tiled.MainWindow()->Get("hwnd");
    {
        const fs::path shot = Screenshot("tiled with captions");
        const PageImage screen = ReadPngPage(shot.string());
        ASSERT_GT(screen.width, 0) << shot;
        const uint32_t active = ScreenColour(COLOR_ACTIVECAPTION);
        const uint32_t inactive = ScreenColour(COLOR_INACTIVECAPTION);
        const CaptionPicture inFront = CaptionOf(screen, top, placeB, active);
        const CaptionPicture behind = CaptionOf(screen, top, placeA, inactive);
        // Most of each strip is its caption colour; the title's letters are
        // the rest.
        EXPECT_GT(inFront.colourPixels, placeB.Width() * 15) << "the active window's caption";
        EXPECT_GT(behind.colourPixels, placeA.Width() * 15) << "the other window's caption";
        EXPECT_EQ(CaptionOf(screen, top, placeB, inactive).colourPixels, 0);
        EXPECT_EQ(CaptionOf(screen, top, placeA, active).colourPixels, 0);
        EXPECT_GT(inFront.Ink(), 60) << "a name on the active window's caption";
        EXPECT_GT(behind.Ink(), 60) << "a name on the other window's caption";
        EXPECT_NE(inFront.inkColumns, behind.inkColumns) << "the two captions show different names";
    }

    // Dragging the first window's caption moves that window, and brings it
    // to the front.
    constexpr int kAcross = 60;
    constexpr int kDown = 120;
    DragAt(mainHwnd, placeA.left + 120, placeA.top + 10, placeA.left + 120 + kAcross, placeA.top + 10 + kDown);
    const Report dragged = WaitFor("the first window moved by its caption", [&](const Report& r) {
        const ReportLine* a = ScoreWindow(r, "Score A.stv");
        return a && a->Place().left == placeA.left + kAcross && a->Place().top == placeA.top + kDown &&
               ViewIsIn(r, "Score A.stv");
    });
    ASSERT_FALSE(dragged.Empty());
    EXPECT_EQ(ScoreWindow(dragged, "Score A.stv")->Place().Width(), placeA.Width()) << "moved, not resized";
    const journey::Rect stayedB = ScoreWindow(dragged, "Score B.stv")->Place();
    EXPECT_EQ(stayedB.left, placeB.left);
    EXPECT_EQ(stayedB.top, placeB.top);
    EXPECT_EQ(nameOf(dragged), program);
    Screenshot("moved by its caption");

    // A double click on the caption maximises the window again; the next
    // one comes to the front maximised too.
    const journey::Rect movedA = ScoreWindow(dragged, "Score A.stv")->Place();
    DoubleClickAt(mainHwnd, movedA.left + 120, movedA.top + 10);
    ASSERT_TRUE(titled("a double click on the caption", program + " - [Score A.stv]"));
    Key("ctrl+F6");
    ASSERT_TRUE(titled("Ctrl+F6 while maximised", program + " - [Score B.stv]"));

    // Saved under another name, the title says the new one.
    ASSERT_TRUE(SaveAs(renamed));
    ASSERT_TRUE(titled("Save As", program + " - [Score C.stv]"));

    // Closing both: first the other window is named, then nothing is.
    Menu({"File", "Close"});
    ASSERT_TRUE(titled("the first close", program + " - [Score A.stv]"));
    Menu({"File", "Close"});
    const Report closed = WaitFor("no score window left", [&](const Report& r) {
        return nameOf(r) == program && r.All("child", {{"class", "AfxFrameOrView"}}).empty() && !r.First("view");
    });
    ASSERT_FALSE(closed.Empty());
    Screenshot("every score closed");
    // Nothing in the File menu saves or closes a score now.
    Key("alt+f");
    const Report fileMenu = WaitFor("the File menu open", [](const Report& r) {
        return !r.All("top", {{"class", "StvScreenPopupMenu"}}).empty() && r.MenuItem({"File", "Open..."});
    });
    ASSERT_FALSE(fileMenu.Empty());
    for (const char* item : {"Save", "Save As...", "Close"}) {
        const ReportLine* line = fileMenu.MenuItem({"File", item});
        EXPECT_TRUE(!line || line->Int("grayed") == 1) << item << " can be chosen";
    }
    Key("Escape");
    WaitForNoDialog();
    // Ctrl+S reaches no closed window: the program goes on as it was.
    Key("ctrl+s");
    EXPECT_FALSE(WaitFor("still no score window", [&](const Report& r) {
                     return nameOf(r) == program && !r.First("view");
                 }).Empty());
    EXPECT_EQ(Quit(), 0) << ProgramOutput();

    journey::SavedScore saved(renamed);
    EXPECT_TRUE(saved.Opened()) << saved.Status();
}

JOURNEY_ON_BOTH_DESKTOPS(WindowJourney);

}  // namespace window_journey
