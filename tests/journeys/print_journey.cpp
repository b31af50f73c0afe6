// Printing from the window as a person does: File > Print on a machine
// without a print service offers the PDF file printer, asks for the file's
// name and writes there the pages the headless print (-p) writes, with the
// same fonts embedded. On a machine whose print service (the test's own
// cupsd) has a PDF queue on Letter paper as its default, File > Print offers
// that queue; the A4 pages of the sample are told of, fitted to the paper,
// and the job arrives as the queue's PDF with the headless print's pages.
#include <algorithm>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>

#include "journeys/journey.h"
#include "support/outside_tools.h"
#include "support/page_ink.h"
#include "support/private_print_service.h"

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

// Page `page` of a PDF rendered at `dpi` dots per inch.
PageImage PageAt(const fs::path& pdf, int page, const fs::path& stem, int dpi = 50)
{
    const std::string number = std::to_string(page);
    CommandOutput("pdftoppm -png -r " + std::to_string(dpi) + " -singlefile -f " + number + " -l " + number + " '" + pdf.string() + "' '" +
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
    // The status bar says where the file went.
    const std::string said = "Printed to " + fs::canonical(printed).string();
    EXPECT_FALSE(WaitFor("the status bar's word of the file", [&](const journey::Report& r) {
        for (const journey::ReportLine* child : r.All("child", {}))
            if (child->Get("text") == said)
                return true;
        return false;
    }).Empty());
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
        const PageImage window = PageAt(printed, page, OutputFolder() / ("window-" + std::to_string(page)));
        const PageImage alone = PageAt(headless, page, OutputFolder() / ("headless-" + std::to_string(page)));
        ASSERT_GT(window.width, 0);
        EXPECT_EQ(window.width, alone.width);
        EXPECT_EQ(window.height, alone.height);
        EXPECT_TRUE(window.pixels == alone.pixels) << "the pages differ";
    }
}

JOURNEY_ON_BOTH_DESKTOPS(PrintJourney);

// The staves of a printed score are drawn once for each shape and placed:
// the PDF holds a form of a staff's lines, not four numbers for every line,
// and the page shows every staff the sample has, with its five lines.
class PrintedStavesJourney : public journey::Journey {};

TEST_F(PrintedStavesJourney, TheHeadlessPrintHoldsAStaffOnceAndShowsEveryStaff)
{
    const fs::path printed = PrintHeadless(CopyOfSampleScore());
    ASSERT_FALSE(printed.empty());
    std::ifstream in(printed, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    size_t forms = 0;
    for (size_t at = bytes.find("/Subtype /Form"); at != std::string::npos; at = bytes.find("/Subtype /Form", at + 1))
        ++forms;
    // Two grand staves: four staves of at most four shapes, placed where
    // their lines go.
    EXPECT_GE(forms, 1u);
    EXPECT_LE(forms, 4u);
    const PageImage page = PageAt(printed, 1, OutputFolder() / "staves-1", 100);
    ASSERT_GT(page.width, 0);
    const auto dark = [&page](int x, int y) { return page.Dark(x, y); };
    const std::vector<int> rows = PageStaffLineRows(page.width, page.height, dark);
    const std::vector<std::pair<int, int>> staves = PageStaves(rows);
    ASSERT_EQ(staves.size(), 4u) << "two grand staves";
    for (const auto& [top, bottom] : staves) {
        // Five lines: runs of neighbouring rows, one run a line.
        int lines = 0;
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i] >= top && rows[i] <= bottom && (i == 0 || rows[i - 1] != rows[i] - 1))
                ++lines;
        EXPECT_EQ(lines, 5) << "the staff from row " << top;
    }
}

// The text of a dialog's child window that holds `part`; empty when none.
std::string ChildTextWith(const journey::Report& report, const std::string& top, const std::string& part)
{
    for (const journey::ReportLine* child : report.All("child", {{"top", top}}))
        if (child->Get("text").find(part) != std::string::npos)
            return child->Get("text");
    return "";
}

