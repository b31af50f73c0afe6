// A score written on the other platform, its texts in Mac Roman and its
// header saying so, opened with the automatic conversion on: the program
// prints it with the accented letters and the dash as they should be, the
// header records Windows afterwards; converted by the font utilities'
// command instead, one undo brings the Mac bytes back.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "stv/dialogs/new_document_content.h"
#include "support/outside_tools.h"
#include "support/spawned_program.h"
#include "velmar/datacheck/text_encoding.h"
#include "velmar/db/current_state.h"
#include "velmar/db/document_switching.h"
#include "velmar/db/record_access_text.h"
#include "velmar/db/record_access_undo.h"
#include "velmar/docfile/binary_document_writer.h"
#include "velmar/docfile/document_file_header.h"
#include "velmar/docload/document_open.h"
#include "velmar/settings/settings_access.h"
#include "velmar/records/caret_codes.h"
#include "velmar/text/file_info_strings.h"
#include "velmar/text/page_text_assign.h"
#include "velmar/records/text_block.h"
#include "velmar/db/record_access_other.h"
#include "velmar/util/app_globals.h"
#include "velmar/records/font_table.h"
#include "velmar/util/velmarfile.h"

namespace text_encoding_end_to_end_test {

namespace {

namespace fs = std::filesystem;

// Mac Roman: 0x91 is e with diaeresis, 0x8E e acute, 0xD0 the en dash.
constexpr int16_t kTextFont = 40;
// The hex escape ends by itself here, because the letter l after it is no hex digit.
constexpr char kMacTitle[] = "No\x91l";
// The literal is split before "face" because a hex escape takes every hex digit that follows:
// unsplit, \x8e would run on through f, a, c and e.
constexpr char kMacPreface[] = "^font(DejaVu Serif,4096)^size(16)Pr\x8e" "face \xd0 1";
// The preface as it must read after conversion: 0x8E has become 0xE9 and 0xD0 has become 0x96,
// while the caret commands and plain letters stay byte for byte the same.
constexpr char kWindowsPreface[] = "^font(DejaVu Serif,4096)^size(16)Pr\xe9" "face \x96 1";

// Builds a page text in three linked records: the text, a block that refers to it, and an
// assignment that puts the block on page 1 only. `down` counts downwards from the top position, so
// 150 is stored as a vertical offset of -150. Answers false when any of the three could not be
// saved.
bool AddPageText(const char* caretText, int16_t down)
{
    const uint16_t text = CreateText(caretText, kTextBlockTextTag);
    TEXTBLOCK block(text, kTextBlockTextTag);
    block.SetAlignment(2);
    // A text number of 0 means that no text was made; the block is then not saved, and both
    // failures meet in the one test of id.
    const uint16_t id = text != 0 ? block.Save(0) : 0;
    if (id == 0)
        return false;
    PageTextAssign assign;
    assign.block = int16_t(id);
    assign.SetPageRange(1, 1);
    assign.SetLeftAlign(2);
    assign.SetRightAlign(2);
    assign.SetPageEdgesHorizontally(true);
    assign.SetPageEdgesVertically(true);
    assign.SetPosition(0, int16_t(-down), false);
    return assign.Save(0, 0x4000) >= 0;
}

// The text block of the page text that is not the title.
std::string PrefaceText()
{
    // Each search continues from the number found last, and 0 both starts the walk and ends it.
    // The step sits in the loop condition, so a block that does not load is passed over by
    // `continue` without being found again.
    for (uint16_t id = 0; (id = FindTextBlock(id)) != 0;) {
        TEXTBLOCK block;
        if (!block.Load(id))
            continue;
        const char* text = GetTextData(block.textTag, block.textID);
        // "face" is plain ASCII, which the conversion leaves alone, so the same search finds the
        // preface in its Mac and in its Windows spelling. The title's page text holds only
        // commands and never matches.
        if (text && std::strstr(text, "face"))
            return text;
    }
    return "";
}

// Gives each test a temporary folder and a settings file of its own, and puts the program's
// settings path and current document back afterwards. WriteMacScore makes the input file and
// closes its document, so what OpenScore brings in comes from the file and not from a document
// left in memory.
class TextEncodingEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(ResourceLibraryHandle || LoadResourceLibrary());
        // mkdtemp writes the final name over the X's, so this has to be a writable array and not a
        // pointer to a literal.
        char folder[] = "/tmp/stv-encoding-XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        root = folder;
        for (const char* sub : {"config", "runtime", "out"})
            fs::create_directories(root / sub);
        // The old path is saved before it is overwritten, and the preferences below are set only
        // once the path names the test's own file.
        std::memcpy(savedIni, ProgramIniPath, sizeof savedIni);
        const std::string ini = (root / "Vistel.ini").string();
        // Strictly less, because the copy below takes size() + 1 bytes to include the terminating
        // zero.
        ASSERT_LT(ini.size(), sizeof ProgramIniPath);
        std::memcpy(ProgramIniPath, ini.c_str(), ini.size() + 1);
        SetConvertTextOnOpenPref(true);
        SetShowConversionResultsPref(false);
        SetCheckSymbolFontsOnOpenPref(false);
        kept = CurrentDocumentNumber;
    }
    void TearDown() override
    {
        // Takes back the mark that an opened score was converted, so one test's result does not
        // carry over into the next.
        SetTextConvertedOnOpen(0);
        std::memcpy(ProgramIniPath, savedIni, sizeof savedIni);
        if (kept > 0)
            SetCurrentDocument(kept);
        // The error_code form reports failure without throwing, so a folder that cannot be removed
        // does not fail the test.
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }

