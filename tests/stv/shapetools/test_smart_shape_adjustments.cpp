// What an edit stores before it starts: automatic ends and curves turned
// into stored adjustments carrying the drawing context's segment flags, the
// drawn offsets of a non-slur's control points, a measure-attached segment
// moved over a barline, and a held metatool key choosing the new shape.
#include "smart_shape_tool_page.h"

#include <algorithm>
#include <vector>

#include "stv/shapetools/smart_shape_creation.h"
#include "stv/shapetools/smart_shape_edit_drawing.h"
#include "stv/shapetools/smart_shape_highlights.h"
#include "stv/shapetools/smart_shape_trackers.h"
#include "stv/shapetools/whole_shape_drag.h"
#include "velmar/db/record_access_other.h"
#include "velmar/expressions/metatools.h"
#include "velmar/layout/iulist.h"
#include "velmar/reports/current_tracker.h"
#include "velmar/reports/entry_report.h"
#include "velmar/records/eregion.h"
#include "velmar/shapes/smart_shape_context.h"
#include "velmar/shapes/smart_shape_placement.h"
#include "velmar/reports/tracker_hit_tests.h"

namespace {

// Shared helpers for the adjustment tests on top of the tool page fixture. A typical test stores a
// shape, opens it with BeginEdit, changes the edit state and compares the laid-out segment, or the
// record loaded again, with what was there before.
class SmartShapeAdjustments : public SmartShapeToolPage {
protected:
    // Drawn entries of staff 1 in a measure, 80 apart from 20 into the cell.
    void DrawEntries(int16_t measure, int32_t firstEntry, int32_t count)
    {
        const IMTRACKER cell = MakeTracker(1, measure);
        for (int32_t k = 0; k < count; ++k) {
            ENTREPORT report;
            report.staff = 1;
            report.measure = measure;
            report.entryNumber = firstEntry + k;
            report.elapsed = 1024 * k;
            // The single note is default-constructed, and noteCount is set by hand to agree with
            // the size of the table.
            report.noteTable.resize(1);
            report.noteCount = 1;
            // Entry k starts 20 + 80 * k to the right of the cell's left edge: the second entry
            // runs from 100 to 130. The highlight test at the end expects exactly those two edges.
            const int32_t x = cell.left + 20 + 80 * k;
            // The fixed rect holds 64ths of a page unit, hence the factor on each side. Page y
            // grows upward, so the top edge is staffY + 20 and the bottom staffY - 20.
            report.SetBoundsFromFixedRect(
                ERECT{x * 64, (cell.staffY + 20) * 64, (x + 30) * 64, (cell.staffY - 20) * 64});
            trackers.AddEntryReport(cell.system, 1, measure, report);
        }
    }
    // A stored slur from the first to the second drawn entry of measure 1.
    uint16_t StoredSlur()
    {
        // The entries have to be drawn before the slur is laid out, because its ends name entries
        // 10 and 11 and take their positions from them.
        DrawEntries(1, 10, 2);
        SMARTSHAPE shape(kSmartShapeSlurUp, 0);
        // With this flag the third value of an SsEndPt is an entry number. The shapes stored
        // without it in these tests carry an elapsed position there, such as 0 or 1024.
        shape.flag |= kSmartShapeNotMeasureAttached;
        shape.SetLeftEnd(SsEndPt{1, 1, 10});
        shape.SetRightEnd(SsEndPt{1, 1, 11});
        return shape.CreateWithMarks();
    }
    static SMARTSHAPE Stored(uint16_t id)
    {
        SMARTSHAPE shape;
        // A failed load is recorded but does not stop the test, so the caller then goes on with a
        // default record.
        EXPECT_TRUE(shape.Load(id));
        return shape;
    }
    bool Click(POINT p, bool doubleClick = false)
    {
        const TM_MOUSECLICK_DATA click = ClickAt(p, false, doubleClick);
        // The click data is a local passed by address through the LPARAM, so it is only valid for
        // the length of this call.
        const bool answer = SmartShapeToolProc(kToolMsgMouseDown, reinterpret_cast<LPARAM>(&click));
        // Messages are drained before returning, so that a caller reading the store or the handle
        // list sees the state after they were handled.
        DrainViewMessages();
        return answer;
    }
    // Compares two laid-out segments point by point. Ends may differ by 1 and control points by 2,
    // which leaves room for rounding when drawn positions become whole-number offsets and are laid
    // out again.
    static void ExpectSameSegment(const SmartShapeSegment& a, const SmartShapeSegment& b, const char* what)
    {
        EXPECT_NEAR(a.start.x, b.start.x, 1) << what;
        EXPECT_NEAR(a.start.y, b.start.y, 1) << what;
        EXPECT_NEAR(a.end.x, b.end.x, 1) << what;
        EXPECT_NEAR(a.end.y, b.end.y, 1) << what;
        EXPECT_NEAR(a.control1.x, b.control1.x, 2) << what;
        EXPECT_NEAR(a.control1.y, b.control1.y, 2) << what;
        EXPECT_NEAR(a.control2.x, b.control2.x, 2) << what;
        EXPECT_NEAR(a.control2.y, b.control2.y, 2) << what;
    }
};

}  // namespace

