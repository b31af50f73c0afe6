// The selection tool and the routing of item messages: which tool owns an
// item, the owner activated as an item editor around each message, the
// cycle through overlapping items under one point, the keys that move the
// pick or are swallowed, the context menu that needs a right press at the
// same point, and the pick dropped when the view leaves its page.
#include <gtest/gtest.h>

#include <vector>

#include "../tools/tool_test_frame.h"
#include "stv/pagetools/item_tool_routing.h"
#include "stv/pagetools/selection_tool.h"
#include "stv/tools/tool_classes.h"
#include "support/graphics_state_guard.h"
#include "velmar/layout/view_mode.h"
#include "velmar/reports/current_tracker.h"
#include "velmar/reports/expression_report.h"
#include "velmar/reports/meas_attached_reports.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/reports/tracker_hit_lists.h"
#include "velmar/services/view_services.h"
#include "velmar/view/current_selection.h"
#include "velmar/view/selection_list.h"

namespace selection_tool_test {

namespace {

using tool_test_frame::Calls;
using tool_test_frame::ToolTestFrame;

// SetUp hands this to SetDeviceYBase, so the conversions between window points and page positions
// in these tests share one fixed base.
constexpr int32_t kBase = 1000;

// Builds a tracker for system 1, staff 1, slot 1 on page 1, with left and cellLeft equal. The
// bounds stay at their default, so a test that wants the cell itself under a point has to set
// them.
IMTRACKER Cell(int16_t measure, int32_t left, int32_t width)
{
    IMTRACKER cell;
    cell.system = 1;
    cell.staff = 1;
    cell.slot = 1;
    cell.measure = measure;
    cell.page = 1;
    cell.left = left;
    cell.cellLeft = left;
    // The width is narrowed to 16 bits, so callers must keep it within 32767; the tests pass 200.
    cell.width = int16_t(width);
    cell.topLineY = 0;
    // The bottom line lies 96 below the top line at 0: page y falls going down the page.
    cell.bottomLineY = -96;
    cell.staffY = 0;
    return cell;
}

// A tool that owns items and answers the item messages as the test sets it.
class ItemOwner : public StavioTool {
public:
    explicit ItemOwner(int32_t id) : StavioTool(id, 0) {}

