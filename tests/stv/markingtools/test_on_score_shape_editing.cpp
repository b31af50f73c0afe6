// A shape expression edited where it stands: a definition that forbids it
// is not opened, moving the shape's anchor keeps the anchor and moves the
// assignment instead, and nudging another point changes the shape alone,
// one undo step each.
#include <gtest/gtest.h>

#include "../../velmar/db/fresh_documents.h"
#include "../../velmar/layout/layout_document.h"
#include "stv/markingtools/on_score_shape_editing.h"
#include "stv/tools/stv_track_mouse.h"
#include "support/graphics_state_guard.h"
#include "stv/shell/music_window.h"
#include "velmar/graphics/gstate.h"
#include "velmar/util/music_window.h"
#include "win32/windows.h"
#include "velmar/db/edoc_list.h"
#include "velmar/db/meas_spec_list_mgr.h"
#include "velmar/db/undo_transaction_list.h"
#include "velmar/records/expression_defs.h"
#include "velmar/records/meas_expr_assign.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/shapes/shape_path_tags.h"
#include "velmar/util/tool_key_messages.h"
#include "velmar/view/selection_list.h"

namespace on_score_shape_editing_test {

namespace {

constexpr uint16_t kDefinition = 12;

// Builds the chain a shape edit follows: the handle names an assignment in measure 1, the
// assignment names definition 12, and the definition names the stored shape. Each record needs the
// number of the one it refers to, so they are saved in the opposite order, shape first.
class OnScoreShapeEditing : public LayoutDocument {
protected:
    void SetUp() override
    {
        // The documents must be open before the layout fixture stores records in them. TearDown
        // goes the other way and closes them last.
        ASSERT_TRUE(OpenFreshDocuments({1}));
        LayoutDocument::SetUp();
        StoreSlot(kScoreIUList, 1, 0);
        for (int m = 0; m < 2; ++m) {
            MeasSpecData record;
            // Four beats of 1024 share a width of 600, so an even spread gives a beat 150 units.
            // The test that shifts the assignment to the next beat depends on this.
            record.beats = 4;
            record.divBeat = 1024;
            record.measpace = 600;
            GetDocumentList().GetMeasSpecListMgr()->AppendMeasure(record, false);
        }
        for (int16_t measure = 1; measure <= 2; ++measure) {
            IMTRACKER t;
            t.system = 1;
            t.staff = 1;
            t.slot = 1;
            t.measure = measure;
            t.staffList = kScoreIUList;
            t.topLineY = 1000;
            t.bottomLineY = 904;
            // Measure 1 runs from 100 to 700 and measure 2 from 700 to 1300, without a gap between
            // them.
            t.left = 100 + (measure - 1) * 600;
            t.width = 600;
            trackers.InsertTracker(t);
        }
        SetCurrentTrackerList(&trackers);
        // A box: the group at (0, 0), then two lines, stroked.
        SHAPEDEF shape;
        shape.AppendPlainGroup();
        shape.AppendInstruction(kPathRelLine, {40, 0});
        shape.AppendInstruction(kPathRelLine, {0, 30});
        shape.AppendInstruction(kPathStroke, {});
        shape.AppendEnd();
        // Saving under 0 asks for a new number, and 0 as the result means failure.
        shapeNumber = shape.Save(0);
        ASSERT_NE(shapeNumber, 0);
        ShapeExprDef definition;
        definition.textOrShapeId = shapeNumber;
        ASSERT_TRUE(definition.Save(kDefinition));
        MEASEXPRASSIGN assign;
        assign.SetExprID(int16_t(kDefinition));
        // The expression number alone does not say whether it is a text or a shape. This flag
        // sends the lookup to the shape definitions.
        assign.flag = kExprAssignShape;
        assign.staffAssign = 1;
        assign.horzVvpuOff = 0;
        inci = assign.SaveNew(1);
        ASSERT_GE(inci, 0);
        handle.itemKind = 177;
        handle.staff = 1;
        handle.measure = 1;
        // The handle carries the index of the assignment here, which together with the measure
        // finds the record.
        handle.staffWord = inci;
        handle.extraKey7 = 1;
    }
    void TearDown() override
    {
        // A test that stops at a failed ASSERT may leave the edit open. It is ended while the
        // documents and trackers it refers to still exist.
        if (GetShapeEditFlag())
            EndShapeEdit();
        SetCurrentTrackerList(nullptr);
        LayoutDocument::TearDown();
        CloseFreshDocuments({1});
    }
    // Reads the record again from the document, so the tests can tell a saved change from one made
    // only in the open edit. If the load fails, the test is marked as failed and a default
    // assignment comes back.
    static MEASEXPRASSIGN Stored(int16_t measure, int16_t index)
    {
        MEASEXPRASSIGN assign;
        EXPECT_TRUE(assign.Load(measure, index));
        return assign;
    }
    static size_t HistorySize()
    {
        size_t n = 0;
        // Transaction numbers are followed from 0 until 0 comes back, which ends the walk. The
        // tests compare this count before and after an edit.
        for (uint32_t t = GetNextUndoTransactionNumber(0, 1); t != 0; t = GetNextUndoTransactionNumber(t, 1))
            ++n;
        return n;
    }