// Each case gives a flag word before and after copying. With 0x41FF and direction 1, the bit
// 0x4000 stays, side 0x0100 gives way to 0x0200 and the low byte is cleared, which makes 0x4200.
// Direction -1 sets 0x0100, and direction 0 leaves neither side bit.
TEST(SmartShapeAdjustmentFlags, TheContextsSideAndPointCodeAreCopiedAndTheOtherBitsKept)
{
    const struct {
        int32_t direction;
        uint16_t before;
        uint16_t expected;
    } cases[] = {
        {1, 0x0000, 0x0200},
        {-1, 0x4000, 0x4100},
        // The side of an earlier context and its point code are replaced.
        {1, 0x41FF, 0x4200},
        {0, 0x8300, 0x8000},
    };
    for (const auto& c : cases) {
        SSDRAWCONTEXT context;
        context.direction = c.direction;
        SsEndPtAdj end;
        end.flag = c.before;
        // End and control-point adjustments go through separate overloads with different last
        // arguments, 0 here and -1 below, yet the same starting flags must give the same result.
        CopyAdjustmentFlags(end, context, 0);
        EXPECT_EQ(end.flag, c.expected) << c.direction << " " << c.before;
        SsCtlPtAdj controls;
        controls.flag = c.before;
        CopyAdjustmentFlags(controls, context, -1);
        EXPECT_EQ(controls.flag, c.expected);
        EXPECT_TRUE(MatchesSegmentFlags(context, end.flag, 0));
        SSDRAWCONTEXT turned;
        turned.direction = -c.direction;
        // Direction 0 has no opposite: negating it gives the same context, which would still
        // match.
        if (c.direction != 0) {
            EXPECT_FALSE(MatchesSegmentFlags(turned, end.flag, 0)) << "the other side does not match";
        }
    }
}

// Lays the slur out with automatic ends, normalises them and lays it out again. The record must
// now hold explicit offsets while the drawing stays where it was.
TEST_F(SmartShapeAdjustments, NormalisingASlursEndsStoresWhatIsDrawnAndDrawsTheSame)
{
    const uint16_t id = StoredSlur();
    SSEDIT state;
    ASSERT_TRUE(Tool().BeginEdit(int16_t(id), 0, 1, kSsKindEnd));
    // This is a copy of the tool's edit, so normalising it below leaves the tool's own state
    // alone.
    state = Tool().current;
    SmartShapeSegment before;
    ASSERT_TRUE(LayOutSegment(state.record, &state.leftBreak, state.segmentKind, state.span, &before));
    // The test only means something if the end starts out automatic; an end already set would be
    // left as it is.
    ASSERT_FALSE(state.record.startTermSeg.endPtAdj.flag & kSmartShapeAdjUserSet);

    ASSERT_TRUE(NormaliseEndAdjustments(state));
    for (const SsEndPtAdj* adj : {&state.record.startTermSeg.endPtAdj, &state.record.endTermSeg.endPtAdj}) {
        EXPECT_TRUE(adj->flag & kSmartShapeAdjUserSet) << "the end is stored";
        EXPECT_NE(adj->flag & kSmartShapeAdjSideMask, 0) << "with the side the slur is drawn on";
    }
    SmartShapeSegment after;
    ASSERT_TRUE(LayOutSegment(state.record, &state.leftBreak, state.segmentKind, state.span, &after));
    ExpectSameSegment(before, after, "the stored ends draw where the automatic ones did");

    // Set adjustments stay as they are; a middle segment has no ends.
    const SSEDIT once = state;
    // The second call still returns true although there is nothing left to convert, so callers
    // need not check beforehand whether the ends are set.
    ASSERT_TRUE(NormaliseEndAdjustments(state));
    EXPECT_EQ(state.record.startTermSeg, once.record.startTermSeg);
    SSEDIT middle = once;
    // Only the segment kind is relabelled, and the start adjustment is emptied so that any write
    // to it would show. The call succeeds and the adjustment stays zero.
    middle.segmentKind = kSsSegmentMiddle;
    middle.record.startTermSeg.endPtAdj = SsEndPtAdj();
    ASSERT_TRUE(NormaliseEndAdjustments(middle));
    EXPECT_TRUE(middle.record.startTermSeg.endPtAdj.IsZero());
}

