// Moving chords with the chord tool: dragging a symbol with or without its
// fretboard, a fretboard alone, re-attaching to another measure or staff,
// linked parts, a click released in place, nudging with the arrows, the
// item-drag messages and the whole-unit device deltas.
#include "stv/tools/chord_drag.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chord_tool_document.h"
#include "velmar/reports/page_device_rect.h"
#include "velmar/reports/page_report_lists.h"
#include "velmar/reports/report_objects.h"
#include "velmar/reports/tracker_hit_lists.h"
#include "velmar/view/grid_and_guides.h"
#include "velmar/parts/part_definitions.h"
#include "velmar/db/current_state.h"
#include "velmar/db/record_access_other.h"

namespace chord_dragging_test {

namespace {

// The low part is the Windows virtual-key code of the arrow, with bit 0x10000 set above it to tell
// it from a character.
constexpr uint32_t kArrowLeft = 0x10025;
constexpr uint32_t kArrowUp = 0x10026;
constexpr uint32_t kArrowRight = 0x10027;

class ChordDragging : public ChordToolDocument {
protected:
    // Drags the item's handle by a device delta through the click on it.
    void DragItem(int32_t item, POINT by, bool shift = false)
    {
        // A copy, because the drag moves the selection's own point. The moves are queued before
        // the click is sent, since the tool follows the drag from inside its mouse-down call and
        // would find nothing to follow otherwise.
        const POINT from = GetSelectionAt(item)->point;
        QueueDrag(from, by);
        TM_MOUSECLICK_DATA click = ClickData(from);
        // Marks the click only. The key state that is polled during a drag is separate and has to
        // be set with StvSetAsyncKeyState.
        click.shift = shift ? 1 : 0;
        // In a helper a failed ASSERT leaves only the helper, so the calling test still runs on to
        // its own checks.
        ASSERT_TRUE(GetChordTool().SendMouseDown(click));
        DrainViewMessages();
    }
};

}  // namespace

TEST_F(ChordDragging, ASymbolDraggedWithItsFretboardMovesOnlyTheSymbolsOffsets)
{
    SetShowFretboards(true);
    // With re-attaching on, a sideways drag may go into a new beat instead of the offset. Off, all
    // 30 pixels must show up in posadd.
    SetReattachOnDragOption(false);
    PlaceDrawnChord(kUpperStaff, 1, 1024, 12, 0, true);
    // Handles are made from the chords as they stand, so this follows the placing and the
    // fretboard option.
    RebuildChordHandles(true, true);
    const int32_t symbol = ItemOf(kUpperStaff, 1, 0);
    const int32_t board = ItemOf(kUpperStaff, 1, 0, true);
    ASSERT_GE(symbol, 0);
    ASSERT_GE(board, 0);
    EXPECT_EQ(ChordItemRole(*GetSelectionAt(symbol)), kChordHandleSymbolWithFretboard);
    EXPECT_EQ(ChordItemRole(*GetSelectionAt(board)), kChordHandleFretboard);
    const ChordAssign before = Stored(kUpperStaff, 1, 0);
    const int32_t steps = HistorySize();
    DragItem(symbol, POINT{30, -20});
    EXPECT_TRUE(GetSelectionAt(board)->marked) << "the fretboard partner is marked with its symbol";
    const ChordAssign after = Stored(kUpperStaff, 1, 0);
    // The chord starts at posadd 12 and lineadd 0, so a drag by (30, -20) leaves 42 and 20. Device
    // y grows downwards and lineadd upwards, hence the changed sign.
    EXPECT_EQ(after.posadd, before.posadd + 30);
    EXPECT_EQ(after.lineadd, before.lineadd + 20) << "up on the screen is up on the page";
    EXPECT_EQ(after.fbPosadd, before.fbPosadd) << "the fretboard follows through its relative offsets";
    EXPECT_EQ(after.fbLineadd, before.fbLineadd);
    EXPECT_EQ(after.horzDav, before.horzDav);
    EXPECT_EQ(HistorySize(), steps + 1) << "the whole drag is one undo step";
}

TEST_F(ChordDragging, AFretboardDraggedAloneChangesOnlyItsOwnOffsets)
{
    SetShowFretboards(true);
    PlaceDrawnChord(kUpperStaff, 1, 1024, 12, 0, true);
    RebuildChordHandles(true, true);
    const int32_t board = ItemOf(kUpperStaff, 1, 0, true);
    const ChordAssign before = Stored(kUpperStaff, 1, 0);
    DragItem(board, POINT{25, 10});
    EXPECT_FALSE(GetSelectionAt(ItemOf(kUpperStaff, 1, 0))->marked);
    const ChordAssign after = Stored(kUpperStaff, 1, 0);
    EXPECT_EQ(after.fbPosadd, before.fbPosadd + 25);
    // Ten pixels down on the screen take 10 away from the offset.
    EXPECT_EQ(after.fbLineadd, before.fbLineadd - 10);
    EXPECT_EQ(after.posadd, before.posadd);
    EXPECT_EQ(after.lineadd, before.lineadd);
    // Re-attaching is not switched off in this test, so the unchanged beat comes from the handle's
    // role and not from the option.
    EXPECT_EQ(after.horzDav, before.horzDav) << "a fretboard never re-attaches";
}

TEST_F(ChordDragging, InALinkedPartADragNeverReattaches)
{
    // The part's record has to exist before CurrentPartID names it. The chord is placed while the
    // score is still current, so the part starts from the score's values.
    ASSERT_GE(CreateOtherRecord(kPartDefinitionTag, 1, nullptr), 0);
    PlaceDrawnChord(kUpperStaff, 1, 1024);
    CurrentPartID = 1;
    RebuildChordHandles(true, true);
    ASSERT_TRUE(GetReattachOnDragOption());
    // The same distance moves the chord into measure 2 when the score is current, as the next test
    // shows. Here it must all end up in posadd.
    DragItem(ItemOf(kUpperStaff, 1, 0), POINT{kMeasureWidth, 0});
    EXPECT_EQ(CountStaffMeasureChords(kUpperStaff, 1), 1);
    EXPECT_EQ(CountStaffMeasureChords(kUpperStaff, 2), 0);
    const ChordAssign inPart = Stored(kUpperStaff, 1, 0);
    EXPECT_EQ(inPart.horzDav, 1024);
    EXPECT_EQ(inPart.posadd, 12 + kMeasureWidth) << "only the offset moves";
    // Stored reads for the current part, so the score's value is seen only after switching back.
    CurrentPartID = 0;
    EXPECT_EQ(Stored(kUpperStaff, 1, 0).posadd, 12) << "the score keeps its own offset";
}

TEST_F(ChordDragging, DraggedIntoTheNextMeasureTheChordIsMovedThere)
{
    PlaceDrawnChord(kUpperStaff, 1, 1024);
    RebuildChordHandles(true, true);
    ASSERT_TRUE(MeasureHasChordFlag(1));
    const int32_t item = ItemOf(kUpperStaff, 1, 0);
    // One whole measure width lands on the same beat of measure 2. The attachment takes up the
    // full distance, which is why horzDav stays 1024 and posadd stays 12.
    DragItem(item, POINT{kMeasureWidth, 0});
    EXPECT_EQ(CountStaffMeasureChords(kUpperStaff, 1), 0);
    ASSERT_EQ(CountStaffMeasureChords(kUpperStaff, 2), 1);
    const ChordAssign moved = Stored(kUpperStaff, 2, 0);
    EXPECT_EQ(moved.horzDav, 1024);
    EXPECT_EQ(moved.posadd, 12);
    // The chord was the only one in measure 1, so its flag has to go out as the flag of measure 2
    // comes on.
    EXPECT_FALSE(MeasureHasChordFlag(1));
    EXPECT_TRUE(MeasureHasChordFlag(2));
    // The item keeps its index in the selection list and is rewritten in place: keyHigh follows
    // the measure, keyLow the chord's index within staff and measure.
    const SELECTIONS* handle = GetSelectionAt(item);
    EXPECT_EQ(handle->measure, 2);
    EXPECT_EQ(handle->keyHigh, 2);
    EXPECT_EQ(handle->keyLow, 0);
    // The drawn reports must follow the record from one tracker to the other, or the lists would
    // still show the chord in measure 1.
    EXPECT_EQ(trackers.GetChordReports(TrackerIndexOf(kUpperStaff, 1)).size(), 0u);
    ASSERT_EQ(trackers.GetChordReports(TrackerIndexOf(kUpperStaff, 2)).size(), 1u);
    EXPECT_EQ(trackers.GetChordReports(TrackerIndexOf(kUpperStaff, 2))[0].measure, 2);
}

TEST_F(ChordDragging, ASmallDragReattachesToTheNearestBeat)
{
    PlaceDrawnChord(kUpperStaff, 1, 1024);
    RebuildChordHandles(true, true);
    const IMTRACKER& t = Tracker(kUpperStaff, 1);
    // Taken from the tracker's own spacing, so the drag ends exactly on the beat at 2048 whatever
    // the layout gives as the gap.
    const int32_t beatGap = GetChordPositionX(2048, t) - GetChordPositionX(1024, t);
    ASSERT_GT(beatGap, 0);
    DragItem(ItemOf(kUpperStaff, 1, 0), POINT{beatGap, 0});
    const ChordAssign moved = Stored(kUpperStaff, 1, 0);
    EXPECT_EQ(moved.horzDav, 2048);
    // The new beat accounts for the whole move, so nothing is left over for the offset.
    EXPECT_EQ(moved.posadd, 12);
}

TEST_F(ChordDragging, DraggedToAnotherStaffTheChordIsAppendedAndTheItemsRenumbered)
{
    PlaceDrawnChord(kLowerStaff, 1, 0);
    PlaceDrawnChord(kUpperStaff, 1, 1024);
    PlaceDrawnChord(kUpperStaff, 1, 2048);
    RebuildChordHandles(true, true);
    const int32_t moving = ItemOf(kUpperStaff, 1, 0);
    const int32_t staying = ItemOf(kUpperStaff, 1, 1);
    const POINT upper = DeviceAt(kUpperStaff, 1, 1024);
    const POINT lower = DeviceAt(kLowerStaff, 1, 1024);
    // Only the height between the staves is dragged, at the same beat, so horzDav must survive the
    // change of staff.
    DragItem(moving, POINT{0, lower.y - upper.y});
    ASSERT_EQ(CountStaffMeasureChords(kUpperStaff, 1), 1);
    ASSERT_EQ(CountStaffMeasureChords(kLowerStaff, 1), 2);
    // The upper staff held 1024 and 2048 at indices 0 and 1. With the first gone, 2048 is found at
    // index 0, and the item that still names it must have its keyLow lowered from 1 to 0.
    EXPECT_EQ(Stored(kUpperStaff, 1, 0).horzDav, 2048);
    EXPECT_EQ(Stored(kLowerStaff, 1, 1).horzDav, 1024) << "appended after the staff's own chord";
    EXPECT_EQ(GetSelectionAt(moving)->staff, kLowerStaff);
    EXPECT_EQ(GetSelectionAt(moving)->keyLow, 1);
    EXPECT_EQ(GetSelectionAt(staying)->keyLow, 0) << "the chord behind the old index moved down";
    // The flag belongs to the measure and not to a staff, and chords remain in measure 1 on both
    // staves.
    EXPECT_TRUE(MeasureHasChordFlag(1));
}

TEST_F(ChordDragging, AClickReleasedInPlaceChangesNoRecord)
{
    PlaceDrawnChord(kUpperStaff, 1, 1024);
    RebuildChordHandles(true, true);
    const ChordAssign before = Stored(kUpperStaff, 1, 0);
    const int32_t steps = HistorySize();
    const int32_t item = ItemOf(kUpperStaff, 1, 0);
    ASSERT_TRUE(ClickHandle(item));
    EXPECT_TRUE(GetSelectionAt(item)->marked) << "the click selects";
    // Compares the whole record, so a change in any field that takes part in the comparison shows,
    // not just in the offsets.
    EXPECT_TRUE(Stored(kUpperStaff, 1, 0) == before);
    // A click that moves nothing must not leave an empty undo step behind.
    EXPECT_EQ(HistorySize(), steps);
    EXPECT_FALSE(IsBeatAttachmentFeedbackOn());
}

TEST_F(ChordDragging, ShiftClicksToggleTheMarkAndShiftHoldsTheMoveToOneAxis)
{
    PlaceDrawnChord(kUpperStaff, 1, 0);
    PlaceDrawnChord(kUpperStaff, 1, 2048);
    RebuildChordHandles(true, true);
    SetReattachOnDragOption(false);
    const int32_t a = ItemOf(kUpperStaff, 1, 0);
    const int32_t b = ItemOf(kUpperStaff, 1, 1);
    ClickHandle(a);
    TM_MOUSECLICK_DATA click = ClickData(GetSelectionAt(b)->point);
    // Shift is given twice: the field in the click adds b to the marks already set, and the key
    // state is what the running drag sees when it holds the move to one axis.
    click.shift = 1;
    StvSetAsyncKeyState(VK_SHIFT, TRUE);
    // The move is mostly horizontal, so the 7 pixels down are dropped and the 40 across kept: 12 +
    // 40 = 52 for each chord.
    QueueDrag(GetSelectionAt(b)->point, POINT{40, 7});
    GetChordTool().SendMouseDown(click);
    // The key state is not part of the fixture's document, so a Shift left down would reach into
    // later tests.
    StvSetAsyncKeyState(VK_SHIFT, FALSE);
    EXPECT_TRUE(GetSelectionAt(a)->marked);
    EXPECT_TRUE(GetSelectionAt(b)->marked);
    for (int16_t index : {int16_t(0), int16_t(1)}) {
        EXPECT_EQ(Stored(kUpperStaff, 1, index).posadd, 52) << "both marked chords moved";
        EXPECT_EQ(Stored(kUpperStaff, 1, index).lineadd, 0) << "held to the horizontal axis";
    }
}

TEST_F(ChordDragging, ArrowsNudgeTheMarkedChordsByAtLeastOneUnit)
{
    PlaceDrawnChord(kUpperStaff, 1, 1024);
    PlaceDrawnChord(kUpperStaff, 1, 2048);
    RebuildChordHandles(true, true);
    // Marked directly, without a click, so the undo steps counted below come from the nudges
    // alone.
    GetSelectionAt(ItemOf(kUpperStaff, 1, 0))->marked = true;
    const int32_t steps = HistorySize();
    const struct {
        uint32_t key;
        int16_t posadd;
        int16_t lineadd;
    } cases[] = {{kArrowRight, 13, 0}, {kArrowRight, 14, 0}, {kArrowLeft, 13, 0}, {kArrowUp, 13, 1}};
    for (const auto& c : cases) {
        ASSERT_TRUE(Press(c.key));
        const ChordAssign chord = Stored(kUpperStaff, 1, 0);
        EXPECT_EQ(chord.posadd, c.posadd);
        EXPECT_EQ(chord.lineadd, c.lineadd);
        EXPECT_EQ(chord.horzDav, 1024) << "a nudge never re-attaches";
    }
    EXPECT_EQ(Stored(kUpperStaff, 1, 1).posadd, 12) << "an unmarked chord stays";
    EXPECT_EQ(HistorySize(), steps + 4) << "one undo step per nudge";
}

TEST_F(ChordDragging, ANudgeAtALargeScaleStillMovesAWholeUnit)
{
    // At 400 % one pixel is less than one page unit, so a nudge converted by plain scaling could
    // come to 0 and the arrow key would seem dead. The least step of one unit gives 12 + 1 = 13.
    for (int32_t i = 0; i < trackers.GetTrackerCount(); ++i) {
        trackers.GetTrackerToChange(i)->systemScale = 400.0f;
        trackers.GetTrackerToChange(i)->staffScale = 400.0f;
    }
    // Placed only after the scales are set, so the chord is drawn at the same scale the nudge
    // works with.
    PlaceDrawnChord(kUpperStaff, 1, 1024);
    RebuildChordHandles(true, true);
    GetSelectionAt(ItemOf(kUpperStaff, 1, 0))->marked = true;
    NudgeSelectedChords(1, 0);
    EXPECT_EQ(Stored(kUpperStaff, 1, 0).posadd, 13);
}

// Each function gives two results: the whole page units through the pointer, and as its return
// value the device distance those units cover, which can differ from the distance passed in.
TEST_F(ChordDragging, DeviceDeltasBecomeWholeUnitsInTheirDirection)
{
    GlobalGState.SetScale(400.0f, false, true);
    const struct {
        int32_t device;
        int32_t vvpu;
        int32_t back;
    } cases[] = {{1, 1, 4}, {-1, -1, -4}, {0, 0, 0}, {8, 2, 8}, {-9, -2, -8}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.device);
        // Starts at a value no row expects, so an output left unwritten fails, also in the row for
        // 0.
        int32_t x = 99;
        int32_t y = 99;
        EXPECT_EQ(SnapDeviceDeltaX(c.device, &x), c.back);
        EXPECT_EQ(x, c.vvpu);
        EXPECT_EQ(SnapDeviceDeltaY(c.device, &y), c.back);
        EXPECT_EQ(y, -c.vvpu) << "page y grows upwards";
    }
}

