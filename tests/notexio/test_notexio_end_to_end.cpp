// The whole road of a conversion in the program: Notexio loaded by the
// program's plug-in loader, a demonstration converter (test classes of
// their own) writes a two-staff, two-measure score as a plain listing
// through the program's own frame services, and reads the listing back into
// a new score of the same staves and measures. The listing is the file a
// person would open in an editor; the two scores' first pages, drawn to PNG
// files, are read back as pixels and must agree. A second score adds a 3/4
// section, a key change, a repeat with two endings and a staff style: its
// records, listed and read back, equal the original's kind by kind as the
// program's own record exports give them, and both print as many pages
// (pdfinfo). A third adds a chord symbol with its fretboard diagram and a
// measure text, which read back into the same detail records and print the
// same text (pdftotext). A fourth has a triplet, a tie over the barline, a
// slur and a verse of lyrics: the notes with their ties, the tuplet, the
// slur with its measure and entry marks, the verse's text and each
// syllable's assignment come back equal, the listing carries each
// syllable's text and style as the program gives them, and both printed
// PDFs give the same text, the syllables included (pdftotext).
// A fifth places a PNG on page 1 beside a numbered
// region, two instruments and a fretboard style: the listing names the
// fonts and the picture's file, the records read back the same, and both
// PDFs print the same page 1 (pdftoppm's pixels) and text (pdftotext).
// A sixth has a page title, a tempo marking, a "D.C. al Fine" and a chord
// symbol with its fretboard: the text blocks, the expression with its
// category, the text repeat with its style and the texts read back into the
// same records, and both PDFs give the same text (pdftotext).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "notexio/natives/record_dispatch.h"
#include "plugin_folder.h"
#include "stv/plugins/plugin_page_metrics.h"
#include "stv/plugins/plugin_records.h"
#include "velmar/records/entry_flags.h"
#include "support/outside_tools.h"
#include "support/page_ink.h"
#include "support/placed_image_fixtures.h"
#include "support/pdf_pages.h"
#include "support/recorded_drawing.h"
#include "support/scoped_environment.h"
#include "support/score_building.h"
#include "velmar/db/document_switching.h"
#include "velmar/db/edoc_list.h"
#include "velmar/layout/layout_update.h"
#include "velmar/measuredraw/page_drawer.h"
#include "velmar/plugins/internal_plugins.h"
#include "velmar/plugins/stv_plugin.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/util/app_globals.h"
#include "win32/winbase.h"
#include "win32/winuser.h"
#include "velmar/db/record_access_other.h"
#include "velmar/db/record_access_text.h"
#include "velmar/records/entryrec.h"
#include "velmar/db/record_array_storage.h"
#include "velmar/entry/tgraf.h"
#include "velmar/entrydraw/tie_marks.h"
#include "velmar/records/expression_defs.h"
#include "velmar/entry/smart_shape.h"
#include "velmar/records/text_repeat_def.h"
#include "velmar/text/lyric_assign.h"
#include "velmar/text/page_text_assign.h"
#include "velmar/records/text_block.h"
#include "velmar/records/font_table.h"

namespace notexio_end_to_end_test {
namespace {

namespace fs = std::filesystem;

constexpr int16_t kFont = 44;
constexpr int kWidth = 816;
constexpr int kHeight = 1056;

std::string ReadText(const fs::path& path)
{
    std::ifstream file(path);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

PageImage DrawFirstPage(const std::string& png)
{
    UpdateLayoutFromMeasure(true, 1, -1, false, false);
    MusicSurface surface(kWidth, kHeight, kFont);
    EXPECT_TRUE(surface.DefineMusicFont());
    EXPECT_TRUE(surface.BeginOutput(0, kHeight));
    IMTREPORTLIST trackers;
    SetCurrentTrackerList(&trackers);
    PageDrawer drawer(trackers);
    drawer.DrawPage(1, 0, nullptr, true, kLayoutModeDraw, nullptr, false);
    SetCurrentTrackerList(nullptr);
    std::remove(png.c_str());
    EXPECT_TRUE(StvGdiWritePng(surface.dc, png.c_str()));
    surface.EndOutput();
    return ReadPngPage(png);
}

// The program with Notexio and the demonstration converter loaded.
class NotexioEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(ResourceLibraryHandle || LoadResourceLibrary());
        std::copy(std::begin(DefaultFonts), std::end(DefaultFonts), std::begin(savedFonts_));
        UseMusicFontForEveryDefaultFont(kFont);
        ASSERT_TRUE(AddFontAnnotationFile("Font Annotations/Cambrel.fan"));
        fs::copy_file(NOTEXIO_LIBRARY, folder_.Path() / "Notexio.so");
        // The folder the program names as its plug-ins' folder.
        std::snprintf(ProgramRootFolder, sizeof ProgramRootFolder, "%s", folder_.Path().c_str());
        StvClearMessageBoxLog();
        InitializeInternalPlugins(nullptr, folder_.Path().c_str());
        StvPlugIn* plugIn = GetInternalPlugin(kXmlPluginKey);
        ASSERT_NE(plugIn, nullptr);
        StvClearMessageBoxLog();  // the interpretation plug-in this folder lacks
        exportXml_ = reinterpret_cast<ImportXmlProc>(
            reinterpret_cast<void*>(GetProcAddress(plugIn->GetModule(), "ExportXml")));
        importXml_ = reinterpret_cast<ImportXmlProc>(
            reinterpret_cast<void*>(GetProcAddress(plugIn->GetModule(), "ImportXml")));
        ASSERT_NE(exportXml_, nullptr);
        ASSERT_NE(importXml_, nullptr);
    }
    void TearDown() override
    {
        UnloadInternalPlugins(nullptr);
        std::copy(std::begin(savedFonts_), std::end(savedFonts_), std::begin(DefaultFonts));
    }

