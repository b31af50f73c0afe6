// A two-staff score of our own with the verse "sun_ set la-la la" under
// quarter notes: the update makes the word extensions and the hyphen the
// syllables call for, the document keeps them through a save and a reopen,
// and the reopened score prints its page 1 with both staves, the syllables
// as text and the lines as ink under the staff.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "support/outside_tools.h"
#include "support/page_ink.h"
#include "support/pdf_pages.h"
#include "support/score_building.h"
#include "velmar/db/current_state.h"
#include "velmar/db/document_switching.h"
#include "velmar/db/edoc_list.h"
#include "velmar/db/record_access.h"
#include "velmar/db/record_access_text.h"
#include "velmar/docfile/binary_document_writer.h"
#include "velmar/docload/document_open.h"
#include "velmar/entry/tgraf.h"
#include "velmar/records/mspec.h"
#include "velmar/layout/page_spec.h"
#include "velmar/layout/layout_update.h"
#include "velmar/options/entry_attachment_options.h"
#include "velmar/entry/smart_shape.h"
#include "velmar/text/lyric_assign.h"
#include "velmar/text/lyric_smart_shapes.h"
#include "velmar/util/app_globals.h"
#include "velmar/util/velmarfile.h"

namespace lyric_score_end_to_end_test {

namespace {

const std::string kAnnotation = std::string(STV_FONTS_DIR) + "/annotations/Cambrel.fan";
constexpr int16_t kMusicFont = 1;
constexpr int16_t kLyricFont = 2;
// The default-font entries of verse, chorus and section.
constexpr int kLyricDefaultFonts[] = {9, 10, 11};
constexpr int16_t kQuarter = 1024;
constexpr uint32_t kHasLyrics = 0x00100000;
constexpr const char* kVerse = "sun_ set la-la la";

struct LyricShape {
    int16_t type;
    int32_t left;
    int32_t right;
    int16_t rightLyric;
    bool operator==(const LyricShape&) const = default;
    bool operator<(const LyricShape& o) const
    {
        return std::tie(type, left, right, rightLyric) < std::tie(o.type, o.left, o.right, o.rightLyric);
    }
};

std::vector<LyricShape> LyricShapes()
{
    std::vector<LyricShape> out;
    for (uint16_t id = 0; FindSmartShape(&id);) {
        SMARTSHAPE shape;
        if (!shape.Load(id) || !shape.IsType38Or39())
            continue;
        SsEndPt l;
        SsEndPt r;
        int16_t lyric = 0;
        uint16_t kind = 0;
        shape.GetLeftEndpointEx(&l, &lyric, &kind);
        shape.GetRightEndpointEx(&r, &lyric, &kind);
        out.push_back(LyricShape{shape.GetShapeType(), l.davOrEntry, r.davOrEntry, lyric});
    }
    std::sort(out.begin(), out.end());
    return out;
}

class LyricScore : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(ResourceLibraryHandle || LoadResourceLibrary());
        std::copy(std::begin(DefaultFonts), std::end(DefaultFonts), std::begin(savedFonts));
        keptAnnotations = GetFontAnnotations();
        UseMusicFontForEveryDefaultFont(kMusicFont);
        for (const int kind : kLyricDefaultFonts)
            DefaultFonts[kind] = FONTSPEC{kLyricFont, 14, 0};
        ASSERT_TRUE(AddFontAnnotationFile(kAnnotation));
        ResetEntryAttachmentOptions();
        keptUndoState = UndoRecordingState;
        char folderTemplate[] = "/tmp/lyric_score_XXXXXX";
        ASSERT_NE(mkdtemp(folderTemplate), nullptr);
        folder = folderTemplate;
    }
    void TearDown() override
    {
        for (const int32_t document : opened)
            CloseDocument(int16_t(document));
        UndoRecordingState = keptUndoState;
        ResetEntryAttachmentOptions();
        GetFontAnnotations().Assign(keptAnnotations);
        std::copy(std::begin(savedFonts), std::end(savedFonts), std::begin(DefaultFonts));
        for (const char* name : {"/score.stv", "/page.pdf", "/page.png", "/bare.pdf", "/bare.png"})
            std::remove((folder + name).c_str());
        rmdir(folder.c_str());
    }

