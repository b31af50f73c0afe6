// The smart-shape tool's mouse road on a laid-out page: selecting, opening
// and dragging handles, whole-shape drags, the rubber band, deletion and
// creation, each change one undo step.
#include "smart_shape_tool_page.h"

#include "stv/shapetools/smart_shape_creation.h"
#include "stv/shapetools/smart_shape_edit_drawing.h"
#include "stv/shapetools/smart_shape_trackers.h"
#include "velmar/shapes/smart_shape_placement.h"
#include "velmar/reports/entry_report.h"
#include "velmar/entry/smart_shape_marks.h"
#include "support/tracker_cells.h"
#include "stv/tools/stv_track_mouse.h"
#include "velmar/reports/tracker_hit_tests.h"
#include "support/measure_growth.h"

namespace {

// Clicks go through SmartShapeToolProc as mouse messages, while the set-up often calls the tool's
// own methods directly. A drag has to be queued with QueueDrag before the Click that uses it,
// because the whole drag runs inside that one call. Results are then read from the stored record,
// the handle list and the undo history.
class SmartShapeToolRoad : public SmartShapeToolPage {
protected:
    // A solid line on staff 1 from one position to another of measure 1,
    // drawn with its three handles.
    uint16_t DrawnLine(int16_t staff, int32_t from, int32_t to, int32_t y)
    {
        const uint16_t id = StoreShape(kSmartShapeSolidLine, SsEndPt{staff, 1, from}, SsEndPt{staff, 1, to});
        // The handle points are fixed and do not follow from and to, so a line from 2048 to 3072
        // is drawn at the same x values as one from 0 to 1024. Heights here are page heights,
        // negative going down; a mouse point on the same handle has the opposite sign.
        AddShapeReport(id, 1, 0, {{150, y}, {250, y}, {110, y}});
        return id;
    }
    // Loads a fresh copy from storage instead of the tool's working record, so a test sees what
    // was really saved. The copy is returned by value, so one taken before an edit stays as it was
    // for comparison.
    static SMARTSHAPE Stored(uint16_t id)
    {
        SMARTSHAPE shape;
        EXPECT_TRUE(shape.Load(id));
        return shape;
    }
    // Sends one mouse-down and returns the tool's answer. The click data is a local passed by
    // address, so it is valid only during the call. View messages are drained before returning, so
    // the checks that follow see their effects too.
    bool Click(POINT p, bool shift = false, bool doubleClick = false)
    {
        const TM_MOUSECLICK_DATA click = ClickAt(p, shift, doubleClick);
        const bool answer = SmartShapeToolProc(kToolMsgMouseDown, reinterpret_cast<LPARAM>(&click));
        DrainViewMessages();
        return answer;
    }
    // Drawn entries of staff 1 in a measure, 80 apart from 20 into the cell.
    void DrawEntries(int16_t measure, int32_t firstEntry, int32_t count)
    {
        const IMTRACKER cell = MakeTracker(1, measure);
        for (int32_t k = 0; k < count; ++k) {
            ENTREPORT report;
            report.staff = 1;
            report.measure = measure;
            // Entry numbers run on from firstEntry and elapsed grows by 1024 for each, so with
            // firstEntry 80 and k 1 the entry is 81 at 1024.
            report.entryNumber = firstEntry + k;
            report.elapsed = 1024 * k;
            report.noteTable.resize(1);
            report.noteCount = 1;
            const int32_t x = cell.left + 20 + 80 * k;
            // Bounds are handed over in 64ths of a pixel. Each box is 30 wide and reaches 20 above
            // and below staffY; for k 1 it spans cell.left + 100 to cell.left + 130.
            report.SetBoundsFromFixedRect(
                ERECT{x * 64, (cell.staffY + 20) * 64, (x + 30) * 64, (cell.staffY - 20) * 64});
            trackers.AddEntryReport(cell.system, 1, measure, report);
        }
    }
    // Gives a device point 10 pixels inside the left edge of the box DrawEntries makes for the
    // same k: cell.left + 110 for k 1. The height is negated because device y grows downwards.
    // Both methods must keep the same 80-pixel spacing.
    static POINT OnEntry(int16_t measure, int32_t k)
    {
        const IMTRACKER cell = MakeTracker(1, measure);
        return POINT{cell.left + 30 + 80 * k, -cell.staffY};
    }
    // Counts marked handles of every kind and shape in the list, so a test can show that nothing
    // besides the expected handle was marked.
    int32_t MarkedCount() const
    {
        int32_t n = 0;
        for (const SELECTIONS& item : list)
            n += item.marked ? 1 : 0;
        return n;
    }
};

}  // namespace

