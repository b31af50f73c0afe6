#include "stv/tools/borrowed_tool.h"

#include "stv/tools/stavio_tool.h"
#include "stv/tools/tool_table.h"

namespace {

struct Borrowing {
    int32_t toolId = 0;
    ToolDispatchState lender;
};
Borrowing theBorrowing;

}  // namespace

StavioTool* BorrowTool(int32_t toolId, bool activate)
{
    if (theBorrowing.toolId != 0)
        return nullptr;
    // An unknown id finds the null tool, which cannot lend itself.
    StavioTool* tool = ToolTable::FindTool(toolId);
    if (!tool || tool == ToolTable::GetNullTool())
        return nullptr;
    theBorrowing.toolId = toolId;
    theBorrowing.lender = TheToolDispatchState;
    if (activate) {
        // The borrowed tool passes the activation check only when no tool
        // is activated; it acts on behalf of the lender all the same.
        TheToolDispatchState.activatedToolId = 0;
        tool->SendActivate(kActivateItemEdit);
    }
    return tool;
}

bool EndBorrowTool(int32_t toolId, bool deactivate)
{
    if (toolId == 0 || theBorrowing.toolId != toolId)
        return false;
    if (deactivate)
        if (StavioTool* tool = ToolTable::FindTool(toolId))
            tool->SendDeactivate(kActivateItemEdit);
    // The deactivation clears the dispatch state the lender still needs.
    const ToolDispatchState lender = theBorrowing.lender;
    TheToolDispatchState.activatedToolId = lender.activatedToolId;
    TheToolDispatchState.toolActive = lender.toolActive;
    theBorrowing = Borrowing();
    return true;
}

int32_t GetBorrowedToolID()
{
    return theBorrowing.toolId;
}
