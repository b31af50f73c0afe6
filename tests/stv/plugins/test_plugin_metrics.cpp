// Plug-ins ask where entries, notes and staff measures are drawn: from the
// reports in the plug-in interface's tracker list, a missing staff measure
// laid out off screen once; the longer records carry what is attached, in
// arrays that only the host frees.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <vector>

#include "../../velmar/db/fresh_documents.h"
#include "win32/low_heap.h"
#include "stv/plugins/plugin_frames.h"
#include "stv/plugins/plugin_metrics.h"
#include "support/score_building.h"
#include "support/tracker_cells.h"
#include "velmar/db/document_switching.h"
#include "velmar/graphics/gstate.h"
#include "velmar/layout/layout_update.h"
#include "velmar/plugins/plugin_call_guard.h"
#include "velmar/reports/expression_report.h"
#include "velmar/reports/smart_shape_reports.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/util/app_globals.h"

namespace plugin_metrics_test {

namespace {

// Every hand-built report is filed under this system, staff and measure unless a test names
// others.
constexpr int16_t kStaff = 1;
constexpr int16_t kMeasure = 1;
constexpr int16_t kSystem = 1;

// A drawn entry's report with `notes` note reports whose ids count from 1
// and whose rectangles (1/64 VVPU) step by 640.
ENTREPORT DrawnEntry(int32_t entry, int16_t notes)
{
    ENTREPORT report;
    report.staff = kStaff;
    report.measure = kMeasure;
    report.layer = 1;
    report.entryNumber = entry;
    report.elapsed = 1024;
    report.notatedDuration = 512;
    report.noteCount = notes;
    report.entryFlags = 0xC0000000u;
    // The entry's position is added to each note's start to give hval: the note at index 3 starts
    // at 30 and has hval 130.
    report.entryX = 100;
    for (int16_t i = 0; i < notes; ++i) {
        NOTEREPORT note;
        note.noteId = int16_t(i + 1);
        // Divided by 64, note i starts at 10 * i and is 25 wide: for i = 2 the edges 1280 and 2880
        // become 20 and 45.
        note.SetBoundsFromFixedRect(ERECT(640 * i, 64 * 40, 640 * i + 1600, 64 * 32));
        report.noteTable.push_back(note);
    }
    return report;
}

// The plug-in tracker list outlives a single test, so it is emptied on both sides of each one.
// Reports left by another test would otherwise be found under the same staff and measure.
class PlugInMetrics : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(OpenFreshDocuments({1}));
        GetPlugInTrackerList().Reset();
    }
    void TearDown() override
    {
        GetPlugInTrackerList().Reset();
        CloseFreshDocuments({1});
    }
    // Tests that use this pass false as the last argument of the metrics calls. True draws the
    // page again and would drop the reports placed here by hand.
    static void AddEntry(const ENTREPORT& report)
    {
        AddCellEntryReport(GetPlugInTrackerList(), kSystem, kStaff, kMeasure, report);
    }
};

}  // namespace

TEST_F(PlugInMetrics, AChordOfFourteenNotesReportsItsCountInTwelveSlots)
{
    AddEntry(DrawnEntry(5, 14));
    // The trailing bytes lie directly behind the record. A thirteenth or fourteenth note written
    // past the slots would change their 0x5A pattern.
    struct Guarded {
        EntryMetrics record;
        uint8_t after[32];
    } out;
    std::memset(&out, 0x5A, sizeof out);
    ASSERT_TRUE(GetEntryMetricsForPlugIn(kStaff, kMeasure, 5, &out.record, nullptr, false));
    EXPECT_EQ(out.record.numNotes, 14);
    EXPECT_EQ(out.record.layer, 1);
    EXPECT_EQ(out.record.vdu, 1024);
    EXPECT_EQ(out.record.symDur, 512);
    // numNotes reports all 14 notes, but just the first twelve have a slot, so a caller must bound
    // its loop by the slot count and not by numNotes.
    for (int i = 0; i < stvabi::kNoteSlots; ++i) {
        EXPECT_EQ(out.record.noteReports[i].noteID, i + 1);
        EXPECT_EQ(out.record.noteReports[i].noteStart, 10 * i);
        EXPECT_EQ(out.record.noteReports[i].noteWidth, 25);
        EXPECT_EQ(out.record.noteReports[i].hval, 10 * i + 100);
    }
    EXPECT_TRUE(std::all_of(std::begin(out.after), std::end(out.after), [](uint8_t b) { return b == 0x5A; }))
        << "nothing is written past the twelfth slot";
}

