// A score of our own edited as a person would: 12 measures on a treble and
// a bass staff with a multimeasure rest, a frozen run, a slur over a
// barline, an expression on beat 4 and a staff style. Two measures are
// inserted at 5, measures 3-4 deleted and measures 1-8 rebarred into 3/4,
// all in one edit pair; the document is written to "measure-edit.stv" in the
// test's working folder, read back by the document reader, checked, and its
// first page drawn into "measure-edit-page-1.png" and printed into
// "measure-edit-page-1.pdf" for a person to open. Cancelling the edit pair
// gives back every original record.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "../measuredraw/music_font_document.h"
#include "../db/fresh_documents.h"
#include "measure_edit_document.h"
#include "support/page_ink.h"
#include "support/pdf_pages.h"
#include "support/recorded_drawing.h"
#include "velmar/db/detail_incident_block.h"
#include "velmar/db/meas_spec_list_mgr.h"
#include "velmar/db/other_rec_mgr.h"
#include "velmar/db/record_access.h"
#include "velmar/db/record_access_entry.h"
#include "velmar/db/undo_edit.h"
#include "velmar/docfile/binary_document_writer.h"
#include "velmar/docload/document_open.h"
#include "velmar/records/meas_expr_assign.h"
#include "velmar/layout/page_spec.h"
#include "velmar/layout/layout_update.h"
#include "velmar/measuredraw/page_drawer.h"
#include "velmar/measures/measure_deletion.h"
#include "velmar/measures/measure_insertion.h"
#include "velmar/measures/rebar_region.h"
#include "velmar/options/page_format.h"
#include "velmar/entry/smart_shape.h"
#include "velmar/entry/smart_shape_marks.h"
#include "velmar/util/velmarfile.h"
#include "win32/wingdi.h"

namespace measure_edit_end_to_end_test {

namespace {

using Bytes = std::vector<uint8_t>;
using Pairs = std::vector<std::pair<int16_t, int16_t>>;

constexpr int16_t kRead = 2;
constexpr uint16_t kSlur = 1;
constexpr uint16_t kStyle = 4;
constexpr int16_t kExpression = 7;

// Every record of the current document: other and detail records as their
// stores hold them, entries, and the measure specs.
struct RecordImage {
    std::map<std::tuple<uint16_t, uint16_t, int16_t>, Bytes> others;
    std::map<std::tuple<uint16_t, uint16_t, uint16_t, int16_t>, Bytes> details;
    std::map<int32_t, Bytes> entries;
    std::vector<Bytes> measures;

    bool operator==(const RecordImage&) const = default;

    static RecordImage OfCurrentDocument()
    {
        RecordImage image;
        for (uint16_t tag = NextUsedOtherTag(0); tag != 0; tag = NextUsedOtherTag(tag)) {
            OtherRecMgr* mgr = GetOtherRecMgr(tag);
            if (!mgr)
                continue;
            OtherCmperImage record;
            record.key.tag = tag;
            record.key.cmp1 = 0;
            record.key.incident = 0;
            record.key.partId = -1;
            while (mgr->NextRecord(record))
                image.others[{tag, record.key.cmp1, record.key.partId}] =
                    Bytes(record.records.begin(), record.records.begin() + record.byteCount);
        }
        DetailIncidentBlock block;
        block.key.tag = 0;
        block.key.cmp1 = 0;
        block.key.cmp2 = 0;
        block.key.partId = -1;
        while (NextDetailAcrossTags(block))
            image.details[{block.key.tag, block.key.cmp1, block.key.cmp2, block.key.partId}] =
                Bytes(block.GetPayloads(), block.GetPayloads() + size_t(block.byteCount));
        for (int32_t number = GetNextEntryNumber(0); number != 0; number = GetNextEntryNumber(number)) {
            ENTRYREC entry;
            LoadEntry(number, &entry);
            const auto* raw = reinterpret_cast<const uint8_t*>(&entry);
            image.entries[number] = Bytes(raw, raw + sizeof entry);
        }
        for (int16_t m = 1; m <= GetMeasureCount(); ++m) {
            MSPEC spec;
            spec.Load(m);
            const auto* raw = reinterpret_cast<const uint8_t*>(&spec.record);
            image.measures.emplace_back(raw, raw + sizeof spec.record);
        }
        return image;
    }
};

std::string ReadWholeFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// MusicFontDocument's fonts and annotations over fresh documents 1 (edited)
// and 2 (read back), recording undo.
class MeasureEditEndToEnd : public MusicFontDocument {
protected:
    void SetUp() override
    {
        MusicFontDocument::SetUp();
        ASSERT_TRUE(OpenFreshDocuments({1, kRead}));
        AddMusicFontToFontTable(uint16_t(kMusicFontDocumentFont));
        BuildScore();
    }
    void TearDown() override
    {
        CloseFreshDocuments({1, kRead});
        MusicFontDocument::TearDown();
    }

