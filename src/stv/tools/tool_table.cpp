#include "stv/tools/tool_table.h"

#include <algorithm>
#include <vector>

#include "velmar/parts/part_voicing.h"

namespace {

std::vector<StavioTool*>& Tools()
{
    static std::vector<StavioTool*> tools;
    return tools;
}

}  // namespace

StavioTool* ToolTable::GetNullTool()
{
    static NullTool nullTool;
    return &nullTool;
}

StavioTool* ToolTable::FindTool(int32_t toolId)
{
    if (toolId == 0)
        return GetNullTool();  // the NullTool heads the table
    for (StavioTool* tool : Tools())
        if (tool->GetToolID() == toolId)
            return tool;
    return GetNullTool();
}

void ToolTable::AddTool(StavioTool* tool)
{
    std::vector<StavioTool*>& tools = Tools();
    if (tool && std::find(tools.begin(), tools.end(), tool) == tools.end())
        tools.push_back(tool);
}

void ToolTable::RemoveTool(StavioTool* tool)
{
    std::vector<StavioTool*>& tools = Tools();
    tools.erase(std::remove(tools.begin(), tools.end(), tool), tools.end());
}

bool IsSimpleEntryToolId(int32_t toolId)
{
    return toolId == 33006 || (toolId >= 33100 && toolId <= 33128);
}

bool IsToolAvailable(int32_t toolId)
{
    if (!IsPartVoicingActive())
        return true;
    return !(IsSimpleEntryToolId(toolId) || toolId == 33007 || toolId == 33008 || toolId == 33071);
}
