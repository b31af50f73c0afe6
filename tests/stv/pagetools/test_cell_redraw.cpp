// The cell redraw services: one cell's records replaced in the screen
// display list and the rest left as they were, a measure redrawn whatever
// the key's high word says, the full-update hints of the fall-backs, a
// region that stops at its first empty slot, and the draw request and the
// special-staff switch left as they were found.
#include <gtest/gtest.h>

#include <algorithm>

#include <vector>

#include "../../velmar/entry/score_slots.h"
#include "../tools/tool_test_frame.h"
#include "support/graphics_state_guard.h"
#include "velmar/db/record_access.h"
#include "../../velmar/db/record_access_document.h"
#include "velmar/graphics/display_list.h"
#include "velmar/graphics/display_list_recording.h"
#include "velmar/graphics/dldata.h"
#include "velmar/graphics/object_marker.h"
#include "velmar/layout/page_view_staff_list.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/services/view_services.h"
#include "velmar/records/eregion.h"
#include "velmar/view/cell_redraw.h"

namespace cell_redraw_test {

namespace {

using tool_test_frame::ToolTestFrame;

// Logs every hint sent to the views, in order. The recording lambdas capture nothing, so they
// reach the log through a function with a static vector; it outlives each test and is emptied at
// the end of SetUp.
std::vector<uint32_t>& Hints()
{
    static std::vector<uint32_t> hints;
    return hints;
}

std::vector<int32_t>& ToolCalls()
{
    static std::vector<int32_t> calls;
    return calls;
}

// Writes the tool calls as numbers: the first callback logs 100 plus its reason, the others 1, 2
// and 3. A single redraw with reason 1 thus reads 101, 1, 2, 3.
const CellRedrawToolServices kRecordingTool = {
    [](int32_t reason) { ToolCalls().push_back(100 + reason); },
    []() { ToolCalls().push_back(1); },
    []() { ToolCalls().push_back(2); },
    []() { ToolCalls().push_back(3); },
};

// Lays the cells out on a simple grid: measure 12 in slot 2 starts at 1200, is 100 wide and runs
// from -200 down to -296, which leaves a gap of 4 before the next slot.
IMTRACKER Cell(int16_t staff, int16_t measure, int16_t slot)
{
    IMTRACKER cell;
    cell.system = 1;
    cell.staff = staff;
    cell.slot = slot;
    cell.measure = measure;
    cell.page = 1;
    cell.left = 100 * measure;
    cell.cellLeft = cell.left;
    cell.width = 100;
    cell.topLineY = -100 * slot;
    cell.bottomLineY = -100 * slot - 96;
    cell.staffY = cell.topLineY;
    return cell;
}

// A colour that names the cell its record was drawn in.
COLORREF CellColour(int16_t staff, int16_t measure)
{
    // Staff and measure each take one colour byte, so the colour is unique as long as both stay
    // below 256; staff 2 in measure 12 becomes RGB(2, 12, 7).
    return RGB(staff, measure, 7);
}

// Sets up twelve measures on two staves, but gives trackers and recorded drawing only to measures
// 1 and 12. Measures such as 5 and 7 exist in the score without a cell on screen, which is what
// the fall-back tests need.
class CellRedraw : public ToolTestFrame {
protected:
    void SetUp() override
    {
        ToolTestFrame::SetUp();
        document.SetUp();
        InstallRecordAccessHooks();
        MakeScoreSlots({1, 2});
        AppendCommonTimeMeasures(12);
        GraphicsStateGuard::OneDeviceUnitPerVvpu();
        GlobalGState.SetHardDisplacement(0, 0);
        GlobalGState.SetDeviceYBase(0);
        // The services in force come back when the test ends.
        kept = &GetViewServices();
        // The services are copied and only the view update is replaced, so the other calls keep
        // working. The copy is a member because the installed pointer must stay valid for the
        // whole test.
        services = *kept;
        services.updateDocumentViews = [](uint32_t hint) { Hints().push_back(hint); };
        SetViewServices(&services);
        SetCellRedrawToolServices(&kRecordingTool);
        for (int16_t m : {1, 12})
            for (int16_t staff : {1, 2})
                trackers.AddTracker(Cell(staff, m, staff));
        SetCurrentTrackerList(&trackers);
        savedScreenList = GetScreenDisplayList();
        SetScreenDisplayList(&display);
        display.StartRecording(100.0f);
        for (int16_t m : {1, 12}) {
            // The markers bracket by scope: each cell marker closes before the next staff, and the
            // measure marker closes after both. Every colour record therefore lies inside one cell
            // marker and its measure's marker.
            StMeasMarker measure(m);
            for (int16_t staff : {1, 2}) {
                StInstMeasMarker cell(staff, m);
                const DLDATA_COLOR colour(CellColour(staff, m));
                RecordDisplayData(&colour);
            }
        }
        display.StopRecording();
        display.RebuildIndexes();
        // Emptied last, so that calls made while the score and the display list were built do not
        // count in a test.
        Hints().clear();
        ToolCalls().clear();
    }
    void TearDown() override
    {
        // The screen list, the trackers and the services in force point at members of this
        // fixture, so they are detached here, before those members are destroyed.
        SetScreenDisplayList(savedScreenList);
        SetCurrentTrackerList(nullptr);
        SetCellRedrawToolServices(nullptr);
        SetViewServices(kept);
        document.TearDown();
        ToolTestFrame::TearDown();
    }

