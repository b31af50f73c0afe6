// A plug-in in the running program: started on a server of the test's own
// (Xvfb) with its plug-in folder holding the test plug-in, the program shows
// the plug-in's item in its Plug-ins menu; the mouse chooses it there, and
// the plug-in raises the notes of measure 1, saves the score under a new
// name, printing it before and after. The saved file opens with the raised
// notes, and the printed PDFs, read with pdfinfo and rendered by pdftoppm,
// show the same staff with its notes in other places.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../../velmar/db/undo_edit_document.h"
#include "stv/plugins/plugin_app_services.h"
#include "support/outside_tools.h"
#include "support/page_ink.h"
#include "support/score_building.h"
#include "support/spawned_program.h"
#include "support/xvfb_server.h"
#include "velmar/db/document_switching.h"
#include "velmar/docfile/binary_document_writer.h"
#include "velmar/docload/document_open.h"
#include "velmar/entry/tgraf.h"
#include "velmar/records/mspec.h"
#include "velmar/records/staff_spec.h"
#include "velmar/layout/layout_update.h"
#include "velmar/options/document_options.h"
#include "velmar/util/velmarfile.h"
#include "win32/wingdi.h"
#include "win32/winuser.h"

namespace plugin_program_run_test {
namespace {

namespace fs = std::filesystem;

constexpr int kWaitMs = 30000;
constexpr const char kMenuText[] = "Raise Measure One";

class PlugInProgramRun : public UndoEditDocument {
protected:
    void SetUp() override
    {
        UndoEditDocument::SetUp();
        if (!stvtest::OnPath("Xvfb") || !stvtest::OnPath("xdotool") || !stvtest::OnPath("pdftoppm"))
            GTEST_SKIP() << "Xvfb, xdotool and pdftoppm are needed (scripts/deps installs them)";
        std::string pattern = (fs::temp_directory_path() / "stv-plugin-run-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root = pattern;
        for (const char* sub : {"config", "runtime", "extensions", "printed", "tmp"})
            fs::create_directories(root / sub);
        ASSERT_TRUE(stvtest::PrepareProgramSettings(root / "config"));
        fs::copy_file(STV_TEST_EXTENSION_PATH, root / "extensions" / "Raise.sxt");
        std::ofstream ini(root / "config" / "Vistel.ini");
        ini << "[Directories]\nExtensionDir=" << (root / "extensions").string() << "\n";
    }
    void TearDown() override
    {
        stvtest::EndSpawnedProgram(run);
        server.Stop();
        for (int16_t document : opened)
            CloseDocument(document);
        SetCurrentDocument(1);
        std::error_code ignored;
        if (!root.empty())
            fs::remove_all(root, ignored);
        UndoEditDocument::TearDown();
    }

    std::vector<std::string> Environment() const
    {
        std::vector<std::string> env = stvtest::EnvironmentWithout(
            {"STV_CONFIG_HOME=", "XDG_RUNTIME_DIR=", "XDG_CONFIG_HOME=", "DISPLAY=", "STV_HEADLESS=",
             "STV_PRINT_DIR=", "STV_TEST_EXTENSION_", "TMPDIR="});
        env.push_back("STV_CONFIG_HOME=" + (root / "config").string());
        env.push_back("TMPDIR=" + (root / "tmp").string());
        env.push_back("XDG_RUNTIME_DIR=" + (root / "runtime").string());
        env.push_back("DISPLAY=" + server.Display());
        env.push_back("STV_PRINT_DIR=" + (root / "printed").string());
        env.push_back("STV_TEST_EXTENSION_MENU_TEXT=" + std::string(kMenuText));
        env.push_back("STV_TEST_EXTENSION_SAVE_AS=" + (root / "raised.stv").string());
        return env;
    }

    std::vector<std::string> Xdotool(const std::vector<std::string>& args) const
    {
        return stvtest::RunXdotool(args, Environment(), root, kWaitMs);
    }

    fs::path root;
    stvtest::XvfbServer server;
    stvtest::SpawnedProgram run;
    std::vector<int16_t> opened;
};

// Where the menu bar shows a title, as the main window lays its titles out:
// each as wide as its text and 16 pixels more, from 2 pixels in.
int MenuTitleCentre(const std::vector<std::string>& before, const std::string& title)
{
    HDC dc = GetDC(nullptr);
    int x = 2;
    for (const std::string& text : before) {
        SIZE size{0, 0};
        GetTextExtentPoint32A(dc, text.c_str(), int(text.size()), &size);
        x += int(size.cx) + 16;
    }
    SIZE size{0, 0};
    GetTextExtentPoint32A(dc, title.c_str(), int(title.size()), &size);
    ReleaseDC(nullptr, dc);
    return x + (int(size.cx) + 16) / 2;
}

}  // namespace

TEST_F(PlugInProgramRun, ThePlugInsMenuItemRaisesMeasureOneSavesUnderANewNameAndPrints)
{
    // A new document with one staff in two measures, laid out: measure 1
    // holds two notes and a two-note chord, measure 2 a whole note.
    const int32_t made = NewDocument();
    ASSERT_GT(made, 0);
    opened.push_back(int16_t(made));
    ASSERT_TRUE(AddStaffToScore(1, 0, 0));
    for (int m = 1; m <= 2; ++m) {
        MSPEC measure;
        measure.ResetToDefaults();
        measure.record.measpace = 600;
        measure.record.beats = 4;
        measure.record.divBeat = 1024;
        measure.record.dispBeats = 4;
        measure.record.dispDivBeat = 1024;
        ASSERT_EQ(measure.Append(), m);
    }
    StoreScoreLayer(1, 1, {{1024, {{0}}}, {1024, {{2}}}, {2048, {{4}, {6}}}});
    StoreScoreLayer(1, 2, {{4096, {{1}}}});
    SaveDocumentOptions();
    UpdateLayout(0, 1, false, -1, false, false, false);
    const fs::path score = root / "score.stv";
    ASSERT_EQ(WriteBinaryDocumentToPath(score.c_str(), "plug-in run"), 0);

    ASSERT_TRUE(server.Start("1280x1024x24", kWaitMs)) << "Xvfb did not start";
    const fs::path program = fs::read_symlink("/proc/self/exe").parent_path() / "StavioVistel";
    run = stvtest::SpawnProgram(program.string(), {score.string()}, Environment(), root);
    ASSERT_GT(run.pid, 0);
    std::string output;
    ASSERT_TRUE(stvtest::WaitForOutput(run.output, output, "score.stv: opened", kWaitMs)) << output;
    const std::vector<std::string> found = Xdotool({"search", "--sync", "--onlyvisible", "--name", "^Stavio Vistel"});
    ASSERT_FALSE(found.empty()) << output;
    const std::string mainId = found.front();

    // The Plug-ins title follows File and Edit; its popup opens under it
    // with the plug-in's item first (items 20 pixels high after a 2-pixel
    // border).
    const int menuBar = GetSystemMetrics(SM_CYMENU);
    const int title = MenuTitleCentre({"File", "Edit"}, "Plug-ins");
    Xdotool({"mousemove", "--window", mainId, std::to_string(title), std::to_string(menuBar / 2), "click", "1"});
    std::vector<std::string> shown;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitMs);
    while (shown.size() < 2 && std::chrono::steady_clock::now() < deadline)
        shown = Xdotool({"search", "--onlyvisible", "--class", "Stavio"});
    ASSERT_GE(shown.size(), 2u) << "the Plug-ins menu did not open";
    Xdotool({"mousemove", std::to_string(title), std::to_string(menuBar + 2 + 10), "click", "1"});
    EXPECT_TRUE(stvtest::WaitForOutput(run.output, output, "printed 1", kWaitMs)) << output;
    EXPECT_NE(output.find("printed before 1"), std::string::npos) << output;
    EXPECT_NE(output.find("raised 4"), std::string::npos) << output;
    EXPECT_NE(output.find("saved 1"), std::string::npos) << output;
    stvtest::EndSpawnedProgram(run);

