// Two scores open at once, each with a font table of its own: the sample
// ("Score A") and a score whose serif font stands at a number the sample's
// table does not reach ("Score B"). The user opens both, closes the second
// (the sample's window comes back to the front), types a chord in the
// sample with the chord tool, right-clicks it at once, in the view it was
// typed in, and takes Fretboard Style... from its menu: New, OK. Then the
// sample is saved and the program quits. The style takes the program's
// serif font for its numbers: in the saved sample it must be the sample's
// own serif font, a font of the sample's table, whatever the other score
// numbered it.
#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "journeys/journey.h"
#include "platform/screen/screen.h"
#include "velmar/chords/chord_assign.h"
#include "velmar/chords/fret_style.h"
#include "velmar/datacheck/font_table_upkeep.h"
#include "velmar/docfile/binary_document_writer.h"
#include "velmar/records/font_table.h"

namespace chord_menu_journey {

using journey::Rect;
using journey::Report;
using journey::ReportLine;
namespace fs = std::filesystem;

constexpr int kChordTool = 33014;
constexpr int kChordItemKind = 1104;
// Fonts of our own that the other score is typeset with: its serif font's
// place goes to the first, the rest follow the sample's table.
constexpr int kOtherFonts = 8;
// The report's line of the symbol (not the fretboard) of the first chord of
// measure 1.
const std::map<std::string, std::string> kFirstSymbol = {
    {"staff", "1"}, {"measure", "1"}, {"index", "0"}, {"fretboard", "0"}};

std::string FontName(int16_t font)
{
    char name[256] = {};
    return FontNumToName(font, name, int32_t(sizeof name), nullptr) ? std::string(name) : std::string("<none>");
}

struct SavedStyle {
    uint16_t id = 0;
    int16_t fretNumberFont = 0;
    int16_t fingeringFont = 0;
};

// A saved score's fretboard styles, its serif font as the engine resolves
// it there, and the name each style's font has in the score's own table.
struct SavedFonts {
    std::vector<SavedStyle> styles;
    int16_t serif = -1;
    std::string serifName;
    std::vector<std::string> styleFontNames;  // fret number's, fingering's, per style
    int16_t highest = -1;
    std::vector<std::string> tableNames;  // the names of fonts 1 to highest
};

SavedFonts FontsOf(const fs::path& path, const std::string& serifName)
{
    SavedFonts fonts;
    journey::SavedScore saved(path);
    EXPECT_TRUE(saved.Opened()) << saved.Status();
    if (!saved.Opened())
        return fonts;
    saved.MakeCurrent();
    fonts.serifName = serifName;
    fonts.serif = FindFontNumByName(fonts.serifName.c_str(), 1);
    fonts.highest = GetHighestFontNum();
    for (int16_t font = 1; font <= fonts.highest; ++font)
        fonts.tableNames.push_back(FontName(font));
    // Each call finds the style after the one it is given.
    uint16_t id = 0;
    for (int guard = 0; guard < 100 && FindFretStyle(id); ++guard) {
        const FretStyle style(id);
        SavedStyle s;
        s.id = id;
        s.fretNumberFont = style.GetFretNumFont().fontId;
        s.fingeringFont = style.GetFingNumFont().fontId;
        fonts.styles.push_back(s);
        fonts.styleFontNames.push_back(FontName(s.fretNumberFont));
        fonts.styleFontNames.push_back(FontName(s.fingeringFont));
    }
    return fonts;
}

class ChordMenuJourney : public journey::JourneyOnBothDesktops {
protected:
    // The program's serif font while its settings name none (as in the
    // journey's own settings folder): the default its string table gives.
    static std::string SerifFontName()
    {
        std::ifstream table(SourceFolder() / "src" / "stv" / "shell" / "program_strings.txt");
        std::string line;
        while (std::getline(table, line))
            if (line.rfind("2101\t", 0) == 0)
                return line.substr(5);
        return std::string();
    }

    // The other score: the sample with its serif font's number given to a
    // font of our own and more of ours after the sample's fonts, so that the
    // serif font, added again when the score opens, stands past the sample's
    // table.
    void WriteOtherScore(const fs::path& from, const fs::path& to, int16_t* sampleHighest)
    {
        journey::SavedScore sample(from);
        ASSERT_TRUE(sample.Opened()) << sample.Status();
        sample.MakeCurrent();
        const int16_t serif = FindFontNumByName(SerifFontName().c_str(), 1);
        ASSERT_GE(serif, 1);
        *sampleHighest = GetHighestFontNum();
        DefineFont(serif, "Cambrel Text 1");
        for (int i = 2; i <= kOtherFonts; ++i)
            DefineFont(int16_t(*sampleHighest + i - 1), ("Cambrel Text " + std::to_string(i)).c_str());
        ASSERT_EQ(FontName(serif), "Cambrel Text 1");
        ASSERT_EQ(WriteBinaryDocumentToPath(to.c_str(), nullptr), 0);
    }

