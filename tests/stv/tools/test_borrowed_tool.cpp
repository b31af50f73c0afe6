// Borrowing a tool: the lyric tool lends its word-extension clicks and keys
// to the smart-shape tool, which gets them and is given back, leaving the
// current tool and the activated tool as they were.
#include <vector>

#include "stv/texttools/lyric_extension_editing.h"
#include "stv/tools/borrowed_tool.h"
#include "tool_test_frame.h"
#include "velmar/text/lyric_tool_state.h"

namespace {

using tool_test_frame::Calls;
using tool_test_frame::RecordingProc;
using tool_test_frame::ToolTestFrame;

// Puts a second recorder under STID_SmartShapes beside the lender, kRecordedTool. Both write to
// the one Calls() log, so a message is told apart by the tool id stored with it.
class BorrowedTool : public ToolTestFrame {
protected:
    void SetUp() override
    {
        ToolTestFrame::SetUp();
        manager->RegisterToolProc(STID_SmartShapes, &RecordingProc<STID_SmartShapes>);
        TheToolDispatchState.toolActive = true;
    }
    void TearDown() override
    {
        // A test that stops halfway can leave a tool borrowed, and this ends it before the base
        // frame goes down. With nothing borrowed the id is 0, which EndBorrowTool refuses.
        EndBorrowTool(GetBorrowedToolID(), false);
        ToolTestFrame::TearDown();
    }
    // The messages that reached one tool, in order.
    static std::vector<tool_test_frame::ToolCall> CallsOf(int32_t toolId)
    {
        // Copies, so that the result outlives a later Calls().clear().
        std::vector<tool_test_frame::ToolCall> calls;
        for (const tool_test_frame::ToolCall& call : Calls())
            if (call.tool == toolId)
                calls.push_back(call);
        return calls;
    }
    // Clears the log and then sends the lender a key, so a test has to read the messages it cares
    // about before calling this.
    void ExpectLenderGivenBack()
    {
        EXPECT_EQ(GetBorrowedToolID(), 0);
        EXPECT_EQ(manager->GetCurrentToolID(), kRecordedTool);
        EXPECT_EQ(TheToolDispatchState.activatedToolId, kRecordedTool);
        EXPECT_TRUE(TheToolDispatchState.toolActive);
        EXPECT_FALSE(IsForwardingToShapeTool());
        // The lender goes on getting its messages.
        Calls().clear();
        TM_KEYDOWN_DATA key;
        key.keyCode = 'a';
        EXPECT_TRUE(ToolTable::FindTool(kRecordedTool)->SendKeyDown(key));
        EXPECT_EQ(CallsOf(kRecordedTool).size(), 1u);
    }
};

}  // namespace

TEST_F(BorrowedTool, AForwardedClickReachesTheShapeToolWhichIsThenGivenBack)
{
    TM_MOUSECLICK_DATA click;
    click.x = 30;
    click.y = 40;
    ForwardClickToShapeTool(click);
    const std::vector<tool_test_frame::ToolCall> calls = CallsOf(STID_SmartShapes);
    // Exactly three: the borrowing sends no kToolMsgActivate here, unlike BorrowTool with true as
    // its second argument.
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].message, 50) << "resumed in the lyric window first";
    EXPECT_EQ(calls[1].message, kToolMsgMouseDown);
    EXPECT_EQ(calls[1].x, 30);
    EXPECT_EQ(calls[1].y, 40);
    EXPECT_EQ(calls[2].message, kToolMsgDeactivate);
    EXPECT_EQ(calls[2].data, LPARAM(kActivateItemEdit));
    // Has to come before ExpectLenderGivenBack, which sends the lender a key of its own.
    EXPECT_TRUE(CallsOf(kRecordedTool).empty());
    ExpectLenderGivenBack();
}

TEST_F(BorrowedTool, AForwardedKeyReachesTheShapeToolWhichIsThenGivenBack)
{
    TM_KEYDOWN_DATA key;
    key.keyCode = kVirtualKeyCodeBit | 0x27;
    ForwardKeyToShapeTool(key);
    const std::vector<tool_test_frame::ToolCall> calls = CallsOf(STID_SmartShapes);
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].message, 50);
    EXPECT_EQ(calls[1].message, kToolMsgKeyDown);
    // The key arrives whole, with kVirtualKeyCodeBit still set.
    EXPECT_EQ(calls[1].key, int32_t(key.keyCode));
    EXPECT_EQ(calls[2].message, kToolMsgDeactivate);
    ExpectLenderGivenBack();
}

TEST_F(BorrowedTool, NoKeyIsForwardedWhileAClickIsBeingForwarded)
{
    // Set by hand to stand for a click under way. ForwardKeyToShapeTool must then return without
    // borrowing, so neither a message nor a borrowed id is left.
    SetForwardingToShapeTool(true);
    TM_KEYDOWN_DATA key;
    key.keyCode = kVirtualKeyCodeBit | 0x25;
    ForwardKeyToShapeTool(key);
    SetForwardingToShapeTool(false);
    EXPECT_TRUE(CallsOf(STID_SmartShapes).empty());
    EXPECT_EQ(GetBorrowedToolID(), 0);
}

TEST_F(BorrowedTool, ABorrowingWithActivationActivatesWithKindTwoAndEndsWithoutDeactivationWhenNotAsked)
{
    StavioTool* tool = BorrowTool(STID_SmartShapes, true);
    ASSERT_NE(tool, nullptr);
    EXPECT_EQ(tool->GetToolID(), STID_SmartShapes);
    EXPECT_EQ(GetBorrowedToolID(), STID_SmartShapes);
    ASSERT_EQ(CallsOf(STID_SmartShapes).size(), 1u);
    EXPECT_EQ(CallsOf(STID_SmartShapes)[0].message, kToolMsgActivate);
    EXPECT_EQ(CallsOf(STID_SmartShapes)[0].data, LPARAM(kActivateItemEdit));
    EXPECT_EQ(manager->GetCurrentToolID(), kRecordedTool) << "borrowing is no tool change";

    // Both refusals are tried while the first borrowing stands, and the id is read again
    // afterwards to show that neither call disturbed it.
    EXPECT_EQ(BorrowTool(STID_Zoom, false), nullptr) << "one borrowed tool at a time";
    EXPECT_FALSE(EndBorrowTool(STID_Zoom, true)) << "only the borrowed tool is ended";
    EXPECT_EQ(GetBorrowedToolID(), STID_SmartShapes);

    // Drops the activation message, so the empty log below speaks for the ending alone.
    Calls().clear();
    EXPECT_TRUE(EndBorrowTool(STID_SmartShapes, false));
    EXPECT_TRUE(CallsOf(STID_SmartShapes).empty());
    ExpectLenderGivenBack();
}

TEST_F(BorrowedTool, AnIdNoToolAnswersToIsNotBorrowed)
{
    EXPECT_EQ(BorrowTool(12345, true), nullptr);
    EXPECT_EQ(GetBorrowedToolID(), 0);
    EXPECT_FALSE(EndBorrowTool(12345, true));
    // 0 is also what GetBorrowedToolID gives when nothing is borrowed, so comparing ids alone
    // would take this for a match.
    EXPECT_FALSE(EndBorrowTool(0, true));
    EXPECT_TRUE(Calls().empty());
}