    IMTREPORTLIST trackers;
    uint16_t shapeNumber = 0;
    int16_t inci = -1;
    SELECTIONS handle;
};

}  // namespace

TEST_F(OnScoreShapeEditing, ADefinitionThatForbidsItIsNotEditedOnTheScore)
{
    ShapeExprDef definition;
    ASSERT_TRUE(definition.Load(kDefinition));
    // The flag is added to those already set and saved before the edit begins, since the edit
    // loads the definition from the document.
    definition.flag = uint16_t(definition.flag | kShapeExprNoScoreEdit);
    ASSERT_TRUE(definition.Save(kDefinition));
    EXPECT_FALSE(BeginShapeEdit(handle));
    EXPECT_EQ(GetShapeEditFlag(), 0);
    // A refused start must also leave no shape behind in the shared edit context, where number 0
    // means that no shape is being edited.
    EXPECT_EQ(CurrentShapeEdit().shapeNumber, 0);
}

TEST_F(OnScoreShapeEditing, MovingTheAnchorKeepsItAndMovesTheAssignmentInstead)
{
    ASSERT_TRUE(BeginShapeEdit(handle));
    EXPECT_EQ(GetShapeEditFlag(), 1);
    OnScoreShapeStuff& edit = CurrentShapeEdit();
    EXPECT_EQ(edit.shapeNumber, int16_t(shapeNumber));
    const int32_t anchor = FirstShapeGroup(edit.shape);
    EXPECT_EQ(edit.selectedInstruction, anchor) << "the anchor is selected first";
    // A full copy of the working shape, taken before the anchor is moved. The loop below compares
    // against it and not against the stored shape.
    const SHAPEDEF before = edit.shape;
    // The anchor dragged 10 units right: the whole path goes with it.
    const PATHINST* group = edit.shape.GetInstruction(anchor);
    // The first data word of the group is the anchor's x. Only this word is changed, as a drag
    // would do; the instructions after it are relative and follow it.
    ASSERT_TRUE(edit.shape.SetDataWordInMode(group->dataOff, 10));
    // Turns the anchor's move into a move of the assignment: the x of 10 goes back to 0 and the
    // horizontal offset rises from 0 to 10. The shape on the page ends in the same place either
    // way, but the stored shape does not creep away from its origin.
    RecomputeAnchor(0, 0);
    const PATHDATA* words = edit.shape.GetInstructionData(anchor);
    ASSERT_NE(words, nullptr);
    // A shape may hold its data as floats or as integers, so the word is read in the form the
    // shape says it uses.
    EXPECT_EQ(edit.shape.floatData ? int32_t(words[0].f) : words[0].l, 0) << "the anchor stays";
    for (int32_t i = anchor + 1; i < before.CountInstructions(); ++i) {
        const PATHDATA* was = before.GetInstructionData(i);
        const PATHDATA* now = edit.shape.GetInstructionData(i);
        for (int32_t k = 0; was && now && k < before.GetInstruction(i)->numData; ++k) {
            EXPECT_EQ(now[k].l, was[k].l) << "the shape keeps its form: " << i << "/" << k;
        }
    }
    EXPECT_EQ(edit.assign.horzVvpuOff, 10) << "the assignment moves 10 units";
    EXPECT_EQ(edit.assign.GetMeasurePos(), 0) << "still nearest its beat";
    ASSERT_TRUE(SaveShapeEdit());
    EXPECT_EQ(Stored(1, inci).horzVvpuOff, 10);

    // Far enough the assignment takes the next beat.
    ShiftAssignment(140, 5);
    // The offset of 10 from before and the new 140 make 150, one beat's width in this measure. The
    // assignment is therefore tied to 1024 instead of keeping a large offset from beat 1.
    EXPECT_EQ(edit.assign.GetMeasurePos(), 1024);
    EXPECT_EQ(edit.assign.vertOff, 5);
    EndShapeEdit();
    EXPECT_EQ(GetShapeEditFlag(), 0);
}

TEST_F(OnScoreShapeEditing, NudgingAnotherPointChangesTheShapeAloneInOneUndoStep)
{
    ASSERT_TRUE(BeginShapeEdit(handle));
    OnScoreShapeStuff& edit = CurrentShapeEdit();
    // The group instruction is the anchor, so the one after it is the first line and an ordinary
    // point.
    const int32_t line = FirstShapeGroup(edit.shape) + 1;
    ASSERT_EQ(edit.shape.GetInstruction(line)->tag, kPathRelLine);
    ASSERT_TRUE(SelectEditedShapePoint(line));
    // Constructed from the number, this reads the stored shape. The comparison further down thus
    // covers what was saved and not just the open edit.
    const SHAPEDEF before(shapeNumber);
    const MEASEXPRASSIGN assignBefore = Stored(1, inci);
    const size_t steps = HistorySize();
    // A key that is no arrow must be refused before an undo step is opened, or the history would
    // gain an empty one.
    EXPECT_FALSE(NudgeEditedShapePoint(int32_t('A'))) << "not an arrow key";
    EXPECT_EQ(HistorySize(), steps);
    ASSERT_TRUE(NudgeEditedShapePoint(int32_t(kArrowKeyRight)));
    EXPECT_EQ(HistorySize(), steps + 1) << "one undo step";
    const SHAPEDEF after(shapeNumber);
    EXPECT_TRUE(after.Differs(before)) << "the saved shape changed";
    const MEASEXPRASSIGN assignAfter = Stored(1, inci);
    EXPECT_EQ(assignAfter.horzVvpuOff, assignBefore.horzVvpuOff) << "the assignment stays";
    EXPECT_EQ(assignAfter.vertOff, assignBefore.vertOff);
    EXPECT_EQ(assignAfter.GetMeasurePos(), assignBefore.GetMeasurePos());
}

}  // namespace on_score_shape_editing_test