    // Message numbers in order of arrival. Tests clear this just before the step they check and
    // then compare the sequence, so an extra or missing activation shows up as well as a wrong
    // order.
    std::vector<int32_t> seen;
    // Activation and deactivation both append here, so one framed item message leaves two entries.
    std::vector<int32_t> kinds;
    // The answer to the drag-begin message; false makes the owner refuse the drag before any step
    // is sent.
    bool acceptBegin = true;
    // The picking tests leave this false and still expect PickAtPoint to succeed, so a pick must
    // not depend on this answer.
    bool takeSelection = false;
    // The owner's answer to a hover. After a mouse move over the item it ends up in the pick hover
    // flag, which decides whether a click may pick.
    bool takeHover = true;

protected:
    bool OnActivate(int32_t kind) override
    {
        seen.push_back(kToolMsgActivate);
        kinds.push_back(kind);
        return true;
    }
    bool OnDeactivate(int32_t kind) override
    {
        seen.push_back(kToolMsgDeactivate);
        kinds.push_back(kind);
        return true;
    }
    bool OnItemSelected(ITEMREF*) override
    {
        // The handlers for selection (25), hover (54), delete (45) and edit preparation (40)
        // record plain numbers, and the expected sequences in the tests use the same literals.
        seen.push_back(25);
        return takeSelection;
    }
    bool OnItemHover(ITEMREF*) override
    {
        seen.push_back(54);
        return takeHover;
    }
    bool OnItemDragBegin(TM_ITEM_DRAG_BEGIN_DATA&) override
    {
        seen.push_back(kToolMsgItemDragBegin);
        return acceptBegin;
    }
    bool OnItemDrag(TM_ITEM_DRAG_DATA&) override
    {
        seen.push_back(kToolMsgItemDrag);
        return true;
    }
    bool OnItemDragEnd(TM_ITEM_DRAG_END_DATA&) override
    {
        seen.push_back(kToolMsgItemDragEnd);
        return true;
    }
    bool OnItemNudge(TM_ITEM_NUDGE_DATA&) override
    {
        seen.push_back(kToolMsgItemNudge);
        return true;
    }
    bool OnItemDelete(ITEMREF*) override
    {
        seen.push_back(45);
        return true;
    }
    bool OnPrepareItemEdit(ITEMREF*) override
    {
        seen.push_back(40);
        return true;
    }
    bool OnItemContextMenuDisplay(TM_ITEM_CONTEXTMENU_DISPLAY_DATA& data) override
    {
        seen.push_back(kToolMsgItemContextMenuDisplay);
        // The choice travels back in the message data, in place of a real menu. With
        // kItemContextMenuNone no command message follows; with 15047 the command handler below is
        // called with that number.
        data.chosenCommand = menuCommand;
        return true;
    }
    bool OnItemContextMenuCommand(TM_ITEM_CONTEXTMENU_COMMAND_DATA& data) override
    {
        seen.push_back(kToolMsgItemContextMenuCommand);
        commandRun = data.command;
        return true;
    }

public:
    // None by default, so a test that expects a command to run must set this before the menu is
    // asked for.
    int32_t menuCommand = kItemContextMenuNone;
    int32_t commandRun = 0;
};

// Fixture with a scroll-view tracker list, two item owners and the selection tool itself. The
// picked items, the hover flag, the item tool word and the current tracker list are global, so
// SetUp puts them into a known state and TearDown drops what points at the fixture's members.
class SelectionToolFrame : public ToolTestFrame {
protected:
    void SetUp() override
    {
        // The base is set up first and torn down last, so the registrations below lie entirely
        // within its lifetime.
        ToolTestFrame::SetUp();
        GraphicsStateGuard::OneDeviceUnitPerVvpu();
        GlobalGState.SetViewScale(100.0f);
        GlobalGState.SetHardDisplacement(0, 0);
        GlobalGState.SetDeviceYBase(kBase);
        list.SetViewMode(int16_t(kScrollViewMode));
        // The global holds a pointer to a fixture member, which is why TearDown sets it back to
        // null before the list is destroyed.
        SetCurrentTrackerList(&list);
        // The table is given the addresses of fixture members, so each tool added here has to be
        // removed in TearDown.
        ToolTable::AddTool(&textOwner);
        ToolTable::AddTool(&expressionOwner);
        ToolTable::AddTool(&tool);
        // The selection tool is the active one; owners are activated as
        // item editors around it.
        TheToolDispatchState.activatedToolId = STID_Selection;
        // Zero means that no item tool is active. A value left over here would send clicks and
        // keys to that tool instead of the selection tool.
        SetItemToolWord(0);
        tool.DropPickedItem();
        // PickAtPoint refuses to pick while this flag is false, and the tests click without
        // hovering first.
        SetPickHoverFlag(true);
    }
    void TearDown() override
    {
        // The pick goes first, while the tool is still registered and the tracker list it was made
        // from is still current.
        tool.DropPickedItem();
        SetItemToolWord(0);
        ToolTable::RemoveTool(&tool);
        ToolTable::RemoveTool(&expressionOwner);
        ToolTable::RemoveTool(&textOwner);
        SetCurrentTrackerList(nullptr);
        ToolTestFrame::TearDown();
    }

