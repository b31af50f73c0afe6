// The sender's side of the item messages: the tool that owns the selection
// of report objects hands a drag, a nudge or a context menu of an item to
// the tool that owns the item (found by the item's owner tool id), builds
// the records, runs the object dragger between the begin and end records,
// and copies the item reference back afterwards, because the owner may have
// replaced it.
// UI thread only.
#pragma once

#include <cstdint>

#include "stv/tools/stavio_tool.h"
#include "velmar/reports/item_ref.h"
#include "win32/wintypes.h"

// Messages 41, 42 per move and 43: false (no drag) when the owner declines
// the begin. `objectKey` is the item's own report object; the keys the owner
// appends at the begin are dragged along. `moved` (may be null) tells
// whether a step was accepted.
bool RunItemDrag(StavioTool& owner, ITEMREF& item, uint32_t objectKey, HWND window, POINT click, bool* moved);
// Message 44 with the arrow key; the owner's answer.
bool RunItemNudge(StavioTool& owner, ITEMREF& item, int32_t key);
// Message 47; when it answers true with a chosen command other than the
// "none" command (83) and 0, message 48 with that command at the same
// point. Answers the owner's answer to 47; `command` (may be null) gets the
// command run (0 for none).
bool RunItemContextMenu(StavioTool& owner, ITEMREF& item, HWND window, POINT point, int32_t* command);
