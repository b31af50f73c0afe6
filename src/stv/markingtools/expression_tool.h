// The expression tool: a click on a staff places the expression of the
// metatool key held down, drawn at once with its handle and beat line.
// UI thread only.
#pragma once

#include <cstdint>

#include "stv/tools/stavio_tool.h"

class ExpressionTool : public StavioTool {
public:
    ExpressionTool(int32_t toolId, int32_t toolMenuId) : StavioTool(toolId, toolMenuId) {}
    // Only Edit command 10515 while the tool is current.
    bool IsEditCommandEnabled(int32_t command) override;
    bool OnMouseDown(const TM_MOUSECLICK_DATA& click) override;
};

// The expression of a metatool key (its id and kind): false when the key
// has no metatool or its definition is gone.
bool GetExpressionMetatool(uint32_t key, int16_t* expressionId, bool* isText);