TEST_F(PlugInMetrics, ANoteheadThatWasNotDrawnHasNoWidthAndStandsAtTheEntry)
{
    ENTREPORT report = DrawnEntry(7, 2);
    // A default rectangle stands for a notehead that was not drawn. Its start is then INT32_MAX,
    // which must not be added to the entry's position, so hval falls back to entryX, 100.
    report.noteTable[1].SetBoundsFromFixedRect(ERECT());
    AddEntry(report);
    EntryMetrics out{};
    ASSERT_TRUE(GetEntryMetricsForPlugIn(kStaff, kMeasure, 7, &out, nullptr, false));
    EXPECT_EQ(out.noteReports[1].noteStart, INT32_MAX);
    EXPECT_EQ(out.noteReports[1].noteWidth, 0);
    EXPECT_EQ(out.noteReports[1].hval, 100);
    // The neighbouring note keeps its own width, so the special case is decided note by note.
    EXPECT_EQ(out.noteReports[0].noteWidth, 25);
}

TEST_F(PlugInMetrics, ARestReportsNoNotesAndLeavesTheSlotsAlone)
{
    AddEntry(DrawnEntry(6, 0));
    EntryMetrics out;
    // The pattern makes an untouched slot visible: a 16-bit noteID that nobody wrote reads 0x5A5A.
    // A zeroed record could not tell skipped slots from cleared ones.
    std::memset(&out, 0x5A, sizeof out);
    ASSERT_TRUE(GetEntryMetricsForPlugIn(kStaff, kMeasure, 6, &out, nullptr, false));
    EXPECT_EQ(out.numNotes, 0);
    EXPECT_EQ(out.noteReports[0].noteID, 0x5A5A);
}

TEST_F(PlugInMetrics, MissingRecordsEntriesAndStaffMeasuresAnswerFalse)
{
    AddEntry(DrawnEntry(5, 1));
    EntryMetrics out{};
    MeasureMetrics measure{};
    // The entry record is required even when a measure record is given and the entry exists.
    EXPECT_FALSE(GetEntryMetricsForPlugIn(kStaff, kMeasure, 5, nullptr, &measure, false));
    EXPECT_FALSE(GetEntryMetricsForPlugIn(kStaff, kMeasure, 77, &out, nullptr, false)) << "no such entry";
    // -9 is no system the test uses, so reading 1 afterwards proves that the measure record was
    // written although the call as a whole returned false.
    measure.ssys = -9;
    EXPECT_FALSE(GetEntryMetricsForPlugIn(kStaff, kMeasure, 0, &out, &measure, false));
    EXPECT_EQ(measure.ssys, kSystem) << "entry 0 still fills the measure record";
    EXPECT_FALSE(GetMeasureMetricsForPlugIn(kStaff, kMeasure, nullptr, false));
    // No cell exists for staff 3, measure 9. The call still returns true and leaves the record's
    // bytes as they were, so the result alone does not tell a caller whether anything was found.
    MeasureMetrics2009a untouched;
    std::memset(&untouched, 0x5A, sizeof untouched);
    EXPECT_TRUE(GetMeasureMetricsForPlugIn(3, 9, &untouched, false)) << "true whenever the record is given";
    EXPECT_EQ(untouched.ssys, 0x5A5A);
    // Last: a staff measure on no page empties the list in the attempt.
    EXPECT_FALSE(GetEntryMetricsForPlugIn(2, kMeasure, 5, &out, nullptr, false)) << "a staff on no page";
}