    int32_t NewCurrentDocument()
    {
        const int32_t document = NewDocument();
        if (document > 0)
            opened.push_back(document);
        return document;
    }

    // Four quarter notes in each of three measures on both staves; the top
    // staff's entries carry the lyric flag. The top staff's entry numbers.
    static std::vector<int32_t> BuildScore()
    {
        AddMusicFontToFontTable(uint16_t(kMusicFont));
        FONTINFO text;
        text.SetEncoding(MakeEncoding(ANSI_CHARSET), false);
        SaveOtherRecord(kFontTableTag, uint16_t(kLyricFont), 0, &text);
        SaveOtherString(kFontTableTag, uint16_t(kLyricFont), 1, "DejaVu Sans");
        EXPECT_TRUE(AddStaffToScore(1, 0, 0));
        EXPECT_TRUE(AddStaffToScore(2, 3, -288));
        for (int16_t m = 1; m <= 3; ++m) {
            MSPEC spec;
            spec.ResetToDefaults();
            spec.record.measpace = 400;
            spec.record.beats = 4;
            spec.record.divBeat = kQuarter;
            spec.record.dispBeats = 4;
            spec.record.dispDivBeat = kQuarter;
            EXPECT_EQ(spec.Append(), m);
        }
        std::vector<int32_t> top;
        for (int16_t m = 1; m <= 3; ++m) {
            const std::vector<ScoreEntry> melody = {
                {kQuarter, {{4}}}, {kQuarter, {{2}}}, {kQuarter, {{3}}}, {kQuarter, {{1}}}};
            StoreScoreLayer(1, m, melody);
            StoreScoreLayer(2, m, {{kQuarter, {{-7}}}, {kQuarter, {{-5}}}, {kQuarter, {{-3}}}, {kQuarter, {{-7}}}});
            TGRAF frame;
            EXPECT_NE(frame.LoadLayerFrame(1, uint16_t(m), 0, true, nullptr, false, false, nullptr), 0);
            for (int32_t i = 0; i < frame.GetEntryCount(); ++i) {
                frame.GetEntry(i)->flags |= kHasLyrics;
                top.push_back(frame.GetEntry(i)->entryNumber);
            }
            SaveTGF(&frame, 1, m, 0, nullptr, 0, false, false, 0);
        }
        // The verse lines hang below the staff by the document's defaults.
        SetDocumentDefaultLyricBaselines(kLyricAssignVerseTag);
        EXPECT_TRUE(SaveText(2001, 1, kVerse));
        for (int16_t s = 1; s <= 5; ++s) {
            LyricAssign assign;
            assign.rawTextNum = 1;
            assign.syll = s;
            EXPECT_GE(SaveLyricAssign(assign, kLyricAssignVerseTag, top[size_t(s - 1)], kLyricAssignAppend, false),
                      0);
        }
        UpdateLayoutFromMeasure(true, 1, -1, false, false);
        return top;
    }

    // Page 1 as a person sees it at 96 dots per inch.
    PageImage PrintPage(const std::string& name)
    {
        const std::string pdf = folder + "/" + name + ".pdf";
        EXPECT_TRUE(PrintPagesToPdf(pdf, 1, 1));
        EXPECT_FALSE(
            CommandOutput("pdftoppm -r 96 -png -singlefile '" + pdf + "' '" + folder + "/" + name + "' && echo ok")
                .empty());
        return ReadPngPage(folder + "/" + name + ".png");
    }

    std::string folder;

private:
    std::vector<int32_t> opened;
    decltype(UndoRecordingState) keptUndoState{};
    FONTSPEC savedFonts[kDefaultFontCount]{};
    FontAnnotationList keptAnnotations;
};