    static void BuildScore()
    {
        MeasureEditDocument_AddStaff(1, 0, 0);
        MeasureEditDocument_AddStaff(2, 3, -240);
        for (int16_t m = 1; m <= 12; ++m) {
            MSPEC spec;
            spec.ResetToDefaults();
            spec.record.measpace = 300;
            spec.record.auxflag = uint16_t((spec.record.auxflag & ~0x7u) | 1u);  // entries placed by time
            ASSERT_GT(spec.Append(), 0);
        }
        // Treble: measures 1-8 of music, the slur from the last quarter of
        // measure 5 to the first quarter of measure 6.
        StoreScoreLayer(1, 1, {{1024, {{0}}}, {1024, {{1}}}, {2048, {{2}}}});
        StoreScoreLayer(1, 2, {{1024, {{3}}}, {1024, {{4}}}, {1024, {{3}}}, {1024, {{2}}}});
        StoreScoreLayer(1, 3, {{2048, {{1}}}, {2048, {{0}}}});
        for (int16_t m = 4; m <= 8; ++m)
            StoreScoreLayer(1, m, std::vector<ScoreEntry>(4, ScoreEntry{1024, {{int16_t(m - 4)}}}));
        // Bass: a whole note in each of measures 1-8.
        for (int16_t m = 1; m <= 8; ++m)
            StoreScoreLayer(2, m, {{4096, {{-14}}}});
        const int32_t left = EntryNumbers(1, 5).back();
        const int32_t right = EntryNumbers(1, 6).front();
        SMARTSHAPE slur(kSmartShapeSlurAuto, 0);
        slur.flag |= kSmartShapeNotMeasureAttached;
        slur.SetLeftEndpoint(1, 5, left, 0);
        slur.SetRightEndpoint(1, 6, right, 0);
        ASSERT_TRUE(slur.Save(kSlur, false, 0));
        SmartShapeEntMark entryMark;
        entryMark.shapeNum = int16_t(kSlur);
        ASSERT_GE(entryMark.Add(left), 0);
        ASSERT_GE(entryMark.Add(right), 0);
        for (int16_t m : {5, 6}) {
            SmartShapeMeasMark mark;
            mark.shapeNum = int16_t(kSlur);
            ASSERT_GE(mark.Add(int16_t(kSlur), m), 0);
        }
        // The expression on beat 4 of measure 2.
        MEASEXPRASSIGN expression;
        expression.dynumber = kExpression;
        expression.staffAssign = 1;
        expression.SetMeasurePos(3072);
        ASSERT_EQ(expression.Save(2, -1), 0);
        // Measures 9-12 rest; measures 5-7 are frozen into one system; the
        // bass staff has a style from measure 10 to the end.
        MultiMeasRest rest;
        rest.endMeasure = 13;
        ASSERT_TRUE(rest.Save(9));
        FreezeMeasures run;
        run.key = 5;
        run.measure = 8;
        ASSERT_TRUE(run.Save());
        StaffStyleAssignList styles(2);
        styles.Add(StaffStyleAssignRec(kStyle, MeasRange{MeasPos(10, 0), MeasPos(kLastMeasure, kEndOfMeasure)}));
        styles.MergeAdjacent(2, false);
    }
    static void MeasureEditDocument_AddStaff(int16_t staff, uint16_t clef, int32_t distance)
    {
        if (CountInstSlots(kFirstReservedIUList) == 0) {
            INSTUSED beat;
            beat.inst = int16_t(kPlaceholderStaff);
            ASSERT_GE(CreateOtherRecords(kInstUsedTag, kFirstReservedIUList, 2, &beat), 0);
        }
        ASSERT_TRUE(AddStaffToScore(staff, clef, distance));
        INSTUSED slot;
        slot.inst = staff;
        slot.separ = distance;
        ASSERT_GE(CreateOtherRecords(kInstUsedTag, kFirstReservedIUList, 2, &slot), 0);
    }
    static Pairs MeasureEditDocument_Runs()
    {
        Pairs out;
        for (FreezeMeasures run; run.Next();)
            out.emplace_back(run.key, run.measure);
        return out;
    }
    static std::vector<int32_t> EntryNumbers(int16_t staff, int16_t measure)
    {
        std::vector<int32_t> out;
        TGRAF frame;
        frame.LoadLayerEntries(uint16_t(staff), uint16_t(measure), 0);
        for (int32_t i = 0; i < frame.GetEntryCount() && (frame.GetEntry(i)->flags & kEntryValid); ++i)
            out.push_back(frame.GetEntry(i)->entryNumber);
        return out;
    }
    static int32_t LayerDuration(int16_t staff, int16_t measure)
    {
        TGRAF frame;
        if (!frame.LoadLayerEntries(uint16_t(staff), uint16_t(measure), 0))
            return 0;
        frame.CalcElapsedAndDurations(0);
        return frame.GetDuration();
    }