TEST_F(PlugInMetrics, TheMeasureRecordTakesTheTrackersWords)
{
    IMTRACKER cell;
    cell.system = 2;
    cell.staff = kStaff;
    cell.slot = 3;
    cell.measure = kMeasure;
    cell.staffList = 7;
    // In hundredths this is 11234.5, expected as 11235, so the percentage is rounded and not cut
    // off.
    cell.stretch = 112.345f;
    cell.systemScale = 80.0f;
    cell.staffScale = 75.5f;
    cell.width = 600;
    cell.systemTop = 1000;
    cell.staffY = 900;
    cell.topLineY = 880;
    cell.bottomLineY = 784;
    cell.forwardRepeatWidth = 11;
    cell.backwardRepeatWidth = 12;
    cell.barlineWidth = 3;
    cell.cellLeft = 44;
    // The cell is inserted complete, so the values reach the record without any drawing and
    // without attached reports.
    GetPlugInTrackerList().InsertTracker(cell);
    MeasureMetrics2009a out{};
    ASSERT_TRUE(GetMeasureMetricsForPlugIn(kStaff, kMeasure, &out, false));
    EXPECT_EQ(out.ssys, 2);
    EXPECT_EQ(out.iu, 7);
    EXPECT_EQ(out.slot, 3);
    EXPECT_EQ(out.horzPercent, 11235);
    EXPECT_EQ(out.meWidth, 600);
    // The scaled width is derived and not copied: 600 at a system scale of 80 percent is 480. The
    // staff scale of 75.5 does not enter into it.
    EXPECT_EQ(out.scaleWidth, 480);
    EXPECT_EQ(out.percent, 8000);
    EXPECT_EQ(out.lperc, 7550);
    EXPECT_EQ(out.ssysTop, 1000);
    // fipTop comes from staffY, not from the top staff line, which has a field of its own. Here
    // the two differ, 900 against 880, so a mix-up would show.
    EXPECT_EQ(out.fipTop, 900);
    EXPECT_EQ(out.fipBottom, 784);
    EXPECT_EQ(out.fipTopStaffLine, 880);
    EXPECT_EQ(out.frontRepWidth, 11);
    EXPECT_EQ(out.backRepWidth, 12);
    EXPECT_EQ(out.barWidth, 3);
    EXPECT_EQ(out.leftEdge, 44);
    EXPECT_EQ(out.attach, 0u) << "nothing is attached";
    EXPECT_EQ(out.attachCount, 0);
}

TEST_F(PlugInMetrics, SixtyFourthsRoundHalfAwayFromZero)
{
    struct Case {
        int32_t value;
        int32_t rounded;
    };
    // 32 and 96 are exact halves (0.5 and 1.5) and go to 1 and 2; their negatives mirror them. The
    // extreme values check for overflow: adding 32 to INT32_MAX in 32 bits would wrap, while the
    // right answer is 33554432.
    for (const Case c : {Case{0, 0}, Case{31, 0}, Case{32, 1}, Case{96, 2}, Case{-31, 0}, Case{-32, -1},
                         Case{-96, -2},
                         Case{INT32_MAX, 33554432}, Case{INT32_MIN, -33554432}}) {
        EXPECT_EQ(Round64(c.value), c.rounded) << c.value;
    }
}