// The curve counterpart of the test above: MaterialiseSlurControlPoints writes the drawn curve
// into fullCtlPtAdj, and the segment must lay out the same before and after.
TEST_F(SmartShapeAdjustments, ASlursCurveIsStoredBeforeItsSegmentMovesAndKeepsItsForm)
{
    const uint16_t id = StoredSlur();
    ASSERT_TRUE(Tool().BeginEdit(int16_t(id), 0, 1, kSsKindCentre));
    // A reference this time, so the stored curve lands in the tool's open edit.
    SSEDIT& state = Tool().current;
    SmartShapeSegment before;
    ASSERT_TRUE(LayOutSegment(state.record, &state.leftBreak, state.segmentKind, state.span, &before));
    ASSERT_FALSE(state.record.fullCtlPtAdj.flag & kSmartShapeAdjUserSet);

    MaterialiseSlurControlPoints(state);
    const SsCtlPtAdj stored = state.record.fullCtlPtAdj;
    EXPECT_TRUE(stored.flag & kSmartShapeAdjUserSet);
    SmartShapeSegment after;
    ASSERT_TRUE(LayOutSegment(state.record, &state.leftBreak, state.segmentKind, state.span, &after));
    ExpectSameSegment(before, after, "the stored curve is the drawn one");

    // Stored once, a second call keeps the values.
    state.record.fullCtlPtAdj.y1offset = int16_t(stored.y1offset + 40);
    // The curve now differs by 40 from the automatic one, so a call that worked out the automatic
    // curve again would lose the change. The user-set flag marks it as already stored.
    MaterialiseSlurControlPoints(state);
    EXPECT_EQ(state.record.fullCtlPtAdj.y1offset, stored.y1offset + 40);

    // Other shapes are left alone.
    SSEDIT line = state;
    // The rest of the edit state is still the slur's, so it is the record's shape type that must
    // keep the function from writing. The new record starts with empty control points, which makes
    // any write visible.
    line.record = SMARTSHAPE(kSmartShapeSolidLine, 0);
    MaterialiseSlurControlPoints(line);
    EXPECT_TRUE(line.record.fullCtlPtAdj.IsZero());
}

// Runs the same conversion through the mouse: a first click opens the slur for editing, and a
// second click on the centre handle with a queued drag moves the segment and saves it.
TEST_F(SmartShapeAdjustments, ASlursSegmentDragStoresItsCurveAndMovesItsEndsOnTheirEntries)
{
    const uint16_t id = StoredSlur();
    // The handle list is built from drawn reports, so the slur needs one before the handles are
    // refreshed; without it ItemOf would have no centre handle to find.
    AddShapeReport(id, 1, 0, Points(150, -950, 6));
    Tool().RefreshAllHandles();
    const int32_t centre = ItemOf(id, 1, kSsKindCentre);
    ASSERT_GE(centre, 0);
    ASSERT_TRUE(Click(list[centre].point));
    ASSERT_EQ(Tool().editMode, 1);
    // The drag has to be queued before the click, since the click handler runs it before
    // returning. The item is looked up again because opening the edit may have reordered the list.
    // Device y grows downward, so -10 drags upward.
    QueueDrag(list[ItemOf(id, 1, kSsKindCentre)].point, POINT{0, -10});
    ASSERT_TRUE(Click(list[ItemOf(id, 1, kSsKindCentre)].point));
    const SMARTSHAPE after = Stored(id);
    // The drag is vertical and the slur is attached to entries, so the movement goes into the
    // offsets and the attachments stay the same.
    EXPECT_EQ(after.GetLeftEnd(), (SsEndPt{1, 1, 10})) << "the ends keep their entries";
    EXPECT_EQ(after.GetRightEnd(), (SsEndPt{1, 1, 11}));
    EXPECT_TRUE(after.fullCtlPtAdj.flag & kSmartShapeAdjUserSet) << "the curve was stored before the move";
    EXPECT_TRUE(after.startTermSeg.endPtAdj.flag & kSmartShapeAdjUserSet);
    EXPECT_NE(after.startTermSeg.endPtAdj.flag & kSmartShapeAdjSideMask, 0) << "with the context's side";
}

// A new hairpin has an empty control-point adjustment but is drawn with an opening. A drag has to
// start from that drawn opening, or the hairpin would jump at the first movement.
TEST_F(SmartShapeAdjustments, AHairpinsOpeningIsDraggedFromTheOpeningItIsDrawnWith)
{
    const uint16_t hairpin = StoreShape(kSmartShapeCrescendo, SsEndPt{1, 1, 0}, SsEndPt{1, 1, 1024});
    ASSERT_TRUE(Tool().BeginEdit(int16_t(hairpin), 0, 1, kSsKindOpeningLeft));
    SsCtlPtAdj drawn;
    // Starting at -1 makes the expected 0 proof that the function wrote the length.
    int32_t length = -1;
    ASSERT_TRUE(CurrentControlValues(Tool().current, &drawn, &length));
    EXPECT_EQ(length, 0) << "no slur length for a hairpin";
    EXPECT_TRUE(drawn.flag & kSmartShapeAdjUserSet);
    // The drawn opening, not the empty stored adjustment, is where it starts.
    SsSegmentLayout layout;
    const SSEDIT& state = Tool().current;
    // Works the opening out independently of CurrentControlValues: the segment is laid out
    // together with its context, and that context and the end specs are used to resolve the
    // control points.
    ASSERT_TRUE(LayOutSegmentWithContext(state.record, &state.leftBreak, state.segmentKind, state.span, &layout));
    int32_t offsets[4] = {};
    state.record.GetSegmentCtlPoints(*layout.context, state.span, state.record.fullCtlPtAdj, offsets,
                                     layout.startSpec, layout.endSpec);
    // The four offsets are x and y of the first control point, then x and y of the second, so the
    // two heights are at indexes 1 and 3.
    EXPECT_EQ(drawn.y1offset, offsets[1]);
    EXPECT_EQ(drawn.y2offset, offsets[3]);
}