    // The saved score opens with measure 1 a step higher and measure 2 as
    // it was.
    const fs::path saved = root / "raised.stv";
    ASSERT_TRUE(fs::exists(saved));
    const int32_t reopened = NewDocument();
    ASSERT_GT(reopened, 0);
    opened.push_back(int16_t(reopened));
    VELMARFILE file;
    file.SetPathFrom(saved.c_str());
    int32_t kind = 0;
    ASSERT_EQ(OpenDocumentFile(nullptr, file, &kind, false, false, true), 0);
    TGRAF first;
    ASSERT_TRUE(first.LoadLayer(1, 1, 0));
    ASSERT_EQ(first.GetEntryCount(), 3);
    EXPECT_EQ(first.GetEntry(0)->notes[0].pitchWord, ScorePitchWord({1}));
    EXPECT_EQ(first.GetEntry(1)->notes[0].pitchWord, ScorePitchWord({3}));
    ASSERT_EQ(first.GetEntry(2)->noteCount, 2);
    EXPECT_EQ(first.GetEntry(2)->notes[0].pitchWord, ScorePitchWord({5}));
    EXPECT_EQ(first.GetEntry(2)->notes[1].pitchWord, ScorePitchWord({7}));
    TGRAF second;
    ASSERT_TRUE(second.LoadLayer(1, 2, 0));
    ASSERT_EQ(second.GetEntryCount(), 1);
    EXPECT_EQ(second.GetEntry(0)->notes[0].pitchWord, ScorePitchWord({1}));