TEST_F(PlugInMetrics, ASlurOnOneEntryAndAnArticulationBecomeItsAttachments)
{
    ENTREPORT report = DrawnEntry(8, 1);
    Articulation_Object accent;
    accent.recordWord = 4;
    // The flip shows up as flags 1 in the attachment, next to the record word as its id.
    accent.flipped = 1;
    // Articulation positions are kept in 64ths and come out divided, as 10 and -3. The slur
    // handles below are passed on undivided.
    accent.drawState.x = 64 * 10;
    accent.drawState.y = 64 * -3;
    report.noteTable.articulations.push_back(accent);
    AddEntry(report);
    // Both ends name entry 8, so this one slur gives two attachments, a start and an end. With the
    // articulation that makes the three expected below.
    Entry_Att_Smartshape_Object slur(Smartshape_Object(21, true, 0, 0), kStaff, 8, kStaff, 8);
    for (int k = 0; k < 6; ++k) {
        // Handle k is (10 * k, 100 + k), so an expected coordinate tells which handle it came
        // from: 50, 105 can only be handle 5.
        slur.handles.push_back({10 * k, 100 + k});
    }
    GetPlugInTrackerList().multiReports.entryAttached.push_back(slur);
    // The record starts zeroed because a fill first frees the arrays that the record already
    // holds.
    EntryMetrics2009a out{};
    ASSERT_TRUE(GetEntryMetrics2009aForPlugIn(kStaff, kMeasure, 8, &out, nullptr, false));
    ASSERT_EQ(out.attachCount, 3);
    // The record stores a 32-bit address, since its layout is fixed by the plug-in interface.
    // PlugInAttachments turns it into a pointer, or into null when it is not a live attachment
    // array.
    const EAttachment* attached = PlugInAttachments(out.attach);
    ASSERT_NE(attached, nullptr);
    EXPECT_EQ(attached[0].tagValue, kAttachArticulation);
    EXPECT_EQ(attached[0].id, 4);
    EXPECT_EQ(attached[0].flags, 1);
    EXPECT_EQ(attached[0].x, 10);
    EXPECT_EQ(attached[0].y, -3);
    struct Expected {
        int32_t flags, x, y, cpx, cpy;
    };
    // Flags 0 marks the start, taken from handle 5 with control handle 4; flags 2 marks the end,
    // from handle 1 with control handle 2.
    const Expected ends[2] = {{0, 50, 105, 40, 104}, {2, 10, 101, 20, 102}};
    for (int i = 0; i < 2; ++i) {
        const EAttachment& a = attached[1 + i];
        EXPECT_EQ(a.tagValue, kAttachSmartShape);
        EXPECT_EQ(a.id, 21);
        EXPECT_EQ(a.flags, ends[i].flags);
        EXPECT_EQ(a.x, ends[i].x);
        EXPECT_EQ(a.y, ends[i].y);
        EXPECT_EQ(a.cpx, ends[i].cpx);
        EXPECT_EQ(a.cpy, ends[i].cpy);
    }
    // The slur and the articulation belong to the entry, so its note gets no attachment of its
    // own.
    EXPECT_EQ(out.notes[0].attachCount, 0);
    FreeEntryMetrics2009a(&out);
}

TEST_F(PlugInMetrics, FreeingTwiceIsHarmlessAndOnlyTheHostsArraysAreFreed)
{
    ENTREPORT report = DrawnEntry(8, 2);
    // A default articulation is enough to give the entry an array, whose address is compared after
    // the second fill.
    report.noteTable.articulations.push_back(Articulation_Object());
    AddEntry(report);
    // The tie leaves note 1 of entry 8 for entry 9, so entry 8 sees just its start, and that on
    // the note with id 1, which is notes[0].
    Tie_Object tie(kStaff, 8, 1, kStaff, 9, 1);
    tie.detailTag = 1071;
    GetPlugInTrackerList().multiReports.ties.push_back(tie);

    EntryMetrics2009a out{};
    ASSERT_TRUE(GetEntryMetrics2009aForPlugIn(kStaff, kMeasure, 8, &out, nullptr, false));
    const uint32_t first = out.attach;
    ASSERT_NE(first, 0u);
    ASSERT_EQ(out.notes[0].attachCount, 1);
    EXPECT_EQ(PlugInAttachments(out.notes[0].attach)[0].tagValue, kAttachTieStart);
    // A second fill frees the first fill's arrays before storing its own.
    ASSERT_TRUE(GetEntryMetrics2009aForPlugIn(kStaff, kMeasure, 8, &out, nullptr, false));
    // The second fill may be given the same address again, and then that address is live and
    // proves nothing. In that case 0 is looked up instead, which gives null as well.
    EXPECT_EQ(PlugInAttachments(first == out.attach ? 0u : first), nullptr);
    // Freeing also clears the addresses and counts, in the record and in each note. That is why
    // the repeated call below finds nothing left to free.
    FreeEntryMetrics2009a(&out);
    EXPECT_EQ(out.attach, 0u);
    EXPECT_EQ(out.attachCount, 0);
    for (const NoteMetrics2009a& note : out.notes) {
        EXPECT_EQ(note.attach, 0u);
        EXPECT_EQ(note.attachCount, 0);
    }
    FreeEntryMetrics2009a(&out);
    FreeEntryMetrics2009a(nullptr);

    // An address the plug-in made up, or another array of the host, is
    // taken as no array and left alone.
    const uint32_t entries = NewPlugInArray(3, int32_t(sizeof(EXENTRY)));
    ASSERT_NE(entries, 0u);
    // The record now holds a live host array of another kind and an address that was never handed
    // out. Both must be turned down by the lookup before anything is freed.
    EntryMetrics2009a foreign{};
    foreign.attach = entries;
    foreign.attachCount = 3;
    foreign.notes[0].attach = 0x12345678u;
    foreign.notes[0].attachCount = 1;
    FreeEntryMetrics2009a(&foreign);
    EXPECT_EQ(foreign.attach, 0u);
    // A count of 3 proves that the array is still registered with its elements. It therefore has
    // to be released by hand at the end of the test.
    EXPECT_EQ(PlugInArrayCount(entries, int32_t(sizeof(EXENTRY))), 3) << "the frame's array is still live";
    MeasureMetrics2009a measure{};
    measure.attach = entries;
    FreeMeasureMetrics(&measure);
    EXPECT_EQ(PlugInArrayCount(entries, int32_t(sizeof(EXENTRY))), 3);
    FreePlugInArray(entries);
}