// A move across a barline has to change the measure the ends are attached to and also rework their
// offsets, so that the line is drawn exactly as far along as it was moved.
TEST_F(SmartShapeAdjustments, AMeasureAttachedSegmentMovedOverABarlineLandsInTheNextMeasure)
{
    const uint16_t id = StoreShape(kSmartShapeSolidLine, SsEndPt{1, 1, 0}, SsEndPt{1, 1, 1024});
    SMARTSHAPE shape = Stored(id);
    SmartShapeSystemSpan span;
    ASSERT_TRUE(DescribeSystem(1, &span));
    SmartShapeSegment before;
    // The line lies within one system, so it is laid out as a whole segment and needs no left
    // break; null is passed for it.
    ASSERT_TRUE(LayOutSegment(shape, nullptr, kSsSegmentWhole, span, &before));
    NUDGEDELTA offsets;
    // Deltas are in 64ths: 200 * 64 here moves the drawn line by 200.
    offsets.deviceX = 200 * 64;
    // The move changes the record in memory only. The store still has the line in measure 1, which
    // is why the small move further down can start from a fresh load.
    ASSERT_TRUE(MoveShapeSegment(shape, nullptr, span, offsets, false));
    EXPECT_EQ(shape.GetLeftEnd().meas, 2) << "the start crossed the barline";
    EXPECT_EQ(shape.GetRightEnd().meas, 2);
    SmartShapeSegment after;
    ASSERT_TRUE(LayOutSegment(shape, nullptr, kSsSegmentWhole, span, &after));
    EXPECT_NEAR(after.start.x - before.start.x, 200, 1) << "and is drawn 200 to the right";
    EXPECT_NEAR(after.end.x - before.end.x, 200, 1);
    EXPECT_NEAR(after.start.y, before.start.y, 1) << "at the same height";

    // A small move stays in the measure.
    SMARTSHAPE small = Stored(id);
    // 10 units do not reach the barline, so the measure stays 1 and the whole shift shows in the
    // layout, measured against the same starting segment as the large move.
    offsets.deviceX = 10 * 64;
    ASSERT_TRUE(MoveShapeSegment(small, nullptr, span, offsets, false));
    EXPECT_EQ(small.GetLeftEnd().meas, 1);
    ASSERT_TRUE(LayOutSegment(small, nullptr, kSsSegmentWhole, span, &after));
    EXPECT_NEAR(after.start.x - before.start.x, 10, 1);
}

// The kind of a new shape comes from the held key's binding if there is a usable one, otherwise
// from the selected sub-tool.
TEST_F(SmartShapeAdjustments, AHeldMetatoolKeyChoosesTheKindOfItsBinding)
{
    // This sub-tool creates decrescendos, so a crescendo below can only have come from the
    // binding.
    GetToolManager().SetCurrentToolID(33202);
    // Binding 'C': smart-shape kind 3, the crescendo sub-tool.
    const uint16_t key = 'C';
    const int16_t words[6] = {3, 0, 0, 0, 0, 0};
    // The binding is stored under the key's character code, and its first word is the shape kind.
    ASSERT_GE(CreateOtherRecord(kMetaShapeTag, key, words), 0);
    ASSERT_EQ(SmartShapeToolOfMetatoolKind(3), 33203u);
    const IMTRACKER cell = MakeTracker(1, 2);
    // Device y is the negative of page y, so a point 16 below staffY on the page is written as
    // -(staffY - 16).
    const POINT at{cell.left + 20, -(cell.staffY - 16)};
    ASSERT_TRUE(Tool().PrepareNewShape(at, false, 0, key));
    EXPECT_EQ(Tool().current.record.GetShapeType(), kSmartShapeCrescendo) << "the binding's kind";
    // Each prepared shape is closed before the next one is started, so that no kind carries over
    // from the previous edit.
    Tool().EndEdit(false);
    ASSERT_TRUE(Tool().PrepareNewShape(at, false, 0, 0));
    EXPECT_EQ(Tool().current.record.GetShapeType(), kSmartShapeDecrescendo) << "without a key the sub-tool's";
    Tool().EndEdit(false);

    // A glissando binding whose line style does not load falls back to the sub-tool.
    const uint16_t other = 'G';
    // The first word is a valid kind, so the lookup gets as far as the line style in the second
    // word, 77. That one does not load, and the whole binding is then passed over.
    const int16_t glissando[6] = {MetatoolKindOfSmartShapeTool(33214), 77, 0, 0, 0, 0};
    ASSERT_GE(CreateOtherRecord(kMetaShapeTag, other, glissando), 0);
    ASSERT_TRUE(Tool().PrepareNewShape(at, false, 0, other));
    EXPECT_EQ(Tool().current.record.GetShapeType(), kSmartShapeDecrescendo);
    Tool().EndEdit(false);

    // A binding with cleared control points whatever it held.
    ASSERT_TRUE(Tool().PrepareNewShape(at, false, 0, key));
    EXPECT_TRUE(Tool().current.record.fullCtlPtAdj.IsZero());
    EXPECT_TRUE(Tool().current.record.startTermSeg.ctlPtAdj.IsZero());
    Tool().EndEdit(false);
}