    // Two prints, before and after: one page each, the same staff lines, and
    // the notes in other places.
    std::vector<fs::path> printed;
    for (const auto& entry : fs::directory_iterator(root / "printed"))
        printed.push_back(entry.path());
    ASSERT_EQ(printed.size(), 2u);
    std::vector<PageImage> pages;
    for (const fs::path& pdf : printed) {
        EXPECT_EQ(pdf.extension(), ".pdf");
        EXPECT_EQ(PdfPageCount(pdf.string()), 1) << pdf;
        const fs::path stem = root / pdf.stem();
        CommandOutput("pdftoppm -png -r 72 -f 1 -l 1 -singlefile '" + pdf.string() + "' '" + stem.string() +
                      "' 2>/dev/null");
        pages.push_back(ReadPngPage(stem.string() + ".png"));
        ASSERT_GT(pages.back().width, 0) << pdf;
    }
    const PageImage& a = pages[0];
    const PageImage& b = pages[1];
    ASSERT_EQ(a.width, b.width);
    ASSERT_EQ(a.height, b.height);
    const std::vector<int> linesA = PageStaffLineRows(a.width, a.height, [&](int x, int y) { return a.Dark(x, y); });
    const std::vector<int> linesB = PageStaffLineRows(b.width, b.height, [&](int x, int y) { return b.Dark(x, y); });
    EXPECT_EQ(linesA, linesB) << "the staff stays where it was";
    const std::vector<std::pair<int, int>> staves = PageStaves(linesA);
    ASSERT_GE(staves.size(), 1u) << "no staff on the printed page";
    EXPECT_GT(PageInkBetweenLines(a.width, staves[0], linesA, [&](int x, int y) { return a.Dark(x, y); }), 0);
    // The pixels that differ lie about the staff: the notes moved, nothing
    // else did.
    int differ = 0, nearStaff = 0;
    const int top = staves[0].first - 40, bottom = staves[0].second + 40;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            if (a.Dark(x, y) != b.Dark(x, y)) {
                ++differ;
                nearStaff += y >= top && y <= bottom ? 1 : 0;
            }
    EXPECT_GT(differ, 20) << "the raised notes show";
    EXPECT_EQ(nearStaff, differ) << "only the notes about the staff changed";
}

}  // namespace plugin_program_run_test