TEST_F(ChordDragging, TheItemDragMessagesMoveTheMarkedChordsInOneStep)
{
    PlaceDrawnChord(kUpperStaff, 1, 1024);
    RebuildChordHandles(true, true);
    // Off, so the distances dragged below can be read straight from posadd.
    SetReattachOnDragOption(false);
    const int32_t item = ItemOf(kUpperStaff, 1, 0);
    GetSelectionAt(item)->marked = true;
    const POINT start = GetSelectionAt(item)->point;
    const int32_t steps = HistorySize();
    // The caller carries the drag from message to message: SendItemDragBegin fills in
    // dragStrategy, and the same pointer has to be handed to each later step and to the end.
    TM_ITEM_DRAG_BEGIN_DATA begin;
    Chord_Object dragged;
    dragged.staff = kUpperStaff;
    dragged.measure = 1;
    // The caller names only staff and measure. The report found in begin.item afterwards must be a
    // chord that names the chord tool as its owner.
    begin.item = ITEMREF(dragged);
    begin.x = start.x;
    begin.y = start.y;
    ASSERT_TRUE(GetChordTool().SendItemDragBegin(begin));
    ASSERT_NE(dynamic_cast<ChordDragHelper*>(begin.dragStrategy), nullptr);
    ASSERT_NE(dynamic_cast<const Chord_Object*>(begin.item.report), nullptr);
    EXPECT_EQ(begin.item.report->GetOwnerToolId(), kChordToolId);
    TM_ITEM_DRAG_DATA step;
    step.startX = start.x;
    step.startY = start.y;
    step.currentX = start.x + 15;
    step.currentY = start.y;
    step.dragStrategy = begin.dragStrategy;
    ASSERT_TRUE(GetChordTool().SendItemDrag(step));
    EXPECT_EQ(Stored(kUpperStaff, 1, 0).posadd, 27) << "the document follows the mouse";
    TM_ITEM_DRAG_END_DATA end;
    end.startX = start.x;
    end.startY = start.y;
    // Distances run from the start of the drag and not from the last step: the end gives 12 + 20 =
    // 32, where adding to the earlier 15 would give 47.
    end.endX = start.x + 20;
    end.endY = start.y;
    end.moved = 1;
    end.dragStrategy = begin.dragStrategy;
    ASSERT_TRUE(GetChordTool().SendItemDragEnd(end));
    // The end message finishes with the strategy and clears the caller's pointer. The copies still
    // held in begin and step are not to be used after this.
    EXPECT_EQ(end.dragStrategy, nullptr);
    EXPECT_EQ(Stored(kUpperStaff, 1, 0).posadd, 32);
    const auto* landed = dynamic_cast<const Chord_Object*>(end.item.report);
    ASSERT_NE(landed, nullptr) << "the item names the chord where the drag left it";
    EXPECT_EQ(landed->staff, kUpperStaff);
    EXPECT_EQ(landed->measure, 1);
    EXPECT_EQ(landed->assignmentInci, 0);
    // The step had already changed the record, yet begin, step and end together count as one undo
    // step.
    EXPECT_EQ(HistorySize(), steps + 1);
    EXPECT_FALSE(IsBeatAttachmentFeedbackOn());

    // Messages without a strategy must be harmless: the end is still answered with true, while a
    // step is answered with false because there is no drag to move.
    TM_ITEM_DRAG_END_DATA stray;
    EXPECT_TRUE(GetChordTool().SendItemDragEnd(stray)) << "no drag strategy, nothing deleted";
    TM_ITEM_DRAG_DATA strayStep;
    EXPECT_FALSE(GetChordTool().SendItemDrag(strayStep));
}

