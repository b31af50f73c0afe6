// Texts as a person writes them with the text tool from the Tools menu.
// A page text: a double click on the empty page below the music, a word
// typed there and typed bold, chosen in the Text menu, and the file saved
// while the word is still being typed; the printed page holds the word
// where it was typed, in a bold face, and undo and redo take it away and
// bring it back. A word made bold after it was typed (all of it chosen,
// then Text > Bold) is bold throughout, and a drag of its handle moves it:
// it is saved and printed at its new place. A measure text: chosen in the
// Text menu, typed over measure 3, attached to that measure and printed
// over it.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <sstream>

#include "journeys/journey.h"
#include "velmar/text/meas_text_assign.h"

namespace text_journey {

using journey::Rect;
using journey::Report;
using journey::ReportLine;
namespace fs = std::filesystem;

constexpr int kTextTool = 33016;
constexpr char kWord[] = "Gently";

std::string Run(const std::string& command, const fs::path& out)
{
    if (std::system((command + " > '" + out.string() + "' 2>/dev/null").c_str()) != 0)
        return {};
    std::ifstream in(out);
    std::stringstream whole;
    whole << in.rdbuf();
    return whole.str();
}

struct Printed {
    bool found = false;
    double x = 0;     // the word's left, in points from the page's left
    double y = 0;     // its top, from the page's top
    double lowestMusic = 0;  // the bottom of the lowest music-font glyph
    bool bold = false;       // a bold face is among the page's fonts
};

Printed Print(const fs::path& pdf)
{
    Printed printed;
    if (pdf.empty())
        return printed;
    const std::string words = Run("pdftotext -bbox '" + pdf.string() + "' -", pdf.string() + ".html");
    const std::regex word("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"[0-9.]+\" yMax=\"([0-9.]+)\">([^<]*)</word>");
    for (auto it = std::sregex_iterator(words.begin(), words.end(), word); it != std::sregex_iterator(); ++it) {
        const std::string text = (*it)[4];
        if (text == kWord) {
            printed.found = true;
            printed.x = std::stod((*it)[1]);
            printed.y = std::stod((*it)[2]);
        } else if (!text.empty() && uint8_t(text[0]) == 0xEF) {
            printed.lowestMusic = std::max(printed.lowestMusic, std::stod((*it)[3]));
        }
    }
    const std::string fonts = Run("pdffonts '" + pdf.string() + "'", pdf.string() + ".fonts");
    printed.bold = fonts.find("Bold") != std::string::npos;
    return printed;
}

// The pieces of a printed word as the PDF's text layer holds them, each in
// its font (pdftohtml splits a word where its font changes).
struct WordPieces {
    std::string text;        // the pieces joined
    bool allBold = false;    // every piece in a bold face
    double left = 0;         // the first piece's left and top, in points
    double top = 0;
};

WordPieces PrintedPieces(const fs::path& pdf, const std::string& word)
{
    WordPieces pieces;
    if (pdf.empty())
        return pieces;
    const std::string xml = Run("pdftohtml -xml -i -stdout '" + pdf.string() + "'", pdf.string() + ".xml");
    std::map<std::string, std::string> families;
    const std::regex fontspec("<fontspec id=\"([0-9]+)\" size=\"[0-9.]+\" family=\"([^\"]*)\"");
    for (auto it = std::sregex_iterator(xml.begin(), xml.end(), fontspec); it != std::sregex_iterator(); ++it)
        families[(*it)[1]] = (*it)[2];
    // pdftohtml's page is 1.5 times the points of the PDF.
    constexpr double kPointsPerUnit = 1 / 1.5;
    // A piece's text may stand in <b> or <i>: pdftohtml's marks of the face.
    const std::regex text("<text top=\"([0-9.-]+)\" left=\"([0-9.-]+)\" width=\"[0-9.]+\" height=\"[0-9.]+\" font=\"([0-9]+)\">(.*?)</text>");
    const std::regex marks("</?[a-z]+>");
    bool bold = true;
    for (auto it = std::sregex_iterator(xml.begin(), xml.end(), text); it != std::sregex_iterator(); ++it) {
        const std::string marked = (*it)[4];
        const std::string piece = std::regex_replace(marked, marks, "");
        if (piece.empty() || word.find(piece) == std::string::npos)
            continue;
        if (pieces.text.empty()) {
            if (word.rfind(piece, 0) != 0)
                continue;
            pieces.left = std::stod((*it)[2]) * kPointsPerUnit;
            pieces.top = std::stod((*it)[1]) * kPointsPerUnit;
        }
        pieces.text += piece;
        bold = bold && (families[(*it)[3]].find("Bold") != std::string::npos || marked.find("<b>") != std::string::npos);
        if (pieces.text.size() >= word.size())
            break;
    }
    pieces.allBold = pieces.text == word && bold;
    return pieces;
}

// The printed page's points per pixel of the view: the distance between
// the upper staves of the first two systems, printed and on the screen.
double PointsPerPixel(const std::vector<journey::PrintedGlyph>& glyphs, const Report& report)
{
    const std::vector<journey::PrintedGlyph> clefs = journey::PrintedGlyphsOf(glyphs, journey::kPrintedTrebleClef);
    Rect first;
    Rect second;
    if (clefs.size() < 2 || !report.CellPlace(1, 1, &first) || !report.CellPlace(1, 5, &second) ||
        second.top == first.top)
        return 0;
    return (clefs[1].y - clefs[0].y) / double(second.top - first.top);
}

class TextJourney : public journey::JourneyOnBothDesktops {
protected:
    // Tools > Text, and a wait until it is current.
    void ChooseTextTool()
    {
        Menu({"Tools", "Text"});
        WaitFor("the text tool", [](const Report& r) { return r.CurrentTool() == kTextTool; });
    }
    // A double click at a place of the main window and the word typed into
    // the new text there.
    void TypeNewText(int x, int y, const std::string& word)
    {
        const journey::Report now = CurrentReport();
        DoubleClickAt(now.MainWindow()->Get("hwnd"), x, y);
        WaitFor("the caret in the new text", [](const Report& r) { return r.First("caret") != nullptr; });
        Type(word);
    }
    // Undo of the last step, then redo, each saved and handed to `check`
    // with whether the step is there.
    void UndoAndRedo(const fs::path& score, const std::function<void(bool)>& check)
    {
        Key("ctrl+z");
        WaitFor("the redo step", [](const Report& r) {
            const ReportLine* redo = r.First("redo");
            return redo && redo->Get("available") == "1";
        });
        ASSERT_TRUE(Save(score));
        check(false);
        Key("ctrl+y");
        WaitFor("the step redone", [](const Report& r) {
            const ReportLine* redo = r.First("redo");
            return redo && redo->Get("available") == "0";
        });
        ASSERT_TRUE(Save(score));
        check(true);
    }
};

TEST_P(TextJourney, APageTextTypedWhereTheDoubleClickWasIsPrintedThereInBold)
{
    const fs::path score = CopyOfSampleScore();
    const Printed before = Print(PrintHeadless(score));
    ASSERT_FALSE(before.found);
    ASSERT_FALSE(before.bold);
    ASSERT_TRUE(StartProgram({score.string()}));
    Menu({"Tools", "Text"});
    WaitFor("the text tool", [](const Report& r) { return r.CurrentTool() == kTextTool; });
    // Below the last system, under the start of measure 5.
    const Report report = CurrentReport();
    Rect cell;
    ASSERT_TRUE(report.CellPlace(2, 5, &cell));
    const std::string main = report.MainWindow()->Get("hwnd");
    DoubleClickAt(main, cell.left + 20, cell.bottom + 150);
    WaitFor("the caret in the new text", [](const Report& r) { return r.First("caret") != nullptr; });
    // Bold from the Text menu for what is typed next, then the word.
    Menu({"Text", "Bold"});
    Type(kWord);
    Screenshot("typed");
    // Saved while the word is still being typed: the save holds it.
    ASSERT_TRUE(Save(score));

    const Printed typed = Print(PrintHeadless(score));
    ASSERT_TRUE(typed.found) << "the word is printed";
    EXPECT_GT(typed.y, before.lowestMusic) << "below the music, where it was typed";
    EXPECT_TRUE(typed.bold);

    // The text typed is one step once its session ends (as the save ended
    // it): undo takes the word away, redo brings it back, bold.
    Key("ctrl+z");
    WaitFor("the text's redo step", [](const Report& r) {
        const ReportLine* redo = r.First("redo");
        return redo && redo->Get("available") == "1";
    });
    ASSERT_TRUE(Save(score));
    const Printed undone = Print(PrintHeadless(score));
    EXPECT_FALSE(undone.found);
    EXPECT_FALSE(undone.bold);
    Key("ctrl+y");
    WaitFor("the text redone", [](const Report& r) {
        const ReportLine* redo = r.First("redo");
        return redo && redo->Get("available") == "0";
    });
    ASSERT_TRUE(Save(score));
    EXPECT_EQ(Quit(), 0) << ProgramOutput();
    const Printed redone = Print(PrintHeadless(score));
    EXPECT_TRUE(redone.found);
    EXPECT_TRUE(redone.bold);
    EXPECT_NEAR(redone.x, typed.x, 1.0);
    EXPECT_NEAR(redone.y, typed.y, 1.0);
}

TEST_P(TextJourney, AWordMadeBoldAfterTypingIsBoldThroughoutAndADragOfItsHandleMovesIt)
{
    constexpr char kLater[] = "Softly";
    const fs::path score = CopyOfSampleScore();
    ASSERT_TRUE(StartProgram({score.string()}));
    ChooseTextTool();
    const Report start = CurrentReport();
    Rect cell;
    ASSERT_TRUE(start.CellPlace(2, 5, &cell));
    TypeNewText(cell.left + 20, cell.bottom + 150, kLater);
    // All of the typed word chosen, then bold.
    Key("ctrl+a");
    Menu({"Text", "Bold"});
    Screenshot("bolded");
    ASSERT_TRUE(Save(score));
    const fs::path bolded = PrintHeadless(score);
    const WordPieces typed = PrintedPieces(bolded, kLater);
    EXPECT_EQ(typed.text, kLater);
    EXPECT_TRUE(typed.allBold) << "every letter of the word is bold";

    // A click on the empty page ends the typing; the text's handle shows,
    // and is dragged right and down.
    const std::string main = start.MainWindow()->Get("hwnd");
    const size_t titles = start.All("handle").size();  // the title's and the composer's
    ClickAt(main, cell.right - 40, cell.bottom + 300);
    const Report shown = WaitFor("the text's handle", [&](const Report& r) { return r.All("handle").size() > titles; });
    // The new text's handle: the lowest on the page.
    Rect handle;
    for (const ReportLine* line : shown.All("handle"))
        if (line->Place().top > handle.top)
            handle = line->Place();
    ASSERT_GT(handle.top, cell.bottom) << "below the music";
    constexpr int kRight = 120;
    constexpr int kDown = 60;
    const std::string before = journey::EditStepText(shown, "undo");
    DragAt(main, handle.CentreX(), handle.CentreY(), handle.CentreX() + kRight, handle.CentreY() + kDown);
    WaitFor("the move's undo step", [&](const Report& r) { return journey::EditStepText(r, "undo") != before; });
    Screenshot("moved");
    ASSERT_TRUE(Save(score));
    const fs::path movedPdf = PrintHeadless(score);
    const WordPieces moved = PrintedPieces(movedPdf, kLater);
    const double scale = PointsPerPixel(journey::PrintedMusicGlyphs(movedPdf), shown);
    ASSERT_GT(scale, 0);
    EXPECT_EQ(moved.text, kLater);
    EXPECT_TRUE(moved.allBold);
    EXPECT_NEAR(moved.left - typed.left, kRight * scale, 3.0) << "printed where it was dragged to";
    EXPECT_NEAR(moved.top - typed.top, kDown * scale, 3.0);

    UndoAndRedo(score, [&](bool redone) {
        const WordPieces printed = PrintedPieces(PrintHeadless(score), kLater);
        EXPECT_EQ(printed.text, kLater);
        EXPECT_NEAR(printed.left, redone ? moved.left : typed.left, 1.0) << (redone ? "redone" : "undone");
        EXPECT_NEAR(printed.top, redone ? moved.top : typed.top, 1.0);
    });
    EXPECT_EQ(Quit(), 0) << ProgramOutput();
}

TEST_P(TextJourney, AMeasureTextTypedOverMeasureThreeIsAttachedToItAndPrintedOverIt)
{
    constexpr char kOver[] = "Dolce";
    const fs::path score = CopyOfSampleScore();
    ASSERT_TRUE(StartProgram({score.string()}));
    ChooseTextTool();
    Menu({"Text", "New Texts Attach to Measures"});
    const Report start = CurrentReport();
    Rect cell;
    ASSERT_TRUE(start.CellPlace(1, 3, &cell));
    const auto entries = start.Entries(1, 3);
    ASSERT_FALSE(entries.empty());
    // Over the staff, above the measure's first note.
    const int x = entries.front()->Place().left;
    TypeNewText(x, cell.top - 3 * cell.Height() / 4, kOver);
    Screenshot("typed");
    ASSERT_TRUE(Save(score));

    const auto attachedToMeasureThree = [&]() {
        journey::SavedScore saved(score);
        EXPECT_TRUE(saved.Opened());
        saved.MakeCurrent();
        MeasTextAssign assign;
        int16_t count = 0;
        return LoadMeasTextAssign(&assign, 1, 3, 0, &count) && count == 1;
    };
    EXPECT_TRUE(attachedToMeasureThree());
    for (const int other : {1, 2, 4})
        EXPECT_FALSE([&] {
            journey::SavedScore saved(score);
            saved.MakeCurrent();
            MeasTextAssign assign;
            return LoadMeasTextAssign(&assign, 1, uint16_t(other), 0, nullptr);
        }()) << "measure " << other;

    // Printed where it was typed: the view's place carried to the page by
    // the staves' distance (the scale) and the measure's last note (a rest,
    // the rightmost character of the first system's upper staff).
    const fs::path pdf = PrintHeadless(score);
    const std::vector<journey::PrintedGlyph> glyphs = journey::PrintedMusicGlyphs(pdf);
    const double scale = PointsPerPixel(glyphs, start);
    ASSERT_GT(scale, 0);
    const std::vector<journey::PrintedGlyph> clefs = journey::PrintedGlyphsOf(glyphs, journey::kPrintedTrebleClef);
    double rightmost = 0;
    for (const journey::PrintedGlyph& glyph : glyphs)
        if (std::abs(glyph.y - clefs[0].y) < 20)
            rightmost = std::max(rightmost, glyph.x);
    const auto lastEntries = start.Entries(1, 4);
    ASSERT_FALSE(lastEntries.empty());
    const auto printedX = [&](int screenX) { return rightmost + (screenX - lastEntries.back()->Place().CentreX()) * scale; };
    const WordPieces printed = PrintedPieces(pdf, kOver);
    EXPECT_EQ(printed.text, kOver);
    EXPECT_GT(printed.left, printedX(cell.left)) << "within measure 3";
    EXPECT_LT(printed.left, printedX(cell.right));
    EXPECT_NEAR(printed.left, printedX(x), 4.0);
    EXPECT_LT(printed.top, clefs[0].y) << "over the staff";

    UndoAndRedo(score, [&](bool redone) {
        EXPECT_EQ(attachedToMeasureThree(), redone);
        EXPECT_EQ(PrintedPieces(PrintHeadless(score), kOver).text, redone ? kOver : "");
    });
    EXPECT_EQ(Quit(), 0) << ProgramOutput();
}

JOURNEY_ON_BOTH_DESKTOPS(TextJourney);

}  // namespace text_journey
