// Expressions as a musician adds them: the expression tool from the Tools
// menu, a click under the first note of measure 1 and "f" chosen in the
// selection dialog that opens, a click above the same note and the tempo
// mark "Allegro" (a quarter at 132), a click above measure 3 and a
// rehearsal mark. The saved file holds the three at those places, the page
// prints them, the exported performance plays the tempo and the loudness,
// and undo and redo of the rehearsal mark take it away and bring it back.
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>

#include "journeys/journey.h"
#include "support/page_ink.h"
#include "velmar/records/meas_expr_assign.h"

namespace expression_journey {

using journey::Rect;
using journey::Report;
using journey::ReportLine;
namespace fs = std::filesystem;

constexpr int kExpressionTool = 33012;
// The selection dialog's grid of expressions, and the line above it that
// names the selected expression's category and description.
constexpr char kGridId[] = "20";
constexpr char kCategoryLineId[] = "26";
// The expressions a score without any offers come in the grid's order pp,
// p, mp, mf in its first row and f, ff, Allegro and the rehearsal letter in
// its second (four columns, as a fresh settings folder has them); the line
// above the grid says of each:
constexpr char kForteLine[] = "Dynamics: forte";
constexpr char kAllegroLine[] = "Tempo Marks: Allegro, quarter note = 132";
constexpr char kRehearsalLine[] = "Rehearsal Marks: rehearsal letter";
constexpr int kForteId = 5;
constexpr int kAllegroId = 7;
constexpr int kRehearsalId = 8;
// The key velocity a forte plays with.
constexpr int kForteVelocity = 96;
// The music font's forte.
constexpr int kForteSymbol = 'f';

// A measure's expressions as saved: their ids, staves and places (VDU).
struct SavedExpression {
    int id = 0;
    int staff = 0;
    int position = 0;
    bool operator==(const SavedExpression& other) const
    {
        return id == other.id && staff == other.staff && position == other.position;
    }
};

std::ostream& operator<<(std::ostream& out, const SavedExpression& e)
{
    return out << "{expression " << e.id << ", staff " << e.staff << ", at " << e.position << "}";
}

std::vector<SavedExpression> ExpressionsOf(const fs::path& file, int measure)
{
    journey::SavedScore saved(file);
    EXPECT_TRUE(saved.Opened()) << saved.Status();
    saved.MakeCurrent();
    std::vector<SavedExpression> found;
    for (int16_t i = 0;; ++i) {
        MEASEXPRASSIGN assign;
        if (!assign.Load(int16_t(measure), i))
            break;
        found.push_back({assign.dynumber, assign.staffAssign, assign.GetMeasurePos()});
    }
    return found;
}

// What a MIDI file says: its tempo events (microseconds a quarter) and the
// velocities of the top staff's notes, read back with mido.
struct Performance {
    std::vector<int> tempos;
    std::vector<int> velocities;
};

Performance PerformanceOf(const fs::path& midi, const fs::path& work)
{
    const fs::path program = work / "performance.py";
    // The tempo events of every track, then the velocities of the first
    // track with notes: the top staff's.
    std::ofstream(program) << "import mido,sys\n"
                              "m=mido.MidiFile(sys.argv[1])\n"
                              "out=['t%d'%x.tempo for t in m.tracks for x in t if x.type=='set_tempo']\n"
                              "for t in m.tracks:\n"
                              " v=['v%d'%x.velocity for x in t if x.type=='note_on' and x.velocity>0]\n"
                              " if v:\n"
                              "  out+=v\n"
                              "  break\n"
                              "print(' '.join(out))\n";
    const fs::path listing = work / "performance.txt";
    const std::string command =
        "/usr/bin/python3 '" + program.string() + "' '" + midi.string() + "' > '" + listing.string() + "'";
    Performance performance;
    if (std::system(command.c_str()) != 0)
        return performance;
    std::ifstream in(listing);
    std::string word;
    while (in >> word) {
        if (word.size() < 2)
            continue;
        const int value = std::atoi(word.c_str() + 1);
        (word[0] == 't' ? performance.tempos : performance.velocities).push_back(value);
    }
    return performance;
}

// The box of the first printed word that reads `word` (points from the
// page's top left corner); empty when none does.
Rect PrintedWord(const fs::path& pdf, const std::string& word)
{
    const fs::path boxes = pdf.string() + ".words.html";
    const std::string command = "pdftotext -bbox '" + pdf.string() + "' '" + boxes.string() + "' 2>/dev/null";
    if (std::system(command.c_str()) != 0)
        return {};
    std::stringstream page;
    page << std::ifstream(boxes).rdbuf();
    const std::regex box("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">" +
                         word + "</word>");
    std::smatch found;
    const std::string text = page.str();
    if (!std::regex_search(text, found, box))
        return {};
    return Rect{int(std::stod(found[1])), int(std::stod(found[2])), int(std::stod(found[3])), int(std::stod(found[4]))};
}

class ExpressionJourney : public journey::JourneyOnBothDesktops {
protected:
    // A click at a place of the main window opens the selection dialog; a
    // click in the first cell of the grid's second row (the forte), then
    // the keys move from there; the line above the grid names the chosen
    // expression; OK.
    void PlaceExpression(int x, int y, const std::vector<std::string>& keys, const std::string& line)
    {
        const journey::Report now = CurrentReport();
        ClickAt(now.MainWindow()->Get("hwnd"), x, y);
        const ReportLine dialog = WaitForDialog("Expression Selection");
        ASSERT_FALSE(dialog.kind.empty()) << "the click opens the expression selection dialog";
        const std::string hwnd = dialog.Get("hwnd");
        const auto saying = [hwnd](const std::string& text) {
            return [hwnd, text](const Report& r) {
                const ReportLine* said = r.First("child", {{"top", hwnd}, {"id", kCategoryLineId}});
                return said && said->Get("text") == text;
            };
        };
        const Report shown = WaitFor("the dialog's grid, its first cell chosen", [&](const Report& r) {
            return r.First("child", {{"top", hwnd}, {"id", kGridId}}) != nullptr &&
                   saying("Dynamics: pianissimo")(r);
        });
        const ReportLine* grid = shown.First("child", {{"top", hwnd}, {"id", kGridId}});
        ASSERT_NE(grid, nullptr);
        const Rect place = grid->Place();
        // The first click in the grid chooses its cell, at the dialog's
        // first opening as well.
        ClickAt(hwnd, place.left + place.Width() / 8, place.top + place.Height() * 3 / 8);
        WaitFor("the forte chosen by the click", saying(kForteLine));
        // The arrow keys move in the grid, not in the category chooser.
        for (const std::string& key : keys)
            Key(key);
        const Report chosen = WaitFor("the expression named above the grid", saying(line));
        const ReportLine* said = chosen.First("child", {{"top", hwnd}, {"id", kCategoryLineId}});
        ASSERT_NE(said, nullptr);
        ASSERT_EQ(said->Get("text"), line);
        Screenshot("chosen");
        ASSERT_TRUE(PressButton(hwnd, "OK"));
        WaitForNoDialog();
    }