class QueuePrintJourney : public journey::JourneyOnBothDesktops {
protected:
    void SetUp() override
    {
        JourneyOnBothDesktops::SetUp();
        if (IsSkipped())
            return;
        if (const std::string why = stvtest::PrivatePrintService::Unavailable(); !why.empty())
            GTEST_SKIP() << why;
        // Under the system's temporary folder, which the service's own user
        // can reach (the journey's folder is its owner's alone).
        const std::string failed = service_.Start(fs::temp_directory_path(), "na_letter_8.5x11in");
        ASSERT_TRUE(failed.empty()) << failed;
        extraEnvironment_.push_back("CUPS_SERVER=" + service_.Socket().string());
    }
    void TearDown() override
    {
        JourneyOnBothDesktops::TearDown();
        service_.Stop();
    }

    stvtest::PrivatePrintService service_;
};

TEST_P(QueuePrintJourney, FilePrintToTheDefaultQueueArrivesOnLetterWithThePagesOfTheHeadlessPrint)
{
    const std::string queue = stvtest::PrivatePrintService::kQueue;
    const fs::path score = CopyOfSampleScore();
    ASSERT_TRUE(StartProgram({score.string()}));
    Menu({"File", "Print..."});
    const journey::ReportLine dialog = WaitForDialog("Print");
    ASSERT_FALSE(dialog.kind.empty());
    const std::string hwnd = dialog.Get("hwnd");
    EXPECT_FALSE(WaitFor("the system's default queue offered", [&](const journey::Report& r) {
        return !ChildTextWith(r, hwnd, queue + " is the system's default printer").empty();
    }).Empty());
    Screenshot("print-dialog");
    ASSERT_TRUE(PressButton(hwnd, "OK"));

    // The sample's pages are A4, the queue's paper Letter: the warning names
    // both before anything is printed.
    const journey::ReportLine warning = WaitForDialog("Paper Size");
    ASSERT_FALSE(warning.kind.empty());
    const journey::Report told = CurrentReport();
    const std::string said = ChildTextWith(told, warning.Get("hwnd"), "but the paper is");
    EXPECT_NE(said.find("Letter"), std::string::npos) << said;
    EXPECT_NE(said.find("A4"), std::string::npos) << said;
    Screenshot("paper-warning");
    ASSERT_TRUE(PressButton(warning.Get("hwnd"), "OK"));

    const fs::path arrived = service_.ArrivedPdf();
    ASSERT_FALSE(arrived.empty()) << "nothing arrived from the queue";
    EXPECT_FALSE(WaitFor("the status bar's word of the printer", [&](const journey::Report& r) {
        const journey::ReportLine* main = r.MainWindow();
        return main && !ChildTextWith(r, main->Get("hwnd"), "Sent to the printer " + queue).empty();
    }).Empty());
    Screenshot("sent");
    EXPECT_EQ(Quit(), 0);

    const fs::path headless = PrintHeadless(score);
    ASSERT_FALSE(headless.empty());
    const std::string info = CommandOutput("pdfinfo '" + arrived.string() + "'");
    EXPECT_NE(info.find("612 x 792 pts (letter)"), std::string::npos) << info;
    EXPECT_NE(CommandOutput("pdfinfo '" + headless.string() + "'").find("(A4)"), std::string::npos);
    EXPECT_EQ(PdfPageCount(arrived.string()), PdfPageCount(headless.string()));
    // The page as it arrived (the queue draws it again, its texts as
    // shapes), for a person to look at, and its music there.
    const PageImage page = PageAt(arrived, 1, OutputFolder() / "arrived-1", 100);
    ASSERT_GT(page.width, 0);
    const auto dark = [&page](int x, int y) { return page.Dark(x, y); };
    EXPECT_GE(PageStaves(PageStaffLineRows(page.width, page.height, dark)).size(), 4u) << "two grand staves";
}

JOURNEY_ON_BOTH_DESKTOPS(QueuePrintJourney);

}  // namespace print_journey
