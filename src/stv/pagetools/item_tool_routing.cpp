/*
 * Each message to an item's owner is wrapped in an activation and a deactivation, with one static
 * word as the shared record. A selection opens the wrapping just when that word is 0, so it can
 * run inside one its caller opened. A hover query opens its own regardless, and the word is 0
 * afterwards.
 */
#include "stv/pagetools/item_tool_routing.h"

#include "stv/tools/tool_table.h"
#include "velmar/reports/item_ref.h"

namespace {

int32_t itemToolWord = 0;

bool IsActivatableItemTool(int32_t toolId)
{
    return toolId != 0 && toolId != kItemToolSuspended;
}

}  // namespace

int32_t GetItemToolWord()
{
    return itemToolWord;
}

void SetItemToolWord(int32_t toolId)
{
    itemToolWord = toolId;
}

int32_t BeginItemTool(int32_t toolId, bool activate)
{
    if (activate && IsActivatableItemTool(toolId))
        ToolTable::FindTool(toolId)->SendActivate(kActivateItemEdit);
    itemToolWord = toolId;
    return toolId;
}

void EndItemTool(int32_t toolId, bool deactivate)
{
    if (deactivate && IsActivatableItemTool(toolId))
        ToolTable::FindTool(toolId)->SendDeactivate(kActivateItemEdit);
    itemToolWord = 0;
}

bool SendItemSelectedToOwner(const ITEMREF& item, int32_t owner)
{
    // Read before BeginItemTool changes the word, because the same answer later decides whether
    // EndItemTool runs.
    const bool began = itemToolWord == 0;
    if (began)
        BeginItemTool(owner, true);
    bool answer = false;
    if (owner != 0) {
        ITEMREF copy(item);
        answer = ToolTable::FindTool(owner)->SendItemSelected(&copy);
    }
    if (began)
        EndItemTool(owner, true);
    return answer;
}

bool SendHoverToOwner(int32_t owner, const ITEMREF& item)
{
    if (owner == 0)
        return false;
    BeginItemTool(owner, true);
    ITEMREF copy(item);
    const bool answer = ToolTable::FindTool(owner)->SendItemHover(&copy);
    EndItemTool(owner, true);
    return answer;
}
