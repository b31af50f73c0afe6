// The pages of a score as pictures, as a person makes them: File > Export
// Pages in the window, its dialog answered with the name it offers, one PNG
// file per page read back for the page's size and its staff lines; and from
// a terminal, --export-pages writing EPS (rendered by Ghostscript), TIFF and
// numbered PNG files, refusing a kind it does not write and saying so when a
// file cannot be written.
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "journeys/journey.h"
#include "support/outside_tools.h"
#include "support/page_ink.h"
#include "support/spawned_program.h"

namespace page_export_journey {

namespace fs = std::filesystem;

using journey::Report;

// The staves a page picture shows: its staff lines grouped.
size_t StavesOn(const PageImage& page)
{
    const std::vector<int> rows =
        PageStaffLineRows(page.width, page.height, [&page](int x, int y) { return page.Dark(x, y); });
    return PageStaves(rows, page.height / 100).size();
}

std::string FileStart(const fs::path& path, size_t count)
{
    std::ifstream in(path, std::ios::binary);
    std::string bytes(count, '\0');
    in.read(bytes.data(), std::streamsize(count));
    bytes.resize(size_t(in.gcount()));
    return bytes;
}

// A score of two pages (the sample's waltz three times), written by the
// program's own writer as the sample score is.
// `program` the built program, `sources` the source folder.
bool WriteTwoPageScore(const fs::path& program, const fs::path& sources, const fs::path& score)
{
    stvtest::SpawnedProgram writer = stvtest::SpawnProgram(
        (program.parent_path() / "sample_score_writer").string(),
        {(sources / "fonts" / "annotations" / "Cambrel.fan").string(), score.string(), "3"},
        stvtest::EnvironmentWithout({"DISPLAY="}), program.parent_path());
    if (writer.pid <= 0)
        return false;
    const int code = stvtest::WaitForExit(writer.pid, 60000);
    stvtest::EndSpawnedProgram(writer);
    return code == 0 && fs::exists(score);
}

class PageExportJourney : public journey::JourneyOnBothDesktops {};

TEST_P(PageExportJourney, EachPageOfTheScoreBecomesAPngPictureOfItsStaves)
{
    const fs::path score = WorkFolder() / "waltz.stv";
    ASSERT_TRUE(WriteTwoPageScore(ProgramPath(), SourceFolder(), score));
    ASSERT_TRUE(StartProgram({score.string()}));
    Menu({"File", "Export Pages..."});
    const journey::ReportLine dialog = WaitForDialog("Export Pages");
    ASSERT_FALSE(dialog.kind.empty());
    Screenshot("export pages dialog");
    // PNG, every page, at 300 dots per inch as it opens; the name it offers
    // is the score's, with the page number's mark.
    ASSERT_TRUE(PressButton(dialog.Get("hwnd"), "Use the name"));
    ASSERT_TRUE(PressButton(dialog.Get("hwnd"), "OK"));
    const fs::path first = WorkFolder() / "waltz001.png";
    const fs::path second = WorkFolder() / "waltz002.png";
    const Report done = WaitFor("the two pictures", [&](const Report& r) {
        return fs::exists(first) && fs::exists(second) && r.OtherTopWindows().empty() &&
               ReadPngPage(second.string()).width > 0;
    });
    ASSERT_FALSE(done.Empty());
    Screenshot("after the export");
    EXPECT_FALSE(fs::exists(WorkFolder() / "waltz003.png"));
    for (const fs::path& picture : {first, second}) {
        const PageImage page = ReadPngPage(picture.string());
        SCOPED_TRACE(picture.string());
        // A whole page (A4 or letter) at 300 dots per inch.
        EXPECT_GE(page.width, 2400);
        EXPECT_GT(page.height, page.width);
        // Systems of the two staves, each of five lines.
        const size_t staves = StavesOn(page);
        EXPECT_GE(staves, 2u);
        EXPECT_EQ(staves % 2, 0u);
    }
    // The export changed nothing of the score: nothing to ask at the end.
    EXPECT_EQ(Quit(false), 0);
}

TEST_P(PageExportJourney, AskedForItsNameTheOnePageIsWrittenWhereThePersonSaid)
{
    const fs::path score = CopyOfSampleScore();
    ASSERT_TRUE(StartProgram({score.string()}));
    Menu({"File", "Export Pages..."});
    const journey::ReportLine options = WaitForDialog("Export Pages");
    ASSERT_FALSE(options.kind.empty());
    // "Ask for each file name" as it opens: OK brings the Save dialog.
    ASSERT_TRUE(PressButton(options.Get("hwnd"), "OK"));
    const Report save = WaitFor("the Save dialog", [&](const Report& r) {
        const journey::ReportLine* top = r.FocusTop();
        return top && top->Get("hwnd") != options.Get("hwnd") && top->Get("text") == "Export Pages";
    });
    ASSERT_FALSE(save.Empty());
    Screenshot("save dialog");
    const fs::path out = WorkFolder() / "little dance.png";
    Type(out.string());
    Key("Return");
    const Report done = WaitFor("the picture", [&](const Report& r) {
        return fs::exists(out) && r.OtherTopWindows().empty() && ReadPngPage(out.string()).width > 0;
    });
    ASSERT_FALSE(done.Empty());
    const PageImage page = ReadPngPage(out.string());
    EXPECT_GE(page.width, 2400);
    EXPECT_EQ(StavesOn(page), 4u) << "two systems of two staves";
    EXPECT_FALSE(fs::exists(WorkFolder() / "little dance001.png")) << "one page keeps the name as given";
    EXPECT_EQ(Quit(false), 0);
}

JOURNEY_ON_BOTH_DESKTOPS(PageExportJourney);

class PageExportCommandLineJourney : public journey::Journey {
protected:
    stvtest::HeadlessPrint Export(const std::vector<std::string>& args)
    {
        std::vector<std::string> env = stvtest::EnvironmentWithout(
            {"STV_CONFIG_HOME=", "XDG_RUNTIME_DIR=", "DISPLAY=", "STV_PRINT_DIR=", "STV_JOURNEY_REPORT="});
        env.push_back("STV_CONFIG_HOME=" + (WorkFolder() / "export-config").string());
        env.push_back("XDG_RUNTIME_DIR=" + (WorkFolder() / "export-runtime").string());
        std::error_code ignored;
        fs::create_directories(WorkFolder() / "export-runtime", ignored);
        stvtest::PrepareProgramSettings(WorkFolder() / "export-config");
        return stvtest::PrintHeadless(ProgramPath(), args, env, WorkFolder() / "prints", WorkFolder(),
                                      "\x01never said\x01");
    }
};

TEST_F(PageExportCommandLineJourney, ExportPagesWritesEpsTiffAndNumberedPngFilesAndSaysWhatWentWrong)
{
    const fs::path sample = CopyOfSampleScore();
    const fs::path waltz = WorkFolder() / "waltz.stv";
    ASSERT_TRUE(WriteTwoPageScore(ProgramPath(), SourceFolder(), waltz));

    // EPS of the one page, which Ghostscript renders with the score's staves.
    const fs::path eps = WorkFolder() / "sample.eps";
    stvtest::HeadlessPrint run = Export({"--export-pages", eps.string(), sample.string()});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("sample.stv: page written to " + eps.string()), std::string::npos) << run.output;
    // PostScript text, or behind the binary header of an EPS file with a preview.
    const std::string start = FileStart(eps, 10);
    EXPECT_TRUE(start == "%!PS-Adobe" || start.substr(0, 4) == "\xC5\xD0\xD3\xC6") << start;
    if (CommandOutput("gs --version 2>/dev/null").empty()) {
        ADD_FAILURE() << "Ghostscript (scripts/deps installs it) renders the EPS file";
    } else {
        const fs::path rendered = WorkFolder() / "sample-eps.png";
        ASSERT_FALSE(CommandOutput("gs -q -dSAFER -dBATCH -dNOPAUSE -dEPSCrop -r72 -sDEVICE=png16m -sOutputFile='" +
                                   rendered.string() + "' '" + eps.string() + "' && echo rendered")
                         .empty());
        const PageImage page = ReadPngPage(rendered.string());
        EXPECT_GT(page.width, 0);
        EXPECT_GE(StavesOn(page), 2u) << "the two staves of the first system";
    }

