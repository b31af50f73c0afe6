// Redrawing reported items: the cell branch draws or measures the
// attachment line first and repaints the line's area with the item; the
// expression, chord and lyric reports hand their lines to the marking tools
// with their keys; an item with a display object replays only its own
// records (left selected when highlighted) at 100 percent and puts the
// scales back; an entry redraws its parts and its note reports.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/graphics_state_guard.h"
#include "velmar/graphics/display_list.h"
#include "velmar/graphics/display_list_recording.h"
#include "velmar/graphics/fake_hard_context.h"
#include "velmar/graphics/gstate.h"
#include "velmar/graphics/object_marker.h"
#include "velmar/graphics/update_rect_list.h"
#include "velmar/reports/chord_reports.h"
#include "velmar/reports/entry_report.h"
#include "velmar/reports/expression_report.h"
#include "velmar/reports/lyric_report.h"
#include "velmar/services/attachment_line_services.h"

namespace report_redraw_test {

namespace {

// A cell report whose line and substitute redraw are watched; its line may
// add one device rectangle.
class LineProbe : public IMT_Attached_Report_Obj {
public:
    int32_t GetOwnerToolId() const override { return 0; }
    LineProbe* Clone() const override { return new LineProbe(*this); }
    // Notes the arguments of each call, then adds a rectangle only if the test supplied one and
    // the caller passed a list. A test can thus choose whether the line covers any area.
    void DrawAttachmentLine(bool highlight, UpdateRectList* list, int16_t measureNumber) const override
    {
        lineCalls.push_back({highlight, measureNumber});
        if (lineRect && list)
            list->Add16Default(*lineRect);
    }
    // Only records the call, so a test can tell whether Redraw took the path that repaints a
    // combined area.
    void OnDrawnRect(int32_t kind, const ERECT& rect) const override { drawnRects.push_back({kind, rect}); }

    struct LineCall {
        bool highlight;
        int16_t measure;
    };
    struct DrawnRect {
        int32_t kind;
        ERECT rect;
    };
    // The watched overrides are const, so the logs they append to must be mutable.
    mutable std::vector<LineCall> lineCalls;
    mutable std::vector<DrawnRect> drawnRects;
    // Not owned: the rectangle must outlive the probe's redraw. Null means that the line reports
    // no area.
    const EHRECT* lineRect = nullptr;
};

// What the fake marking tools were asked to draw.
struct LineRequest {
    std::string kind;
    // The staff word for an expression, the staff for a chord or lyric.
    int16_t first = 0;
    int16_t measure = 0;
    // The assignment inci for expressions and chords, the entry number for lyrics.
    int32_t key = 0;
    bool highlight = false;
    POINT start{};
    // Filled in only by the lyric callback, as is start; the other two leave zeros.
    float horizontalScale = 0.0f;
};
// The callbacks capture nothing, so they need a place outside the fixture to write to. SetUp
// clears it, which keeps the requests of one test out of the next.
std::vector<LineRequest> g_requests;

// The entries are matched by position: expression, chord, lyric.
const AttachmentLineServices kFakeLines = {
    [](int16_t staffWord, int16_t measure, int16_t inci, UpdateRectList*, bool highlight) {
        g_requests.push_back({"expression", staffWord, measure, inci, highlight, {}, 0.0f});
    },
    [](int16_t staff, int16_t measure, int16_t inci, UpdateRectList*, bool highlight) {
        g_requests.push_back({"chord", staff, measure, inci, highlight, {}, 0.0f});
    },
    [](int16_t staff, int16_t measure, int32_t entry, uint16_t, int16_t, POINT start, UpdateRectList*,
       bool highlight) {
        // The scale is read while the call runs, so a test can see which scales were in force
        // during drawing even though they are put back afterwards.
        g_requests.push_back({"lyric", staff, measure, entry, highlight, start, GlobalGState.horizontalScale});
        return true;
    },
};

class ReportRedrawTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        GraphicsStateGuard::OneDeviceUnitPerVvpu();
        g_requests.clear();
        SetAttachmentLineServices(&kFakeLines);
    }
    // The installed services are global, so they are removed to keep later tests in the same
    // process from calling the fakes.
    void TearDown() override { SetAttachmentLineServices(nullptr); }

    GraphicsStateGuard state;
};

}  // namespace

