// End to end in the painted page view with the smart-shape tool: a slur is
// created by a double-click on measure 2's first note and dragged out to
// measure 3's first note, its left control point is dragged up 10 pixels and
// its end nudged right twice. The score is saved and reopened and the slur
// reads back as it was saved; four undos give back the original document
// bytes; the page with the slur is written beside the test as a picture and
// its ink checked over the notes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/page_view_window.h"
#include "support/screen_surface.h"
#include "../../velmar/db/fresh_documents.h"
#include "../../velmar/measuredraw/music_font_document.h"
#include "stv/shapetools/smart_shape_handle_item.h"
#include "stv/shell/music_view_paint.h"
#include "stv/shell/music_view_scroll.h"
#include "stv/shell/music_window.h"
#include "stv/tools/smart_shape_tool.h"
#include "stv/tools/smart_shape_tool_state.h"
#include "stv/tools/stv_tool_manager.h"
#include "stv/tools/stv_track_mouse.h"
#include "support/graphics_state_guard.h"
#include "velmar/db/current_state.h"
#include "velmar/db/edoc_list.h"
#include "velmar/db/undo_edit.h"
#include "velmar/docfile/binary_document_writer.h"
#include "velmar/docload/document_open.h"
#include "velmar/graphics/gstate.h"
#include "velmar/graphics/win_font_cache.h"
#include "velmar/records/mspec.h"
#include "velmar/layout/page_spec.h"
#include "velmar/layout/layout_update.h"
#include "velmar/options/page_format.h"
#include "velmar/reports/current_tracker.h"
#include "velmar/reports/entry_report.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/entry/smart_shape.h"
#include "velmar/entry/smart_shape_marks.h"
#include "velmar/util/app_globals.h"
#include "velmar/util/tool_key_messages.h"
#include "velmar/util/velmarfile.h"
#include "velmar/view/selection_list.h"
#include "velmar/layout/view_mode.h"
#include "win32/wingdi.h"
#include "win32/winuser.h"

