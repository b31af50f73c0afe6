#include "stv/pagetools/page_layout_tool.h"

#include "mfc/afxwin.h"
#include "stv/dialogs/layout_margin_windows.h"
#include "stv/dialogs/page_size_dialog.h"
#include "stv/shell/main_frame.h"
#include "stv/tools/tool_messages.h"

namespace {

CMainFrame* PageLayoutMainFrame()
{
    return dynamic_cast<CMainFrame*>(AfxGetMainWnd());
}

}  // namespace

bool PageLayoutTool::OnActivate(int32_t kind)
{
    if (kind == kActivateToolChange && GetToolMenuID() != 0) {
        if (CMainFrame* frame = PageLayoutMainFrame())
            frame->AddToolMenu(UINT(GetToolMenuID()));
    }
    // The tool has no procedure of its own to answer: it is active, so that
    // its menu's commands reach it.
    StavioTool::OnActivate(kind);
    return true;
}

bool PageLayoutTool::OnDeactivate(int32_t kind)
{
    const bool result = StavioTool::OnDeactivate(kind);
    if (kind == kActivateToolChange && GetToolMenuID() != 0) {
        if (CMainFrame* frame = PageLayoutMainFrame())
            frame->RemoveToolMenu(UINT(GetToolMenuID()));
    }
    return result;
}

bool PageLayoutTool::OnMenuCommand(const TM_MENU_DATA& data)
{
    switch (data.command) {
    case kPageLayoutEditSystemMargins:
        return ShowSystemMarginsWindow();
    case kPageLayoutEditPageMargins:
        return ShowPageMarginsWindow();
    case kPageLayoutPageSize:
        RunPageSizeDialog();
        return true;
    default:
        return StavioTool::OnMenuCommand(data);
    }
}
