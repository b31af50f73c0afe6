// End to end on the painted page with a slur made in code over the four
// quarters of the treble staff's first measure: the slur is opened for
// editing by the item message and dragged up 10 pixels by the item-drag
// messages; that is one undo step that changes only the ends' offsets, the
// offsets survive saving and reopening, and the repainted page shows the
// slur's ink about 10 pixels higher. The placement dialog's preview of the
// first slur situation, drawn with the score's music font, is written as a
// picture and holds ink.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "../../velmar/db/fresh_documents.h"
#include "../../velmar/measuredraw/music_font_document.h"
#include "stv/shell/music_view_paint.h"
#include "stv/shell/music_view_scroll.h"
#include "stv/shell/music_window.h"
#include "stv/tools/stv_track_mouse.h"
#include "stv/tools/smart_shape_placement_dialog.h"
#include "stv/tools/smart_shape_placement_preview.h"
#include "stv/tools/smart_shape_placement_state.h"
#include "stv/tools/smart_shape_tool.h"
#include "stv/tools/smart_shape_tool_state.h"
#include "stv/tools/stv_tool_manager.h"
#include "stv/tools/tool_messages.h"
#include "velmar/reports/current_tracker.h"
#include "support/page_view_window.h"
#include "support/graphics_state_guard.h"
#include "support/screen_surface.h"
#include "velmar/db/current_state.h"
#include "velmar/db/edoc_list.h"
#include "velmar/db/record_access_undo.h"
#include "velmar/db/undo_edit.h"
#include "velmar/docfile/binary_document_writer.h"
#include "velmar/docload/document_open.h"
#include "velmar/graphics/gstate.h"
#include "velmar/graphics/win_font_cache.h"
#include "velmar/records/mspec.h"
#include "velmar/layout/page_spec.h"
#include "velmar/layout/layout_update.h"
#include "velmar/options/page_format.h"
#include "velmar/reports/entry_report.h"
#include "velmar/reports/item_ref.h"
#include "velmar/reports/smart_shape_reports.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/entry/smart_shape.h"
#include "velmar/util/app_globals.h"
#include "velmar/util/format_measurement.h"
#include "velmar/util/velmarfile.h"
#include "velmar/view/selection_list.h"
#include "velmar/layout/view_mode.h"
#include "win32/wingdi.h"
#include "win32/winuser.h"

namespace smart_shape_placement_end_to_end_test {

namespace {

constexpr int kWidth = 900;
constexpr int kHeight = 500;

std::function<void(HWND)> Driver;
void Drive(HWND dialog, int, void*)
{
    if (Driver)
        Driver(dialog);
}

class SlurDraggedOnThePage : public PageViewWindowTest {
protected:
    void SetUp() override
    {
        PageViewWindowTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(ResourceLibraryHandle || LoadResourceLibrary());
        ASSERT_TRUE(AddStaffToScore(1, 0, 0));
        for (int16_t m = 1; m <= 3; ++m) {
            MSPEC spec;
            spec.ResetToDefaults();
            spec.record.measpace = 400;
            ASSERT_GT(spec.Append(), 0);
        }
        // The first measure's four quarters and two halves after them; the
        // third measure empty.
        StoreScoreLayer(1, 1, {{1024, {{0}}}, {1024, {{2}}}, {1024, {{4}}}, {1024, {{2}}}});
        StoreScoreLayer(1, 2, {{2048, {{1}}}, {2048, {{0}}}});
        ASSERT_TRUE(OpenWindow(kWidth, kHeight));
        ASSERT_TRUE(MakeFolder("slur_placement_e2e"));
        keptTool = GetToolManager().GetCurrentToolID();
        keptAttach = SmartShapeAttach;
        SmartShapeAttach.slurs = kSsAttachEntry;
        SmartShapeTool = SmartShapeToolGlobals();
        ASSERT_TRUE(SmartShapeToolProc(kToolMsgActivate, 0));
        GetToolManager().SetCurrentToolID(33200);
        SmartShapePlacementMemo = SmartShapePlacementMemory();
        SmartShapePlacementMemo.unit = kUnitVvpu;
        StvSetModalDialogDriver(&Drive, nullptr);
    }
    void TearDown() override
    {
        Driver = nullptr;
        StvSetModalDialogDriver(nullptr, nullptr);
        SmartShapePlacementMemo = SmartShapePlacementMemory();
        SmartShapeToolProc(kToolMsgDeactivate, 0);
        SmartShapeTool = SmartShapeToolGlobals();
        SmartShapeAttach = keptAttach;
        GetToolManager().SetCurrentToolID(keptTool);
        std::remove((folder + "/dragged.stv").c_str());
        PageViewWindowTest::TearDown();
    }
    // The mean row of the pixels that are ink in `after` and not in
    // `before`, between two columns; -1 when there are none.
    static double InkRow(const std::vector<uint32_t>& before, const std::vector<uint32_t>& after, int x0, int x1,
                         int* count)
    {
        double sum = 0;
        int n = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = std::max(0, x0); x <= std::min(kWidth - 1, x1); ++x) {
                const size_t at = size_t(y) * kWidth + size_t(x);
                if ((after[at] & 0xFF) < 0x80 && (before[at] & 0xFF) >= 0x80) {
                    sum += y;
                    ++n;
                }
            }
        *count = n;
        return n ? sum / n : -1.0;
    }
    // The drawn entries of measure 1, in time order.
    std::vector<const ENTREPORT*> FirstMeasureEntries() const
    {
        return EntriesInTimeOrder(1, 1);
    }
    static size_t HistorySize()
    {
        size_t n = 0;
        for (uint32_t t = GetNextUndoTransactionNumber(0, 1); t != 0; t = GetNextUndoTransactionNumber(t, 1))
            ++n;
        return n;
    }
    static SmartShapeToolState& Tool() { return *SmartShapeTool.state; }