namespace smart_shape_end_to_end_test {

namespace {

constexpr int kWidth = 900;
constexpr int kHeight = 500;

// A file that cannot be opened gives an empty vector, not an error. The test therefore checks that
// the original is not empty before it compares anything with it.
std::vector<char> FileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class SmartShapeEndToEnd : public PageViewWindowTest {
protected:
    void SetUp() override
    {
        PageViewWindowTest::SetUp();
        // A failed ASSERT in the base SetUp returns from that function alone, so without this
        // check the set-up would go on without its page.
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(AddStaffToScore(1, 0, 0));
        ASSERT_TRUE(AddStaffToScore(2, 3, -240));
        for (int16_t m = 1; m <= 4; ++m) {
            MSPEC spec;
            spec.ResetToDefaults();
            spec.record.measpace = 400;
            ASSERT_GT(spec.Append(), 0);
            // Both staves fill the same time in each measure: four entries of 1024 on staff 1 and
            // one of 4096 on staff 2.
            StoreScoreLayer(1, m, {{1024, {{0}}}, {1024, {{1}}}, {1024, {{2}}}, {1024, {{3}}}});
            StoreScoreLayer(2, m, {{4096, {{-14}}}});
        }
        ASSERT_TRUE(OpenWindow(kWidth, kHeight));
        ASSERT_TRUE(MakeFolder("smart_shape_e2e"));
        keptTool = GetToolManager().GetCurrentToolID();
        keptAttach = SmartShapeAttach;
        // Slur ends attach to entries, so the stored end points carry entry numbers that the test
        // can compare with the notes it clicked.
        SmartShapeAttach.slurs = kSsAttachEntry;
        // Starts from fresh tool globals, so no open edit or remembered shape of an earlier test
        // leaks in. This has to come before the activate message, which works on these globals.
        SmartShapeTool = SmartShapeToolGlobals();
        ASSERT_TRUE(SmartShapeToolProc(kToolMsgActivate, 0));
        GetToolManager().SetCurrentToolID(33200);
    }
    void TearDown() override
    {
        // The tool gets its deactivate message while its state still exists; the globals are
        // replaced after that.
        SmartShapeToolProc(kToolMsgDeactivate, 0);
        SmartShapeTool = SmartShapeToolGlobals();
        SmartShapeAttach = keptAttach;
        GetToolManager().SetCurrentToolID(keptTool);
        for (const char* name : {"original.stv", "edited.stv", "undone.stv"})
            std::remove((folder + "/" + name).c_str());
        PageViewWindowTest::TearDown();
    }
    std::string Save(const char* name) const
    {
        // The path comes back even when writing fails, since the check here does not stop the
        // test. A failed write then shows up again when the bytes are compared.
        const std::string path = folder + "/" + name;
        EXPECT_EQ(WriteBinaryDocumentToPath(path.c_str(), "smart shape score"), 0);
        return path;
    }
    // The first drawn entry of a staff measure and the device point over
    // its middle.
    bool FirstEntry(int16_t staff, int16_t measure, const ENTREPORT** entry, POINT* at) const
    {
        const std::vector<const ENTREPORT*> entries = EntriesInTimeOrder(staff, measure);
        if (entries.empty())
            return false;
        // The entry's rectangle is in page coordinates, and the tracker of its staff and measure
        // is needed to turn the middle of it into a device point. Without a tracker there is no
        // point to click.
        IMTRACKER cell;
        if (TrackerOf(staff, measure, &cell) < 0)
            return false;
        const ERECT r = entries.front()->GetRect().FromVvpu64();
        *entry = entries.front();
        *at = TrackerPageToDevice(cell, POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
        return true;
    }
    bool Click(POINT p, bool doubleClick = false)
    {
        // The click goes straight to the tool procedure and not through the message queue, so it
        // returns after the whole drag has been tracked. QueueDrag must therefore be called before
        // Click.
        TM_MOUSECLICK_DATA click;
        click.window = view;
        click.x = p.x;
        click.y = p.y;
        click.doubleClick = doubleClick ? 1 : 0;
        const bool answer = SmartShapeToolProc(kToolMsgMouseDown, reinterpret_cast<LPARAM>(&click));
        MSG msg;
        // Removes whatever the drag left in the queue without dispatching it, so that a leftover
        // move or button-up cannot end the next drag early.
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
        return answer;
    }
    void QueueDrag(POINT from, POINT to)
    {
        // A drag is one move to the halfway point, one to the end and a button-up there. From x
        // 100 to x 200 the first move lands on 150, so the drag passes through a point between its
        // ends.
        PostMessageA(view, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM((from.x + to.x) / 2, (from.y + to.y) / 2));
        PostMessageA(view, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(to.x, to.y));
        PostMessageA(view, WM_LBUTTONUP, 0, MAKELPARAM(to.x, to.y));
    }
    // Gives the first valid handle item of that shape and kind, or -1. Items that are no
    // smart-shape handles are skipped before their shape id and kind are read.
    int32_t ItemOf(uint16_t id, int32_t kind) const
    {
        for (int32_t i = 0; i < list.GetCount(); ++i) {
            const SELECTIONS& item = list.GetItems()[i];
            if (item.valid && IsSmartShapeHandleItem(item) && HandleShapeId(item) == id && HandleKindOf(item) == kind)
                return i;
        }
        return -1;
    }
    static SmartShapeToolState& Tool() { return *SmartShapeTool.state; }
    // Counts the undo steps by walking from one transaction number to the next until 0 ends the
    // chain.
    static size_t HistorySize()
    {
        size_t n = 0;
        for (uint32_t t = GetNextUndoTransactionNumber(0, 1); t != 0; t = GetNextUndoTransactionNumber(t, 1))
            ++n;
        return n;
    }

    int32_t keptTool = 0;
    SmartShapeAttachModes keptAttach;
    GraphicsStateGuard guard;
};

}  // namespace

TEST_F(SmartShapeEndToEnd, ASlurCreatedDraggedAndNudgedIsSavedUndoneToTheOriginalBytesAndPainted)
{
    ASSERT_TRUE(Paint());
    // The page without the slur is the baseline: the ink checks at the end count pixels that
    // differ from this picture.
    const std::vector<uint32_t> bare = Picture();
    const std::vector<char> original = FileBytes(Save("original.stv"));
    ASSERT_FALSE(original.empty());
    // Building the score may leave steps of its own in the history, so all later counts are
    // relative to this one.
    const size_t steps = HistorySize();

    const ENTREPORT* first = nullptr;
    const ENTREPORT* target = nullptr;
    POINT from{0, 0};
    POINT to{0, 0};
    ASSERT_TRUE(FirstEntry(1, 2, &first, &from)) << "measure 2 is drawn";
    ASSERT_TRUE(FirstEntry(1, 3, &target, &to));
    // The entry numbers are copied here because the comparisons come after edits and redraws, and
    // the report pointers should not be relied on for that long.
    const int32_t firstEntry = first->entryNumber;
    const int32_t targetEntry = target->entryNumber;

    // Created by a double-click on the note and dragged out to measure 3.
    QueueDrag(from, to);
    // The queued moves are already waiting when the double-click arrives, so creating the slur and
    // dragging its end run inside this one call.
    ASSERT_TRUE(Click(from, true));
    // An empty nesting stack shows that every undo block opened by the click was closed again.
    EXPECT_EQ(UndoNestingStack.GetCount(), 0);
    uint16_t id = 0;
    ASSERT_TRUE(FindSmartShape(&id)) << "the slur is stored";
    SMARTSHAPE slur;
    ASSERT_TRUE(slur.Load(id));
    EXPECT_TRUE(SMARTSHAPE::IsSlurType(slur.GetShapeType()));
    EXPECT_EQ(slur.GetLeftEnd(), (SsEndPt{1, 2, firstEntry}));
    EXPECT_EQ(slur.GetRightEnd(), (SsEndPt{1, 3, targetEntry}));
    ASSERT_EQ(HistorySize(), steps + 1) << "creation and drag are one step";

    // The left control point dragged up 10 pixels.
    ASSERT_EQ(Tool().editMode, 1) << "the new slur stays open";
    ShowShapeHandles(id, Tool().current.span.system);
    const int32_t control = ItemOf(id, kSsKindLeftControl);
    ASSERT_GE(control, 0) << "the slur has its handles";
    const POINT grab = list[control].point;
    // Taken by value, because the next Load overwrites slur with the dragged curve.
    const SsCtlPtAdj curveBefore = slur.fullCtlPtAdj;
    // Device y grows downwards, so 10 pixels up is y - 10.
    QueueDrag(grab, POINT{grab.x, grab.y - 10});
    ASSERT_TRUE(Click(grab));
    ASSERT_TRUE(slur.Load(id));
    EXPECT_TRUE(slur.fullCtlPtAdj.flag & kSmartShapeAdjUserSet);
    EXPECT_NE(slur.fullCtlPtAdj, curveBefore) << "the curve changed";
    ASSERT_EQ(HistorySize(), steps + 2);

    // The end nudged right twice, one step each.
    const int32_t end = ItemOf(id, kSsKindEnd);
    ASSERT_GE(end, 0);
    // The arrow key must act on the end handle alone, so the other marks go first and the tool's
    // active end is set to match the marked item.
    UnmarkAllSelections();
    list[end].marked = true;
    Tool().current.activeEnd = kSsKindEnd;
    const SMARTSHAPE beforeNudge = slur;
    TM_KEYDOWN_DATA key;
    key.keyCode = uint32_t(kArrowKeyRight);
    for (int i = 0; i < 2; ++i)
        ASSERT_TRUE(SmartShapeToolProc(kToolMsgKeyDown, reinterpret_cast<LPARAM>(&key)));
    ASSERT_TRUE(slur.Load(id));
    EXPECT_GT(slur.endTermSeg.endPtAdj.xoffset, beforeNudge.endTermSeg.endPtAdj.xoffset) << "the end moved right";
    // A nudge changes the end's offset and not its attachment: the end still names measure 3 and
    // the same entry.
    EXPECT_EQ(slur.GetRightEnd(), (SsEndPt{1, 3, targetEntry})) << "on its note";
    // Creation with its drag, the control point and the two nudges make 1 + 1 + 2 = 4 steps, which
    // is the number of undos made below.
    ASSERT_EQ(HistorySize(), steps + 4);
    const SMARTSHAPE saved = slur;
    // The edit is closed before the page is painted for the ink checks and before the score is
    // saved.
    Tool().EndEdit(false);

    // The page shows the slur under the notes between the two entries: new
    // ink in the band below the noteheads from one note to the other, none
    // beyond them.
    ASSERT_TRUE(Paint());
    ASSERT_TRUE(WritePng("smart-shape-slur.png"));
    const std::vector<uint32_t> painted = Picture();
    // The strip starts 8 pixels inside each note and 6 below its middle, which keeps clear of the
    // noteheads. With notes at x 200 and 350 it would run from 208 to 342.
    const int between = NewInk(bare, painted, from.x + 8, from.y + 6, to.x - 8, from.y + 60);
    EXPECT_GT(between, 40) << "the slur is ink between the notes";
    // The 20 pixels of slack leave room for the slur's tip, which was nudged past the middle of
    // the note.
    EXPECT_EQ(NewInk(bare, painted, to.x + 20, from.y - 60, kWidth - 1, from.y + 60), 0) << "nothing after it";
    EXPECT_EQ(NewInk(bare, painted, 0, from.y - 60, from.x - 20, from.y + 60), 0) << "nothing before it";
    const std::string edited = Save("edited.stv");

    // Four undos give back the score as it was, byte for byte.
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(UndoToLevel(0)) << "undo " << i + 1;
    uint16_t none = 0;
    EXPECT_FALSE(FindSmartShape(&none)) << "the slur is gone";
    // Comparing whole files catches more than the missing slur: a leftover measure mark or a
    // changed record elsewhere in the score would also differ.
    EXPECT_EQ(FileBytes(Save("undone.stv")), original) << "the original bytes";

    // Reopened, the saved slur reads back as it was saved.
    GetDocumentList().ClearDocument(int16_t(CurrentDocumentNumber));
    VELMARFILE file;
    file.SetPathFrom(edited.c_str());
    int32_t kind = 0;
    ASSERT_EQ(OpenDocumentFile(nullptr, file, &kind, false, false, false), 0);
    SMARTSHAPE reopened;
    ASSERT_TRUE(reopened.Load(id));
    EXPECT_FALSE(reopened.Differs(saved)) << "the shape record as saved";
    SmartShapeMeasMark mark;
    // The slur runs from measure 2 to measure 3, and each of these two measures must have kept its
    // own mark pointing to the shape.
    for (int16_t m = 2; m <= 3; ++m) {
        EXPECT_NE(FindMeasMarkInci(int16_t(id), m, &mark), int16_t(kNoSmartShapeMark)) << "its mark in " << m;
    }
}

}  // namespace smart_shape_end_to_end_test
