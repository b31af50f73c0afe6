// A score whose title is set in a serif face: the font utilities replace the
// face by a sans face, the score is saved, opened again and printed by the
// program, and the PDF's own font list names the sans face and not the
// serif one.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "stv/dialogs/font_utilities_dialog.h"
#include "stv/dialogs/new_document_content.h"
#include "stv/ui/font_dialog_fields.h"
#include "support/outside_tools.h"
#include "support/spawned_program.h"
#include "velmar/db/current_state.h"
#include "velmar/db/document_switching.h"
#include "velmar/db/record_access_text.h"
#include "velmar/docfile/binary_document_writer.h"
#include "velmar/docload/document_open.h"
#include "velmar/text/file_info_strings.h"
#include "velmar/text/page_text_assign.h"
#include "velmar/records/text_block.h"
#include "velmar/util/app_globals.h"
#include "velmar/records/font_table.h"
#include "velmar/util/velmarfile.h"
#include "win32/windows.h"

namespace font_utilities_end_to_end_test {

namespace {

namespace fs = std::filesystem;

constexpr char kSerifFace[] = "DejaVu Serif";
constexpr char kSansFace[] = "DejaVu Sans";

// Element 0 answers the first request, the source font, and element 1 the second, the target.
// g_choice counts the answers given, so the test can check that both buttons really asked.
FONTSPEC g_chosen[2] = {};
int g_choice = 0;

bool ChooseNextFont(HWND, int16_t* font, int16_t* size, uint16_t* effects, int32_t)
{
    // A third request gets false and leaves the outputs alone, which also keeps the index inside
    // the array.
    if (g_choice >= 2)
        return false;
    *font = g_chosen[g_choice].fontId;
    *size = g_chosen[g_choice].size;
    *effects = g_chosen[g_choice].effects;
    ++g_choice;
    return true;
}

void FontUtilClick(HWND dialog, int item)
{
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(item, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, item)));
}

// What a user does: the serif face as the font to change, the sans face as
// the one to take, the change checked, OK.
void ReplaceSerifBySans(HWND dialog, int templateId, void*)
{
    // The driver is called for whatever modal dialog opens, so other templates are left without
    // any action.
    if (templateId != int(kFontUtilitiesTemplate))
        return;
    FontUtilClick(dialog, kFontUtilSourceButton);
    FontUtilClick(dialog, kFontUtilTargetButton);
    // The box gets a real click, because it has to become checked before OK; the notification
    // alone would not change its state.
    SendMessageA(GetDlgItem(dialog, kFontUtilChangeFontsCheck), BM_CLICK, 0, 0);
    FontUtilClick(dialog, IDOK);
}

// Builds a chain of three records in the order in which they refer to each other: the text, the
// block holding the text's id, and the page assignment holding the block's id. An id of 0 at
// either of the first two steps ends it with false.
bool AddTitleText(const char* caretText)
{
    const uint16_t text = CreateText(caretText, kTextBlockTextTag);
    TEXTBLOCK block(text, kTextBlockTextTag);
    block.SetAlignment(2);
    const uint16_t id = text != 0 ? block.Save(0) : 0;
    if (id == 0)
        return false;
    PageTextAssign assign;
    assign.block = int16_t(id);
    // First and last page are both 1, so the title is placed on the first page only.
    assign.SetPageRange(1, 1);
    assign.SetLeftAlign(2);
    assign.SetRightAlign(2);
    assign.SetPageEdgesHorizontally(true);
    assign.SetPageEdgesVertically(true);
    assign.SetPosition(0, 0, false);
    return assign.Save(0, 0x4000) >= 0;
}

// The caret text of the block that shows the title.
std::string TitleText()
{
    // FindTextBlock receives the previous id and returns the next one, with 0 as both start and
    // end. The step sits in the condition, so continue still moves on past a block that fails to
    // load.
    for (uint16_t id = 0; (id = FindTextBlock(id)) != 0;) {
        TEXTBLOCK block;
        if (!block.Load(id))
            continue;
        const char* text = GetTextData(block.textTag, block.textID);
        // The block is recognised by its ^title() command, which stays the same when the font name
        // beside it is replaced. The text is returned as a std::string, so the caller's copy
        // outlives the document.
        if (text && std::strstr(text, "^title()"))
            return text;
    }
    return "";
}

class FontUtilitiesEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(ResourceLibraryHandle || LoadResourceLibrary());
        AfxSetResourceHandle(ResourceLibraryHandle);
        // mkdtemp overwrites the X characters in place, so this must be a writable array and not a
        // pointer to a literal.
        char folder[] = "/tmp/stv-fontutil-XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        root = folder;
        for (const char* sub : {"config", "runtime", "out"})
            fs::create_directories(root / sub);
        // The path is a global buffer, so its full contents are kept and put back in TearDown.
        // Meanwhile it points into the temporary folder.
        std::memcpy(savedIni, ProgramIniPath, sizeof savedIni);
        const std::string ini = (root / "Vistel.ini").string();
        // Strictly less, because the copy below includes the terminating null and needs one byte
        // more than the length.
        ASSERT_LT(ini.size(), sizeof ProgramIniPath);
        std::memcpy(ProgramIniPath, ini.c_str(), ini.size() + 1);
        // The test opens and closes documents of its own, so the current one is remembered and
        // selected again afterwards if its number is positive.
        kept = CurrentDocumentNumber;
        SetFontDialogChooser(ChooseNextFont);
        StvSetModalDialogDriver(ReplaceSerifBySans, nullptr);
    }
    void TearDown() override
    {
        StvSetModalDialogDriver(nullptr, nullptr);
        SetFontDialogChooser(nullptr);
        AfxSetResourceHandle(nullptr);
        std::memcpy(ProgramIniPath, savedIni, sizeof savedIni);
        if (kept > 0)
            SetCurrentDocument(kept);
        // With an error_code remove_all reports failure instead of throwing, so a leftover folder
        // cannot fail the test.
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }

    // Creates a document and loads the file into it. If loading fails, the new document is closed
    // again and 0 is returned; on success the caller has to close the document.
    static int32_t OpenScore(const fs::path& path)
    {
        const int32_t document = NewDocument();
        if (document <= 0)
            return 0;
        VELMARFILE file;
        file.SetPathFrom(path.string().c_str());
        int32_t kind = 0;
        if (OpenDocumentFile(nullptr, file, &kind, false, false, false) != 0) {
            CloseDocument(int16_t(document));
            return 0;
        }
        return document;
    }

    fs::path root;
    char savedIni[sizeof ProgramIniPath] = {};
    int16_t kept = 0;
};

}  // namespace

