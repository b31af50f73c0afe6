// A laid-out page for the smart-shape tool: document 1 with an undo history
// and six 4/4 measures, two staves on three systems of two measures each
// (measures 1-2, 3-4, 5-6), a music window, the tool active on a selection
// list of the test's own, one device pixel per VVPU. Measure m of a system
// starts at x 100 + 200 x (its place in the system), 200 wide; staff 1's
// reference line lies at y -1000 x system, staff 2's 300 lower.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "../../velmar/db/undo_edit_document.h"
#include "stv/shapetools/smart_shape_handle_item.h"
#include "stv/shapetools/smart_shape_handles.h"
#include "stv/tools/smart_shape_tool.h"
#include "stv/tools/smart_shape_tool_state.h"
#include "stv/tools/stavio_tool.h"
#include "stv/tools/stv_tool_manager.h"
#include "support/graphics_state_guard.h"
#include "velmar/db/edoc_list.h"
#include "velmar/db/meas_spec_list_mgr.h"
#include "velmar/db/record_access.h"
#include "velmar/db/undo_transaction.h"
#include "velmar/graphics/gstate.h"
#include "velmar/records/mspec.h"
#include "velmar/options/slur_options.h"
#include "velmar/options/smart_shape_connection_tables.h"
#include "velmar/options/smart_shape_edit_options.h"
#include "velmar/reports/smart_shape_reports.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/entry/smart_shape.h"
#include "velmar/util/music_window.h"
#include "stv/shell/music_window.h"
#include "velmar/view/selection_list.h"
#include "win32/windows.h"

// Puts the smart-shape tool on a page whose geometry is set by hand instead of by a layout run.
// SetUp appends the measures, makes a tracker for each staff and measure, and points the global
// tracker list, selection list and music window at objects of the fixture before it activates the
// tool. A derived test stores shapes, adds reports with their handle points, finds the resulting
// items by shape, system and kind, and queues mouse messages for a drag before it sends the click.
// TearDown deactivates the tool first and then takes the fixture's objects out of the globals,
// because they are about to be destroyed.
class SmartShapeToolPage : public UndoEditDocument {
protected:
    static constexpr int16_t kMeasures = 6;

    void SetUp() override
    {
        UndoEditDocument::SetUp();
        InstallRecordAccessHooks();
        ResetSlurOptions();
        ResetSmartShapeConnectionTables();
        ResetSmartShapeEditOptions();
        for (int16_t m = 0; m < kMeasures; ++m) {
            MeasSpecData record;
            record.beats = 4;
            record.divBeat = 1024;
            // The same 200 is the tracker width in MakeTracker; change both together, or the
            // record and the tracker disagree about the measure.
            record.measpace = 200;
            record.auxflag = 4;
            GetDocumentList().GetMeasSpecListMgr()->AppendMeasure(record, false);
        }
        GraphicsStateGuard::OneDeviceUnitPerVvpu();
        GlobalGState.SetHardDisplacement(0, 0);
        GlobalGState.SetDeviceYBase(0);
        // A height of 4000 takes in the lowest staff: staff 2 of system 3 lies at y -3300 and its
        // bottom line at -3364, which is that many pixels down at one pixel per VVPU.
        frame = CreateWindowExA(0, "STATIC", "", WS_OVERLAPPED, 0, 0, 800, 4000, nullptr, nullptr, nullptr, nullptr);
        view = CreateWindowExA(0, "STATIC", "", WS_CHILD, 0, 0, 800, 4000, frame, nullptr, nullptr, nullptr);
        SetCurrentMusicWindow(frame, view);
        for (int16_t staff = 1; staff <= 2; ++staff) {
            for (int16_t m = 1; m <= kMeasures; ++m)
                trackers.AddTracker(MakeTracker(staff, m));
        }
        SetCurrentTrackerList(&trackers);
        GetMultiReportLists().Clear();
        previousList = GetSelectionList();
        SetSelectionList(&list);
        // Fresh globals before the activation keep drag or selection state of an earlier test from
        // leaking into this one.
        SmartShapeTool = SmartShapeToolGlobals();
        ASSERT_TRUE(SmartShapeToolProc(kToolMsgActivate, 0));
        // Read after the activation, so this is the tool ID that was current once the tool was
        // running; TearDown restores it in case a test switches tools.
        keptTool = GetToolManager().GetCurrentToolID();
        DrainViewMessages();
    }
    void TearDown() override
    {
        // The tool is told to stop while its window, trackers and selection list are still in
        // place.
        SmartShapeToolProc(kToolMsgDeactivate, 0);
        SmartShapeTool = SmartShapeToolGlobals();
        GetToolManager().SetCurrentToolID(keptTool);
        SetSelectionList(previousList);
        GetMultiReportLists().Clear();
        SetCurrentTrackerList(nullptr);
        DrainViewMessages();
        SetCurrentMusicWindow(nullptr, nullptr);
        // Destroying the frame destroys its child view as well, so the view's queue has to be
        // drained before this.
        DestroyWindow(frame);
        ResetSmartShapeEditOptions();
        UndoEditDocument::TearDown();
    }

