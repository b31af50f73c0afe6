// The engine half of opening: what each kind of file becomes in the document
// table (title, path, untitled number, changed state), and an engine error
// that gives back the document current before.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "stv/shell/stv_multi_doc_template.h"
#include "velmar/docload/document_loading.h"
#include "stv/plugins/notexio_commands.h"
#include "stv/shell/opened_document_summary.h"
#include "stv/tools/stv_tool_manager.h"
#include "velmar/db/current_state.h"
#include "velmar/db/document_switching.h"
#include "velmar/db/document_table.h"
#include "velmar/db/record_access_other.h"
#include "velmar/docfile/binary_document_writer.h"
#include "velmar/docfile/document_file_header.h"
#include "velmar/docfile/file_kind.h"
#include "velmar/docfile/transport_file_writer.h"
#include "velmar/options/default_font_table.h"
#include "velmar/settings/file_kind_extensions.h"
#include "velmar/records/caret_codes.h"
#include "velmar/text/file_info_strings.h"
#include "velmar/options/default_fonts.h"
#include "velmar/options/document_options.h"
#include "velmar/records/font_table.h"
#include "velmar/util/velmarfile.h"
#include "win32/winuser.h"

namespace document_loading_test {
namespace {

namespace fs = std::filesystem;

// Loads files from a temporary folder through two entry points, LoadDocumentFile by way of Load
// and OpenDocumentPath directly, and reads the result back from the document table and the global
// engine state. SetUp creates one source document and derives the input files from it, so source_
// is the current document when a test begins. Documents a test opens go into opened_, which
// TearDown closes before source_. DefaultFonts is shared by the whole process, so the font tests
// copy it first and put it back before they assert on the results.
class DocumentLoading : public ::testing::Test {
protected:
    void SetUp() override
    {
        StvClearMessageBoxScript();
        // mkdtemp writes the chosen name over the X's, so the pattern has to be a writable string
        // and holds the real path afterwards.
        std::string pattern = (fs::temp_directory_path() / "stv-loading-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        ResetFileKindExtensions();
        // One fresh document written in both forms.
        source_ = int16_t(NewDocument());
        ASSERT_GT(source_, 0);
        ASSERT_EQ(WriteBinaryDocumentToPath((root_ / "song.stv").c_str(), nullptr), 0);
        VELMARFILE transport;
        transport.SetPathFrom((root_ / "song.vtf").c_str());
        ASSERT_EQ(transport.Open(kFileOpenWrite), 0);
        ASSERT_EQ(WriteTransportFile(transport, false, false), 0);
        transport.Close();
        const std::string templateName = std::string("default") + GetFileKindExtension(kExtensionKindTemplate);
        // The template is a byte copy of song.stv, so only its name can make it load differently.
        fs::copy_file(root_ / "song.stv", root_ / templateName);
        templatePath_ = root_ / templateName;
        std::ofstream(root_ / "broken.stv", std::ios::binary) << "not a document at all";
    }
    // GoogleTest runs this even after a failed ASSERT in SetUp, hence the test on source_, which
    // is not positive when no document was made.
    void TearDown() override
    {
        for (int16_t d : opened_)
            CloseDocument(d);
        if (source_ > 0)
            CloseDocument(source_);
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }

    // The row is filled only when document is positive; after a refused load it must not be read
    // as a table entry.
    struct Loaded {
        int32_t status = -1;
        int16_t document = 0;
        int32_t kind = 0;
        EDOCREC row;
    };
    // Opens the path and registers a resulting document for TearDown at once, before the caller's
    // assertions can end the test. templatesAsUntitled is passed on; the other switches are the
    // same for each load.
    Loaded Load(const fs::path& path, bool templatesAsUntitled = true)
    {
        Loaded loaded;
        VELMARFILE file;
        file.SetPathFrom(path.c_str());
        loaded.status = LoadDocumentFile(nullptr, file, &loaded.document, false, false, false, false,
                                         templatesAsUntitled, &loaded.kind, true);
        if (loaded.document > 0) {
            opened_.push_back(loaded.document);
            GetDocumentRecord(loaded.row, loaded.document);
        }
        return loaded;
    }

    fs::path root_;
    fs::path templatePath_;
    int16_t source_ = 0;
    std::vector<int16_t> opened_;
};

TEST_F(DocumentLoading, ADocumentKeepsItsPathAndTitleAndIsClean)
{
    const Loaded loaded = Load(root_ / "song.stv");
    ASSERT_EQ(loaded.status, 0);
    ASSERT_GT(loaded.document, 0);
    EXPECT_EQ(CurrentDocumentNumber, loaded.document);
    EXPECT_STREQ(loaded.row.file.GetPath(), (root_ / "song.stv").c_str());
    EXPECT_STREQ(loaded.row.title, "song.stv");
    EXPECT_EQ(loaded.row.untitledNumber, 0);
    EXPECT_EQ(GetDocumentDirty(loaded.document), 0);
}

TEST_F(DocumentLoading, AnUpperCaseTransportFileIsRefusedWithoutUsingAnUntitledNumber)
{
    // The engine refuses the upper-case transport form unread; the refusal
    // takes no untitled number and leaves no document.
    const int16_t before = GetUntitledCounter();
    const Loaded loaded = Load(root_ / "song.vtf");
    EXPECT_EQ(loaded.status, -30);
    EXPECT_EQ(loaded.document, 0);
    EXPECT_EQ(GetUntitledCounter(), before);
    EXPECT_EQ(CurrentDocumentNumber, source_);
}

TEST_F(DocumentLoading, ATemplateOpensUntitledCleanAndWithoutHeaderRecords)
{
    const int16_t before = GetUntitledCounter();
    const Loaded loaded = Load(templatePath_);
    ASSERT_EQ(loaded.status, 0);
    ASSERT_GT(loaded.document, 0);
    // The counter is read before the load because the load advances it: with 4 before, the
    // document must carry number 5.
    EXPECT_EQ(loaded.row.untitledNumber, before + 1);
    EXPECT_STREQ(loaded.row.file.GetPath(), "");
    EXPECT_EQ(GetDocumentDirty(loaded.document), 0);
    EXPECT_FALSE(OtherRecordExists(kHeaderRecordTag, kHeaderRecordFixedCmper, 0));
    // Without "OpenTemplatesAsUntitled" it keeps its own name.
    const Loaded named = Load(templatePath_, false);
    EXPECT_EQ(named.row.untitledNumber, 0);
    EXPECT_EQ(GetDocumentDirty(named.document), 0);
}

TEST_F(DocumentLoading, AnEngineErrorGivesBackThePreviousDocumentAndNoDocument)
{
    ASSERT_EQ(CurrentDocumentNumber, source_);
    // Taken with the source document already open, so an equal count afterwards means that the
    // failed load left no entry behind.
    const int32_t openBefore = CountDocuments(true);
    const Loaded loaded = Load(root_ / "broken.stv");
    EXPECT_NE(loaded.status, 0);
    EXPECT_EQ(loaded.document, 0);
    EXPECT_EQ(CurrentDocumentNumber, source_);
    EXPECT_EQ(CountDocuments(true), openBefore);
}

TEST_F(DocumentLoading, ANotexioFileThePlugInCannotTakeIsNotOpenedAndLeavesTheHandGrabber)
{
    // No MusicXML plug-in is loaded here: the file is refused, not taken
    // for opened.
    std::ofstream(root_ / "piece.xml", std::ios::binary) << "<?xml version=\"1.0\"?><score-partwise/>";
    GetToolManager().SetCurrentToolID(33000);
    const int32_t openBefore = CountDocuments(true);
    // Starts at -1 so that the 0 expected below must have been written by the call.
    int16_t document = -1;
    int32_t kind = 0;
    EXPECT_EQ(OpenDocumentPath((root_ / "piece.xml").c_str(), &document, &kind), kFileErrorRead);
    EXPECT_EQ(kind, kNotexioFileKind);
    EXPECT_EQ(document, 0);
    EXPECT_EQ(CountDocuments(true), openBefore);
    EXPECT_EQ(GetToolManager().GetCurrentToolID(), kHandGrabberTool);
}

TEST_F(DocumentLoading, TheOpenRoadLoadsAnyOtherKindIntoADocument)
{
    int16_t document = 0;
    int32_t kind = 0;
    ASSERT_EQ(OpenDocumentPath((root_ / "song.stv").c_str(), &document, &kind), 0);
    ASSERT_GT(document, 0);
    opened_.push_back(document);
    EXPECT_NE(kind, kNotexioFileKind);
    EXPECT_EQ(GetDocumentDirty(document), 0);
}

TEST_F(DocumentLoading, TheSampleScoreWithoutFontZeroOpensWithTheMusicFontAndStaysClean)
{
    // The table as the program fills it at start-up: the music font is font 0.
    FONTSPEC kept[kDefaultFontCount];
    std::copy(std::begin(DefaultFonts), std::end(DefaultFonts), std::begin(kept));
    DefaultFonts[0] = FONTSPEC{0, 24, 0};
    int16_t document = 0;
    int32_t kind = 0;
    const fs::path sample = fs::path(STV_SOURCE_DIR) / "testdata" / "scores" / "sample.stv";
    const int32_t status = OpenDocumentPath(sample.c_str(), &document, &kind);
    char name[kFontNameBufferSize] = {};
    // The short circuit keeps the font lookup from running when no document was opened. The name
    // is read while the changed table is still in place.
    const bool named = document > 0 && FontNumToName(0, name, sizeof name, nullptr);
    // Put back before the first ASSERT, which returns from the test at once when it fails and
    // would leave the changed table to later tests.
    std::copy(std::begin(kept), std::end(kept), std::begin(DefaultFonts));
    ASSERT_EQ(status, 0);
    ASSERT_GT(document, 0);
    opened_.push_back(document);
    ASSERT_TRUE(named);
    EXPECT_STREQ(name, "Cambrel");
    EXPECT_EQ(GetDocumentDirty(document), 0);
}

// Two opens in a row tell the sources apart. The program's table says 20 and the sample's says 24,
// so the first open must leave 24 in DefaultFonts; song.stv must then bring 20 back, while 24
// would mean that the sample's table had leaked into it.
TEST_F(DocumentLoading, ADocumentWithoutDefaultFontsOfItsOwnStartsFromTheProgramsNotTheDocumentBefore)
{
    FONTSPEC kept[kDefaultFontCount];
    std::copy(std::begin(DefaultFonts), std::end(DefaultFonts), std::begin(kept));
    // The program's table names the music font at 20 points; the sample's
    // own table at the new document's 24.
    DefaultFonts[0] = FONTSPEC{0, 20, 0};
    // Comes after the change above, so the table kept for later opens has the 20 points in it.
    KeepProgramDefaultFonts();
    const fs::path sample = fs::path(STV_SOURCE_DIR) / "testdata" / "scores" / "sample.stv";
    int16_t first = 0;
    int32_t kind = 0;
    const int32_t firstStatus = OpenDocumentPath(sample.c_str(), &first, &kind);
    // Copied now, since the next open writes the same global table.
    const int16_t sampleMusicSize = DefaultFonts[0].size;
    int16_t second = 0;
    const int32_t secondStatus = OpenDocumentPath((root_ / "song.stv").c_str(), &second, &kind);
    const int16_t songMusicFont = DefaultFonts[0].fontId;
    const int16_t songMusicSize = DefaultFonts[0].size;
    char name[kFontNameBufferSize] = {};
    const bool named = second > 0 && FontNumToName(songMusicFont, name, sizeof name, nullptr);
    ForgetProgramDefaultFonts();
    std::copy(std::begin(kept), std::end(kept), std::begin(DefaultFonts));
    for (const int16_t document : {first, second})
        if (document > 0)
            opened_.push_back(document);
    ASSERT_EQ(firstStatus, 0);
    ASSERT_EQ(secondStatus, 0);
    EXPECT_EQ(sampleMusicSize, 24);
    EXPECT_EQ(songMusicSize, 20);
    EXPECT_EQ(songMusicFont, 0);
    ASSERT_TRUE(named);
    EXPECT_STREQ(name, "Cambrel");
}

TEST_F(DocumentLoading, AShortDefaultFontTableTakesTheProgramsForTheEntriesItLacks)
{
    FONTSPEC kept[kDefaultFontCount];
    std::copy(std::begin(DefaultFonts), std::end(DefaultFonts), std::begin(kept));
    // A document whose table holds only its first two entries.
    constexpr int32_t kShortEntries = 2;
    // The byte count cuts the saved block after entries 0 and 1. It goes into the source document,
    // which is current, and the write below carries it to short.stv.
    SaveOptionBlock(kDefaultFontsTag, kOptionRecordCmper, DefaultFonts, kShortEntries * int32_t(sizeof(FONTSPEC)));
    const fs::path shortTable = root_ / "short.stv";
    ASSERT_EQ(WriteBinaryDocumentToPath(shortTable.c_str(), nullptr), 0);
    // The program's table marks an entry past the short table's at 17
    // points; the sample's own table holds another size there.
    constexpr int32_t kMarked = kShortEntries + 3;
    // Index 2 + 3 = 5 lies past the stored entries 0 and 1, so its value can't come from the short
    // table. It is set after the block was saved and before the program's table is kept.
    DefaultFonts[kMarked] = FONTSPEC{0, 17, 0};
    KeepProgramDefaultFonts();
    const fs::path sample = fs::path(STV_SOURCE_DIR) / "testdata" / "scores" / "sample.stv";
    int16_t first = 0;
    int32_t kind = 0;
    const int32_t firstStatus = OpenDocumentPath(sample.c_str(), &first, &kind);
    const int16_t sampleMarkedSize = DefaultFonts[kMarked].size;
    int16_t second = 0;
    const int32_t secondStatus = OpenDocumentPath(shortTable.c_str(), &second, &kind);
    const FONTSPEC shortMarked = DefaultFonts[kMarked];
    const FONTSPEC shortFirst = DefaultFonts[0];
    ForgetProgramDefaultFonts();
    std::copy(std::begin(kept), std::end(kept), std::begin(DefaultFonts));
    for (const int16_t document : {first, second})
        if (document > 0)
            opened_.push_back(document);
    ASSERT_EQ(firstStatus, 0);
    ASSERT_EQ(secondStatus, 0);
    // Guards the check that follows: if the sample also had 17 here, a size left over from it
    // would look like the program's.
    ASSERT_NE(sampleMarkedSize, 17);
    EXPECT_EQ(shortMarked.size, 17);
    // Entry 0 lies inside the short table, which was saved from the same values that kept holds.
    EXPECT_EQ(shortFirst.fontId, kept[0].fontId);
    EXPECT_EQ(shortFirst.size, kept[0].size);
}

TEST_F(DocumentLoading, AnOpenedScoreIsDescribedByItsTitleStavesMeasuresAndPages)
{
    int16_t document = 0;
    int32_t kind = 0;
    const fs::path sample = fs::path(STV_SOURCE_DIR) / "testdata" / "scores" / "sample.stv";
    ASSERT_EQ(OpenDocumentPath(sample.c_str(), &document, &kind), 0);
    opened_.push_back(document);
    EXPECT_EQ(DescribeOpenedDocument(kind), "\"Little Dance\": 2 staves, 8 measures, 1 page");
    // Without a title, and read from a MIDI file.
    SaveFileInfoString("", tti_title, false);
    // The import wording depends on the kind passed in, so the same score serves without a MIDI
    // file being read.
    EXPECT_EQ(DescribeOpenedDocument(kFileKindMidi),
              "a score without a title (imported from a MIDI file): 2 staves, 8 measures, 1 page");
    SaveFileInfoString("Two\rLines", tti_title, false);
    // The carriage return becomes a space. Eleven characters cover the title with its quotes: 9
    // for Two Lines and 2 quotation marks.
    EXPECT_EQ(DescribeOpenedDocument(kind).substr(0, 11), "\"Two Lines\"");
}

TEST(DocumentKinds, KnownKindsNeedNoDetection)
{
    // The loop passes both edges of each range: 33 to 41 and 43 to 62 are known, while 32, 42 and
    // 63 are not.
    for (int32_t kind = 0; kind < 70; ++kind) {
        SCOPED_TRACE(kind);
        const bool known = (kind >= 33 && kind <= 41) || (kind >= 43 && kind <= 62);
        EXPECT_EQ(IsKnownDocumentKind(kind), known);
    }
}

}  // namespace
}  // namespace document_loading_test
