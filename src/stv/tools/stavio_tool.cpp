#include "stv/tools/stavio_tool.h"

#include "velmar/util/main_window.h"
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

bool StavioTool::IsEditCommandEnabled(int32_t)
{
    return false;
}

bool StavioTool::SendMouseDown(const TM_MOUSECLICK_DATA& click)
{
    return IsInputAllowed(false, false) && OnMouseDown(click);
}

bool StavioTool::SendRightMouseDown(const TM_MOUSECLICK_DATA& click)
{
    return IsInputAllowed(false, false) && OnRightMouseDown(click);
}

bool StavioTool::SendContextMenu(const TM_CONTEXTMENU_DATA& data)
{
    return IsInputAllowed(false, false) && OnContextMenu(data);
}

bool StavioTool::SendKeyDown(const TM_KEYDOWN_DATA& key)
{
    return IsInputAllowed(false, false) && OnKeyDown(key);
}

bool StavioTool::SendPreTranslateKey(const TM_KEYDOWN_DATA& key)
{
    return IsInputAllowed(false, false) && OnPreTranslateKey(key);
}

bool StavioTool::SendMouseMove(POINT point)
{
    return IsInputAllowed(false, false) && OnMouseMove(point);
}

bool StavioTool::SendMenuCommand(const TM_MENU_DATA& data)
{
    return IsInputAllowed(false, false) && OnMenuCommand(data);
}

bool StavioTool::SendAdjustMenus(HMENU menu)
{
    return IsInputAllowed(false, false) && OnAdjustMenus(menu);
}

bool StavioTool::SendAfterPaint()
{
    return IsInputAllowed(false, false) && OnAfterPaint();
}

bool StavioTool::SendActivate()
{
    return IsInputAllowed(false, false) && OnActivate();
}

bool StavioTool::SendDeactivate()
{
    return IsInputAllowed(false, false) && OnDeactivate();
}

bool StavioTool::SendShowFeedback(bool partners)
{
    return IsInputAllowed(false, false) && OnShowFeedback(partners);
}

bool StavioTool::SendItemDragBegin(TM_ITEMDRAG_BEGIN_DATA& data)
{
    return IsInputAllowed(false, false) && OnItemDragBegin(data);
}

bool StavioTool::SendItemDrag(TM_ITEMDRAG_DATA& data)
{
    return IsInputAllowed(false, false) && OnItemDrag(data);
}

bool StavioTool::SendItemDragEnd(TM_ITEMDRAG_END_DATA& data)
{
    return IsInputAllowed(false, false) && OnItemDragEnd(data);
}

bool StavioTool::OnMouseDown(const TM_MOUSECLICK_DATA&)
{
    return false;
}

bool StavioTool::OnRightMouseDown(const TM_MOUSECLICK_DATA&)
{
    return false;
}

bool StavioTool::OnContextMenu(const TM_CONTEXTMENU_DATA&)
{
    return false;
}

bool StavioTool::OnKeyDown(const TM_KEYDOWN_DATA&)
{
    return false;
}

bool StavioTool::OnPreTranslateKey(const TM_KEYDOWN_DATA&)
{
    return false;
}

bool StavioTool::OnMouseMove(POINT)
{
    return false;
}

bool StavioTool::OnMenuCommand(const TM_MENU_DATA&)
{
    return false;
}

bool StavioTool::OnAdjustMenus(HMENU)
{
    return false;
}

bool StavioTool::OnAfterPaint()
{
    return false;
}

bool StavioTool::OnActivate()
{
    return false;
}

bool StavioTool::OnDeactivate()
{
    return false;
}

bool StavioTool::OnShowFeedback(bool)
{
    return false;
}

bool StavioTool::OnItemDragBegin(TM_ITEMDRAG_BEGIN_DATA&)
{
    return false;
}

bool StavioTool::OnItemDrag(TM_ITEMDRAG_DATA&)
{
    return false;
}

bool StavioTool::OnItemDragEnd(TM_ITEMDRAG_END_DATA&)
{
    return false;
}