// The page drawn away from the view's corner (the graphics state's device
// origin is where the page stands in the view), at several scales: the
// square stands centred on the view point of the symbol's drawn corner, a
// click there takes it, and a drag from it moves the chord by what was
// dragged at that scale.
TEST_F(ChordDragging, TheSquareStandsOnTheSymbolWhereverThePageIsAndAtEveryScale)
{
    // Off, so the chord keeps its beat and index 0 through all six rounds, and each drag shows in
    // the offsets.
    SetReattachOnDragOption(false);
    PlaceDrawnChord(kUpperStaff, 1, 1024);
    const struct {
        float scale;
        POINT origin;
    } cases[] = {{100.0f, {0, 0}},      {100.0f, {40, 1500}}, {50.0f, {40, 1500}},
                 {200.0f, {40, 1500}},  {200.0f, {-700, 2600}}, {50.0f, {1200, 900}}};
    constexpr POINT kBy{40, -20};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.scale) + "% with the page at " + std::to_string(c.origin.x) + "," +
                     std::to_string(c.origin.y));
        for (int32_t i = 0; i < trackers.GetTrackerCount(); ++i) {
            trackers.GetTrackerToChange(i)->systemScale = c.scale;
            trackers.GetTrackerToChange(i)->staffScale = c.scale;
        }
        // Scales and displacement are set before the handles are rebuilt, so that the handles are
        // worked out for this round's view.
        GlobalGState.SetHardDisplacement(c.origin.x, c.origin.y);
        RebuildChordHandles(true, true);
        const int32_t item = ItemOf(kUpperStaff, 1, 0);
        ASSERT_GE(item, 0);
        const std::vector<Chord_Object> reports = trackers.GetChordReports(TrackerIndexOf(kUpperStaff, 1));
        ASSERT_EQ(reports.size(), 1u);
        // The report's bounds are in page units, so the corner goes through the tracker's
        // conversion before it can be compared with the square in the view.
        const POINT corner = TrackerPageToDevice(
            Tracker(kUpperStaff, 1), POINT{int32_t(reports[0].bounds.left), int32_t(reports[0].bounds.top)});
        const RECT square = GetSelectionAt(item)->GetHandleRect(c.origin.x, c.origin.y);
        // Half the width is added to the left edge instead of halving left + right. Integer
        // division rounds towards zero, so with the page at -700 a negative sum would round the
        // other way and could be one pixel off.
        EXPECT_EQ(square.left + (square.right - square.left) / 2, corner.x) << "across, on the symbol's corner";
        EXPECT_EQ(square.top + (square.bottom - square.top) / 2, corner.y) << "down, on the symbol's corner";
        EXPECT_EQ(HitTestSelections(corner), item) << "a click where the square shows takes it";

        // Read again in each round, because the chord keeps the offsets that the earlier drags
        // gave it.
        const ChordAssign before = Stored(kUpperStaff, 1, 0);
        // The drag starts from the computed corner and not from the selection's stored point as in
        // DragItem, so it also shows that a click on the drawn symbol takes the handle.
        QueueDrag(corner, kBy);
        ASSERT_TRUE(GetChordTool().SendMouseDown(ClickData(corner)));
        DrainViewMessages();
        const ChordAssign after = Stored(kUpperStaff, 1, 0);
        // The page distance the mouse went, at the tracker's scale.
        const POINT from = TrackerDeviceToPage(Tracker(kUpperStaff, 1), corner);
        // Both ends are converted and then subtracted, so the page's place in the view drops out
        // and only the distance at this scale remains.
        const POINT to = TrackerDeviceToPage(Tracker(kUpperStaff, 1), POINT{corner.x + kBy.x, corner.y + kBy.y});
        ASSERT_GT(to.x - from.x, 0);
        // One unit of room, since the two ends and the offset are each rounded to whole units.
        EXPECT_NEAR(after.posadd - before.posadd, to.x - from.x, 1) << "the chord moves as far as the mouse did";
        EXPECT_NEAR(after.lineadd - before.lineadd, to.y - from.y, 1) << "up on the screen is up on the page";
        EXPECT_EQ(after.horzDav, before.horzDav);
        UnmarkAllSelections();
    }
    GlobalGState.SetHardDisplacement(0, 0);
}