// Checks which note an end is attached to as it is moved to a point. Glissandos name a single
// note, slurs only the entry, and the end that is not active must stay untouched.
TEST_F(SmartShapeAdjustments, AnEndOfAKindThatAttachesToNotesGoesToTheNoteUnderThePointer)
{
    // Measure 2's entry 40 with two notes, one 30 VVPU over the other.
    const IMTRACKER cell = MakeTracker(1, 2);
    ENTREPORT report;
    report.staff = 1;
    report.measure = 2;
    report.entryNumber = 40;
    const int32_t x = cell.left + 20;
    // The entry's box spans staffY - 20 to staffY + 40 and is 30 wide, while the notes are only 12
    // wide. That leaves a strip on the right which is inside the entry but on no note.
    report.SetBoundsFromFixedRect(ERECT{x * 64, (cell.staffY + 40) * 64, (x + 30) * 64, (cell.staffY - 20) * 64});
    for (int16_t k = 0; k < 2; ++k) {
        NOTEREPORT note;
        // Ids start at 1 because 0 stands for no note.
        note.noteId = int16_t(k + 1);
        // Note 1 covers staffY - 15 to staffY - 5 and note 2 covers staffY + 15 to staffY + 25.
        // The point at staffY + 20 therefore hits note 2, and the one at staffY - 10 hits note 1.
        const int32_t low = cell.staffY - 15 + 30 * k;
        note.SetBoundsFromFixedRect(ERECT{x * 64, (low + 10) * 64, (x + 12) * 64, low * 64});
        report.noteTable.push_back(note);
    }
    report.noteCount = 2;
    trackers.AddEntryReport(cell.system, 1, 2, report);
    const POINT overUpper{x + 6, -(cell.staffY + 20)};
    const POINT offNotes{x + 25, -(cell.staffY + 20)};
    ASSERT_EQ(NoteIdAtPagePoint(report, DeviceToPage(overUpper)), 2);
    EXPECT_EQ(NoteIdAtPagePoint(report, DeviceToPage(offNotes)), 0);

    const struct {
        int16_t type;
        POINT at;
        int16_t note;
    } cases[] = {
        {kSmartShapeGlissando, overUpper, 2},
        {kSmartShapeGlissando, POINT{x + 6, -(cell.staffY - 10)}, 1},
        // Over the entry but off its notes nothing names a note.
        {kSmartShapeGlissando, offNotes, 0},
        // Slurs attach to the whole entry.
        {kSmartShapeSlurUp, overUpper, 0},
    };
    for (const auto& c : cases) {
        SSEDIT state;
        state.record = SMARTSHAPE(c.type, 0);
        state.record.flag |= kSmartShapeNotMeasureAttached;
        // Both ends start on entries of measure 1, so the expected {1, 2, 40} shows that measure
        // and entry were both replaced.
        state.record.SetLeftEnd(SsEndPt{1, 1, 10});
        state.record.SetRightEnd(SsEndPt{1, 1, 11});
        // The active end decides which side is attached anew; here it is the right one.
        state.activeEnd = kSsKindEnd;
        EXPECT_EQ(ReattachEndAtPoint(state, c.at), cell.system);
        EXPECT_EQ(state.record.GetRightEnd(), (SsEndPt{1, 2, 40})) << c.type;
        EXPECT_EQ(state.record.endNoteID, c.note) << c.type << " at " << c.at.y;
        EXPECT_EQ(state.record.startNoteID, 0) << "the other end keeps its note";
    }
}

