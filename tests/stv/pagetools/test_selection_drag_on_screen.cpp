// The selection tool end to end on a painted page: the pointer over a placed
// "f" is taken by the expression tool, a press there and a drag of 20
// pixels to the right move the "f" in one undo step. The same script runs
// first as queued messages and then, on an X server of the test's own,
// through xdotool and the X11 screen: both leave the same saved bytes. The
// saved score reopens with the new offset, the page changes only around the
// item, and the guides come back from the file byte for byte.
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/page_view_window.h"
#include "../../velmar/db/fresh_documents.h"
#include "../../velmar/measuredraw/music_font_document.h"
#include "mfc/afxwin.h"
#include "screen/screen.h"
#include "stv/markingtools/expression_tool.h"
#include "stv/pagetools/item_tool_routing.h"
#include "stv/pagetools/selection_tool.h"
#include "stv/shell/main_frame.h"
#include "stv/shell/music_view_paint.h"
#include "stv/shell/music_view_scroll.h"
#include "stv/shell/music_window.h"
#include "stv/tools/music_window_input.h"
#include "stv/tools/stv_tool_manager.h"
#include "stv/tools/stv_track_mouse.h"
#include "stv/tools/tool_table.h"
#include "support/graphics_state_guard.h"
#include "support/scoped_environment.h"
#include "support/spawned_program.h"
#include "support/xvfb_server.h"
#include "velmar/db/current_state.h"
#include "velmar/db/edoc_list.h"
#include "velmar/db/record_access_other.h"
#include "velmar/db/record_access_text.h"
#include "velmar/db/record_access_undo.h"
#include "velmar/db/undo_edit.h"
#include "velmar/docfile/binary_document_writer.h"
#include "velmar/docload/document_open.h"
#include "velmar/records/expression_defs.h"
#include "velmar/records/meas_expr_assign.h"
#include "velmar/expressions/metatools.h"
#include "velmar/graphics/gstate.h"
#include "velmar/graphics/win_font_cache.h"
#include "velmar/records/mspec.h"
#include "velmar/layout/page_spec.h"
#include "velmar/layout/layout_update.h"
#include "velmar/options/document_options.h"
#include "velmar/options/page_format.h"
#include "velmar/reports/current_tracker.h"
#include "velmar/reports/entry_report.h"
#include "velmar/reports/expression_report.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/records/text_block.h"
#include "velmar/util/app_globals.h"
#include "velmar/util/velmarfile.h"
#include "velmar/view/grid_and_guides.h"
#include "velmar/view/selection_list.h"
#include "velmar/layout/view_mode.h"
#include "win32/wingdi.h"
#include "win32/winuser.h"

