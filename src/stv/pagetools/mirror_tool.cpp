#include "stv/pagetools/mirror_tool.h"

#include "stv/measuretools/region_commands.h"
#include "stv/pagetools/page_tool_modes.h"
#include "stv/tools/region_option_passes.h"
#include "stv/tools/tool_messages.h"
#include "velmar/playback/playback_refresh.h"
#include "velmar/services/view_services.h"
#include "velmar/util/current_selection.h"
#include "velmar/util/eregion.h"
#include "win32/winuser.h"

bool MirrorTool::OnMouseDown(const TM_MOUSECLICK_DATA& click)
{
    // Only the copy mode lets the family's click copy the selection (and
    // drop it into another window); the mirror mode only takes the point.
    const bool copyMode = GetMirrorToolMode() == kMirrorToolModeFirst;
    optionFlag1 = copyMode;
    optionFlag2 = copyMode;
    const bool dropped = EditSelectTool::OnMouseDown(click);
    if (dropped && GetMirrorToolMode() == kMirrorToolModeSecond) {
        EREGION selection;
        GetCurERegion(&selection, false);
        if (ConfirmWholeMeasures(nullptr, &selection) && MirrorRegionPass(lastClick)) {
            RefreshAfterPlaybackDataChange(0);
            UpdateDocumentViews(0);
        }
    }
    return false;
}

bool MirrorTool::OnMenuCommand(const TM_MENU_DATA& data)
{
    if (data.command == kMirrorToolModeFirst || data.command == kMirrorToolModeSecond) {
        SetMirrorToolMode(data.command);
        return true;
    }
    return EditSelectTool::OnMenuCommand(data);
}

bool MirrorTool::OnAdjustMenus(HMENU menu)
{
    const int32_t mode = GetMirrorToolMode();
    CheckMenuItem(menu, UINT(kMirrorToolModeFirst),
                  MF_BYCOMMAND | (mode == kMirrorToolModeFirst ? MF_CHECKED : MF_UNCHECKED));
    CheckMenuItem(menu, UINT(kMirrorToolModeSecond),
                  MF_BYCOMMAND | (mode == kMirrorToolModeSecond ? MF_CHECKED : MF_UNCHECKED));
    return EditSelectTool::OnAdjustMenus(menu);
}