// Dark pixels in the band below the top staff where the lyrics sit.
int LyricBandInk(const PageImage& page)
{
    const auto dark = [&page](int x, int y) { return page.Dark(x, y); };
    const std::vector<int> rows = PageStaffLineRows(page.width, page.height, dark);
    const auto staves = PageStaves(rows);
    if (staves.size() < 2)
        return -1;
    const int top = staves[0].second + 4;
    const int bottom = staves[1].first - 4;
    int ink = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = 0; x < page.width; ++x)
            ink += dark(x, y) ? 1 : 0;
    return ink;
}

// Dark pixels anywhere on the page.
int PageInk(const PageImage& page)
{
    int ink = 0;
    for (int y = 0; y < page.height; ++y)
        for (int x = 0; x < page.width; ++x)
            ink += page.Dark(x, y) ? 1 : 0;
    return ink;
}

// The rows that hold pixels dark on `inked` and light on `plain`: what the
// one page prints that the other does not. Empty when nothing differs.
std::vector<int> InkOnlyRows(const PageImage& inked, const PageImage& plain)
{
    std::vector<int> rows;
    if (inked.width != plain.width || inked.height != plain.height)
        return rows;
    for (int y = 0; y < inked.height; ++y) {
        int count = 0;
        for (int x = 0; x < inked.width; ++x)
            count += inked.Dark(x, y) && !plain.Dark(x, y) ? 1 : 0;
        if (count > 0)
            rows.push_back(y);
    }
    return rows;
}

// The first and last rows of the lyric band (below the top staff, above the
// bottom one) that hold any ink; -1, -1 when the band is empty.
std::pair<int, int> LyricTextRows(const PageImage& page)
{
    const auto dark = [&page](int x, int y) { return page.Dark(x, y); };
    const auto staves = PageStaves(PageStaffLineRows(page.width, page.height, dark));
    std::pair<int, int> rows{-1, -1};
    if (staves.size() < 2)
        return rows;
    for (int y = staves[0].second + 4; y < staves[1].first - 4; ++y) {
        bool inked = false;
        for (int x = 0; x < page.width && !inked; ++x)
            inked = dark(x, y);
        if (!inked)
            continue;
        if (rows.first < 0)
            rows.first = y;
        rows.second = y;
    }
    return rows;
}

}  // namespace

