// The tuplet tool's own handlers behind its procedure, on a document of our
// own with one triplet drawn: a click selects the tuplet's handle and a drag
// moves the number (the bracket with it) in one undo step, arrow keys nudge by one unit,
// the delete paths drop the tuplet and the entry's tuplet flag, the tool
// menu's commands are taken, and the context menu deletes.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "simple_entry_document.h"
#include "stv/pagetools/tuplet_editing.h"
#include "stv/tools/tool_messages.h"
#include "stv/tools/tuplet_tool_handlers.h"
#include "stv/tools/tuplet_tool_proc.h"
#include "velmar/db/record_access_entry.h"
#include "velmar/db/record_access_undo.h"
#include "velmar/db/undo_transaction.h"
#include "velmar/records/entryrec.h"
#include "velmar/entrydraw/entry_tuplets.h"
#include "velmar/view/handle_size.h"
#include "velmar/layout/tuplet_def.h"
#include "velmar/reports/item_ref.h"
#include "velmar/reports/page_reports.h"
#include "velmar/reports/tuplet_report.h"
#include "velmar/util/tool_key_messages.h"
#include "win32/windows.h"

namespace tuplet_tool_handlers_test {

namespace {

// Supplies a stored triplet and, instead of a real drawing, a hand-made report of where it was
// drawn. Clicks find the tuplet through the tracker list, while tests that address it directly
// wrap the copy kept in report.
class TupletHandlers : public SimpleEntryDocument {
protected:
    void SetUp() override
    {
        SimpleEntryDocument::SetUp();
        // Building the score must not leave undo steps behind, since the tests compare the history
        // size before and after one operation.
        UndoRecordingState = kUndoRecordingOff;
        StoreScoreLayer(kStaff, 1, {{512, {{0}}}, {512, {{2}}}, {512, {{4}}}, {2048, {{2}}}});
        TGRAF frame;
        ASSERT_TRUE(LoadLayerFrameForEdit(frame, kStaff, 1, 0));
        entry = frame.GetEntry(0)->entryNumber;
        TupletDef def;
        def.tupNum = 3;
        def.tupSymDur = 512;
        def.refNum = 2;
        def.refDur = 512;
        // Added to the default flag word, not assigned, so the other default bits stay. Tests that
        // expect tupOffX to change depend on this bit.
        def.flag |= 0x0080;  // the tuplet may move across
        ASSERT_EQ(def.CreateForEntry(entry), 0);
        ENTRYREC record;
        ASSERT_TRUE(LoadEntry(entry, &record));
        record.flags |= kEntryStartsTuplet;
        ASSERT_TRUE(SaveEntry(&record));
        UndoRecordingState = kUndoRecordingOn;
        GetDocumentList().ClearAllUndoHistories();
        // The tuplet as its drawing reported it: over the first three notes.
        Tuplet_Object drawn(kStaff, entry, kStaff, entry);
        drawn.tupletIndex = 0;
        // The rectangle is in 64ths of a page unit: 100 to 220 across and -250 to -280 down, so
        // its middle is at 160, -265.
        drawn.SetBoundsFromFixedRect(ERECT(100 * 64, -250 * 64, 220 * 64, -280 * 64));
        GetTrackerAuxList().Clear();
        // The list is shared by the whole program, so it is cleared first and holds exactly this
        // one report during a test.
        GetTrackerAuxList().tuplets.push_back(drawn);
        report = drawn;
        GetTupletToolGlobals() = TupletToolGlobals();
        InstallTupletToolHandlers();
        StvClearPopupMenuScript();
    }
    void TearDown() override
    {
        // An answer that a failed test queued but never used would otherwise be taken by the next
        // test's menu.
        StvClearPopupMenuScript();
        GetTrackerAuxList().Clear();
        GetTupletToolGlobals().selection.Clear(false);
        // An empty handler set undoes InstallTupletToolHandlers(), so the tool procedure no longer
        // reaches these handlers after the fixture.
        SetTupletToolHandlers(TupletToolHandlers{});
        SimpleEntryDocument::TearDown();
    }
    // The middle of the drawn tuplet on the screen.
    POINT Middle() const
    {
        const RECT r = DeviceRect();
        return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    // Converts the report's corners from 64ths to device units. The page's vertical axis runs
    // against the screen's, so min and max put the edges in order; Middle() would work without
    // that, but a RECT should have left before right and top before bottom.
    RECT DeviceRect() const
    {
        const ERECT e = report.GetRect();
        const int32_t x1 = HandleVvpu64ToDevX(e.left);
        const int32_t x2 = HandleVvpu64ToDevX(e.right);
        const int32_t y1 = HandleVvpu64ToDevY(e.top);
        const int32_t y2 = HandleVvpu64ToDevY(e.bottom);
        return RECT{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
    }
    // Fills in only the window and the point; the remaining fields keep their defaults.
    TM_MOUSECLICK_DATA Click(POINT p) const
    {
        TM_MOUSECLICK_DATA click;
        click.window = view;
        click.x = p.x;
        click.y = p.y;
        return click;
    }
    // Counts the transactions by following their numbers from 0 until 0 comes back. Tests compare
    // two counts, so one operation must add exactly 1.
    static int32_t HistorySize()
    {
        int32_t count = 0;
        for (uint32_t n = GetNextUndoTransactionNumber(0, 0); n != 0; n = GetNextUndoTransactionNumber(n, 0))
            ++count;
        return count;
    }
    // Reads the tuplet at index 0 from the document again, so a difference between two calls shows
    // only what was saved in between.
    TupletDef Stored() const
    {
        TupletDef def;
        EXPECT_TRUE(def.Load(entry, 0, nullptr));
        return def;
    }

    int32_t entry = 0;
    Tuplet_Object report;
};

TEST_F(TupletHandlers, AClickSelectsTheTupletAndADragMovesItsNumberOffsetInOneUndoStep)
{
    const TupletDef before = Stored();
    const POINT at = Middle();
    // The moves and the release are posted before the mouse-down is sent, because the handler
    // completes the whole drag before it returns and takes these messages from the queue. The
    // positions are absolute: the second move ends at 12, -8 from the start and does not add to
    // the first.
    PostMessageA(view, WM_MOUSEMOVE, 0, MAKELPARAM(at.x + 6, at.y - 4));
    PostMessageA(view, WM_MOUSEMOVE, 0, MAKELPARAM(at.x + 12, at.y - 8));
    PostMessageA(view, WM_LBUTTONUP, 0, MAKELPARAM(at.x + 12, at.y - 8));
    const int32_t steps = HistorySize();
    TM_MOUSECLICK_DATA click = Click(at);
    EXPECT_TRUE(TupletToolProc(kToolMsgMouseDown, reinterpret_cast<LPARAM>(&click)));
    SelectionList& list = GetTupletToolGlobals().selection;
    // Six handles per tuplet; known only by its report, the parts stay hidden.
    ASSERT_EQ(list.GetCount(), kTupletHandlesPerTuplet);
    for (int32_t k = 1; k < kTupletHandlesPerTuplet; ++k) {
        EXPECT_TRUE(list.GetAt(k)->locked) << k;
    }
    EXPECT_TRUE(list.GetAt(0)->marked);
    EXPECT_EQ(list.GetAt(0)->itemKind, kTupletHandleKind);
    EXPECT_EQ(GetSelectedTupletWord(*list.GetAt(0)), 0) << "the tuplet index";
    EXPECT_EQ(GetTupletToolGlobals().currentEntry, entry);
    const TupletDef after = Stored();
    EXPECT_EQ(after.tupOffX - before.tupOffX, 12) << "one device unit per VVPU";
    // The pointer went from at.y to at.y - 8, and the offset grows by 8, because screen y counts
    // down and page y counts up.
    EXPECT_EQ(after.tupOffY - before.tupOffY, 8) << "up on the screen is up on the page";
    // The bracket follows the number's offset; its own offset stays, or it
    // would move twice as far as the number.
    EXPECT_EQ(after.brackOffX, before.brackOffX);
    EXPECT_EQ(after.brackOffY, before.brackOffY);
    EXPECT_EQ(HistorySize(), steps + 1);
    // The drag must leave the tool ready for the next message.
    EXPECT_FALSE(GetTupletToolGlobals().busy);

    // A click beside every tuplet, over no staff, only unmarks.
    TM_MOUSECLICK_DATA away = Click(POINT{at.x + 500, at.y + 300});
    // The click is taken although it hits nothing. The handles stay in the list and only lose
    // their marks, which is why GetAt(0) can still be read.
    EXPECT_TRUE(TupletToolProc(kToolMsgMouseDown, reinterpret_cast<LPARAM>(&away)));
    EXPECT_FALSE(list.GetAt(0)->marked);
}

TEST_F(TupletHandlers, ArrowKeysNudgeTheMarkedTupletsByOneUnitEach)
{
    ITEMREF ref(report);
    // Selects the tuplet of the report without a mouse click. The arrow keys act on marked
    // handles, so this has to come first.
    ASSERT_TRUE(TupletToolProc(kTupletMsgEditItem, reinterpret_cast<LPARAM>(&ref)));
    const struct {
        uint32_t key;
        int dx;
        int dy;
    } cases[] = {{0x10025, -1, 0}, {0x10026, 0, 1}, {0x10027, 1, 0}, {0x10028, 0, -1}};
    for (const auto& c : cases) {
        // Taken anew in each round, because the offsets still hold the moves of the keys before.
        const TupletDef before = Stored();
        const int32_t steps = HistorySize();
        TM_KEYDOWN_DATA key;
        key.window = view;
        key.keyCode = c.key;
        EXPECT_TRUE(TupletToolProc(kToolMsgKeyDown, reinterpret_cast<LPARAM>(&key))) << c.key;
        const TupletDef after = Stored();
        EXPECT_EQ(after.tupOffX - before.tupOffX, c.dx) << c.key;
        EXPECT_EQ(after.tupOffY - before.tupOffY, c.dy) << c.key;
        EXPECT_EQ(HistorySize(), steps + 1) << c.key;
    }
    TM_KEYDOWN_DATA letter;
    // A plain character lacks the added 0x10000 and is not taken, so the procedure returns false.
    letter.keyCode = 'a';
    EXPECT_FALSE(TupletToolProc(kToolMsgKeyDown, reinterpret_cast<LPARAM>(&letter)));
}

TEST_F(TupletHandlers, BackspaceResetsTheMarkedTupletAndEnterOpensItsDialog)
{
    TupletDef moved = Stored();
    // Any value away from the default would do; without it the check after Backspace could pass
    // with nothing reset.
    moved.tupOffY = 400;
    ASSERT_TRUE(moved.Save(entry, 0, true, 0));
    ITEMREF ref(report);
    ASSERT_TRUE(TupletToolProc(kTupletMsgEditItem, reinterpret_cast<LPARAM>(&ref)));
    TM_KEYDOWN_DATA key;
    key.window = view;
    key.keyCode = 0x10008;
    EXPECT_TRUE(TupletToolProc(kToolMsgKeyDown, reinterpret_cast<LPARAM>(&key)));
    EXPECT_EQ(Stored().tupOffY, DefaultTupletDef.tupOffY);
    EXPECT_EQ(Stored().tupNum, 3);

    // Static, so the lambda can count in it without a capture and still be passed as a plain
    // function. It is set to 0 separately, since a static is initialised only once even if the
    // test is repeated.
    static int asked = 0;
    asked = 0;
    SetTupletEditDialogRunner([](TupletDef*, bool*) {
        ++asked;
        return false;
    });
    const TupletDef before = Stored();
    const int32_t steps = HistorySize();
    key.keyCode = 0x1000D;
    // Enter counts as handled even when the dialog is cancelled. The call returns true, while the
    // definition and the history stay the same.
    EXPECT_TRUE(TupletToolProc(kToolMsgKeyDown, reinterpret_cast<LPARAM>(&key)));
    SetTupletEditDialogRunner(nullptr);
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(Stored() == before);
    EXPECT_EQ(HistorySize(), steps);
}

TEST_F(TupletHandlers, DeletingTheItemDropsTheTupletAndTheEntrysTupletFlag)
{
    ITEMREF ref(report);
    // The deletion goes by the report alone; nothing is selected beforehand. It must remove the
    // definition, clear the entry's flag and leave no handles of the deleted tuplet.
    EXPECT_TRUE(TupletToolProc(kTupletMsgItemDelete, reinterpret_cast<LPARAM>(&ref)));
    EXPECT_FALSE(TupletExists(entry, 0));
    ENTRYREC record;
    ASSERT_TRUE(LoadEntry(entry, &record));
    EXPECT_FALSE(record.flags & kEntryStartsTuplet);
    EXPECT_EQ(GetTupletToolGlobals().selection.GetCount(), 0);
    EXPECT_FALSE(DeleteTuplet(uint32_t(entry), 0, 0, 0)) << "nothing left to delete";
}

TEST_F(TupletHandlers, TheContextMenuDeletesTheSelectedTuplet)
{
    ITEMREF ref(report);
    // The answer is queued before the menu opens, and the menu returns it in place of a user's
    // choice.
    StvPushPopupMenuAnswer(kTupletMenuDelete);
    TM_ITEM_CONTEXTMENU_DISPLAY_DATA display;
    display.item = ref;
    display.window = view;
    // Showing the menu only fills in chosenCommand. The deletion happens with the second message,
    // which carries that command back together with the same item.
    ASSERT_TRUE(TupletToolProc(kToolMsgItemContextMenuDisplay, reinterpret_cast<LPARAM>(&display)));
    EXPECT_EQ(display.chosenCommand, kTupletMenuDelete);
    TM_ITEM_CONTEXTMENU_COMMAND_DATA command;
    command.item = ref;
    command.command = display.chosenCommand;
    EXPECT_TRUE(TupletToolProc(kToolMsgItemContextMenuCommand, reinterpret_cast<LPARAM>(&command)));
    EXPECT_FALSE(TupletExists(entry, 0));
    // Without an answer the menu chooses nothing.
    EXPECT_EQ(StvPopupMenuLogCount(), 1);
}

TEST_F(TupletHandlers, TheToolMenuTakesItsThreeTupletCommandsAndActivationClearsTheSelection)
{
    // The range reaches one past each end: 53121 and 53125 must be refused, the three between them
    // taken.
    for (int32_t command : {53121, 53122, 53123, 53124, 53125}) {
        TM_MENU_DATA menu;
        menu.command = command;
        EXPECT_EQ(TupletToolProc(kToolMsgMenuCommand, reinterpret_cast<LPARAM>(&menu)),
                  command >= 53122 && command <= 53124)
            << command;
    }
    ITEMREF ref(report);
    ASSERT_TRUE(TupletToolProc(kTupletMsgEditItem, reinterpret_cast<LPARAM>(&ref)));
    // Makes sure there is something to clear, or the zero after activation would prove nothing.
    ASSERT_EQ(GetTupletToolGlobals().selection.GetCount(), kTupletHandlesPerTuplet);
    EXPECT_TRUE(TupletToolProc(kToolMsgActivate, 0));
    EXPECT_EQ(GetTupletToolGlobals().selection.GetCount(), 0);
    EXPECT_EQ(GetTupletToolGlobals().currentEntry, 0);
}

TEST_F(TupletHandlers, AnItemDragMovesTheTupletOfTheReportAndAZeroStepDoesNothing)
{
    ITEMREF ref(report);
    TM_ITEM_DRAG_BEGIN_DATA begin;
    begin.item = ref;
    // An item drag runs as begin, any number of steps, then end. Begin hands out the strategy, and
    // the later messages have to carry the same one.
    ASSERT_TRUE(TupletToolProc(kToolMsgItemDragBegin, reinterpret_cast<LPARAM>(&begin)));
    ASSERT_NE(begin.dragStrategy, nullptr);
    const TupletDef before = Stored();
    TM_ITEM_DRAG_DATA step;
    step.item = ref;
    step.dragStrategy = begin.dragStrategy;
    step.deltaX = 0;
    step.deltaY = 0;
    // A step without movement reports false, and the drag stays open for the next step.
    EXPECT_FALSE(TupletToolProc(kToolMsgItemDrag, reinterpret_cast<LPARAM>(&step)));
    step.deltaX = -5;
    // deltaY counts down the screen, so 3 lowers tupOffY by 3, while deltaX keeps its sign.
    step.deltaY = 3;
    EXPECT_TRUE(TupletToolProc(kToolMsgItemDrag, reinterpret_cast<LPARAM>(&step)));
    TM_ITEM_DRAG_END_DATA end;
    end.item = ref;
    end.dragStrategy = begin.dragStrategy;
    EXPECT_TRUE(TupletToolProc(kToolMsgItemDragEnd, reinterpret_cast<LPARAM>(&end)));
    const TupletDef after = Stored();
    EXPECT_EQ(after.tupOffX - before.tupOffX, -5);
    EXPECT_EQ(after.tupOffY - before.tupOffY, -3);
}

// What the drawing of the triplet reports: a bracket over the three notes
// with its number in the middle.
TupletDrawInfo DrawnTriplet(int32_t entry, int32_t shape = kTupletShapeBracket)
{
    TupletDrawInfo drawn;
    drawn.tupletIndex = 0;
    drawn.firstEntryNumber = entry;
    drawn.lastEntryNumber = entry;
    drawn.staff = 1;
    drawn.measure = 1;
    drawn.shape = shape;
    // Both hooks hang 12 below their corners: -250 to -262 on the left and -240 to -252 on the
    // right. The corners differ by 10, so the bracket slopes. The number sits halfway between
    // them, at (100 + 220) / 2 = 160 and (-250 - 240) / 2 = -245.
    drawn.bracket.leftHook = TupletPoint{100, -262};
    drawn.bracket.leftCorner = TupletPoint{100, -250};
    drawn.bracket.rightCorner = TupletPoint{220, -240};
    drawn.bracket.rightHook = TupletPoint{220, -252};
    drawn.numberX = 160;
    drawn.numberY = -245;
    drawn.reportReference = 77;
    return drawn;
}

TEST_F(TupletHandlers, ADrawnTupletGetsSixHandlesOnItsNumberBracketSlopeAndHooks)
{
    BuildTupletHandles(DrawnTriplet(entry));
    SelectionList& list = GetTupletToolGlobals().selection;
    ASSERT_EQ(list.GetCount(), kTupletHandlesPerTuplet);
    const int32_t w = GetHandleWidth();
    const int32_t h = GetHandleHeight();
    // x and y are page units, offsetX and offsetY device units. The offsets are therefore added
    // only after the page point has been converted.
    struct Place {
        int32_t x, y, offsetX, offsetY;
    };
    // In the order of the handle kinds. The first two share the number's point and are set apart
    // by one handle height: with h = 6 they lie 9 and 3 below it. The bracket and slope handles
    // are moved inwards from their corners by one handle width, and the hook handles sit exactly
    // on the hook ends.
    const Place places[kTupletHandlesPerTuplet] = {
        {160, -245, 0, 3 * h / 2}, {160, -245, 0, h / 2}, {100, -250, w, 0},
        {220, -240, -w, 0},        {100, -262, 0, 0},     {220, -252, 0, 0},
    };
    for (int32_t k = 0; k < kTupletHandlesPerTuplet; ++k) {
        const SELECTIONS* item = list.GetAt(k);
        EXPECT_EQ(item->itemKind, kTupletHandleKind);
        // The kind equals the position in the list for a single tuplet, which lets the other tests
        // pick a handle with GetAt(kTupletHandleSlope) and the like.
        EXPECT_EQ(item->extraKeyWords[1], k) << "the handle kind";
        EXPECT_EQ(item->GetKey(), uint32_t(entry));
        EXPECT_FALSE(item->locked) << k;
        EXPECT_EQ(item->pagePoint.x, places[k].x) << k;
        EXPECT_EQ(item->point.x, HandleVvpuToDevX(places[k].x) + places[k].offsetX) << k;
        EXPECT_EQ(item->point.y, HandleVvpuToDevY(places[k].y) + places[k].offsetY) << k;
        EXPECT_TRUE(TupletHandleHasGeometry(*item));
        EXPECT_EQ(GetTupletHandleMeasure(*item), 1);
    }
    EXPECT_EQ(list.GetAt(0)->handleKind, kHandleSquare);
    EXPECT_EQ(list.GetAt(1)->handleKind, kHandleDiamond);
    // Drawn again, the handles are refreshed in place and keep their marks.
    list.GetAt(3)->marked = true;
    BuildTupletHandles(DrawnTriplet(entry));
    // A second build that added instead of refreshing would give twelve handles here.
    EXPECT_EQ(list.GetCount(), kTupletHandlesPerTuplet);
    EXPECT_TRUE(list.GetAt(3)->marked);
}

TEST_F(TupletHandlers, ATupletDrawnWithoutABracketHasOnlyItsWholeTupletHandleSelectable)
{
    // The same measurements with no bracket shape. All six handles are still made, so the
    // positions in the list keep their meaning, but the five after the first are hidden and
    // locked.
    BuildTupletHandles(DrawnTriplet(entry, kTupletShapeNone));
    SelectionList& list = GetTupletToolGlobals().selection;
    ASSERT_EQ(list.GetCount(), kTupletHandlesPerTuplet);
    EXPECT_FALSE(list.GetAt(0)->locked);
    EXPECT_EQ(list.GetAt(0)->pagePoint.x, 160) << "on the number without a bracket";
    for (int32_t k = 1; k < kTupletHandlesPerTuplet; ++k) {
        EXPECT_TRUE(list.GetAt(k)->locked) << k;
        EXPECT_EQ(list.GetAt(k)->handleKind, kHandleHidden) << k;
    }
    list.MarkAll(true);
    EXPECT_EQ(list.GetSelectionCount(kTupletHandleKind, true), 1) << "select-all passes the hidden ones";
}

TEST_F(TupletHandlers, HandlesAreRebuiltOnlyWhileTheToolRedrawsItsEntryInHandleMode)
{
    // A drawing the tool did not ask for must neither add handles nor register a display key.
    TupletDrawn(DrawnTriplet(entry));
    EXPECT_EQ(GetTupletToolGlobals().selection.GetCount(), 0) << "an ordinary drawing leaves the list";
    EXPECT_EQ(LookupTupletDisplayKey(entry, 0), 0u);
    // Handles of another entry go before a redraw of this one.
    BuildTupletHandles(DrawnTriplet(entry + 1));
    ASSERT_EQ(GetTupletToolGlobals().selection.GetCount(), kTupletHandlesPerTuplet);
    // The redraw of this entry first drops the handles built for entry + 1, and no new ones are in
    // the list when it returns.
    RedrawTupletCell(entry, 1, 1, kTupletHandleMode, false);
    EXPECT_EQ(GetTupletToolGlobals().selection.GetCount(), 0);
    EXPECT_EQ(LookupTupletDisplayKey(entry, int16_t(0x8000)), 0u);
}

TEST_F(TupletHandlers, EachPartHandleMovesItsOwnWordsOfTheDefinition)
{
    // expect turns the definition before the move into the one wanted after it. The whole
    // definitions are compared, so a part that also changed some other word would fail.
    struct Case {
        int16_t kind;
        TupletDef (*expect)(TupletDef);
    };
    const Case cases[] = {
        {kTupletHandleNumber,
         [](TupletDef d) {
             // The bracket follows the number's offset, so its own offset takes the opposite
             // amount: +3 and -3 across, +4 and -4 up. The number moves and the bracket stays
             // where it was.
             d.tupOffX += 3, d.brackOffX -= 3, d.tupOffY += 4, d.brackOffY -= 4;
             return d;
         }},
        {kTupletHandleBracket,
         [](TupletDef d) {
             // Only the bracket's own offset changes, so the number does not move.
             d.brackOffX += 3, d.brackOffY += 4;
             return d;
         }},
        {kTupletHandleSlope,
         [](TupletDef d) {
             // The bracket turns about its middle: the right end rises by 4 and the left end sinks
             // by 4, so the slope grows by 8. The 3 across has no effect on this handle.
             d.slope += 8, d.brackOffY -= 4;
             return d;
         }},
        {kTupletHandleLeftHook,
         [](TupletDef d) {
             // Across, only the dragged hook's side is extended. Up and down, both hooks change by
             // the same 4, so their difference in length is kept.
             d.leftHookExt += 3, d.leftHookLen += 4, d.rightHookLen += 4;
             return d;
         }},
        {kTupletHandleRightHook,
         [](TupletDef d) {
             d.rightHookExt += 3, d.rightHookLen += 4, d.leftHookLen += 4;
             return d;
         }},
    };
    TupletDef allowed = Stored();
    allowed.flag |= 0x0080;  // the parts may move across
    ASSERT_TRUE(allowed.Save(entry, 0, true, 0));
    SelectionList& list = GetTupletToolGlobals().selection;
    for (const Case& c : cases) {
        // The move before has shifted the handles, so they are built anew from the drawn
        // positions. Afterwards exactly one is marked, because MoveTupletPart() acts on the marked
        // handle.
        list.Clear(false);
        BuildTupletHandles(DrawnTriplet(entry));
        list.UnmarkAll();
        list.GetAt(c.kind)->marked = true;
        const TupletDef before = Stored();
        // A copy of the point, since the move changes the handle in the list.
        const POINT slopeBefore = list.GetAt(kTupletHandleSlope)->pagePoint;
        EXPECT_TRUE(MoveTupletPart(3, 4)) << c.kind;
        EXPECT_TRUE(Stored() == c.expect(before)) << c.kind;
        if (c.kind == kTupletHandleSlope) {
            // The handles follow without a new drawing: the slope handle goes up by 4, and the
            // bracket handle at the other end goes from -250 to -254.
            EXPECT_EQ(list.GetAt(kTupletHandleSlope)->pagePoint.y, slopeBefore.y + 4);
            EXPECT_EQ(list.GetAt(kTupletHandleBracket)->pagePoint.y, -250 - 4);
        }
    }
    // Without the flag the parts move only up and down.
    allowed.flag &= uint16_t(~0x0080);
    ASSERT_TRUE(allowed.Save(entry, 0, true, 0));
    list.Clear(false);
    BuildTupletHandles(DrawnTriplet(entry));
    list.GetAt(kTupletHandleBracket)->marked = true;
    const TupletDef before = Stored();
    // The 3 across is dropped and the 4 up is kept, and the call still reports a change.
    EXPECT_TRUE(MoveTupletPart(3, 4));
    EXPECT_EQ(Stored().brackOffX, before.brackOffX);
    EXPECT_EQ(Stored().brackOffY, before.brackOffY + 4);
    EXPECT_FALSE(MoveTupletPart(0, 0)) << "no movement, no change";
}

TEST_F(TupletHandlers, AnArrowKeyOnAMarkedPartHandleNudgesThatPartInOneUndoStep)
{
    BuildTupletHandles(DrawnTriplet(entry));
    SelectionList& list = GetTupletToolGlobals().selection;
    // With a part handle marked, the arrow key goes to that part and not to the whole tuplet as it
    // does after a selection by report.
    list.GetAt(kTupletHandleLeftHook)->marked = true;
    const TupletDef before = Stored();
    const int32_t steps = HistorySize();
    TM_KEYDOWN_DATA key;
    key.window = view;
    key.keyCode = 0x10026;  // up
    EXPECT_TRUE(TupletToolProc(kToolMsgKeyDown, reinterpret_cast<LPARAM>(&key)));
    // One unit up lengthens the hook by 1, the same direction as in a part move with a positive
    // second value.
    EXPECT_EQ(Stored().leftHookLen, before.leftHookLen + 1);
    EXPECT_EQ(Stored().tupOffY, before.tupOffY) << "the number stays";
    EXPECT_EQ(HistorySize(), steps + 1);
}

TEST_F(TupletHandlers, ArrowsMoveATupletWithoutTheHorizontalFlagOnlyVertically)
{
    TupletDef fixed = Stored();
    // Clears only the bit that allows movement across; the rest of the flag word stays as SetUp
    // stored it.
    fixed.flag = uint16_t(fixed.flag & ~0x0080);
    ASSERT_TRUE(fixed.Save(entry, 0, true, 0));
    ITEMREF ref(report);
    ASSERT_TRUE(TupletToolProc(kTupletMsgEditItem, reinterpret_cast<LPARAM>(&ref)));
    const struct {
        uint32_t key;
        int dy;
    } cases[] = {{0x10025, 0}, {0x10027, 0}, {0x10026, 1}, {0x10028, -1}};
    for (const auto& c : cases) {
        const TupletDef before = Stored();
        TM_KEYDOWN_DATA key;
        key.window = view;
        key.keyCode = c.key;
        // Left and right are still taken as keys, though they move nothing here.
        EXPECT_TRUE(TupletToolProc(kToolMsgKeyDown, reinterpret_cast<LPARAM>(&key))) << c.key;
        EXPECT_EQ(Stored().tupOffX, before.tupOffX) << c.key;
        EXPECT_EQ(Stored().tupOffY - before.tupOffY, c.dy) << c.key;
    }
    // An item drag across moves it only up and down as well.
    TM_ITEM_DRAG_BEGIN_DATA begin;
    begin.item = ref;
    ASSERT_TRUE(TupletToolProc(kToolMsgItemDragBegin, reinterpret_cast<LPARAM>(&begin)));
    const TupletDef before = Stored();
    TM_ITEM_DRAG_DATA step;
    step.item = ref;
    step.dragStrategy = begin.dragStrategy;
    // Of this step only the vertical part counts: the 7 is ignored and -2, up on the screen, adds
    // 2 to tupOffY.
    step.deltaX = 7;
    step.deltaY = -2;
    EXPECT_TRUE(TupletToolProc(kToolMsgItemDrag, reinterpret_cast<LPARAM>(&step)));
    TM_ITEM_DRAG_END_DATA end;
    end.item = ref;
    end.dragStrategy = begin.dragStrategy;
    EXPECT_TRUE(TupletToolProc(kToolMsgItemDragEnd, reinterpret_cast<LPARAM>(&end)));
    EXPECT_EQ(Stored().tupOffX, before.tupOffX);
    EXPECT_EQ(Stored().tupOffY - before.tupOffY, 2);
}

// The last undo step's text id; 0 with none.
int32_t LastUndoText()
{
    const uint32_t last = GetLastUndoTransactionNumber();
    // With an empty history the number is 0, and no transaction is looked up for it.
    return last != 0 ? int32_t(DocUndoInfo(last).undoId) : 0;
}

TEST_F(TupletHandlers, EachTupletOperationIsOneUndoStepUnderItsOwnText)
{
    // Accepts the dialog without changing anything. Creating a tuplet must record its step even
    // so. The lambda captures nothing, which lets it serve as the runner function.
    static const auto accept = [](TupletDef*, bool* changed) {
        if (changed)
            *changed = false;
        return true;
    };
    SetTupletEditDialogRunner(accept);
    ITEMREF ref(report);
    // A failed ASSERT_TRUE in here leaves only this lambda, not the test, so the case calling it
    // would go on.
    const auto select = [&] { ASSERT_TRUE(TupletToolProc(kTupletMsgEditItem, reinterpret_cast<LPARAM>(&ref))); };
    struct Case {
        const char* what;
        int32_t text;
        std::function<void()> run;
    };
    // The order matters: create adds a second tuplet at index 1, and delete at the end removes
    // that one. Index 0, which option, drag and nudge work on, is there throughout.
    const std::vector<Case> cases = {
        {"create", 5261, [&] { EXPECT_TRUE(CreateTupletAtEntry(entry, 0, kStaff, 1)); }},
        {"option", 5262, [&] { EXPECT_TRUE(SetTupletOption(54030, entry, 0, kStaff, 1)); }},
        {"drag", 5263,
         [&] {
             select();
             const int16_t offset = Stored().tupOffY;
             TM_ITEM_DRAG_BEGIN_DATA begin;
             begin.item = ref;
             ASSERT_TRUE(TupletToolProc(kToolMsgItemDragBegin, reinterpret_cast<LPARAM>(&begin)));
             TM_ITEM_DRAG_DATA step;
             step.item = ref;
             step.dragStrategy = begin.dragStrategy;
             // Two steps within one drag, -3 and -2, must add up to 5 upwards and still make one
             // undo step, recorded for the drag as a whole.
             step.deltaY = -3;
             TupletToolProc(kToolMsgItemDrag, reinterpret_cast<LPARAM>(&step));
             step.deltaY = -2;
             TupletToolProc(kToolMsgItemDrag, reinterpret_cast<LPARAM>(&step));
             TM_ITEM_DRAG_END_DATA end;
             end.item = ref;
             end.dragStrategy = begin.dragStrategy;
             TupletToolProc(kToolMsgItemDragEnd, reinterpret_cast<LPARAM>(&end));
             EXPECT_EQ(Stored().tupOffY, offset + 5) << "both steps in the one undo step";
         }},
        {"nudge", 5265,
         [&] {
             select();
             EXPECT_TRUE(TupletHandleNudge(0x10026));
         }},
        {"delete", 5264, [&] { EXPECT_TRUE(DeleteTuplet(uint32_t(entry), 0, 1, 0)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Counted anew for each case, as the steps of the earlier cases stay in the history.
        const int32_t steps = HistorySize();
        c.run();
        EXPECT_EQ(HistorySize(), steps + 1);
        EXPECT_EQ(LastUndoText(), c.text);
    }
    SetTupletEditDialogRunner(nullptr);
}

TEST_F(TupletHandlers, TheContextMenuShowsTheTupletsSubmenuAndBesideEveryTupletThePagesOwn)
{
    const POINT at = Middle();
    StvPushPopupMenuAnswer(54030);  // placed above
    TM_MOUSECLICK_DATA click = Click(at);
    // Unlike the display message for an item, this one also carries out the chosen command, so the
    // new placement can be read at once: 0x0030 shifted right by 4 is 3.
    EXPECT_TRUE(TupletToolProc(kToolMsgContextMenu, reinterpret_cast<LPARAM>(&click)));
    EXPECT_EQ((Stored().flag & 0x0070) >> 4, 3);
    ASSERT_EQ(StvPopupMenuLogCount(), 1);
    StvPopupMenuRecord shown;
    ASSERT_TRUE(StvGetPopupMenuLog(0, &shown));
    std::vector<UINT> commands;
    for (int i = 0; i < shown.itemCount; ++i) {
        StvPopupMenuLogItem item;
        // Entries with command 0 cannot be chosen and are left out of the list.
        if (StvGetPopupMenuLogItem(0, i, &item) && item.command != 0)
            commands.push_back(item.command);
    }
    // A sample from the submenu, looked up in any order, so further entries in the menu do not
    // break the test.
    for (UINT command : {15095u, 15096u, 15097u, 54020u, 54026u, 54031u, 54032u}) {
        EXPECT_NE(std::find(commands.begin(), commands.end(), command), commands.end()) << command;
    }

    // Beside every tuplet the page's menu shows and the click is not taken.
    TM_MOUSECLICK_DATA away = Click(POINT{at.x + 500, at.y + 300});
    const TupletDef before = Stored();
    // No answer is queued for this second menu, so nothing is chosen and the tuplet stays equal to
    // before.
    EXPECT_FALSE(TupletToolProc(kToolMsgContextMenu, reinterpret_cast<LPARAM>(&away)));
    ASSERT_EQ(StvPopupMenuLogCount(), 2);
    StvPopupMenuLogItem only;
    // Record 1 is the second menu shown; its first entry tells the page's menu from the tuplet's.
    ASSERT_TRUE(StvGetPopupMenuLogItem(1, 0, &only));
    EXPECT_EQ(only.command, 15042u);
    EXPECT_TRUE(Stored() == before);
}

}  // namespace

}  // namespace tuplet_tool_handlers_test
