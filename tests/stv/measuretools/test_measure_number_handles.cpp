// The measure tool's handles on drawn measure numbers: region-placed numbers
// made individual by hiding or dragging them, resets that delete an
// offset-only record in the score, an item found again by its drawn object
// before the handles go stale, a cancelled drag, and a cell not laid out.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "measure_tool_document.h"
#include "stv/measuretools/measure_tool.h"
#include "velmar/db/undo_edit.h"
#include "velmar/records/meas_num_region.h"
#include "velmar/records/measure_number_indiv_pos.h"
#include "velmar/reports/item_ref.h"
#include "velmar/view/grid_and_guides.h"
#include "win32/winuser.h"
#include "velmar/reports/page_report_lists.h"
#include "velmar/reports/tracker_hit_lists.h"
#include "support/measure_growth.h"

namespace measure_number_handles_test {

namespace {

using measure_tool_document::MeasureToolDocument;

// The region has id 1 but is saved at index 0, so the tests can tell the two apart: a handle
// carries the index, while records are looked up by the id.
constexpr int16_t kRegionId = 1;
// An arbitrary id shared by the number put in the cell and by DrawnItem; it ties an item to the
// handle of its drawing.
constexpr uint32_t kDrawnNumber = 77;
// The cell of staff 1 in measure 2 (cells go staff 1, staff 2 per measure).
constexpr int32_t kNumberCell = 2;

MeasureTool& Tool()
{
    return *MeasureTool::Instance();
}

// Walks the selections from the start and answers the first measure number handle, or null.
// Handles that are no longer valid are found too. The tests ask again after an edit instead of
// keeping the pointer, because the number may then have a handle of another kind.
SELECTIONS* NumberHandle()
{
    for (SELECTIONS* item = NextSelection(nullptr, false, false); item; item = NextSelection(item, false, false))
        if (IsMeasureNumberHandle(item))
            return item;
    return nullptr;
}

// Each test starts with one region and one number in measure 2 that has no record of its own, so
// its handle begins as a region-placed one. The number is put into the cell's reports by hand, and
// the handles are built from there.
class NumberHandles : public MeasureToolDocument {
protected:
    void SetUp() override
    {
        MeasureToolDocument::SetUp();
        ShowMeasures(3, true);
        MeasNumbRegion region;
        region.SetDefaults();
        region.startMeas = 1;
        // The end measure is not part of the region: 7 covers measures 1 to 6.
        region.endMeas = 7;
        region.region = kRegionId;
        ASSERT_TRUE(region.Save(0));
        Meas_Number_Object drawn;
        drawn.staff = 1;
        drawn.measure = 2;
        drawn.regionId = kRegionId;
        drawn.kindBit = 0;
        drawn.displayObjectId = kDrawnNumber;
        // The left edge, 420, is the x at which the handle is expected.
        drawn.bounds = FRECT{420.0f, 30.0f, 440.0f, 12.0f};
        ASSERT_NE(trackers.GetCellReports(kNumberCell), nullptr);
        trackers.GetCellReports(kNumberCell)->AddMeasNumber(drawn);
    }
    void TearDown() override
    {
        // A test that stops in the middle of a drag leaves its undo level open. Every level is
        // closed here before the base class takes the document down.
        while (UndoNestingStack.GetCount() > 0)
            EndUndoEdit(0, 1);
        MeasureToolDocument::TearDown();
    }
    static bool RecordOf(MeasNumbIndivPos* out)
    {
        // Find answers a negative value when there is no record; 0 is a valid find. On success the
        // record is loaded, so callers can read its fields.
        return out->Find(1, 2, kRegionId, 0) >= 0;
    }
    static bool MeasureFlag()
    {
        return (Spec(2).record.auxflag & kAuxflagHasIndivMeasNumbers) != 0;
    }
    // Leaves the document as if the number had been moved before: a record with an offset, and the
    // measure's flag that announces it. A failed assertion in here leaves only this helper, not
    // the calling test.
    static void StoreOffsetRecord(int16_t x)
    {
        MeasNumbIndivPos record;
        record.region = kRegionId;
        ASSERT_TRUE(record.Create(1, 2));
        record.x1add = x;
        ASSERT_TRUE(record.SavePartAware(1, 2, kRegionId, 0, false, 0));
        MSPEC spec = Spec(2);
        // The flag is added to the bits already there, so the measure's other settings stay. It is
        // changed in a copy and takes effect with the save.
        spec.record.auxflag = uint16_t(spec.record.auxflag | kAuxflagHasIndivMeasNumbers);
        ASSERT_TRUE(spec.Save());
    }
    // Only the ids are filled in, not the bounds, as the item is matched by its drawing and not by
    // its place.
    static ITEMREF DrawnItem()
    {
        Meas_Number_Object drawn;
        drawn.staff = 1;
        drawn.measure = 2;
        drawn.regionId = kRegionId;
        drawn.displayObjectId = kDrawnNumber;
        ITEMREF item(drawn);
        item.SetIndex(kNumberCell);
        return item;
    }
};

}  // namespace

TEST_F(NumberHandles, ADrawnNumberGetsAHandleAtItsLeftEndCarryingItsRegionAndDrawing)
{
    Tool().BuildMeasureNumberHandles(true, false, false);
    SELECTIONS* handle = NumberHandle();
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(handle->itemKind, kRegionMeasNumberHandle);
    EXPECT_EQ(handle->keyHigh, 2);
    EXPECT_EQ(handle->staffWord, 1);
    EXPECT_EQ(handle->keyLow, 0) << "the region's index";
    EXPECT_EQ(handle->drawnObject, kDrawnNumber);
    EXPECT_EQ(handle->point.x, 420);
    // Reading the handle gives the region's id, 1, although the handle itself carries the index,
    // 0.
    EXPECT_EQ(ReadNumberHandle(*handle).regionId, kRegionId);
    // 0 means that the number has no visibility of its own; a forced number answers 1 and a hidden
    // one 2.
    EXPECT_EQ(GetMeasureNumberVisibility(*handle), 0);
}

TEST_F(NumberHandles, HidingARegionPlacedNumberCreatesAHiddenRecordAndMakesTheHandleIndividual)
{
    Tool().BuildMeasureNumberHandles(true, false, false);
    // The commands work on marked handles, so the mark has to be set first.
    NumberHandle()->marked = true;
    ASSERT_FALSE(MeasureFlag());
    EXPECT_TRUE(Tool().HideMeasureNumbers());
    MeasNumbIndivPos record;
    ASSERT_TRUE(RecordOf(&record));
    // The flag field is masked, so that bits other than the visibility do not matter to the
    // comparison.
    EXPECT_EQ(record.flag & kIndivPosVisibilityBits, kIndivPosHidden);
    EXPECT_TRUE(MeasureFlag());
    ASSERT_NE(NumberHandle(), nullptr);
    EXPECT_EQ(NumberHandle()->itemKind, kIndivMeasNumberHandle);
    EXPECT_EQ(GetMeasureNumberVisibility(*NumberHandle()), 2);
    EXPECT_EQ(UndoNestingStack.GetCount(), 0);
}

TEST_F(NumberHandles, ShowingAndClearingTheVisibilityDeletesARecordLeftBlank)
{
    Tool().BuildMeasureNumberHandles(true, false, false);
    NumberHandle()->marked = true;
    EXPECT_TRUE(Tool().SetMeasureNumberVisibility(62305, false));
    MeasNumbIndivPos record;
    ASSERT_TRUE(RecordOf(&record));
    EXPECT_EQ(record.flag & kIndivPosVisibilityBits, kIndivPosForced);
    NumberHandle()->marked = true;
    EXPECT_EQ(GetMeasureNumberVisibility(*NumberHandle()), 1);
    // No offset was ever stored in this record. Once its visibility is cleared nothing is left to
    // keep, so the record goes and the measure's flag with it.
    EXPECT_TRUE(Tool().SetMeasureNumberVisibility(54008, false));
    EXPECT_FALSE(RecordOf(&record)) << "blank again: deleted";
    EXPECT_FALSE(MeasureFlag()) << "the measure's last record went";
}

TEST_F(NumberHandles, ResettingAnOffsetOnlyRecordDeletesItInTheScoreAndKeepsItInAPart)
{
    StoreOffsetRecord(12);
    Tool().BuildMeasureNumberHandles(true, false, false);
    ASSERT_EQ(NumberHandle()->itemKind, kIndivMeasNumberHandle);
    EXPECT_EQ(ReadNumberHandle(*NumberHandle()).horizontal, 12);
    NumberHandle()->marked = true;
    EXPECT_TRUE(Tool().ResetMarkedMeasureNumbers());
    MeasNumbIndivPos record;
    EXPECT_FALSE(RecordOf(&record));
    EXPECT_FALSE(MeasureFlag());
    ASSERT_NE(NumberHandle(), nullptr);
    EXPECT_EQ(NumberHandle()->itemKind, kRegionMeasNumberHandle);

    // In a part the cleared record stays.
    CurrentPartID = 1;
    // The handles of the first half are dropped, so that the one found below is built for the
    // part.
    ClearSelections();
    StoreOffsetRecord(12);
    Tool().BuildMeasureNumberHandles(true, false, false);
    ASSERT_NE(NumberHandle(), nullptr);
    NumberHandle()->marked = true;
    EXPECT_TRUE(Tool().ResetMarkedMeasureNumbers());
    ASSERT_TRUE(RecordOf(&record));
    EXPECT_EQ(record.x1add, 0);
    CurrentPartID = 0;
}

TEST_F(NumberHandles, AnItemIsFoundByItsDrawingBeforeTheHandlesGoStale)
{
    Tool().BuildMeasureNumberHandles(true, false, false);
    ITEMREF item = DrawnItem();
    EXPECT_TRUE(Tool().MarkItemHandles(item));
    ASSERT_NE(NumberHandle(), nullptr);
    EXPECT_TRUE(NumberHandle()->marked) << "searched first, marked stale after";
    EXPECT_FALSE(NumberHandle()->valid);
    // So an item delete of the number hides it.
    ClearSelections();
    // The first half left the handle invalid, so it is built anew before the delete.
    Tool().BuildMeasureNumberHandles(true, false, false);
    EXPECT_TRUE(Tool().OnItemDelete(&item));
    MeasNumbIndivPos record;
    ASSERT_TRUE(RecordOf(&record));
    EXPECT_EQ(record.flag & kIndivPosVisibilityBits, kIndivPosHidden);
    // Any other item is no number.
    ITEMREF cell(measure_tool_document::ToolCell(1, 2));
    EXPECT_FALSE(Tool().MarkItemHandles(cell));
}

TEST_F(NumberHandles, DraggingARegionPlacedNumberMakesItIndividualWithTheMovedOffsets)
{
    Tool().BuildMeasureNumberHandles(true, false, false);
    NumberHandle()->marked = true;
    MeasNumbDragHelper helper;
    const POINT start = NumberHandle()->point;
    ASSERT_TRUE(helper.BeginDrag(start));
    // The drag converts at the drawing scale the redraw of the numbers
    // leaves in force.
    const int32_t across = GlobalGState.DevToVvpuX(10);
    const int32_t up = GlobalGState.DevToVvpuY(5);
    EXPECT_TRUE(helper.DragStep(start, POINT{start.x + 4, start.y - 2}));
    // Both steps name the same start. If they were added up, the offset would come to 4 + 10 = 14
    // pixels instead of 10.
    EXPECT_TRUE(helper.DragStep(start, POINT{start.x + 10, start.y - 5}));
    EXPECT_TRUE(helper.EndDrag(start, POINT{start.x + 10, start.y - 5}, true));
    EXPECT_EQ(UndoNestingStack.GetCount(), 0);
    MeasNumbIndivPos record;
    ASSERT_TRUE(RecordOf(&record));
    EXPECT_EQ(record.x1add, across) << "moves are taken from the start of the drag";
    // Only the size of the vertical offset is compared; its sign is left open.
    EXPECT_EQ(std::abs(record.add2), up);
    EXPECT_TRUE(MeasureFlag());
    EXPECT_EQ(NumberHandle()->itemKind, kIndivMeasNumberHandle);
}

TEST_F(NumberHandles, ACancelledNumberDragLeavesTheOffsetsAndClosesItsUndoLevel)
{
    StoreOffsetRecord(7);
    Tool().BuildMeasureNumberHandles(true, false, false);
    NumberHandle()->marked = true;
    MeasNumbDragHelper helper;
    const POINT start = NumberHandle()->point;
    ASSERT_TRUE(helper.BeginDrag(start));
    // BeginDrag opens one undo level and holds it until EndDrag, whether the drag is kept or
    // cancelled.
    EXPECT_EQ(UndoNestingStack.GetCount(), 1);
    // EndDrag answers true for a cancel as well, so its result does not tell whether the move was
    // kept.
    EXPECT_TRUE(helper.EndDrag(start, start, false));
    EXPECT_EQ(UndoNestingStack.GetCount(), 0);
    MeasNumbIndivPos record;
    ASSERT_TRUE(RecordOf(&record));
    EXPECT_EQ(record.x1add, 7);
    EXPECT_EQ(record.add2, 0);
}

TEST_F(NumberHandles, ANudgeOfACellNotLaidOutMovesTheOffsetByOneUnit)
{
    StoreOffsetRecord(0);
    Tool().BuildMeasureNumberHandles(true, false, false);
    NumberHandle()->marked = true;
    // The cell's stretch of 0 would divide by zero; it counts as 100.
    trackers.ClearTrackers();
    // The cell is swapped only after the handle has been built and marked, so the nudge itself is
    // what meets the stretch of 0.
    IMTRACKER cell = measure_tool_document::ToolCell(1, 2);
    cell.stretch = 0.0f;
    trackers.AddTracker(cell);
    EXPECT_TRUE(Tool().NudgeHandles(0x10027));
    MeasNumbIndivPos record;
    ASSERT_TRUE(RecordOf(&record));
    EXPECT_EQ(record.x1add, 1);
}

TEST_F(NumberHandles, ANewNumberOffTheGridSnapsOntoItWithARecordOfItsOwn)
{
    GridAndGuides::SetGridSnapping(true, 1000);
    // The grid is laid from the left edge of the cell's page.
    Page_Object page;
    // The page must bear the number of the cell's page, because the snap is asked for by page
    // number.
    page.pageNumber = measure_tool_document::ToolCell(1, 2).page;
    const ERECT placed = HitDeviceRectToPage(RECT{40, 0, 3000, 2000});
    page.bounds = FRECT(float(placed.left), float(placed.top), float(placed.right), float(placed.bottom));
    ASSERT_TRUE(trackers.pageObjects.AddPage(page));
    Tool().BuildMeasureNumberHandles(true, false, false);
    ASSERT_NE(NumberHandle(), nullptr);
    EXPECT_EQ(NumberHandle()->itemKind, kRegionMeasNumberHandle) << "without the snap the number follows its region";
    MeasNumbIndivPos record;
    EXPECT_FALSE(RecordOf(&record));

    const POINT at = NumberHandle()->GetScreenPoint();
    const POINT unsnapped = NumberHandle()->point;
    POINT deviceMove{0, 0};
    POINT fineMove{0, 0};
    // The expected move is worked out beforehand with the grid's own function. If the number
    // already stood on the grid, the rest of the test would show nothing.
    ASSERT_TRUE(GridAndGuides::SnapPoint(page.pageNumber, at, 7, &deviceMove, &fineMove))
        << "the number stands off the grid";
    ClearSelections();
    Tool().BuildMeasureNumberHandles(true, false, true);
    ASSERT_NE(NumberHandle(), nullptr);
    EXPECT_EQ(NumberHandle()->itemKind, kIndivMeasNumberHandle);
    // The snap gives two moves: the device one shifts the handle, the fine one goes into the
    // record.
    EXPECT_EQ(NumberHandle()->point.x, unsnapped.x + deviceMove.x);
    EXPECT_EQ(NumberHandle()->point.y, unsnapped.y + deviceMove.y);
    ASSERT_TRUE(RecordOf(&record));
    // The fine move is divided by 64 and rounded to the nearest whole, halves away from zero: 100
    // / 64 = 1.56 gives 2, and -96 / 64 = -1.5 gives -2.
    EXPECT_EQ(record.x1add, int16_t(std::lround(fineMove.x / 64.0))) << "left-aligned: the first offset";
    EXPECT_EQ(record.add2, int16_t(std::lround(fineMove.y / 64.0)));
    EXPECT_EQ(record.x2add, 0);
    EXPECT_TRUE(MeasureFlag());
    EXPECT_EQ(ReadNumberHandle(*NumberHandle()).horizontal, record.x1add);

    // Built again, the number keeps its record and does not snap twice.
    Tool().BuildMeasureNumberHandles(true, false, true);
    MeasNumbIndivPos again;
    ASSERT_TRUE(RecordOf(&again));
    EXPECT_EQ(again.x1add, record.x1add);
    // Grid snapping is shared state, so it is turned off again for the tests that follow.
    GridAndGuides::SetGridSnapping(false, 24);
}

TEST_F(NumberHandles, AMouseDragOfANumberRunsItsDraggerInOneUndoStep)
{
    Tool().BuildMeasureNumberHandles(true, false, false);
    SELECTIONS* handle = NumberHandle();
    ASSERT_NE(handle, nullptr);
    const POINT start = handle->GetScreenPoint();
    const int32_t across = GlobalGState.DevToVvpuX(10);
    // The moves and the release are queued before the click, because the click runs the drag to
    // its end before it returns and takes its mouse input from the queue.
    PostMessageA(view, WM_MOUSEMOVE, 0, MAKELPARAM(start.x + 4, start.y));
    PostMessageA(view, WM_MOUSEMOVE, 0, MAKELPARAM(start.x + 10, start.y));
    PostMessageA(view, WM_LBUTTONUP, 0, MAKELPARAM(start.x + 10, start.y));
    TM_MOUSECLICK_DATA click;
    click.window = view;
    click.x = start.x;
    click.y = start.y;
    EXPECT_TRUE(Tool().ClickMeasureNumberHandle(click, handle));
    MSG msg;
    // Takes out whatever messages are left, so that none reaches a later test.
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
    EXPECT_EQ(UndoNestingStack.GetCount(), 0) << "the drag's undo level is closed";
    MeasNumbIndivPos record;
    ASSERT_TRUE(RecordOf(&record)) << "the dragged number became individual";
    EXPECT_EQ(record.x1add, across);
    EXPECT_EQ(record.add2, 0);
    EXPECT_TRUE(MeasureFlag());
}

TEST_F(NumberHandles, ShowingAndResettingTheNumbersOfASelectionEndingAtTheLastMeasureEnd)
{
    // Measure numbers are 16 bits: the last measure a score can have.
    constexpr int16_t kLastMeasure = 0x7FFF;
    ASSERT_TRUE(GrowMeasuresTo(kLastMeasure, CommonTimeMeasureRecord(300)));
    MeasNumbRegion region;
    ASSERT_TRUE(region.Load(0));
    region.endMeas = kLastMeasure;  // measures 1 .. 32766
    ASSERT_TRUE(region.Save(0));
    // The region's end is not included, so 32766 is the last measure that it numbers.
    constexpr int16_t kNumbered = kLastMeasure - 1;
    // The selection ends at 32767, the largest 16-bit value. A 16-bit counter stepped once past it
    // would wrap to -32768 and never get beyond the end.
    SelectMeasures(kNumbered, kLastMeasure, 1, 1);

    EXPECT_TRUE(Tool().ShowRegionMeasureNumbers());
    MeasNumbIndivPos shown;
    ASSERT_GE(shown.Find(1, uint16_t(kNumbered), kRegionId, 0), 0);
    EXPECT_EQ(shown.flag & kIndivPosVisibilityBits, kIndivPosForced);

    // Gives the reset an offset to take away, beside the forced visibility already in the record.
    shown.x1add = 12;
    ASSERT_TRUE(shown.SavePartAware(1, uint16_t(kNumbered), kRegionId, 0, false, 0));
    EXPECT_TRUE(Tool().ResetMeasureNumberPositions());
    MeasNumbIndivPos reset;
    // The record held both a forced visibility and an offset of 12; neither keeps it alive through
    // the reset.
    EXPECT_LT(reset.Find(1, uint16_t(kNumbered), kRegionId, 0), 0) << "back to the region's own placement";
}

}  // namespace measure_number_handles_test