// Each report is stamped with a number of its own. A system that is drawn again gets a new report
// without the stamp, so the stamps tell which systems were left alone.
TEST_F(SmartShapeAdjustments, OnlyTheSystemsWhereTheShapeDrawsDifferentlyAreDrawnAgain)
{
    // A line from measure 1 to measure 6: first, middle and last segment.
    const uint16_t id = StoreShape(kSmartShapeSolidLine, SsEndPt{1, 1, 0}, SsEndPt{1, 6, 1024});
    ASSERT_TRUE(Tool().BeginEdit(int16_t(id), 0, 1, kSsKindStart));
    SSEDIT& state = Tool().current;
    ASSERT_EQ(state.segmentKind, kSsSegmentFirst);
    DrawInAllSystems(state, false);
    // Returns pointers into the live report list. Drawing can replace entries there, so the tests
    // call it again after each redraw instead of keeping the result.
    auto reportsOf = [&](int16_t system) {
        std::vector<Meas_Att_Smartshape_Object*> out;
        for (Meas_Att_Smartshape_Object& r : GetMultiReportLists().measAttached)
            if (r.shapeId == id && r.system == system)
                out.push_back(&r);
        return out;
    };
    for (int16_t system = 1; system <= 3; ++system) {
        ASSERT_EQ(reportsOf(system).size(), 1u) << "drawn in system " << system;
        reportsOf(system).front()->reportReference = 700 + system;
    }
    // A copy of the edit as last drawn; RedrawChangedSystems compares the current state with it to
    // find the systems that differ.
    const SSEDIT drawn = state;

    // Nothing changed: nothing is drawn again.
    RedrawChangedSystems(state, drawn, false, false);
    for (int16_t system = 1; system <= 3; ++system) {
        ASSERT_EQ(reportsOf(system).size(), 1u);
        EXPECT_EQ(reportsOf(system).front()->reportReference, 700 + system) << "system " << system << " kept";
    }

    // The first segment's break pulled in: only the first system changes.
    state.record.startTermSeg.breakAdj.xoffset = -30;
    // The offset is marked as user-set so that it counts as a stored adjustment.
    state.record.startTermSeg.breakAdj.flag = kSmartShapeAdjUserSet;
    RedrawChangedSystems(state, drawn, false, false);
    ASSERT_EQ(reportsOf(1).size(), 1u) << "one report per system still";
    EXPECT_NE(reportsOf(1).front()->reportReference, 701) << "the first system is drawn again";
    EXPECT_EQ(reportsOf(2).front()->reportReference, 702) << "the middle one is not";
    EXPECT_EQ(reportsOf(3).front()->reportReference, 703) << "nor the last";

    // Asked for every system, every one is drawn again.
    RedrawChangedSystems(state, drawn, true, false);
    // Stamps 702 and 703 survived the previous step, so losing them now shows that unchanged
    // systems are drawn again too.
    for (int16_t system = 1; system <= 3; ++system) {
        ASSERT_EQ(reportsOf(system).size(), 1u);
        EXPECT_NE(reportsOf(system).front()->reportReference, 700 + system);
    }
}

// While an edit is open, its break offsets exist only in the edit state. Drawing has to take them
// from there, or the user would see the stored position until the edit is saved.
TEST_F(SmartShapeAdjustments, AnOpenMiddleSegmentIsDrawnWithItsEditedBreaksBeforeTheyAreSaved)
{
    // A line from measure 1 to measure 6; its middle segment opened in
    // system 2 through the centre detail of measure 3's mark.
    const uint16_t id = StoreShape(kSmartShapeSolidLine, SsEndPt{1, 1, 0}, SsEndPt{1, 6, 1024});
    SmartShapeMeasMark mark;
    ASSERT_NE(FindMeasMarkInci(int16_t(id), 3, &mark), int16_t(kNoSmartShapeMark));
    // The centre number identifies the stored detail that holds this middle segment's breaks.
    // BeginEdit needs it to open that detail; the tests that open an end segment or a whole shape
    // pass 0.
    const int16_t centreNumber = mark.centerShapeNum;
    ASSERT_GT(centreNumber, 0);
    ASSERT_TRUE(Tool().BeginEdit(int16_t(id), centreNumber, 2, kSsKindCentre));
    SSEDIT& state = Tool().current;
    ASSERT_EQ(state.segmentKind, kSsSegmentMiddle);
    auto middleReport = [&]() -> const Meas_Att_Smartshape_Object* {
        for (const Meas_Att_Smartshape_Object& r : GetMultiReportLists().measAttached)
            if (r.shapeId == id && r.system == 2)
                return &r;
        return nullptr;
    };
    DrawInAllSystems(state, false);
    ASSERT_NE(middleReport(), nullptr);
    // Copied, because the redraws below can replace the report these handles belong to.
    const std::vector<Smartshape_Object::HandlePoint> stored = middleReport()->handles;
    ASSERT_FALSE(stored.empty());
    const SSEDIT drawn = state;

    // The left break pulled 40 units to the right in the edit only.
    state.leftBreak.breakAdj1.xoffset = 40;
    state.leftBreak.breakAdj1.flag = kSmartShapeAdjUserSet;
    // Both ways of drawing have to honour the unsaved break: the comparison with the last drawn
    // state and the unconditional drawing of all systems.
    for (const bool onlyChanged : {true, false}) {
        SCOPED_TRACE(onlyChanged);
        if (onlyChanged)
            RedrawChangedSystems(state, drawn, false, false);
        else
            DrawInAllSystems(state, false);
        ASSERT_NE(middleReport(), nullptr);
        const std::vector<Smartshape_Object::HandlePoint>& edited = middleReport()->handles;
        ASSERT_EQ(edited.size(), stored.size());
        // The segment's left end (the leftmost handle) moves with the
        // break, its right end stays, the centre handle goes half way.
        auto leftmost = [](const std::vector<Smartshape_Object::HandlePoint>& points) {
            return *std::min_element(points.begin(), points.end(),
                                     [](const auto& a, const auto& b) { return a.x < b.x; });
        };
        auto rightmost = [](const std::vector<Smartshape_Object::HandlePoint>& points) {
            return *std::max_element(points.begin(), points.end(),
                                     [](const auto& a, const auto& b) { return a.x < b.x; });
        };
        // With a stored left end at x = 200, the edited one must be at 240, while the right end
        // keeps its x.
        EXPECT_EQ(leftmost(edited).x, leftmost(stored).x + 40) << "the segment starts where the edit puts it";
        EXPECT_EQ(leftmost(edited).y, leftmost(stored).y);
        EXPECT_EQ(rightmost(edited).x, rightmost(stored).x);
    }
    SmartShapeCenterShape kept;
    // Loads the detail from the store, which must still hold the old offset of 0, since nothing
    // has ended the edit.
    kept.Load(int16_t(id), centreNumber);
    EXPECT_EQ(kept.breakAdj1.xoffset, 0) << "nothing is saved yet";
}

