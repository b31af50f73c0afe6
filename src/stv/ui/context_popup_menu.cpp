#include "stv/ui/context_popup_menu.h"

#include "velmar/parts/part_id_walk.h"
#include "win32/winuser.h"

namespace {

struct ContextMenuEntry {
    int submenu;
    UINT command;
    const char* text;
};

// The chord submenu (47) of the context menus.
constexpr ContextMenuEntry kContextMenuEntries[] = {
    {47, 15047, "Delete"},
    {47, 0, ""},
    {47, 35288, "Edit Fretboard..."},
    {47, 62302, "Fretboard Style..."},
    // The measure fields' submenu: its one placeholder item is removed
    // before the edit commands and bookmarks are added.
    {75, 0, ""},
};

}  // namespace

void RegisterContextMenuResource()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    for (const ContextMenuEntry& entry : kContextMenuEntries)
        StvRegisterMenuItem(kContextPopupMenuResource, entry.submenu, entry.command, entry.text);
}

bool ContextPopupMenu::Init(HWND menuOwner, POINT at, int32_t submenu)
{
    Release();
    RegisterContextMenuResource();
    bar = LoadMenuA(nullptr, MAKEINTRESOURCEA(kContextPopupMenuResource));
    if (!bar)
        return false;
    popup = GetSubMenu(bar, submenu);
    if (!popup) {
        Release();
        return false;
    }
    owner = menuOwner;
    point = at;
    return true;
}

void ContextPopupMenu::DisableItem(int32_t command)
{
    if (popup)
        EnableMenuItem(popup, UINT(command), MF_BYCOMMAND | MF_GRAYED);
}

void ContextPopupMenu::AddPartsSubmenu(int32_t state)
{
    if (!popup)
        return;
    HMENU parts = CreatePopupMenu();
    const UINT tick = state == 2 ? MF_CHECKED : 0;
    AppendMenuA(parts, MF_STRING | tick, kContextPartsFirstCommand, "Score");
    int16_t part = 0;
    for (UINT command = kContextPartsFirstCommand + 1; GetNextPartID(part); ++command)
        AppendMenuA(parts, MF_STRING | tick, command, "Part");
    AppendMenuA(popup, MF_POPUP, reinterpret_cast<UINT_PTR>(parts), "Apply to Parts");
}

int32_t ContextPopupMenu::Track(int32_t fallback)
{
    if (!popup)
        return fallback;
    const BOOL chosen = TrackPopupMenu(popup, TPM_RETURNCMD | TPM_NONOTIFY, point.x, point.y, 0, owner, nullptr);
    return chosen != 0 ? int32_t(chosen) : fallback;
}

void ContextPopupMenu::Release()
{
    if (bar)
        DestroyMenu(bar);
    bar = nullptr;
    popup = nullptr;
}
