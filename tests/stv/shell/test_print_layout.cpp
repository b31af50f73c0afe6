// Printing lays the score out first. A long score written with no layout,
// with the later half of its pages missing, with empty pages after its end
// or with its pages laid out for a taller paper prints the pages its layout
// makes: each page holds the measures after the previous page's, the last
// page ends with the last measure, no page is blank, and the score prints
// the same pages as when it had no layout at all. A system of more staves
// than the page holds is reduced until every staff is on the paper. The
// real program prints (its -p switch) and poppler reads the PDF.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/outside_tools.h"
#include "support/page_ink.h"
#include "support/score_building.h"
#include "support/spawned_program.h"
#include "velmar/db/current_state.h"
#include "velmar/db/document_switching.h"
#include "velmar/docfile/binary_document_writer.h"
#include "velmar/layout/page_spec.h"
#include "velmar/layout/layout_update.h"
#include "velmar/measures/page_operations.h"
#include "velmar/options/document_options.h"
#include "velmar/options/page_format.h"
#include "velmar/util/app_globals.h"
#include "support/opened_score_state.h"

namespace print_layout_test {
namespace {

namespace fs = std::filesystem;

constexpr uint16_t kMusicFont = 1;
constexpr uint16_t kTextFont = 2;
constexpr int16_t kLastPage = 0x7FFF;

// How the stored layout of a written score differs from the one it needs.
enum class Stored {
    Nothing,           // never laid out
    HalfThePages,      // the later half of the pages is missing
    PagesAfterTheEnd,  // empty pages follow the music
    ForATallerPage,    // laid out for a page twice as tall, then the page format went back
};

struct Case {
    const char* name;
    int16_t staves;
    int16_t measures;
    int32_t staffDistance;  // VVPU
    Stored stored;
    const char* fullName = nullptr;  // every staff's
};

std::ostream& operator<<(std::ostream& out, const Case& c)
{
    return out << c.name;
}

fs::path MakeFolder(const char* stem)
{
    const char* base = std::getenv("TEST_TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp/") + stem + "-XXXXXX";
    return mkdtemp(pattern.data()) ? fs::path(pattern) : fs::path();
}

// The measure numbers printed on each page.
std::vector<std::set<int>> NumbersByPage(const fs::path& pdf, int pages)
{
    std::vector<std::set<int>> result;
    for (int page = 1; page <= pages; ++page) {
        const std::string number = std::to_string(page);
        std::istringstream words(
            CommandOutput("pdftotext -f " + number + " -l " + number + " '" + pdf.string() + "' - 2>/dev/null"));
        std::set<int> numbers;
        for (std::string word; words >> word;)
            if (std::all_of(word.begin(), word.end(), [](unsigned char c) { return std::isdigit(c) != 0; }))
                numbers.insert(std::stoi(word));
        result.push_back(numbers);
    }
    return result;
}

// Page after page the measures go on where the page before stopped; the
// last page ends with the last measure and no page is without music.
void ExpectEveryMeasureOnceInOrder(const std::vector<std::set<int>>& numbers, int measures)
{
    int next = 1;
    for (size_t page = 0; page < numbers.size(); ++page) {
        SCOPED_TRACE("page " + std::to_string(page + 1));
        ASSERT_FALSE(numbers[page].empty());
        EXPECT_EQ(*numbers[page].begin(), next);
        EXPECT_EQ(int(numbers[page].size()), *numbers[page].rbegin() - next + 1);
        next = *numbers[page].rbegin() + 1;
    }
    EXPECT_EQ(next, measures + 1);
}

// The staff lines of one printed page at 200 dots per inch: runs of rows
// dark across more than half the page.
int StaffLinesOnPage(const fs::path& pdf, int page, const fs::path& stem)
{
    const std::string number = std::to_string(page);
    CommandOutput("pdftoppm -png -r 200 -singlefile -f " + number + " -l " + number + " '" + pdf.string() + "' '" +
                  stem.string() + "'");
    const PageImage image = ReadPngPage(stem.string() + ".png");
    const std::vector<int> rows =
        PageStaffLineRows(image.width, image.height, [&image](int x, int y) { return image.Dark(x, y); });
    int lines = 0;
    for (size_t i = 0; i < rows.size(); ++i)
        lines += i == 0 || rows[i] != rows[i - 1] + 1 ? 1 : 0;
    return lines;
}

class PrintedScores : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(ResourceLibraryHandle || LoadResourceLibrary());
        root_ = MakeFolder("stv-print-layout");
        ASSERT_FALSE(root_.empty());
        for (const char* folder : {"config", "runtime"})
            fs::create_directories(root_ / folder);
        ASSERT_TRUE(stvtest::PrepareProgramSettings(root_ / "config"));
        std::copy(std::begin(DefaultFonts), std::end(DefaultFonts), std::begin(savedFonts_));
        keptAnnotations_ = GetFontAnnotations();
        keptPageFormat_ = ScorePageFormat;
        keptRecording_ = UndoRecordingState;
        UseMusicFontForEveryDefaultFont(kMusicFont);
        // The layout measures the music by the music font's annotation, as
        // the program does.
        ASSERT_TRUE(AddFontAnnotationFile((stvtest::BuiltProgram().parent_path() / "Font Annotations" /
                                           "Cambrel.fan").string()));
    }
    void TearDown() override
    {
        GetFontAnnotations().Assign(keptAnnotations_);
        std::copy(std::begin(savedFonts_), std::end(savedFonts_), std::begin(DefaultFonts));
        ScorePageFormat = keptPageFormat_;
        UndoRecordingState = keptRecording_;
        keptScoreState_.PutBack();
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }
    // The scores read and printed leave their page format, standard fonts
    // and graphics state behind; the scores written, undo recording off.
    PAGEFORMAT keptPageFormat_;
    int32_t keptRecording_ = 0;
    OpenedScoreState keptScoreState_;

