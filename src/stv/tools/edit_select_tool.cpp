// The behaviour the selection-based tools share around their region of
// measures and staves: its highlight around activations and paints, select
// all, and the family's shortcut table.
#include "stv/tools/tool_classes.h"

#include "velmar/services/region_highlight_services.h"
#include "velmar/util/current_selection.h"
#include "win32/winuser.h"
#include "mfc/afxwin.h"

namespace {

constexpr UINT kEditSelectAccelerators = 50443;

}  // namespace

bool EditSelectTool::RedrawSelection()
{
    EraseRegionSelection();
    return true;
}

bool EditSelectTool::OnActivate(int32_t kind)
{
    if (kind != kActivateItemEdit)
        DrawRegionSelection();
    return true;
}

bool EditSelectTool::OnDeactivate(int32_t kind)
{
    if (kind != kActivateItemEdit)
        EraseRegionSelection();
    return true;
}

bool EditSelectTool::OnHideSelection()
{
    EraseRegionSelection();
    return true;
}

bool EditSelectTool::OnShowSelection()
{
    DrawRegionSelection();
    return true;
}

bool EditSelectTool::OnSelectAll()
{
    SelectAllCurERegion(keepsReservedListSelection);
    DrawRegionSelection();
    return true;
}

bool EditSelectTool::OnHideFeedback(int32_t)
{
    // The paint copies its whole off-screen drawing over the window: the
    // highlight leaves with it and nothing needs painting here.
    return true;
}

bool EditSelectTool::OnShowFeedback()
{
    DrawRegionSelection();
    return true;
}

bool EditSelectTool::OnAfterPaint()
{
    SendShowFeedback();
    return true;
}

bool EditSelectTool::OnPreTranslateMessage(MSG* msg)
{
    static bool loaded = false;
    static HACCEL table = nullptr;
    if (!loaded) {
        table = LoadAcceleratorsA(nullptr, MAKEINTRESOURCEA(kEditSelectAccelerators));
        loaded = true;
    }
    CWnd* main = AfxGetMainWnd();
    HWND frame = main ? main->GetSafeHwnd() : nullptr;
    return msg && table && frame && TranslateAcceleratorA(frame, table, msg) != 0;
}