    // The score as the other platform wrote it, saved as `name`.
    void WriteMacScore(const fs::path& path)
    {
        const int32_t document = NewDocument();
        ASSERT_GT(document, 0);
        InitNewDocumentContent();
        // The text font as the other platform defines it: Roman script.
        FONTINFO font;
        // The encoding that marks the font as Mac with the Roman script. The name is stored
        // separately, under the same font number.
        font.encoding = 0x1000;
        font.Save(kTextFont);
        SaveOtherString(kFontTableTag, uint16_t(kTextFont), 1, "DejaVu Serif");
        // The accented title lives only in the file info; the page text below refers to it by
        // ^title(). The printed title therefore shows whether the file info was converted, and the
        // preface shows the same for text blocks.
        SaveFileInfoStrings(kMacTitle, "", "", "", "", "", "");
        ASSERT_TRUE(AddPageText("^font(DejaVu Serif,4096)^size(24)^title()", 0));
        ASSERT_TRUE(AddPageText(kMacPreface, 150));
        DocumentFileHeader header;
        header.LoadFromDocument();
        // Option flag 1 says that the texts are from the Mac; the tests expect 0 once they are
        // converted. The header is loaded first so that its other fields are saved back unchanged.
        header.SetOptionFlag(1);
        header.SaveToDocument();
        const int32_t written = WriteBinaryDocumentToPath(path.string().c_str(), "mac score");
        // Closed before the result is checked, because a failed ASSERT returns at once and would
        // leave the document open.
        CloseDocument(int16_t(document));
        ASSERT_EQ(written, 0);
    }