    // The three expressions placed through the window, the file saved after
    // each (the steps of the window follow one another, so the save comes
    // after the placing).
    void PlaceTheThree(const fs::path& score)
    {
        ChooseTool("Expression", kExpressionTool);
        const Report report = CurrentReport();
        const auto first = report.Entries(1, 1);
        ASSERT_FALSE(first.empty());
        Rect cell;
        ASSERT_TRUE(report.CellPlace(1, 1, &cell));
        const int noteX = first[0]->Place().CentreX();
        PlaceExpression(noteX, cell.bottom + cell.Height() / 3, {}, kForteLine);
        ASSERT_TRUE(Save(score));
        EXPECT_EQ(ExpressionsOf(score, 1).size(), 1u) << "the forte is placed";
        PlaceExpression(noteX, cell.top - cell.Height() / 2, {"Right", "Right"}, kAllegroLine);
        ASSERT_TRUE(Save(score));
        EXPECT_EQ(ExpressionsOf(score, 1).size(), 2u) << "the tempo mark is placed";
        Rect third;
        ASSERT_TRUE(report.CellPlace(1, 3, &third));
        PlaceExpression(third.left + 4, third.top - third.Height() / 2, {"End"}, kRehearsalLine);
        ASSERT_TRUE(Save(score));
        EXPECT_EQ(ExpressionsOf(score, 3).size(), 1u) << "the rehearsal mark is placed";
        Screenshot("placed");
    }
};

TEST_P(ExpressionJourney, ForteTempoAndRehearsalMarkArePlacedSavedPrintedAndTheLastUndoes)
{
    const fs::path score = CopyOfSampleScore();
    ASSERT_TRUE(StartProgram({score.string()}));
    PlaceTheThree(score);
    const std::vector<SavedExpression> first = ExpressionsOf(score, 1);
    const std::vector<SavedExpression> third = ExpressionsOf(score, 3);
    EXPECT_EQ(first, (std::vector<SavedExpression>{{kForteId, 1, 0}, {kAllegroId, 1, 0}}))
        << "the forte and the tempo mark stand at the first note of measure 1";
    EXPECT_EQ(third, (std::vector<SavedExpression>{{kRehearsalId, 1, 0}}));

    // Undo takes the rehearsal mark away, and only it ...
    Key("ctrl+z");
    WaitFor("the redo step", [](const Report& r) {
        const ReportLine* redo = r.First("redo");
        return redo && redo->Get("available") == "1";
    });
    ASSERT_TRUE(Save(score));
    EXPECT_EQ(ExpressionsOf(score, 1), first);
    EXPECT_TRUE(ExpressionsOf(score, 3).empty());
    // ... and redo brings it back.
    Key("ctrl+y");
    WaitFor("redo used", [](const Report& r) {
        const ReportLine* redo = r.First("redo");
        return redo && redo->Get("available") == "0";
    });
    ASSERT_TRUE(Save(score));
    EXPECT_EQ(ExpressionsOf(score, 3), third);
    EXPECT_EQ(Quit(), 0) << ProgramOutput();
    fs::copy_file(score, OutputFolder() / "expressions.stv", fs::copy_options::overwrite_existing);

    // The printed page holds the tempo's word and the rehearsal letter in
    // its text, and the forte in the music font below the top staff's
    // first note, left of everything else on that staff's line.
    const fs::path pdf = PrintHeadless(score);
    ASSERT_FALSE(pdf.empty());
    fs::copy_file(pdf, OutputFolder() / "expressions.pdf", fs::copy_options::overwrite_existing);
    const std::vector<journey::PrintedGlyph> glyphs = journey::PrintedMusicGlyphs(pdf);
    const Rect allegro = PrintedWord(pdf, "Allegro");
    ASSERT_GT(allegro.Width(), 0) << "the tempo mark is printed";
    EXPECT_GT(PrintedWord(pdf, "A").Width(), 0) << "the rehearsal letter is printed";
    const journey::PrintedGlyph* forte = nullptr;
    for (const journey::PrintedGlyph& glyph : glyphs)
        if (glyph.code == kForteSymbol && !forte)
            forte = &glyph;
    ASSERT_NE(forte, nullptr) << "the forte is printed in the music font";
    // Both stand at the first note: the forte below the staff the tempo
    // mark stands above, beginning where the tempo mark begins.
    EXPECT_NEAR(forte->x, allegro.left, 12.0) << "the forte is under the first note";
    EXPECT_GT(forte->y, allegro.bottom + 20.0) << "the forte is below the staff";
}

// Scroll view shows the expressions page view shows: the forte under the
// first note, the tempo mark over it and the rehearsal mark over measure 3
// stand at their measures of the endless system too.
TEST_P(ExpressionJourney, TheExpressionsPlacedShowInScrollView)
{
    constexpr int kSelectionTool = 33000;
    const fs::path score = CopyOfSampleScore();
    ASSERT_TRUE(StartProgram({score.string()}));
    // Staff 1's room above and below a measure, its staff lines left out.
    const auto inkAt = [](const Report& r, const PageImage& screen, int measure, bool above) {
        Rect cell;
        EXPECT_TRUE(r.CellPlace(1, measure, &cell));
        const Rect area = above ? Rect{cell.left, cell.top - cell.Height() * 3 / 2, cell.right, cell.top - 2}
                                : Rect{cell.left, cell.bottom + 3, cell.right, cell.bottom + cell.Height()};
        return journey::ScreenInk(screen, r.MainWindow()->Place(), area);
    };
    const Report plain = ShowScrollView(3);
    const PageImage before = ReadPngPage(Screenshot("scroll view before").string());
    ASSERT_GT(before.width, 0);
    ShowPageView();
    PlaceTheThree(score);
    // Another tool, so that no handle of the expression tool is drawn.
    ChooseTool("Selection", kSelectionTool);
    const Report shown = ShowScrollView(3);
    const PageImage after = ReadPngPage(Screenshot("scroll view with expressions").string());
    ASSERT_GT(after.width, 0);
    // Each mark is at least a glyph or a word of ink: some tens of pixels.
    EXPECT_GT(inkAt(shown, after, 1, false), inkAt(plain, before, 1, false) + 40) << "no forte under measure 1";
    EXPECT_GT(inkAt(shown, after, 1, true), inkAt(plain, before, 1, true) + 80) << "no tempo mark over measure 1";
    EXPECT_GT(inkAt(shown, after, 3, true), inkAt(plain, before, 3, true) + 40) << "no rehearsal mark over measure 3";
    EXPECT_EQ(Quit(), 0) << ProgramOutput();
}

TEST_P(ExpressionJourney, TheTempoMarkAndTheForteReachTheExportedPerformance)
{
    const fs::path score = CopyOfSampleScore();
    ASSERT_TRUE(StartProgram({score.string()}));
    PlaceTheThree(score);
    EXPECT_EQ(Quit(), 0) << ProgramOutput();

    const fs::path midi = WorkFolder() / "sample.mid";
    const std::string command = "cd '" + WorkFolder().string() + "' && STV_HEADLESS=1 STV_CONFIG_HOME='" +
                                (WorkFolder() / "print-config").string() + "' XDG_RUNTIME_DIR='" +
                                WorkFolder().string() + "' '" + ProgramPath().string() + "' --export-midi '" +
                                midi.string() + "' '" + score.string() + "' > export.txt 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const Performance performance = PerformanceOf(midi, WorkFolder());
    ASSERT_FALSE(performance.tempos.empty()) << "the export writes a tempo";
    // A quarter at 132 a minute lasts 60 000 000 / 132 microseconds.
    const int allegro = 60000000 / 132;
    bool found = false;
    for (int tempo : performance.tempos)
        found = found || std::abs(tempo - allegro) <= 2;
    EXPECT_TRUE(found) << "the first tempo event is " << performance.tempos.front();
    ASSERT_FALSE(performance.velocities.empty());
    EXPECT_EQ(performance.velocities.front(), kForteVelocity) << "the first note plays forte";
}

// The dialog's Staves button opens its pop-up where the pointer is; "All
// Staves" there ends the dialog and the forte stands under both staves.
TEST_P(ExpressionJourney, AForteGivenToAllStavesFromTheStavesButtonStandsUnderBothStaves)
{
    const fs::path score = CopyOfSampleScore();
    ASSERT_TRUE(StartProgram({score.string()}));
    ChooseTool("Expression", kExpressionTool);
    const Report report = CurrentReport();
    const auto first = report.Entries(1, 1);
    ASSERT_FALSE(first.empty());
    Rect cell;
    ASSERT_TRUE(report.CellPlace(1, 1, &cell));
    ClickAt(report.MainWindow()->Get("hwnd"), first[0]->Place().CentreX(), cell.bottom + cell.Height() / 3);
    const ReportLine dialog = WaitForDialog("Expression Selection");
    ASSERT_FALSE(dialog.kind.empty());
    const std::string hwnd = dialog.Get("hwnd");
    const Report shown = WaitFor("the grid and the Staves button", [&](const Report& r) {
        return r.First("child", {{"top", hwnd}, {"id", kGridId}}) && r.First("child", {{"top", hwnd}, {"id", "51"}});
    });
    const Rect grid = shown.First("child", {{"top", hwnd}, {"id", kGridId}})->Place();
    ClickAt(hwnd, grid.left + grid.Width() / 8, grid.top + grid.Height() * 3 / 8);
    WaitFor("the forte chosen", [&](const Report& r) {
        const ReportLine* said = r.First("child", {{"top", hwnd}, {"id", kCategoryLineId}});
        return said && said->Get("text") == kForteLine;
    });
    const Rect staves = shown.First("child", {{"top", hwnd}, {"id", "51"}})->Place();
    ClickAt(hwnd, staves.CentreX(), staves.CentreY());
    const Report menu = WaitForContextMenu();
    const ReportLine* popup = menu.First("top", {{"class", "StvScreenPopupMenu"}});
    const ReportLine* top = menu.First("top", {{"hwnd", hwnd}});
    ASSERT_NE(popup, nullptr);
    ASSERT_NE(top, nullptr);
    Screenshot("staves-menu");
    // The pop-up opens at the pointer, over the button, not at a corner of
    // the screen.
    EXPECT_NEAR(popup->Place().left, top->Place().left + staves.CentreX(), 40);
    EXPECT_NEAR(popup->Place().top, top->Place().top + staves.CentreY(), 40);
    ChooseContextItem(2);  // "No Staff List", then "All Staves"
    WaitForNoDialog();
    ASSERT_TRUE(Save(score));
    EXPECT_EQ(ExpressionsOf(score, 1), (std::vector<SavedExpression>{{kForteId, 1, 0}, {kForteId, 2, 0}}))
        << "the forte under the first note of each staff";
    Screenshot("under-both-staves");
    EXPECT_EQ(Quit(), 0) << ProgramOutput();
}

// The selection dialog opens over the main window, as the other dialogs
// do, the first time as well, when it has no place of its own to come back
// to yet.
TEST_P(ExpressionJourney, TheSelectionDialogOpensCentredOverTheMainWindow)
{
    const fs::path score = CopyOfSampleScore();
    ASSERT_TRUE(StartProgram({score.string()}));
    ChooseTool("Expression", kExpressionTool);
    const Report report = CurrentReport();
    const auto first = report.Entries(1, 1);
    ASSERT_FALSE(first.empty());
    Rect cell;
    ASSERT_TRUE(report.CellPlace(1, 1, &cell));
    ClickAt(report.MainWindow()->Get("hwnd"), first[0]->Place().CentreX(), cell.bottom + cell.Height() / 3);
    const ReportLine dialog = WaitForDialog("Expression Selection");
    ASSERT_FALSE(dialog.kind.empty()) << "the click opens the expression selection dialog";
    const std::string hwnd = dialog.Get("hwnd");
    const Report shown = WaitFor("the dialog and the main window", [&hwnd](const Report& r) {
        return r.MainWindow() && r.First("top", {{"hwnd", hwnd}});
    });
    ASSERT_FALSE(shown.Empty());
    Screenshot("selection-dialog");
    const Rect over = shown.MainWindow()->Place();
    const Rect place = shown.First("top", {{"hwnd", hwnd}})->Place();
    // A window manager's frame may shift it by its border and title bar.
    EXPECT_NEAR(place.CentreX(), over.CentreX(), 40) << "left " << place.left;
    EXPECT_NEAR(place.CentreY(), over.CentreY(), 40) << "top " << place.top;
    ASSERT_TRUE(PressButton(hwnd, "Cancel"));
    WaitForNoDialog();
    EXPECT_EQ(Quit(), 0) << ProgramOutput();
}

JOURNEY_ON_BOTH_DESKTOPS(ExpressionJourney);

}  // namespace expression_journey
