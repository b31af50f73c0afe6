// The tool message records other than keys and clicks: menu commands and
// menu state, the context menu, and the three item-drag messages with the
// item reference they carry.
#pragma once

#include <cstdint>

#include "velmar/reports/item_ref.h"
#include "velmar/util/tool_key_messages.h"
#include "win32/wintypes.h"

struct TM_MENU_DATA {
    HWND window = nullptr;
    int32_t command = 0;
};

// A context menu asked for by a right click or from the keyboard.
struct TM_CONTEXTMENU_DATA {
    TM_MOUSECLICK_DATA click;
    HWND owner = nullptr;
};


class StvDragHelper;

struct TM_ITEMDRAG_BEGIN_DATA {
    ITEMREF item;
    POINT start{0, 0};
    StvDragHelper* dragger = nullptr;  // the tool puts its drag strategy here
};

struct TM_ITEMDRAG_DATA {
    POINT start{0, 0};
    POINT current{0, 0};
    StvDragHelper* dragger = nullptr;
};

struct TM_ITEMDRAG_END_DATA {
    ITEMREF item;
    POINT start{0, 0};
    POINT end{0, 0};
    bool moved = false;
    StvDragHelper* dragger = nullptr;  // deleted and cleared by the tool
};
