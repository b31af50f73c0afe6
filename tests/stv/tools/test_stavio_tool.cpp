// The tool lookup and the input check that every tool message passes, with
// the undo and redo reports that reach a tool even when none is activated.
#include "stv/tools/stavio_tool.h"

#include <gtest/gtest.h>

#include "mfc/afxwin.h"
#include "stv/shell/main_frame.h"
#include "stv/tools/stv_tool_manager.h"
#include "stv/tools/tool_table.h"
#include "velmar/db/undo_transaction.h"

namespace stavio_tool_test {

namespace {

// Counts the undo and redo reports that get through the input check. Both handlers return true,
// because the counter is raised before it is compared, so a false from SendUndoApplied or
// SendRedoApplied means that the handler was not reached.
class CountingTool : public StavioTool {
public:
    explicit CountingTool(int32_t id) : StavioTool(id, 0) {}
    int undone = 0;
    int redone = 0;

protected:
    bool OnUndoApplied(const DocUndoInfo&) override { return ++undone > 0; }
    bool OnRedoApplied(const DocUndoInfo&) override { return ++redone > 0; }
};

// Sets up what the input check asks for: a main frame and an enabled manager, with a fresh
// dispatch state. TearDown takes the frame out as main window before the fixture, and the frame
// with it, is destroyed.
class ToolInput : public ::testing::Test {
protected:
    void SetUp() override
    {
        AfxSetMainWnd(&frame);
        GetToolManager().SetEnabled(true);
        TheToolDispatchState = ToolDispatchState();
    }
    void TearDown() override
    {
        GetToolManager().SetEnabled(false);
        AfxSetMainWnd(nullptr);
        TheToolDispatchState = ToolDispatchState();
    }
    CMainFrame frame;
};

TEST(ToolTableLookup, UnknownIdsAndIdZeroGiveTheNullTool)
{
    StavioTool* nullTool = ToolTable::GetNullTool();
    ASSERT_NE(nullTool, nullptr);
    EXPECT_EQ(nullTool->GetToolID(), 0);
    EXPECT_EQ(ToolTable::FindTool(0), nullTool);
    EXPECT_EQ(ToolTable::FindTool(33999), nullTool);
    EXPECT_EQ(ToolTable::FindTool(-1), nullTool);

    // The table has a measure tool of its own under 33005. The added tool is found in its place
    // until it is removed, and adding a null pointer changes nothing.
    CountingTool tool(33005);
    ToolTable::AddTool(&tool);
    ToolTable::AddTool(&tool);
    ToolTable::AddTool(nullptr);
    EXPECT_EQ(ToolTable::FindTool(33005), &tool);
    ToolTable::RemoveTool(&tool);
    EXPECT_NE(ToolTable::FindTool(33005), &tool) << "added once, gone after one removal";
    EXPECT_EQ(ToolTable::FindTool(33005)->GetToolID(), 33005) << "the table's own measure tool again";
}

TEST_F(ToolInput, TheNullToolAnswersUndoReportsWithFalse)
{
    // The fixture's frame and manager would let a report through, so the false comes from the null
    // tool itself.
    const DocUndoInfo info;
    EXPECT_FALSE(ToolTable::GetNullTool()->SendUndoApplied(info));
    EXPECT_FALSE(ToolTable::GetNullTool()->SendRedoApplied(info));
}

TEST_F(ToolInput, ActivationPassesOnceAndMakesTheToolTheActivatedOne)
{
    CountingTool a(33001);
    CountingTool b(33002);
    // The first argument marks an activation, the second forces the message through.
    EXPECT_TRUE(a.IsInputAllowed(true, false));
    EXPECT_EQ(TheToolDispatchState.activatedToolId, 33001);
    EXPECT_FALSE(a.IsInputAllowed(true, false)) << "already the activated tool";
    EXPECT_TRUE(b.IsInputAllowed(true, false));
    EXPECT_EQ(TheToolDispatchState.activatedToolId, 33001) << "another tool does not replace it";
}

// One row of the input check: the surroundings, the activated id, the force argument and the
// expected answer.
struct InputCase {
    bool mainFrame;
    bool enabled;
    int32_t activated;
    bool force;
    bool allowed;
};

class ToolInputCheck : public ToolInput, public ::testing::WithParamInterface<InputCase> {};

TEST_P(ToolInputCheck, OtherMessagesNeedAnActivatedToolUnlessForced)
{
    const InputCase& c = GetParam();
    if (!c.mainFrame)
        AfxSetMainWnd(nullptr);
    GetToolManager().SetEnabled(c.enabled);
    TheToolDispatchState.activatedToolId = c.activated;
    CountingTool tool(33001);
    EXPECT_EQ(tool.IsInputAllowed(false, c.force), c.allowed);
    EXPECT_EQ(TheToolDispatchState.activatedToolId, c.activated) << "only an activation changes it";
}

// The tool under test is 33001, yet row two passes with 33005 activated: some tool must be
// activated, not this one. Force makes up for id 0 in row four, but not for a missing frame or a
// disabled manager in the last two.
INSTANTIATE_TEST_SUITE_P(Cases, ToolInputCheck,
                         ::testing::Values(InputCase{true, true, 33001, false, true},
                                           InputCase{true, true, 33005, false, true},
                                           InputCase{true, true, 0, false, false},
                                           InputCase{true, true, 0, true, true},
                                           InputCase{false, true, 33001, true, false},
                                           InputCase{true, false, 33001, true, false}));

TEST_F(ToolInput, UndoAndRedoReportsReachAToolWithNoneActivated)
{
    CountingTool tool(33005);
    const DocUndoInfo info;
    EXPECT_TRUE(tool.SendUndoApplied(info));
    EXPECT_TRUE(tool.SendRedoApplied(info));
    EXPECT_EQ(tool.undone, 1);
    EXPECT_EQ(tool.redone, 1);

    // A disabled manager stops even these reports, so the count stays at 1.
    GetToolManager().SetEnabled(false);
    EXPECT_FALSE(tool.SendUndoApplied(info));
    EXPECT_FALSE(tool.SendRedoApplied(info));
    EXPECT_EQ(tool.undone, 1);
}

}  // namespace

}  // namespace stavio_tool_test