namespace on_score_shape_editing_test {

TEST_F(OnScoreShapeEditing, AnAnchorNudgeMovesTheAssignmentByOneStepAndSavesTheShapeUnchanged)
{
    ASSERT_TRUE(BeginShapeEdit(handle));
    const SHAPEDEF before(shapeNumber);
    const size_t steps = HistorySize();
    // No point has been selected since the edit began, so the anchor is still the selected one and
    // the nudge acts on it.
    ASSERT_TRUE(NudgeEditedShapePoint(int32_t(kArrowKeyRight)));
    EXPECT_EQ(HistorySize(), steps + 1);
    // The offset began at 0, so after one nudge it equals the step itself.
    EXPECT_EQ(Stored(1, inci).horzVvpuOff, GetArrowNudgeStep()) << "the assignment took the step";
    const SHAPEDEF after(shapeNumber);
    EXPECT_EQ(after.CountInstructions(), before.CountInstructions());
    // Every data word is compared and not just the number of instructions, because an anchor step
    // left in the shape would change a value and not the count.
    for (int32_t i = 0; i < before.CountInstructions(); ++i) {
        const PATHDATA* was = before.GetInstructionData(i);
        const PATHDATA* now = after.GetInstructionData(i);
        for (int32_t k = 0; was && now && k < before.GetInstruction(i)->numData; ++k) {
            EXPECT_EQ(now[k].l, was[k].l) << i << "/" << k;
        }
    }
}

}  // namespace on_score_shape_editing_test