TEST_F(ReportRedrawTest, CellBranchDrawsTheLineForHighlightAndPlainOnly)
{
    struct Case {
        int32_t kind;
        int16_t measure;
        size_t lineCalls;
        bool highlight;
        int16_t lineMeasure;
    };
    // Kinds 0 and 1 ask for no line, kind 2 asks for a highlighted one and kind 3 for a plain one.
    const Case cases[] = {
        {0, 4, 0, false, 0}, {1, 4, 0, false, 0}, {2, 4, 1, true, 4}, {3, 4, 1, false, 4},
        // A report without a measure asks for the line of measure 1.
        {2, 0, 1, true, 1},
    };
    for (const Case& c : cases) {
        // A new probe for each case, because the call logs only ever grow.
        LineProbe probe;
        probe.measure = c.measure;
        probe.Redraw(c.kind);
        // Must stop the test on failure, since the checks below index the first call.
        ASSERT_EQ(probe.lineCalls.size(), c.lineCalls) << "kind " << c.kind;
        if (c.lineCalls) {
            EXPECT_EQ(probe.lineCalls[0].highlight, c.highlight) << "kind " << c.kind;
            EXPECT_EQ(probe.lineCalls[0].measure, c.lineMeasure) << "kind " << c.kind;
        }
        // The probe has no line rectangle here, so there is no area to repaint and OnDrawnRect
        // stays unused for every kind.
        EXPECT_TRUE(probe.drawnRects.empty()) << "kind " << c.kind;
    }
}

TEST_F(ReportRedrawTest, PlainRedrawRepaintsTheLineAreaWithTheItem)
{
    LineProbe probe;
    probe.SetBoundsFromFixedRect(ERECT(100 * 64, 50 * 64, 120 * 64, 40 * 64));
    const EHRECT line{10, 20, 30, 40};
    probe.lineRect = &line;
    probe.Redraw(3);
    ASSERT_EQ(probe.drawnRects.size(), 1u);
    // The expected area is built in two steps: the line's device rectangle is converted first and
    // then joined with the item's bounds. The bounds are taken ungrown, so the selection handle
    // size does not enlarge the repaint.
    ERECT expected;
    expected.FromDevice(ERECT(10, 20, 30, 40));
    expected.Union(probe.GetDeviceRect(false));
    EXPECT_EQ(probe.drawnRects[0].kind, 3);
    EXPECT_EQ(probe.drawnRects[0].rect, expected);

    // A highlight with a line rectangle redraws the item itself.
    LineProbe highlighted;
    // The line has an area here too, yet kind 2 must not go through OnDrawnRect. Only the plain
    // redraw joins the areas.
    highlighted.lineRect = &line;
    highlighted.Redraw(2);
    EXPECT_TRUE(highlighted.drawnRects.empty());
}

TEST_F(ReportRedrawTest, BeatAndLyricReportsHandTheirKeysToTheLineDrawers)
{
    Expression_Object expression;
    // A negative staff word must reach the drawer unchanged, sign included.
    expression.staffWord = -2;
    expression.assignmentInci = 3;
    expression.measure = 6;
    expression.Redraw(2);

    Chord_Object chord;
    chord.staff = 2;
    // Without a measure the chord's line is requested for measure 1, the same fallback as in the
    // cell branch.
    chord.measure = 0;
    chord.assignmentInci = 5;
    chord.Redraw(3);

    // A fretboard redraw requests no line, so the count below stays at two.
    Fretboard_Object fretboard;
    fretboard.Redraw(2);

    ASSERT_EQ(g_requests.size(), 2u);
    EXPECT_EQ(g_requests[0].kind, "expression");
    EXPECT_EQ(g_requests[0].first, -2);
    EXPECT_EQ(g_requests[0].measure, 6);
    EXPECT_EQ(g_requests[0].key, 3);
    EXPECT_TRUE(g_requests[0].highlight);
    EXPECT_EQ(g_requests[1].kind, "chord");
    EXPECT_EQ(g_requests[1].first, 2);
    EXPECT_EQ(g_requests[1].measure, 1);
    EXPECT_EQ(g_requests[1].key, 5);
    EXPECT_FALSE(g_requests[1].highlight);
}