// Here the move is saved at once, without an open edit. The handles must already show it, and
// drawing again from the stored record must give the same heights.
TEST_F(SmartShapeAdjustments, AMiddleSegmentMovedInItsSystemIsDrawnWithItsMovedBreaks)
{
    const uint16_t id = StoreShape(kSmartShapeSolidLine, SsEndPt{1, 1, 0}, SsEndPt{1, 6, 1024});
    auto middleHandles = [&]() {
        std::vector<Smartshape_Object::HandlePoint> points;
        for (const Meas_Att_Smartshape_Object& r : GetMultiReportLists().measAttached)
            if (r.shapeId == id && r.system == 2)
                points = r.handles;
        return points;
    };
    SmartShapeSystemSpan span;
    ASSERT_TRUE(DescribeSystem(2, &span));
    // Draws only system 2, which measures 1 to 6 cross as a middle segment; the handles before the
    // move are read from this report.
    DrawShapeInSystem(Stored(id), span, false);
    const std::vector<Smartshape_Object::HandlePoint> before = middleHandles();
    ASSERT_FALSE(before.empty());

    NUDGEDELTA down;
    down.deviceY = 30 * 64;
    // The page offsets are derived from the device delta, so this has to follow the assignment of
    // deviceY.
    down.RecomputePageOffsets();
    ASSERT_TRUE(MoveShapeInSystem(int16_t(id), 2, down, false));
    const std::vector<Smartshape_Object::HandlePoint> moved = middleHandles();
    ASSERT_EQ(moved.size(), before.size());
    for (size_t i = 0; i < moved.size(); ++i) {
        EXPECT_EQ(moved[i].x, before[i].x);
        // The delta is positive downward in device space, while the handles' y grows upward, so
        // moving down by 30 lowers y by 30.
        EXPECT_EQ(moved[i].y, before[i].y - 30) << "the drawing shows the move at once";
    }
    // What it shows is what was saved.
    RemoveSmartShapeReports(Stored(id), id);
    // The record is loaded again and its old reports are gone, so these handles can only come from
    // what was saved.
    DrawShapeInSystem(Stored(id), span, false);
    const std::vector<Smartshape_Object::HandlePoint> saved = middleHandles();
    ASSERT_EQ(saved.size(), moved.size());
    for (size_t i = 0; i < saved.size(); ++i)
        EXPECT_EQ(saved[i].y, moved[i].y);
}

// An arrow key moves a shape by a fixed distance on screen, while offsets are stored in staff
// units. At 50 percent a staff unit is half as large, so the same step takes 100 / 50 = 2 times
// the offset.
TEST_F(SmartShapeAdjustments, ANudgeIsMeasuredAtTheStaffScaleOfTheOpenSegmentsSystem)
{
    const struct {
        float staffScale;
        int32_t factor;
    } cases[] = {{100.0f, 1}, {50.0f, 2}};
    for (const auto& c : cases) {
        for (int32_t i = 0; i < trackers.GetTrackerCount(); ++i) {
            // The cells are changed in place, and only in system 1, where the shape lies. The
            // second pass overwrites the scales set by the first.
            IMTRACKER* cell = const_cast<IMTRACKER*>(trackers.GetTracker(i));
            if (cell->system == 1) {
                cell->staffScale = c.staffScale;
                cell->systemScale = c.staffScale;
            }
        }
        // Each pass stores a shape of its own, so the offset measured at 50 percent does not
        // include the nudge made at 100.
        const uint16_t id = StoreShape(kSmartShapeSolidLine, SsEndPt{1, 1, 0}, SsEndPt{1, 1, 1024});
        ASSERT_TRUE(Tool().BeginEdit(int16_t(id), 0, 1, kSsKindCentre));
        const SMARTSHAPE before = Stored(id);
        const float keptX = GlobalGState.GetHorizontalScale();
        ASSERT_TRUE(Tool().NudgeHandle(kSsKindCentre, int32_t(kArrowKeyUp), nullptr));
        // The nudge may change the global scale while it works but has to put it back, or later
        // drawing would use the staff's scale. Exact equality is meant.
        EXPECT_EQ(GlobalGState.GetHorizontalScale(), keptX) << "the view's scale comes back";
        const SMARTSHAPE after = Stored(id);
        EXPECT_EQ(after.startTermSeg.endPtAdj.yoffset - before.startTermSeg.endPtAdj.yoffset,
                  c.factor * GetArrowNudgeStep())
            << "one step on screen at staff scale " << c.staffScale;
        Tool().EndEdit(false);
    }
}

