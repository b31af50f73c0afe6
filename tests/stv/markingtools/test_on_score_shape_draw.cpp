// One placed assignment drawn again alone through its shape-edit context:
// the cell it stands on is redrawn, the special-staff switch is off for the
// drawing in scroll and studio view only and back as it was afterwards, and
// the cell's drawn area reaches the update list.
#include <gtest/gtest.h>

#include <vector>

#include "../../velmar/db/record_access_document.h"
#include "../../velmar/entry/score_slots.h"
#include "../tools/tool_test_frame.h"
#include "stv/markingtools/on_score_shape_editing.h"
#include "support/graphics_state_guard.h"
#include "velmar/db/record_access.h"
#include "velmar/records/meas_expr_assign.h"
#include "velmar/graphics/display_list.h"
#include "velmar/graphics/display_list_recording.h"
#include "velmar/graphics/dldata.h"
#include "velmar/graphics/object_marker.h"
#include "velmar/graphics/update_rect_list.h"
#include "velmar/layout/page_view_staff_list.h"
#include "velmar/layout/view_mode.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/services/view_services.h"
#include "velmar/view/cell_redraw.h"

namespace on_score_shape_draw_test {

namespace {

using tool_test_frame::ToolTestFrame;

// The special-staff switch as each cell drawing found it.
std::vector<int32_t>& SwitchSeen()
{
    // The service callbacks are captureless lambdas and cannot reach the fixture, so the values
    // are gathered in a function static. It survives from test to test and must be cleared before
    // a drawing is judged.
    static std::vector<int32_t> seen;
    return seen;
}

// Tool services that draw nothing. One callback notes the switch while a cell is being drawn; the
// others are empty, so a redrawn cell gets no colour record from them.
const CellRedrawToolServices kWatchingTool = {
    [](int32_t) {},
    []() { SwitchSeen().push_back(GetScoreSpecialStaffFlag()); },
    []() {},
    []() {},
};

// Gives each cell a colour of its own, RGB(2, 1, 9) for staff 2 in measure 1, so a record in the
// display list can be traced back to its cell.
COLORREF CellColour(int16_t staff, int16_t measure)
{
    return RGB(staff, measure, 9);
}

// Lays the cells out on a plain grid with y growing upwards. Staff 2 in measure 1 has its left
// edge at 100, its top line at -200 and its bottom line at -296.
IMTRACKER Cell(int16_t staff, int16_t measure)
{
    IMTRACKER cell;
    cell.system = 1;
    cell.staff = staff;
    cell.slot = staff;
    cell.measure = measure;
    cell.page = 1;
    cell.left = 100 * measure;
    cell.cellLeft = cell.left;
    cell.width = 100;
    cell.topLineY = -100 * staff;
    cell.bottomLineY = -100 * staff - 96;
    cell.staffY = cell.topLineY;
    return cell;
}

class OnScoreShapeDraw : public ToolTestFrame {
protected:
    void SetUp() override
    {
        ToolTestFrame::SetUp();
        document.SetUp();
        InstallRecordAccessHooks();
        MakeScoreSlots({1, 2});
        AppendCommonTimeMeasures(2);
        GraphicsStateGuard::OneDeviceUnitPerVvpu();
        GlobalGState.SetHardDisplacement(0, 0);
        GlobalGState.SetDeviceYBase(0);
        // The services in force come back when the test ends.
        kept = &GetViewServices();
        // The services in force are copied and only the view update is replaced, so every other
        // service keeps working. The copy is a member because the installed pointer must stay
        // valid through the test.
        services = *kept;
        services.updateDocumentViews = [](uint32_t) {};
        SetViewServices(&services);
        SetCellRedrawToolServices(&kWatchingTool);
        // Each cell gets a drawn area that depends on its staff: for staff 2 it runs from y -300
        // down to -500, in 1/64 units. The update list test works its expected rectangle out from
        // the same numbers.
        for (int16_t staff : {1, 2}) {
            IMTRACKER cell = Cell(staff, 1);
            // What the cell drew last: 1/64 VVPU, y up.
            cell.cellRect = ERECT(64 * 200, 64 * -150 * staff, 64 * 300, 64 * -250 * staff);
            trackers.AddTracker(cell);
        }
        SetCurrentTrackerList(&trackers);
        savedScreenList = GetScreenDisplayList();
        SetScreenDisplayList(&display);
        keptSwitch = GetScoreSpecialStaffFlag();
        // Placed on the first staff's context, but standing on staff 2.
        MEASEXPRASSIGN assign;
        // The assignment stands on staff 2 while the context below names staff 1. Only with
        // different numbers can the tests tell which of the two the redraw follows.
        assign.SetExprID(3);
        assign.staffAssign = 2;
        // SaveNew gives the index within measure 1, or a negative number on failure. SetUp does
        // not stop on that, so each test checks the index first.
        context.inci = assign.SaveNew(1);
        context.system = 1;
        context.staff = 1;
        context.measure = 1;
        SwitchSeen().clear();
    }
    void TearDown() override
    {
        // The globals still refer to the display, the trackers and the services held by this
        // fixture, so all are put back before those members are destroyed. The view mode is reset
        // while the frame window still exists, which means before the base's TearDown.
        SetScoreSpecialStaffFlag(keptSwitch);
        SetWindowViewMode(frame, kPageViewMode);
        SetScreenDisplayList(savedScreenList);
        SetCurrentTrackerList(nullptr);
        SetCellRedrawToolServices(nullptr);
        SetViewServices(kept);
        document.TearDown();
        ToolTestFrame::TearDown();
    }
    // The screen shows both cells of measure 1, one colour record each.
    void ShowCells()
    {
        // Starting from an empty list leaves exactly one colour record per cell, however often the
        // screen is set up again.
        display.Clear();
        display.StartRecording(100.0f);
        {
            // The markers bracket the records by their lifetime: the cell marker closes at the end
            // of each pass and the measure marker at the end of the block. Both must be closed
            // before the recording stops, or the colours would not belong to a complete cell.
            StMeasMarker measure(1);
            for (int16_t staff : {1, 2}) {
                StInstMeasMarker cell(staff, 1);
                const DLDATA_COLOR colour(CellColour(staff, 1));
                RecordDisplayData(&colour);
            }
        }
        display.StopRecording();
        // The redraw has to find the records of one cell in the list, so the indexes are rebuilt
        // once the records are complete.
        display.RebuildIndexes();
    }
    int CountColour(COLORREF colour) const
    {
        int n = 0;
        for (int32_t i = 0; i < display.GetRecordCount(); ++i) {
            const DLDATA* record = display.GetRecord(i);
            // The type is tested before the cast, since only a colour record may be read as
            // DLDATA_COLOR.
            if (record->type == kDLColor && static_cast<const DLDATA_COLOR*>(record)->color == colour)
                ++n;
        }
        return n;
    }

