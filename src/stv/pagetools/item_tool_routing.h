// How a message about one picked item reaches the tool that owns the item:
// the owner is activated as an item editor (activation kind 2) around each
// message and deactivated after it, and the item-tool word names it in
// between, so that the selection tool forwards the pointer and the keys to
// it meanwhile. UI thread only.
#pragma once

#include <cstdint>

class ITEMREF;

// The selection tool's own id in the item-tool word: it is suspended while
// another tool has taken over for a while.
constexpr int32_t kItemToolSuspended = 33000;

// The tool temporarily active for an item message; 0 none.
int32_t GetItemToolWord();
void SetItemToolWord(int32_t toolId);

// Activates the tool (kind 2) unless the id is 0 or 33000 or `activate` is
// clear; the item-tool word names the id in every case. Answers the id.
int32_t BeginItemTool(int32_t toolId, bool activate);
// The mirror of BeginItemTool; the item-tool word becomes 0 in every case.
void EndItemTool(int32_t toolId, bool deactivate);

// The owner is told that its item was picked; wrapped in an activation only
// when no item tool is active yet. False for owner 0.
bool SendItemSelectedToOwner(const ITEMREF& item, int32_t owner);
// The owner is asked whether it takes the pointer over its item; false for
// owner 0.
bool SendHoverToOwner(int32_t owner, const ITEMREF& item);
