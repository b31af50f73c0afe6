#include "stv/dialogs/editing_layer_switch.h"

#include <algorithm>

#include "stv/tools/stavio_tool.h"
#include "stv/tools/stv_tool_manager.h"
#include "stv/tools/tool_table.h"
#include "velmar/services/view_services.h"
#include "velmar/records/layers.h"

void ChangeEditingLayer(int16_t layer)
{
    layer = std::clamp<int16_t>(layer, 0, kLayerCount - 1);
    const int16_t old = GetCurrentLayer();
    if (layer == old)
        return;
    StavioTool* tool = ToolTable::FindTool(GetCurrentToolID());
    if (tool)
        tool->SendLayerChanging(old);
    SetCurrentLayer(layer);
    // What is shown changes when only the editing layer shows, or when one
    // of the two layers hides itself while it is not the editing one.
    const bool redraw = GetShowActiveLayerOnly() || (LayerPrefs(old).flag & kLayerHiddenWhenNotCurrent) != 0 ||
                        (LayerPrefs(layer).flag & kLayerHiddenWhenNotCurrent) != 0;
    if (redraw)
        UpdateDocumentViews(0);
    if (tool)
        tool->SendLayerChanged(old);
}
