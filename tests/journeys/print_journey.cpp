// Printing from the window as a person does: File > Print on a machine
// without a print service offers the PDF file printer, asks for the file's
// name and writes there the pages the headless print (-p) writes, with the
// same fonts embedded.
#include <algorithm>
#include <set>
#include <sstream>
#include <string>

#include "journeys/journey.h"
#include "support/outside_tools.h"
#include "support/page_ink.h"

namespace print_journey {

namespace fs = std::filesystem;

// The fonts a PDF embeds, by name without the subset tag ("Cambrel").
std::set<std::string> EmbeddedFonts(const fs::path& pdf)
{
    std::istringstream lines(CommandOutput("pdffonts '" + pdf.string() + "' 2>/dev/null"));
    std::set<std::string> fonts;
    int row = 0;
    for (std::string line; std::getline(lines, line); ++row) {
        if (row < 2 || line.empty())
            continue;
        std::string name = line.substr(0, line.find(' '));
        if (const size_t plus = name.find('+'); plus != std::string::npos)
            name = name.substr(plus + 1);
        fonts.insert(name);
    }
    return fonts;
}

// Page `page` of a PDF rendered at 50 dots per inch.
PageImage PageAt50Dpi(const fs::path& pdf, int page, const fs::path& stem)
{
    const std::string number = std::to_string(page);
    CommandOutput("pdftoppm -png -r 50 -singlefile -f " + number + " -l " + number + " '" + pdf.string() + "' '" +
                  stem.string() + "'");
    return ReadPngPage(stem.string() + ".png");
}

class PrintJourney : public journey::JourneyOnBothDesktops {
protected:
    void SetUp() override
    {
        JourneyOnBothDesktops::SetUp();
        // A machine whose print service does not answer.
        extraEnvironment_.push_back("CUPS_SERVER=" + (WorkFolder() / "no-print-service.sock").string());
    }
};

TEST_P(PrintJourney, FilePrintToAFileWritesThePagesAndFontsOfTheHeadlessPrint)
{
    const fs::path score = CopyOfSampleScore();
    ASSERT_TRUE(StartProgram({score.string()}));
    Menu({"File", "Print..."});
    const journey::ReportLine dialog = WaitForDialog("Print");
    ASSERT_FALSE(dialog.kind.empty());
    ASSERT_TRUE(PressButton(dialog.Get("hwnd"), "OK"));

    // The file printer asks where the file goes.
    const journey::ReportLine save = WaitForDialog("Save");
    ASSERT_FALSE(save.kind.empty());
    const fs::path printed = WorkFolder() / "from-the-window.pdf";
    Type(printed.string());
    Key("Return");
    const journey::Report done = WaitFor("the printed file", [&](const journey::Report& r) {
        std::error_code ignored;
        return fs::exists(printed) && fs::file_size(printed, ignored) > 0 && r.OtherTopWindows().empty();
    });
    ASSERT_FALSE(done.Empty());
    Screenshot("printed");
    EXPECT_EQ(Quit(), 0);

    const fs::path headless = PrintHeadless(score);
    ASSERT_FALSE(headless.empty());
    EXPECT_EQ(EmbeddedFonts(printed), EmbeddedFonts(headless));
    EXPECT_EQ(EmbeddedFonts(printed).count("Cambrel"), 1u);
    const int pages = PdfPageCount(headless.string());
    ASSERT_GT(pages, 0);
    EXPECT_EQ(PdfPageCount(printed.string()), pages);
    for (int page = 1; page <= pages; ++page) {
        SCOPED_TRACE("page " + std::to_string(page));
        const PageImage window = PageAt50Dpi(printed, page, OutputFolder() / ("window-" + std::to_string(page)));
        const PageImage alone = PageAt50Dpi(headless, page, OutputFolder() / ("headless-" + std::to_string(page)));
        ASSERT_GT(window.width, 0);
        EXPECT_EQ(window.width, alone.width);
        EXPECT_EQ(window.height, alone.height);
        EXPECT_TRUE(window.pixels == alone.pixels) << "the pages differ";
    }
}

JOURNEY_ON_BOTH_DESKTOPS(PrintJourney);

}  // namespace print_journey