    int CountColour(COLORREF colour) const
    {
        int n = 0;
        for (int32_t i = 0; i < display.GetRecordCount(); ++i) {
            const DLDATA* record = display.GetRecord(i);
            // The type is tested before the cast; only a colour record may be read as
            // DLDATA_COLOR.
            if (record->type == kDLColor && static_cast<const DLDATA_COLOR*>(record)->color == colour)
                ++n;
        }
        return n;
    }
    int CountType(int32_t type) const
    {
        int n = 0;
        for (int32_t i = 0; i < display.GetRecordCount(); ++i)
            n += display.GetRecord(i)->type == type ? 1 : 0;
        return n;
    }

    // RecordAccessDocument is itself a test fixture, used here as a plain member. The empty
    // TestBody makes it possible to create one, and the two forwarding methods let the outer
    // fixture call its set-up and tear-down.
    struct Document : RecordAccessDocument {
        void SetUp() override { RecordAccessDocument::SetUp(); }
        void TearDown() override { RecordAccessDocument::TearDown(); }
        void TestBody() override {}
    } document;
    // Constructed with the fixture, before SetUp changes the graphics state, and destroyed after
    // TearDown.
    GraphicsStateGuard state;
    IMTREPORTLIST trackers;
    DISPLIST display;
    DISPLIST* savedScreenList = nullptr;
    const ViewServices* kept = nullptr;
    ViewServices services{};
};

}  // namespace

TEST_F(CellRedraw, RedrawingACellReplacesOnlyItsRecordsUnderACellMarker)
{
    // The call returns the earlier switch, which the last line of the test puts back. Set to 1
    // here, it shows whether the redraw restores what it found.
    const int32_t special = SetScoreSpecialStaffFlag(1);
    const int32_t records = display.GetRecordCount();
    RedrawCell(2, 1);
    EXPECT_EQ(CountColour(CellColour(2, 1)), 0) << "the cell's records are dropped";
    for (auto [staff, measure] : {std::pair<int16_t, int16_t>{1, 1}, {1, 12}, {2, 12}})
        EXPECT_EQ(CountColour(CellColour(staff, measure)), 1) << staff << "/" << measure;
    EXPECT_EQ(CountType(kRedrawnCellMarkerKind), 1) << "the new drawing is bracketed as a redrawn cell";
    // The old cell held a single colour record, so at most one record is lost; whatever the new
    // drawing adds can only raise the count.
    EXPECT_GE(display.GetRecordCount(), records - 1);
    EXPECT_EQ(GetCurrentDrawRequest().mode, kCellDrawDefault);
    EXPECT_EQ(GetScoreSpecialStaffFlag(), 1) << "the switch as it was found";
    // Two nested brackets with reason 2: 102, 1 opens the redraw, the second 102, 1 opens the
    // cell's drawing inside it, and each 2, 3 closes one of them.
    EXPECT_EQ(ToolCalls(), (std::vector<int32_t>{102, 1, 102, 1, 2, 3, 2, 3}))
        << "the redraw and the cell's drawing each tell the tool";
    // Only the cell carries the redraw mark afterwards.
    EXPECT_EQ(trackers.CountMarkedCells(), 1);
    SetScoreSpecialStaffFlag(special);
}

TEST_F(CellRedraw, ACellWithoutAMarkerIsNotRedrawn)
{
    // Measure 5 is in the score but was never recorded, so the redraw has to leave before it tells
    // the tool or the views anything.
    RedrawCell(2, 5);
    EXPECT_TRUE(ToolCalls().empty());
    EXPECT_TRUE(Hints().empty());
    EXPECT_EQ(CountColour(CellColour(2, 1)), 1);
}

TEST_F(CellRedraw, AMeasureKeyIsReadByItsLowWordOnly)
{
    // The key has 5 in its high word and 12 in its low word. Read whole it would be 327692, which
    // is no measure here; only the low word leads to measure 12.
    RedrawStaffMeasure((5 << 16) | 12);
    EXPECT_EQ(CountColour(CellColour(1, 12)), 0);
    EXPECT_EQ(CountColour(CellColour(2, 12)), 0) << "every staff of the measure";
    EXPECT_EQ(CountColour(CellColour(1, 1)), 1);
    // One hint for the whole measure, though two cells were redrawn; the tool likewise gets one
    // bracket with reason 1.
    EXPECT_EQ(Hints(), (std::vector<uint32_t>{kCellUpdateHint}));
    EXPECT_EQ(ToolCalls(), (std::vector<int32_t>{101, 1, 2, 3}));
    EXPECT_EQ(GetCurrentDrawRequest().mode, kCellDrawDefault);

    // The same with the plain key: measure 1 this time.
    Hints().clear();
    RedrawStaffMeasure(1);
    EXPECT_EQ(CountColour(CellColour(1, 1)), 0);
    EXPECT_EQ(CountColour(CellColour(2, 1)), 0);
    EXPECT_EQ(Hints(), (std::vector<uint32_t>{kCellUpdateHint}));
}

TEST_F(CellRedraw, WhatCannotBeRedrawnAsksTheViewsForFullUpdates)
{
    // Each case runs one call that cannot draw and lists the hints it must leave, in order. An
    // empty list means that the call fails without asking for any update.
    struct Case {
        const char* what;
        void (*run)();
        std::vector<uint32_t> hints;
    } cases[] = {
        {"a cell without a tracker", [] { EXPECT_FALSE(DrawCell(2, 7, true)); }, {4096, 16}},
        {"the same without the fall-back flag", [] { EXPECT_FALSE(DrawCell(2, 7, false)); }, {}},
        {"a probe of a cell without a tracker", [] { EXPECT_EQ(ProbeCell(nullptr, POINT{1, 1}, false, nullptr, 2, 7), 0u); },
         {0x1006, 16}},
        {"a probe at a tracker index that has none",
         [] { EXPECT_EQ(ProbeCellAtPoint(nullptr, POINT{1, 1}, false, 99), 0u); }, {}},
        {"a measure without a marker", [] { RedrawStaffMeasure(7); }, {4104, 16}},
    };
    for (const Case& c : cases) {
        Hints().clear();
        c.run();
        EXPECT_EQ(Hints(), c.hints) << c.what;
        // Checked after every case, so a path that returns early without putting the draw request
        // back is caught under its own name.
        EXPECT_EQ(GetCurrentDrawRequest().mode, kCellDrawDefault) << c.what;
    }
}

TEST_F(CellRedraw, ARegionEndingAtTheLastMeasureAScoreCanHaveEndsAndAsksForTheUpdate)
{
    // Measure numbers are 16 bits: the last measure a score can have.
    constexpr int16_t kLastMeasure = 0x7FFF;
    EREGION region;
    region.SetIUList(0);
    region.SetStartSlot(1);
    region.SetEndSlot(2);
    region.SetStartMeas(kLastMeasure - 1);
    region.SetEndMeas(kLastMeasure);
    RedrawRegionCells(region);
    EXPECT_EQ(CountColour(CellColour(1, 1)), 1) << "cells outside the region stay";
    EXPECT_EQ(CountColour(CellColour(2, 12)), 1);
    // An ASSERT, because calling back() on an empty vector is undefined.
    ASSERT_FALSE(Hints().empty());
    EXPECT_EQ(Hints().back(), kCellUpdateHint);
}

TEST_F(CellRedraw, ARegionStopsAtItsFirstEmptySlotAndOneWithoutSlotsDrawsNothing)
{
    EREGION region;
    region.SetIUList(0);
    region.SetStartSlot(1);
    region.SetEndSlot(4);  // the score has two staves: slot 3 is empty
    region.SetStartMeas(1);
    region.SetEndMeas(1);
    RedrawRegionCells(region);
    EXPECT_EQ(CountColour(CellColour(1, 1)), 0);
    EXPECT_EQ(CountColour(CellColour(2, 1)), 0);
    // Measure 12 lies outside the region, so its cell in the same staff keeps its record.
    EXPECT_EQ(CountColour(CellColour(1, 12)), 1);
    EXPECT_EQ(Hints().back(), kCellUpdateHint);

    Hints().clear();
    ToolCalls().clear();
    // Left as constructed, without a slot range; the logs were emptied above so that the first
    // half's calls do not hide one made here.
    EREGION none;
    RedrawRegionCells(none);
    EXPECT_TRUE(Hints().empty()) << "no slot range: no view update";
    EXPECT_TRUE(ToolCalls().empty());
    EXPECT_FALSE(DrawRegionMeasureCells(none, 1));
}

}  // namespace cell_redraw_test

