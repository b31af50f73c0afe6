// A page text as a person writes one: the text tool from the Tools menu, a
// double click on the empty page below the music, a word typed there and
// typed bold, chosen in the Text menu, and the file saved while the word is
// still being typed. The printed page holds the word where it was typed, in
// a bold face; undo of the text and redo leave the file without and with it.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>

#include "journeys/journey.h"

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

class TextJourney : public journey::JourneyOnBothDesktops {};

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

JOURNEY_ON_BOTH_DESKTOPS(TextJourney);

}  // namespace text_journey