TEST_F(SmartShapeToolRoad, AHandleOfKindZeroRunsNoTrackerAndOpensNoUndoStep)
{
    const uint16_t line = DrawnLine(1, 0, 1024, -950);
    Tool().RefreshAllHandles();
    ASSERT_TRUE(Tool().BeginEdit(int16_t(line), 0, 1, kSsKindCentre));
    // The item names the open line and its end, but handleKind is left at its default. The refusal
    // therefore cannot come from a wrong shape number.
    SELECTIONS foreign;
    foreign.itemKind = 176;
    foreign.keyHigh = line;
    foreign.staffWord = kSsKindEnd;
    const size_t before = History().size();
    EXPECT_FALSE(Tool().DragHandle(POINT{150, 950}, false, false, foreign));
    // An unchanged history together with a depth of zero shows that no step was recorded and that
    // none was left open.
    EXPECT_EQ(History().size(), before);
    EXPECT_EQ(Depth(), 0);
    // A separate state that never had BeginEdit called gets a real item from the list, so only the
    // lack of an open shape can make it refuse.
    SmartShapeToolState idle;
    EXPECT_FALSE(idle.DragHandle(POINT{150, 950}, false, false, list[0])) << "no open shape";
}

TEST_F(SmartShapeToolRoad, ShiftClickingTheOnlyMarkedCentreHandleMarksItAgainAndOpensTheShape)
{
    const uint16_t line = DrawnLine(1, 0, 1024, -950);
    Tool().RefreshAllHandles();
    const int32_t centre = ItemOf(line, 1, kSsKindCentre);
    ASSERT_GE(centre, 0);
    // The handle is marked before the click, so a plain shift toggle would leave it unmarked and
    // nothing selected. The checks below require it to end up marked and its shape open.
    list[centre].marked = true;
    ASSERT_TRUE(Click(list[centre].point, true));
    EXPECT_TRUE(list[centre].marked);
    EXPECT_EQ(Tool().editMode, 1) << "the single-shape road opened it";
    EXPECT_EQ(Tool().current.shapeNumber, line);
    EXPECT_EQ(GetRememberedShapeId(), int16_t(line));
    // The end handle is looked up again after the click, since opening the shape changes how its
    // side handles are drawn and unlocks them.
    EXPECT_EQ(list[ItemOf(line, 1, kSsKindEnd)].handleKind, kSsDrawSecondary) << "its side handles show";
    EXPECT_FALSE(list[ItemOf(line, 1, kSsKindEnd)].locked);
    EXPECT_EQ(Depth(), 0);
}