namespace selection_drag_on_screen_test {

namespace {

// Plays a drag of an expression against a real view window and compares what it leaves in the undo
// history, the stored record, the pixels and the saved file. The fixture builds a staff of three
// measures, hands the view's messages to the music window procedure and installs a tool manager
// with the selection tool current. Drawn positions come from the trackers that painting fills, so
// a test paints before it asks where the "f" is. The grid and guides live in one shared object
// outside the document: they reach a file through SaveDocumentOptions and come back through
// LoadDocumentOptions.
constexpr int kWidth = 900;
constexpr int kHeight = 500;
// The number the expression definition is saved under; the key 'F' refers to the same number.
constexpr uint16_t kForte = 6;
// Must stay even, since the drag is made of two moves of half this. With 21 the queued pointer
// would end 21 pixels away, but the two relative moves of xdotool only 10 + 10 = 20.
constexpr int kDragPixels = 20;
constexpr int kScreenWaitMs = 30000;

// A file that cannot be opened gives an empty vector, so a caller has to rule that out before it
// compares two results.
std::vector<char> FileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Walks the undo transactions from number 0 until the next number is 0. The tests use the
// difference between two counts, not the count itself.
int32_t HistorySize()
{
    int32_t count = 0;
    for (uint32_t n = GetNextUndoTransactionNumber(0, 0); n != 0; n = GetNextUndoTransactionNumber(n, 0))
        ++count;
    return count;
}

// The record must load with exactly the size asked for. A missing record or one of another length
// gives an empty vector, which cannot be mistaken for a record of zero bytes.
std::vector<uint8_t> OtherBytes(uint16_t tag, uint16_t cmper, int32_t size)
{
    std::vector<uint8_t> bytes(size_t(size), 0);
    if (LoadOtherArrayData(tag, cmper, 0, bytes.data(), size, nullptr) != size)
        bytes.clear();
    return bytes;
}

using stvtest::RunXdotool;

class SelectionDragOnScreen : public PageViewWindowTest {
protected:
    void SetUp() override
    {
        PageViewWindowTest::SetUp();
        // A failed ASSERT in the base SetUp only returns from that function, so the failure has to
        // be looked up here before the window and document are used.
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(AddStaffToScore(1, 0, 0));
        // The four entries of a measure are stored in time order; the drag test takes the third
        // one of measure 2 as its beat 3.
        for (int16_t m = 1; m <= 3; ++m) {
            MSPEC spec;
            spec.ResetToDefaults();
            spec.record.measpace = 400;
            ASSERT_GT(spec.Append(), 0);
            StoreScoreLayer(1, m, {{1024, {{0}}}, {1024, {{1}}}, {1024, {{2}}}, {1024, {{3}}}});
        }
        ASSERT_TRUE(OpenWindow(kWidth, kHeight));
        // The view hands pointer and buttons to the current tool as the
        // program's music view does.
        SetWindowLongPtrA(view, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&MusicWindowProc));
        ResetMusicWindowInput();
        ASSERT_TRUE(MakeFolder("selection_drag"));
        AfxSetMainWnd(&mainFrame);
        manager = new SCStvToolManager();
        // The installed pointer is not the owner: the fixture made the manager and deletes it in
        // TearDown.
        InstallToolManager(manager);
        manager->SetEnabled(true);
        manager->SetCurrentToolID(STID_Selection);
        // Kept before the next line changes it, so that TearDown can put back the state the test
        // found.
        keptDispatch = TheToolDispatchState;
        TheToolDispatchState.activatedToolId = STID_Selection;
        SetItemToolWord(0);
        DefineForte();
    }
    void TearDown() override
    {
        // Switched off here too, so that a test that ends early cannot leave the next one waiting
        // for input.
        SetModalTrackingWaitsForInput(false);
        // The grid object is shared by the whole process; guides and spacings set by one test
        // would otherwise show up in the next.
        GridAndGuides::Get().SetDefaults();
        // The tool comes from the tool table and outlives the test, so it must let go of an item
        // that belongs to this test's document.
        if (auto* selection = dynamic_cast<SelectionTool*>(ToolTable::FindTool(STID_Selection)))
            selection->DropPickedItem();
        SetItemToolWord(0);
        TheToolDispatchState = keptDispatch;
        // Uninstalled before it is deleted, so that the program never holds a pointer to a freed
        // manager.
        InstallToolManager(nullptr);
        delete manager;
        AfxSetMainWnd(nullptr);
        ResetMusicWindowInput();
        for (const char* name : {"original.stv", "headless.stv", "screen.stv"})
            std::remove((folder + "/" + name).c_str());
        PageViewWindowTest::TearDown();
    }
    // Builds a chain of records in which each needs the number of the one before: the text, the
    // block that names the text, the definition that names the block, and the key that names the
    // definition. A failed ASSERT leaves only this function, which does no harm because SetUp
    // calls it last and the test body is then skipped.
    static void DefineForte()
    {
        const uint16_t number = GetFreeTextNumber(kExprTextKind);
        ASSERT_TRUE(SaveText(kExprTextKind, number, "f"));
        TEXTBLOCK block(0, kExprTextKind);
        block.textID = number;
        TextExprDef forte;
        forte.textOrShapeId = block.Save(0);
        forte.measAlign = 3;
        forte.vertMeasAlign = 2;
        ASSERT_TRUE(forte.Save(kForte));
        ASSERT_TRUE(METADYNAM(int16_t(kForte), 1).Save('F'));
    }
    std::string Save(const char* name) const
    {
        // Puts the current grid and guides into the document's records first; without this the
        // file would hold the options as they were last saved.
        SaveDocumentOptions();
        const std::string path = folder + "/" + name;
        // An EXPECT, because ASSERT cannot be used in a function that returns a value. The path is
        // returned even when writing failed.
        EXPECT_EQ(WriteBinaryDocumentToPath(path.c_str(), "selection drag score"), 0);
        return path;
    }
    // The drawn "f" of staff 1, measure 2: its device rectangle.
    bool ForteRect(RECT* out)
    {
        // Reads the reports of the last painting. After a change or a reopening the page must be
        // painted again, or the rectangle is out of date.
        const std::vector<Expression_Object> drawn =
            trackers.GetExpressionReports(TrackerOf(1, 2, nullptr));
        if (drawn.empty())
            return false;
        // The two corners are turned into device points separately and then sorted, so left <=
        // right and top <= bottom hold whichever way the axes run.
        const ERECT r = drawn[0].GetDeviceRect(false).FromVvpu64();
        POINT a{0, 0};
        POINT b{0, 0};
        GlobalGState.PagePointToDev(POINT{r.left, r.top}, a);
        GlobalGState.PagePointToDev(POINT{r.right, r.bottom}, b);
        *out = RECT{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
        return true;
    }
    // Where the f is stored: its beat position and horizontal offset
    // (-1 when it is gone).
    static int64_t FortePlace()
    {
        MEASEXPRASSIGN assign;
        // Packs both values into one number, so that a single comparison notices a change of
        // either: position 2048 with offset 30 gives 2048 x 65536 + 30 = 134217758. Only the first
        // assignment of measure 2 is read, so an "f" carried into another measure would count as
        // gone.
        return assign.Load(2, 0) ? int64_t(assign.GetMeasurePos()) * 65536 + assign.horzVvpuOff : -1;
    }
    // Reads a saved score back in place of the open one.
    static bool Reopen(const std::string& path)
    {
        // Empties the current document first, so that nothing of the old score is left to satisfy
        // a check. The painted reports are not renewed here, nor does a test rely on this for the
        // grid: callers paint and load the options themselves.
        GetDocumentList().ClearDocument(int16_t(CurrentDocumentNumber));
        VELMARFILE file;
        file.SetPathFrom(path.c_str());
        int32_t kind = 0;
        return OpenDocumentFile(nullptr, file, &kind, false, false, false) == 0;
    }
    // Handles what is queued and returns once the queue is empty; it does not wait for new
    // messages.
    void Pump()
    {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }

    CMainFrame mainFrame;
    SCStvToolManager* manager = nullptr;
    ToolDispatchState keptDispatch;
    GraphicsStateGuard guard;
};

}  // namespace

TEST_F(SelectionDragOnScreen, TheExpressionToolTakesThePointerOverADrawnExpressionOnly)
{
    StavioTool* expressions = ToolTable::FindTool(STID_Expression);
    ASSERT_NE(dynamic_cast<ExpressionTool*>(expressions), nullptr);
    // Made by hand for staff 1, measure 2. No such expression is stored, so the test covers the
    // routing of the pointer and not the search for an item under it.
    Expression_Object drawn(1, 2, 0, 0, 0);
    ITEMREF over(drawn);
    EXPECT_TRUE(SendHoverToOwner(over.GetOwnerToolId(), over));
    EXPECT_EQ(GetItemToolWord(), 0) << "the activation ends with the message";
    // An empty reference and a null pointer must both be refused, or the expression tool would
    // take the pointer over blank paper.
    ITEMREF none;
    EXPECT_FALSE(dynamic_cast<ExpressionTool*>(expressions)->OnItemHover(&none));
    EXPECT_FALSE(dynamic_cast<ExpressionTool*>(expressions)->OnItemHover(nullptr));
}

TEST_F(SelectionDragOnScreen, AGridSpacingOfZeroOrLessReadFromASavedScoreSnapsNothing)
{
    GridAndGuides& grid = GridAndGuides::Get();
    for (const int32_t spacing : {0, -64}) {
        grid.SetDefaults();
        // Turns snapping on with a good spacing first. The check that follows proves that the mode
        // is 1 before the bad spacing, so the 0 further down is due to the spacing alone.
        GridAndGuides::SetGridSnapping(true, 72);
        ASSERT_EQ(grid.GetSnapMode(kSnapKindChordSymbol), 1) << "a positive spacing snaps";
        grid.SetVerticalSpacing(spacing);
        const std::string path = Save("headless.stv");
        ASSERT_TRUE(Reopen(path));
        // Wipes the values in memory, so that the ones checked below can only come from the
        // reopened file.
        grid.SetDefaults();
        LoadDocumentOptions();
        // Snapping is still switched on after loading and the bad spacing is kept as it was saved;
        // it is the snap mode that turns to 0.
        EXPECT_TRUE(GridAndGuides::IsGridSnapping()) << spacing;
        EXPECT_EQ(grid.GetVerticalSpacing(), spacing);
        EXPECT_EQ(grid.GetSnapMode(kSnapKindChordSymbol), 0) << spacing;
        // Both start at 0, so the 35 and 10 expected below show that a refused snap still hands
        // the input point through unchanged.
        int32_t x = 0;
        int32_t y = 0;
        EXPECT_FALSE(grid.SnapPoint(kSnapKindChordSymbol, 35, 10, &x, &y, 1, nullptr, nullptr, nullptr, nullptr))
            << spacing;
        EXPECT_EQ(x, 35);
        EXPECT_EQ(y, 10);
    }
}

TEST_F(SelectionDragOnScreen, AnExpressionDraggedTwentyPixelsIsOneStepSavedAliveAndTheSameOnAnXScreen)
{
    // The "f" placed from its key at beat 3 of measure 2.
    ASSERT_TRUE(Paint());
    // The entry reports exist because the page was just painted. Index 2 is the third note, whose
    // middle gives the horizontal place of the click.
    std::vector<const ENTREPORT*> entries = EntriesInTimeOrder(1, 2);
    ASSERT_GE(entries.size(), 3u);
    IMTRACKER cell;
    ASSERT_GE(TrackerOf(1, 2, &cell), 0);
    const ERECT beat = entries[2]->GetRect().FromVvpu64();
    const POINT onBeat = TrackerPageToDevice(cell, POINT{(beat.left + beat.right) / 2, cell.topLineY + 40});
    {
        // A tool object of its own gets the click directly, so the selection tool stays the
        // current one. The held key 'F' picks the definition saved by DefineForte.
        ExpressionTool placer{STID_Expression, 0};
        TM_MOUSECLICK_DATA click;
        click.window = view;
        click.x = onBeat.x;
        click.y = onBeat.y;
        click.heldKey = 'F';
        ASSERT_TRUE(placer.OnMouseDown(click));
    }
    // The picture taken before the drag and the drag itself should start with nothing selected.
    ClearSelections(true);
    const int64_t placed = FortePlace();
    ASSERT_NE(placed, -1) << "the f is stored";
    // Two guides each way, kept with the document.
    GridAndGuides& grid = GridAndGuides::Get();
    grid.AddGuide(grid.GetGuideList(kGuideHorizontal), 4608);
    grid.AddGuide(grid.GetGuideList(kGuideHorizontal), 700);
    grid.AddGuide(grid.GetGuideList(kGuideVertical), 12345);
    grid.AddGuide(grid.GetGuideList(kGuideVertical), 99);
    // Writes the guide lists into the records that OtherBytes reads next.
    SaveDocumentOptions();
    const std::vector<uint8_t> horizontalGuides = OtherBytes(kGuidePositionsTag, kHorizontalGuidesCmper, 8);
    const std::vector<uint8_t> verticalGuides = OtherBytes(kGuidePositionsTag, kVerticalGuidesCmper, 8);
    ASSERT_FALSE(horizontalGuides.empty());
    ASSERT_FALSE(verticalGuides.empty());

    // Both runs of the script start from the score as saved here.
    const std::string original = Save("original.stv");
    ASSERT_TRUE(Reopen(original));
    ASSERT_TRUE(Paint());
    RECT before{};
    ASSERT_TRUE(ForteRect(&before));
    // The middle of the drawn "f". The run on the X screen uses this same point again.
    const POINT grab{(before.left + before.right) / 2, (before.top + before.bottom) / 2};
    const std::vector<uint32_t> bare = Picture();
    ASSERT_TRUE(WritePng("selection-drag-before.png"));
    // Counted after the reopening and just before the script, so that placing the "f" is not part
    // of the difference.
    const int32_t steps = HistorySize();

    // The script, queued: the pointer comes over the f, the button goes
    // down there, two moves of 10 pixels, the button comes up.
    SendMessageA(view, WM_MOUSEMOVE, 0, MAKELPARAM(grab.x, grab.y));
    ASSERT_TRUE(GetPickHoverFlag()) << "the expression tool took the pointer over its f";
    // The moves and the release are posted before the press is sent. The drag is followed inside
    // SendMouseDown, which finds them waiting in the queue; posted after that call they would come
    // too late.
    PostMessageA(view, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(grab.x + kDragPixels / 2, grab.y));
    PostMessageA(view, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(grab.x + kDragPixels, grab.y));
    PostMessageA(view, WM_LBUTTONUP, 0, MAKELPARAM(grab.x + kDragPixels, grab.y));
    TM_MOUSECLICK_DATA press;
    press.window = view;
    press.x = grab.x;
    press.y = grab.y;
    EXPECT_TRUE(ToolTable::FindTool(STID_Selection)->SendMouseDown(press));
    Pump();
    EXPECT_EQ(HistorySize(), steps + 1) << "one undo step";
    // An edit left open by the drag would still be on this stack.
    EXPECT_EQ(UndoNestingStack.GetCount(), 0);
    const int64_t moved = FortePlace();
    EXPECT_NE(moved, placed) << "the f moved";
    EXPECT_EQ(GetItemToolWord(), 0);

    // The page changes only around the f: where it was and where it went.
    ASSERT_TRUE(Paint());
    RECT after{};
    ASSERT_TRUE(ForteRect(&after));
    // Two pixels of play either way, 18 to 22, for rounding between pixels and stored units.
    EXPECT_GE(after.left - before.left, kDragPixels - 2);
    EXPECT_LE(after.left - before.left, kDragPixels + 2);
    ASSERT_TRUE(WritePng("selection-drag-after.png"));
    const std::vector<uint32_t> painted = Picture();
    // Widens the area that covers both places of the "f". An "f" from 400 to 412 that moves to 420
    // to 432 may change pixels from 376 to 456.
    constexpr int kMargin = 24;
    const RECT around{std::min(before.left, after.left) - kMargin, std::min(before.top, after.top) - kMargin,
                      std::max(before.right, after.right) + kMargin, std::max(before.bottom, after.bottom) + kMargin};
    int changed = 0;
    int changedAway = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            if (bare[size_t(y) * kWidth + size_t(x)] != painted[size_t(y) * kWidth + size_t(x)]) {
                ++changed;
                if (x < around.left || x > around.right || y < around.top || y > around.bottom)
                    ++changedAway;
            }
    // Without this a page that was not painted anew would pass, since it has no changes away from
    // the item either.
    EXPECT_GT(changed, 0);
    EXPECT_EQ(changedAway, 0) << "pixels changed away from the item";

    // Saved and reopened: the new offset, and the guides byte for byte.
    const std::string headless = Save("headless.stv");
    const std::vector<char> headlessBytes = FileBytes(headless);
    ASSERT_FALSE(headlessBytes.empty());
    {
        ASSERT_TRUE(Reopen(headless));
        EXPECT_EQ(FortePlace(), moved) << "the new offset";
        EXPECT_EQ(OtherBytes(kGuidePositionsTag, kHorizontalGuidesCmper, 8), horizontalGuides);
        EXPECT_EQ(OtherBytes(kGuidePositionsTag, kVerticalGuidesCmper, 8), verticalGuides);
        // Empties the guide lists in memory, so that the heads checked below were rebuilt from the
        // file.
        grid.SetDefaults();
        LoadDocumentOptions();
        ASSERT_NE(grid.GetGuideList(kGuideHorizontal).head, nullptr);
        // The guide at 700 heads the list although 4608 was added first; the same holds for 99 and
        // 12345.
        EXPECT_EQ(grid.GetGuideList(kGuideHorizontal).head->position, 700);
        ASSERT_NE(grid.GetGuideList(kGuideVertical).head, nullptr);
        EXPECT_EQ(grid.GetGuideList(kGuideVertical).head->position, 99);
    }

    // The same script on an X server, from the reopened score.
    if (!stvtest::OnPath("Xvfb") || !stvtest::OnPath("xdotool"))
        GTEST_SKIP() << "Xvfb and xdotool are needed (scripts/deps installs them)";
    // From the score as it was before the drag.
    ASSERT_TRUE(Reopen(original));
    EXPECT_EQ(FortePlace(), placed);
    ASSERT_TRUE(Paint());
    RECT again{};
    ASSERT_TRUE(ForteRect(&again));
    // The "f" is drawn where it was in the first run, so the grab point worked out there still
    // lies on it.
    EXPECT_EQ(again.left, before.left);
    // A new starting count, because the score was opened again after the first one was taken.
    const int32_t screenSteps = HistorySize();

    stvtest::XvfbServer server;
    ASSERT_TRUE(server.Start("1280x1024x24", kScreenWaitMs)) << "Xvfb did not start";
    const std::string display = server.Display();
    // Both variables must be set before StvStartScreen, so that the screen starts on this server
    // and not headless.
    ScopedEnvironment onDisplay("DISPLAY", display);
    ScopedEnvironment real("STV_HEADLESS", "0");
    StvScreen* screen = StvStartScreen();
    if (!screen || screen->Kind() != StvScreenKind::X11)
        GTEST_SKIP() << "this process started its screen headless already";
    // Local objects end in reverse order: the screen stops first, then the two environment
    // settings end, and the server object goes last. Declared before the server, this object would
    // stop the screen after its server had gone.
    struct StopScreen {
        ~StopScreen() { StvStopScreen(); }
    } stop;
    // Frame and view share the same corner and size, so a point in the view is also the point in
    // the frame's X window that xdotool is given.
    MoveWindow(musicFrame, 0, 0, kWidth, kHeight, FALSE);
    MoveWindow(view, 0, 0, kWidth, kHeight, FALSE);
    ShowWindow(musicFrame, SW_SHOW);
    ShowWindow(view, SW_SHOW);
    StvUpdateScreen();
    // Asked for after the windows are shown and the screen is updated; 0 means that the frame has
    // no X window.
    const unsigned long windowId = StvScreenWindowId(musicFrame);
    ASSERT_NE(windowId, 0u);
    std::vector<std::string> env =
        stvtest::EnvironmentWithout({"DISPLAY="});
    // The inherited DISPLAY was taken out above, so the child process finds one entry, that of the
    // test's server.
    env.push_back("DISPLAY=" + display);
    const std::string id = std::to_string(windowId);
    // Runs the screen's input until the condition holds (within the limit).
    auto until = [&](auto holds) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kScreenWaitMs);
        while (std::chrono::steady_clock::now() < deadline) {
            // Each round takes in the X events, dispatches the messages and updates the screen
            // before it tests the condition, so the condition sees the result of the input just
            // received.
            screen->ProcessEvents();
            Pump();
            StvUpdateScreen();
            if (holds())
                return true;
            // Sleeps until the X connection has something to read, but for 20 ms at most, so a
            // condition that changes without an X event is noticed too.
            pollfd wait{screen->EventDescriptor(), POLLIN, 0};
            poll(&wait, 1, 20);
        }
        return false;
    };
    // The queued run may have left the flag set, and the wait below would then end before the
    // pointer had moved.
    SetPickHoverFlag(false);
    RunXdotool({"mousemove", "--window", id, std::to_string(grab.x), std::to_string(grab.y)}, env, folder);
    ASSERT_TRUE(until([] { return GetPickHoverFlag(); })) << "the pointer never came over the f";
    // The drag waits for the release that the server sends.
    SetModalTrackingWaitsForInput(true);
    // One command holds the press, two moves of 10 pixels and the release, like the queued script.
    // The moves are relative to the pointer, which the command above put on the "f".
    RunXdotool({"mousedown", "1", "mousemove_relative", "--", std::to_string(kDragPixels / 2), "0",
                "mousemove_relative", "--", std::to_string(kDragPixels / 2), "0", "mouseup", "1"},
               env, folder);
    EXPECT_TRUE(until([&] { return HistorySize() == screenSteps + 1; })) << "the drag on the screen made no step";
    // Back to the mode of the queued run, in which tracking does not wait for the server.
    SetModalTrackingWaitsForInput(false);
    EXPECT_EQ(FortePlace(), moved) << "the same place as the queued script";
    EXPECT_EQ(UndoNestingStack.GetCount(), 0);
    const std::vector<char> screenBytes = FileBytes(Save("screen.stv"));
    // Both runs start from original.stv and save through the same function with the same text. The
    // queued bytes are known not to be empty, so two unreadable files cannot pass as equal.
    EXPECT_EQ(screenBytes, headlessBytes) << "the same record bytes as the queued script";

    // The screen shows the moved f as the queued run painted it: around the
    // item, at most 1 % of the pixels far apart.
    ASSERT_TRUE(Paint());
    StvScreenImage shown;
    // Starts as "everything differs", so that the message is right even when no capture succeeds.
    double share = 1.0;
    // Compares the three low bytes one by one and ignores the top one. A difference of 64 still
    // passes: 0x000000 and 0x404040 are near, 0x000000 and 0x410000 are far apart.
    const auto farApart = [](uint32_t a, uint32_t b) {
        for (int shift : {0, 8, 16}) {
            const int d = int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF);
            if (d > 64 || d < -64)
                return true;
        }
        return false;
    };
    // The window is captured again in each round, because the painted page may reach the X server
    // a little later.
    EXPECT_TRUE(until([&] {
        if (!StvCaptureXWindow(display.c_str(), windowId, &shown))
            return false;
        int far = 0;
        int seen = 0;
        for (int y = std::max<int>(0, around.top); y <= std::min<int>(kHeight - 1, around.bottom); ++y)
            for (int x = std::max<int>(0, around.left); x <= std::min<int>(kWidth - 1, around.right); ++x) {
                // A capture that does not cover the whole area is no result; the next round tries
                // again.
                if (x >= shown.width || y >= shown.height)
                    return false;
                ++seen;
                far += farApart(shown.At(x, y), painted[size_t(y) * kWidth + size_t(x)]) ? 1 : 0;
            }
        // In an area of 6000 pixels up to 60 may be far apart. An area with no pixels counts as
        // 1.0 and so cannot pass.
        share = seen > 0 ? double(far) / double(seen) : 1.0;
        return share <= 0.01;
    })) << "far apart around the f: " << share;
    // The windows are hidden while the screen still runs; it stops when this body ends.
    ShowWindow(musicFrame, SW_HIDE);
    StvUpdateScreen();
}

}  // namespace selection_drag_on_screen_test
