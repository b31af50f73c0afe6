/*
 * Puts the tool's menu on the main frame while the tool is current, opens the margin windows and
 * the page-size dialog from it, and turns a vertical drag in page view into a move of the pressed
 * system. The drag callback writes the pointer's place into a local point, and the distance is
 * then scaled from screen to page units. Presses and commands not handled here go on to
 * StavioTool.
 */
#include "stv/pagetools/page_layout_tool.h"
#include "stv/tools/tool_registration.h"
#include "resources/resource_ids.h"

#include <cstdlib>

#include "mfc/afxwin.h"
#include "stv/dialogs/layout_margin_windows.h"
#include "stv/dialogs/page_size_dialog.h"
#include "stv/ui/music_view_services.h"
#include "stv/tools/stv_track_mouse.h"
#include "stv/tools/tool_messages.h"
#include "velmar/reports/current_tracker.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/reports/tracker_hit_tests.h"
#include "velmar/util/tool_key_messages.h"
#include "velmar/util/music_window.h"
#include "velmar/layout/view_mode.h"

namespace {

// The pointer's last place of a system drag.
bool FollowSystemDrag(HWND, POINT*, POINT* current, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t,
                      const RECT&, void* context, int16_t)
{
    *static_cast<POINT*>(context) = *current;
    return true;
}

}  // namespace

bool PageLayoutTool::OnActivate(int32_t kind)
{
    if (kind == kActivateToolChange && GetToolMenuID() != 0) {
        AddMainFrameToolMenu(AfxGetMainWnd(), UINT(GetToolMenuID()));
    }
    // The tool has no procedure of its own to answer: it is active, so that
    // its menu's commands reach it.
    StavioTool::OnActivate(kind);
    return true;
}

bool PageLayoutTool::OnDeactivate(int32_t kind)
{
    const bool result = StavioTool::OnDeactivate(kind);
    // The same test as in OnActivate, so a menu is taken off for the same kind of change that put
    // it on; other kinds leave the menu bar alone.
    if (kind == kActivateToolChange && GetToolMenuID() != 0) {
        RemoveMainFrameToolMenu(AfxGetMainWnd(), UINT(GetToolMenuID()));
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

bool PageLayoutTool::OnMouseDown(const TM_MOUSECLICK_DATA& click)
{
    if (GetCurrentViewMode() != kPageViewMode || click.doubleClick)
        return StavioTool::OnMouseDown(click);
    const POINT start{click.x, click.y};
    IMTRACKER cell;
    RECT lines{};
    // The height test also keeps the divisor of the scaling below above zero.
    if (FindTrackerAtDevicePoint(start, &cell) < 0 || !GetTrackerDeviceRect(cell, &lines) ||
        lines.bottom <= lines.top)
        return StavioTool::OnMouseDown(click);
    POINT end = start;
    HWND view = click.window ? click.window : GetMusicWindowItem(kMusicViewItem);
    // A drag that does not complete leaves the system in place, yet the press is still used up.
    if (!TrackMouseDrag(view, start, &FollowSystemDrag, &end, kTrackConstrainNone))
        return true;
    // The staff's lines measure the scale from the screen to the page.
    const int64_t staffHeight = std::llabs(int64_t(cell.topLineY) - cell.bottomLineY);
    // Multiplying before dividing keeps the precision: 10 pixels down on a staff 100 page units
    // high and 32 pixels tall give 10 * 100 / 32 = 31, where dividing first would give 30. An
    // upward drag gives a negative distance; sideways movement is ignored.
    const int64_t down = (int64_t(end.y) - start.y) * staffHeight / (lines.bottom - lines.top);
    MoveSystemDown(cell.system, int32_t(down));
    return true;
}

STV_REGISTER_TOOL(PageLayoutTool, 150)
{
    // The menu number must stay equal to kPageLayoutMenuId in the header.
    PageLayoutTool* tool = new PageLayoutTool(STID_PageLayout, 19000);
    tool->forcesFullViewUpdate = true;
    tool->forcesPageDrawing = true;
    return tool;
}