    // Three texts and an expression drawn over the window point, in a cell
    // well away from it.
    void DrawOverlappingItems(POINT point, int texts)
    {
        // The cell starts at 5000, far from the small window points used by the tests, so that a
        // hit there comes from the texts and not from the cell.
        list.AddTracker(Cell(1, 5000, 200));
        // A rectangle of no size at the point gives the point's position in page units.
        const ERECT page = HitDeviceRectToPage(RECT{point.x, point.y, point.x, point.y});
        // Widens the point by 20 page units on each side. Page y grows upward, so the top edge is
        // the larger value: a point at page y 500 gives a top of 520 and a bottom of 480. The
        // texts share this rectangle and therefore overlap completely.
        const FRECT around(float(page.left - 20), float(page.top + 20), float(page.right + 20),
                           float(page.bottom - 20));
        for (int i = 0; i < texts; ++i) {
            Meas_Att_Text_Object text;
            text.staff = 1;
            text.measure = 1;
            // Numbered from 1, because PickedIncident returns 0 when the pick is not a text. Three
            // texts get 1, 2 and 3.
            text.textIncident = int16_t(i + 1);
            text.bounds = around;
            text.displayObjectId = uint32_t(100 + i);
            // A failed ASSERT returns from this helper alone; the test that called it carries on.
            ASSERT_TRUE(list.GetCellReports(0)->AddMeasText(text));
        }
    }
    static TM_MOUSECLICK_DATA Click(HWND window, POINT point)
    {
        TM_MOUSECLICK_DATA click;
        click.window = window;
        click.x = point.x;
        click.y = point.y;
        return click;
    }
    // Virtual keys are passed with kVirtualKeyCodeBit set, while characters such as '1' or 0x3D
    // are passed plain.
    static TM_KEYDOWN_DATA Key(uint32_t code, bool control = false, bool shift = false)
    {
        TM_KEYDOWN_DATA key;
        key.keyCode = code;
        key.control = control ? 1 : 0;
        key.shift = shift ? 1 : 0;
        return key;
    }
    int16_t PickedIncident() const
    {
        // The cast yields null for a missing report or one of another type, and the result is then
        // 0, a number that no drawn text carries.
        const auto* text = dynamic_cast<const Meas_Att_Text_Object*>(GetPickedItems().ItemAt(GetPickedIndex()).report);
        return text ? text->textIncident : 0;
    }

