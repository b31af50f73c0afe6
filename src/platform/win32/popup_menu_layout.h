// Where a popup menu's items go on the screen: the popup is as wide as its
// widest item (label, accelerator text and the submenu arrow), each item a
// row, a separator a thin row.
#pragma once

#include <vector>

#include "win32/wintypes.h"

struct StvPopupMenuLayout {
    int width = 0;
    int height = 0;
    // Each item's row in the popup's client area, by position.
    std::vector<RECT> items;
    // Labels start here (after the check mark's room); accelerator texts end
    // at acceleratorRight, right-aligned; the submenu arrow stands right of
    // that.
    int labelLeft = 0;
    int acceleratorRight = 0;
};

// The layout of a menu's items as the DC's font measures their texts.
STVPLATFORM_API StvPopupMenuLayout StvLayoutPopupMenu(HMENU menu, HDC dc);
// The item whose row holds a point of the popup's client area, -1 for none.
STVPLATFORM_API int StvPopupMenuItemAt(const StvPopupMenuLayout& layout, POINT point);