TEST_F(SmartShapeToolRoad, ClickingACentreHandleWithTwoMarkedDragsBothInOneUndoStep)
{
    const uint16_t a = DrawnLine(1, 0, 1024, -950);
    const uint16_t b = DrawnLine(2, 0, 1024, -1250);
    Tool().RefreshAllHandles();
    const int32_t ca = ItemOf(a, 1, kSsKindCentre);
    const int32_t cb = ItemOf(b, 1, kSsKindCentre);
    ASSERT_GE(ca, 0);
    ASSERT_GE(cb, 0);
    list[ca].marked = true;
    list[cb].marked = true;
    const SMARTSHAPE beforeA = Stored(a);
    const SMARTSHAPE beforeB = Stored(b);
    const size_t steps = History().size();
    // The drag starts on the first shape's handle only. The second shape has to follow because it
    // is marked, not because the pointer touched it.
    QueueDrag(list[ca].point, POINT{30, 0});
    ASSERT_TRUE(Click(list[ca].point));
    EXPECT_EQ(Depth(), 0);
    ASSERT_EQ(History().size(), steps + 1) << "one undo step for both shapes";
    EXPECT_EQ(LastUndoId(), kSsWholeDragUndoId);
    EXPECT_EQ(Tool().editMode, 0) << "no shape is opened";
    SmartShapeSystemSpan span;
    ASSERT_TRUE(DescribeSystem(1, &span));
    // Both records of a shape are laid out against the same system span, so any difference in x
    // comes from the record alone. One pixel of tolerance is allowed because the ends land on
    // measure positions, which need not match the pointer's distance exactly.
    for (const auto& [id, before] : {std::pair{a, beforeA}, std::pair{b, beforeB}}) {
        const SMARTSHAPE after = Stored(id);
        // Both ends land on the measure positions 30 pixels on, drawn there.
        SmartShapeSegment was;
        SmartShapeSegment now;
        ASSERT_TRUE(LayOutSegment(before, nullptr, kSsSegmentWhole, span, &was));
        ASSERT_TRUE(LayOutSegment(after, nullptr, kSsSegmentWhole, span, &now));
        EXPECT_NEAR(now.start.x - was.start.x, 30, 1) << id;
        EXPECT_NEAR(now.end.x - was.end.x, 30, 1) << id;
        EXPECT_GT(after.GetLeftEnd().davOrEntry, before.GetLeftEnd().davOrEntry) << id;
        // The drag has no vertical part, so the height offset must be untouched.
        EXPECT_EQ(after.startTermSeg.endPtAdj.yoffset, before.startTermSeg.endPtAdj.yoffset) << id;
    }
}

TEST_F(SmartShapeToolRoad, ABandThatMarksOnlySideHandlesOpensTheFirstOnesShape)
{
    const uint16_t line = DrawnLine(1, 0, 1024, -950);
    Tool().RefreshAllHandles();
    // Opening and closing the shape, then showing its handles again, leaves the end handle in the
    // list while no shape is open. Without that the band would have no side handle to catch.
    ASSERT_TRUE(Tool().BeginEdit(int16_t(line), 0, 1, kSsKindCentre));
    ShowShapeHandles(line, 1);
    Tool().EndEdit(false);
    ShowShapeHandles(line, 1);
    const int32_t end = ItemOf(line, 1, kSsKindEnd);
    ASSERT_GE(end, 0);
    const POINT at = list[end].point;
    // A single click in empty space left of the end handle, dragged over it.
    const POINT from{at.x - 20, at.y - 20};
    QueueDrag(from, POINT{40, 40});
    ASSERT_TRUE(Click(from));
    EXPECT_EQ(Tool().editMode, 1);
    EXPECT_EQ(Tool().current.shapeNumber, line);
    EXPECT_TRUE(list[end].marked);
    EXPECT_EQ(MarkedCount(), 1);

    // A band over nothing closes the shape and forgets it.
    QueueDrag(POINT{700, 3500}, POINT{10, 10});
    ASSERT_TRUE(Click(POINT{700, 3500}));
    EXPECT_EQ(Tool().editMode, 0);
    EXPECT_EQ(GetRememberedShapeId(), 0);
}

TEST_F(SmartShapeToolRoad, ADragThatChangesNothingRestoresTheDrawnState)
{
    const uint16_t line = DrawnLine(1, 0, 1024, -950);
    Tool().RefreshAllHandles();
    ASSERT_TRUE(Tool().BeginEdit(int16_t(line), 0, 1, kSsKindCentre));
    const SMARTSHAPE before = Stored(line);
    const int32_t centre = ItemOf(line, 1, kSsKindCentre);
    // No drag is queued, so the pointer never moves. The call still returns true because the
    // handle was accepted, unlike the refused handle of kind zero.
    EXPECT_TRUE(Tool().DragHandle(list[centre].point, false, false, list[centre]));
    EXPECT_EQ(Depth(), 0);
    EXPECT_FALSE(Stored(line).Differs(before));
    // The working record, the drawn record and the stored one must all agree afterwards; a
    // difference would mean that part of the abandoned drag was kept.
    EXPECT_FALSE(Tool().current.record.Differs(Tool().drawn.record));
    EXPECT_FALSE(Tool().current.record.Differs(before));
}