    GraphicsStateGuard state;
    IMTREPORTLIST list;
    ItemOwner textOwner{STID_Text};
    ItemOwner expressionOwner{STID_Expression};
    SelectionTool tool{STID_Selection, 0};
};

}  // namespace

// The tracker at the item's index is looked at before the report. The same text gives the mirror
// tool at index 0 and the text tool at index 1, and an index of -1 or 7 falls back to the report's
// own tool.
TEST_F(SelectionToolFrame, TheOwnerOfAnItemFollowsItsCellAndItsReport)
{
    IMTRACKER mirrored = Cell(1, 100, 200);
    // This flag is what makes the cell at index 0 a mirroring one for the first case.
    mirrored.flags = 0x0080;
    list.AddTracker(mirrored);
    // The second tracker takes index 1, so 7 lies past the end of the list.
    list.AddTracker(Cell(2, 300, 200));
    Meas_Att_Text_Object text;
    IMTRACKER selectionCell = Cell(2, 300, 200);
    // Apart from this field the cell equals the tracker at index 1, so the field alone moves
    // ownership to the selection tool.
    selectionCell.nonStaffSlot = 1;
    struct Case {
        const Report_Object* report;
        int32_t index;
        int32_t owner;
    } cases[] = {
        {&text, 0, STID_Mirror},             // a mirroring cell's item goes to the mirror tool
        {&mirrored, 0, STID_Measure},        // the cell's own tracker answers for itself
        {&text, 1, STID_Text},               // elsewhere the report's own tool
        {&text, -1, STID_Text},              // no cell
        {&text, 7, STID_Text},               // no tracker at that index
        {&selectionCell, 1, STID_Selection}, // a cell that is no notated staff
        {nullptr, 0, 0},                     // no report
    };
    for (const Case& c : cases) {
        // Without a report the item stays as default constructed, and its owner must then be 0.
        ITEMREF item;
        if (c.report) {
            item = ITEMREF(*c.report);
            item.SetIndex(c.index);
        }
        EXPECT_EQ(item.GetOwnerToolId(), c.owner) << "index " << c.index;
    }
}

TEST_F(SelectionToolFrame, AnItemMessageIsFramedByAnItemEditActivation)
{
    Meas_Att_Text_Object text;
    const ITEMREF item(text);
    // With the owner answering true, a true result shows that its answer is passed back to the
    // sender.
    textOwner.takeSelection = true;
    EXPECT_TRUE(SendItemSelectedToOwner(item, STID_Text));
    EXPECT_EQ(textOwner.seen, (std::vector<int32_t>{kToolMsgActivate, 25, kToolMsgDeactivate}));
    // Activation and deactivation must name the same kind, so that the owner can tell an item edit
    // from becoming the active tool.
    EXPECT_EQ(textOwner.kinds, (std::vector<int32_t>{kActivateItemEdit, kActivateItemEdit}));
    // The word is back to 0 after the message; otherwise later input would still be routed to the
    // text tool.
    EXPECT_EQ(GetItemToolWord(), 0);

    // Already inside an item message: no second activation.
    textOwner.seen.clear();
    // The record was cleared before this call and is expected to hold just 25 afterwards, so with
    // false the word is set without an activation message.
    BeginItemTool(STID_Text, false);
    EXPECT_TRUE(SendItemSelectedToOwner(item, STID_Text));
    EXPECT_EQ(textOwner.seen, (std::vector<int32_t>{25}));
    EXPECT_EQ(GetItemToolWord(), STID_Text);
    // Ended with the same flag as it was begun, which again sends the owner nothing and resets the
    // word.
    EndItemTool(STID_Text, false);

    // No owner: nothing is activated and nothing answers.
    textOwner.seen.clear();
    const ITEMREF none;
    EXPECT_FALSE(SendItemSelectedToOwner(none, 0));
    EXPECT_FALSE(SendHoverToOwner(0, none));
    EXPECT_TRUE(textOwner.seen.empty());
    EXPECT_EQ(GetItemToolWord(), 0);

    // The suspended selection tool is never activated.
    EXPECT_EQ(BeginItemTool(kItemToolSuspended, true), kItemToolSuspended);
    // The suspended value is stored in the word like a tool id, even though true asked for an
    // activation.
    EXPECT_EQ(GetItemToolWord(), kItemToolSuspended);
    EndItemTool(kItemToolSuspended, true);
    EXPECT_EQ(GetItemToolWord(), 0);
}

TEST_F(SelectionToolFrame, ADragRefusedAtItsBeginSendsNoStepOrEndYetDeactivates)
{
    const POINT point{50, 60};
    DrawOverlappingItems(point, 1);
    // DragPickedItem works on the current pick, so an item must be picked first.
    ASSERT_TRUE(tool.PickAtPoint(Click(view, point), false, nullptr));
    // Drops whatever the pick itself sent to the owner, so that the record holds the drag alone.
    textOwner.seen.clear();
    textOwner.acceptBegin = false;
    // The move and the button release are queued before the drag starts, because the drag reads
    // its input from the message queue while it runs. The release is what ends it.
    Post(WM_MOUSEMOVE, MK_LBUTTON, 70, 60);
    Post(WM_LBUTTONUP, 0, 70, 60);
    EXPECT_FALSE(tool.DragPickedItem(Click(view, point)));
    // The refused begin still gets its deactivation. Without it the owner would stay an item
    // editor and the word would not return to 0.
    EXPECT_EQ(textOwner.seen, (std::vector<int32_t>{kToolMsgActivate, kToolMsgItemDragBegin, kToolMsgDeactivate}));
    EXPECT_EQ(GetItemToolWord(), 0);

    // Accepted: the steps and the end reach the owner, still inside one
    // activation.
    Pump();
    textOwner.seen.clear();
    textOwner.acceptBegin = true;
    Post(WM_MOUSEMOVE, MK_LBUTTON, 70, 60);
    Post(WM_LBUTTONUP, 0, 70, 60);
    tool.DragPickedItem(Click(view, point));
    // The number of drag steps is not fixed, so the test checks the first two and the last two
    // messages. Four entries are the least with which size() - 2 is not the begin message itself.
    ASSERT_GE(textOwner.seen.size(), 4u);
    EXPECT_EQ(textOwner.seen.front(), kToolMsgActivate);
    EXPECT_EQ(textOwner.seen[1], kToolMsgItemDragBegin);
    EXPECT_EQ(textOwner.seen[textOwner.seen.size() - 2], kToolMsgItemDragEnd);
    EXPECT_EQ(textOwner.seen.back(), kToolMsgDeactivate);
}

TEST_F(SelectionToolFrame, ARefusedInputCheckMakesEveryDispatcherAnswerFalse)
{
    // SetUp made the selection tool the activated one; with 0 the input check has no tool to
    // accept and refuses.
    TheToolDispatchState.activatedToolId = 0;  // no tool activated, nothing forced
    ITEMREF item;
    TM_MOUSECLICK_DATA click = Click(view, POINT{1, 1});
    TM_KEYDOWN_DATA key = Key(kVirtualKeyCodeBit | VK_LEFT);
    TM_ITEM_DRAG_BEGIN_DATA begin;
    TM_ITEM_DRAG_DATA step;
    TM_ITEM_DRAG_END_DATA end;
    TM_ITEM_NUDGE_DATA nudge;
    StavioTool& owner = textOwner;
    // The dispatchers run while this array is initialised, in the order written, and their answers
    // are gathered for the loop below.
    const bool answers[] = {
        owner.SendKeyDown(key),        owner.SendMouseDown(click),     owner.SendItemSelected(&item),
        owner.SendContextMenu(click),  owner.SendPrepareItemEdit(&item), owner.SendItemDragBegin(begin),
        owner.SendItemDrag(step),      owner.SendItemDragEnd(end),     owner.SendItemNudge(nudge),
        owner.SendItemDelete(&item),   owner.SendItemBackspace(&item), owner.SendItemHover(&item),
        owner.SendRightMouseDown(click),
    };
    for (bool answer : answers)
        EXPECT_FALSE(answer);
    // The refusal comes before the handlers, so the owner has recorded nothing, not even an
    // activation.
    EXPECT_TRUE(textOwner.seen.empty());
}

TEST_F(SelectionToolFrame, RepeatedClicksCycleThroughOverlappingItemsAndWrap)
{
    const POINT point{50, 60};
    DrawOverlappingItems(point, 3);
    std::vector<int16_t> picked;
    // Four clicks at one point over three texts: the first three pick texts 1, 2 and 3, and the
    // fourth wraps to 1.
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(tool.PickAtPoint(Click(view, point), false, nullptr));
        picked.push_back(PickedIncident());
    }
    EXPECT_EQ(picked, (std::vector<int16_t>{1, 2, 3, 1}));
}

