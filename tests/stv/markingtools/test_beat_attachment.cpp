// Beat-attached items in their cells: which cell a moved point lands in,
// the offset of a spaced measure's beat chart, the option that lets moved
// items re-attach, the cached attachment positions of a handle and the
// vertical offset carried to another staff.
#include <gtest/gtest.h>

#include <list>

#include "../../velmar/layout/layout_document.h"
#include "stv/markingtools/beat_attachment.h"
#include "velmar/db/current_state.h"
#include "velmar/db/meas_spec_list_mgr.h"
#include "velmar/entry/meas_pos_conversion.h"
#include "velmar/db/edoc_list.h"
#include "velmar/db/record_access.h"
#include "velmar/entry/beat_chart_access.h"
#include "velmar/records/mspec.h"
#include "velmar/layout/staff_system_spec.h"
#include "velmar/reports/current_tracker.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/util/tool_key_messages.h"
#include "velmar/view/grid_and_guides.h"
#include "velmar/graphics/gstate.h"
#include "velmar/view/selection_list.h"
#include "support/graphics_state_guard.h"
#include "support/tracker_cells.h"

namespace beat_attachment_test {

namespace {

constexpr int16_t kSystem = 1;

class BeatAttachment : public LayoutDocument {
protected:
    void SetUp() override
    {
        LayoutDocument::SetUp();
        StoreSlot(kScoreIUList, 1, 0);
        StoreSlot(kScoreIUList, 2, -300);
        for (int m = 0; m < 3; ++m) {
            MeasSpecData record;
            record.beats = 4;
            record.divBeat = 1024;
            record.measpace = 600;
            GetDocumentList().GetMeasSpecListMgr()->AppendMeasure(record, false);
        }
        for (int16_t staff = 1; staff <= 2; ++staff)
            for (int16_t measure = 1; measure <= 3; ++measure) {
                IMTRACKER cell;
                cell.system = kSystem;
                cell.staff = staff;
                cell.slot = staff;
                cell.measure = measure;
                cell.left = 100 + (measure - 1) * 600;
                cell.cellLeft = cell.left;
                cell.width = 600;
                cell.topLineY = staff == 1 ? 600 : 300;
                cell.bottomLineY = cell.topLineY - 96;
                cell.staffY = cell.topLineY;
                trackers.InsertTracker(cell);
            }
        SetCurrentTrackerList(&trackers);
    }
    void TearDown() override
    {
        SetCurrentTrackerList(nullptr);
        CurrentPartID = 0;
        SetReattachOnDragOption(true);
        LayoutDocument::TearDown();
    }
    int32_t Cell(int16_t staff, int16_t measure) { return trackers.FindTracker(kSystem, staff, measure, nullptr); }

