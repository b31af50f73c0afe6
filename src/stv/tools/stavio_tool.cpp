#include "stv/tools/stavio_tool.h"

#include "stv/markingtools/main_window.h"
#include "stv/shell/main_frame.h"
#include "stv/tools/stv_tool_manager.h"

ToolDispatchState TheToolDispatchState;

StavioTool::StavioTool(int32_t toolId, int32_t toolMenuId) : toolId(toolId), toolMenuId(toolMenuId) {}

bool StavioTool::IsInputAllowed(bool forActivation, bool force)
{
    if (!dynamic_cast<CMainFrame*>(GetMainWindow()) || !GetToolManager().IsEnabled())
        return false;
    if (forActivation) {
        if (TheToolDispatchState.activatedToolId == toolId)
            return false;
        if (TheToolDispatchState.activatedToolId == 0)
            TheToolDispatchState.activatedToolId = toolId;
        return true;
    }
    return TheToolDispatchState.activatedToolId != 0 || force;
}

bool StavioTool::SendRedoApplied(const DocUndoInfo& info)
{
    return IsInputAllowed(false, true) && OnRedoApplied(info);
}

bool StavioTool::SendUndoApplied(const DocUndoInfo& info)
{
    return IsInputAllowed(false, true) && OnUndoApplied(info);
}

bool StavioTool::OnRedoApplied(const DocUndoInfo&)
{
    return false;
}

bool StavioTool::OnUndoApplied(const DocUndoInfo&)
{
    return false;
}