TEST_F(SmartShapeToolRoad, DeletingWhileAShapeIsOpenDeletesOnlyThatShape)
{
    const uint16_t a = DrawnLine(1, 0, 1024, -950);
    const uint16_t b = DrawnLine(2, 0, 1024, -1250);
    Tool().RefreshAllHandles();
    // The second shape is marked while the first is open, to show that an open shape takes
    // precedence over the marks. Its mark survives that deletion and is what the next call acts
    // on.
    list[ItemOf(b, 1, kSsKindCentre)].marked = true;
    ASSERT_TRUE(Tool().BeginEdit(int16_t(a), 0, 1, kSsKindCentre));
    EXPECT_TRUE(Tool().DeleteSelectedShapes());
    EXPECT_FALSE(SmartShapeExists(a));
    EXPECT_TRUE(SmartShapeExists(b));
    EXPECT_TRUE(GroupOf(a, 1).empty());
    EXPECT_EQ(Tool().editMode, 0);
    EXPECT_EQ(LastUndoId(), kSsDeleteUndoId);
    // Without an open shape every marked shape goes, in one undo step.
    const size_t steps = History().size();
    EXPECT_TRUE(Tool().DeleteSelectedShapes());
    EXPECT_FALSE(SmartShapeExists(b));
    EXPECT_EQ(History().size(), steps + 1);
    EXPECT_FALSE(Tool().DeleteSelectedShapes()) << "nothing left to delete";
}

TEST_F(SmartShapeToolRoad, DoubleClickingAnEmptyMeasureWithAHairpinCreatesNothing)
{
    GetToolManager().SetCurrentToolID(33202);
    const IMTRACKER cell = MakeTracker(1, 2);
    const size_t steps = History().size();
    uint16_t none = 0;
    // No drag is queued, so the hairpin never gets any extent. The click falls 16 pixels below
    // staffY in the cell.
    ASSERT_TRUE(Click(POINT{cell.left + 50, -(cell.staffY - 16)}, false, true));
    EXPECT_FALSE(FindSmartShape(&none)) << "the prepared hairpin is discarded";
    // The history may stay as it was or gain one step. If there is a step it has to be the
    // creation's own, which is why its id is checked only in that case.
    EXPECT_LE(History().size(), steps + 1);
    if (History().size() == steps + 1) {
        EXPECT_EQ(LastUndoId(), kSsCreateUndoId) << "the step is the creation's, kept empty";
    }
    EXPECT_EQ(Depth(), 0);
    EXPECT_EQ(Tool().editMode, 0);
}

TEST_F(SmartShapeToolRoad, AHairpinDraggedOutIntoTheLastMeasureAScoreCanHaveIsCreatedAndDrawn)
{
    // Measure numbers are 16 bits: the last measure a score can have. The
    // third system shows the last two measures of the score.
    constexpr int16_t kLastMeasure = 0x7FFF;
    MeasSpecData record = CommonTimeMeasureRecord(200);
    record.auxflag = 4;
    ASSERT_TRUE(GrowMeasuresTo(kLastMeasure, record));
    // The old cells are removed first, so a point on the third system can only hit the renumbered
    // ones added below.
    trackers.ClearTrackers();
    for (int16_t staff = 1; staff <= 2; ++staff)
        for (int16_t shown = 5; shown <= kMeasures; ++shown) {
            IMTRACKER cell = MakeTracker(staff, shown);
            // Each cell keeps its place on the page and only its measure number changes. The last
            // cell shown becomes 32767 and the one before it 32766.
            cell.measure = int16_t(kLastMeasure - kMeasures + shown);
            trackers.AddTracker(cell);
        }
    GetToolManager().SetCurrentToolID(33202);
    // These trackers supply page positions only; their own measure numbers are still the small
    // ones, not those given to the cells above.
    const IMTRACKER before = MakeTracker(1, 5);
    const IMTRACKER last = MakeTracker(1, 6);
    const POINT from{before.left + 50, -(before.staffY - 16)};
    const POINT to{last.left + 150, from.y};
    const size_t steps = History().size();
    QueueDrag(from, POINT{to.x - from.x, 0});
    ASSERT_TRUE(Click(from, false, true));
    EXPECT_EQ(Depth(), 0);
    EXPECT_EQ(History().size(), steps + 1);
    uint16_t id = 0;
    ASSERT_TRUE(FindSmartShape(&id));
    const SMARTSHAPE hairpin = Stored(id);
    // The right end sits on the largest int16_t value. Code that steps to the measure after it in
    // 16 bits would wrap to a negative number, so loops over the shape's measures must not rely on
    // end + 1.
    EXPECT_EQ(hairpin.GetLeftEnd().meas, kLastMeasure - 1);
    EXPECT_EQ(hairpin.GetRightEnd().meas, kLastMeasure);
}