    IMTREPORTLIST trackers;
};

}  // namespace

TEST_F(BeatAttachment, APointPastTheCellsRightEdgeTakesTheNextMeasureUnlessTheCellEndsTheRange)
{
    struct Case {
        int32_t x;
        uint16_t flags;
        int16_t expectMeasure;
    };
    // Measure 2 runs from 700 to 1300.
    const Case cases[] = {
        {1300, 0, 2},       // on the right edge: stays
        {1301, 0, 3},       // one unit further: the next measure
        {1301, 0x200, 2},   // the last cell of the range keeps the point
        {700, 0, 2},        // on the left limit: stays
        {699, 0, 1},        // left of it: the previous measure
        {699, 0x100, 2},    // the first cell keeps it
    };
    for (const Case& c : cases) {
        const int32_t index = Cell(1, 2);
        trackers.GetTrackerToChange(index)->flags = c.flags;
        int32_t tracker = index;
        CheckHorzBounds(&tracker, c.x);
        EXPECT_EQ(trackers.GetTracker(tracker)->measure, c.expectMeasure) << "x " << c.x << " flags " << c.flags;
        EXPECT_EQ(trackers.GetTracker(tracker)->staff, 1);
    }
    // A neighbour that is not on screen changes nothing.
    int32_t last = Cell(1, 3);
    EXPECT_FALSE(CheckHorzBounds(&last, 5000));
    EXPECT_EQ(last, Cell(1, 3));
}

// The view zoomed: a click reads as the place of the page drawn under it,
// so a click on one place of the layout gives the same offset in its
// measure and the same height at 50 %, 100 % and 200 %.
TEST_F(BeatAttachment, AClickReadsAsThePlaceDrawnUnderItAtTheViewsZoom)
{
    const GraphicsStateGuard kept;
    GraphicsStateGuard::OneDeviceUnitPerVvpu();
    static float viewZoom = 100.0f;
    // The application's own source goes back afterwards: later tests in
    // this process draw at the view's zoom through it.
    const GridViewPercentSource keptSource = GetGridViewPercentSource();
    SetGridViewPercentSource([] { return viewZoom; });
    const IMTRACKER cell = *trackers.GetTracker(Cell(1, 2));
    const POINT place{cell.left + 150, cell.topLineY - 40};
    int16_t at100 = 0;
    for (const float zoom : {100.0f, 200.0f, 50.0f}) {
        SCOPED_TRACE(std::to_string(int(zoom)) + " %");
        viewZoom = zoom;
        GlobalGState.SetViewScale(zoom);
        const POINT device = TrackerLayoutToDevice(cell, place);
        TM_MOUSECLICK_DATA click;
        click.x = device.x;
        click.y = device.y;
        int32_t x64 = 0;
        int32_t y64 = 0;
        const int16_t offset = GetClickMeasureOffset(click, cell, &x64, &y64);
        if (zoom == 100.0f)
            at100 = offset;
        // Within the rounding of a device unit (two page units at 50 %).
        EXPECT_NEAR(offset, at100, 2);
        EXPECT_NEAR(x64 / 64, place.x, 2);
        EXPECT_NEAR(y64 / 64, place.y, 2);
    }
    SetGridViewPercentSource(keptSource);
}

TEST_F(BeatAttachment, AMoveToAnotherStaffIsTakenOnlyBeyondThatStaffAndWhenAllowed)
{
    const int32_t upper = Cell(1, 1);
    int32_t candidate = Cell(2, 1);
    // The lower staff's top line (300) lies below the upper one's: a point at
    // or below it moves the item there.
    EXPECT_TRUE(CheckVertBounds(upper, &candidate, 250, true));
    EXPECT_EQ(candidate, Cell(2, 1));
    candidate = Cell(2, 1);
    EXPECT_FALSE(CheckVertBounds(upper, &candidate, 400, true));
    EXPECT_EQ(candidate, upper) << "a refused candidate becomes the current cell";
    candidate = Cell(2, 1);
    EXPECT_FALSE(CheckVertBounds(upper, &candidate, 250, false));
    EXPECT_EQ(candidate, upper);
    // The same staff and system is no move at all.
    candidate = Cell(1, 2);
    EXPECT_FALSE(CheckVertBounds(upper, &candidate, 0, true));
    EXPECT_EQ(candidate, Cell(1, 2));
}

TEST_F(BeatAttachment, TheBeatChartOffsetIsTheFirstPointOfAChartSpacedMeasure)
{
    const OTHERBLOCK header{{4096, 0, 600, 0, 0, 1}};
    const OTHERBLOCK point{{0, 0, 20, 100, 0, 0}};
    ASSERT_TRUE(SaveOtherRecord(kBeatChartTag, 2, 0, &header));
    ASSERT_TRUE(SaveOtherRecord(kBeatChartTag, 2, 1, &point));
    struct Case {
        uint16_t kind;
        int16_t expected;
    };
    const Case cases[] = {{6, 20}, {2, 20}, {1, 0}, {4, 0}, {3, 0}};
    for (const Case& c : cases) {
        MSPEC spec;
        ASSERT_TRUE(spec.Load(2));
        spec.record.auxflag = uint16_t((spec.record.auxflag & ~0x7) | c.kind);
        ASSERT_TRUE(spec.Save());
        TheBeatChartCache.measure = 0;
        EXPECT_EQ(GetBeatChartOffset(2), c.expected) << "spacing kind " << c.kind;
    }
    EXPECT_EQ(GetBeatChartOffset(0), 0);
    EXPECT_EQ(GetBeatChartOffset(40), 0) << "a measure without a spec";
}

TEST_F(BeatAttachment, ReattachingIsOffInEveryLinkedPartWhateverTheOption)
{
    SetReattachOnDragOption(true);
    EXPECT_TRUE(IsBeatAttachOptionOn());
    for (const int16_t part : {int16_t(1), int16_t(2), int16_t(7)}) {
        CurrentPartID = part;
        EXPECT_FALSE(IsBeatAttachOptionOn()) << "part " << part;
    }
    CurrentPartID = 0;
    SetReattachOnDragOption(false);
    EXPECT_FALSE(IsBeatAttachOptionOn());
}

TEST_F(BeatAttachment, TheAttachmentPositionsAreRebuiltOnlyWhenTheCellChanges)
{
    ENTREPORT entry;
    entry.elapsed = 512;
    entry.duration = 512;
    AddCellEntryReport(trackers, kSystem, 1, 1, entry);
    BEAT_AUX_INFO aux;
    const std::list<int32_t> first = aux.GetAttachmentPositions(0, 1, 1, true);
    EXPECT_EQ(first, (std::list<int32_t>{0, 512, 1024, 1024, 2048, 3072}));
    EXPECT_EQ(aux.GetRebuildCount(), 1);
    aux.GetAttachmentPositions(0, 1, 1, true);
    EXPECT_EQ(aux.GetRebuildCount(), 1) << "the same key reuses the list";
    const std::list<int32_t> second = aux.GetAttachmentPositions(0, 1, 2, true);
    EXPECT_EQ(aux.GetRebuildCount(), 2);
    EXPECT_EQ(second, (std::list<int32_t>{0, 1024, 2048, 3072, 4096})) << "an empty cell ends at its duration";
    // Copies carry the list element by element; other aux data is ignored.
    BEAT_AUX_INFO copy;
    ASSERT_TRUE(copy.AssignFrom(aux));
    EXPECT_EQ(copy.positions, second);
    EXPECT_EQ(copy.layer, -1);
}

TEST_F(BeatAttachment, AStaffSizeStoredAsZeroCountsAsFullSizeWhenAnOffsetIsCarried)
{
    StaffSystemSpec spec;
    spec.system = kSystem;
    spec.mestart = 1;
    spec.mend = 4;
    spec.SetStaffPercent(1, 0);
    ASSERT_TRUE(spec.Save(kSystem));
    ASSERT_EQ(GetStaffPercentInSystem(kSystem, 1), 0);
    SELECTIONS handle;
    handle.pagePoint = POINT{800, 650};
    const IMTRACKER& upper = *trackers.GetTracker(Cell(1, 1));
    const IMTRACKER& lower = *trackers.GetTracker(Cell(2, 1));
    // 50 above the upper staff's top line at full size stays 50 above it:
    // on the lower staff that is 300 above its top line, less the 50 the item keeps.
    EXPECT_EQ(GetReattachedVertOffset(0, handle, upper, lower, 0, 0, true), 300);
    EXPECT_EQ(GetReattachedVertOffset(0, handle, upper, upper, 0, 0, true), 0);
    // With the reattach flag an answer equal to the current offset gets the
    // extra.
    EXPECT_EQ(GetReattachedVertOffset(300, handle, upper, lower, 0, 6, true), 306);
}

}  // namespace beat_attachment_test