    // The chord tool, a chord typed above the first note of measure 1 and
    // entered; the report once the chord's item is there to be clicked.
    Report TypeAChord(const std::string& chord = "D")
    {
        Menu({"Tools", "Chord"});
        WaitFor("the chord tool", [](const Report& r) { return r.CurrentTool() == kChordTool; });
        const Report report = CurrentReport();
        Rect cell;
        EXPECT_TRUE(report.CellPlace(1, 1, &cell));
        const auto entries = report.Entries(1, 1);
        if (entries.empty() || !report.MainWindow()) {
            ADD_FAILURE() << "no note in measure 1";
            return Report();
        }
        ClickAt(report.MainWindow()->Get("hwnd"), entries.front()->Place().CentreX(), cell.top - cell.Height() / 2);
        const Report open =
            WaitFor("the chord field's caret", [](const Report& r) { return r.First("caret") != nullptr; });
        if (!open.First("caret"))
            return Report();
        TypeAtCaret(chord);
        Key("Return");
        // The view the chord was typed in is drawn again with it, and the
        // chord tool takes clicks on it there: no other view is needed.
        return WaitFor("the chord entered and clickable", [](const Report& r) {
            const ReportLine* undo = r.First("undo");
            return r.First("caret") == nullptr && undo && undo->Get("available") == "1" &&
                   r.First("chord", kFirstSymbol);
        });
    }

    // A right click on the chord at `at` (a place of the report in `window`),
    // its context menu's "Fretboard Style...", then New and OK in the
    // Fretboard Styles dialog: one new style, made as a person makes it.
    void MakeAFretboardStyleFromTheChordAt(const std::string& window, const Rect& at, bool screenshot = false)
    {
        ClickAt(window, at.CentreX(), at.CentreY(), 3);
        WaitForContextMenu();
        ChooseContextItem(3);
        const ReportLine styles = WaitForDialog("Fretboard Styles");
        ASSERT_FALSE(styles.kind.empty());
        if (screenshot)
            Screenshot("fretboard-styles");
        ASSERT_TRUE(PressButton(styles.Get("hwnd"), "New"));
        ASSERT_TRUE(PressButton(styles.Get("hwnd"), "OK"));
        ASSERT_FALSE(WaitForNoDialog().Empty());
    }