    // Integer division pairs the measures: 1 and 2 give 1, 3 and 4 give 2, 5 and 6 give 3.
    static int16_t SystemOf(int16_t measure) { return int16_t((measure + 1) / 2); }
    static IMTRACKER MakeTracker(int16_t staff, int16_t measure)
    {
        IMTRACKER t;
        t.system = SystemOf(measure);
        t.staff = staff;
        t.slot = staff;
        t.page = 1;
        t.measure = measure;
        // Odd measures open a system at x 100 and even ones follow at 300: measure 3 gives 4 % 2 =
        // 0, measure 4 gives 5 % 2 = 1.
        t.left = 100 + 200 * ((measure + 1) % 2);
        t.width = 200;
        t.staffY = -1000 * t.system - (staff - 1) * 300;
        t.topLineY = t.staffY + 32;
        t.bottomLineY = t.staffY - 64;
        return t;
    }

    // The state pointer is not checked, so call this only while the tool is active.
    SmartShapeToolState& Tool() { return *SmartShapeTool.state; }

    // A stored measure-attached shape; its id.
    static uint16_t StoreShape(int16_t type, SsEndPt left, SsEndPt right, uint32_t extraFlags = 0)
    {
        SMARTSHAPE shape(type, 0);
        shape.flag |= extraFlags;
        shape.SetLeftEnd(left);
        shape.SetRightEnd(right);
        return shape.CreateWithMarks();
    }
    // A drawn report of the shape's segment in a system with its handle points.
    static void AddShapeReport(uint16_t id, int16_t system, int16_t centreKey,
                               const std::vector<Smartshape_Object::HandlePoint>& points)
    {
        SMARTSHAPE shape;
        // A failed ASSERT leaves just this helper, not the test that called it, which runs on
        // without the report.
        ASSERT_TRUE(shape.Load(id));
        Smartshape_Object identity = SmartShapeReportIdentity(shape, id);
        identity.system = system;
        identity.centreKey = centreKey;
        identity.handles = points;
        const SsEndPt& a = shape.GetLeftEnd();
        const SsEndPt& b = shape.GetRightEnd();
        // Types 38 and 39 are asked for first, so they get the lyric report even if they also
        // count as entry-attached.
        if (shape.IsType38Or39())
            GetMultiReportLists().Add(Lyric_Att_Smartshape_Object(identity, a.inst, a.davOrEntry, shape.startLyricNum,
                                                                  b.inst, b.davOrEntry, shape.endLyricNum));
        else if (shape.IsEntryAttached())
            GetMultiReportLists().Add(Entry_Att_Smartshape_Object(identity, a.inst, a.davOrEntry, b.inst, b.davOrEntry));
        else
            GetMultiReportLists().Add(Meas_Att_Smartshape_Object(identity, a.inst, a.meas, b.inst, b.meas));
    }
    static std::vector<Smartshape_Object::HandlePoint> Points(int32_t x, int32_t y, int32_t n)
    {
        // The points are spread out so that a click can single one out: Points(100, 50, 3) gives
        // (100, 50), (120, 55) and (140, 60).
        std::vector<Smartshape_Object::HandlePoint> points;
        for (int32_t i = 0; i < n; ++i)
            points.push_back({x + 20 * i, y + 5 * i});
        return points;
    }
    // The indexes of the shape's items in a system, in list order.
    std::vector<int32_t> GroupOf(uint16_t id, int16_t system) const
    {
        std::vector<int32_t> out;
        for (int32_t i = 0; i < list.GetCount(); ++i) {
            const SELECTIONS& item = list.GetItems()[i];
            if (item.valid && HandleShapeId(item) == id && HandleSystem(item) == system)
                out.push_back(i);
        }
        return out;
    }
    // Gives -1 when the shape has no such handle in the system, so check the result before using
    // it as an index.
    int32_t ItemOf(uint16_t id, int16_t system, int32_t kind) const
    {
        for (int32_t i : GroupOf(id, system))
            if (HandleKindOf(list.GetItems()[i]) == kind)
                return i;
        return -1;
    }
    TM_MOUSECLICK_DATA ClickAt(POINT p, bool shift = false, bool doubleClick = false) const
    {
        TM_MOUSECLICK_DATA click;
        click.window = view;
        click.x = p.x;
        click.y = p.y;
        click.shift = shift ? 1 : 0;
        click.doubleClick = doubleClick ? 1 : 0;
        return click;
    }
    // Queue this before the click is sent, since the drag reads its moves and the release from the
    // queue. The press itself is not posted; ClickAt describes it. From (100, 200) by (40, -10)
    // the moves go to (120, 195) and (140, 190), where the button is released.
    void QueueDrag(POINT from, POINT by)
    {
        const POINT to{from.x + by.x, from.y + by.y};
        PostMessageA(view, WM_MOUSEMOVE, 0, MAKELPARAM(from.x + by.x / 2, from.y + by.y / 2));
        PostMessageA(view, WM_MOUSEMOVE, 0, MAKELPARAM(to.x, to.y));
        PostMessageA(view, WM_LBUTTONUP, 0, MAKELPARAM(to.x, to.y));
    }
    void DrainViewMessages()
    {
        MSG msg;
        // The check for a null view matters: PeekMessage with a null window would take the
        // messages of all the thread's windows.
        while (view && PeekMessageA(&msg, view, 0, 0, PM_REMOVE)) {
        }
    }
    static int32_t LastUndoId()
    {
        const std::vector<uint32_t> history = History();
        if (history.empty())
            return 0;
        return DocUndoInfo(history.back()).undoId;
    }

    IMTREPORTLIST trackers;
    SelectionList list;
    SelectionList* previousList = nullptr;
    HWND frame = nullptr;
    HWND view = nullptr;
    int32_t keptTool = 0;
    // Built with the fixture before SetUp touches the graphics state, and destroyed after TearDown
    // has finished.
    GraphicsStateGuard graphics;
};