// The view zoomed, its staves at their own scale: a drag moves the chord as
// far as the mouse went on the page at the view's zoom, so the same 40
// pixels go four times as far on the page at 50 % as at 200 %.
TEST_F(ChordDragging, AtTheViewsZoomADragMovesTheChordAsFarAsTheMouseWentOnThePage)
{
    SetReattachOnDragOption(false);
    PlaceDrawnChord(kUpperStaff, 1, 1024);
    // The view's zoom as the program's views give it.
    static float viewZoom = 100.0f;
    // The application's own source goes back afterwards: later tests in
    // this process draw at the view's zoom through it.
    const GridViewPercentSource keptSource = GetGridViewPercentSource();
    SetGridViewPercentSource([] { return viewZoom; });
    struct AtZoom {
        int32_t moved = 0;  // the chord's, in page units
    };
    const auto dragAt = [&](float zoom) {
        viewZoom = zoom;
        // The zoom is kept in two places, the grid's percent source and the graphics state. Both
        // must agree before the handles are rebuilt and the drag is measured.
        GlobalGState.SetViewScale(zoom);
        AtZoom at;
        RebuildChordHandles(true, true);
        const ChordAssign before = Stored(kUpperStaff, 1, 0);
        DragItem(ItemOf(kUpperStaff, 1, 0), POINT{40, 0});
        const ChordAssign after = Stored(kUpperStaff, 1, 0);
        EXPECT_EQ(after.horzDav, 1024) << zoom << " %";
        // Only the difference is kept, because the second drag starts from the offset the first
        // one left.
        at.moved = after.posadd - before.posadd;
        UnmarkAllSelections();
        return at;
    };
    const AtZoom at200 = dragAt(200.0f);
    const AtZoom at50 = dragAt(50.0f);
    // Without this, two drags that moved nothing would pass the comparison below as 0 against 0.
    ASSERT_GT(at200.moved, 0);
    // Four times the zoom: the same 40 pixels a quarter of the page
    // distance.
    EXPECT_NEAR(at50.moved, 4 * at200.moved, 2) << "as far as the mouse went on the page";
    SetGridViewPercentSource(keptSource);
    GlobalGState.SetViewScale(100.0f);
}