TEST_F(PlugInMetrics, TheFrameFormsAnswerEveryEntryAndStopAtTheFirstMissingOne)
{
    AddEntry(DrawnEntry(5, 1));
    AddEntry(DrawnEntry(6, 2));
    const uint32_t entries = NewPlugInArray(3, int32_t(sizeof(EXENTRY)));
    ASSERT_NE(entries, 0u);
    // The frame refers to its entries by a 32-bit address, so the array is allocated in the low
    // heap and reached through this conversion.
    auto* records = static_cast<EXENTRY*>(LowHeapPointer(entries));
    records[0].entnum = 5;
    records[1].entnum = 6;
    // Entry 70 has no report. It stays out of reach while numEntries is 2 and makes the call fail
    // once numEntries is 3.
    records[2].entnum = 70;
    TGF tgf{};
    tgf.inst = kStaff;
    tgf.meas = kMeasure;
    tgf.pent = entries;
    tgf.numEntries = 2;
    EntryMetrics out[3] = {};
    MeasureMetrics measure{};
    ASSERT_TRUE(GetTGFEntryMetricsForPlugIn(tgf, out, &measure, false));
    EXPECT_EQ(out[0].numNotes, 1);
    EXPECT_EQ(out[1].numNotes, 2);
    EXPECT_EQ(measure.ssys, kSystem);
    tgf.numEntries = 3;
    EXPECT_FALSE(GetTGFEntryMetricsForPlugIn(tgf, out, nullptr, false)) << "entry 70 was not drawn";
    // The frame's count is checked against the real length of the array, 3, so a wrong count
    // cannot lead to reads behind it. An empty frame is refused too.
    tgf.numEntries = 4;
    EXPECT_FALSE(GetTGFEntryMetricsForPlugIn(tgf, out, nullptr, false)) << "more entries than the array holds";
    tgf.numEntries = 0;
    EXPECT_FALSE(GetTGFEntryMetricsForPlugIn(tgf, out, nullptr, false));
    FreePlugInArray(entries);
}

