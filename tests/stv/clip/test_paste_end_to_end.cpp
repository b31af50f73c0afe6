// A paste as a person would check it: score A of our own (two staves, a
// chord and a dynamic in the music font "Cambrel") has measures 2 and 3
// written into a clip in the test's working folder; score B, whose
// expression ids are taken already, takes the clip inserted as whole
// measures at measure 5 and replacing from beat 3 of measure 2, is saved,
// opened again, checked record by record against A, and its first page is
// drawn into "paste.png" for a person to look at.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include "stv/clip/read_clip.h"
#include "stv/clip/write_region.h"
#include "stv/library/expression_groups.h"
#include "support/region_layers.h"
#include "support/page_ink.h"
#include "support/recorded_drawing.h"
#include "support/score_building.h"
#include "velmar/chords/chord_assign.h"
#include "velmar/db/current_state.h"
#include "velmar/db/document_switching.h"
#include "velmar/db/edoc_list.h"
#include "velmar/db/record_access_text.h"
#include "velmar/docfile/binary_document_writer.h"
#include "velmar/docfile/document_file_header.h"
#include "velmar/docload/document_open.h"
#include "velmar/docfile/file_kind.h"
#include "velmar/records/expression_defs.h"
#include "velmar/records/meas_expr_assign.h"
#include "velmar/expressions/text_expression.h"
#include "velmar/layout/gfhold.h"
#include "velmar/layout/iulist.h"
#include "velmar/records/mspec.h"
#include "velmar/records/timesig.h"
#include "velmar/library/clip_packets.h"
#include "velmar/library/detail_packets.h"
#include "velmar/library/expression_packets.h"
#include "velmar/library/libfile.h"
#include "velmar/layout/layout_update.h"
#include "velmar/measuredraw/page_drawer.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/records/text_block.h"
#include "velmar/util/app_globals.h"
#include "velmar/maps/item_selection_flags.h"
#include "velmar/util/velmarfile.h"

namespace paste_end_to_end_test {

namespace {

constexpr int16_t kFont = 44;
constexpr int32_t kEnd = kEndOfMeasure;
constexpr int kWidth = 816;
constexpr int kHeight = 1056;
constexpr uint32_t kTieEnd = 0x00400000;

EREGION Slots(int16_t startSlot, int16_t startMeas, int32_t startPos, int16_t endSlot, int16_t endMeas,
              int32_t endPos)
{
    return ScoreRegion(startSlot, startMeas, startPos, endSlot, endMeas, endPos);
}

// A note start of a staff: where it sounds from the measure's start and its pitch.
struct NoteStart {
    int32_t at;
    uint16_t pitch;
    bool operator==(const NoteStart&) const = default;
};

// The notes that start on a staff from (measure, position) for `span` VDU,
// the continuation of a tied note not counted, positions from that point.
std::vector<NoteStart> NoteStarts(int16_t staff, int16_t measure, int32_t position, int32_t span)
{
    std::vector<NoteStart> out;
    int32_t origin = -position;
    for (int16_t m = measure; origin < span && m <= GetMeasureCount(); ++m) {
        TGRAF frame;
        MSPEC spec;
        spec.Load(m);
        const int32_t length = spec.GetDuration(m, true);
        if (frame.LoadLayer(uint16_t(staff), uint16_t(m), 0)) {
            frame.CalcElapsedAndDurations(0);
            for (int32_t i = 0; i < frame.GetEntryCount(); ++i) {
                const TENTRY* entry = frame.GetEntry(i);
                const int32_t at = origin + entry->elapsed;
                if (at < 0 || at >= span)
                    continue;
                for (int16_t n = 0; n < entry->noteCount; ++n) {
                    if ((entry->notes[n].noteWord & kTieEnd) == 0)
                        out.push_back({at, entry->notes[n].pitchWord});
                }
            }
        }
        origin += length;
    }
    return out;
}

class PasteEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(ResourceLibraryHandle || LoadResourceLibrary());
        std::copy(std::begin(DefaultFonts), std::end(DefaultFonts), std::begin(savedFonts));
        keptAnnotations = GetFontAnnotations();
        UseMusicFontForEveryDefaultFont(kFont);
        ASSERT_TRUE(AddFontAnnotationFile("Font Annotations/Cambrel.fan"));
        keptRecording = UndoRecordingState;
        UndoRecordingState = kUndoRecordingOff;
        clipPath = "paste-end-to-end.clip";
        scorePath = "paste-end-to-end.stv";
    }
    void TearDown() override
    {
        SetCurrentTrackerList(nullptr);
        for (const int32_t document : opened)
            CloseDocument(int16_t(document));
        std::remove(clipPath.c_str());
        std::remove(scorePath.c_str());
        UndoRecordingState = keptRecording;
        GetFontAnnotations().Assign(keptAnnotations);
        std::copy(std::begin(savedFonts), std::end(savedFonts), std::begin(DefaultFonts));
    }