TEST_F(SelectionToolFrame, WithoutAHoverTakenAClickPicksNothing)
{
    const POINT point{50, 60};
    DrawOverlappingItems(point, 2);
    SetPickHoverFlag(false);
    EXPECT_FALSE(tool.PickAtPoint(Click(view, point), false, nullptr));
    // An index of -1 means that nothing is picked.
    EXPECT_EQ(GetPickedIndex(), -1);
    // The hover over the point sets it again through the owner's answer.
    tool.SendMouseMove(point);
    EXPECT_TRUE(GetPickHoverFlag());
    EXPECT_EQ(GetPickedItems().GetCount(), 0) << "hovering leaves the list as it was";
    // When the owner declines the hover the flag is cleared, and a click at this point would pick
    // nothing again.
    textOwner.takeHover = false;
    tool.SendMouseMove(point);
    EXPECT_FALSE(GetPickHoverFlag());
}

TEST_F(SelectionToolFrame, PlusAndEqualsStepForwardMinusBackWrapping)
{
    const POINT point{50, 60};
    DrawOverlappingItems(point, 3);
    ASSERT_TRUE(tool.PickAtPoint(Click(view, point), false, nullptr));
    // The steps below are counted from index 0, the first of three items.
    ASSERT_EQ(GetPickedIndex(), 0);
    struct Step {
        uint32_t key;
        int32_t index;
    } steps[] = {
        {kVirtualKeyCodeBit | 0x6D, 2},  // keypad minus from the first goes to the last
        {kVirtualKeyCodeBit | 0x6B, 0},  // keypad plus from the last to the first
        {0x3D, 1},                       // "=" forward
        {kVirtualKeyCodeBit | 0x6B, 2},
        {kVirtualKeyCodeBit | 0x6D, 1},
    };
    // Each step starts where the one before it ended, so the order of the table matters: 0 back to
    // 2, forward to 0, 1 and 2, then back to 1.
    for (const Step& s : steps) {
        EXPECT_TRUE(tool.SendKeyDown(Key(s.key)));
        EXPECT_EQ(GetPickedIndex(), s.index) << std::hex << s.key;
    }
}