TEST_F(ReportRedrawTest, LyricLineStartsByJustificationAtTheSyllablesScales)
{
    struct Case {
        int32_t justification;
        int32_t x;  // VVPU at 100 percent, one device unit each
    };
    // The syllable runs from 100 to 140 VVPU on a baseline at 20.
    const Case cases[] = {{1, 120}, {3, 140}, {2, 100}, {0, 100}};
    for (const Case& c : cases) {
        Lyric_Object syllable;
        // The units differ: left and baseline are in 64ths of a VVPU, while right is a float in
        // whole VVPU. Mixing them up would misplace the middle and the right end.
        syllable.syllableLeft = 100 * 64;
        syllable.syllableRight = 140.0f;
        syllable.syllableBaseline = 20 * 64;
        syllable.justification = c.justification;
        const POINT start = syllable.GetLineStart();
        EXPECT_EQ(start.x, c.x) << c.justification;
        // Device y runs downward from the base, so a baseline 20 VVPU up lies 20 units below the
        // base value.
        EXPECT_EQ(start.y, GlobalGState.GetDeviceYBase() - 20) << c.justification;
    }

    Lyric_Object syllable;
    syllable.staff = 3;
    syllable.entry = 77;
    // All scales are captured first and only the two axes are then changed, so the remaining ones
    // keep the current values when the snapshot is applied.
    syllable.scales.CaptureCurrent();
    syllable.scales.horizontal = 50.0f;
    syllable.scales.vertical = 50.0f;
    syllable.Redraw(2);
    ASSERT_EQ(g_requests.size(), 1u);
    EXPECT_EQ(g_requests[0].kind, "lyric");
    EXPECT_EQ(g_requests[0].first, 3);
    EXPECT_EQ(g_requests[0].key, 77);
    // The line was drawn at the syllable's own 50 percent, and the next check shows that the
    // global scale is back at 100 after the redraw.
    EXPECT_FLOAT_EQ(g_requests[0].horizontalScale, 50.0f);
    EXPECT_FLOAT_EQ(GlobalGState.horizontalScale, 100.0f);
}

TEST_F(ReportRedrawTest, NoLineDrawersInstalledDrawNothingAndRedrawTheItem)
{
    // Undoes the installation made by SetUp. The three drawers must cope with having no services:
    // they add nothing to the list, and the lyric one also returns false.
    SetAttachmentLineServices(nullptr);
    UpdateRectList list;
    DrawChordAttachmentLine(1, 1, 0, &list, true);
    DrawExpressionAttachmentLine(1, 1, 0, &list, true);
    EXPECT_FALSE(DrawLyricAttachmentLine(1, 1, 1, 0, 1, POINT{}, &list, true));
    EXPECT_EQ(list.GetCount(), 0);
}

namespace {

// A screen display list holding one object per given report, recorded into
// a fake device.
class RecordedReportsTest : public ReportRedrawTest {
protected:
    void SetUp() override
    {
        // The base fixture goes first, because it sets up the scales that the recording then
        // starts under.
        ReportRedrawTest::SetUp();
        SetDisplayListReplayContext(&device);
        GlobalGState.measureOnly = 0;
        screen.StartRecording(100.0f);
    }
    void TearDown() override
    {
        // Finish normally ends the recording. The check covers a test that stops before Finish and
        // avoids ending the recording a second time.
        if (GetRecordingDisplayList() == &screen)
            screen.StopRecording();
        // The list and the device are members and die after TearDown, so the global pointers to
        // them have to be cleared here.
        SetScreenDisplayList(nullptr);
        SetDisplayListReplayContext(nullptr);
        ReportRedrawTest::TearDown();
    }
    // One object with one line at x.
    uint32_t RecordObject(float x)
    {
        // The line belongs to the object because it is drawn while the marker is alive. The id is
        // read before the marker goes out of scope.
        StObjectMarker marker(kObjectMarkerClef, 0u);
        device.DoLine(x, 0.0f, x, 10.0f);
        return marker.GetObjectId();
    }
    // Call once, after the last RecordObject and before any redraw: recording ends first, and only
    // then does the list become the screen list that reports replay from.
    void Finish()
    {
        screen.StopRecording();
        SetScreenDisplayList(&screen);
        // Throws away the calls logged while recording, so that LinesDrawn counts only what a
        // replay draws.
        device.Take();
    }
    bool Selected(uint32_t id) const
    {
        ObjInfo info;
        // Looks at the object's first record only. An id that is not in the list counts as not
        // selected.
        return screen.GetObjectInfo(id, &info) && screen.GetRecord(info.first)->selected;
    }
    int32_t LinesDrawn()
    {
        int32_t lines = 0;
        // Take also empties the log, so each call counts the lines since the previous one. The
        // rfind at position 0 is a prefix test, and its result adds 1 or 0.
        for (const std::string& call : device.Take())
            lines += call.rfind("Line", 0) == 0;
        return lines;
    }

    FakeHardContext device;
    DISPLIST screen;
};

// Leaves the line and rectangle hooks as inherited, so the tests below exercise the base class's
// own redraw.
class Plain : public IMT_Attached_Report_Obj {
public:
    int32_t GetOwnerToolId() const override { return 0; }
    Plain* Clone() const override { return new Plain(*this); }
};

}  // namespace