    // A current document with the music font, two staves and eight 4/4 measures.
    int32_t NewScore()
    {
        const int32_t document = NewDocument();
        EXPECT_GT(document, 0);
        opened.push_back(document);
        EXPECT_TRUE(BuildTwoStaffScoreOfEightMeasures(uint16_t(kFont)));
        return document;
    }

    static void SaveTextExpression(uint16_t id, const char* text)
    {
        const uint16_t number = GetFreeTextNumber(kExprTextKind);
        ASSERT_TRUE(SaveText(kExprTextKind, number, text));
        TEXTBLOCK block(0, kExprTextKind);
        block.textID = number;
        TextExprDef definition;
        definition.textOrShapeId = block.Save(0);
        ASSERT_TRUE(definition.Save(id));
    }

    // The clip stream of measures 2 and 3 of both staves of the current
    // score, written by the region writer.
    void WriteClip()
    {
        const EREGION source = Slots(1, 2, 0, 2, 3, kEnd);
        LIBFILE file(clipPath.c_str());
        int32_t block = 0;
        ASSERT_EQ(BeginLibraryFileWrite(file, kClipBlockType, &block), 0);
        EXPECT_FALSE(WriteRegionPackets(file, file.Tell(), source, true, 0xFFFFFFFF, 0xFFFF));
        ASSERT_EQ(EndLibraryFileWrite(file, kClipBlockType, block), 0);
    }

    int32_t Paste(EREGION destination, bool replace)
    {
        LIBFILE file(clipPath.c_str());
        LIBRUSEDFILE used;
        LIBRUSEDFILE used2;
        file.usedRecords = &used;
        file.usedRecords2 = &used2;
        EXPECT_EQ(OpenLibraryFile(file, kFileKindClip), 0);
        int32_t length = 0;
        EXPECT_EQ(FindDocumentBlock(file, kClipBlockType, &length), 0);
        ItemSelectionFlags options;
        options.SetDefaults();
        options.notes.entriesFlag = 1;
        options.measureItemFlags[4] = 1;  // measure expressions
        options.measureItemFlags[7] = 1;  // chords
        bool cancelled = false;
        bool changed = false;
        const int32_t answer = ReadClipIntoRegion(file, &destination, replace, &cancelled, options, &changed);
        EXPECT_FALSE(cancelled);
        EXPECT_TRUE(changed);
        file.Close();
        file.usedRecords = nullptr;
        file.usedRecords2 = nullptr;
        return answer;
    }

    void SaveAndReopen()
    {
        std::remove(scorePath.c_str());
        ASSERT_EQ(WriteBinaryDocumentToPath(scorePath.c_str(), "paste score"), 0);
        GetDocumentList().ClearDocument(int16_t(CurrentDocumentNumber));
        VELMARFILE file;
        file.SetPathFrom(scorePath.c_str());
        int32_t kind = 0;
        ASSERT_EQ(OpenDocumentFile(nullptr, file, &kind, false, false, false), 0);
    }

    static void Draw(const std::string& png)
    {
        UpdateLayoutFromMeasure(true, 1, -1, false, false);
        MusicSurface surface(kWidth, kHeight, kFont);
        ASSERT_TRUE(surface.DefineMusicFont());
        ASSERT_TRUE(surface.BeginOutput(0, kHeight));
        IMTREPORTLIST trackers;
        SetCurrentTrackerList(&trackers);
        PageDrawer drawer(trackers);
        drawer.DrawPage(1, 0, nullptr, true, kLayoutModeDraw, nullptr, false);
        SetCurrentTrackerList(nullptr);
        std::remove(png.c_str());
        ASSERT_TRUE(StvGdiWritePng(surface.dc, png.c_str()));
        surface.EndOutput();
    }

    std::vector<int32_t> opened;
    std::string clipPath;
    std::string scorePath;

private:
    FONTSPEC savedFonts[kDefaultFontCount]{};
    FontAnnotationList keptAnnotations;
    int32_t keptRecording = 0;
};

}  // namespace