namespace on_score_shape_editing_test {

namespace {

// Adds the windows a mouse drag needs. With one device unit per unit of the page and no
// displacement, a drag of 10 pixels is a move of exactly 10 units.
class OnScoreShapeDragging : public OnScoreShapeEditing {
protected:
    void SetUp() override
    {
        OnScoreShapeEditing::SetUp();
        GraphicsStateGuard::OneDeviceUnitPerVvpu();
        GlobalGState.SetHardDisplacement(0, 0);
        frame = CreateWindowExA(0, "STATIC", "", WS_OVERLAPPED, 0, 0, 2000, 2000, nullptr, nullptr, nullptr, nullptr);
        view = CreateWindowExA(0, "STATIC", "", WS_CHILD, 0, 0, 2000, 2000, frame, nullptr, nullptr, nullptr);
        SetCurrentMusicWindow(frame, view);
    }
    void TearDown() override
    {
        MSG msg;
        // Messages still queued for these windows are removed, so none is left for a later test.
        // Destroying the frame afterwards also destroys the view, which is its child.
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
        SetCurrentMusicWindow(nullptr, nullptr);
        DestroyWindow(frame);
        OnScoreShapeEditing::TearDown();
    }
    // The release a drag posts back is dispatched by the program's loop
    // before the next drag; here it is drained.
    void QueueDrag(POINT from, int32_t dx)
    {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
        // The messages are posted before the drag starts, because the drag reads them from the
        // queue in its own loop. For a start at x 300 and a width of 10 they move to 305, then to
        // 310, and release there. Without the release the loop would have nothing to end it.
        PostMessageA(view, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(from.x + dx / 2, from.y));
        PostMessageA(view, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(from.x + dx, from.y));
        PostMessageA(view, WM_LBUTTONUP, 0, MAKELPARAM(from.x + dx, from.y));
    }
    GraphicsStateGuard graphics;
    HWND frame = nullptr;
    HWND view = nullptr;
};

}  // namespace

TEST_F(OnScoreShapeDragging, DraggingTheAnchorMovesTheAssignmentAndAnotherPointTheShapeOneStepEach)
{
    ASSERT_TRUE(BeginShapeEdit(handle));
    const SHAPEDEF before(shapeNumber);
    const size_t steps = HistorySize();
    const POINT from{300, 300};
    QueueDrag(from, 10);
    // The anchor is selected when the edit begins, so this drag goes to the assignment.
    EXPECT_TRUE(DragEditedShapePoint(from));
    EXPECT_EQ(HistorySize(), steps + 1) << "one undo step";
    EXPECT_EQ(Stored(1, inci).horzVvpuOff, 10) << "the anchor's move goes to the assignment";
    EXPECT_FALSE(SHAPEDEF(shapeNumber).Differs(before)) << "the shape keeps its form and its anchor";

    const int32_t line = FirstShapeGroup(CurrentShapeEdit().shape) + 1;
    ASSERT_TRUE(SelectEditedShapePoint(line));
    // The same start point serves again: the selected instruction decides what moves, not the
    // place where the mouse goes down.
    QueueDrag(from, 6);
    EXPECT_TRUE(DragEditedShapePoint(from));
    EXPECT_EQ(HistorySize(), steps + 2);
    EXPECT_TRUE(SHAPEDEF(shapeNumber).Differs(before)) << "the point moved in the shape";
    // The offset is still the 10 from the first drag. The 6 of the second went into the shape
    // alone.
    EXPECT_EQ(Stored(1, inci).horzVvpuOff, 10) << "the assignment stays";
}

}  // namespace on_score_shape_editing_test

namespace on_score_shape_editing_test {

TEST_F(OnScoreShapeDragging, TheEditedShapeShowsAHandleAtEachPointAndAPressedOneDragsItsPoint)
{
    // The handle's position is where the anchor is shown, and the other points are placed relative
    // to it.
    handle.point = POINT{300, 300};
    ASSERT_TRUE(BeginShapeEdit(handle));
    // The group start and the ends of the two lines.
    ASSERT_EQ(GetSelectionCount(kShapePointHandleKind), 3);
    // Handles come in the order of the path, so index 0 is the group, 1 the end of the first line
    // and 2 the end of the second.
    const SELECTIONS* start = GetSelectionAt(0);
    const SELECTIONS* corner = GetSelectionAt(1);
    const SELECTIONS* end = GetSelectionAt(2);
    EXPECT_TRUE(start->marked) << "the anchor is the selected point";
    EXPECT_FALSE(corner->marked);
    EXPECT_EQ(start->point.x, 300);
    EXPECT_EQ(start->point.y, 300);
    EXPECT_EQ(corner->point.x - start->point.x, 40) << "40 units right, one device unit each";
    EXPECT_EQ(end->point.x, corner->point.x);
    // Shapes count y upwards and the device counts it downwards, so the end of the path has the
    // smaller y: 270 against 300.
    EXPECT_EQ(corner->point.y - end->point.y, 30) << "30 units up the page";
    EXPECT_EQ(ShapePointHandleInstruction(*corner), FirstShapeGroup(CurrentShapeEdit().shape) + 1);

    const SHAPEDEF before(shapeNumber);
    // The position and the handle are copied before the press. The handles are shown anew after
    // the drag, so the pointers fetched above must not be relied on afterwards, and the checks
    // below ask for the items again.
    const POINT grab = corner->point;
    SELECTIONS pressed = *corner;
    QueueDrag(grab, 8);
    EXPECT_TRUE(PressShapePointHandle(pressed, grab));
    EXPECT_TRUE(SHAPEDEF(shapeNumber).Differs(before)) << "the corner moved in the shape";
    EXPECT_EQ(Stored(1, inci).horzVvpuOff, 0) << "the assignment stays";
    ASSERT_EQ(GetSelectionCount(kShapePointHandleKind), 3) << "the handles follow";
    EXPECT_TRUE(GetSelectionAt(1)->marked) << "the dragged point is the selected one";
    EXPECT_EQ(GetSelectionAt(1)->point.x, grab.x + 8);

    SELECTIONS other;
    other.itemKind = 177;
    // A selection of another kind is refused, and it yields -1 because 0 could be a real
    // instruction index.
    EXPECT_FALSE(PressShapePointHandle(other, grab));
    EXPECT_EQ(ShapePointHandleInstruction(other), -1);
}

}  // namespace on_score_shape_editing_test