    // The score of the case written to `name` with the layout it asks for.
    fs::path WriteScore(const Case& c, Stored stored, const char* name)
    {
        const int16_t kept = CurrentDocumentNumber;
        const int32_t document = NewDocument();
        if (document <= 0)
            return {};
        UndoRecordingState = kUndoRecordingDisabled;
        ScorePageFormat = PAGEFORMAT();
        bool built = BuildNumberedScore(c.staves, c.measures, c.staffDistance, kMusicFont, kTextFont, c.fullName);
        if (built && stored != Stored::Nothing) {
            if (stored == Stored::ForATallerPage) {
                ScorePageFormat.PageHeight *= 2;
                SaveDocumentOptions();
            }
            UpdateLayoutFromMeasure(true, 1, -1, false, false);
            const int16_t pages = GetPageCount();
            built = pages > 1;
            if (stored == Stored::HalfThePages) {
                for (int16_t page = int16_t(pages / 2 + 1); page <= pages; ++page)
                    DeletePageSpec(page);
            } else if (stored == Stored::PagesAfterTheEnd) {
                PageSpec empty(pages);
                empty.stavestr = 0;
                for (int16_t page = int16_t(pages + 1); page <= pages + pages / 4 + 1; ++page)
                    built = built && empty.Save(page);
            } else if (stored == Stored::ForATallerPage) {
                ScorePageFormat.PageHeight /= 2;
                SaveDocumentOptions();
                RedefinePages(kRedefineAllPages, 1, kLastPage, false);
            }
        }
        const fs::path path = root_ / name;
        const bool written = built && WriteBinaryDocumentToPath(path.string().c_str(), "page test") == 0;
        CloseDocument(int16_t(document));
        if (kept > 0)
            SetCurrentDocument(kept);
        return written ? path : fs::path();
    }

    // The PDF the program prints of the score with -p.
    fs::path Print(const fs::path& score)
    {
        std::vector<std::string> env =
            stvtest::EnvironmentWithout({"STV_CONFIG_HOME=", "XDG_RUNTIME_DIR=", "DISPLAY=", "STV_PRINT_DIR="});
        env.push_back("STV_CONFIG_HOME=" + (root_ / "config").string());
        env.push_back("XDG_RUNTIME_DIR=" + (root_ / "runtime").string());
        const fs::path out = root_ / ("printed-" + score.stem().string());
        const stvtest::HeadlessPrint run =
            stvtest::PrintHeadless(stvtest::BuiltProgram(), {"-p", score.string()}, env, out, root_);
        EXPECT_EQ(run.exitCode, 0) << run.output;
        return run.pdf;
    }

