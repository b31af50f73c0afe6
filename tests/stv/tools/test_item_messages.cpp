// The item messages as the owner of a selection sends them: a drag between
// its begin and end records with the owner's drag strategy, the objects the
// owner adds, the item reference copied back, the nudge and the context menu
// whose "none" answer runs no command.
#include <gtest/gtest.h>

#include "stv/tools/item_messages.h"
#include "tool_test_frame.h"
#include "velmar/reports/chord_reports.h"

namespace item_messages_test {

namespace {

using tool_test_frame::ToolTestFrame;

// Adds nothing to its base; the tests only compare its address, to see that the object handed over
// at the begin is the one that comes back in the later records.
class StrategyOfTest : public StvDragHelper {};

// An owner tool that answers the item messages as the test sets it.
class OwnerTool : public StavioTool {
public:
    OwnerTool() : StavioTool(STID_Text, 0) {}

    bool acceptBegin = true;
    bool acceptSteps = true;
    int32_t chosen = kItemContextMenuNone;
    StrategyOfTest strategy;
    StvDragHelper* endStrategy = nullptr;
    // Starts at 9, which is neither of the expected answers 0 and 1, so a 9 left after a call
    // means OnItemDragEnd never ran.
    uint8_t endMoved = 9;
    int steps = 0;
    int commands = 0;
    uint32_t keysSeen = 0;
    int16_t replacedMeasure = 0;

protected:
    bool OnItemDragBegin(TM_ITEM_DRAG_BEGIN_DATA& data) override
    {
        if (!acceptBegin)
            return false;
        // The record gets the address of a member, so the strategy lives as long as the tool and
        // is still valid when the end record is read.
        data.dragStrategy = &strategy;
        // A second key next to the one the caller passes: with 5 from RunItemDrag the dragger
        // holds two keys at each step.
        data.moreObjects.Add(77u);
        return true;
    }
    bool OnItemDrag(TM_ITEM_DRAG_DATA& data) override
    {
        ++steps;
        keysSeen = data.dragger ? uint32_t(data.dragger->objectKeys.GetCount()) : 0;
        EXPECT_EQ(data.dragStrategy, &strategy);
        return acceptSteps;
    }
    bool OnItemDragEnd(TM_ITEM_DRAG_END_DATA& data) override
    {
        endStrategy = data.dragStrategy;
        endMoved = data.moved;
        // The end answer puts another chord into the record's item. Item() builds measure 1, so a
        // different measure in the caller's reference afterwards can only come from here.
        Chord_Object replaced;
        replaced.measure = replacedMeasure;
        data.item.SetReport(replaced);
        return true;
    }
    bool OnItemNudge(TM_ITEM_NUDGE_DATA& data) override { return data.key == kArrowKeyUp; }
    bool OnItemContextMenuDisplay(TM_ITEM_CONTEXTMENU_DISPLAY_DATA& data) override
    {
        data.chosenCommand = chosen;
        return true;
    }
    // Counts the call and answers true in one expression.
    bool OnItemContextMenuCommand(TM_ITEM_CONTEXTMENU_COMMAND_DATA&) override { return ++commands > 0; }
};

class ItemMessages : public ToolTestFrame {
protected:
    ITEMREF Item()
    {
        Chord_Object chord;
        chord.measure = 1;
        return ITEMREF(chord);
    }
    OwnerTool owner;
};

TEST_F(ItemMessages, ADragRunsBetweenTheBeginAndEndRecordsAndTheItemComesBack)
{
    owner.replacedMeasure = 3;
    // The messages are queued before the call because RunItemDrag works through the drag before it
    // returns. The two moves from the start at 10 make the two steps, and the button release ends
    // the drag.
    Post(WM_MOUSEMOVE, MK_LBUTTON, 20, 10);
    Post(WM_MOUSEMOVE, MK_LBUTTON, 30, 10);
    Post(WM_LBUTTONUP, 0, 30, 10);
    ITEMREF item = Item();
    bool moved = false;
    EXPECT_TRUE(RunItemDrag(owner, item, 5u, view, POINT{10, 10}, &moved));
    EXPECT_TRUE(moved);
    EXPECT_EQ(owner.steps, 2);
    EXPECT_EQ(owner.keysSeen, 2u) << "the item's own object and the one the owner added";
    EXPECT_EQ(owner.endStrategy, &owner.strategy);
    EXPECT_EQ(owner.endMoved, 1);
    const auto* landed = dynamic_cast<const Chord_Object*>(item.report);
    ASSERT_NE(landed, nullptr);
    EXPECT_EQ(landed->measure, 3) << "the owner's replacement is copied back";
}

TEST_F(ItemMessages, TheEndRecordCarriesTheStrategyEvenWhenNoStepWasAccepted)
{
    owner.acceptSteps = false;
    Post(WM_MOUSEMOVE, MK_LBUTTON, 20, 10);
    Post(WM_LBUTTONUP, 0, 20, 10);
    ITEMREF item = Item();
    // Starts true so that the false expected below must have been written by the call. Refused
    // steps leave the drag unmoved, yet the begin was accepted, so the end record is still sent.
    bool moved = true;
    EXPECT_TRUE(RunItemDrag(owner, item, 0u, view, POINT{10, 10}, &moved));
    EXPECT_FALSE(moved);
    EXPECT_EQ(owner.endMoved, 0);
    EXPECT_EQ(owner.endStrategy, &owner.strategy);
}

TEST_F(ItemMessages, ADeclinedBeginMeansNoDrag)
{
    owner.acceptBegin = false;
    // No button release is queued: a declined begin has to return before any drag step, with the
    // mouse capture not held.
    Post(WM_MOUSEMOVE, MK_LBUTTON, 20, 10);
    ITEMREF item = Item();
    EXPECT_FALSE(RunItemDrag(owner, item, 5u, view, POINT{10, 10}, nullptr));
    EXPECT_EQ(owner.steps, 0);
    EXPECT_EQ(owner.endMoved, 9) << "no end record";
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(ItemMessages, TheContextMenuRunsOnlyAChosenCommand)
{
    ITEMREF item = Item();
    // Starts at -1, so the 0 read after the first menu was written by the call.
    int32_t command = -1;
    // Both values count as no choice: the menu itself still answers true, the command comes back
    // as 0 and OnItemContextMenuCommand is not reached.
    for (int32_t none : {kItemContextMenuNone, 0}) {
        owner.chosen = none;
        EXPECT_TRUE(RunItemContextMenu(owner, item, view, POINT{5, 5}, &command));
        EXPECT_EQ(command, 0);
    }
    EXPECT_EQ(owner.commands, 0) << "83 and 0 send no command message";
    owner.chosen = 15047;
    EXPECT_TRUE(RunItemContextMenu(owner, item, view, POINT{5, 5}, &command));
    EXPECT_EQ(command, 15047);
    EXPECT_EQ(owner.commands, 1);
}

TEST_F(ItemMessages, ANudgeCarriesTheArrowKey)
{
    ITEMREF item = Item();
    // The owner accepts Up alone, so the two results differ only if the key reaches it unchanged
    // and its answer is passed back.
    EXPECT_TRUE(RunItemNudge(owner, item, kArrowKeyUp));
    EXPECT_FALSE(RunItemNudge(owner, item, kArrowKeyDown));
    EXPECT_NE(item.report, nullptr);
}

}  // namespace

}  // namespace item_messages_test