TEST_F(SelectionToolFrame, DigitsAreSwallowedWithAnEmptyRegionExceptFourAndFive)
{
    // With the recorder as the tool's procedure, a key that gets past the swallowing leaves an
    // entry in Calls(), while a swallowed key leaves none.
    manager->RegisterToolProc(STID_Selection, &tool_test_frame::RecordingProc<STID_Selection>);
    struct Case {
        uint32_t key;
        bool control;
        bool reachesRegionHandling;
    } cases[] = {
        {'1', false, false}, {'2', false, false}, {'3', false, false}, {'6', false, false},
        {'7', false, false}, {'8', false, false}, {'9', false, false}, {'4', false, true},
        {'5', false, true},  {'1', true, true},   {'9', true, true},
    };
    for (const Case& c : cases) {
        Calls().clear();
        tool.SendKeyDown(Key(c.key, c.control));
        // Control lifts the swallowing: '1' and '9' are stopped when plain but get through with
        // control held.
        EXPECT_EQ(!Calls().empty(), c.reachesRegionHandling) << char(c.key) << " ctrl " << c.control;
    }
    // Shift with an arrow is swallowed; Delete with nothing picked too.
    Calls().clear();
    EXPECT_TRUE(tool.SendKeyDown(Key(kVirtualKeyCodeBit | VK_LEFT, false, true)));
    EXPECT_TRUE(tool.SendKeyDown(Key(kVirtualKeyCodeBit | VK_DELETE)));
    EXPECT_TRUE(Calls().empty());
    // Takes the recorder out again, so that it does not stay registered beyond this test.
    manager->RegisterToolProc(STID_Selection, nullptr);
}

TEST_F(SelectionToolFrame, DeleteAndArrowsGoToThePickedItemsOwner)
{
    const POINT point{50, 60};
    DrawOverlappingItems(point, 1);
    ASSERT_TRUE(tool.PickAtPoint(Click(view, point), false, nullptr));
    textOwner.seen.clear();
    EXPECT_TRUE(tool.SendKeyDown(Key(kVirtualKeyCodeBit | VK_DELETE)));
    EXPECT_TRUE(tool.SendKeyDown(Key(kVirtualKeyCodeBit | VK_UP)));
    // Two keys give two complete frames: 45 for the delete and then the nudge for the arrow, each
    // with its own activation and deactivation.
    EXPECT_EQ(textOwner.seen, (std::vector<int32_t>{kToolMsgActivate, 45, kToolMsgDeactivate, kToolMsgActivate,
                                                    kToolMsgItemNudge, kToolMsgDeactivate}));
}

TEST_F(SelectionToolFrame, AContextMenuAwayFromTheRightPressShowsNoMenu)
{
    const POINT point{50, 60};
    DrawOverlappingItems(point, 1);
    // The press stores its point, which the context menu is compared with later.
    tool.SendRightMouseDown(Click(view, point));
    EXPECT_EQ(tool.GetRightPressPoint().x, 50);
    textOwner.seen.clear();
    // One pixel to the right is already a different point. The answer is still true: the request
    // counts as handled although no menu is shown.
    EXPECT_TRUE(tool.SendContextMenu(Click(view, POINT{51, 60})));
    EXPECT_TRUE(textOwner.seen.empty()) << "no display message, no activation";
}

// A lambda without captures cannot read a test's local variable, so the page number lives in a
// static that both the service and the test can reach. It keeps its value between calls, hence the
// explicit reset to 1 in the test.
int32_t& ShownPage()
{
    static int32_t page = 1;
    return page;
}