TEST_F(SmartShapeToolRoad, DoubleClickingANoteWithTheSlurToolAttachesTheSlurToTheNextEntry)
{
    GetToolManager().SetCurrentToolID(33200);
    SmartShapeAttach.slurs = kSsAttachEntry;
    const IMTRACKER cell = MakeTracker(1, 3);
    for (int32_t k = 0; k < 2; ++k) {
        ENTREPORT report;
        report.staff = 1;
        report.measure = 3;
        report.entryNumber = 70 + k;
        report.elapsed = 1024 * k;
        report.noteTable.resize(1);
        report.noteCount = 1;
        const int32_t x = cell.left + 20 + 80 * k;
        report.SetBoundsFromFixedRect(ERECT{x * 64, (cell.staffY + 20) * 64, (x + 30) * 64, (cell.staffY - 20) * 64});
        trackers.AddEntryReport(cell.system, 1, 3, report);
    }
    const POINT onNote{cell.left + 30, -cell.staffY};
    IMTRACKER found;
    // These checks prove that the click point reaches the right cell and the drawn entry before
    // the tool is involved, so a later failure lies with the tool and not with the page set-up.
    // The page point has the opposite y sign to the device point.
    ASSERT_GE(FindTrackerAtDevicePoint(onNote, &found), 0);
    ASSERT_EQ(found.measure, 3);
    ASSERT_NE(EntryReportAtPagePoint(found, EPOINT{cell.left + 30, cell.staffY}), nullptr);

    // Nothing is queued for the pointer, so the right end comes from the tool's own choice of the
    // following entry, 71 after 70.
    ASSERT_TRUE(Click(onNote, false, true));
    EXPECT_EQ(Depth(), 0);
    uint16_t id = 0;
    ASSERT_TRUE(FindSmartShape(&id)) << "the slur is stored";
    const SMARTSHAPE slur = Stored(id);
    EXPECT_TRUE(slur.IsEntryAttached());
    EXPECT_TRUE(SMARTSHAPE::IsSlurType(slur.GetShapeType()));
    EXPECT_EQ(slur.GetLeftEnd().davOrEntry, 70);
    EXPECT_EQ(slur.GetRightEnd().davOrEntry, 71) << "its end on the next entry";
    EXPECT_TRUE(slur.fullCtlPtAdj.IsZero()) << "a new shape starts with cleared control points";
    EXPECT_EQ(LastUndoId(), kSsCreateUndoId);
}

