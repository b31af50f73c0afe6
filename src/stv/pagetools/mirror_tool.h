// MirrorTool: the selection-based tool whose cells can show the music of
// other cells. In its copy mode a drag of the selection copies the music as
// the other selection tools do; in its mirror mode the same drag fills the
// selected measures with mirrors of the measures at the drop point. The two
// mode commands are kept process-wide (page_tool_modes.h). UI thread only.
#pragma once

#include "stv/tools/tool_classes.h"

class MirrorTool : public EditSelectTool {
public:
    MirrorTool(int32_t toolId, int32_t toolMenuId) : EditSelectTool(toolId, toolMenuId) {}

protected:
    // A click selects as in every selection tool; a drag (or Ctrl-click) in
    // mirror mode, once a partial-measure selection is confirmed, runs the
    // mirror pass from the clicked place and refreshes the views. Always
    // false, so that the window's default handling follows.
    bool OnMouseDown(const TM_MOUSECLICK_DATA& click) override;
    // The two mode commands choose the mode; the others are the family's.
    bool OnMenuCommand(const TM_MENU_DATA& data) override;
    // The checked mode command, then the family's menu state.
    bool OnAdjustMenus(HMENU menu) override;
};
