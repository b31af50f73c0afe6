// How a tool message reaches a tool procedure: the message number and data
// word of every operation, the input check, the activation protocol with
// its nesting rule, and the tool message records.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "stv/tools/tool_classes.h"
#include "stv/tools/tool_messages.h"
#include "tool_test_frame.h"
#include "velmar/db/undo_transaction.h"
#include "velmar/reports/chord_reports.h"
#include "velmar/view/current_selection.h"

namespace tool_dispatch_test {

namespace {

using tool_test_frame::Calls;
using tool_test_frame::DeclinedMessages;
using tool_test_frame::ToolTestFrame;

// A procedure-based tool whose every operation is reachable from the test.
class OpenTool : public StavioTool {
public:
    // Takes the id STID_Text because procedures are registered by tool id, and the message must
    // find the one registered for it. The using declarations make the base class's handlers
    // callable from the test, which has no Send function for them here.
    OpenTool() : StavioTool(STID_Text, 0) {}
    using StavioTool::OnAfterDrawView;
    using StavioTool::OnBeforeDrawView;
    using StavioTool::OnReservedMessage16;
    using StavioTool::OnReservedMessage21;
    using StavioTool::OnReservedMessage27;
    using StavioTool::OnReservedMessage28;
    using StavioTool::OnReservedMessage36;
};

// Adds the tool to the table after the base fixture is ready and removes it before the base is
// taken down. The tool is a member, so the table must let go of its address before the fixture is
// destroyed.
class ToolDispatch : public ToolTestFrame {
protected:
    void SetUp() override
    {
        ToolTestFrame::SetUp();
        ToolTable::AddTool(&tool);
    }
    void TearDown() override
    {
        ToolTable::RemoveTool(&tool);
        // The current region is shared by the whole program, and one test below sets it.
        ClearCurERegion();
        ToolTestFrame::TearDown();
    }
    // The one call the operation made.
    tool_test_frame::ToolCall Only()
    {
        // EXPECT_EQ reports a wrong count but lets the function go on, so an empty list needs a
        // default record: back() on an empty vector is undefined.
        EXPECT_EQ(Calls().size(), 1u);
        return Calls().empty() ? tool_test_frame::ToolCall() : Calls().back();
    }
    OpenTool tool;
};

// One row of the message table. The data word is judged by a function and not compared with a
// stored value, because some words are addresses that the test cannot know beforehand.
struct SlotCase {
    const char* name;
    int32_t message;
    std::function<bool(OpenTool&)> send;
    std::function<bool(LPARAM)> dataIsRight;
};

TEST_F(ToolDispatch, EveryOperationReachesTheProcedureWithItsNumberAndDataWord)
{
    // Static, so that the lambdas below can name these records without capturing them. Their
    // addresses also stay fixed, which the address comparisons rely on. The local undoInfo is
    // captured by reference for the same reason: a captured copy would have another address.
    static TM_KEYDOWN_DATA key;
    static TM_MOUSECLICK_DATA click;
    static TM_MENU_DATA menu;
    static TM_MODKEY_DATA modifier;
    static TM_ITEM_DRAG_BEGIN_DATA dragBegin;
    static TM_ITEM_DRAG_DATA drag;
    static TM_ITEM_DRAG_END_DATA dragEnd;
    static TM_ITEM_NUDGE_DATA nudge;
    static TM_ITEM_CONTEXTMENU_DISPLAY_DATA display;
    static TM_ITEM_CONTEXTMENU_COMMAND_DATA command;
    static ITEMREF item;
    // Reserved message 16 takes a pointer, but the value it points to arrives as the data word:
    // -7, not the address.
    static int32_t sixteen = -7;
    const DocUndoInfo undoInfo;
    const HMENU menuHandle = reinterpret_cast<HMENU>(0x1234);
    // Builds a check that the data word is the very address that was passed in, so a sender that
    // handed on a copy of the record would fail.
    auto is = [](const void* p) { return [p](LPARAM d) { return d == reinterpret_cast<LPARAM>(p); }; };
    auto equals = [](LPARAM v) { return [v](LPARAM d) { return d == v; }; };
    // Compares the low 32 bits only. A negative argument such as -2 then matches whether the wider
    // data word was filled with sign bits or with zeros.
    auto word32 = [](int32_t v) { return [v](LPARAM d) { return int32_t(d) == v; }; };
    // For messages whose data is an address the test cannot name, because the argument was passed
    // by value: the draw-view values and the mouse point.
    auto notNull = [](LPARAM d) { return d != 0; };
    // Numbers 12 and 13 are not in the table, since activation and deactivation follow a protocol
    // of their own and are tested separately below. Where two arguments share one data word, the
    // first goes into the high half: a double click with 2 and 5 gives (2 << 16) | 5, which is
    // 131077.
    const std::vector<SlotCase> cases = {
        {"AppActivate", 0, [](OpenTool& t) { return t.SendAppActivate(); }, equals(0)},
        {"AppDeactivate", 1, [](OpenTool& t) { return t.SendAppDeactivate(); }, equals(0)},
        {"AdjustMenus", 2, [menuHandle](OpenTool& t) { return t.SendAdjustMenus(menuHandle); }, is(menuHandle)},
        {"BaselineDragBegin", 5, [](OpenTool& t) { return t.SendBaselineDragBegin(); }, equals(0)},
        {"BaselineDragEnd", 6, [](OpenTool& t) { return t.SendBaselineDragEnd(); }, equals(0)},
        {"BeforeDrawView", 7, [](OpenTool& t) { return t.SendBeforeDrawView(5); }, notNull},
        {"AfterDrawView", 8, [](OpenTool& t) { return t.SendAfterDrawView(6); }, notNull},
        {"ViewModeChange", 9, [](OpenTool& t) { return t.SendViewModeChange(3); }, equals(3)},
        {"PlaybackBegin", 10, [](OpenTool& t) { return t.SendPlaybackBegin(); }, equals(0)},
        {"PlaybackEnd", 11, [](OpenTool& t) { return t.SendPlaybackEnd(); }, equals(0)},
        {"KeyDown", 14, [](OpenTool& t) { return t.SendKeyDown(key); }, is(&key)},
        {"KeyUp", 15, [](OpenTool& t) { return t.SendKeyUp(key); }, is(&key)},
        {"Reserved16", 16, [](OpenTool& t) { return t.OnReservedMessage16(&sixteen); }, word32(-7)},
        {"PreTranslateKey", 17, [](OpenTool& t) { return t.SendPreTranslateKey(key); }, is(&key)},
        {"LayerChanging", 18, [](OpenTool& t) { return t.SendLayerChanging(int16_t(-2)); }, word32(-2)},
        {"LayerChanged", 19, [](OpenTool& t) { return t.SendLayerChanged(int16_t(3)); }, equals(3)},
        {"MenuCommand", 20, [](OpenTool& t) { return t.SendMenuCommand(menu); }, is(&menu)},
        {"Reserved21", 21, [](OpenTool& t) { return t.OnReservedMessage21(21); }, equals(21)},
        {"AfterModalCommand", 22, [](OpenTool& t) { return t.SendAfterModalCommand(); }, equals(0)},
        {"BeforeModalCommand", 23, [](OpenTool& t) { return t.SendBeforeModalCommand(); }, equals(0)},
        {"MouseDown", 24, [](OpenTool& t) { return t.SendMouseDown(click); }, is(&click)},
        {"ItemSelected", 25, [](OpenTool& t) { return t.SendItemSelected(&item); }, is(&item)},
        {"ContextMenu", 26, [](OpenTool& t) { return t.SendContextMenu(click); }, is(&click)},
        {"Reserved27", 27, [](OpenTool& t) { return t.OnReservedMessage27(); }, equals(0)},
        {"Reserved28", 28, [](OpenTool& t) { return t.OnReservedMessage28(); }, equals(0)},
        {"ToolButtonClick", 29, [](OpenTool& t) { return t.OnToolButtonClick(0, 8); }, equals(8)},
        {"ToolButtonDoubleClick", 30, [](OpenTool& t) { return t.OnToolButtonDoubleClick(2, 5); },
         word32((2 << 16) | 5)},
        {"RedoCommand", 31, [](OpenTool& t) { return t.SendRedoCommand(4); }, equals(4)},
        {"AfterRedoCommand", 32, [](OpenTool& t) { return t.SendAfterRedoCommand(4); }, equals(4)},
        {"RedoApplied", 33, [&undoInfo](OpenTool& t) { return t.SendRedoApplied(undoInfo); }, is(&undoInfo)},
        {"HideSelection", 34, [](OpenTool& t) { return t.SendHideSelection(); }, equals(0)},
        {"ShowSelection", 35, [](OpenTool& t) { return t.SendShowSelection(); }, equals(0)},
        {"Reserved36", 36, [](OpenTool& t) { return t.OnReservedMessage36(); }, equals(0)},
        {"ViewMoved", 37, [](OpenTool& t) { return t.SendViewMoved(true); }, equals(1)},
        {"SelectAll", 38, [](OpenTool& t) { return t.SendSelectAll(); }, equals(0)},
        {"EditItem", 39, [](OpenTool& t) { return t.SendEditItem(&item); }, is(&item)},
        {"PrepareItemEdit", 40, [](OpenTool& t) { return t.SendPrepareItemEdit(&item); }, is(&item)},
        {"ItemDragBegin", 41, [](OpenTool& t) { return t.SendItemDragBegin(dragBegin); }, is(&dragBegin)},
        {"ItemDrag", 42, [](OpenTool& t) { return t.SendItemDrag(drag); }, is(&drag)},
        {"ItemDragEnd", 43, [](OpenTool& t) { return t.SendItemDragEnd(dragEnd); }, is(&dragEnd)},
        {"ItemNudge", 44, [](OpenTool& t) { return t.SendItemNudge(nudge); }, is(&nudge)},
        {"ItemDelete", 45, [](OpenTool& t) { return t.SendItemDelete(&item); }, is(&item)},
        {"ItemBackspace", 46, [](OpenTool& t) { return t.SendItemBackspace(&item); }, is(&item)},
        {"ItemContextMenuDisplay", 47, [](OpenTool& t) { return t.SendItemContextMenuDisplay(display); },
         is(&display)},
        {"ItemContextMenuCommand", 48, [](OpenTool& t) { return t.SendItemContextMenuCommand(command); },
         is(&command)},
        {"AttachToLyricWindow", 49, [](OpenTool& t) { return t.SendAttachToLyricWindow(); }, equals(0)},
        {"ResumeInLyricWindow", 50, [](OpenTool& t) { return t.SendResumeInLyricWindow(); }, equals(0)},
        {"HideFeedback", 51, [](OpenTool& t) { return t.SendHideFeedback(2); }, equals(2)},
        {"ShowFeedback", 52, [](OpenTool& t) { return t.SendShowFeedback(); }, equals(0)},
        {"MouseMove", 53, [](OpenTool& t) { return t.SendMouseMove(POINT{4, 5}); }, notNull},
        {"ItemHover", 54, [](OpenTool& t) { return t.SendItemHover(&item); }, is(&item)},
        {"Timer", 55, [](OpenTool& t) { return t.SendTimer(77); }, equals(77)},
        {"UndoCommand", 56, [](OpenTool& t) { return t.SendUndoCommand(9); }, equals(9)},
        {"AfterUndoCommand", 57, [](OpenTool& t) { return t.SendAfterUndoCommand(9); }, equals(9)},
        {"UndoApplied", 58, [&undoInfo](OpenTool& t) { return t.SendUndoApplied(undoInfo); }, is(&undoInfo)},
        {"MeasurementUnitChanged", 59, [](OpenTool& t) { return t.SendMeasurementUnitChanged(); }, equals(0)},
        {"BeginItemRedraw", 60, [](OpenTool& t) { return t.SendBeginItemRedraw(); }, equals(0)},
        {"AfterPaint", 61, [](OpenTool& t) { return t.SendAfterPaint(); }, equals(0)},
        {"EndItemRedraw", 62, [](OpenTool& t) { return t.SendEndItemRedraw(); }, equals(0)},
        {"ZoomChanging", 63, [](OpenTool& t) { return t.SendZoomChanging(int16_t(-150)); }, word32(-150)},
        {"ZoomChanged", 64, [](OpenTool& t) { return t.SendZoomChanged(int16_t(200)); }, equals(200)},
        {"QueryDrawOption", 65, [](OpenTool& t) { return t.SendQueryDrawOption(); }, equals(0)},
        {"ViewSetFocus", 66, [](OpenTool& t) { return t.SendViewSetFocus(); }, equals(0)},
        {"ViewKillFocus", 67, [](OpenTool& t) { return t.SendViewKillFocus(); }, equals(0)},
        {"ModifierKey", 68, [](OpenTool& t) { return t.SendModifierKey(modifier); }, is(&modifier)},
        {"PaletteContextMenu", 69, [](OpenTool& t) { return t.SendPaletteContextMenu(12); }, equals(12)},
        {"RightMouseDown", 70, [](OpenTool& t) { return t.SendRightMouseDown(click); }, is(&click)},
        {"PreTranslateMessage", 71, [](OpenTool& t) { return t.SendPreTranslateMessage(nullptr); }, equals(0)},
    };
    // The fixture starts with this tool activated, so ordinary messages pass the input check. The
    // call list is emptied for each row, which makes entry 0 the call of that row, and the trace
    // adds the row's name to a failure.
    for (const SlotCase& c : cases) {
        SCOPED_TRACE(c.name);
        Calls().clear();
        EXPECT_TRUE(c.send(tool)) << "the procedure's answer comes back";
        // Must stop the test on a wrong count, because the next lines index the list.
        ASSERT_EQ(Calls().size(), 1u);
        EXPECT_EQ(Calls()[0].message, c.message);
        EXPECT_TRUE(c.dataIsRight(Calls()[0].data)) << "data " << Calls()[0].data;
    }
}

// Kept outside the procedure because a tool procedure is a plain function and cannot capture a
// local of the test.
int32_t peekedValue = 0;

// Reads the value while the message is being handled, as the address need not be valid once the
// sender has returned. The -1 for another message number keeps a wrong number from looking like
// the expected 41.
bool PeekDrawViewValue(int32_t message, LPARAM data)
{
    // Only message 7 is known to carry the address of a 32-bit value here, so the data word is not
    // followed for other numbers.
    peekedValue = message == 7 ? *reinterpret_cast<const int32_t*>(data) : -1;
    return true;
}

TEST_F(ToolDispatch, TheSwappedPairsAndTheArgumentAddressForms)
{
    // Deactivation is 12 and activation 13, each with its kind as data.
    EXPECT_TRUE(tool.SendDeactivate(kActivateToolChange));
    EXPECT_EQ(Only().message, 12);
    Calls().clear();
    EXPECT_TRUE(tool.SendActivate(kActivateItemEdit));
    EXPECT_EQ(Only().message, 13);
    EXPECT_EQ(Only().data, 2);
    // The value of slots 8 and 9 is read through the address.
    manager->RegisterToolProc(STID_Text, &PeekDrawViewValue);
    // The table above could only ask for a non-null address; here the 41 is read back through it.
    tool.SendBeforeDrawView(41);
    EXPECT_EQ(peekedValue, 41);
}

TEST_F(ToolDispatch, ToolButtonClickWithCtrlReachesTheProcedureAsMessage29WithData8)
{
    // With 0 as the first argument the high half of the data word is empty, so the Ctrl bit 8
    // arrives as plain 8.
    ASSERT_TRUE(tool.OnToolButtonClick(0, 8));
    EXPECT_EQ(Only().message, 29);
    EXPECT_EQ(Only().data, 8);
}

TEST_F(ToolDispatch, AnActivationTheToolDeclinesLeavesNoToolActivatedAndInputIsRefused)
{
    // With no tool activated, the call below is a real tool change and gets as far as the
    // procedure, which is told to decline it.
    TheToolDispatchState.activatedToolId = 0;
    DeclinedMessages().push_back(kToolMsgActivate);
    EXPECT_FALSE(tool.SendActivate(kActivateToolChange));
    EXPECT_EQ(TheToolDispatchState.activatedToolId, 0);
    // The two state fields part here: toolActive is true while activatedToolId is back at 0. The
    // input check goes by the id, which is why the mouse press below is refused.
    EXPECT_TRUE(TheToolDispatchState.toolActive) << "it follows the last activation whatever its answer";
    // Drops what the activation recorded, so that the empty list below speaks for the mouse press
    // alone.
    Calls().clear();
    EXPECT_FALSE(tool.SendMouseDown(TM_MOUSECLICK_DATA()));
    EXPECT_TRUE(Calls().empty()) << "the press never reaches the procedure";
    const DocUndoInfo info;
    EXPECT_TRUE(tool.SendUndoApplied(info)) << "an applied undo step still does";
}

TEST_F(ToolDispatch, TheLayerModalAndPlaybackNoticesWaitForAnActivatedTool)
{
    // The senders take the base class, so that the same list can run on the text tool and on the
    // null tool.
    const std::vector<std::function<bool(StavioTool&)>> senders = {
        [](StavioTool& t) { return t.SendLayerChanging(1); },
        [](StavioTool& t) { return t.SendAfterModalCommand(); },
        [](StavioTool& t) { return t.SendBeforeModalCommand(); },
        [](StavioTool& t) { return t.SendPlaybackBegin(); },
        [](StavioTool& t) { return t.SendPlaybackEnd(); },
    };
    // First round: the tool itself would answer, but no tool is activated, so the input check
    // refuses all five notices.
    TheToolDispatchState.activatedToolId = 0;
    Calls().clear();
    for (const auto& send : senders) {
        EXPECT_FALSE(send(tool));
    }
    EXPECT_TRUE(Calls().empty()) << "nothing reaches the tool at start-up";

    // Second round: a tool is activated and the check would pass, so the false answers come from
    // the null tool's id 0.
    TheToolDispatchState.activatedToolId = STID_Text;
    NullTool none;
    for (const auto& send : senders) {
        EXPECT_FALSE(send(none)) << "the tool of id 0 answers false";
    }
    EXPECT_TRUE(Calls().empty());
    // Third round: the answers are ignored and the deliveries counted, five senders giving five
    // calls.
    for (const auto& send : senders) {
        send(tool);
    }
    EXPECT_EQ(Calls().size(), senders.size()) << "with a tool activated each notice is delivered";
}

TEST_F(ToolDispatch, ADisabledManagerRefusesEveryMessageTheUndoReportsToo)
{
    // The fixture has a main frame and an activated tool, so the disabled manager is the sole
    // reason for the refusals. It also outranks the exemption that lets undo and redo reports
    // through without an activated tool.
    manager->SetEnabled(false);
    const DocUndoInfo info;
    EXPECT_FALSE(tool.SendUndoApplied(info));
    EXPECT_FALSE(tool.SendRedoApplied(info));
    EXPECT_FALSE(tool.SendMouseDown(TM_MOUSECLICK_DATA()));
    EXPECT_FALSE(tool.SendActivate(kActivateToolChange));
    EXPECT_FALSE(tool.SendDeactivate(kActivateToolChange));
    EXPECT_TRUE(Calls().empty());
}

TEST_F(ToolDispatch, WithoutAMainFrameNothingReachesTheProcedure)
{
    AfxSetMainWnd(nullptr);
    EXPECT_FALSE(tool.SendMouseMove(POINT{1, 1}));
    // 24 is the mouse-down number from the table. Handing the message straight to HandleMessage
    // does not get round the check for a main frame.
    EXPECT_FALSE(tool.HandleMessage(24, 0));
    EXPECT_TRUE(Calls().empty());
}

TEST_F(ToolDispatch, ASecondToolChangeActivationOfTheActivatedToolDoesNothing)
{
    // The region serves as a probe: with keepsSelection false, an activation that goes through
    // clears it. The refused one must return before that step and leave the region as it was.
    SetCurERegion(0, 1, 2, 0, 1, 3, 0);
    tool.keepsSelection = false;
    EXPECT_FALSE(tool.SendActivate(kActivateToolChange)) << "the tool is the activated one already";
    EXPECT_TRUE(Calls().empty());
    EXPECT_FALSE(IsCurERegionEmpty()) << "no selection housekeeping";
    // A real change from another tool clears the region of a tool that does
    // not keep it.
    TheToolDispatchState.activatedToolId = 0;
    // The same call with the activated id at 0 counts as a change of tool, so it is delivered and
    // the region is cleared.
    EXPECT_TRUE(tool.SendActivate(kActivateToolChange));
    EXPECT_TRUE(IsCurERegionEmpty());
}

TEST_F(ToolDispatch, NestedCommandBracketsReachTheToolOnce)
{
    // Two brackets, one inside the other. The outer deactivation and the outer activation are
    // delivered as 12 and 13, while the inner pair answers false and adds no call. Each
    // deactivation needs its matching activation for the depth to return to 0.
    EXPECT_TRUE(tool.SendDeactivate(kActivateAroundCommand));   // outer
    EXPECT_TRUE(IsActivationNested());
    EXPECT_FALSE(tool.SendDeactivate(kActivateAroundCommand));  // inner
    EXPECT_FALSE(tool.SendActivate(kActivateAroundCommand));    // inner
    EXPECT_TRUE(tool.SendActivate(kActivateAroundCommand));     // outer
    EXPECT_FALSE(IsActivationNested()) << "the outermost activation ends the bracket";
    ASSERT_EQ(Calls().size(), 2u);
    EXPECT_EQ(Calls()[0].message, 12);
    EXPECT_EQ(Calls()[1].message, 13);
    EXPECT_EQ(TheToolDispatchState.nestingDepth, 0);
}

TEST_F(ToolDispatch, AnActivationWithoutItsDeactivationDoesNotStopLaterBrackets)
{
    // Mended: an outermost activation at depth 0 leaves the depth at 0, so
    // the next bracket still reaches the tool.
    TheToolDispatchState.activatedToolId = 0;
    EXPECT_TRUE(tool.SendActivate(kActivateAroundCommand));
    EXPECT_EQ(TheToolDispatchState.nestingDepth, 0);
    // The lone activation has recorded a call of its own, so the list is emptied to make the two
    // calls below those of the bracket.
    Calls().clear();
    EXPECT_TRUE(tool.SendDeactivate(kActivateAroundCommand));
    EXPECT_TRUE(tool.SendActivate(kActivateAroundCommand));
    EXPECT_EQ(Calls().size(), 2u);
}

TEST_F(ToolDispatch, ReactivateIsOneBracketOnTheSameTool)
{
    // Unlike a tool-change activation of the activated tool, which is dropped, this reaches the
    // tool twice, and both calls carry the same kind, 1.
    EXPECT_TRUE(tool.Reactivate());
    ASSERT_EQ(Calls().size(), 2u);
    EXPECT_EQ(Calls()[0].data, 1);
    EXPECT_EQ(Calls()[1].data, 1);
}

TEST_F(ToolDispatch, SuspendAndResumeSetTheManagersFlag)
{
    // Both a message to the tool and a flag in the manager. The resume is accepted while the flag
    // is set, since otherwise a suspended tool could not be woken.
    EXPECT_TRUE(tool.SendSuspend());
    EXPECT_TRUE(manager->IsSuspended());
    EXPECT_TRUE(tool.SendResume());
    EXPECT_FALSE(manager->IsSuspended());
    ASSERT_EQ(Calls().size(), 2u);
    EXPECT_EQ(Calls()[0].message, kToolMsgSuspend);
    EXPECT_EQ(Calls()[1].message, kToolMsgResume);
}

// ---- The message records ----

TEST(ToolMessageRecords, CloneOfARecordWithAnItemIsADeepCopy)
{
    TM_ITEM_NUDGE_DATA nudge;
    nudge.key = kArrowKeyUp;
    nudge.item = ITEMREF(Chord_Object());
    // The caller owns what Clone returns. It comes back as the base class, so the cast below both
    // checks the real class and gives access to the item.
    std::unique_ptr<TM_DATA> clone(nudge.Clone());
    auto* copy = dynamic_cast<TM_ITEM_NUDGE_DATA*>(clone.get());
    ASSERT_NE(copy, nullptr) << "the clone keeps the record's class";
    EXPECT_EQ(copy->key, kArrowKeyUp);
    ASSERT_NE(copy->item.report, nullptr);
    // Equal addresses would mean that two records share one report. The missing entry report must
    // be copied as null and not followed.
    EXPECT_NE(copy->item.report, nudge.item.report) << "its own report";
    EXPECT_EQ(copy->item.entryReport, nullptr) << "no entry report stays none";
    // The clone is destroyed while the first record is still in use, as happens when a copy is
    // dropped early.
    clone.reset();
    EXPECT_NE(nudge.item.report, nullptr) << "deleting the clone leaves the first intact";
}

TEST(ToolMessageRecords, EveryRecordClonesItsOwnClass)
{
    const TM_KEYDOWN_DATA key;
    const TM_MODKEY_DATA modifier;
    const TM_MOUSECLICK_DATA click;
    const TM_MENU_DATA menu(5, false);
    TM_ITEM_DRAG_BEGIN_DATA begin;
    // Gives the drag record one extra object, so that the clone's list can be told from an empty
    // one.
    begin.moreObjects.Add(7u);
    const TM_ITEM_DRAG_DATA drag;
    const TM_ITEM_DRAG_END_DATA end;
    const TM_ITEM_CONTEXTMENU_DISPLAY_DATA display;
    const TM_ITEM_CONTEXTMENU_COMMAND_DATA command;
    // The nudge record is not among these, as the test above covers it.
    const TM_DATA* records[] = {&key, &modifier, &click, &menu, &begin, &drag, &end, &display, &command};
    for (const TM_DATA* record : records) {
        std::unique_ptr<TM_DATA> clone(record->Clone());
        ASSERT_NE(clone, nullptr);
        // typeid on a dereferenced pointer gives the real class of the object. A record class that
        // inherited Clone from another record would be caught here, because its copy would have
        // the other class.
        EXPECT_EQ(typeid(*clone), typeid(*record));
    }
    // The loop compares classes only; this second clone shows that the contents of the list come
    // along, with a count of 1.
    std::unique_ptr<TM_DATA> beginClone(begin.Clone());
    EXPECT_EQ(static_cast<TM_ITEM_DRAG_BEGIN_DATA*>(beginClone.get())->moreObjects.GetCount(), 1);
    EXPECT_EQ(begin.draggerFlag, 1) << "the dragger flag starts at 1";
    EXPECT_EQ(display.chosenCommand, kItemContextMenuNone);
}

TEST(ToolMessageRecords, AMenuRecordFillsTheModifiersOnlyWhenAsked)
{
    // Both records are built while the two keys count as held, so the second constructor argument
    // alone makes the difference. The key state is shared, and it is put back before the checks so
    // that later tests do not see held keys.
    StvSetAsyncKeyState(VK_CONTROL, TRUE);
    StvSetAsyncKeyState(VK_SHIFT, TRUE);
    const TM_MENU_DATA plain(10504, false);
    const TM_MENU_DATA filled(10504, true);
    StvSetAsyncKeyState(VK_CONTROL, FALSE);
    StvSetAsyncKeyState(VK_SHIFT, FALSE);
    EXPECT_EQ(plain.control, 0);
    EXPECT_EQ(plain.shift, 0);
    EXPECT_EQ(plain.capsLock, 0);
    EXPECT_EQ(filled.control, 1);
    EXPECT_EQ(filled.shift, 1);
    EXPECT_EQ(filled.command, 10504);
}

}  // namespace

}  // namespace tool_dispatch_test