TEST_F(FontUtilitiesEndToEnd, ATitleChangedFromSerifToSansPrintsInTheSansFace)
{
    const fs::path score = root / "sonata.stv";
    {
        const int32_t document = NewDocument();
        ASSERT_GT(document, 0);
        InitNewDocumentContent();
        const int16_t serif = FontNameToNum(kSerifFace, 1);
        const int16_t sans = FontNameToNum(kSansFace, 1);
        ASSERT_GT(serif, 0);
        ASSERT_GT(sans, 0);
        // The block contains only the ^title() command, so these words can reach the printed page
        // only through the file information. That is why the PDF is searched for them at the end.
        SaveFileInfoStrings("Sonata in Blue", "", "", "", "", "", "");
        ASSERT_TRUE(AddTitleText("^font(DejaVu Serif)^size(28)^title()"));
        g_chosen[0] = FONTSPEC{serif, 28, 0};
        g_chosen[1] = FONTSPEC{sans, 28, 0};
        g_choice = 0;

        EXPECT_TRUE(RunFontUtilitiesDialog());
        EXPECT_EQ(g_choice, 2) << "both fonts were chosen";
        const std::string title = TitleText();
        EXPECT_NE(title.find(kSansFace), std::string::npos) << title;
        EXPECT_EQ(title.find(kSerifFace), std::string::npos) << title;
        // The result is checked only after CloseDocument, so a failed write does not leave the
        // document open.
        const int32_t written = WriteBinaryDocumentToPath(score.string().c_str(), "sonata");
        CloseDocument(int16_t(document));
        ASSERT_EQ(written, 0);
    }
    {
        // The first document is closed by now, so the title found here can come only from the
        // saved file.
        const int32_t opened = OpenScore(score);
        ASSERT_GT(opened, 0);
        const std::string title = TitleText();
        EXPECT_NE(title.find(kSansFace), std::string::npos) << "kept in the file: " << title;
        CloseDocument(int16_t(opened));
    }

    // Inherited values are removed first, so the three folders set below are the only ones the
    // program sees. DISPLAY is removed and not replaced, as the run is headless.
    std::vector<std::string> env =
        stvtest::EnvironmentWithout({"STV_CONFIG_HOME=", "XDG_RUNTIME_DIR=", "DISPLAY=", "STV_PRINT_DIR="});
    env.push_back("STV_CONFIG_HOME=" + (root / "config").string());
    env.push_back("XDG_RUNTIME_DIR=" + (root / "runtime").string());
    env.push_back("STV_PRINT_DIR=" + (root / "out").string());
    env.push_back("STV_HEADLESS=1");
    // /proc/self/exe leads to the running test program, and the application is expected in the
    // same folder, whatever the working directory is.
    const fs::path program = fs::read_symlink("/proc/self/exe").parent_path() / "StavioVistel";
    const std::string ini = "-i" + (root / "Vistel.ini").string();
    stvtest::SpawnedProgram run = stvtest::SpawnProgram(program.string(), {ini, "-p", score.string()}, env, root);
    ASSERT_GT(run.pid, 0);
    std::string output;
    // Waits for the print message before waiting for the exit. The text read so far stays in
    // output and is shown if a later check fails.
    stvtest::WaitForOutput(run.output, output, "printed to", 60000);
    EXPECT_EQ(stvtest::WaitForExit(run.pid, 60000), 0) << output;
    stvtest::EndSpawnedProgram(run);

    // The PDF takes its name from the score, sonata.stv becoming sonata.pdf, and lands in the
    // folder given as STV_PRINT_DIR.
    const fs::path pdf = root / "out" / "sonata.pdf";
    ASSERT_TRUE(fs::exists(pdf)) << output;
    const std::string fonts = CommandOutput("pdffonts '" + pdf.string() + "'");
    ASSERT_FALSE(fonts.empty());
    // An embedded font subset is listed with a tag and a plus sign before its name, so the plus
    // asks for an embedded sans face. The serif name is searched without it, so any form of that
    // font would be found.
    EXPECT_NE(fonts.find("+DejaVuSans"), std::string::npos) << fonts;
    EXPECT_EQ(fonts.find("DejaVuSerif"), std::string::npos) << fonts;
    // The final dash makes pdftotext write to standard output, where CommandOutput can read it.
    const std::string words = CommandOutput("pdftotext -layout '" + pdf.string() + "' -");
    EXPECT_NE(words.find("Sonata in Blue"), std::string::npos) << words;
}

}  // namespace font_utilities_end_to_end_test