TEST_F(PasteEndToEnd, ACopiedRegionPastesIntoAnotherScoreAndSurvivesASave)
{
    // Score A: the music of measures 2 and 3, a dynamic and a chord.
    const int32_t a = NewScore();
    StoreScoreLayer(1, 2, {{1024, {{0}}}, {1024, {{2}, {4}}}, {2048, {{4}}}});
    StoreScoreLayer(2, 2, {{2048, {{-7}}}, {2048, {}}});
    StoreScoreLayer(1, 3, {{2048, {{1}}}, {2048, {{3}}}});
    StoreScoreLayer(2, 3, {{1024, {{-5}}}, {1024, {{-4}}}, {2048, {{-3}}}});
    SaveTextExpression(1, "^fontMus(Cambrel,8192)^size(24)F");
    MEASEXPRASSIGN dynamic;
    dynamic.dynumber = 1;
    dynamic.staffAssign = 1;
    dynamic.SetMeasurePos(1024);
    ASSERT_GE(dynamic.SaveNew(2), 0);
    ChordAssign chord;
    chord.suffix = 0;
    chord.fbStyleID = 0;
    chord.horzDav = 2048;
    ASSERT_GE(chord.CreateInMeasure(1, 3), 0);
    const std::vector<NoteStart> staff1 = NoteStarts(1, 2, 0, 8192);
    const std::vector<NoteStart> staff2 = NoteStarts(2, 2, 0, 8192);
    ASSERT_EQ(staff1.size(), 6u);
    WriteClip();

    // Score B: its own two expressions take ids 1 and 2.
    const int32_t b = NewScore();
    ASSERT_NE(a, b);
    SaveTextExpression(1, "^fontMus(Cambrel,8192)^size(24)p");
    SaveTextExpression(2, "^fontMus(Cambrel,8192)^size(24)P");
    StoreScoreLayer(1, 5, {{4096, {{6}}}});
    const std::vector<NoteStart> old5 = NoteStarts(1, 5, 0, 4096);

    // Whole measures, inserted at measure 5.
    EXPECT_EQ(Paste(Slots(1, 5, 0, 2, 5, kEnd), false), 0);
    EXPECT_EQ(GetMeasureCount(), 10);
    EXPECT_EQ(NoteStarts(1, 5, 0, 8192), staff1);
    EXPECT_EQ(NoteStarts(2, 5, 0, 8192), staff2);
    EXPECT_EQ(NoteStarts(1, 7, 0, 4096), old5);

    // From beat 3 of measure 2, replacing.
    EXPECT_EQ(Paste(Slots(1, 2, 2048, 2, 2, kEnd), true), 0);
    EXPECT_EQ(NoteStarts(1, 2, 2048, 8192), staff1);
    EXPECT_EQ(NoteStarts(2, 2, 2048, 8192), staff2);

    SaveAndReopen();
    EXPECT_EQ(GetMeasureCount(), 10);
    EXPECT_EQ(NoteStarts(1, 5, 0, 8192), staff1);
    EXPECT_EQ(NoteStarts(2, 5, 0, 8192), staff2);
    EXPECT_EQ(NoteStarts(1, 2, 2048, 8192), staff1);
    // The dynamic lands under B's own next number, with A's text.
    MEASEXPRASSIGN landed;
    ASSERT_TRUE(landed.Load(5, 0));
    EXPECT_EQ(landed.staffAssign, 1);
    EXPECT_EQ(landed.GetMeasurePos(), 1024);
    EXPECT_GT(landed.dynumber, 2);
    TextExprDef definition;
    ASSERT_TRUE(definition.Load(uint16_t(landed.dynumber)));
    TEXTBLOCK block;
    ASSERT_TRUE(block.Load(uint16_t(definition.textOrShapeId)));
    EXPECT_EQ(GetTextBlockPlainText(uint16_t(definition.textOrShapeId)).find("F") != std::string::npos, true);
    ChordAssign pastedChord;
    ASSERT_TRUE(pastedChord.Load(1, 6, 0));
    EXPECT_EQ(pastedChord.horzDav, 2048);

    Draw("paste.png");
    const PageImage page = ReadPngPage("paste.png");
    ASSERT_EQ(page.width, kWidth);
    int ink = 0;
    for (int y = 0; y < page.height; ++y)
        for (int x = 0; x < page.width; ++x)
            ink += page.Dark(x, y);
    EXPECT_GT(ink, 1000) << "the page shows its staves and notes";
}

}  // namespace paste_end_to_end_test