    fs::path root_;

private:
    FONTSPEC savedFonts_[kDefaultFontCount]{};
    FontAnnotationList keptAnnotations_;
};

class PrintLayout : public PrintedScores, public ::testing::WithParamInterface<Case> {};

}  // namespace
}  // namespace print_layout_test

using print_layout_test::PrintedScores;
using print_layout_test::PrintLayout;
using print_layout_test::Stored;

TEST_P(PrintLayout, EveryMeasurePrintsOnceOnThePagesTheLayoutMakes)
{
    const print_layout_test::Case& c = GetParam();
    const auto stale = WriteScore(c, c.stored, "stale.stv");
    ASSERT_FALSE(stale.empty());
    const auto pdf = Print(stale);
    ASSERT_FALSE(pdf.empty());
    const int pages = PdfPageCount(pdf.string());
    ASSERT_GT(pages, 1);

    const auto numbers = print_layout_test::NumbersByPage(pdf, pages);
    print_layout_test::ExpectEveryMeasureOnceInOrder(numbers, c.measures);

    // Every staff of a system is on the paper.
    const int lines = print_layout_test::StaffLinesOnPage(pdf, 1, root_ / "page-1");
    EXPECT_GE(lines, 5 * c.staves);
    EXPECT_EQ(lines % (5 * c.staves), 0) << lines << " staff lines";

    // The same pages as the score prints when it was never laid out.
    if (c.stored != Stored::Nothing) {
        const auto fresh = WriteScore(c, Stored::Nothing, "fresh.stv");
        ASSERT_FALSE(fresh.empty());
        const auto freshPdf = Print(fresh);
        ASSERT_FALSE(freshPdf.empty());
        EXPECT_EQ(PdfPageCount(freshPdf.string()), pages);
        EXPECT_EQ(print_layout_test::NumbersByPage(freshPdf, pages), numbers);
    }
}

INSTANTIATE_TEST_SUITE_P(
    StoredLayouts, PrintLayout,
    ::testing::Values(print_layout_test::Case{"NeverLaidOut", 4, 100, 300, Stored::Nothing},
                      print_layout_test::Case{"HalfThePagesStored", 4, 100, 300, Stored::HalfThePages},
                      print_layout_test::Case{"EmptyPagesAfterTheEnd", 10, 400, 220, Stored::PagesAfterTheEnd},
                      print_layout_test::Case{"LaidOutForATallerPage", 10, 400, 220, Stored::ForATallerPage},
                      print_layout_test::Case{"TwentyStavesTallerThanThePage", 20, 1000, 300,
                                              Stored::HalfThePages}),
    [](const ::testing::TestParamInfo<print_layout_test::Case>& info) { return std::string(info.param.name); });

TEST_F(PrintedScores, LongStaffNamesStayInsideTheLeftMargin)
{
    const print_layout_test::Case c{"Named", 4, 40, 300, Stored::Nothing, "Violoncello e contrabbasso"};
    const auto pdf = Print(WriteScore(c, c.stored, "named.stv"));
    ASSERT_FALSE(pdf.empty());
    const std::string text = CommandOutput("pdftotext -f 1 -l 1 '" + pdf.string() + "' - 2>/dev/null");
    EXPECT_NE(text.find("Violoncello e contrabbasso"), std::string::npos) << text;
    // At 72 dots per inch the left margin of half an inch is 36 pixels.
    CommandOutput("pdftoppm -png -r 72 -singlefile -f 1 -l 1 '" + pdf.string() + "' '" + (root_ / "named").string() + "'");
    const PageImage page = ReadPngPage((root_ / "named.png").string());
    ASSERT_GT(page.width, 0);
    const PageBox ink = PageDarkBox(page.width, page.height, [&page](int x, int y) { return page.Dark(x, y); });
    EXPECT_GE(ink.left, 35);
    print_layout_test::ExpectEveryMeasureOnceInOrder(
        print_layout_test::NumbersByPage(pdf, PdfPageCount(pdf.string())), c.measures);
}
