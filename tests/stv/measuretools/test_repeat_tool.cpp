// The repeat tool's handles and messages: the handles a backward repeat
// and an ending give, marks shared by every staff or kept per staff, the
// region commands greyed without a region, item drags refused on repeat
// barlines, the ending text found by its keys, and a measure without a
// stored width, and a handle drag kept as one undo step.
#include <gtest/gtest.h>

#include "measure_tool_document.h"
#include "stv/measuretools/repeat_handles.h"
#include "stv/measuretools/repeat_items.h"
#include "stv/measuretools/repeat_tool.h"
#include "velmar/db/edoc_list.h"
#include "velmar/db/record_access_undo.h"
#include "velmar/db/undo_edit.h"
#include "velmar/db/undo_transaction.h"
#include "velmar/db/undo_transaction_list.h"
#include "velmar/records/repeat_records.h"
#include "velmar/reports/item_ref.h"
#include "velmar/view/current_selection.h"
#include "stv/tools/tool_messages.h"
#include "win32/winuser.h"

namespace repeat_tool_test {

namespace {

using measure_tool_document::MeasureToolDocument;
using measure_tool_document::ToolCell;

int32_t CountKind(int16_t kind)
{
    return GetSelectionCount(kind, false);
}

// Walks the whole selection list from its start and compares kind, point and staff, but not the
// measure. The answer is unique only because these tests put their repeat marks on measure 2
// alone. It returns null when nothing matches. The pointer belongs to the selection list, so look
// the handle up again after the handles have been rebuilt.
SELECTIONS* RepeatHandle(int16_t kind, int16_t point, int16_t staff)
{
    for (SELECTIONS* item = NextSelection(nullptr, false, false); item; item = NextSelection(item, false, false)) {
        const RepeatItemFields f = ReadRepeatItem(*item);
        if (f.kind == kind && f.handle == point && f.staff == staff)
            return item;
    }
    return nullptr;
}

// Shows three measures over the two staves of the base document. A test sets a mark's bit on a
// measure, saves the record that goes with it, builds the handles and then reads them back through
// the global selection list.
class RepeatHandles : public MeasureToolDocument {
protected:
    void SetUp() override
    {
        MeasureToolDocument::SetUp();
        ShowMeasures(3, true);
    }
    // Adds bits and leaves those already set, so marks pile up on a measure within one test. The
    // assertion leaves only this helper when the save fails; the calling test runs on.
    static void SetMeflag(int16_t measure, uint16_t bits)
    {
        MSPEC spec = Spec(measure);
        spec.record.meflag = uint16_t(spec.record.meflag | bits);
        ASSERT_TRUE(spec.Save());
    }
};

}  // namespace

TEST_F(RepeatHandles, ABackwardRepeatAloneGivesOneHandleAndWithAnEndingThree)
{
    SetMeflag(2, kMeflagBackwardRepeat);
    ASSERT_TRUE(RepeatBack().Save(2));
    BuildRepeatCellHandles(ToolCell(1, 2), false);
    EXPECT_EQ(CountKind(kRepeatHandleBackward), 1);
    EXPECT_EQ(RepeatHandle(kRepeatHandleBackward, 0, 1)->point.x, 700) << "on the barline";

    // The counts below are for the second build alone, so the handle of the first build has to go
    // first.
    ClearSelections();
    // The backward bit and its record still stand from above, so measure 2 now carries both marks.
    // The same cell then gives three backward handles instead of one, beside the four of the
    // ending.
    SetMeflag(2, kMeflagRepeatEnding);
    ASSERT_TRUE(RepeatEndingStart().Save(2));
    BuildRepeatCellHandles(ToolCell(1, 2), false);
    EXPECT_EQ(CountKind(kRepeatHandleBackward), 3);
    EXPECT_EQ(CountKind(kRepeatHandleEnding), 4);
}

TEST_F(RepeatHandles, ACellThatIsNoStaffGetsNoHandlesAndDeletedMarksLoseTheirs)
{
    SetMeflag(2, kMeflagForwardRepeat);
    IMTRACKER other = ToolCell(1, 2);
    // The forward bit is set on the measure, so the empty list below comes from the cell not being
    // a staff and not from a missing mark.
    other.nonStaffSlot = 1;
    BuildRepeatCellHandles(other, false);
    EXPECT_EQ(GetSelectionCount(), 0);
    RebuildRepeatHandles(false, false);
    EXPECT_EQ(CountKind(kRepeatHandleForward), 2) << "one per staff cell";
    MSPEC spec = Spec(2);
    // Clears just the one bit and keeps the others. The rebuild has to read the measure again and
    // drop the handles made a moment ago, not merely add new ones.
    spec.record.meflag = uint16_t(spec.record.meflag & ~kMeflagForwardRepeat);
    ASSERT_TRUE(spec.Save());
    RebuildRepeatHandles(false, false);
    EXPECT_EQ(GetSelectionCount(), 0);
}

TEST_F(RepeatHandles, ASharedMarkIsMarkedOnEveryStaffAndAPerStaffMarkOnlyOnItsOwn)
{
    SetMeflag(2, kMeflagRepeatEnding);
    RepeatEndingStart ending;
    ASSERT_TRUE(ending.Save(2));
    RebuildRepeatHandles(false, false);
    // Point 1 of the ending on staff 1. The same point on staff 2 is its partner; point 0 on staff
    // 2 belongs to the same ending but must stay unmarked.
    SELECTIONS* top = RepeatHandle(kRepeatHandleEnding, 1, 1);
    ASSERT_NE(top, nullptr);
    top->marked = true;
    MarkSameItemHandles(*top);
    EXPECT_TRUE(RepeatHandle(kRepeatHandleEnding, 1, 2)->marked);
    EXPECT_FALSE(RepeatHandle(kRepeatHandleEnding, 0, 2)->marked) << "another point of the ending";

    // Staff 2 still carries the mark from the shared case. Without this step the last check would
    // see that old mark and fail, whatever the individual flag did.
    UnmarkAllSelections();
    // The individual flag is changed in the handle's own fields and not in the stored ending, so
    // the spreading of marks is decided by what the handle carries.
    RepeatItemFields f = ReadRepeatItem(*top);
    f.individual = true;
    WriteRepeatItem(*top, f);
    top->marked = true;
    MarkSameItemHandles(*top);
    EXPECT_FALSE(RepeatHandle(kRepeatHandleEnding, 1, 2)->marked);
}

TEST_F(RepeatHandles, TheRegionCommandsAreGreyedWithoutARegion)
{
    RepeatTool* tool = RepeatTool::Instance();
    ASSERT_NE(tool, nullptr);
    HMENU menu = CreatePopupMenu();
    // The eight items must exist before the tool adjusts them. GetMenuState answers -1 for an
    // unknown item, which has every bit set and would pass for greyed.
    for (UINT id = 29755; id <= 29762; ++id)
        AppendMenuA(menu, MF_STRING, id, "x");
    tool->OnAdjustMenus(menu);
    for (UINT id = 29755; id <= 29762; ++id)
        EXPECT_TRUE(GetMenuState(menu, id, MF_BYCOMMAND) & MF_GRAYED) << id;
    // The same menu is adjusted a second time, so the tool has to enable items it greyed before,
    // not just leave fresh ones alone.
    SelectMeasures(1, 2);
    tool->OnAdjustMenus(menu);
    for (UINT id = 29755; id <= 29762; ++id)
        EXPECT_FALSE(GetMenuState(menu, id, MF_BYCOMMAND) & MF_GRAYED) << id;
    DestroyMenu(menu);
}

TEST_F(RepeatHandles, AnItemDragOnARepeatBarlineAnswersFalse)
{
    RepeatTool* tool = RepeatTool::Instance();
    struct Case {
        int32_t kind;
        bool answer;
    };
    // The two barline kinds are refused, while the ending, the bracket and the text repeat can be
    // dragged.
    for (const Case c : {Case{kRepeatReportForwardBar, false}, Case{kRepeatReportBackwardBar, false},
                         Case{kRepeatReportEnding, true}, Case{kRepeatReportBackBracket, true},
                         Case{kRepeatReportTextRepeat, true}}) {
        TM_ITEM_DRAG_BEGIN_DATA data;
        data.item = ITEMREF(Repeat_Object(1, 2, c.kind, 0, 0));
        data.item.SetIndex(2);
        EXPECT_EQ(tool->OnItemDragBegin(data), c.answer) << c.kind;
        TM_ITEM_DRAG_END_DATA end;
        // The strategy passes from the begin data to the end data by hand. The end call must leave
        // the pointer null, and that is also checked after a begin that was refused.
        end.dragStrategy = data.dragStrategy;
        tool->OnItemDragEnd(end);
        EXPECT_EQ(end.dragStrategy, nullptr);
    }
}

TEST_F(RepeatHandles, TheEndingTextHangsOnTheEndingsFirstPointFoundByItsKeys)
{
    SetMeflag(2, kMeflagRepeatEnding);
    ASSERT_TRUE(RepeatEndingStart().Save(2));
    BuildRepeatCellHandles(ToolCell(1, 2), false);
    // The list is no longer in the order the handles were made.
    SELECTIONS spare;
    spare.itemKind = kRepeatHandleForward;
    // The extra handle at index 1 pushes the later ones back by one, so a lookup that counts from
    // the text's place in the list would land on the wrong handle.
    ASSERT_TRUE(InsertSelectionAt(1, spare));
    SELECTIONS* first = RepeatHandle(kRepeatHandleEnding, 0, 1);
    // A point that no layout would give by chance, so the expected result can only come from the
    // ending's first handle. The text lands at 36 - 24 = 12 to its right and 24 - 24 = 0 away in
    // height.
    first->point = POINT{555, 777};
    SELECTIONS* text = RepeatHandle(kRepeatHandleEnding, 2, 1);
    int32_t x = 0;
    int32_t y = 0;
    ASSERT_TRUE(PlaceRepeatHandle(*text, ToolCell(1, 2), &x, &y));
    // The text's default offsets (36 and 24, less 24 each) across a cell as
    // wide as the measure.
    EXPECT_EQ(x, 555 + 12);
    EXPECT_EQ(y, 777);
}

TEST_F(RepeatHandles, AMeasureWithoutAStoredWidthPlacesRecordOffsetsAtZero)
{
    // The ending bit is needed too: a backward repeat alone gives one handle, point 0, and this
    // test wants point 1.
    SetMeflag(2, kMeflagBackwardRepeat | kMeflagRepeatEnding);
    RepeatBack back;
    back.SetPos1(40);
    ASSERT_TRUE(back.Save(2));
    BuildRepeatCellHandles(ToolCell(1, 2), false);
    SELECTIONS* end = RepeatHandle(kRepeatHandleBackward, 1, 1);
    ASSERT_NE(end, nullptr);
    int32_t x = -1;
    int32_t y = -1;
    // A stored width of 0 cannot scale the record's offset of 40, so the offset is dropped and x
    // stays at the barline, 700. With a stored width of 300 in a cell 300 wide the offset counts
    // in full: 700 + 40 * 300 / 300 = 740.
    RepeatHandlePosition(*end, ToolCell(1, 2), 0, 300, 0, 0, &x, &y);
    EXPECT_EQ(x, 700) << "no offset at all, no division by zero";
    RepeatHandlePosition(*end, ToolCell(1, 2), 300, 300, 0, 0, &x, &y);
    EXPECT_EQ(x, 740);
}

TEST_F(RepeatHandles, AHandleDragIsOneUndoStepThatUndoTakesBack)
{
    // The right end of a backward repeat's bracket and the right end of an
    // ending, each dragged on its own.
    struct Case {
        int16_t kind;
        int16_t point;
    };
    for (const Case c : {Case{kRepeatHandleBackward, 1}, Case{kRepeatHandleEnding, 1}}) {
        ClearSelections();
        SetMeflag(2, kMeflagBackwardRepeat | kMeflagRepeatEnding);
        // Fresh default records each round, so the second case does not build on what the first
        // one dragged.
        ASSERT_TRUE(RepeatBack().Save(2));
        ASSERT_TRUE(RepeatEndingStart().Save(2));
        RebuildRepeatHandles(false, false);
        SELECTIONS* handle = RepeatHandle(c.kind, c.point, 1);
        ASSERT_NE(handle, nullptr) << c.kind;
        handle->marked = true;
        // Marks the partners on the other staff as well, so the drag starts with a shared mark
        // selected on every staff.
        MarkSameItemHandles(*handle);

        // A lambda that returns a value can use EXPECT but not ASSERT, which needs a function
        // returning void.
        const auto backBefore = [] {
            RepeatBack r;
            EXPECT_TRUE(r.Load(2));
            return r;
        }();
        const auto endingBefore = [] {
            RepeatEndingStart r;
            EXPECT_TRUE(r.Load(2));
            return r;
        }();
        const UndoTransactionList* undo = GetDocumentList().GetCurrentUndoList();
        ASSERT_NE(undo, nullptr);
        // Read anew each round, because the drag and the undo of the round before have both worked
        // on this list.
        const auto levelBefore = undo->GetLastNumber();

        RepeatDragHelper helper;
        ASSERT_TRUE(helper.BeginDrag(POINT{0, 0}));
        // The steps are moves from the last place and not positions: (6, 3) and (4, 0) add up to
        // (10, 3), the end point given to EndDrag.
        EXPECT_TRUE(helper.DragStep(6, 3));
        EXPECT_TRUE(helper.DragStep(4, 0));
        EXPECT_FALSE(helper.DragStep(0, 0)) << "a step that does not move";
        ASSERT_TRUE(helper.EndDrag(POINT{0, 0}, POINT{10, 3}, true));

        EXPECT_EQ(UndoNestingStack.GetCount(), 0) << c.kind << ": the drag's undo level is closed";
        // Two moving steps and the end of the drag must share a single level; a level for each
        // step would give a higher number here.
        EXPECT_EQ(undo->GetLastNumber(), levelBefore + 1) << c.kind << ": one step for the whole drag";
        EXPECT_EQ(DocUndoInfo(undo->GetLastNumber()).undoId, kUndoRepeatDrag) << c.kind;
        RepeatBack back;
        ASSERT_TRUE(back.Load(2));
        RepeatEndingStart ending;
        ASSERT_TRUE(ending.Load(2));
        // Right and down on the screen: further along, lower on the page.
        if (c.kind == kRepeatHandleBackward) {
            EXPECT_GT(back.GetPos1(), backBefore.GetPos1());
            EXPECT_LT(back.GetLine1(), backBefore.GetLine1());
            EXPECT_EQ(ending.GetPos2(), endingBefore.GetPos2()) << "the ending stays";
        } else {
            EXPECT_GT(ending.GetPos2(), endingBefore.GetPos2());
            EXPECT_LT(ending.GetLine2(), endingBefore.GetLine2());
            EXPECT_EQ(back.GetPos1(), backBefore.GetPos1()) << "the bracket stays";
        }

        // One undo has to bring back both records, the dragged one and the one that stayed.
        ASSERT_TRUE(UndoLastTransaction());
        ASSERT_TRUE(back.Load(2));
        ASSERT_TRUE(ending.Load(2));
        EXPECT_EQ(back.GetPos1(), backBefore.GetPos1()) << c.kind;
        EXPECT_EQ(back.GetLine1(), backBefore.GetLine1()) << c.kind;
        EXPECT_EQ(ending.GetPos2(), endingBefore.GetPos2()) << c.kind;
        EXPECT_EQ(ending.GetLine2(), endingBefore.GetLine2()) << c.kind;
    }
}

TEST_F(RepeatHandles, TheKeysWorkOnMarkedHandlesOnlyWhileNoRegionIsSelected)
{
    RepeatTool* tool = RepeatTool::Instance();
    ASSERT_NE(tool, nullptr);
    TheToolDispatchState.activatedToolId = 33013;
    SetMeflag(2, kMeflagRepeatEnding);
    ASSERT_TRUE(RepeatEndingStart().Save(2));
    BuildRepeatCellHandles(ToolCell(1, 2), false);
    SELECTIONS* ending = RepeatHandle(kRepeatHandleEnding, 0, 1);
    ASSERT_NE(ending, nullptr);
    ending->marked = true;
    // Key codes here are 0x10000 joined with the Windows virtual key: 0x10026 is up (0x26),
    // 0x1002E is Delete (0x2E) and 0x1000D is Return (0x0D).
    const auto key = [](uint32_t code, bool shift = false) {
        TM_KEYDOWN_DATA data;
        data.keyCode = code;
        data.shift = shift ? 1 : 0;
        return data;
    };

    // An up arrow nudges the marked ending's line one unit up, in the
    // record.
    RepeatEndingStart stored;
    ASSERT_TRUE(stored.Load(2));
    const UndoTransactionList* undo = GetDocumentList().GetCurrentUndoList();
    ASSERT_NE(undo, nullptr);
    const auto levelBefore = undo->GetLastNumber();
    EXPECT_TRUE(tool->OnKeyDown(key(0x10026)));
    RepeatEndingStart nudged;
    ASSERT_TRUE(nudged.Load(2));
    EXPECT_EQ(nudged.GetLine(), stored.GetLine() + 1);
    EXPECT_EQ(nudged.GetPos(), stored.GetPos());
    EXPECT_EQ(undo->GetLastNumber(), levelBefore + 1) << "one undo step for the nudge";
    EXPECT_EQ(DocUndoInfo(undo->GetLastNumber()).undoId, kUndoRepeatNudge);
    // The nudge replaces the handles, so the pointer taken before it must not be used again. From
    // here on each step looks its handle up afresh and marks it again.
    ASSERT_NE(RepeatHandle(kRepeatHandleEnding, 0, 1), nullptr) << "the handles are built again";

    // With a region selected Delete is the region's: the ending stays.
    SelectMeasures(3, 3);
    RepeatHandle(kRepeatHandleEnding, 0, 1)->marked = true;
    tool->OnKeyDown(key(0x1002E));
    EXPECT_TRUE(RepeatEndingStartExists(2)) << "the region took the key";

    // Without one the marked ending goes.
    ClearCurERegion();
    RepeatHandle(kRepeatHandleEnding, 0, 1)->marked = true;
    EXPECT_TRUE(tool->OnKeyDown(key(0x1002E)));
    EXPECT_FALSE(RepeatEndingStartExists(2));

    // Return with no region adds nothing and is taken; a letter is not.
    EXPECT_TRUE(tool->OnKeyDown(key(0x1000D)));
    EXPECT_FALSE(RepeatEndingStartExists(2));
    // A false answer leaves the key to others, while Return above is taken even though there was
    // nothing to do.
    EXPECT_FALSE(tool->OnKeyDown(key(0x10000 | 'Q')));
}

TEST_F(RepeatHandles, TheToolsMessagesFollowTheActivationTheViewAndTheMenu)
{
    RepeatTool* tool = RepeatTool::Instance();
    ASSERT_NE(tool, nullptr);
    SetMeflag(2, kMeflagForwardRepeat);

    // Kind 2 is an activation to edit an item.
    EXPECT_TRUE(tool->OnActivate(2));
    EXPECT_TRUE(tool->itemEditActivation);
    EXPECT_GT(GetSelectionCount(), 0) << "activation builds the handles";
    // The second activation must clear the flag set by the first, not only leave it unset.
    EXPECT_TRUE(tool->OnActivate(0));
    EXPECT_FALSE(tool->itemEditActivation);

    // A right click on a handle is the tool's.
    SELECTIONS* forward = RepeatHandle(kRepeatHandleForward, 0, 1);
    ASSERT_NE(forward, nullptr);
    TM_MOUSECLICK_DATA click;
    const POINT at = forward->GetScreenPoint();
    click.x = at.x;
    click.y = at.y;
    EXPECT_TRUE(tool->OnRightMouseDown(click));

    // A moved view drops the handles.
    EXPECT_TRUE(tool->OnViewMoved(true));
    EXPECT_EQ(GetSelectionCount(), 0);

    // 29763 shows the order the measures play in; 29764 does nothing.
    StvClearMessageBoxLog();
    EXPECT_TRUE(tool->OnMenuCommand(TM_MENU_DATA(29763, false)));
    ASSERT_EQ(StvMessageBoxLogCount(), 1);
    StvMessageBoxRecord box{};
    ASSERT_TRUE(StvGetMessageBoxLog(0, &box));
    // The low four bits of a message box type hold its button set; icon and default button flags
    // lie above them.
    EXPECT_EQ(box.type & 0xF, UINT(MB_OK));
    EXPECT_TRUE(tool->OnMenuCommand(TM_MENU_DATA(29764, false)));
    // The command is accepted, yet the count stays at 1, so no second box came up.
    EXPECT_EQ(StvMessageBoxLogCount(), 1);
    EXPECT_TRUE(tool->OnDeactivate(0));
    EXPECT_EQ(GetSelectionCount(), 0);
}

}  // namespace repeat_tool_test
