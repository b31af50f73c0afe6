// A score for the measure, repeat and key signature tools: document 1 with
// one or two staves and six measures 300 VVPU wide, a music window, and one
// system of cells on screen at one device unit per VVPU (cell of measure m
// from x = 100 + 300 (m - 1), staff 1 from y 0 down to -96 on the page).
#pragma once

#include <gtest/gtest.h>

#include "../../velmar/entry/score_slots.h"
#include "../tools/tool_test_frame.h"
#include "support/graphics_state_guard.h"
#include "velmar/db/current_state.h"
#include "velmar/db/edoc_list.h"
#include "velmar/db/record_access.h"
#include "velmar/graphics/gstate.h"
#include "velmar/layout/view_mode.h"
#include "velmar/records/mspec.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/view/current_selection.h"
#include "velmar/view/selection_list.h"

namespace measure_tool_document {

constexpr int32_t kDeviceBase = 1000;
constexpr int32_t kFirstLeft = 100;
constexpr int32_t kWidth = 300;

inline IMTRACKER ToolCell(int16_t staff, int16_t measure, int16_t system = 1)
{
    IMTRACKER cell;
    cell.system = system;
    cell.staff = staff;
    cell.slot = staff;
    cell.measure = measure;
    cell.page = 1;
    cell.left = kFirstLeft + kWidth * (measure - 1);
    cell.cellLeft = cell.left;
    cell.width = int16_t(kWidth);
    cell.staffY = -200 * (staff - 1);
    cell.topLineY = cell.staffY;
    cell.bottomLineY = cell.staffY - 96;
    return cell;
}

class MeasureToolDocument : public tool_test_frame::ToolTestFrame {
protected:
    static constexpr int16_t kDocument = 1;

    void SetUp() override
    {
        ToolTestFrame::SetUp();
        CurrentDocumentNumber = kDocument;
        CurrentPartID = 0;
        GetDocumentList().GrowToDocument(kDocument);
        GetDocumentList().ClearDocument(kDocument);
        InstallRecordAccessHooks();
        MakeScoreSlots({1, 2});
        for (int i = 0; i < 6; ++i) {
            MeasSpecData record;
            record.beats = 4;
            record.divBeat = 1024;
            record.measpace = int16_t(kWidth);
            ASSERT_NE(GetDocumentList().GetMeasSpecListMgr()->AppendMeasure(record, false), 0);
        }
        // The uniform scale at 100 as well, so that a scale guard at 100
        // leaves the one-to-one factors alone.
        GlobalGState.SetScale(100.0f, true, false);
        GraphicsStateGuard::OneDeviceUnitPerVvpu();
        GlobalGState.SetViewScale(100.0f);
        GlobalGState.SetHardDisplacement(0, 0);
        GlobalGState.SetDeviceYBase(kDeviceBase);
        trackers.SetViewMode(int16_t(kScrollViewMode));
        SetCurrentTrackerList(&trackers);
        ClearCurERegion();
    }
    void TearDown() override
    {
        ClearSelections();
        ClearCurERegion();
        SetCurrentTrackerList(nullptr);
        GetDocumentList().ClearDocument(kDocument);
        CurrentDocumentNumber = 0;
        CurrentPartID = 0;
        CurrentDocumentDirtyState = kDocumentUnchanged;
        ToolTestFrame::TearDown();
    }

    // Cells of staff 1 (and 2) for measures 1..count.
    void ShowMeasures(int count, bool twoStaves = false)
    {
        for (int16_t m = 1; m <= count; ++m) {
            trackers.AddTracker(ToolCell(1, m));
            if (twoStaves)
                trackers.AddTracker(ToolCell(2, m));
        }
    }
    static int16_t Width(int16_t measure)
    {
        MSPEC spec;
        EXPECT_TRUE(spec.Load(measure));
        return spec.record.measpace;
    }
    static MSPEC Spec(int16_t measure)
    {
        MSPEC spec;
        EXPECT_TRUE(spec.Load(measure));
        return spec;
    }
    static void SelectMeasures(int16_t first, int16_t last, int16_t firstSlot = 1, int16_t lastSlot = 2)
    {
        SetCurERegion(0, firstSlot, first, 0, lastSlot, last, kEndOfMeasureRegion);
    }
    static constexpr int32_t kEndOfMeasureRegion = 0x7FFFFFFF;

    GraphicsStateGuard state;
    IMTREPORTLIST trackers;
};

}  // namespace measure_tool_document