TEST_F(SmartShapeToolRoad, DraggingAnEndHandleMovesThatEndInOneUndoStep)
{
    const uint16_t line = DrawnLine(1, 0, 1024, -950);
    Tool().RefreshAllHandles();
    const int32_t centre = ItemOf(line, 1, kSsKindCentre);
    // The first click only opens the shape. The drag is queued for the second click, once the end
    // handle is available to grab.
    ASSERT_TRUE(Click(list[centre].point));
    ASSERT_EQ(Tool().editMode, 1);
    const SMARTSHAPE before = Stored(line);
    const int32_t end = ItemOf(line, 1, kSsKindEnd);
    ASSERT_GE(end, 0);
    const size_t steps = History().size();
    QueueDrag(list[end].point, POINT{40, 0});
    ASSERT_TRUE(Click(list[end].point));
    EXPECT_EQ(Depth(), 0);
    EXPECT_EQ(History().size(), steps + 1);
    EXPECT_EQ(LastUndoId(), kSsDragUndoId);
    const SMARTSHAPE after = Stored(line);
    EXPECT_EQ(after.GetRightEnd().meas, 1);
    EXPECT_GT(after.GetRightEnd().davOrEntry, before.GetRightEnd().davOrEntry)
        << "the end lands on the measure position under the pointer";
    EXPECT_EQ(after.endTermSeg.endPtAdj.yoffset, before.endTermSeg.endPtAdj.yoffset)
        << "a level drag keeps the end's height";
    // Comparing the whole start segment catches any change to it, not just a change in position.
    EXPECT_EQ(after.startTermSeg, before.startTermSeg) << "the other end stays";
    EXPECT_TRUE(list[end].marked) << "the dragged handle stays marked";
}

TEST_F(SmartShapeToolRoad, AnEndDraggedPastTheOtherSwapsTheEnds)
{
    // The line starts at 2048 rather than 0 to leave room in the measure to the left of its start
    // for the dragged end.
    const uint16_t line = DrawnLine(1, 2048, 3072, -950);
    Tool().RefreshAllHandles();
    ASSERT_TRUE(Click(list[ItemOf(line, 1, kSsKindCentre)].point));
    const int32_t end = ItemOf(line, 1, kSsKindEnd);
    // The ends are drawn 100 pixels apart, at 150 and 250, so moving the end by -140 puts it at
    // 110, left of the start.
    QueueDrag(list[end].point, POINT{-140, 0});
    ASSERT_TRUE(Click(list[end].point));
    EXPECT_EQ(Depth(), 0);
    const SMARTSHAPE after = Stored(line);
    // The record keeps its left end before its right end, so the ends trade places instead of the
    // line running backwards. The active end has to change with them, or the next edit would move
    // the end that was not dragged.
    EXPECT_EQ(after.GetRightEnd().davOrEntry, 2048) << "the old start is the end now";
    EXPECT_LT(after.GetLeftEnd().davOrEntry, 2048);
    EXPECT_EQ(Tool().current.activeEnd, kSsKindStart) << "the dragged end is the start end now";
}

TEST_F(SmartShapeToolRoad, ArrowKeysNudgeTheActiveHandleOneUndoStepEach)
{
    const uint16_t line = DrawnLine(1, 0, 1024, -950);
    Tool().RefreshAllHandles();
    ASSERT_TRUE(Click(list[ItemOf(line, 1, kSsKindCentre)].point));
    const int32_t end = ItemOf(line, 1, kSsKindEnd);
    // Opening the shape leaves other handles marked, so the marks are cleared and only the end is
    // marked, making it the one the keys move.
    UnmarkAllSelections();
    list[end].marked = true;
    const SMARTSHAPE before = Stored(line);
    const size_t steps = History().size();
    TM_KEYDOWN_DATA key;
    key.keyCode = uint32_t(kArrowKeyRight);
    for (int i = 0; i < 2; ++i)
        ASSERT_TRUE(SmartShapeToolProc(kToolMsgKeyDown, reinterpret_cast<LPARAM>(&key)));
    EXPECT_EQ(Depth(), 0);
    EXPECT_EQ(History().size(), steps + 2);
    EXPECT_EQ(LastUndoId(), 5485);
    const SMARTSHAPE after = Stored(line);
    // A nudge shows up in the end's offsets. Two key presses add up to two steps, each with its
    // own undo step.
    EXPECT_EQ(after.endTermSeg.endPtAdj.xoffset - before.endTermSeg.endPtAdj.xoffset, 2 * GetArrowNudgeStep());
    EXPECT_EQ(after.endTermSeg.endPtAdj.yoffset, before.endTermSeg.endPtAdj.yoffset);

    // With no shape open the marked shapes move as a whole.
    Tool().EndEdit(false);
    UnmarkAllSelections();
    list[ItemOf(line, 1, kSsKindCentre)].marked = true;
    key.keyCode = uint32_t(kArrowKeyUp);
    ASSERT_TRUE(SmartShapeToolProc(kToolMsgKeyDown, reinterpret_cast<LPARAM>(&key)));
    const SMARTSHAPE moved = Stored(line);
    // An upward nudge raises yoffset. Comparing with the record taken after the two sideways
    // nudges leaves only this key's movement, which must be equal at both ends.
    EXPECT_EQ(moved.startTermSeg.endPtAdj.yoffset - after.startTermSeg.endPtAdj.yoffset, GetArrowNudgeStep());
    EXPECT_EQ(moved.endTermSeg.endPtAdj.yoffset - after.endTermSeg.endPtAdj.yoffset, GetArrowNudgeStep());
}