    // TIFF: a TIFF file's byte order mark and magic number.
    const fs::path tiff = WorkFolder() / "sample.tif";
    run = Export({"--export-pages", tiff.string(), sample.string()});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    const std::string mark = FileStart(tiff, 4);
    EXPECT_TRUE(mark == std::string("II*\0", 4) || mark == std::string("MM\0*", 4));

    // Two pages: a file each, numbered.
    const fs::path png = WorkFolder() / "waltz.png";
    run = Export({"--export-pages", png.string(), waltz.string()});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("2 pages written to " + (WorkFolder() / "waltz001.png").string()), std::string::npos)
        << run.output;
    EXPECT_FALSE(fs::exists(png));
    for (const char* name : {"waltz001.png", "waltz002.png"}) {
        const PageImage page = ReadPngPage((WorkFolder() / name).string());
        EXPECT_GE(page.width, 2400) << name;
        EXPECT_GE(StavesOn(page), 2u) << name;
    }

    // A kind it does not write is a usage error; a folder that is not there
    // fails with the file named.
    run = Export({"--export-pages", (WorkFolder() / "sample.pdf").string(), sample.string()});
    EXPECT_EQ(run.exitCode, 2) << run.output;
    EXPECT_NE(run.output.find("'--export-pages' writes .eps, .png, .tif or .jpg files"), std::string::npos)
        << run.output;
    const fs::path nowhere = WorkFolder() / "no such folder" / "sample.png";
    run = Export({"--export-pages", nowhere.string(), sample.string()});
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_NE(run.output.find("could not be written"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find(nowhere.string()), std::string::npos) << run.output;
    EXPECT_FALSE(fs::exists(nowhere));
}

}  // namespace page_export_journey