    // Lets a second test fixture serve as a member, as this one already derives from
    // ToolTestFrame. SetUp and TearDown are made public so that the outer fixture can call them,
    // and the empty TestBody makes the class concrete.
    struct Document : RecordAccessDocument {
        void SetUp() override { RecordAccessDocument::SetUp(); }
        void TearDown() override { RecordAccessDocument::TearDown(); }
        void TestBody() override {}
    } document;
    GraphicsStateGuard state;
    IMTREPORTLIST trackers;
    DISPLIST display;
    DISPLIST* savedScreenList = nullptr;
    const ViewServices* kept = nullptr;
    ViewServices services{};
    int32_t keptSwitch = 0;
    OnScoreShapeStuff context;
};

}  // namespace

TEST_F(OnScoreShapeDraw, TheSpecialStaffSwitchIsOffForTheDrawingInScrollAndStudioViewOnly)
{
    ASSERT_GE(context.inci, 0);
    struct Case {
        int mode;
        int32_t switchWhileDrawing;
    };
    for (const Case c : {Case{kPageViewMode, 1}, Case{kScrollViewMode, 0}, Case{kStudioViewMode, 0}}) {
        SCOPED_TRACE(c.mode);
        // Each pass needs fresh records, because the drawing before it has removed those of staff
        // 2.
        ShowCells();
        SetWindowViewMode(frame, c.mode);
        ASSERT_EQ(GetCurrentViewMode(), c.mode);
        SetScoreSpecialStaffFlag(1);
        SwitchSeen().clear();
        context.Draw(false, nullptr, nullptr);
        // Without this check a drawing that never reached the cell would pass, as the loop below
        // would have nothing to compare.
        ASSERT_FALSE(SwitchSeen().empty()) << "the cell was drawn again";
        for (const int32_t seen : SwitchSeen()) {
            EXPECT_EQ(seen, c.switchWhileDrawing);
        }
        EXPECT_EQ(GetScoreSpecialStaffFlag(), 1) << "back as it was";
        // The old record of staff 2 is gone and the watching tool draws no new one, so the count
        // falls to 0. The cell of staff 1 keeps its single record although the context names that
        // staff.
        EXPECT_EQ(CountColour(CellColour(2, 1)), 0) << "the cell the assignment stands on is redrawn";
        EXPECT_EQ(CountColour(CellColour(1, 1)), 1) << "the context's own staff is left alone";
    }
}

TEST_F(OnScoreShapeDraw, WhatTheCellDrewGoesToTheUpdateList)
{
    ASSERT_GE(context.inci, 0);
    ShowCells();
    SetWindowViewMode(frame, kScrollViewMode);
    SetScoreSpecialStaffFlag(0);
    UpdateRectList list;
    context.Draw(true, &list, nullptr);
    EXPECT_EQ(GetScoreSpecialStaffFlag(), 0) << "an off switch stays off";
    ASSERT_EQ(list.GetCount(), 1) << "the cell the assignment stands on";
    EHRECT area{};
    ASSERT_TRUE(list.GetAt16(0, &area));
    UpdateRectList staffTwo;
    // The expected area takes the same way through an UpdateRectList as the real one. Any scaling
    // or rounding into 16-bit values then applies to both, and the test need not repeat it.
    staffTwo.AddRect(ERECT(64 * 200, 64 * -300, 64 * 300, 64 * -500));
    EHRECT wanted{};
    ASSERT_TRUE(staffTwo.GetAt16(0, &wanted));
    EXPECT_EQ(area.left, wanted.left);
    EXPECT_EQ(area.top, wanted.top);
    EXPECT_EQ(area.right, wanted.right);
    EXPECT_EQ(area.bottom, wanted.bottom);
}

}  // namespace on_score_shape_draw_test