TEST_F(LyricScore, WordExtensionsAndHyphensAreMadeAndKeptThroughASaveAndTheScorePrints)
{
    ASSERT_GT(NewCurrentDocument(), 0);
    UndoRecordingState = kUndoRecordingDisabled;
    const std::vector<int32_t> e = BuildScore();
    ASSERT_EQ(e.size(), 12u);
    UpdateLyricSmartShapes(true, true, 0, true, false);

    // "sun_" on its note, followed at once by "set": an extension whose
    // right end copies its left; "set" is followed by "la": it stays on its
    // note; "la-" gets a hyphen to the next "la"; the last "la" holds over
    // every note after it to the end of the score.
    const std::vector<LyricShape> expected = [&] {
        std::vector<LyricShape> v = {
            {kLyricWordExtensionShapeType, e[0], e[0], 1},
            {kLyricWordExtensionShapeType, e[1], e[1], -2},
            {kLyricHyphenShapeType, e[2], e[3], 1},
            {kLyricWordExtensionShapeType, e[3], e[3], -2},
            {kLyricWordExtensionShapeType, e[4], e[11], 0},
        };
        std::sort(v.begin(), v.end());
        return v;
    }();
    EXPECT_EQ(LyricShapes(), expected);

    // Saved and opened again, the shapes are there as they were.
    const std::string path = folder + "/score.stv";
    ASSERT_EQ(WriteBinaryDocumentToPath(path.c_str(), "lyric score"), 0);
    ASSERT_GT(NewCurrentDocument(), 0);
    VELMARFILE file;
    file.SetPathFrom(path.c_str());
    int32_t kind = 0;
    ASSERT_EQ(OpenDocumentFile(nullptr, file, &kind, false, false, false), 0);
    EXPECT_EQ(LyricShapes(), expected);
    // A second run on the reopened document changes nothing.
    UpdateLyricSmartShapes(true, true, 0, true, false);
    EXPECT_EQ(LyricShapes(), expected);
    UpdateLayoutFromMeasure(true, 1, -1, false, false);

    const PageImage page = PrintPage("page");
    ASSERT_GT(page.width, 0);
    EXPECT_EQ(PdfPageCount(folder + "/page.pdf"), 1);
    // The page shows the staves with the lyric band between them.
    const int withShapes = LyricBandInk(page);
    EXPECT_GT(withShapes, 0);
    // Its text holds the syllables as they are printed.
    const std::string words = CommandOutput("pdftotext -layout '" + folder + "/page.pdf' -");
    for (const char* syllable : {"sun", "set", "la"})
        EXPECT_NE(words.find(syllable), std::string::npos) << syllable << " in: " << words;

    // The hyphen prints between its syllables, on their line: the ink it
    // adds lies within the rows of the syllables' text, not at the foot of
    // the page or on the staff.
    uint16_t hyphenId = 0;
    for (uint16_t id = 0; FindSmartShape(&id);) {
        SMARTSHAPE shape;
        if (shape.Load(id) && shape.IsType38Or39() && shape.GetShapeType() == kLyricHyphenShapeType)
            hyphenId = id;
    }
    ASSERT_NE(hyphenId, 0);
    ASSERT_TRUE(DeleteSmartShape(hyphenId));
    UpdateLayoutFromMeasure(true, 1, -1, false, false);
    const PageImage withoutHyphen = PrintPage("bare");
    const std::vector<int> hyphenRows = InkOnlyRows(page, withoutHyphen);

    // The same page without the word extensions and the hyphen has less ink:
    // the lines are printed.
    std::vector<uint16_t> lyricShapes;
    for (uint16_t id = 0; FindSmartShape(&id);) {
        SMARTSHAPE shape;
        if (shape.Load(id) && shape.IsType38Or39())
            lyricShapes.push_back(id);
    }
    ASSERT_EQ(lyricShapes.size(), expected.size() - 1);
    for (const uint16_t id : lyricShapes)
        EXPECT_TRUE(DeleteSmartShape(id));
    EXPECT_TRUE(LyricShapes().empty());
    UpdateLayoutFromMeasure(true, 1, -1, false, false);
    const PageImage bare = PrintPage("bare");
    // The rows of the syllables' text, read where no line can be taken for
    // a staff line.
    const std::pair<int, int> text = LyricTextRows(bare);
    ASSERT_GE(text.first, 0);
    ASSERT_FALSE(hyphenRows.empty()) << "the hyphen prints nothing";
    for (const int y : hyphenRows) {
        EXPECT_GE(y, text.first) << "hyphen ink above the syllables";
        EXPECT_LE(y, text.second) << "hyphen ink below the syllables";
    }
    // The extension lines sit on the syllables' baseline: in the lower half
    // of the text's rows or just under them.
    const std::vector<int> lineRows = InkOnlyRows(withoutHyphen, bare);
    ASSERT_FALSE(lineRows.empty()) << "the word extensions print nothing";
    for (const int y : lineRows) {
        EXPECT_GE(y, (text.first + text.second) / 2) << "extension ink above the syllables' middle";
        EXPECT_LE(y, text.second + 3) << "extension ink below the syllables";
    }
    EXPECT_GT(LyricBandInk(bare), 0);
    // The held "la" alone runs over seven notes: well over a hundred dots.
    EXPECT_GT(PageInk(page), PageInk(bare) + 100);
    const std::string bareWords = CommandOutput("pdftotext -layout '" + folder + "/bare.pdf' -");
    EXPECT_NE(bareWords.find("sun"), std::string::npos);
}

}  // namespace lyric_score_end_to_end_test