TEST_F(SelectionToolFrame, MovingTheViewToAnotherPageDropsThePick)
{
    // Both are static because SetViewServices receives their addresses, and kept remains installed
    // after the test has returned.
    static ViewServices kept;
    static ViewServices services;
    kept = GetViewServices();
    // Starting from a copy keeps the other services working; just the page number is replaced.
    services = kept;
    services.getCurrentPageNumber = [] { return ShownPage(); };
    SetViewServices(&services);
    ShownPage() = 1;
    const POINT point{50, 60};
    DrawOverlappingItems(point, 1);
    ASSERT_TRUE(tool.PickAtPoint(Click(view, point), false, nullptr));
    // The pick remembers the page it was made on, and a moved view is judged against that page.
    EXPECT_EQ(GetPickCollectionPage(), 1);
    // Page view, still on the page of the pick: it stays.
    tool.SendViewMoved(true);
    EXPECT_EQ(GetPickedIndex(), 0);
    ShownPage() = 2;
    // The shown page is now 2 and the pick belongs to page 1, so both the index and the collected
    // items are dropped.
    tool.SendViewMoved(true);
    EXPECT_EQ(GetPickedIndex(), -1);
    EXPECT_EQ(GetPickedItems().GetCount(), 0);
    SetViewServices(&kept);
}

TEST_F(SelectionToolFrame, WhileAnItemToolIsActiveClicksAndKeysGoToIt)
{
    // Sets the item tool word, which is what the selection tool consults before handling input
    // itself.
    BeginItemTool(STID_Expression, false);
    manager->RegisterToolProc(STID_Expression, &tool_test_frame::RecordingProc<STID_Expression>);
    expressionOwner.seen.clear();
    tool.SendKeyDown(Key('1'));
    tool.SendMouseDown(Click(view, POINT{3, 3}));
    EndItemTool(STID_Expression, false);
    manager->RegisterToolProc(STID_Expression, nullptr);
    int forwarded = 0;
    for (const auto& call : Calls())
        if (call.tool == STID_Expression)
            ++forwarded;
    // One call for the key and one for the click. The plain '1' would have been swallowed by the
    // selection tool had it not been forwarded.
    EXPECT_EQ(forwarded, 2);
}

TEST_F(SelectionToolFrame, AClickOnEmptyPaperFallsThroughToTheRegionSelection)
{
    manager->RegisterToolProc(STID_Selection, &tool_test_frame::RecordingProc<STID_Selection>);
    // The hover flag is true from SetUp, so the missing pick comes from nothing lying under the
    // point and not from the flag.
    list.AddTracker(Cell(1, 5000, 200));
    Calls().clear();
    tool.SendMouseDown(Click(view, POINT{50, 60}));
    EXPECT_EQ(GetPickedIndex(), -1);
    // The selection-based base takes the click as a region selection
    // itself; nothing is left for the tool's own procedure.
    EXPECT_TRUE(Calls().empty());
    manager->RegisterToolProc(STID_Selection, nullptr);
}

TEST_F(SelectionToolFrame, AStaffCellAloneIsPickedOnlyForAMenu)
{
    // The cell reports what its drawing covered around the point.
    const POINT inside{50, 60};
    const ERECT page = HitDeviceRectToPage(RECT{inside.x, inside.y, inside.x, inside.y});
    IMTRACKER cell = Cell(1, 100, 200);
    // The bounds reach 30 page units past the point on each side, with the larger y as the top, so
    // the point lies well inside the cell.
    cell.bounds = FRECT(float(page.left - 30), float(page.top + 30), float(page.right + 30), float(page.bottom - 30));
    list.AddTracker(cell);
    // The second argument tells whether the pick is for a menu. Without it a click on bare staff
    // is left to the region selection, and the collected list must stay empty too.
    EXPECT_FALSE(tool.PickAtPoint(Click(view, inside), false, nullptr));
    EXPECT_EQ(GetPickedIndex(), -1);
    EXPECT_EQ(GetPickedItems().GetCount(), 0);
    EXPECT_TRUE(tool.PickAtPoint(Click(view, inside), true, nullptr));
    // The report of the picked item is the cell's tracker itself.
    EXPECT_NE(dynamic_cast<const IMTRACKER*>(GetPickedItems().ItemAt(GetPickedIndex()).report), nullptr);
}

