// A notation worksheet graded and printed: the answer key in layer 4 and a
// student's answer in layer 1 with one wrong note, graded, saved, and
// printed by the program. In the page rendered by pdftoppm the right notes
// and the rest answered by a rest are green, the missed key note yellow and
// the extra note red.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "stv/dialogs/new_document_content.h"
#include "stv/wizards/worksheet_data.h"
#include "stv/wizards/worksheet_grading.h"
#include "support/outside_tools.h"
#include "support/page_ink.h"
#include "support/score_building.h"
#include "support/spawned_program.h"
#include "velmar/db/current_state.h"
#include "velmar/db/document_switching.h"
#include "velmar/docfile/binary_document_writer.h"
#include "velmar/records/enote.h"
#include "velmar/entry/tgraf.h"
#include "velmar/entry/tgraf_save.h"
#include "velmar/records/key_spec.h"
#include "velmar/records/mspec.h"
#include "velmar/layout/layout_update.h"
#include "velmar/options/document_options.h"
#include "support/opened_score_state.h"

namespace graded_worksheet_end_to_end_test {

namespace fs = std::filesystem;

namespace {

constexpr int16_t kKeyLayer = 3;

fs::path MakeFolder(const char* stem)
{
    std::string pattern = (fs::temp_directory_path() / (std::string(stem) + "-XXXXXX")).string();
    return mkdtemp(pattern.data()) ? fs::path(pattern) : fs::path();
}

constexpr int16_t kRest = -100;

// Quarter notes at the steps (a quarter rest for kRest), as layer `layer` of
// the staff's measure.
void StoreNotes(int16_t staff, int16_t measure, int16_t layer, const std::vector<int16_t>& steps)
{
    TGRAF frame;
    for (const int16_t step : steps) {
        TENTRY entry;
        entry.notatedDuration = 1024;
        entry.flags = kEntryValid | (step == kRest ? kEntryRestAtLayerPosition : kEntryIsNote);
        if (step != kRest) {
            entry.SetNoteCount(1);
            entry.notes[0] = {ScorePitchWord({step, 0}), kNoteInUse};
        }
        frame.AppendEntryCopy(entry);
    }
    const KeySpec key(staff, measure);
    frame.SortAllNotesForKey(&key);
    frame.CalcElapsedAndDurations(0);
    SaveTGF(&frame, staff, measure, layer, nullptr, 0, false, false, 0);
}

struct ColourCounts {
    int green = 0;
    int yellow = 0;
    int red = 0;
    int rightmostRed = -1;
    int greenRightOfRed = 0;  // the rests of the second measure
};

// Pixels near each grading colour (the renderer's smoothing keeps the
// notehead's middle pure).
ColourCounts CountColours(const PageImage& page)
{
    ColourCounts counts;
    const auto green = [](int r, int g, int b) { return r < 60 && g > 100 && g < 160 && b < 60; };
    for (int y = 0; y < page.height; ++y) {
        for (int x = 0; x < page.width; ++x) {
            const uint32_t rgb = page.Pixel(x, y);
            const int r = int((rgb >> 16) & 0xFF);
            const int g = int((rgb >> 8) & 0xFF);
            const int b = int(rgb & 0xFF);
            if (green(r, g, b)) {
                ++counts.green;
            } else if (r > 220 && g > 220 && b < 60) {
                ++counts.yellow;
            } else if (r > 220 && g < 60 && b < 60) {
                ++counts.red;
                counts.rightmostRed = std::max(counts.rightmostRed, x);
            }
        }
    }
    for (int y = 0; y < page.height; ++y) {
        for (int x = counts.rightmostRed + 1; x < page.width; ++x) {
            const uint32_t rgb = page.Pixel(x, y);
            counts.greenRightOfRed += green(int((rgb >> 16) & 0xFF), int((rgb >> 8) & 0xFF), int(rgb & 0xFF)) ? 1 : 0;
        }
    }
    return counts;
}

}  // namespace

TEST(GradedWorksheetEndToEnd, APrintedGradedWorksheetShowsGreenYellowAndRedNotes)
{
    // The new score's standard fonts and the printing's graphics state go
    // back for the tests after this one.
    const ScopedOpenedScoreState keptScoreState;
    const fs::path root = MakeFolder("stv-graded-worksheet");
    ASSERT_FALSE(root.empty());
    for (const char* folder : {"config", "runtime", "out"})
        fs::create_directories(root / folder);

    const int16_t kept = CurrentDocumentNumber;
    const int32_t document = NewDocument();
    ASSERT_GT(document, 0);
    InitNewDocumentContent();
    MSPEC first;
    ASSERT_TRUE(first.Load(1));
    while (GetMeasureCount() < 2) {
        MSPEC next(first.record);
        ASSERT_GT(next.Append(), 0);
    }
    // The key: four quarters; the answer: the first three right, the last
    // one a third too high. In the second measure a rest answers a rest.
    StoreNotes(1, 1, kKeyLayer, {0, 1, 2, 3});
    StoreNotes(1, 1, 0, {0, 1, 2, 5});
    StoreNotes(1, 2, kKeyLayer, {kRest});
    StoreNotes(1, 2, 0, {kRest});
    WorksheetData settings;
    settings.question = "Write the melody you hear.";
    WriteWorksheetText(MakeWorksheetXML(settings).GetText());
    SetWorksheetDocument(true);
    SaveDocumentOptions();
    GradeWorksheet(false);
    GradingRecord grading;
    ASSERT_TRUE(LoadGradingRecord(grading));
    EXPECT_EQ(grading.correct, 4);
    EXPECT_EQ(grading.missed, 1);
    EXPECT_EQ(grading.extra, 1);
    EXPECT_EQ(grading.score, 60);
    DoUpdateLayoutCommand(false, false, false);

    const fs::path saved = root / "quiz.stv";
    ASSERT_EQ(WriteBinaryDocumentToPath(saved.string().c_str(), "quiz"), 0);
    SetWorksheetDocument(false);
    CloseDocument(int16_t(document));
    if (kept > 0)
        SetCurrentDocument(kept);

    std::vector<std::string> env =
        stvtest::EnvironmentWithout({"STV_CONFIG_HOME=", "XDG_RUNTIME_DIR=", "DISPLAY=", "STV_PRINT_DIR="});
    env.push_back("STV_CONFIG_HOME=" + (root / "config").string());
    env.push_back("XDG_RUNTIME_DIR=" + (root / "runtime").string());
    ASSERT_TRUE(stvtest::PrepareProgramSettings(root / "config"));
    const fs::path program = fs::read_symlink("/proc/self/exe").parent_path() / "StavioVistel";
    const stvtest::HeadlessPrint run = stvtest::PrintHeadless(program, {"-p", saved.string()}, env, root / "out", root);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    const std::string& output = run.output;
    const fs::path pdf = root / "out" / "quiz.pdf";
    ASSERT_TRUE(fs::exists(pdf)) << output;

    const std::string png = (root / "page").string();
    ASSERT_FALSE(CommandOutput("pdftoppm -r 150 -png -singlefile -f 1 -l 1 '" + pdf.string() + "' '" + png +
                               "' && echo ok")
                     .empty());
    const PageImage page = ReadPngPage(png + ".png");
    ASSERT_GT(page.width, 0);
    const ColourCounts counts = CountColours(page);
    EXPECT_GT(counts.green, 40) << "three right notes";
    EXPECT_GT(counts.yellow, 10) << "the missed key note";
    EXPECT_GT(counts.red, 10) << "the extra note";
    EXPECT_GT(counts.greenRightOfRed, 10) << "the rest answered by a rest";
    std::error_code ignored;
    fs::remove_all(root, ignored);
}

}  // namespace graded_worksheet_end_to_end_test