    // The three edits of the test, as one command would make them.
    static void EditMeasures()
    {
        ASSERT_TRUE(InsertMeasures(2, 5, false));
        EREGION gone;
        gone.SetIUList(kScoreIUList);
        gone.SetStart(1, 3, 0);
        gone.SetEnd(2, 4, kEndOfMeasure);
        ASSERT_TRUE(DeleteMeasures(gone, nullptr, false));
        STVLIST<SaveMeasDur> before;
        for (int16_t m = 1; m <= 8; ++m) {
            before.Add(SaveMeasDur{0, m, 4096});
            MSPEC spec;
            ASSERT_TRUE(spec.Load(m));
            spec.record.beats = 3;
            ASSERT_TRUE(spec.Save());
        }
        RebarOptions options;
        options.stopFlags = kRebarStopAtRegionEnd;
        options.fillEmptyMeasures = true;
        options.reduceOption1 = true;
        options.reduceOption2 = true;
        options.trackClefs = true;
        options.wholeRestRule = true;
        options.keepBeatItems = 1;
        options.savedDurations = &before;
        EREGION rebar;
        rebar.SetIUList(kScoreIUList);
        rebar.SetStart(1, 1, 0);
        rebar.SetEnd(2, 8, kEndOfMeasure);
        ASSERT_TRUE(RebarRegion(rebar, options));
    }
};

TEST_F(MeasureEditEndToEnd, TheEditedScoreIsSavedReadBackAndDrawnWithEveryRecordMoved)
{
    StartUndoEdit(5001, 1, 0, nullptr, 0, "measure edit");
    EditMeasures();
    ASSERT_TRUE(EndUndoEdit(1, 0));
    const int16_t measures = GetMeasureCount();
    // Measures 1-8 held 8 full measures of 4/4 (two of them the empty
    // inserted ones): 32768 VDU, eleven 3/4 measures.
    EXPECT_EQ(measures, 15);

    const std::string path = "measure-edit.stv";
    std::remove(path.c_str());
    ASSERT_EQ(WriteBinaryDocumentToPath(path.c_str(), nullptr), 0);
    CurrentDocumentNumber = kRead;
    {
        VELMARFILE file(path.c_str());
        ASSERT_EQ(file.Open(kFileOpenRead), 0);
        int32_t kind = 0;
        ASSERT_EQ(ReadDocumentFile(nullptr, file, &kind, false, false), 0);
        file.Close();
        EXPECT_EQ(kind, 1);
    }

    EXPECT_EQ(GetMeasureCount(), measures);
    for (int16_t m = 1; m <= 11; ++m)
        EXPECT_EQ(MSPEC().Load(m) ? TIMESIG(m).beats : 0, 3) << m;
    EXPECT_EQ(LayerDuration(1, 1), 3072);
    EXPECT_EQ(LayerDuration(2, 1), 3072);
    // Inserted at 5 the frozen run 5-7 took the new measures in (5-9);
    // deleting 3-4 moved it to 3-7; the overflow measures came after it.
    EXPECT_EQ(MeasureEditDocument_Runs(), Pairs({{3, 8}}));
    // The rest 9-12 moved to 11-14, then 9-12, then on by three overflow measures.
    MultiMeasRest rest;
    int16_t start = 0;
    ASSERT_TRUE(MultiMeasRest::NextStart(&start));
    EXPECT_EQ(start, 12);
    ASSERT_TRUE(rest.Load(start));
    EXPECT_EQ(rest.endMeasure, 16);
    const StaffStyleAssignList styles(2);
    ASSERT_EQ(styles.GetCount(), 1);
    EXPECT_EQ(styles.GetItems()[0].range.start, MeasPos(13, 0));
    // Beat 4 of the old measure 2 (7168 VDU in) is beat 2 of 3/4 measure 3.
    ASSERT_EQ(CountMeasExprAssigns(3), 1);
    MEASEXPRASSIGN expression;
    ASSERT_TRUE(expression.Load(3, 0));
    EXPECT_EQ(expression.dynumber, kExpression);
    EXPECT_EQ(expression.GetMeasurePos(), 1024);
    EXPECT_EQ(CountMeasExprAssigns(2), 0);
    // The slur moved with its measures to 7-8 and back to 5-6; its two ends
    // (19456 and 20480 VDU in) both lie in 3/4 measure 7 now.
    SMARTSHAPE slur;
    ASSERT_TRUE(slur.Load(kSlur));
    EXPECT_EQ(slur.GetLeftEnd().meas, 7);
    EXPECT_EQ(slur.GetRightEnd().meas, 7);
    for (int16_t m = 4; m <= 8; ++m)
        EXPECT_EQ(FindMeasMarkInci(int16_t(kSlur), m, nullptr) != int16_t(kNoSmartShapeMark), m == 7) << m;

    // Page 1 of the document read back, drawn and printed.
    UpdateLayout(0, 1, false, -1, false, false, false);
    PageSpec page;
    ASSERT_TRUE(page.Load(1));
    ERECT pageRect;
    page.GetPageRect(&pageRect, 1);
    const int width = int((pageRect.right - pageRect.left) / 3);
    const int height = int((pageRect.top - pageRect.bottom) / 3);
    MusicSurface surface(width, height, kMusicFontDocumentFont);
    ASSERT_TRUE(surface.DefineMusicFont());
    ASSERT_TRUE(surface.BeginOutput(0, height));
    {
        IMTREPORTLIST trackers;
        SetCurrentTrackerList(&trackers);
        PageDrawer drawer(trackers);
        drawer.DrawPage(1, 0, nullptr, true, kLayoutModeDraw, nullptr, false);
        SetCurrentTrackerList(nullptr);
    }
    surface.EndOutput();
    const std::string png = "measure-edit-page-1.png";
    std::remove(png.c_str());
    ASSERT_TRUE(StvGdiWritePng(surface.dc, png.c_str()));
    const PageImage drawn = ReadPngPage(png);
    ASSERT_EQ(drawn.width, width);
    const auto dark = [&drawn](int x, int y) { return drawn.Dark(x, y); };
    const std::vector<int> lineRows = PageStaffLineRows(drawn.width, drawn.height, dark);
    const auto staves = PageStaves(lineRows);
    ASSERT_GE(staves.size(), 2u) << "a treble and a bass staff";
    EXPECT_GT(PageInkBetweenLines(drawn.width, staves[0], lineRows, dark), 200) << "notes on the treble staff";

    const std::string pdf = "measure-edit-page-1.pdf";
    std::remove(pdf.c_str());
    ASSERT_TRUE(PrintPagesToPdf(pdf, 1, 1));
    EXPECT_EQ(ReadWholeFile(pdf).substr(0, 5), "%PDF-");
}

TEST_F(MeasureEditEndToEnd, CancellingTheEditPairGivesBackEveryOriginalRecord)
{
    const RecordImage original = RecordImage::OfCurrentDocument();
    ASSERT_FALSE(original.entries.empty());
    StartUndoEdit(5001, 1, 0, nullptr, 0, "measure edit");
    EditMeasures();
    EXPECT_NE(RecordImage::OfCurrentDocument(), original);
    CancelUndoEdit();
    const RecordImage restored = RecordImage::OfCurrentDocument();
    EXPECT_EQ(restored.measures, original.measures);
    EXPECT_EQ(restored.entries, original.entries);
    EXPECT_EQ(restored.details, original.details);
    EXPECT_EQ(restored.others, original.others);
}

}  // namespace

}  // namespace measure_edit_end_to_end_test