    // The score opened as a new current document; its number, 0 when it
    // does not open.
    static int32_t OpenScore(const fs::path& path)
    {
        const int32_t document = NewDocument();
        if (document <= 0)
            return 0;
        VELMARFILE file;
        file.SetPathFrom(path.string().c_str());
        int32_t kind = 0;
        // Any result but 0 is a failure; the document made to receive the score is then closed, so
        // no empty one stays behind.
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

TEST_F(TextEncodingEndToEnd, AMacScoreOpensConvertedAndRecordsWindows)
{
    const fs::path score = root / "noel.stv";
    WriteMacScore(score);

    const int32_t opened = OpenScore(score);
    ASSERT_GT(opened, 0);
    // 0x91 in the file has become 0xEB, the Windows code for e with diaeresis.
    EXPECT_EQ(GetFileInfoString(tti_title), "No\xebl");
    EXPECT_EQ(PrefaceText(), kWindowsPreface);
    DocumentFileHeader header;
    header.LoadFromDocument();
    EXPECT_EQ(header.GetOptionFlag(), 0) << "the header records Windows now";
    EXPECT_EQ(WasTextConvertedOnOpen(), 1);
    CloseDocument(int16_t(opened));
}

TEST_F(TextEncodingEndToEnd, TheConvertCommandOnAnOpenedMacScoreIsOneUndoStep)
{
    const fs::path score = root / "noel.stv";
    WriteMacScore(score);
    // SetUp turned the option on; it has to be off before the score is opened, or there would be
    // no Mac bytes left for the command to convert.
    SetConvertTextOnOpenPref(false);

    const int32_t opened = OpenScore(score);
    ASSERT_GT(opened, 0);
    EXPECT_EQ(PrefaceText(), kMacPreface) << "left as it was without the option";
    DocumentFileHeader before;
    before.LoadFromDocument();
    EXPECT_EQ(before.GetOptionFlag(), 1);
    const auto keptRecording = UndoRecordingState;
    // Recording is switched on after the score is open and just before the command, which needs it
    // to be undoable. The former state is put back at the end.
    UndoRecordingState = kUndoRecordingOn;

    ASSERT_TRUE(DoConvertTextEncodingCommand());
    EXPECT_EQ(GetFileInfoString(tti_title), "No\xebl");
    EXPECT_EQ(PrefaceText(), kWindowsPreface);
    DocumentFileHeader header;
    header.LoadFromDocument();
    EXPECT_EQ(header.GetOptionFlag(), 0);

    // A single undo must restore the file info, the text block and the header together; if the
    // command had split them over several transactions, one of the checks below would fail.
    ASSERT_TRUE(UndoLastTransaction());
    EXPECT_EQ(GetFileInfoString(tti_title), kMacTitle);
    EXPECT_EQ(PrefaceText(), kMacPreface);
    DocumentFileHeader undone;
    undone.LoadFromDocument();
    EXPECT_EQ(undone.GetOptionFlag(), 1) << "the header is taken back with the texts";
    UndoRecordingState = keptRecording;
    CloseDocument(int16_t(opened));
}

// Runs the real program as a separate process, so settings reach it only through the settings
// file, the arguments and the environment.
TEST_F(TextEncodingEndToEnd, TheProgramPrintsTheConvertedTextsOfAMacScore)
{
    const fs::path score = root / "noel.stv";
    WriteMacScore(score);

    // The inherited values are dropped before the test's own are added, so no name appears twice.
    // DISPLAY is not given again; the run is headless.
    std::vector<std::string> env =
        stvtest::EnvironmentWithout({"STV_CONFIG_HOME=", "XDG_RUNTIME_DIR=", "DISPLAY=", "STV_PRINT_DIR="});
    env.push_back("STV_CONFIG_HOME=" + (root / "config").string());
    env.push_back("XDG_RUNTIME_DIR=" + (root / "runtime").string());
    env.push_back("STV_PRINT_DIR=" + (root / "out").string());
    env.push_back("STV_HEADLESS=1");
    // /proc/self/exe links to the running test, so the program is looked for in the test's own
    // folder.
    const fs::path program = fs::read_symlink("/proc/self/exe").parent_path() / "StavioVistel";
    // The switch and the path form one argument. It names the file SetUp pointed the preferences
    // at.
    const std::string ini = "-i" + (root / "Vistel.ini").string();
    stvtest::SpawnedProgram run = stvtest::SpawnProgram(program.string(), {ini, "-p", score.string()}, env, root);
    ASSERT_GT(run.pid, 0);
    std::string output;
    stvtest::WaitForOutput(run.output, output, "printed to", 60000);
    EXPECT_EQ(stvtest::WaitForExit(run.pid, 60000), 0) << output;
    stvtest::EndSpawnedProgram(run);

    // The output takes the score's name with a new extension, in the folder given as
    // STV_PRINT_DIR: noel.stv gives noel.pdf.
    const fs::path pdf = root / "out" / "noel.pdf";
    ASSERT_TRUE(fs::exists(pdf)) << output;
    const std::string words = CommandOutput("pdftotext -layout '" + pdf.string() + "' -");
    // pdftotext writes UTF-8, so the letter that was 0x91 and then 0xEB is now the two bytes C3
    // AB.
    EXPECT_NE(words.find("No\xc3\xabl"), std::string::npos) << words;
    // Likewise 0xE9 is read back as C3 A9 and the dash 0x96 as E2 80 93; the split before "face"
    // again ends the hex escape.
    EXPECT_NE(words.find("Pr\xc3\xa9" "face \xe2\x80\x93 1"), std::string::npos) << words;
}

}  // namespace text_encoding_end_to_end_test