    // The score windows inside the main window.
    static std::vector<const ReportLine*> ScoreWindows(const Report& r)
    {
        const ReportLine* area = r.First("child", {{"class", "MDIClient"}});
        return area ? r.All("child", {{"parent", area->Get("hwnd")}}) : std::vector<const ReportLine*>{};
    }
};

TEST_P(ChordMenuJourney, AFretboardStyleMadeBackInTheFirstScoreTakesThatScoresOwnSerifFont)
{
    const fs::path first = CopyOfSampleScore("Score A.stv");
    const fs::path second = WorkFolder() / "Score B.stv";
    int16_t sampleHighest = -1;
    ASSERT_NO_FATAL_FAILURE(WriteOtherScore(first, second, &sampleHighest));
    const SavedFonts before = FontsOf(first, SerifFontName());
    ASSERT_FALSE(before.serifName.empty());
    ASSERT_GE(before.serif, 1) << before.serifName;
    // The other score lacks the serif font, which the program adds to it
    // when it opens it: past the last of the sample's fonts.
    const SavedFonts other = FontsOf(second, SerifFontName());
    ASSERT_LT(other.serif, 0) << "the other score has no " << other.serifName;
    ASSERT_GT(other.highest, before.highest);

    // Both opened; the second one's window is in front.
    ASSERT_TRUE(StartProgram({first.string(), second.string()}));
    ASSERT_FALSE(WaitFor("both scores opened", [this](const Report& r) {
                     return r.First("cell") && ProgramOutput().find("Score B.stv: opened") != std::string::npos;
                 }).Empty())
        << ProgramOutput();
    Screenshot("both-open");

    // The second one closed (File > Close, its changes not kept): the first
    // one's window comes to the front.
    Menu({"File", "Close"});
    const Report closing = WaitFor("the second score closed or a question", [](const Report& r) {
        return ScoreWindows(r).size() == 1 || !r.OtherTopWindows().empty();
    });
    ASSERT_FALSE(closing.Empty());
    for (const ReportLine* top : closing.OtherTopWindows())
        ASSERT_TRUE(PressButton(top->Get("hwnd"), "No"));
    const Report first_again = WaitFor("only the first score's window", [](const Report& r) {
        return ScoreWindows(r).size() == 1 && r.OtherTopWindows().empty() && r.First("cell");
    });
    ASSERT_FALSE(first_again.Empty());
    Screenshot("first-again");

    // A chord above the first note of measure 1.
    const Report typed = TypeAChord();
    ASSERT_FALSE(typed.Empty());
    Screenshot("chord-typed");

    // Its context menu, from a right click on the chord's corner: Delete,
    // Edit Fretboard..., Fretboard Style...
    const Rect corner = typed.First("chord", kFirstSymbol)->Place();
    MakeAFretboardStyleFromTheChordAt(typed.MainWindow()->Get("hwnd"), corner, true);
    if (HasFatalFailure())
        return;

    ASSERT_TRUE(Save(first));
    EXPECT_EQ(Quit(), 0) << ProgramOutput();

    // The saved sample: one style more than it had, whose numbers name the
    // sample's own serif font.
    const SavedFonts after = FontsOf(first, SerifFontName());
    ASSERT_EQ(after.styles.size(), before.styles.size() + 1);
    EXPECT_EQ(after.serif, before.serif);
    // Opening, typing and saving may add fonts the sample names (its texts'
    // faces, its marking categories'); none of the other score's fonts
    // reaches it, and its serif font stays one.
    int serifs = 0;
    for (size_t i = 0; i < after.tableNames.size(); ++i) {
        EXPECT_EQ(after.tableNames[i].rfind("Cambrel Text", 0), std::string::npos)
            << "font " << i + 1 << " came from the other score: " << after.tableNames[i];
        serifs += after.tableNames[i] == before.serifName ? 1 : 0;
    }
    EXPECT_EQ(serifs, 1) << "the serif font once in the sample's table";
    for (size_t i = 0; i < before.tableNames.size(); ++i)
        EXPECT_EQ(after.tableNames[i], before.tableNames[i]) << "font " << i + 1 << " kept its name";
    const SavedStyle& made = after.styles.back();
    EXPECT_EQ(made.fretNumberFont, before.serif);
    EXPECT_EQ(made.fingeringFont, before.serif);
    EXPECT_EQ(after.styleFontNames[after.styleFontNames.size() - 2], before.serifName) << "the fret numbers' font";
    EXPECT_EQ(after.styleFontNames.back(), before.serifName) << "the fingering's font";
}

// What a square of the main window shows (the square in the window's
// terms): the pixels of its one-pixel outline that are black, and those
// inside it that are neither white nor black (the selection colour).
struct SquarePixels {
    int outline = 0;
    int outlineBlack = 0;
    int inside = 0;
    int filled = 0;
};

SquarePixels PixelsOf(const StvScreenImage& picture, const Rect& square)
{
    SquarePixels pixels;
    for (int y = square.top; y < square.bottom; ++y)
        for (int x = square.left; x < square.right; ++x) {
            if (x < 0 || y < 0 || x >= picture.width || y >= picture.height)
                continue;
            const uint32_t pixel = picture.At(x, y);
            if (x == square.left || y == square.top || x == square.right - 1 || y == square.bottom - 1) {
                ++pixels.outline;
                pixels.outlineBlack += pixel == 0u ? 1 : 0;
            } else {
                ++pixels.inside;
                pixels.filled += pixel != 0xFFFFFFu && pixel != 0u ? 1 : 0;
            }
        }
    return pixels;
}

// A chord is typed, clicked and so selected: its square shows in the
// selection colour by the chord. A fretboard style is made for it and the
// score saved: the saved font table holds the fonts it held, and any font
// it gained is one the score names.
TEST_P(ChordMenuJourney, ASelectedChordShowsItsSquareAndTheSaveAddsNoFontTheScoreDoesNotName)
{
    const fs::path score = CopyOfSampleScore();
    const SavedFonts before = FontsOf(score, SerifFontName());
    ASSERT_GE(before.highest, 1);
    ASSERT_TRUE(StartProgram({score.string()}));
    const Report typed = TypeAChord("C7");
    ASSERT_FALSE(typed.Empty());
    const ReportLine* symbol = typed.First("chord", kFirstSymbol);
    ASSERT_NE(symbol, nullptr);
    EXPECT_EQ(symbol->Get("marked"), "0");
    // The square is a handle the view shows, not a hidden one.
    EXPECT_NE(typed.First("handle", {{"kind", std::to_string(kChordItemKind)}, {"rect", symbol->Get("rect")}}),
              nullptr)
        << "the chord's square is drawn";
    // The main window as the screen shows it now: what its square shows.
    const auto squareNow = [this](const Report& r, SquarePixels* out) {
        const ReportLine* chord = r.First("chord", kFirstSymbol);
        StvScreenImage picture;
        if (!chord || !r.MainWindow() ||
            !StvCaptureXWindow(display_.c_str(), std::strtoul(r.MainWindow()->Get("xid").c_str(), nullptr, 10),
                               &picture))
            return false;
        *out = PixelsOf(picture, chord->Place());
        return out->inside > 0;
    };
    SquarePixels white;
    EXPECT_FALSE(WaitFor("the chord's square drawn, white with a black outline", [&](const Report& r) {
                     return squareNow(r, &white) && white.outlineBlack > white.outline * 3 / 4 &&
                            white.filled < white.inside / 4;
                 }).Empty())
        << white.outlineBlack << " of " << white.outline << " outline pixels black, " << white.filled << " of "
        << white.inside << " filled";
    Screenshot("chord-typed");

    const Rect square = symbol->Place();
    ClickAt(typed.MainWindow()->Get("hwnd"), square.CentreX(), square.CentreY());
    SquarePixels filled;
    const Report selected = WaitFor("the chord selected and its square filled", [&](const Report& r) {
        const ReportLine* chord = r.First("chord", kFirstSymbol);
        return chord && chord->Get("marked") == "1" && squareNow(r, &filled) &&
               filled.filled > filled.inside * 3 / 4 && filled.outlineBlack > filled.outline * 3 / 4;
    });
    ASSERT_FALSE(selected.Empty()) << filled.filled << " of " << filled.inside << " filled";
    Screenshot("chord-selected");
    const Rect now = selected.First("chord", kFirstSymbol)->Place();

    // Its context menu: Fretboard Style..., New, OK; then the score saved.
    MakeAFretboardStyleFromTheChordAt(selected.MainWindow()->Get("hwnd"), now);
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(Save(score));
    EXPECT_EQ(Quit(), 0) << ProgramOutput();

    const SavedFonts after = FontsOf(score, SerifFontName());
    ASSERT_EQ(after.styles.size(), before.styles.size() + 1) << "the style was made and saved";
    for (size_t i = 0; i < before.tableNames.size() && i < after.tableNames.size(); ++i)
        EXPECT_EQ(after.tableNames[i], before.tableNames[i]) << "font " << i + 1 << " kept";
    // A font the table gained is one a record of the score names (the
    // sample's title names its face in its text, which the drawn page
    // numbers), never one only the program's own windows draw with.
    journey::SavedScore saved(score);
    ASSERT_TRUE(saved.Opened()) << saved.Status();
    saved.MakeCurrent();
    for (int16_t font = int16_t(before.highest + 1); font <= after.highest; ++font) {
        if (!FontExists(font))
            continue;
        bool named = IsFontInUse(font);
        for (const SavedStyle& style : after.styles)
            named = named || style.fretNumberFont == font || style.fingeringFont == font;
        EXPECT_TRUE(named) << "font " << font << " (" << FontName(font) << ") was added, and nothing names it";
    }
}

struct PlacedChord {
    bool found = false;
    int32_t position = 0;
    int32_t across = 0;  // from the position, horizontally
    int32_t up = 0;      // from the baseline
    int count = 0;       // the chords of the measure
};

PlacedChord FirstChordOf(const fs::path& path)
{
    journey::SavedScore saved(path);
    EXPECT_TRUE(saved.Opened()) << saved.Status();
    PlacedChord placed;
    if (!saved.Opened())
        return placed;
    saved.MakeCurrent();
    ChordAssign chord;
    placed.found = chord.Load(1, 1, 0);
    placed.position = chord.horzDav;
    placed.across = chord.posadd;
    placed.up = chord.lineadd;
    ChordAssign other;
    while (other.Load(1, 1, int16_t(placed.count)))
        ++placed.count;
    return placed;
}

// A chord typed in the current view is dragged there at once, right and up:
// the saved chord stands where it was dropped, and undo puts it back.
TEST_P(ChordMenuJourney, AChordJustTypedIsDraggedInTheSameView)
{
    const fs::path score = CopyOfSampleScore();
    ASSERT_TRUE(StartProgram({score.string()}));
    const Report typed = TypeAChord();
    ASSERT_FALSE(typed.Empty());
    ASSERT_TRUE(Save(score));
    const PlacedChord before = FirstChordOf(score);
    ASSERT_TRUE(before.found);

    const Rect corner = typed.First("chord", kFirstSymbol)->Place();
    constexpr int kRight = 60;
    constexpr int kUp = 30;
    const std::string step = journey::EditStepText(typed, "undo");
    DragAt(typed.MainWindow()->Get("hwnd"), corner.CentreX(), corner.CentreY(), corner.CentreX() + kRight,
           corner.CentreY() - kUp);
    const Report moved =
        WaitFor("the drag's undo step", [&](const Report& r) { return journey::EditStepText(r, "undo") != step; });
    ASSERT_FALSE(moved.Empty());
    Screenshot("dragged");
    ASSERT_TRUE(Save(score));
    const PlacedChord after = FirstChordOf(score);
    ASSERT_TRUE(after.found) << "the dragged chord is kept";
    EXPECT_EQ(after.count, 1) << "moved, not copied";
    Screenshot("dragged-saved");
    EXPECT_GT(after.up, before.up) << "raised";
    EXPECT_NE(after.position + after.across, before.position + before.across) << "moved across";

    Key("ctrl+z");
    WaitFor("the drag undone", [&](const Report& r) { return journey::EditStepText(r, "undo") == step; });
    ASSERT_TRUE(Save(score));
    const PlacedChord undone = FirstChordOf(score);
    EXPECT_EQ(undone.position, before.position);
    EXPECT_EQ(undone.across, before.across);
    EXPECT_EQ(undone.up, before.up);
    EXPECT_EQ(Quit(), 0) << ProgramOutput();
}

// The main window as the screen shows it now.
bool MainWindowPicture(const std::string& display, const Report& r, StvScreenImage* picture)
{
    return r.MainWindow() &&
           StvCaptureXWindow(display.c_str(), std::strtoul(r.MainWindow()->Get("xid").c_str(), nullptr, 10), picture);
}

int GreyOf(uint32_t pixel)
{
    return int(((pixel >> 16) & 0xFF) + ((pixel >> 8) & 0xFF) + (pixel & 0xFF)) / 3;
}

// The box of the dark pixels around a square's centre that are not the
// square itself: the ink of the symbol the square stands for, which starts
// at the square (the symbol's corner) and goes right and down from it. The
// box reaches as far as a short chord does at the view's size.
Rect InkAtSquare(const StvScreenImage& picture, const Rect& square, double size)
{
    const int cx = square.CentreX();
    const int cy = square.CentreY();
    Rect ink{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    for (int y = cy - int(8 * size); y <= cy + int(25 * size); ++y)
        for (int x = cx - int(8 * size); x <= cx + int(30 * size); ++x) {
            if (x < 0 || y < 0 || x >= picture.width || y >= picture.height)
                continue;
            if (x >= square.left - 1 && x <= square.right && y >= square.top - 1 && y <= square.bottom)
                continue;
            if (GreyOf(picture.At(x, y)) >= 128)
                continue;
            ink.left = std::min(ink.left, x);
            ink.top = std::min(ink.top, y);
            ink.right = std::max(ink.right, x + 1);
            ink.bottom = std::max(ink.bottom, y + 1);
        }
    return ink.left == INT32_MAX ? Rect{} : ink;
}

// Where the square of the first chord stands against its symbol's ink: the
// ink's corner less the square's centre (the symbol's drawn corner, whose
// box takes the font's room above the letter).
struct SquareOnInk {
    bool found = false;
    int across = 0;
    int down = 0;
};

SquareOnInk SquareAgainstInk(const std::string& display, const Report& r, double size,
                             const std::map<std::string, std::string>& which = kFirstSymbol)
{
    SquareOnInk placed;
    const ReportLine* chord = r.First("chord", which);
    StvScreenImage picture;
    if (!chord || !MainWindowPicture(display, r, &picture))
        return placed;
    const Rect square = chord->Place();
    const Rect ink = InkAtSquare(picture, square, size);
    if (ink.Empty())
        return placed;
    placed.found = true;
    placed.across = ink.left - square.CentreX();
    placed.down = ink.top - square.CentreY();
    return placed;
}

bool OnTheInk(const SquareOnInk& placed, double size)
{
    return placed.found && placed.across >= -3 && placed.across <= 3 * size + 1 && placed.down >= -2 &&
           placed.down <= 5 * size + 1;
}

// The chord tool chosen from its palette button: the strip it shows at the
// left of the view for the chord baseline stands on the desk beside the
// page, not as a panel of paper at the window's edge over the page. A chord
// typed then shows its square on the corner of its symbol's ink, at 100 %
// and again at 200 %.
TEST_P(ChordMenuJourney, TheSquareStandsOnTheSymbolAtTwoSizesAndTheBaselineStripStaysOffThePage)
{
    const fs::path score = CopyOfSampleScore();
    ASSERT_TRUE(StartProgram({score.string()}));
    const Report before = WaitFor("the view and the palette, the window placed", [this](const Report& r) {
        return r.First("view") && r.Button(kChordTool) && r.First("cell") && MainWindowPlaced(r);
    });
    ASSERT_FALSE(before.Empty());
    ClickButton(kChordTool);
    const Report chosen = WaitFor("the chord tool and its baseline strip", [](const Report& r) {
        return r.CurrentTool() == kChordTool && r.First("child", {{"class", "StvBase"}});
    });
    ASSERT_FALSE(chosen.Empty());
    Screenshot("chord-tool-chosen");
    const Rect strip = chosen.First("child", {{"class", "StvBase"}})->Place();
    const Rect view = chosen.First("view")->Place();
    StvScreenImage picture;
    ASSERT_TRUE(MainWindowPicture(display_, chosen, &picture));
    // The page's left edge on a row above the strip: the first pixel from
    // the view's left that is not the desk's grey.
    const uint32_t desk = picture.At(view.left + 1, strip.top - 3);
    int pageLeft = view.left;
    while (pageLeft < view.right && picture.At(pageLeft, strip.top - 3) == desk)
        ++pageLeft;
    ASSERT_GT(pageLeft, view.left) << "the page stands right of the desk";
    EXPECT_LE(strip.right, pageLeft) << "the strip stands left of the page, not over it";
    EXPECT_GE(strip.left, view.left);
    int paper = 0;
    int area = 0;
    for (int y = strip.top; y < strip.bottom; ++y)
        for (int x = strip.left; x < strip.right; ++x, ++area)
            paper += picture.At(x, y) == 0xFFFFFFu ? 1 : 0;
    EXPECT_LT(paper, area / 10) << "no white panel: " << paper << " of " << area << " pixels of the strip are white";

    const Report typed = TypeAChord();
    ASSERT_FALSE(typed.Empty());
    SquareOnInk at100;
    const Report shown100 = WaitFor("the square on its symbol at 100 %", [&](const Report& r) {
        at100 = SquareAgainstInk(display_, r, 1.0);
        return OnTheInk(at100, 1.0);
    });
    EXPECT_FALSE(shown100.Empty()) << "the ink " << (at100.found ? "" : "not found ") << at100.across
                                   << " across and " << at100.down << " down from the square's centre";
    Screenshot("square-at-100");

    Key("ctrl+2");
    const Rect square100 = typed.First("chord", kFirstSymbol)->Place();
    SquareOnInk at200;
    const Report shown200 = WaitFor("the square on its symbol at 200 %", [&](const Report& r) {
        const ReportLine* v = r.First("view");
        const ReportLine* chord = r.First("chord", kFirstSymbol);
        if (!v || v->Get("zoom") != "200" || !chord || chord->Get("rect") == typed.First("chord", kFirstSymbol)->Get("rect"))
            return false;
        at200 = SquareAgainstInk(display_, r, 2.0);
        return OnTheInk(at200, 2.0);
    });
    EXPECT_FALSE(shown200.Empty()) << "the ink " << (at200.found ? "" : "not found ") << at200.across
                                   << " across and " << at200.down << " down from the square's centre (at 100 % "
                                   << square100.left << "," << square100.top << ")";
    Screenshot("square-at-200");
    EXPECT_EQ(Quit(), 0) << ProgramOutput();
}

// At 200 % the chord tool takes a click where the user points: a click
// above the first note of measure 1 opens the chord field by that note and
// the chord typed there goes into measure 1; its square dragged 40 pixels
// to the right moves it 20 page units, as far as the mouse went on the
// page, and leaves it in measure 1.
TEST_P(ChordMenuJourney, AtTwiceTheSizeAClickAndADragLandWhereTheUserPoints)
{
    const fs::path score = CopyOfSampleScore();
    ASSERT_TRUE(StartProgram({score.string()}));
    ASSERT_FALSE(WaitFor("the view, the window placed", [this](const Report& r) {
                     return r.First("view") && r.First("cell") && MainWindowPlaced(r);
                 }).Empty());
    Menu({"Tools", "Chord"});
    ASSERT_FALSE(WaitFor("the chord tool", [](const Report& r) { return r.CurrentTool() == kChordTool; }).Empty());
    const Report at100 = CurrentReport();
    ASSERT_FALSE(at100.Entries(1, 1).empty());
    const Rect note100 = at100.Entries(1, 1).front()->Place();
    Key("ctrl+2");
    // The first note drawn twice as wide as at 100 %: the view is drawn at
    // 200 %, and the staff measure reported where that note stands.
    const Report zoomed = WaitFor("the view at 200 %", [&](const Report& r) {
        const ReportLine* v = r.First("view");
        const auto entries = r.Entries(1, 1);
        return v && v->Get("zoom") == "200" && !entries.empty() &&
               entries.front()->Place().Width() >= 2 * note100.Width() - 2;
    });
    ASSERT_FALSE(zoomed.Empty());
    const Rect note = zoomed.Entries(1, 1).front()->Place();
    Rect cell;
    ASSERT_TRUE(zoomed.CellPlace(1, 1, &cell));
    EXPECT_GE(note.CentreX(), cell.left) << "the staff measure reported where it is drawn";
    EXPECT_LE(note.CentreX(), cell.right);
    EXPECT_LT(cell.top, note.bottom);
    EXPECT_GT(cell.bottom, note.top);
    Screenshot("at-200");

    // A click a staff's height above the note's staff, over the note.
    const int clickX = note.CentreX();
    const int clickY = cell.top - cell.Height();
    ClickAt(zoomed.MainWindow()->Get("hwnd"), clickX, clickY);
    const Report open = WaitFor("the chord field's caret", [](const Report& r) { return r.First("caret") != nullptr; });
    ASSERT_FALSE(open.Empty());
    Screenshot("field-at-200");
    const Rect caret = open.First("caret")->Place();
    const Rect view = open.First("view")->Place();
    EXPECT_TRUE(caret.left >= view.left && caret.left < view.right && caret.top >= view.top && caret.top < view.bottom)
        << "the field in the view: caret at " << caret.left << "," << caret.top;
    EXPECT_LE(std::abs(caret.left - clickX), 3 * note.Width()) << "by the note, across";
    EXPECT_LE(std::abs(caret.top - clickY), 2 * cell.Height()) << "by the click, down";
    TypeAtCaret("D");
    Key("Return");
    const Report typed = WaitFor("the chord entered", [](const Report& r) {
        const ReportLine* undo = r.First("undo");
        return r.First("caret") == nullptr && undo && undo->Get("available") == "1" && r.First("chord", kFirstSymbol);
    });
    ASSERT_FALSE(typed.Empty()) << "a chord in measure 1";
    Screenshot("typed-at-200");
    ASSERT_TRUE(Save(score));
    const PlacedChord before = FirstChordOf(score);
    ASSERT_TRUE(before.found) << "the chord saved in measure 1";
    EXPECT_EQ(before.count, 1);
    EXPECT_EQ(before.position, 0) << "at the first note";

    // The square dragged 40 pixels to the right, at 200 % and then, the
    // drag undone, at 100 %. Where the drop falls the chord takes the
    // nearest beat and keeps the rest as its offset, so the square ends
    // where the mouse went less what its corner stands off its offset: the
    // same page distance at both sizes. 40 pixels are 20 page units at
    // 200 % and 40 at 100 %, so the square goes 20 units less far at 200 %.
    constexpr int kRight = 40;
    const auto dragSquare = [&](const Report& from, const std::string& zoom) {
        const Rect square = from.First("chord", kFirstSymbol)->Place();
        const std::string step = journey::EditStepText(from, "undo");
        DragAt(from.MainWindow()->Get("hwnd"), square.CentreX(), square.CentreY(), square.CentreX() + kRight,
               square.CentreY());
        const Report moved = WaitFor("the drag's undo step at " + zoom + " %", [&](const Report& r) {
            const ReportLine* chord = r.First("chord", kFirstSymbol);
            return journey::EditStepText(r, "undo") != step && chord && chord->Place().left != square.left;
        });
        EXPECT_FALSE(moved.Empty());
        const ReportLine* chord = moved.First("chord", kFirstSymbol);
        return chord ? chord->Place().left - square.left : INT32_MIN;
    };
    const int moved200 = dragSquare(typed, "200");
    Screenshot("dragged-at-200");
    ASSERT_TRUE(Save(score));
    const PlacedChord after = FirstChordOf(score);
    ASSERT_TRUE(after.found) << "still in measure 1";
    EXPECT_EQ(after.count, 1) << "moved, not copied";
    EXPECT_EQ(after.up, before.up) << "not raised or lowered";

    const Report dropped = CurrentReport();
    Key("ctrl+z");
    ASSERT_FALSE(WaitFor("the drag undone", [&](const Report& r) {
                     return journey::EditStepText(r, "undo") == journey::EditStepText(typed, "undo");
                 }).Empty());
    Key("ctrl+1");
    const Report at100again = WaitFor("the view at 100 %", [&](const Report& r) {
        const ReportLine* v = r.First("view");
        const ReportLine* chord = r.First("chord", kFirstSymbol);
        return v && v->Get("zoom") == "100" && chord && dropped.First("chord", kFirstSymbol) &&
               chord->Place().left < dropped.First("chord", kFirstSymbol)->Place().left - kRight;
    });
    ASSERT_FALSE(at100again.Empty());
    const int moved100 = dragSquare(at100again, "100");
    Screenshot("dragged-at-100");
    ASSERT_TRUE(moved200 != INT32_MIN && moved100 != INT32_MIN);
    // Page units: the square's move at 200 % is twice its page distance.
    EXPECT_NEAR(moved100 - moved200 / 2.0, kRight / 2, 1.5)
        << "the square went " << moved200 << " pixels at 200 % and " << moved100 << " at 100 %";
    ASSERT_TRUE(Save(score));
    const PlacedChord saved100 = FirstChordOf(score);
    ASSERT_TRUE(saved100.found) << "still in measure 1 after the drag at 100 %";
    EXPECT_EQ(saved100.count, 1);
    EXPECT_EQ(Quit(), 0) << ProgramOutput();
}

// A score of four pages, its last page shown from the page bar, then the
// chord tool: its baseline strip stands beside that page's first staff, on
// the desk, and a chord typed above that staff's first note shows its square
// on the corner of its ink there too.
TEST_P(ChordMenuJourney, OnAPageFarFromTheFirstTheSquareAndTheStripStandWithTheirStaff)
{
    const fs::path score = WorkFolder() / "four-pages.stv";
    stvtest::SpawnedProgram writer = stvtest::SpawnProgram(
        (ProgramPath().parent_path() / "sample_score_writer").string(),
        {(SourceFolder() / "fonts" / "annotations" / "Cambrel.fan").string(), score.string(), "8"},
        stvtest::EnvironmentWithout({"DISPLAY="}), ProgramPath().parent_path());
    ASSERT_GT(writer.pid, 0);
    ASSERT_EQ(stvtest::WaitForExit(writer.pid, kWaitMs), 0);
    stvtest::EndSpawnedProgram(writer);

    ASSERT_TRUE(StartProgram({score.string()}));
    constexpr int kLastPageButton = 1018;
    // A click counts from where the window stands: a window manager places
    // and sizes it after it is shown, so the wait is for the X server to
    // show it where the report says, with the view holding the keyboard.
    const Report opened = WaitFor("the score's pages and the page bar, the window placed", [this](const Report& r) {
        const ReportLine* view = r.First("view");
        const ReportLine* focus = r.First("focus");
        return view && view->Int("pages") >= 3 && r.First("child", {{"id", std::to_string(kLastPageButton)}}) &&
               focus && focus->Get("hwnd") == view->Get("hwnd") && MainWindowPlaced(r);
    });
    ASSERT_FALSE(opened.Empty());
    const int last = opened.First("view")->Int("pages");
    const Rect button = opened.First("child", {{"id", std::to_string(kLastPageButton)}})->Place();
    ClickAt(opened.MainWindow()->Get("hwnd"), button.CentreX(), button.CentreY());
    const Report onLast = WaitFor("the last page drawn", [last](const Report& r) {
        const ReportLine* view = r.First("view");
        const auto cells = r.All("cell", {{"staff", "1"}});
        return view && view->Int("page") == last && !cells.empty() && cells.front()->Int("page") == last;
    });
    ASSERT_FALSE(onLast.Empty());
    // The page's first measure of staff 1: the lowest number drawn.
    int first = INT32_MAX;
    for (const ReportLine* cell : onLast.All("cell", {{"staff", "1"}}))
        first = std::min(first, cell->Int("measure"));
    ASSERT_LT(first, INT32_MAX);
    ASSERT_GT(first, 1) << "a page far from the first";

    ClickButton(kChordTool);
    const Report chosen = WaitFor("the chord tool and its baseline strip", [](const Report& r) {
        return r.CurrentTool() == kChordTool && r.First("child", {{"class", "StvBase"}});
    });
    ASSERT_FALSE(chosen.Empty());
    Rect cell;
    ASSERT_TRUE(chosen.CellPlace(1, first, &cell));
    const Rect strip = chosen.First("child", {{"class", "StvBase"}})->Place();
    EXPECT_LE(strip.right, cell.left) << "left of the staff";
    EXPECT_LT(strip.top, cell.top) << "the strip reaches above the staff it serves";
    EXPECT_GE(strip.bottom, cell.bottom) << "and down to it";
    const auto entries = chosen.Entries(1, first);
    ASSERT_FALSE(entries.empty());
    ClickAt(chosen.MainWindow()->Get("hwnd"), entries.front()->Place().CentreX(), cell.top - cell.Height() / 2);
    ASSERT_FALSE(WaitFor("the chord field's caret", [](const Report& r) { return r.First("caret") != nullptr; }).Empty());
    TypeAtCaret("A7");
    Key("Return");
    const std::map<std::string, std::string> theChord = {
        {"staff", "1"}, {"measure", std::to_string(first)}, {"index", "0"}, {"fretboard", "0"}};
    SquareOnInk placed;
    const Report shown = WaitFor("the square on its symbol on the last page", [&](const Report& r) {
        const ReportLine* caret = r.First("caret");
        if (caret || !r.First("chord", theChord))
            return false;
        placed = SquareAgainstInk(display_, r, 1.0, theChord);
        return OnTheInk(placed, 1.0);
    });
    EXPECT_FALSE(shown.Empty()) << "the ink " << (placed.found ? "" : "not found ") << placed.across << " across and "
                                << placed.down << " down from the square's centre";
    Screenshot("square-on-the-last-page");
    EXPECT_EQ(Quit(), 0) << ProgramOutput();
}

JOURNEY_ON_BOTH_DESKTOPS(ChordMenuJourney);

}  // namespace chord_menu_journey