namespace cell_redraw_test {

TEST_F(CellRedraw, RecordingACellsBoundsDrawsItUnderACellMarkerOrFallsBackWithoutATracker)
{
    const int32_t markers = CountType(kRedrawnCellMarkerKind);
    RECT rect{1, 2, 3, 4};
    // The rectangle starts with arbitrary values and must come back ordered; the comparisons also
    // allow an empty one.
    EXPECT_TRUE(RecordCellBounds(2, 1, 100.0f, &rect));
    EXPECT_EQ(CountType(kRedrawnCellMarkerKind), markers + 1) << "the cell is recorded inside its marker";
    EXPECT_LE(rect.left, rect.right);
    EXPECT_LE(rect.top, rect.bottom);
    EXPECT_EQ(std::count(Hints().begin(), Hints().end(), 4096u), 0) << "a cell with a tracker needs no full update";
    Hints().clear();

    // Uses the rectangle left by the first call, so equal left and right sides show that the
    // failing call set it to an empty width itself or found nothing to widen it.
    EXPECT_FALSE(RecordCellBounds(2, 7, 100.0f, &rect)) << "no tracker for measure 7";
    EXPECT_EQ(Hints(), (std::vector<uint32_t>{4096, 16})) << "the full updates of the fall-back";
    EXPECT_EQ(rect.left, rect.right) << "nothing drawn";
}

}  // namespace cell_redraw_test