TEST_F(SmartShapeToolRoad, AHairpinsOpeningHandleWidensByTwiceThePointersMovement)
{
    const uint16_t hairpin = StoreShape(kSmartShapeCrescendo, SsEndPt{1, 1, 0}, SsEndPt{1, 1, 1024});
    // A hairpin is drawn with one handle point more than a line, because its opening can be
    // dragged as well.
    AddShapeReport(hairpin, 1, 0, {{150, -950}, {280, -950}, {270, -930}, {110, -950}});
    Tool().RefreshAllHandles();
    ASSERT_TRUE(Click(list[ItemOf(hairpin, 1, kSsKindCentre)].point));
    ASSERT_EQ(Tool().editMode, 1);
    const int32_t opening = ItemOf(hairpin, 1, kSsKindOpeningLeft);
    ASSERT_GE(opening, 0);
    // The drag starts from the opening the hairpin is drawn with.
    ASSERT_TRUE(Tool().BeginEdit(int16_t(hairpin), 0, 1, kSsKindOpeningLeft));
    SsCtlPtAdj drawnOpening;
    // The starting value is read from the open shape's current control values, not from the stored
    // record, because the widening is added to the opening as drawn.
    ASSERT_TRUE(CurrentControlValues(Tool().current, &drawnOpening, nullptr));
    const int16_t before = drawnOpening.y1offset;
    // The pointer moves 9 to the right and 6 up, as negative device y is upwards. Only the 6
    // counts, giving 2 * 6 = 12; the 9 is there to show that sideways movement is ignored.
    QueueDrag(list[opening].point, POINT{9, -6});
    ASSERT_TRUE(Click(list[opening].point));
    EXPECT_EQ(Depth(), 0);
    EXPECT_EQ(LastUndoId(), kSsDragUndoId);
    const SMARTSHAPE after = Stored(hairpin);
    EXPECT_EQ(after.fullCtlPtAdj.y1offset - before, 12) << "6 pixels up, one VVPU each, twice";
    EXPECT_EQ(after.fullCtlPtAdj.x1offset, 0) << "never horizontally";
    EXPECT_TRUE(after.fullCtlPtAdj.flag & kSmartShapeAdjUserSet);
}