    ScopedEnvironment headless_{"STV_HEADLESS", "1"};
    FONTSPEC savedFonts_[std::size(DefaultFonts)];
    notexio_test::PluginFolder folder_{NOTEXIO_DEMO_JAR, NOTEXIO_VM_LIBRARY};
    ImportXmlProc exportXml_ = nullptr;
    ImportXmlProc importXml_ = nullptr;
};

TEST_F(NotexioEndToEnd, AScoreWrittenAsAListingReadsBackIntoTheSameMusic)
{
    const auto& folder = folder_;
    const auto exportXml = exportXml_;
    const auto importXml = importXml_;

    // The score: a treble and a bass staff, two measures of music.
    const int32_t original = NewDocument();
    ASSERT_GT(original, 0);
    ASSERT_TRUE(BuildTwoStaffScoreOfEightMeasures(uint16_t(kFont)));
    StoreScoreLayer(1, 1, {{1024, {{0}}}, {1024, {{2}}}, {2048, {{4, 1}}}});
    StoreScoreLayer(1, 2, {{4096, {{0}, {2}, {4}}}});
    StoreScoreLayer(2, 1, {{2048, {{-7}}}, {2048, {}}});
    StoreScoreLayer(2, 2, {{4096, {{-3, -1}}}});
    GetDocumentList().ClearAllUndoHistories();
    const PageImage before = DrawFirstPage((folder.Path() / "original.png").string());

    const fs::path listing = folder.Path() / "score.listing";
    ASSERT_EQ(exportXml(nullptr, listing.c_str(), 1), 1);
    const std::string text = ReadText(listing);
    std::istringstream lines(text);
    std::string first;
    std::getline(lines, first);
    EXPECT_EQ(first, "listing measures 8 staves 2");
    EXPECT_NE(text.find("staff 1 measure 2 entry 0 duration 4096"), std::string::npos) << text;
    EXPECT_NE(text.find("notes 3: 0/0 2/0 4/0"), std::string::npos) << text;
    EXPECT_NE(text.find("staff 2 measure 1 entry 1 duration 2048"), std::string::npos) << text;
    EXPECT_NE(text.find("notes 1: -3/-1"), std::string::npos) << text;

    // A new score of the same staves and empty measures takes the listing.
    const int32_t copy = NewDocument();
    ASSERT_GT(copy, 0);
    ASSERT_TRUE(BuildTwoStaffScoreOfEightMeasures(uint16_t(kFont)));
    ASSERT_EQ(importXml(nullptr, listing.c_str(), 1), 1);
    const fs::path again = folder.Path() / "again.listing";
    ASSERT_EQ(exportXml(nullptr, again.c_str(), 1), 1);
    EXPECT_EQ(ReadText(again), text) << "the imported score lists the same entries";
    const PageImage after = DrawFirstPage((folder.Path() / "copy.png").string());
    ASSERT_EQ(after.width, before.width);
    ASSERT_EQ(after.height, before.height);
    int ink = 0;
    int differing = 0;
    for (size_t i = 0; i < before.pixels.size(); ++i) {
        differing += before.pixels[i] != after.pixels[i];
        ink += PageGrey(before.pixels[i]) < 128;
    }
    EXPECT_GT(ink, 0) << "the music is drawn";
    EXPECT_EQ(differing, 0) << "the copy's page is the original's";
    EXPECT_EQ(StvMessageBoxLogCount(), 0) << "no alert on the way";

    CloseDocument(int16_t(copy));
    CloseDocument(int16_t(original));
}

using Key = std::array<uint8_t, 8>;

Key OtherKey(uint16_t cmper, uint16_t inci)
{
    Key key{};
    std::memcpy(key.data(), &cmper, 2);
    std::memcpy(key.data() + 2, &inci, 2);
    return key;
}

void PutWord(std::vector<uint8_t>& record, size_t at, int16_t value)
{
    std::memcpy(record.data() + at, &value, 2);
}

// Every record of a tag in the current document, by key, as the program's
// exports give it in the current layout.
std::map<Key, std::vector<uint8_t>> RecordsOf(uint32_t tag)
{
    std::map<Key, std::vector<uint8_t>> records;
    Key key{};
    // Some kinds step only with a buffer to load into.
    std::vector<uint8_t> step(1024, 0);
    while (records.size() < 1000 &&
           SX_NextEData(tag, key.data(), step.data(), uint32_t(step.size()), notexio::kCurrentLayout)) {
        uint32_t size = 0;
        if (!SX_LoadEData(tag, key.data(), nullptr, &size, notexio::kCurrentLayout))
            break;
        std::vector<uint8_t> bytes(size, 0);
        if (!SX_LoadEData(tag, key.data(), bytes.data(), &size, notexio::kCurrentLayout))
            break;
        records[key] = bytes;
    }
    return records;
}

constexpr uint32_t kMeasureSpecTag = notexio::RecordTag('S', 'O', 'M', 'S');
constexpr uint32_t kRepeatTag = notexio::RecordTag('O', 2, 'B', 'R');
constexpr uint32_t kEndingTag = notexio::RecordTag('S', 'O', 'E', 'S');
constexpr uint32_t kStaffSpecTag = notexio::RecordTag('S', 'O', 'I', 'S');
constexpr uint32_t kStaffStyleTag = notexio::RecordTag('S', 'O', 'S', 'Y');
constexpr uint32_t kStyleAssignTag = notexio::RecordTag('O', 2, 'S', 'y');

TEST_F(NotexioEndToEnd, MeasuresRepeatsEndingsAndStylesReadBackIntoTheSameRecords)
{
    const int32_t original = NewDocument();
    ASSERT_GT(original, 0);
    ASSERT_TRUE(BuildTwoStaffScoreOfEightMeasures(uint16_t(kFont)));
    StoreScoreLayer(1, 1, {{4096, {{0}, {4}}}});
    StoreScoreLayer(2, 1, {{4096, {{-7}}}});
    // Measures 3 and 4 in 3/4, a key of one sharp from measure 5.
    for (uint16_t measure = 3; measure <= 8; ++measure) {
        Key key = OtherKey(measure, 0);
        std::vector<uint8_t> spec(26, 0);
        uint32_t size = 26;
        ASSERT_TRUE(SX_LoadEData(kMeasureSpecTag, key.data(), spec.data(), &size, notexio::kCurrentLayout));
        if (measure <= 4) {
            PutWord(spec, 4, 3);
            PutWord(spec, 6, 1024);
        } else {
            PutWord(spec, 2, 1);
        }
        ASSERT_TRUE(SX_SaveEData(kMeasureSpecTag, key.data(), spec.data(), 26, notexio::kCurrentLayout));
    }
    // A repeat back to measure 1 at the end of measure 4; the first ending
    // over measure 3, the second over measure 4.
    std::vector<uint8_t> repeat(16, 0);
    PutWord(repeat, 2, 1);
    Key repeatKey = OtherKey(4, 0);
    ASSERT_TRUE(SX_CreateEData(kRepeatTag, repeatKey.data(), repeat.data(), 16, notexio::kCurrentLayout));
    for (uint16_t pass = 1; pass <= 2; ++pass) {
        std::vector<uint8_t> ending(24, 0);
        PutWord(ending, 20, 1);
        PutWord(ending, 22, int16_t(pass));
        Key key = OtherKey(uint16_t(2 + pass), 0);
        ASSERT_TRUE(SX_CreateEData(kEndingTag, key.data(), ending.data(), 24, notexio::kCurrentLayout));
    }
    // A staff style over measures 5 and 6 of the second staff.
    std::vector<uint8_t> style(144, 0);
    std::memcpy(style.data() + 96, "Cambrel tacet", 13);
    Key styleKey = OtherKey(1, 0);
    ASSERT_TRUE(SX_CreateEData(kStaffStyleTag, styleKey.data(), style.data(), 144, notexio::kCurrentLayout));
    std::vector<uint8_t> assign(24, 0);
    PutWord(assign, 0, int16_t(styleKey[0]));
    PutWord(assign, 12, 5);
    PutWord(assign, 18, 6);
    Key assignKey = OtherKey(2, 0);
    ASSERT_TRUE(SX_CreateEData(kStyleAssignTag, assignKey.data(), assign.data(), 24, notexio::kCurrentLayout));

    const uint32_t tags[] = {kMeasureSpecTag, kRepeatTag, kEndingTag, kStaffSpecTag, kStaffStyleTag, kStyleAssignTag};
    std::map<uint32_t, std::map<Key, std::vector<uint8_t>>> before;
    for (const uint32_t tag : tags)
        before[tag] = RecordsOf(tag);
    EXPECT_EQ(before[kMeasureSpecTag].size(), 8u);
    EXPECT_EQ(before[kRepeatTag].size(), 1u);
    EXPECT_EQ(before[kEndingTag].size(), 2u);
    EXPECT_EQ(before[kStaffSpecTag].size(), 2u);
    EXPECT_EQ(before[kStaffStyleTag].size(), 1u);
    EXPECT_EQ(before[kStyleAssignTag].size(), 1u);
    const PageImage pageBefore = DrawFirstPage((folder_.Path() / "original.png").string());
    const std::string printedBefore = (folder_.Path() / "original.pdf").string();
    ASSERT_TRUE(PrintPagesToPdf(printedBefore, 1, -1));

    const fs::path listing = folder_.Path() / "score.listing";
    ASSERT_EQ(exportXml_(nullptr, listing.c_str(), 1), 1);
    const std::string text = ReadText(listing);
    EXPECT_NE(text.find("record MeasureSpec 3 0 measpace="), std::string::npos) << text;
    EXPECT_NE(text.find("beats=3 divBeat=1024"), std::string::npos) << text;
    EXPECT_NE(text.find("record BackwardRepeat 4 0"), std::string::npos) << text;
    EXPECT_NE(text.find("record EndingRepeat 4 0"), std::string::npos) << text;
    EXPECT_NE(text.find("numTotalPasses=1 multiTotalPasses=[2]"), std::string::npos) << text;
    // "Cambrel tacet" in the listing's hexadecimal text form.
    EXPECT_NE(text.find("styleName=x43616d6272656c207461636574"), std::string::npos) << text;

    const int32_t copy = NewDocument();
    ASSERT_GT(copy, 0);
    ASSERT_TRUE(BuildTwoStaffScoreOfEightMeasures(uint16_t(kFont)));
    ASSERT_EQ(importXml_(nullptr, listing.c_str(), 1), 1);
    for (const uint32_t tag : tags) {
        EXPECT_EQ(RecordsOf(tag), before[tag]) << "records of tag " << std::hex << tag;
    }
    const PageImage pageAfter = DrawFirstPage((folder_.Path() / "copy.png").string());
    const std::string printedAfter = (folder_.Path() / "copy.pdf").string();
    ASSERT_TRUE(PrintPagesToPdf(printedAfter, 1, -1));
    EXPECT_GT(PdfPageCount(printedBefore), 0);
    EXPECT_EQ(PdfPageCount(printedAfter), PdfPageCount(printedBefore));
    ASSERT_EQ(pageAfter.width, pageBefore.width);
    ASSERT_EQ(pageAfter.height, pageBefore.height);
    int differing = 0;
    for (size_t i = 0; i < pageBefore.pixels.size(); ++i)
        differing += pageBefore.pixels[i] != pageAfter.pixels[i];
    EXPECT_EQ(differing, 0) << "the copy's page is the original's";
    EXPECT_EQ(StvMessageBoxLogCount(), 0) << "no alert on the way";

    CloseDocument(int16_t(copy));
    CloseDocument(int16_t(original));
}

Key DetailKey(int16_t cmper1, int16_t cmper2, int16_t inci)
{
    Key key{};
    std::memcpy(key.data(), &cmper1, 2);
    std::memcpy(key.data() + 2, &cmper2, 2);
    std::memcpy(key.data() + 4, &inci, 2);
    return key;
}

std::vector<uint8_t> WordRecord(std::initializer_list<int16_t> words)
{
    std::vector<uint8_t> record;
    for (int16_t word : words) {
        record.push_back(uint8_t(uint16_t(word) & 0xFF));
        record.push_back(uint8_t(uint16_t(word) >> 8));
    }
    return record;
}

constexpr uint32_t kChordTag = notexio::RecordTag('S', 'D', 'C', 'h');
constexpr uint32_t kFretboardTag = notexio::RecordTag('d', 't', 'f', 'b');
constexpr uint32_t kMeasureTextTag = notexio::RecordTag('d', 't', 'm', 't');

// A chord symbol over measure 3 with its fretboard diagram (two cells and a
// barre, a head record and two continuation records) and a measure text
// record: listed, read into a new score, they are the same records, and
// both scores print the same text.
TEST_F(NotexioEndToEnd, ChordSymbolsWithTheirFretboardsReadBackIntoTheSameRecords)
{
    const int32_t original = NewDocument();
    ASSERT_GT(original, 0);
    ASSERT_TRUE(BuildTwoStaffScoreOfEightMeasures(uint16_t(kFont)));
    StoreScoreLayer(1, 1, {{4096, {{0}, {4}}}});
    StoreScoreLayer(1, 3, {{4096, {{2}}}});
    std::vector<uint8_t> chord = WordRecord({1, 0, 0, 40, 0, 0, 0, 0, 0, 0, 0, 0, 100, 100, 0});
    Key chordKey = DetailKey(1, 3, -1);
    ASSERT_TRUE(SX_CreateEData(kChordTag, chordKey.data(), chord.data(), uint32_t(chord.size()), notexio::kCurrentLayout));
    const std::vector<uint8_t> board[] = {WordRecord({4, 1, 0, 2, 1}), WordRecord({3, 1, 5, 2, 0}),
                                          WordRecord({1, 6, 0, 0, 0})};
    for (int16_t inci = 0; inci < 3; ++inci) {
        Key key = DetailKey(1, 3, inci);
        std::vector<uint8_t> record = board[inci];
        ASSERT_TRUE(SX_CreateEData(kFretboardTag, key.data(), record.data(), 10, notexio::kCurrentLayout)) << inci;
    }
    std::vector<uint8_t> measureText = WordRecord({0, 24, -36, 0, 0});
    Key textKey = DetailKey(2, 5, 0);
    ASSERT_TRUE(SX_CreateEData(kMeasureTextTag, textKey.data(), measureText.data(), 10, notexio::kCurrentLayout));

    const uint32_t tags[] = {kChordTag, kFretboardTag, kMeasureTextTag};
    std::map<uint32_t, std::map<Key, std::vector<uint8_t>>> before;
    for (const uint32_t tag : tags)
        before[tag] = RecordsOf(tag);
    EXPECT_EQ(before[kChordTag].size(), 1u);
    EXPECT_EQ(before[kFretboardTag].size(), 3u);
    EXPECT_EQ(before[kMeasureTextTag].size(), 1u);
    const PageImage pageBefore = DrawFirstPage((folder_.Path() / "original.png").string());
    const std::string printedBefore = (folder_.Path() / "original.pdf").string();
    ASSERT_TRUE(PrintPagesToPdf(printedBefore, 1, -1));

    const fs::path listing = folder_.Path() / "score.listing";
    ASSERT_EQ(exportXml_(nullptr, listing.c_str(), 1), 1);
    const std::string text = ReadText(listing);
    EXPECT_NE(text.find("detail Chord2010 1 3 "), std::string::npos) << text;
    EXPECT_NE(text.find("detail Fretboard 1 3 0 numFrets=4 fretNum=1 fretFlags=0 numFretCells=2 numFretBarres=1 "
                        "cellLocation=[3,5] cellFingItems=[1,2] barreFret=[1] barreStrings=[6]"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("detail MeasureText 2 5 0 block=0 xdisp=24 ydisp=-36"), std::string::npos) << text;

    const int32_t copy = NewDocument();
    ASSERT_GT(copy, 0);
    ASSERT_TRUE(BuildTwoStaffScoreOfEightMeasures(uint16_t(kFont)));
    StoreScoreLayer(1, 1, {{4096, {{0}, {4}}}});
    StoreScoreLayer(1, 3, {{4096, {{2}}}});
    ASSERT_EQ(importXml_(nullptr, listing.c_str(), 1), 1);
    for (const uint32_t tag : tags) {
        EXPECT_EQ(RecordsOf(tag), before[tag]) << "records of tag " << std::hex << tag;
    }
    const PageImage pageAfter = DrawFirstPage((folder_.Path() / "copy.png").string());
    const std::string printedAfter = (folder_.Path() / "copy.pdf").string();
    ASSERT_TRUE(PrintPagesToPdf(printedAfter, 1, -1));
    EXPECT_GT(PdfPageCount(printedBefore), 0);
    EXPECT_EQ(PdfPageCount(printedAfter), PdfPageCount(printedBefore));
    EXPECT_EQ(CommandOutput("pdftotext -layout '" + printedAfter + "' -"),
              CommandOutput("pdftotext -layout '" + printedBefore + "' -"));
    ASSERT_EQ(pageAfter.width, pageBefore.width);
    ASSERT_EQ(pageAfter.height, pageBefore.height);
    int differing = 0;
    for (size_t i = 0; i < pageBefore.pixels.size(); ++i)
        differing += pageBefore.pixels[i] != pageAfter.pixels[i];
    EXPECT_EQ(differing, 0) << "the copy's page is the original's";
    EXPECT_EQ(StvMessageBoxLogCount(), 0) << "no alert on the way";

    CloseDocument(int16_t(copy));
    CloseDocument(int16_t(original));
}

}  // namespace
constexpr uint32_t kTupletTag = notexio::RecordTag('E', 3, 'T', 'P');
constexpr uint32_t kVerseAssignTag = notexio::RecordTag('S', 'd', 'v', 'E');
constexpr uint32_t kVerseTextTag = notexio::RecordTag('t', 'x', 'v', 'e');
constexpr uint32_t kSmartShapeTag = notexio::RecordTag('O', 8, 'S', 'x');
constexpr uint32_t kShapeMeasureMarkTag = notexio::RecordTag('o', 't', 'M', 'x');
constexpr uint32_t kShapeEntryMarkTag = notexio::RecordTag('e', 'd', 'E', 'x');
constexpr int16_t kLyricFont = 2;
constexpr const char* kVerseText = "one two three four five";

// The records of a tag in key order, without their keys: the entries of two
// documents need not have the same numbers.
std::vector<std::vector<uint8_t>> RecordValuesOf(uint32_t tag)
{
    std::vector<std::vector<uint8_t>> values;
    for (const auto& [key, bytes] : RecordsOf(tag))
        values.push_back(bytes);
    return values;
}

// The entry numbers of the staff's measure.
std::vector<int32_t> EntryNumbers(int16_t staff, int16_t measure)
{
    TGRAF frame;
    std::vector<int32_t> numbers;
    EXPECT_NE(frame.LoadLayerFrame(uint16_t(staff), uint16_t(measure), 0, true, nullptr, false, false, nullptr), 0);
    for (int32_t i = 0; i < frame.GetEntryCount(); ++i)
        numbers.push_back(frame.GetEntry(i)->entryNumber);
    return numbers;
}

// The first detail of the tag on each entry, as the program's exports give
// it by key (an empty record where the entry has none).
std::vector<std::vector<uint8_t>> EntryDetailsOf(uint32_t tag, const std::vector<int32_t>& entries)
{
    std::vector<std::vector<uint8_t>> values;
    for (const int32_t entry : entries) {
        Key key{};
        std::memcpy(key.data(), &entry, 4);
        std::vector<uint8_t> bytes(64, 0);
        uint32_t size = uint32_t(bytes.size());
        if (SX_LoadEData(tag, key.data(), bytes.data(), &size, notexio::kCurrentLayout))
            bytes.resize(std::min<size_t>(size, bytes.size()));
        else
            bytes.clear();
        values.push_back(bytes);
    }
    return values;
}

// What a document needs besides the music for its lyrics to print as text:
// a text font for the verse and the verse's baseline.
void PrepareLyrics()
{
    FONTINFO text;
    text.SetEncoding(MakeEncoding(ANSI_CHARSET), false);
    SaveOtherRecord(kFontTableTag, uint16_t(kLyricFont), 0, &text);
    SaveOtherString(kFontTableTag, uint16_t(kLyricFont), 1, "DejaVu Sans");
    SetDocumentDefaultLyricBaselines(kLyricAssignVerseTag);
}

// The entry numbers of the staff's measure, after the flags are added to
// its entries.
std::vector<int32_t> MarkEntries(int16_t staff, int16_t measure, const std::vector<uint32_t>& flags)
{
    TGRAF frame;
    std::vector<int32_t> numbers;
    EXPECT_NE(frame.LoadLayerFrame(uint16_t(staff), uint16_t(measure), 0, true, nullptr, false, false, nullptr), 0);
    for (int32_t i = 0; i < frame.GetEntryCount(); ++i) {
        if (size_t(i) < flags.size())
            frame.GetEntry(i)->flags |= flags[size_t(i)];
        numbers.push_back(frame.GetEntry(i)->entryNumber);
    }
    SaveTGF(&frame, staff, measure, 0, nullptr, 0, false, false, 0);
    return numbers;
}

TEST_F(NotexioEndToEnd, ATripletATieASlurAndAVerseReadBackIntoTheSameDetailsAndPrintTheSameText)
{
    const FONTSPEC keptVerseFont = DefaultFonts[9];
    DefaultFonts[9] = FONTSPEC{kLyricFont, 14, 0};
    const int32_t original = NewDocument();
    ASSERT_GT(original, 0);
    ASSERT_TRUE(BuildTwoStaffScoreOfEightMeasures(uint16_t(kFont)));
    PrepareLyrics();
    // A triplet of eighths, a quarter and a half note tied over the barline
    // into the next measure's half note.
    StoreScoreLayer(1, 1,
                    {{512, {{0}}}, {512, {{1}}}, {512, {{2}}}, {1024, {{3}}}, {2048, {{4, 0, kNoteTiedTo}}}});
    const std::vector<int32_t> first =
        MarkEntries(1, 1, {kEntryStartsTuplet | kEntryHasLyrics, kEntryHasLyrics, kEntryHasLyrics, kEntryHasLyrics,
                           kEntryHasLyrics});
    StoreScoreLayer(1, 2, {{2048, {{4, 0, kNoteTiedFrom}}}, {2048, {{2}}}});
    StoreScoreLayer(2, 1, {{4096, {{-7}}}});
    StoreScoreLayer(2, 2, {{4096, {{-3}}}});
    ASSERT_EQ(first.size(), 5u);
    // The triplet: three eighths in the time of two.
    std::vector<uint8_t> tuplet(30, 0);
    PutWord(tuplet, 0, 3);
    PutWord(tuplet, 2, 512);
    PutWord(tuplet, 4, 2);
    PutWord(tuplet, 6, 512);
    Key tupletKey{};
    std::memcpy(tupletKey.data(), &first[0], 4);
    ASSERT_TRUE(SX_CreateEData(kTupletTag, tupletKey.data(), tuplet.data(), 30, notexio::kCurrentLayout));
    // A verse of five syllables under the five entries.
    ASSERT_TRUE(SaveText(2001, 1, kVerseText));
    for (int16_t syllable = 1; syllable <= 5; ++syllable) {
        LyricAssign assign;
        assign.rawTextNum = 1;
        assign.syll = syllable;
        ASSERT_GE(SaveLyricAssign(assign, kLyricAssignVerseTag, first[size_t(syllable - 1)], kLyricAssignAppend, false),
                  0);
    }
    // A slur from the triplet's first note to the half note.
    SMARTSHAPE slur(kSmartShapeSlurUp, 0);
    slur.flag |= kSmartShapeNotMeasureAttached;
    slur.SetLeftEnd(SsEndPt{1, 1, first[0]});
    slur.SetRightEnd(SsEndPt{1, 1, first[4]});
    ASSERT_NE(slur.CreateWithMarks(), 0);
    GetDocumentList().ClearAllUndoHistories();
    UpdateLayoutFromMeasure(true, 1, -1, false, false);
    const uint32_t tags[] = {kTupletTag, kVerseTextTag, kSmartShapeTag, kShapeMeasureMarkTag};
    std::map<uint32_t, std::vector<std::vector<uint8_t>>> before;
    for (const uint32_t tag : tags)
        before[tag] = RecordValuesOf(tag);
    EXPECT_EQ(before[kTupletTag].size(), 1u);
    EXPECT_EQ(before[kVerseTextTag].size(), 1u);
    EXPECT_EQ(before[kSmartShapeTag].size(), 1u);
    EXPECT_FALSE(before[kShapeMeasureMarkTag].empty());
    const std::vector<std::vector<uint8_t>> shapeMarksBefore = EntryDetailsOf(kShapeEntryMarkTag, first);
    EXPECT_FALSE(shapeMarksBefore[0].empty()) << "the slur's first entry is marked";
    const std::vector<std::vector<uint8_t>> versesBefore = EntryDetailsOf(kVerseAssignTag, first);
    for (const auto& verse : versesBefore) {
        EXPECT_FALSE(verse.empty()) << "each entry has its syllable";
    }
    const std::string printedBefore = (folder_.Path() / "details-original.pdf").string();
    ASSERT_TRUE(PrintPagesToPdf(printedBefore, 1, -1));

    const fs::path listing = folder_.Path() / "details.listing";
    ASSERT_EQ(exportXml_(nullptr, listing.c_str(), 1), 1);
    const std::string text = ReadText(listing);
    EXPECT_NE(text.find("detail Tuplet 1 1 0 0 tupNum=3 tupSymDur=512 refNum=2 refDur=512"), std::string::npos)
        << text;
    EXPECT_NE(text.find("detail Lyric 1 1 2 0 rawTextNum=1 syll=3"), std::string::npos) << text;
    // "three", the third syllable, as the lyric's text from the program.
    EXPECT_NE(text.find("syllStr=x7468726565"), std::string::npos) << text;
    EXPECT_NE(text.find("text 74787665 1 x"), std::string::npos) << text;
    // The tie: its start at the end of measure 1, its end at the start of 2.
    EXPECT_NE(text.find("entry 4 duration 2048 flags c0100000 notes 1: 4/0 noteflags c0010000"), std::string::npos)
        << text;
    EXPECT_NE(text.find("measure 2 entry 0 duration 2048 flags c0000000 notes 1: 4/0 noteflags a0010000"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("record SmartShape 1 0 shapeType="), std::string::npos) << text;
    EXPECT_NE(text.find("startTermSeg.endPt.vduOrEntry=" + std::to_string(first[0]) + " "), std::string::npos)
        << text;
    EXPECT_NE(text.find("endTermSeg.endPt.vduOrEntry=" + std::to_string(first[4]) + " "), std::string::npos) << text;
    EXPECT_NE(text.find("record SmartShapeMeasMark 1 "), std::string::npos) << text;
    EXPECT_NE(text.find("detail SmartShapeEntMark 1 1 0 0 shapeNum=1"), std::string::npos) << text;

    const int32_t copy = NewDocument();
    ASSERT_GT(copy, 0);
    ASSERT_TRUE(BuildTwoStaffScoreOfEightMeasures(uint16_t(kFont)));
    PrepareLyrics();
    ASSERT_EQ(importXml_(nullptr, listing.c_str(), 1), 1);
    for (const uint32_t tag : tags) {
        EXPECT_EQ(RecordValuesOf(tag), before[tag]) << "records of tag " << std::hex << tag;
    }
    EXPECT_EQ(EntryDetailsOf(kVerseAssignTag, EntryNumbers(1, 1)), versesBefore);
    EXPECT_EQ(EntryDetailsOf(kShapeEntryMarkTag, EntryNumbers(1, 1)), shapeMarksBefore);
    EXPECT_EQ(EntryNumbers(1, 1), first) << "the slur's ends name the same entries";
    const fs::path again = folder_.Path() / "details-again.listing";
    ASSERT_EQ(exportXml_(nullptr, again.c_str(), 1), 1);
    EXPECT_EQ(ReadText(again), text) << "the copy lists the same entries, ties, texts and details";
    UpdateLayoutFromMeasure(true, 1, -1, false, false);
    const std::string printedAfter = (folder_.Path() / "details-copy.pdf").string();
    ASSERT_TRUE(PrintPagesToPdf(printedAfter, 1, -1));
    const std::string wordsBefore = CommandOutput("pdftotext -layout '" + printedBefore + "' -");
    const std::string wordsAfter = CommandOutput("pdftotext -layout '" + printedAfter + "' -");
    for (const char* syllable : {"one", "two", "three", "four", "five"}) {
        EXPECT_NE(wordsBefore.find(syllable), std::string::npos) << syllable << " in: " << wordsBefore;
    }
    EXPECT_EQ(wordsAfter, wordsBefore);
    EXPECT_EQ(StvMessageBoxLogCount(), 0) << "no alert on the way";

    CloseDocument(int16_t(copy));
    CloseDocument(int16_t(original));
    DefaultFonts[9] = keptVerseFont;
}

constexpr uint32_t kTextBlockTag = notexio::RecordTag('S', 'O', 'T', 'X');
constexpr uint32_t kTextExpressionTag = notexio::RecordTag('S', 'O', 'D', 'T');
constexpr uint32_t kScoreExpressionTag = notexio::RecordTag('S', 'O', 'D', 'Y');
constexpr uint32_t kTextRepeatTag = notexio::RecordTag('S', 'O', 'R', 'U');
constexpr uint32_t kTextRepeatStyleTag = notexio::RecordTag('S', 'O', 'R', 'S');
constexpr int16_t kTempoCategory = 2;
constexpr const char* kTitle = "Cambrel Suite";
constexpr const char* kTempo = "Allegro moderato";
constexpr const char* kRepeatText = "D.C. al Fine";

// A text block of the raw text made from the caret text; its number.
uint16_t MakeTextBlock(const std::string& caretText, uint16_t kind)
{
    const uint16_t text = CreateText(caretText.c_str(), kind);
    TEXTBLOCK block(text, kind);
    return text != 0 ? block.Save(0) : 0;
}

// The block placed at the top of the first page, centred. The converters
// do not carry page assignments: each document gets its own.
bool PlaceTitle(uint16_t block)
{
    PageTextAssign assign;
    assign.block = int16_t(block);
    assign.SetPageRange(1, 1);
    assign.SetLeftAlign(2);
    assign.SetRightAlign(2);
    assign.SetPageEdgesHorizontally(true);
    assign.SetPageEdgesVertically(true);
    return assign.Save(0, 0x4000) >= 0;
}

// The music, the text font and the text repeat's own text, which the
// converters do not carry either.
void PrepareTextScore()
{
    ASSERT_TRUE(BuildTwoStaffScoreOfEightMeasures(uint16_t(kFont)));
    PrepareLyrics();
    StoreScoreLayer(1, 1, {{4096, {{0}, {4}}}});
    StoreScoreLayer(1, 3, {{4096, {{2}}}});
    ASSERT_GE(SaveOtherString(kTextRepeatTextTag, 1, 0, kRepeatText), 0);
}

TEST_F(NotexioEndToEnd, ATitleATempoMarkingATextRepeatAndAChordReadBackIntoTheSameRecordsAndPrintTheSameText)
{
    const int32_t original = NewDocument();
    ASSERT_GT(original, 0);
    PrepareTextScore();
    const std::string font = "^font(DejaVu Sans,4096)";
    const uint16_t title = MakeTextBlock(font + "^size(24)" + kTitle, kTextBlockTextTag);
    ASSERT_NE(title, 0);
    ASSERT_TRUE(PlaceTitle(title));
    // The tempo marking: its text, a definition in the tempo category and
    // its place over the first measure.
    const uint16_t tempoText = MakeTextBlock(font + "^size(14)" + kTempo, kExprTextKind);
    ASSERT_NE(tempoText, 0);
    std::vector<uint8_t> definition = WordRecord({int16_t(tempoText), 1, 0, 0, 0, 0, 3, 0, 0, 0, 0, 0, 2,
                                                  kTempoCategory, 0, 0, 0});
    definition.insert(definition.end(), kTempo, kTempo + std::strlen(kTempo) + 1);
    Key definitionKey = OtherKey(0xFFFF, 0);
    ASSERT_TRUE(SX_CreateEData(kTextExpressionTag, definitionKey.data(), definition.data(),
                               uint32_t(definition.size()), notexio::kCurrentLayout));
    int16_t definitionId = 0;
    std::memcpy(&definitionId, definitionKey.data(), 2);
    std::vector<uint8_t> placed = WordRecord({definitionId, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0});
    Key placedKey = OtherKey(1, 0xFFFF);
    ASSERT_TRUE(SX_CreateEData(kScoreExpressionTag, placedKey.data(), placed.data(), uint32_t(placed.size()),
                               notexio::kCurrentLayout));
    // "D.C. al Fine" at the end of measure 4: its style in the text font,
    // centred, for the first pass.
    std::vector<uint8_t> style = WordRecord({0, 0, kLyricFont, 12, 0, 2, 1, 1});
    Key styleKey = OtherKey(1, 0);
    ASSERT_TRUE(SX_CreateEData(kTextRepeatStyleTag, styleKey.data(), style.data(), uint32_t(style.size()),
                               notexio::kCurrentLayout));
    std::vector<uint8_t> repeat = WordRecord({0, 0, 1, 1, 120, 0, 0});
    Key repeatKey = OtherKey(4, 0xFFFF);
    ASSERT_TRUE(SX_CreateEData(kTextRepeatTag, repeatKey.data(), repeat.data(), uint32_t(repeat.size()),
                               notexio::kCurrentLayout));
    // The measure says it has text repeats, or none is drawn.
    Key measureKey = OtherKey(4, 0);
    std::vector<uint8_t> spec(26, 0);
    uint32_t specSize = 26;
    ASSERT_TRUE(SX_LoadEData(kMeasureSpecTag, measureKey.data(), spec.data(), &specSize, notexio::kCurrentLayout));
    spec[10] |= 0x01;
    ASSERT_TRUE(SX_SaveEData(kMeasureSpecTag, measureKey.data(), spec.data(), 26, notexio::kCurrentLayout));
    // The chord symbol over measure 3 with its fretboard of one head record.
    std::vector<uint8_t> chord = WordRecord({1, 0, 0, 40, 0, 0, 0, 0, 0, 0, 0, 0, 100, 100, 0});
    Key chordKey = DetailKey(1, 3, -1);
    ASSERT_TRUE(SX_CreateEData(kChordTag, chordKey.data(), chord.data(), uint32_t(chord.size()), notexio::kCurrentLayout));
    std::vector<uint8_t> board = WordRecord({4, 1, 0, 0, 0});
    Key boardKey = DetailKey(1, 3, 0);
    ASSERT_TRUE(SX_CreateEData(kFretboardTag, boardKey.data(), board.data(), 10, notexio::kCurrentLayout));
    GetDocumentList().ClearAllUndoHistories();
    UpdateLayoutFromMeasure(true, 1, -1, false, false);

    const uint32_t tags[] = {kTextBlockTag,       kTextExpressionTag, kScoreExpressionTag, kTextRepeatTag,
                             kTextRepeatStyleTag, kChordTag,          kFretboardTag,       kMeasureSpecTag};
    std::map<uint32_t, std::map<Key, std::vector<uint8_t>>> before;
    for (const uint32_t tag : tags)
        before[tag] = RecordsOf(tag);
    EXPECT_EQ(before[kTextBlockTag].size(), 2u);
    EXPECT_EQ(before[kTextExpressionTag].size(), 1u);
    EXPECT_EQ(before[kScoreExpressionTag].size(), 1u);
    EXPECT_EQ(before[kTextRepeatTag].size(), 1u);
    EXPECT_EQ(before[kTextRepeatStyleTag].size(), 1u);
    EXPECT_EQ(before[kChordTag].size(), 1u);
    EXPECT_EQ(before[kFretboardTag].size(), 1u);
    const std::string printedBefore = (folder_.Path() / "texts-original.pdf").string();
    ASSERT_TRUE(PrintPagesToPdf(printedBefore, 1, -1));

    const fs::path listing = folder_.Path() / "texts.listing";
    ASSERT_EQ(exportXml_(nullptr, listing.c_str(), 1), 1);
    const std::string text = ReadText(listing);
    EXPECT_NE(text.find("record TextBlock " + std::to_string(title) + " 0 textID="), std::string::npos) << text;
    EXPECT_NE(text.find("record TextExpression " + std::to_string(definitionId) + " 0 value=0"), std::string::npos)
        << text;
    EXPECT_NE(text.find("vertMeasAlign=2 category=2 "), std::string::npos) << text;
    EXPECT_NE(text.find("textIDKey=" + std::to_string(tempoText) + " categorySpecific=1 "), std::string::npos)
        << text;
    // "Allegro moderato" as the description, in the listing's hexadecimal form.
    EXPECT_NE(text.find("descText=x416c6c6567726f206d6f64657261746f "), std::string::npos) << text;
    EXPECT_NE(text.find("record ScoreExpression 1 0 dynumber=" + std::to_string(definitionId) + " "),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("record TextRepeatStyle 1 0 posadd=0 lineadd=0 font=2 size=12 efx=0 flag=2 "
                        "numTotalPasses=1 multiTotalPasses=[1]"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("record TextRepeat 4 0 horzPos=0 actuate=0 target=1 repnum=1 vertPos=120"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("text 7478626c " + std::to_string(title) + " x"), std::string::npos) << text;
    EXPECT_NE(text.find("text 74787870 "), std::string::npos) << text;
    EXPECT_NE(text.find("recorddetail Chord2010 1 3 "), std::string::npos) << text;
    EXPECT_NE(text.find("recorddetail Fretboard 1 3 0 numFrets=4 fretNum=1"), std::string::npos) << text;

    const int32_t copy = NewDocument();
    ASSERT_GT(copy, 0);
    PrepareTextScore();
    ASSERT_TRUE(PlaceTitle(title));
    ASSERT_EQ(importXml_(nullptr, listing.c_str(), 1), 1);
    for (const uint32_t tag : tags) {
        EXPECT_EQ(RecordsOf(tag), before[tag]) << "records of tag " << std::hex << tag;
    }
    const fs::path again = folder_.Path() / "texts-again.listing";
    ASSERT_EQ(exportXml_(nullptr, again.c_str(), 1), 1);
    EXPECT_EQ(ReadText(again), text) << "the copy lists the same records and texts";
    UpdateLayoutFromMeasure(true, 1, -1, false, false);
    const std::string printedAfter = (folder_.Path() / "texts-copy.pdf").string();
    ASSERT_TRUE(PrintPagesToPdf(printedAfter, 1, -1));
    const std::string wordsBefore = CommandOutput("pdftotext -layout '" + printedBefore + "' -");
    for (const char* words : {kTitle, kTempo, kRepeatText}) {
        EXPECT_NE(wordsBefore.find(words), std::string::npos) << words << " in: " << wordsBefore;
    }
    EXPECT_EQ(CommandOutput("pdftotext -layout '" + printedAfter + "' -"), wordsBefore);
    EXPECT_EQ(StvMessageBoxLogCount(), 0) << "no alert on the way";

    CloseDocument(int16_t(copy));
    CloseDocument(int16_t(original));
}

}  // namespace notexio_end_to_end_test

namespace notexio_end_to_end_test {
namespace {

constexpr uint32_t kRegionTag = notexio::RecordTag('S', 'O', 'M', 'N');
constexpr uint32_t kInstrumentTag = notexio::RecordTag('o', 't', 'O', 'C');
constexpr uint32_t kFretStyleTag = notexio::RecordTag('O', 13, 'f', 't');
constexpr uint32_t kPageGraphicTag = notexio::RecordTag('O', 3, 'p', 'g');
constexpr int16_t kPngKind = 67;

// The dark pixels of page 1 of a PDF, rendered by pdftoppm.
int DarkPixelsOfFirstPage(const std::string& pdf, const std::string& stem)
{
    CommandOutput("pdftoppm -r 36 -f 1 -l 1 -png '" + pdf + "' '" + stem + "' 2>/dev/null");
    PageImage page;
    for (const char* suffix : {"-1.png", "-01.png", "-001.png"}) {
        if (fs::exists(stem + suffix))
            page = ReadPngPage(stem + suffix);
    }
    EXPECT_GT(page.width, 0) << "pdftoppm renders " << pdf;
    int dark = 0;
    for (int y = 0; y < page.height; ++y)
        for (int x = 0; x < page.width; ++x)
            dark += page.Dark(x, y) ? 1 : 0;
    return dark;
}

TEST_F(NotexioEndToEnd, PlacedGraphicsRegionsInstrumentsAndFretboardStylesReadBackIntoTheSameRecords)
{
    const int32_t original = NewDocument();
    ASSERT_GT(original, 0);
    ASSERT_TRUE(BuildTwoStaffScoreOfEightMeasures(uint16_t(kFont)));
    StoreScoreLayer(1, 1, {{4096, {{0}}}});

    // A region numbering measures 1 to 8 from 1, with a prefix.
    std::vector<uint8_t> region(196, 0);
    PutWord(region, 132, 1);
    PutWord(region, 134, 9);
    PutWord(region, 138, 1);
    std::memcpy(region.data() + 142, "m", 1);
    PutWord(region, 192, 1);
    Key regionKey = OtherKey(1, 0);
    if (!SX_SaveEData(kRegionTag, regionKey.data(), region.data(), 196, notexio::kCurrentLayout)) {
        ASSERT_TRUE(SX_CreateEData(kRegionTag, regionKey.data(), region.data(), 196, notexio::kCurrentLayout));
    }
    // Two instruments on their own channels and patches.
    for (uint16_t instrument = 1; instrument <= 2; ++instrument) {
        std::vector<uint8_t> definition = WordRecord({int16_t(instrument + 2), int16_t(40 + instrument), 1, 0, 0, 0});
        Key key = OtherKey(instrument, 0);
        if (!SX_SaveEData(kInstrumentTag, key.data(), definition.data(), 12, notexio::kCurrentLayout)) {
            ASSERT_TRUE(SX_CreateEData(kInstrumentTag, key.data(), definition.data(), 12, notexio::kCurrentLayout));
        }
    }
    // A rotated fretboard style of its own name.
    std::vector<uint8_t> style(156, 0);
    PutWord(style, 2, 1);
    PutWord(style, 16, 5);
    std::memcpy(style.data() + 84, "Cambrel frets", 13);
    Key styleKey = OtherKey(1, 0);
    if (!SX_SaveEData(kFretStyleTag, styleKey.data(), style.data(), 156, notexio::kCurrentLayout)) {
        ASSERT_TRUE(SX_CreateEData(kFretStyleTag, styleKey.data(), style.data(), 156, notexio::kCurrentLayout));
    }
    // A black picture on page 1.
    const std::string picture = (folder_.Path() / "picture.png").string();
    ASSERT_TRUE(placed_image_fixtures::WritePlacedFixture(picture, placed_image_fixtures::MakePngGray1(200, 100, 96, true)));
    int16_t placement[18] = {};
    placement[1] = 300;   // left
    placement[2] = 1500;  // bottom
    placement[3] = 800;   // width
    placement[4] = 400;   // height
    placement[7] = 1;     // on one page
    placement[9] = 1;     // start page
    placement[10] = 1;    // end page
    int16_t graphicKey[4] = {1, -1, 0, 0};
    ASSERT_EQ(SX_CreateGraphic(picture.c_str(), kPngKind, kPageGraphicTag, graphicKey, placement, 36,
                               notexio::kCurrentLayout),
              1);

    const uint32_t tags[] = {kRegionTag, kInstrumentTag, kFretStyleTag, kPageGraphicTag};
    std::map<uint32_t, std::map<Key, std::vector<uint8_t>>> before;
    for (const uint32_t tag : tags)
        before[tag] = RecordsOf(tag);
    EXPECT_FALSE(before[kRegionTag].empty());
    EXPECT_GE(before[kInstrumentTag].size(), 2u);
    EXPECT_EQ(before[kFretStyleTag].size(), 1u);
    EXPECT_EQ(before[kPageGraphicTag].size(), 1u);
    const std::string printedBefore = (folder_.Path() / "original.pdf").string();
    ASSERT_TRUE(PrintPagesToPdf(printedBefore, 1, -1));

    const fs::path listing = folder_.Path() / "score.listing";
    ASSERT_EQ(exportXml_(nullptr, listing.c_str(), 1), 1);
    const std::string text = ReadText(listing);
    EXPECT_NE(text.find("record FontInfo "), std::string::npos) << text;
    EXPECT_NE(text.find("record MeasNumberRegion 1 0 "), std::string::npos) << text;
    EXPECT_NE(text.find("virtChannel=3 patchAndPatchType=41"), std::string::npos) << text;
    EXPECT_NE(text.find("virtChannel=4 patchAndPatchType=42"), std::string::npos) << text;
    EXPECT_NE(text.find("record FretStyle 1 0 showLastFret=false rotate=true"), std::string::npos) << text;
    EXPECT_NE(text.find("record OtherGraphic "), std::string::npos) << text;
    EXPECT_NE(text.find("fileType=67"), std::string::npos) << text;

    const int32_t copy = NewDocument();
    ASSERT_GT(copy, 0);
    ASSERT_TRUE(BuildTwoStaffScoreOfEightMeasures(uint16_t(kFont)));
    ASSERT_EQ(importXml_(nullptr, listing.c_str(), 1), 1);
    for (const uint32_t tag : tags) {
        EXPECT_EQ(RecordsOf(tag), before[tag]) << "records of tag " << std::hex << tag;
        auto after = RecordsOf(tag);
    }
    const std::string printedAfter = (folder_.Path() / "copy.pdf").string();
    ASSERT_TRUE(PrintPagesToPdf(printedAfter, 1, -1));
    EXPECT_EQ(CommandOutput("pdftotext -layout '" + printedAfter + "' -"),
              CommandOutput("pdftotext -layout '" + printedBefore + "' -"));
    const int original1 = DarkPixelsOfFirstPage(printedBefore, (folder_.Path() / "original").string());
    const int copied = DarkPixelsOfFirstPage(printedAfter, (folder_.Path() / "copy").string());
    EXPECT_GT(original1, 0);
    EXPECT_EQ(copied, original1) << "the copy's page 1 is the original's";
    EXPECT_EQ(StvMessageBoxLogCount(), 0) << "no alert on the way";

    CloseDocument(int16_t(copy));
    CloseDocument(int16_t(original));
}

}  // namespace
}  // namespace notexio_end_to_end_test