TEST_F(PlugInMetrics, MeasureShapesGiveThePointsTheirTypeNamesAndExpressionsFollow)
{
    // The empty cell has to exist first: with it the measure is found without drawing, and
    // GetCellReports(0) has something to return further down.
    EnsureTrackerCell(GetPlugInTrackerList(), kSystem, kStaff, kMeasure);
    // The numbers are indices into the shape's handles. The type decides which handles serve as
    // start, end and control points, and some types give none at all.
    struct Case {
        int16_t type;
        int32_t startPoint;  // -1: no coordinates
        int32_t startControl;
        int32_t endPoint;
        int32_t endControl;
    };
    // Types 0 and 9 use all four points, as the entry slur does. Types 2, 27 and 30 have two ends
    // without controls, type 39 has an end point alone, and the rest have no coordinates but still
    // produce both records.
    const Case cases[] = {
        {0, 5, 4, 1, 2},    {9, 5, 4, 1, 2},    {2, 3, -1, 1, -1},  {27, 3, -1, 1, -1}, {24, -1, -1, -1, -1},
        {26, -1, -1, -1, -1}, {30, 2, -1, 1, -1}, {38, -1, -1, -1, -1}, {39, -1, -1, 0, -1}, {40, -1, -1, -1, -1},
    };
    for (const Case& c : cases) {
        Meas_Att_Smartshape_Object shape(Smartshape_Object(uint16_t(100 + c.type), true, c.type, 0), kStaff, kMeasure,
                                         kStaff, kMeasure);
        for (int k = 0; k < 6; ++k) {
            // The added 1 and 2 keep handle 0 apart from a missing point, which is reported as 0.
            // Type 39 ends at handle 0 and must therefore give x = 1.
            shape.handles.push_back({10 * k + 1, 10 * k + 2});
        }
        GetPlugInTrackerList().multiReports.measAttached.push_back(shape);
    }
    // The list was emptied before the test, so the cell made above is the one at index 0.
    ReportKindLists* reports = GetPlugInTrackerList().GetCellReports(0);
    ASSERT_NE(reports, nullptr);
    Expression_Object forte(kStaff, kMeasure, 0, 0, 0);
    forte.expressionId = 12;
    // Like articulations, expressions are placed in 64ths; these two come out as 7 and 9.
    forte.placement.x = 64 * 7;
    forte.placement.y = 64 * 9;
    reports->AddExpression(forte);

    MeasureMetrics2009a out{};
    ASSERT_TRUE(GetMeasureMetricsForPlugIn(kStaff, kMeasure, &out, false));
    const size_t shapes = std::size(cases);
    // Ten shapes with two records each and one expression make 21.
    ASSERT_EQ(out.attachCount, int32_t(2 * shapes + 1));
    const EAttachment* attached = PlugInAttachments(out.attach);
    ASSERT_NE(attached, nullptr);
    // These repeat the handle formula: point 5 gives 51 and 52, and -1 gives 0.
    auto x = [](int32_t point) { return point < 0 ? 0 : 10 * point + 1; };
    auto y = [](int32_t point) { return point < 0 ? 0 : 10 * point + 2; };
    for (size_t i = 0; i < shapes; ++i) {
        const Case& c = cases[i];
        // Records come in the order in which the shapes were added, start before end, so shape i
        // takes places 2 * i and 2 * i + 1. The expression follows them all, at place 20.
        const EAttachment& start = attached[2 * i];
        const EAttachment& end = attached[2 * i + 1];
        EXPECT_EQ(start.id, 100 + c.type);
        EXPECT_EQ(start.flags, 0);
        EXPECT_EQ(start.x, x(c.startPoint)) << "type " << c.type;
        EXPECT_EQ(start.y, y(c.startPoint)) << "type " << c.type;
        EXPECT_EQ(start.cpx, x(c.startControl)) << "type " << c.type;
        EXPECT_EQ(end.flags, 2);
        EXPECT_EQ(end.x, x(c.endPoint)) << "type " << c.type;
        EXPECT_EQ(end.cpy, y(c.endControl)) << "type " << c.type;
    }
    const EAttachment& expression = attached[2 * shapes];
    EXPECT_EQ(expression.tagValue, kAttachMeasureExpression);
    EXPECT_EQ(expression.id, 12);
    EXPECT_EQ(expression.x, 7);
    EXPECT_EQ(expression.y, 9);
    FreeMeasureMetrics(&out);
    EXPECT_EQ(out.attach, 0u);
    // The first call cleared the address, so freeing again has nothing to do.
    FreeMeasureMetrics(&out);
}

// A score laid out on pages: the staff measure the plug-in asks for is
// drawn off screen into the plug-in's tracker list.
class PlugInMetricsOffscreen : public ::testing::Test {
protected:
    static constexpr int16_t kFont = 44;
    void SetUp() override
    {
        ASSERT_TRUE(ResourceLibraryHandle || LoadResourceLibrary());
        // The default fonts and font annotations are global and get changed below. They are copied
        // first so that TearDown can put them back for other tests.
        std::copy(std::begin(DefaultFonts), std::end(DefaultFonts), std::begin(savedFonts));
        keptAnnotations = GetFontAnnotations();
        UseMusicFontForEveryDefaultFont(kFont);
        ASSERT_TRUE(AddFontAnnotationFile("Font Annotations/Cambrel.fan"));
        document = NewDocument();
        ASSERT_GT(document, 0);
        ASSERT_TRUE(BuildTwoStaffScoreOfEightMeasures(uint16_t(kFont)));
        // Staff 1, measure 2 gets a single note, a two-note chord and a rest. The first of them is
        // the entry the tests ask for, hence one note and a duration of 1024.
        StoreScoreLayer(1, 2, {{1024, {{0}}}, {1024, {{2}, {4}}}, {2048, {}}});
        // The layout is brought up to date after the music is stored, and the tracker list is
        // emptied last, so a test begins with no measure in it.
        UpdateLayoutFromMeasure(true, 1, -1, false, false);
        GetPlugInTrackerList().Reset();
    }
    void TearDown() override
    {
        GetPlugInTrackerList().Reset();
        // No tracker list is left current when the document closes.
        SetCurrentTrackerList(nullptr);
        CloseDocument(int16_t(document));
        GetFontAnnotations().Assign(keptAnnotations);
        std::copy(std::begin(savedFonts), std::end(savedFonts), std::begin(DefaultFonts));
    }
    // Returns 0 for a layer without entries. Callers take 0 as no entry, so they check for a
    // positive number first.
    static int32_t FirstEntryNumber(int16_t staff, int16_t measure)
    {
        TGRAF frame;
        frame.LoadLayer(uint16_t(staff), uint16_t(measure), 0);
        return frame.GetEntryCount() > 0 ? frame.GetEntry(0)->entryNumber : 0;
    }