TEST_F(ChordDragging, TheGridSnapsTheFinalPosition)
{
    PlaceDrawnChord(kUpperStaff, 1, 1024);
    RebuildChordHandles(true, true);
    // Off, so that snapping can show only in the offset and not as a new beat.
    SetReattachOnDragOption(false);
    GridAndGuides::SetGridSnapping(true, 1000);
    // The grid is laid from the left edge of the page the chord lies on.
    Page_Object page1;
    page1.pageNumber = Tracker(kUpperStaff, 1).page;
    // The page's bounds are kept in page coordinates, so the device rectangle is converted first.
    // Its left edge at 40, and not 0, tells a grid laid from the page apart from one laid from the
    // view's corner.
    const ERECT placed = HitDeviceRectToPage(RECT{40, 0, 3000, 2000});
    page1.bounds = FRECT(float(placed.left), float(placed.top), float(placed.right), float(placed.bottom));
    // The page has to be in the list before the drag, since the snapping looks for its edge there.
    ASSERT_TRUE(trackers.pageObjects.AddPage(page1));
    const int32_t item = ItemOf(kUpperStaff, 1, 0);
    // Three pixels are far less than the grid's 1000 units, so the end position is decided by the
    // snapping and not by the mouse.
    DragItem(item, POINT{3, 0});
    const POINT page = TrackerDeviceToPage(Tracker(kUpperStaff, 1), GetSelectionAt(item)->point);
    // The grid runs from the page's left edge.
    RECT pageRect{0, 0, 0, 0};
    ASSERT_TRUE(GetPageDeviceRect(Tracker(kUpperStaff, 1).page, &pageRect));
    const POINT edge = TrackerDeviceToPage(Tracker(kUpperStaff, 1), POINT{pageRect.left, pageRect.top});
    // Measured from the page's edge, because a multiple of 1000 counted from the page origin would
    // be another grid. The remainder is 0 on either side of the edge.
    EXPECT_EQ((page.x - edge.x) % 1000, 0) << "the handle ends on the grid";
    // The offset must grow by just the page distance from aux to the snapped point, so that the
    // record and the handle agree on where the chord ended.
    EXPECT_EQ(Stored(kUpperStaff, 1, 0).posadd - 12, page.x - TrackerDeviceToPage(Tracker(kUpperStaff, 1),
                                                                            GetSelectionAt(item)->aux).x);
}

}  // namespace chord_dragging_test