// The two kinds of attachment are highlighted differently: an end on an entry by that entry's box,
// a measure-attached shape by the cells of its region. Each kind must turn down the other's query.
TEST_F(SmartShapeAdjustments, TheHighlightOfAnEndIsItsEntryOrNoteAndOfAMeasureShapeItsRegion)
{
    const uint16_t slur = StoredSlur();
    ASSERT_TRUE(Tool().BeginEdit(int16_t(slur), 0, 1, kSsKindEnd));
    EXPECT_TRUE(HasAttachedEnds(Tool().current));
    EHRECT rect;
    ASSERT_TRUE(ActiveEndAttachmentRect(Tool().current, &rect)) << "the end's entry is drawn";
    // Entry 11 is the second drawn entry of measure 1: x 100 + 20 + 80 .. +30.
    const IMTRACKER cell = MakeTracker(1, 1);
    // The cell's own conversion from page to device is used, so the expected edges follow its
    // scale and position.
    const POINT left = TrackerPageToDevice(cell, POINT{cell.left + 100, cell.staffY});
    const POINT right = TrackerPageToDevice(cell, POINT{cell.left + 130, cell.staffY});
    EXPECT_EQ(rect.left, left.x);
    EXPECT_EQ(rect.right, right.x);
    // In device space y grows downward, so a well-formed rect has its top below its bottom in
    // value.
    EXPECT_LT(rect.top, rect.bottom);
    STVLIST<EHRECT> shown;
    EXPECT_TRUE(HighlightActiveEndAttachment(Tool().current, &shown));
    EXPECT_EQ(shown.GetCount(), 1);
    EREGION region;
    EXPECT_FALSE(Tool().GetShapeRegion(region)) << "an entry-attached shape has no region";
    Tool().EndEdit(false);

    // A measure-attached line over measures 1 and 2 of staff 1: its region's
    // cells are shown, and its ends have no entry.
    for (int16_t staff = 1; staff <= 2; ++staff) {
        INSTUSED slot;
        slot.inst = staff;
        // Staff 1 gets 0 and staff 2 gets -300, so the second staff lies below the first.
        slot.separ = -300 * (staff - 1);
        ASSERT_GE(CreateOtherRecords(kInstUsedTag, 0, 2, &slot), 0);
    }
    const uint16_t line = StoreShape(kSmartShapeSolidLine, SsEndPt{1, 1, 0}, SsEndPt{1, 2, 1024});
    ASSERT_TRUE(Tool().BeginEdit(int16_t(line), 0, 1, kSsKindEnd));
    EXPECT_FALSE(HasAttachedEnds(Tool().current));
    EXPECT_FALSE(ActiveEndAttachmentRect(Tool().current, &rect));
    ASSERT_TRUE(Tool().GetShapeRegion(region));
    STVLIST<EHRECT> cells;
    EXPECT_GE(RedrawShapeRegion(region, &cells), 1);
    ASSERT_GE(cells.GetCount(), 1);
    // The seeds are the opposite extremes, so the first cell replaces both; the loop then gathers
    // the left and right limits over the cells shown.
    int32_t lo = INT32_MAX;
    int32_t hi = INT32_MIN;
    for (int32_t i = 0; i < cells.GetCount(); ++i) {
        lo = std::min(lo, cells.GetItems()[i].left);
        hi = std::max(hi, cells.GetItems()[i].right);
    }
    const POINT regionStart = TrackerPageToDevice(cell, POINT{cell.left, cell.staffY});
    EXPECT_LE(lo, regionStart.x + 2) << "from measure 1";
    // Only the left edge of measure 2 has to be passed, which proves that the region extends
    // beyond measure 1 without fixing how wide it is.
    EXPECT_GT(hi, TrackerPageToDevice(MakeTracker(1, 2), POINT{MakeTracker(1, 2).left, cell.staffY}).x)
        << "into measure 2";
    Tool().EndEdit(false);
}