    int32_t document = 0;

private:
    FONTSPEC savedFonts[kDefaultFontCount]{};
    FontAnnotationList keptAnnotations;
};

TEST_F(PlugInMetricsOffscreen, AMeasureNotLaidOutIsDrawnOnceAndThenFoundWithoutDrawing)
{
    const int32_t entry = FirstEntryNumber(1, 2);
    ASSERT_GT(entry, 0);
    EntryMetrics out{};
    MeasureMetrics measure{};
    // True asks for a fresh drawing, and one call fills both records.
    ASSERT_TRUE(GetEntryMetricsForPlugIn(1, 2, entry, &out, &measure, true));
    EXPECT_EQ(out.numNotes, 1);
    EXPECT_EQ(out.symDur, 1024);
    EXPECT_LT(out.headRect.left, out.headRect.right);
    EXPECT_GT(measure.right, measure.left);
    // A report only this test put there: a list drawn again would lose it.
    ENTREPORT marker = DrawnEntry(999, 3);
    // DrawnEntry sets measure 1, but the marker is filed under measure 2 and has to agree with its
    // cell.
    marker.measure = 2;
    IMTRACKER cell;
    // The cell copy supplies the system on which the layout really put the measure, so the marker
    // lands in the cell that later lookups search.
    ASSERT_GE(GetPlugInTrackerList().FindStaffTracker(1, 2, &cell), 0);
    GetPlugInTrackerList().AddEntryReport(cell.system, 1, 2, marker);
    ASSERT_TRUE(GetEntryMetricsForPlugIn(1, 2, 999, &out, nullptr, false)) << "found without drawing";
    EXPECT_EQ(out.numNotes, 3);
    EXPECT_FALSE(GetEntryMetricsForPlugIn(1, 2, 999, &out, nullptr, true)) << "reset draws the page again";
    // The real entry is found again after the redraw, so only the marker was lost and the list was
    // rebuilt, not just emptied.
    EXPECT_TRUE(GetEntryMetricsForPlugIn(1, 2, entry, &out, nullptr, false));
}

TEST_F(PlugInMetricsOffscreen, TheOffScreenPassPutsTheZoomBackExactly)
{
    const float keptView = GlobalGState.GetViewScale();
    const float keptFont = GlobalGState.GetFontScaling();
    // 87.5 is exact in binary floating point, so the checks below can ask for equality. A scale
    // that was recomputed instead of kept could be off by a little.
    GlobalGState.SetViewScale(87.5f);
    GlobalGState.SetFontScaling(87.5f, true);
    MeasureMetrics2009a measure{};
    EXPECT_TRUE(GetMeasureMetricsForPlugIn(2, 3, &measure, true));
    // The return value is not enough, because this call returns true for any record it is given.
    // The width shows that the drawing took place.
    EXPECT_GT(measure.right, measure.left) << "the measure was laid out";
    EXPECT_EQ(GlobalGState.GetViewScale(), 87.5f);
    EXPECT_EQ(GlobalGState.GetFontScaling(), 87.5f);
    // The checks above are EXPECTs, so these lines run even when one fails and the global scales
    // do not leak into other tests.
    GlobalGState.SetViewScale(keptView);
    GlobalGState.SetFontScaling(keptFont, true);
}

}  // namespace plugin_metrics_test