TEST_F(RecordedReportsTest, HighlightReplaysOnlyTheItemsRecordsAndLeavesItSelected)
{
    const uint32_t first = RecordObject(1.0f);
    const uint32_t second = RecordObject(2.0f);
    Finish();
    Plain report;
    report.SetBoundsFromFixedRect(ERECT(64, 640, 128, 0));
    report.displayObjectId = second;
    // Any scale other than 100 will do; it makes a scale that was not put back visible after the
    // redraw.
    GlobalGState.SetScaleXY(50.0f, 50.0f, false, true);

    report.Redraw(2);
    // Two lines were recorded, so a count of 1 shows that the other object was left out.
    EXPECT_EQ(LinesDrawn(), 1);
    EXPECT_TRUE(Selected(second));
    EXPECT_FALSE(Selected(first));
    // The replay ran at 100 percent and the scales came back.
    EXPECT_FLOAT_EQ(GlobalGState.horizontalScale, 50.0f);

    // Kind 1 is the counterpart of the highlight and clears the selection that kind 2 left behind.
    report.Redraw(1);
    EXPECT_FALSE(Selected(second));
}

TEST_F(RecordedReportsTest, ItemWithoutDisplayObjectReplaysNothing)
{
    const uint32_t id = RecordObject(1.0f);
    Finish();
    Plain report;
    // The report has real bounds, so the missing display object alone accounts for the empty
    // replay.
    report.SetBoundsFromFixedRect(ERECT(64, 640, 128, 0));
    report.Redraw(2);
    EXPECT_EQ(LinesDrawn(), 0);
    EXPECT_FALSE(Selected(id));
}

TEST_F(RecordedReportsTest, EntryRedrawsTheNotesWithTheIdOrAll)
{
    const uint32_t low = RecordObject(1.0f);
    const uint32_t high = RecordObject(2.0f);
    Finish();
    ENTREPORT entry;
    NOTEREPORT note;
    note.SetBoundsFromFixedRect(ERECT(64, 640, 128, 0));
    note.noteId = 1;
    note.displayObjectId = low;
    entry.noteTable.push_back(note);
    // The same local note is changed and pushed again, so the two table entries differ in note id
    // and display object.
    note.noteId = 2;
    note.displayObjectId = high;
    entry.noteTable.push_back(note);

    // The arguments are the redraw kind and then the note id: highlight only the note with id 2.
    entry.RedrawNotes(2, 2);
    EXPECT_TRUE(Selected(high));
    EXPECT_FALSE(Selected(low));
    // Redrawing the notes part takes no note id and reaches all notes, so the low one is now
    // selected as well.
    entry.RedrawPart(kEntryPartNotes, 2, nullptr);
    EXPECT_TRUE(Selected(low));
    // Note id 0 means every note, so one call of kind 1 clears both.
    entry.RedrawNotes(1, 0);
    EXPECT_FALSE(Selected(low));
    EXPECT_FALSE(Selected(high));
}

TEST_F(ReportRedrawTest, EntryPartsPaintTheirRectangles)
{
    ENTREPORT entry;
    entry.SetBoundsFromFixedRect(ERECT(0, 64 * 20, 64 * 10, 0));
    entry.stemRect = ERECT(64 * 9, 64 * 60, 64 * 10, 64 * 10);
    struct Case {
        int32_t part;
        bool stem;
        int32_t rects;
    };
    // The whole entry adds a single rectangle even when it has a stem. The stem part adds one only
    // if the flag is set, and parts 1 and 7 add nothing.
    const Case cases[] = {
        {kEntryPartWhole, true, 1}, {kEntryPartHeads, false, 1}, {kEntryPartStem, true, 1},
        {kEntryPartStem, false, 0}, {1, true, 0},           {7, true, 0},
    };
    for (const Case& c : cases) {
        entry.reportFlags = c.stem ? kEntryReportHasStem : 0;
        // A new list for each case keeps the counts independent.
        UpdateRectList list;
        entry.RedrawPart(c.part, 0, &list);
        EXPECT_EQ(list.GetCount(), c.rects) << "part " << c.part;
    }

    // The stem part is the stem widened by 4 VVPU on both sides.
    entry.reportFlags = kEntryReportHasStem;
    UpdateRectList stem;
    entry.RedrawPart(kEntryPartStem, 0, &stem);
    EHRECT painted;
    // GetAt16 fills the rectangle, so the test must stop if it fails rather than read unset
    // values.
    ASSERT_TRUE(stem.GetAt16(0, &painted));
    // The stem runs from 9 to 10 VVPU, which is 1 wide, so the painted width is 9 device units.
    EXPECT_EQ(painted.right - painted.left, 1 + 4 + 4);
}

}  // namespace report_redraw_test
