#include "stv/shell/sc_tool_palettes.h"

#include "mfc/afxdoc.h"
#include "stv/shell/status_bar.h"
#include "stv/tools/stv_tool_manager.h"
#include "win32/winuser.h"

namespace {

SCToolPalettes* g_palettes = nullptr;

// The tool manager's requests to the frame: its palettes, and the prompt of
// the tool that became current in the status bar.
void InstallFrameToolServices()
{
    ToolManagerServices services = GetToolManagerServices();
    services.showBar = [](int32_t barId, bool show) {
        if (SCToolPalettes* palettes = GetToolPalettes())
            palettes->Show(UINT(barId), show);
    };
    services.showPrompt = [](int32_t toolId) { SetStatusTextFromResource(toolId); };
    services.clearStatusText = [] { SetStatusBarText(nullptr); };
    SetToolManagerServices(services);
}

}  // namespace

SCToolPalettes* GetToolPalettes()
{
    return g_palettes;
}

SCToolPalettes::~SCToolPalettes()
{
    if (g_palettes == this)
        g_palettes = nullptr;
}

bool SCToolPalettes::Create(CFrameWnd* frame)
{
    if (!frame || !frame->GetSafeHwnd())
        return false;
    m_frame = frame;
    // The main palette first: along the left it takes the height that the
    // bars along the top leave.
    if (!m_simple.Create(frame, 0, kSimpleToolPaletteBar) || !m_rests.Create(frame, 0, kSimpleRestsToolPaletteBar) ||
        !m_main.Create(frame, 0, kMainToolPaletteBar))
        return false;
    g_palettes = this;
    InstallFrameToolServices();
    frame->RecalcLayout();
    return true;
}

SCToolBar* SCToolPalettes::FindBar(UINT barId)
{
    switch (barId) {
    case kMainToolPaletteBar: return &m_main;
    case kSimpleToolPaletteBar: return &m_simple;
    case kSimpleRestsToolPaletteBar: return &m_rests;
    default: return nullptr;
    }
}

SCToolBar* SCToolPalettes::FindSwitched(UINT command)
{
    switch (command) {
    case kCommandMainToolPalette: return &m_main;
    case kCommandSimpleToolPalette: return &m_simple;
    case kCommandSimpleRestsToolPalette: return &m_rests;
    default: return nullptr;
    }
}

bool SCToolPalettes::IsShown(UINT barId)
{
    SCToolBar* bar = FindBar(barId);
    return bar && bar->GetSafeHwnd() && (bar->GetStyle() & WS_VISIBLE) != 0;
}

void SCToolPalettes::Show(UINT barId, bool show)
{
    SCToolBar* bar = FindBar(barId);
    if (!bar || !bar->GetSafeHwnd() || !m_frame || IsShown(barId) == show)
        return;
    m_frame->ShowControlBar(bar, show ? TRUE : FALSE, FALSE);
}

BOOL SCToolPalettes::OnCmdMsg(UINT id, int code, void* extra, void* handlerInfo)
{
    SCToolBar* bar = FindSwitched(id);
    if (!bar)
        return FALSE;
    if (code == CN_UPDATE_COMMAND_UI) {
        if (auto* ui = static_cast<CCmdUI*>(extra)) {
            ui->Enable(bar->GetSafeHwnd() ? TRUE : FALSE);
            ui->SetCheck(bar->GetSafeHwnd() && (bar->GetStyle() & WS_VISIBLE) ? 1 : 0);
        }
        return TRUE;
    }
    if (code != CN_COMMAND)
        return FALSE;
    if (handlerInfo || !bar->GetSafeHwnd())
        return TRUE;
    const UINT barId = UINT(bar->GetDlgCtrlID());
    const bool show = !IsShown(barId);
    Show(barId, show);
    // Shown or hidden by hand, the rests palette comes with simple entry or
    // stays away from then on.
    if (id == kCommandSimpleRestsToolPalette)
        GetToolManager().simpleShowRests = show;
    return TRUE;
}
