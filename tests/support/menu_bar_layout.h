// Where the main window's menu bar and its popups show their titles and
// items, as the frame lays them out: titles from x 2, each its text's width
// and 16; popup items as the popup's layout places them. Tests that click
// through menus on an X screen find their targets here, so a menu that
// gains a title or an item moves them all alike.
#pragma once

#include <string>

#include "win32/menu_item_text.h"
#include "win32/popup_menu_layout.h"
#include "win32/winuser.h"
#include "velmar/util/app_globals.h"

namespace stvtest {

inline std::string PlainMenuText(const char* text)
{
    std::string plain;
    for (const char* c = text; *c; ++c)
        if (*c != '&')
            plain += *c;
    return plain;
}

// The left edge and width of a title of menu `menuId` (129: a score window's).
inline bool MenuBarTitle(const char* wanted, int* left, int* width, int menuId = 129)
{
    HMENU menu = LoadMenuA(ResourceLibraryHandle, MAKEINTRESOURCEA(menuId));
    HWND probe = CreateWindowExA(0, "STATIC", "", WS_OVERLAPPED, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
    if (!menu || !probe) {
        if (menu)
            DestroyMenu(menu);
        if (probe)
            DestroyWindow(probe);
        return false;
    }
    HDC dc = GetDC(probe);
    int x = 2;
    bool found = false;
    for (int i = 0; i < GetMenuItemCount(menu) && !found; ++i) {
        char text[128] = {};
        GetMenuStringA(menu, UINT(i), text, sizeof text, MF_BYPOSITION);
        const std::string plain = PlainMenuText(text);
        SIZE size{0, 0};
        GetTextExtentPoint32A(dc, plain.c_str(), int(plain.size()), &size);
        if (plain == wanted) {
            *left = x;
            *width = int(size.cx) + 16;
            found = true;
        }
        x += int(size.cx) + 16;
    }
    ReleaseDC(probe, dc);
    DestroyWindow(probe);
    DestroyMenu(menu);
    return found;
}

// The vertical centre, inside its popup, of the item with `command` in the
// popup titled `title`, as the popup lays its items out; -1 when there is
// none.
inline int MenuItemCentre(const char* title, UINT command, int menuId = 129)
{
    HMENU menu = LoadMenuA(ResourceLibraryHandle, MAKEINTRESOURCEA(menuId));
    if (!menu)
        return -1;
    int centre = -1;
    HDC dc = GetDC(nullptr);
    for (int i = 0; i < GetMenuItemCount(menu) && centre < 0; ++i) {
        char text[128] = {};
        GetMenuStringA(menu, UINT(i), text, sizeof text, MF_BYPOSITION);
        HMENU popup = GetSubMenu(menu, i);
        if (!popup || PlainMenuText(text) != title)
            continue;
        const StvPopupMenuLayout layout = StvLayoutPopupMenu(popup, dc);
        for (int j = 0; j < GetMenuItemCount(popup) && j < int(layout.items.size()); ++j) {
            const bool separator = StvIsMenuSeparator(popup, j);
            if (!separator && GetMenuItemID(popup, j) == command) {
                centre = int(layout.items[size_t(j)].top + layout.items[size_t(j)].bottom) / 2;
                break;
            }
        }
        break;
    }
    ReleaseDC(nullptr, dc);
    DestroyMenu(menu);
    return centre;
}

}  // namespace stvtest
