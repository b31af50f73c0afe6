// A flute-and-piano score gets a linked piano part through its part list;
// saved and reopened by the program, the part prints its own layout (four
// measures a system, multimeasure rests) while the score keeps its systems;
// the two printed files have the page counts their layouts hold.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "stv/dialogs/new_document_content.h"
#include "support/outside_tools.h"
#include "support/score_building.h"
#include "support/spawned_program.h"
#include "velmar/db/current_state.h"
#include "velmar/db/document_switching.h"
#include "velmar/docfile/binary_document_writer.h"
#include "velmar/layout/instused.h"
#include "velmar/layout/iulist.h"
#include "velmar/records/mspec.h"
#include "velmar/layout/multi_meas_rest.h"
#include "velmar/layout/page_spec.h"
#include "velmar/layout/layout_update.h"
#include "velmar/measuredraw/freeze_measures.h"
#include "velmar/parts/new_part_preferences.h"
#include "velmar/parts/part_definition_record.h"
#include "velmar/measures/part_list_processing.h"
#include "velmar/parts/part_definitions.h"

namespace linked_part_end_to_end_test {

namespace fs = std::filesystem;

namespace {

constexpr int16_t kMeasures = 40;

fs::path MakeFolder(const char* stem)
{
    std::string pattern = (fs::temp_directory_path() / (std::string(stem) + "-XXXXXX")).string();
    return mkdtemp(pattern.data()) ? fs::path(pattern) : fs::path();
}

// The pages of the current part that hold systems.
int CountLaidOutPages()
{
    int pages = 0;
    for (int16_t page = 1;; ++page) {
        PageSpec spec;
        if (!spec.Load(page))
            break;
        if (spec.stavestr != 0 && !spec.IsBlankPage())
            ++pages;
    }
    return pages;
}

// The first measures of the frozen systems of the current part.
std::vector<int16_t> FrozenSystemStarts()
{
    std::vector<int16_t> starts;
    FreezeMeasures run(0);
    run.key = 0;
    while (run.Next())
        starts.push_back(run.key);
    return starts;
}

}  // namespace

TEST(LinkedPartEndToEnd, ANewPianoPartPrintsItsOwnLayoutWhileTheScoreKeepsItsSystems)
{
    const fs::path root = MakeFolder("stv-linked-part");
    ASSERT_FALSE(root.empty());
    for (const char* folder : {"config", "runtime", "out"})
        fs::create_directories(root / folder);
    ResetNewPartPreferences();
    SetNewPartFitMeasures(true);
    SetNewPartMeasuresPerSystem(4);
    SetNewPartCountRestAsOne(false);

    // Flute on staff 1 as a new document has it; the piano on staves 2 and 3.
    const int16_t kept = CurrentDocumentNumber;
    const int32_t document = NewDocument();
    ASSERT_GT(document, 0);
    InitNewDocumentContent();
    for (int16_t staff = 2; staff <= 3; ++staff) {
        ASSERT_TRUE(AddStaffToScore(staff, staff == 3 ? 3 : 0, 0));
        INSTUSED slot;
        slot.inst = staff;
        slot.separ = -300 * (staff - 1);
        ASSERT_TRUE(IULIST(kScoreIUList).AppendSlot(slot));
    }
    MSPEC first;
    ASSERT_TRUE(first.Load(1));
    while (GetMeasureCount() < kMeasures) {
        MSPEC next(first.record);
        ASSERT_GT(next.Append(), 0);
    }
    DoUpdateLayoutCommand(false, false, false);
    const int scorePages = CountLaidOutPages();
    ASSERT_GT(scorePages, 1) << "forty measures of three staves";

    std::vector<SCPartSpec> list;
    BuildPartSpecList(list, false);
    SCPartSpec piano;
    ASSERT_TRUE(piano.partDef.CreateNew());
    SCPartNode node;
    node.staves = {2, 3};
    piano.nodes.push_back(node);
    list.push_back(piano);
    const int16_t pianoPart = piano.partDef.partID;
    ASSERT_TRUE(ProcessPartSpecList(list, true, true, false));
    ResetNewPartPreferences();
    {
        SCPartDefinition named(pianoPart);
        ASSERT_TRUE(named.SetPartName("Piano"));
        ASSERT_TRUE(named.Save());
    }
    EXPECT_EQ(CountLaidOutPages(), scorePages) << "the score keeps its layout";
    EXPECT_TRUE(FrozenSystemStarts().empty()) << "the score's systems are not fixed";

    // The part's own layout as it stands before the save.
    SetCurrentPartID(pianoPart, false);
    EXPECT_EQ(CountInstSlots(kScoreIUList), 2);
    EXPECT_EQ(FrozenSystemStarts(), (std::vector<int16_t>{1, 5, 9, 13, 17, 21, 25, 29, 33, 37}));
    int16_t restStart = 0;
    EXPECT_TRUE(MultiMeasRest::NextStart(&restStart)) << "multimeasure rests in the part";
    const int partPages = CountLaidOutPages();
    ASSERT_GT(partPages, 0);
    SetCurrentPartID(0, false);
    EXPECT_EQ(SCPartDefinition(pianoPart).position, 1) << "the first part of the list";

    const fs::path saved = root / "duo.stv";
    ASSERT_EQ(WriteBinaryDocumentToPath(saved.string().c_str(), "duo"), 0);
    CloseDocument(int16_t(document));
    if (kept > 0)
        SetCurrentDocument(kept);

    // The program opens the saved file and prints what -p chooses: the
    // first part, the score, and a part the document does not have.
    std::vector<std::string> env =
        stvtest::EnvironmentWithout({"STV_CONFIG_HOME=", "XDG_RUNTIME_DIR=", "DISPLAY=", "STV_PRINT_DIR="});
    env.push_back("STV_CONFIG_HOME=" + (root / "config").string());
    env.push_back("XDG_RUNTIME_DIR=" + (root / "runtime").string());
    env.push_back("STV_HEADLESS=1");
    ASSERT_TRUE(stvtest::PrepareProgramSettings(root / "config"));
    const fs::path program = fs::read_symlink("/proc/self/exe").parent_path() / "StavioVistel";
    // The PDF file one run printed into its own folder, and what it said.
    auto printWith = [&](const std::string& option, const fs::path& out, int expectedExit) {
        const stvtest::HeadlessPrint run = stvtest::PrintHeadless(program, {option, saved.string()}, env, out, root,
                                                                  expectedExit == 0 ? "printed to" : "no part");
        EXPECT_EQ(run.exitCode, expectedExit) << option << ": " << run.output;
        return std::make_pair(run.pdf, run.output);
    };
    const auto [partPdf, partOutput] = printWith("-p1", root / "part", 0);
    const auto [scorePdf, scoreOutput] = printWith("-p", root / "score", 0);
    ASSERT_FALSE(partPdf.empty()) << partOutput;
    ASSERT_FALSE(scorePdf.empty()) << scoreOutput;
    EXPECT_EQ(partPdf.filename(), "duo - Piano.pdf") << "the part's job is named after the part";
    EXPECT_EQ(scorePdf.filename(), "duo.pdf");

    EXPECT_EQ(PdfPageCount(scorePdf.string()), scorePages);
    EXPECT_EQ(PdfPageCount(partPdf.string()), partPages);
    EXPECT_NE(partPages, scorePages);

    const auto [nonePdf, noneOutput] = printWith("-p2", root / "none", 1);
    EXPECT_TRUE(nonePdf.empty()) << "nothing printed for a part the document does not have";
    EXPECT_NE(noneOutput.find("no part 2 to print"), std::string::npos) << noneOutput;
    std::error_code ignored;
    fs::remove_all(root, ignored);
}

}  // namespace linked_part_end_to_end_test
