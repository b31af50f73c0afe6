// The tool message records other than keys and clicks: menu commands, the
// nudge, the three item-drag messages and the item context menu. Each is
// built on the sender's stack; the records that carry an item own a copy of
// its reference, and Clone gives an independent deep copy. Some fields are
// the tool's answers, read back by the sender after the call.
#pragma once

#include <cstdint>

#include "velmar/reports/item_ref.h"
#include "velmar/util/stvlist.h"
#include "velmar/util/tool_key_messages.h"
#include "win32/wintypes.h"

class StvDragHelper;
class StvObjectDragger;

// A menu or toolbar command routed to the current tool.
struct TM_MENU_DATA : TM_DATA {
    TM_MENU_DATA() = default;
    // With fillModifiers, Ctrl, Shift and Caps Lock as they are now;
    // otherwise all three 0.
    TM_MENU_DATA(int32_t command, bool fillModifiers);
    TM_DATA* Clone() const override;

    int32_t command = 0;
    uint8_t control = 0;
    uint8_t shift = 0;
    uint8_t capsLock = 0;
    uint8_t spare = 0;
};

// The "none" command of an item context menu.
constexpr int32_t kItemContextMenuNone = 83;

// An arrow key on a selected item.
struct TM_ITEM_NUDGE_DATA : TM_DATA {
    TM_DATA* Clone() const override;

    int32_t key = 0;  // the key-message encoding: 65573-65576 for the arrows
    ITEMREF item;
};

// A drag of a selected item is about to start.
struct TM_ITEM_DRAG_BEGIN_DATA : TM_DATA {
    TM_DATA* Clone() const override;

    ITEMREF item;
    StvDragHelper* dragStrategy = nullptr;  // the tool's, not the record's
    int32_t x = 0;
    int32_t y = 0;
    STVLIST<uint32_t> moreObjects;  // keys of further report objects to drag along
    uint8_t draggerFlag = 1;
};

// One step of an item drag: a snapshot of the tracking state.
struct TM_ITEM_DRAG_DATA : TM_DATA {
    TM_DATA* Clone() const override;

    ITEMREF item;
    StvObjectDragger* dragger = nullptr;
    int32_t startX = 0, startY = 0;
    HWND window = nullptr;
    int32_t previousX = 0, previousY = 0;
    int32_t currentX = 0, currentY = 0;
    int32_t deltaX = 0, deltaY = 0;          // device units, y down
    int32_t vvpuDeltaX = 0, vvpuDeltaY = 0;  // y up
    int32_t fineDeltaX = 0, fineDeltaY = 0;  // 1/64 VVPU, y up
    RECT client{0, 0, 0, 0};
    StvDragHelper* dragStrategy = nullptr;
    int16_t stepCount = 0;
};

// The item drag ended.
struct TM_ITEM_DRAG_END_DATA : TM_DATA {
    TM_DATA* Clone() const override;

    ITEMREF item;
    uint8_t moved = 0;
    StvDragHelper* dragStrategy = nullptr;  // the tool deletes it
    int32_t startX = 0, startY = 0;
    int32_t endX = 0, endY = 0;
};

// The tool is asked to show an item's context menu.
struct TM_ITEM_CONTEXTMENU_DISPLAY_DATA : TM_DATA {
    TM_DATA* Clone() const override;

    ITEMREF item;
    HWND window = nullptr;
    int32_t x = 0, y = 0;
    int32_t chosenCommand = kItemContextMenuNone;
    uint8_t dropSelectionFirst = 0;
    uint8_t spare = 0;
};

// Run the command chosen from an item's context menu.
struct TM_ITEM_CONTEXTMENU_COMMAND_DATA : TM_DATA {
    TM_DATA* Clone() const override;

    ITEMREF item;
    int32_t command = 0;
    int32_t x = 0, y = 0;
};