TEST_F(SmartShapeToolRoad, ASlurDraggedOutFromANoteEndsOnTheEntryUnderThePointer)
{
    GetToolManager().SetCurrentToolID(33200);
    SmartShapeAttach.slurs = kSsAttachEntry;
    // Measure 3 gets entries 80 and 81 and measure 4 gets 90 and 91, so the drag from OnEntry(3,
    // 0) to OnEntry(4, 1) should join 80 to 91.
    DrawEntries(3, 80, 2);
    DrawEntries(4, 90, 2);
    const POINT from = OnEntry(3, 0);
    const POINT to = OnEntry(4, 1);
    const size_t steps = History().size();
    // QueueDrag takes a distance, not a target point, hence the subtraction in both directions.
    QueueDrag(from, POINT{to.x - from.x, to.y - from.y});
    ASSERT_TRUE(Click(from, false, true));
    EXPECT_EQ(Depth(), 0);
    EXPECT_EQ(History().size(), steps + 1) << "the creation and its drag are one undo step";
    EXPECT_EQ(LastUndoId(), kSsCreateUndoId);
    uint16_t id = 0;
    ASSERT_TRUE(FindSmartShape(&id));
    const SMARTSHAPE slur = Stored(id);
    EXPECT_EQ(slur.GetLeftEnd(), (SsEndPt{1, 3, 80}));
    EXPECT_EQ(slur.GetRightEnd(), (SsEndPt{1, 4, 91}));
    EXPECT_TRUE(slur.endTermSeg.endPtAdj.IsZero()) << "a re-attached end starts without offsets";
    SmartShapeMeasMark mark;
    // The slur reaches over two measures and must have a mark in each of them, not just in the one
    // where it starts.
    EXPECT_NE(FindMeasMarkInci(int16_t(id), 3, &mark), int16_t(kNoSmartShapeMark));
    EXPECT_NE(FindMeasMarkInci(int16_t(id), 4, &mark), int16_t(kNoSmartShapeMark));
}

TEST_F(SmartShapeToolRoad, EachEditUndoesOnItsOwnBackToTheStoredShape)
{
    const uint16_t line = DrawnLine(1, 0, 1024, -950);
    Tool().RefreshAllHandles();
    const SMARTSHAPE original = Stored(line);
    ASSERT_TRUE(Click(list[ItemOf(line, 1, kSsKindCentre)].point));
    const int32_t end = ItemOf(line, 1, kSsKindEnd);
    QueueDrag(list[end].point, POINT{40, 0});
    ASSERT_TRUE(Click(list[end].point));
    const SMARTSHAPE dragged = Stored(line);
    // Both edits are first shown to change the record. Otherwise the comparisons after each undo
    // would hold even if the undo did nothing.
    ASSERT_TRUE(dragged.Differs(original));
    UnmarkAllSelections();
    list[ItemOf(line, 1, kSsKindEnd)].marked = true;
    TM_KEYDOWN_DATA key;
    key.keyCode = uint32_t(kArrowKeyRight);
    ASSERT_TRUE(SmartShapeToolProc(kToolMsgKeyDown, reinterpret_cast<LPARAM>(&key)));
    ASSERT_TRUE(Stored(line).Differs(dragged));
    Tool().EndEdit(false);

    // Each call takes back one step: the first returns to the dragged record and the second to the
    // original. If the drag and the nudge shared a step, the first call would already reach the
    // original.
    ASSERT_TRUE(UndoToLevel(0));
    EXPECT_FALSE(Stored(line).Differs(dragged)) << "the nudge undone alone";
    ASSERT_TRUE(UndoToLevel(0));
    EXPECT_FALSE(Stored(line).Differs(original)) << "then the drag";
}

TEST_F(SmartShapeToolRoad, ADragOfTwoPixelsAfterTheDoubleClickCountsAsNoDrag)
{
    GetToolManager().SetCurrentToolID(33200);
    SmartShapeAttach.slurs = kSsAttachEntry;
    DrawEntries(3, 80, 3);
    const POINT from = OnEntry(3, 0);
    // Two pixels on, the pointer is still over entry 80. Had the movement counted as a drag, the
    // end would have followed the pointer there, so finding it on 81 shows that the tool used its
    // choice for a double click without a drag.
    QueueDrag(from, POINT{2, 0});
    ASSERT_TRUE(Click(from, false, true));
    uint16_t id = 0;
    ASSERT_TRUE(FindSmartShape(&id));
    const SMARTSHAPE slur = Stored(id);
    EXPECT_EQ(slur.GetLeftEnd().davOrEntry, 80);
    EXPECT_EQ(slur.GetRightEnd().davOrEntry, 81) << "attached to the next entry as after no drag";
    EXPECT_TRUE(slur.endTermSeg.endPtAdj.IsZero()) << "the end did not follow the pointer";
}
