// The set-up wizard as a person sees its result: a two-staff score finished
// with 3/4, two sharps and 12 measures is saved, and the program itself
// prints it (StavioVistel -p); pdfinfo and pdftoppm read the PDF, whose
// opening bars now carry the key's sharps beside the meter, where the score
// as it was printed had none. A tempo marking of the wizard's tempo choice
// prints its text, as pdftotext reads it.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "../dialogs/fret_dialog_fixture.h"
#include "stv/wizards/setup/setup_wizard.h"
#include "stv/wizards/wizard_settings.h"
#include "support/outside_tools.h"
#include "support/page_ink.h"
#include "support/score_building.h"
#include "support/spawned_program.h"
#include "velmar/db/undo_edit.h"
#include "velmar/docfile/binary_document_writer.h"
#include "velmar/records/marking_category.h"
#include "velmar/records/mspec.h"
#include "velmar/util/app_globals.h"
#include "win32/windows.h"

namespace setup_wizard_end_to_end_test {

using namespace fret_dialog_fixture;
namespace fs = std::filesystem;

namespace {

class SetupWizardEndToEnd : public FretDialogDocument {
protected:
    void SetUp() override
    {
        FretDialogDocument::SetUp();
        char folder[] = "/tmp/stv-setup-wizard-XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        root = folder;
        for (const char* sub : {"config", "runtime", "out"})
            fs::create_directories(root / sub);
        ASSERT_TRUE(BuildTwoStaffScoreOfEightMeasures(1));
    }
    void TearDown() override
    {
        std::error_code ignored;
        fs::remove_all(root, ignored);
        FretDialogDocument::TearDown();
    }
    // The program prints the score; the PDF it wrote.
    fs::path PrintPdf(const fs::path& score)
    {
        std::vector<std::string> env =
            stvtest::EnvironmentWithout({"STV_CONFIG_HOME=", "XDG_RUNTIME_DIR=", "DISPLAY=", "STV_PRINT_DIR="});
        env.push_back("STV_CONFIG_HOME=" + (root / "config").string());
        env.push_back("XDG_RUNTIME_DIR=" + (root / "runtime").string());
        const fs::path program = fs::read_symlink("/proc/self/exe").parent_path() / "StavioVistel";
        const std::string ini = "-i" + (root / "Vistel.ini").string();
        const stvtest::HeadlessPrint run = stvtest::PrintHeadless(program, {ini, "-p", score.string()}, env, root / "out", root);
        EXPECT_EQ(run.exitCode, 0) << run.output;
        const std::string output = run.output;
        const fs::path pdf = root / "out" / (score.stem().string() + ".pdf");
        EXPECT_GE(PdfPageCount(pdf.string()), 1) << output;
        return pdf;
    }
    // The first page of the print as a picture.
    PageImage Print(const fs::path& score)
    {
        const fs::path pdf = PrintPdf(score);
        const std::string png = (root / "out" / score.stem()).string();
        CommandOutput("pdftoppm -png -r 72 -f 1 -l 1 -singlefile '" + pdf.string() + "' '" + png + "'");
        return ReadPngPage(png + ".png");
    }
    // Ink in the opening of the first system: the clef, key and meter.
    static int OpeningInk(const PageImage& page)
    {
        int top = -1, left = page.width;
        for (int y = 0; y < page.height && top < 0; ++y)
            for (int x = 0; x < page.width; ++x)
                if (page.Dark(x, y)) {
                    top = y;
                    break;
                }
        for (int y = std::max(0, top); y < std::min(page.height, top + 120); ++y)
            for (int x = 0; x < left; ++x)
                if (page.Dark(x, y)) {
                    left = x;
                    break;
                }
        int ink = 0;
        for (int y = std::max(0, top - 30); y < std::min(page.height, top + 150); ++y)
            for (int x = left + 2; x < std::min(page.width, left + 110); ++x)
                ink += page.Dark(x, y);
        return ink;
    }
    fs::path root;
};

TEST_F(SetupWizardEndToEnd, TheFinishedScorePrintsWithItsNewKeyAndMeter)
{
    const fs::path before = root / "before.stv";
    ASSERT_EQ(WriteBinaryDocumentToPath(before.c_str(), nullptr), 0);
    FretDialogSteps()[STV_WIZARD_SHEET_TEMPLATE] = [](HWND sheet) {
        HWND page = HWND(SendMessageA(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
        Click(page, kTimeSigButtonThreeFour);
        for (int i = 0; i < 2; ++i)
            SendMessageA(page, WM_VSCROLL, MAKEWPARAM(SB_LINEUP, 0), LPARAM(GetDlgItem(page, kKeyScrollItem)));
        SetDlgItemTextA(page, kScoreMeasureCount, "12");
        Click(sheet, ID_WIZFINISH);
    };
    MarkUndoHistory();
    RunSetupWizard();
    ASSERT_EQ(NewUndoSteps(), (std::vector<int32_t>{kUndoSetupWizard}));
    ASSERT_EQ(GetMeasureCount(), 12);
    const fs::path after = root / "after.stv";
    ASSERT_EQ(WriteBinaryDocumentToPath(after.c_str(), nullptr), 0);

    const PageImage was = Print(before);
    const PageImage now = Print(after);
    ASSERT_GT(was.width, 0);
    ASSERT_GT(now.width, 0);
    EXPECT_GT(OpeningInk(now), OpeningInk(was)) << "two sharps join the clef and the meter";
}

TEST_F(SetupWizardEndToEnd, TheWizardsTempoMarkingPrintsItsTextOnTheFirstPage)
{
    TempoChoice tempo;
    tempo.on = 1;
    tempo.beatsPerMinute = 72;
    StartUndoEdit(62538, 0, 0, nullptr, 0, nullptr);
    // The tempo marks' category as a new document has it, with its text font.
    TempoMarksCategory category;
    ASSERT_EQ(category.Save(kMarkingCategoryTempoMarks), kMarkingCategoryTempoMarks);
    const uint16_t id = tempo.CreateTempoMarking("Andante");
    EndUndoEdit(1, 0);
    ASSERT_NE(id, 0);
    const fs::path marked = root / "marked.stv";
    ASSERT_EQ(WriteBinaryDocumentToPath(marked.c_str(), nullptr), 0);
    const fs::path pdf = PrintPdf(marked);
    const std::string text = CommandOutput("pdftotext -f 1 -l 1 '" + pdf.string() + "' -");
    EXPECT_NE(text.find("Andante"), std::string::npos) << text;
}

}  // namespace

}  // namespace setup_wizard_end_to_end_test