namespace on_score_shape_editing_test {

TEST_F(OnScoreShapeDragging, HandlesStandWhereThePathReachesEachPointOfEveryKind)
{
    // Out and back to the start, a line up from there, a box from its end
    // and a curve on: each handle where the path itself stands.
    SHAPEDEF shape;
    shape.AppendPlainGroup();
    shape.AppendInstruction(kPathRelLine, {40, 0});
    shape.AppendInstruction(kPathClosePath, {});
    shape.AppendInstruction(kPathRelLine, {0, 30});
    shape.AppendInstruction(kPathRectangle, {20, 10});
    shape.AppendInstruction(kPathRelCurve, {5, 5, 10, 5, 16, 0});
    shape.AppendInstruction(kPathStroke, {});
    shape.AppendEnd();
    // Saved under the number the definition already names, so the box from SetUp is replaced and
    // the rest of the chain stays as it is.
    ASSERT_NE(shape.Save(shapeNumber), 0);
    handle.point = POINT{300, 300};
    ASSERT_TRUE(BeginShapeEdit(handle));
    const int32_t group = FirstShapeGroup(CurrentShapeEdit().shape);
    // The five are the group, the two lines, the rectangle and the curve. The close draws back to
    // the start without a point of its own, yet it still takes up an instruction index, which is
    // why the table below goes from group + 1 to group + 3.
    ASSERT_EQ(GetSelectionCount(kShapePointHandleKind), 5) << "no handle for the close, the stroke or the end";
    struct Expected {
        int32_t instruction;
        int32_t dx;
        int32_t dy;
    };
    // Offsets are in device units from the anchor, with y downwards. For the curve, x adds up as 5
    // + 10 + 16 = 31. Its y starts at the 30 reached by the second line and gains 5 + 5 + 0,
    // giving 40 up or -40 here.
    const Expected table[] = {
        {group, 0, 0},
        {group + 1, 40, 0},
        {group + 3, 0, -30},  // from the start the close went back to
        {group + 4, 0, -30},  // a box stands at its corner, the current point
        {group + 5, 31, -40},  // each of a curve's three points follows the one before
    };
    const SELECTIONS* start = GetSelectionAt(0);
    for (int32_t i = 0; i < 5; ++i) {
        const SELECTIONS* item = GetSelectionAt(i);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(ShapePointHandleInstruction(*item), table[i].instruction) << i;
        EXPECT_EQ(item->point.x - start->point.x, table[i].dx) << i;
        EXPECT_EQ(item->point.y - start->point.y, table[i].dy) << i;
    }

    // A curve's handle moves the curve's end; its control points stay.
    const POINT startPoint = start->point;
    // Selecting the curve selects its last point, since that is where its handle stands.
    ASSERT_TRUE(SelectEditedShapePoint(group + 5));
    ASSERT_TRUE(NudgeEditedShapePoint(int32_t(kArrowKeyRight)));
    const SHAPEDEF saved(shapeNumber);
    const PATHDATA* curve = saved.GetInstructionData(group + 5);
    ASSERT_NE(curve, nullptr);
    // Words 0, 2 and 4 are the x values of the curve's three points. Only word 4 may take the
    // step; a change in the first two would bend the curve and move its end as well.
    EXPECT_EQ(curve[0].l, 5);
    EXPECT_EQ(curve[2].l, 10);
    EXPECT_EQ(curve[4].l, 16 + GetArrowNudgeStep());
    // Shows the handles again from the changed path and returns how many there are. The start
    // position was copied beforehand, as the old items may no longer exist after this.
    ASSERT_EQ(ShowEditedShapePointHandles(), 5);
    EXPECT_EQ(GetSelectionAt(4)->point.x - startPoint.x, 31 + GetArrowNudgeStep());
    EXPECT_TRUE(GetSelectionAt(4)->marked);
}

}  // namespace on_score_shape_editing_test