    int32_t keptTool = 0;
    SmartShapeAttachModes keptAttach;
    GraphicsStateGuard guard;
};

}  // namespace

TEST_F(SlurDraggedOnThePage, ASlurDraggedUpByItemMessagesMovesOnlyItsEndsInOneStepAndIsDrawnHigher)
{
    ASSERT_TRUE(Paint());
    const std::vector<uint32_t> bare = Picture();
    const std::vector<const ENTREPORT*> entries = FirstMeasureEntries();
    ASSERT_EQ(entries.size(), 4u) << "the four quarters are drawn";
    const int32_t firstEntry = entries.front()->entryNumber;
    const int32_t lastEntry = entries.back()->entryNumber;
    IMTRACKER cell;
    ASSERT_GE(TrackerOf(1, 1, &cell), 0);
    const ERECT firstBox = entries.front()->GetRect().FromVvpu64();
    const ERECT lastBox = entries.back()->GetRect().FromVvpu64();
    const int fromX = TrackerPageToDevice(cell, POINT{firstBox.left, firstBox.top}).x;
    const int toX = TrackerPageToDevice(cell, POINT{lastBox.right, lastBox.top}).x;

    // The slur made in code, outside the history.
    UndoRecordingState = kUndoRecordingOff;
    SMARTSHAPE made(kSmartShapeSlurAuto, 0);
    made.flag |= kSmartShapeNotMeasureAttached;
    made.SetLeftEnd(SsEndPt{1, 1, firstEntry});
    made.SetRightEnd(SsEndPt{1, 1, lastEntry});
    const uint16_t id = made.CreateWithMarks();
    UndoRecordingState = kUndoRecordingOn;
    ASSERT_NE(id, 0);
    ASSERT_TRUE(Paint());
    const std::vector<uint32_t> slurred = Picture();
    int before = 0;
    const double rowBefore = InkRow(bare, slurred, fromX, toX, &before);
    ASSERT_GT(before, 30) << "the slur is drawn over the measure";

    // Its drawn report, edited through the item message.
    const MultiReportLists& reports = trackers.multiReports;
    auto found = std::find_if(reports.entryAttached.begin(), reports.entryAttached.end(),
                              [id](const Entry_Att_Smartshape_Object& r) { return r.shapeId == id; });
    ASSERT_NE(found, reports.entryAttached.end()) << "the page reported the slur";
    const Entry_Att_Smartshape_Object report = *found;
    ITEMREF item(report);
    ASSERT_TRUE(SmartShapeToolProc(39, reinterpret_cast<LPARAM>(&item)));
    ASSERT_EQ(Tool().editMode, 1);
    ASSERT_EQ(Tool().current.shapeNumber, id);

    SMARTSHAPE stored;
    ASSERT_TRUE(stored.Load(id));
    const size_t steps = HistorySize();
    const POINT grab{(fromX + toX) / 2, TrackerPageToDevice(cell, POINT{0, cell.topLineY}).y};
    TM_ITEM_DRAG_BEGIN_DATA begin;
    begin.item = item;
    begin.x = grab.x;
    begin.y = grab.y;
    ASSERT_TRUE(SmartShapeToolProc(kToolMsgItemDragBegin, reinterpret_cast<LPARAM>(&begin)));
    ASSERT_NE(begin.dragStrategy, nullptr);
    StvObjectDragger dragger(view);
    dragger.dragStrategy = begin.dragStrategy;
    TM_ITEM_DRAG_DATA step;
    step.item = item;
    step.dragger = &dragger;
    step.deltaY = -10;
    EXPECT_TRUE(SmartShapeToolProc(kToolMsgItemDrag, reinterpret_cast<LPARAM>(&step)));
    TM_ITEM_DRAG_END_DATA end;
    end.item = item;
    end.moved = 1;
    end.startX = grab.x;
    end.startY = grab.y;
    end.endX = grab.x;
    end.endY = grab.y - 10;
    end.dragStrategy = begin.dragStrategy;
    dragger.dragStrategy = nullptr;
    EXPECT_TRUE(SmartShapeToolProc(kToolMsgItemDragEnd, reinterpret_cast<LPARAM>(&end)));
    EXPECT_EQ(HistorySize(), steps + 1) << "one undo step";

    // Only the ends' offsets moved: both went up by the same distance, the
    // ends kept their entries. (The slur's drawn curve is stored with it as
    // the drag begins, so that the curve keeps its shape.)
    SMARTSHAPE dragged;
    ASSERT_TRUE(dragged.Load(id));
    const int32_t rise = dragged.startTermSeg.endPtAdj.yoffset - stored.startTermSeg.endPtAdj.yoffset;
    EXPECT_GT(rise, 0) << "the start went up";
    EXPECT_EQ(dragged.endTermSeg.endPtAdj.yoffset - stored.endTermSeg.endPtAdj.yoffset, rise);
    EXPECT_EQ(dragged.GetLeftEnd(), stored.GetLeftEnd());
    EXPECT_EQ(dragged.GetRightEnd(), stored.GetRightEnd());
    EXPECT_EQ(dragged.shapeType, stored.shapeType);
    EXPECT_EQ(dragged.startTermSeg.endPtAdj.xoffset, stored.startTermSeg.endPtAdj.xoffset);
    EXPECT_EQ(dragged.endTermSeg.endPtAdj.xoffset, stored.endTermSeg.endPtAdj.xoffset);
    Tool().EndEdit(false);

    // Saved and opened again, the offsets are still there.
    const std::string path = folder + "/dragged.stv";
    ASSERT_EQ(WriteBinaryDocumentToPath(path.c_str(), "dragged slur"), 0);
    GetDocumentList().ClearDocument(int16_t(CurrentDocumentNumber));
    VELMARFILE file;
    file.SetPathFrom(path.c_str());
    int32_t kind = 0;
    ASSERT_EQ(OpenDocumentFile(nullptr, file, &kind, false, false, false), 0);
    SMARTSHAPE reopened;
    ASSERT_TRUE(reopened.Load(id));
    EXPECT_EQ(reopened.startTermSeg.endPtAdj, dragged.startTermSeg.endPtAdj);
    EXPECT_EQ(reopened.endTermSeg.endPtAdj, dragged.endTermSeg.endPtAdj);

    // Repainted, the slur's ink sits about 10 pixels higher.
    ASSERT_TRUE(Paint());
    ASSERT_TRUE(WritePng("smart-shape-slur-dragged.png"));
    const std::vector<uint32_t> raised = Picture();
    int after = 0;
    const double rowAfter = InkRow(bare, raised, fromX, toX, &after);
    ASSERT_GT(after, 30);
    EXPECT_NEAR(rowBefore - rowAfter, 10.0, 3.0) << "before " << rowBefore << " after " << rowAfter;

    // The placement dialog's preview of the first slur situation, in the
    // score's music font.
    Driver = [](HWND dialog) {
        HWND preview = GetDlgItem(dialog, 14);
        RECT client{};
        GetClientRect(preview, &client);
        HDC dc = GetDC(preview);
        PlacementPreviewLayout layout;
        DrawPlacementPreview(*GetCurrentPlacementState(), dc, client.right, client.bottom, &layout);
        EXPECT_TRUE(layout.ends);
        int dark = 0;
        for (int y = 0; y < client.bottom; ++y)
            for (int x = 0; x < client.right; ++x)
                dark += (GetPixel(dc, x, y) & 0xFF) < 0x80 ? 1 : 0;
        EXPECT_GT(dark, 200) << "notes and slur in ink";
        EXPECT_TRUE(StvGdiWritePng(dc, "smart-shape-placement-slur-row-1.png"));
        ReleaseDC(preview, dc);
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    };
    EXPECT_FALSE(RunSmartShapePlacementDialog(nullptr));
    std::FILE* png = std::fopen("smart-shape-placement-slur-row-1.png", "rb");
    ASSERT_NE(png, nullptr);
    unsigned char signature[4] = {};
    EXPECT_EQ(std::fread(signature, 1, 4, png), 4u);
    std::fclose(png);
    EXPECT_EQ(signature[1], 'P');
}

}  // namespace smart_shape_placement_end_to_end_test