TEST_F(SelectionToolFrame, ARightPressAndAMenuAtTheSamePointRunTheOwnersCommand)
{
    const POINT point{50, 60};
    DrawOverlappingItems(point, 1);
    // The owner puts this number into the display data, and the same number must come back to it
    // in the command message.
    textOwner.menuCommand = 15047;
    EXPECT_TRUE(tool.SendRightMouseDown(Click(view, point))) << "the pick lies under the press";
    textOwner.seen.clear();
    EXPECT_TRUE(tool.SendContextMenu(Click(view, point)));
    // Display and command share one activation, so the owner stays an item editor from showing the
    // menu until its command has run.
    EXPECT_EQ(textOwner.seen, (std::vector<int32_t>{kToolMsgActivate, kToolMsgItemContextMenuDisplay,
                                                    kToolMsgItemContextMenuCommand, kToolMsgDeactivate}));
    EXPECT_EQ(textOwner.commandRun, 15047);
    EXPECT_EQ(GetItemToolWord(), 0);
    // "None" chosen: no command.
    textOwner.menuCommand = kItemContextMenuNone;
    textOwner.seen.clear();
    // The point of the earlier right press still stands, so a second menu at that point needs no
    // new press.
    tool.SendContextMenu(Click(view, point));
    EXPECT_EQ(textOwner.seen, (std::vector<int32_t>{kToolMsgActivate, kToolMsgItemContextMenuDisplay,
                                                    kToolMsgDeactivate}));
}

TEST_F(SelectionToolFrame, AnItemWhoseToolCannotBeMadeCurrentIsNotEditedButWasPrepared)
{
    const POINT point{50, 60};
    DrawOverlappingItems(point, 1);
    ASSERT_TRUE(tool.PickAtPoint(Click(view, point), false, nullptr));
    ITEMREF item(GetPickedItems().ItemAt(GetPickedIndex()));
    textOwner.seen.clear();
    // Starts true so that the false expected below can only have been written by EditItem.
    bool editFlag = true;
    // The text tool is current already: the switch is refused.
    EXPECT_FALSE(tool.EditItem(item, &editFlag));
    EXPECT_FALSE(editFlag);
    // The preparation message (40) arrives without an activation around it and before the tool
    // switch is refused, so an owner can be asked to prepare an edit that never starts.
    EXPECT_EQ(textOwner.seen, (std::vector<int32_t>{40}));
}

TEST_F(SelectionToolFrame, EnterOverARegionKeepsOnlyTheFirstMarkedMeasureHandle)
{
    struct Handle {
        int16_t kind;
        // Stored in keyLow. It is what separates the first handle from the last, which are both of
        // kind 176.
        uint16_t secondKey;
    } handles[] = {{176, 1}, {5, 0}, {175, 0}, {176, 0}};
    for (const Handle& h : handles) {
        SELECTIONS item;
        item.itemKind = h.kind;
        item.keyLow = h.secondKey;
        item.marked = true;
        GetSelectionList()->Add(item);
    }
    // Enter has to find a region that is not empty to reach the handling tested here; the
    // assertion after this line makes sure of it.
    SetCurERegion(0, 1, 1, 0, 1, 2, 0);
    ASSERT_FALSE(IsCurERegionEmpty());
    EXPECT_TRUE(tool.SendKeyDown(Key(kVirtualKeyCodeBit | VK_RETURN)));
    std::vector<bool> marked;
    for (int32_t i = 0; i < 4; ++i)
        marked.push_back(GetSelectionAt(i)->marked);
    // The handle of kind 175 at index 2 is kept. The 176 with second key 1 and the kind 5 before
    // it lose their marks, and so does the 176 with second key 0 after it, because one handle has
    // been kept already.
    EXPECT_EQ(marked, (std::vector<bool>{false, false, true, false}));
    // The region is global and would otherwise still be set for the next test.
    ClearCurERegion();
}

}  // namespace selection_tool_test
