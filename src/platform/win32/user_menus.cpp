// Menus in memory: menu bars and popup menus as lists of items, addressed by
// position or by command id (searching submenus depth first).
//
// Menu handles are 0x40000000 | (generation << 16) | slot (see HandleTable),
// so they never equal a window handle and a destroyed menu's handle reads as
// invalid.
#include "win32/user_internal.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <set>

namespace stvuser {
namespace {

constexpr uintptr_t kMenuTag = 0x40000000;
// The flags given to the menu calls mix type, state and addressing bits. These two masks split
// them and share no bit, so type and state can be stored apart and joined again with OR in
// GetMenuState.
constexpr UINT kTypeFlags = MF_SEPARATOR | MF_BITMAP | MF_OWNERDRAW | MF_MENUBARBREAK | MF_MENUBREAK |
                            MF_RIGHTJUSTIFY | MFT_RADIOCHECK | MFT_RIGHTORDER;
constexpr UINT kStateFlags = MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_HILITE | MF_DEFAULT;

// An item with a non-null sub opens a submenu. The handle is a plain value and may go stale, so it
// is looked up in the table again at each use.
struct MenuItem {
    UINT type = MF_STRING;
    UINT state = 0;
    UINT id = 0;
    HMENU sub = nullptr;
    Text text;
    // Set through MIIM_DATA, or from the text argument of an owner-drawn item.
    ULONG_PTR data = 0;
    HBITMAP bitmap = nullptr;
    HBITMAP checked = nullptr;
    HBITMAP unchecked = nullptr;
};

// Held by shared_ptr in the handle table, so a menu found under the lock stays in memory while a
// caller still has its pointer, even after its handle is removed.
struct Menu {
    HMENU handle = nullptr;
    bool popup = false;
    ULONG_PTR menuData = 0;  // MIM_MENUDATA
    std::vector<MenuItem> items;
};

// Lock held by the caller.
HandleTable<Menu, kMenuTag>& Table()
{
    static auto* table = new HandleTable<Menu, kMenuTag>;  // outlives static destruction
    return *table;
}

// Leaves the last error alone, for callers that merely probe a handle; FindMenuOrFail is the form
// that reports. Both read the table and so need the lock.
std::shared_ptr<Menu> FindMenu(HMENU handle)
{
    return Table().Find(reinterpret_cast<uintptr_t>(handle));
}

std::shared_ptr<Menu> FindMenuOrFail(HMENU handle)
{
    auto menu = FindMenu(handle);
    if (!menu)
        SetLastError(ERROR_INVALID_MENU_HANDLE);
    return menu;
}

HMENU NewMenu(bool popup)
{
    Guard guard(Lock());
    auto menu = std::make_shared<Menu>();
    menu->popup = popup;
    menu->handle = reinterpret_cast<HMENU>(Table().Add(menu));
    // A null result from the table means that no handle was given; the new menu is then freed with
    // its last pointer on return.
    if (!menu->handle)
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return menu->handle;
}

// Removes a menu and the submenus below it. The set stops the recursion when a menu is reached
// twice, as can happen when a submenu is attached in two places or inside itself. A stale submenu
// handle is skipped.
void Destroy(HMENU handle, std::set<Menu*>& seen)
{
    auto menu = FindMenu(handle);
    if (!menu || !seen.insert(menu.get()).second)
        return;
    for (const MenuItem& item : menu->items)
        if (item.sub)
            Destroy(item.sub, seen);
    Table().Remove(reinterpret_cast<uintptr_t>(handle));
}

// Names an item by menu and index and not by pointer. The menu may be a submenu of the one the
// caller asked about, so changes must go through loc.menu. The index is good until that menu's
// items change or the lock is released.
struct Location {
    std::shared_ptr<Menu> menu;
    size_t index = 0;
    MenuItem& item() const { return menu->items[index]; }
};

// Searches depth first in item order. The set of menus seen keeps a menu that contains itself from
// recursing forever.
bool FindByCommand(const std::shared_ptr<Menu>& menu, UINT id, Location& out, std::set<Menu*>& seen)
{
    if (!seen.insert(menu.get()).second)
        return false;
    std::optional<Location> fallback;
    for (size_t i = 0; i < menu->items.size(); ++i) {
        const MenuItem& item = menu->items[i];
        if (item.sub) {
            if (auto sub = FindMenu(item.sub); sub && FindByCommand(sub, id, out, seen))
                return true;
            // An item that opens a submenu can match by its own id, but just as a second choice: a
            // plain command found later in this menu or below it wins.
            if (item.id == id && !fallback)
                fallback = Location{menu, i};
        } else if (item.id == id) {
            out = Location{menu, i};
            return true;
        }
    }
    if (fallback) {
        out = *fallback;
        return true;
    }
    return false;
}

// Lock held by the caller.
bool Locate(HMENU handle, UINT item, UINT flags, Location& out)
{
    auto menu = FindMenuOrFail(handle);
    if (!menu)
        return false;
    // A position counts in the given menu alone, whereas a command id is also looked for in its
    // submenus.
    if (flags & MF_BYPOSITION) {
        if (item >= menu->items.size()) {
            SetLastError(ERROR_MENU_ITEM_NOT_FOUND);
            return false;
        }
        out = Location{menu, item};
        return true;
    }
    std::set<Menu*> seen;
    if (!FindByCommand(menu, item, out, seen)) {
        SetLastError(ERROR_MENU_ITEM_NOT_FOUND);
        return false;
    }
    return true;
}

// Inserts a new item into `menu` (the menu of `handle`) at a position, or
// before the item with a command id, searched in submenus too.
BOOL Place(HMENU handle, Menu& menu, UINT position, bool byPosition, MenuItem item)
{
    if (byPosition) {
        // A position past the end appends, which AppendMenu relies on when it passes -1 as an
        // unsigned value.
        const size_t at = std::min<size_t>(position, menu.items.size());
        menu.items.insert(menu.items.begin() + static_cast<std::ptrdiff_t>(at), std::move(item));
        return TRUE;
    }
    Location loc;
    if (!Locate(handle, position, MF_BYCOMMAND, loc))
        return FALSE;
    // Goes into the menu where the command was found, which may be a submenu and not `menu`.
    loc.menu->items.insert(loc.menu->items.begin() + static_cast<std::ptrdiff_t>(loc.index), std::move(item));
    return TRUE;
}

// Fills an item from AppendMenu/InsertMenu/ModifyMenu arguments: `text` is
// the item's text, unless a flag makes it a bitmap handle or item data.
template <class Char>
bool ItemFromFlags(UINT flags, UINT_PTR idOrSubmenu, const Char* text, MenuItem& item)
{
    // Fields not assigned here, such as the check mark bitmaps, keep what the item had. That
    // matters for Modify, which passes a copy of the existing item.
    item.type = flags & kTypeFlags;
    item.state = flags & kStateFlags;
    item.text.clear();
    item.bitmap = nullptr;
    if (flags & MF_POPUP) {
        auto sub = reinterpret_cast<HMENU>(idOrSubmenu);
        // A submenu must exist when it is attached; a bad handle fails the call before it is
        // placed in a menu.
        if (!FindMenu(sub)) {
            SetLastError(ERROR_INVALID_MENU_HANDLE);
            return false;
        }
        item.sub = sub;
        // The low 32 bits of the submenu handle serve as the item's id, so such an item can be
        // addressed by that value as a command.
        item.id = static_cast<UINT>(idOrSubmenu);
    } else {
        item.sub = nullptr;
        item.id = static_cast<UINT>(idOrSubmenu);
    }
    if (flags & MF_BITMAP)
        item.bitmap = reinterpret_cast<HBITMAP>(const_cast<Char*>(text));
    else if (flags & MF_OWNERDRAW)
        item.data = reinterpret_cast<ULONG_PTR>(text);
    else if (!(flags & MF_SEPARATOR))
        item.text = ToText(text);
    return true;
}

// The new item is built in full before Place touches the menu, so a failure leaves the menu as it
// was.
template <class Char>
BOOL Insert(HMENU handle, UINT position, UINT flags, UINT_PTR idOrSubmenu, const Char* text)
{
    Guard guard(Lock());
    auto menu = FindMenuOrFail(handle);
    if (!menu)
        return FALSE;
    MenuItem item;
    if (!ItemFromFlags(flags, idOrSubmenu, text, item))
        return FALSE;
    return Place(handle, *menu, position, (flags & MF_BYPOSITION) != 0, std::move(item));
}

template <class Char>
BOOL Modify(HMENU handle, UINT position, UINT flags, UINT_PTR idOrSubmenu, const Char* text)
{
    Guard guard(Lock());
    Location loc;
    if (!Locate(handle, position, flags, loc))
        return FALSE;
    // Works on a copy, so that a refused submenu handle leaves the item unchanged.
    MenuItem replacement = loc.item();
    if (!ItemFromFlags(flags & ~MF_BYPOSITION, idOrSubmenu, text, replacement))
        return FALSE;
    // Read before the item is overwritten, as the handle would be lost afterwards.
    const HMENU oldSub = loc.item().sub;
    loc.item() = replacement;
    // An item turned from a submenu into a plain one takes its old submenu with it, which is
    // destroyed along with the menus below.
    if (oldSub && !(flags & MF_POPUP)) {
        std::set<Menu*> seen;
        Destroy(oldSub, seen);
    }
    return TRUE;
}

// The handle is saved before the erase. The flag decides the submenu's fate: DeleteMenu destroys
// it, while RemoveMenu leaves it valid for the caller to use again.
BOOL Remove(HMENU handle, UINT position, UINT flags, bool destroySub)
{
    Guard guard(Lock());
    Location loc;
    if (!Locate(handle, position, flags, loc))
        return FALSE;
    const HMENU sub = loc.item().sub;
    loc.menu->items.erase(loc.menu->items.begin() + static_cast<std::ptrdiff_t>(loc.index));
    if (destroySub && sub) {
        std::set<Menu*> seen;
        Destroy(sub, seen);
    }
    return TRUE;
}

// ---- MENUITEMINFO (the A and W forms differ only in dwTypeData) --------

template <typename Info>
bool InfoSizeOk(const Info* info)
{
    return info && info->cbSize >= offsetof(Info, hbmpItem) && info->cbSize <= sizeof(Info);
}

// Copies the fields named in fMask into an item. The submenu is checked first, and callers pass a
// copy or a new item, so a failure leaves the menu unchanged. A null hSubMenu detaches the submenu
// without destroying it.
template <typename Info>
bool ApplyInfo(const Info& info, MenuItem& item)
{
    const UINT mask = info.fMask;
    if (mask & MIIM_SUBMENU) {
        if (info.hSubMenu && !FindMenu(info.hSubMenu)) {
            SetLastError(ERROR_INVALID_MENU_HANDLE);
            return false;
        }
        item.sub = info.hSubMenu;
    }
    // With MIIM_TYPE the meaning of dwTypeData depends on fType: a bitmap handle, a string, or
    // nothing for separators and owner-drawn items. MIIM_FTYPE and MIIM_STRING set the type and
    // the text separately.
    if (mask & MIIM_TYPE) {
        item.type = info.fType & kTypeFlags;
        if (info.fType & MFT_BITMAP)
            item.bitmap = reinterpret_cast<HBITMAP>(info.dwTypeData);
        else if (!(info.fType & (MFT_SEPARATOR | MFT_OWNERDRAW)))
            item.text = ToText(info.dwTypeData);
    }
    if (mask & MIIM_FTYPE)
        item.type = info.fType & kTypeFlags;
    if (mask & MIIM_STRING)
        item.text = ToText(info.dwTypeData);
    if (mask & MIIM_STATE)
        item.state = info.fState & kStateFlags;
    if (mask & MIIM_ID)
        item.id = info.wID;
    if (mask & MIIM_CHECKMARKS) {
        item.checked = info.hbmpChecked;
        item.unchecked = info.hbmpUnchecked;
    }
    if (mask & MIIM_DATA)
        item.data = info.dwItemData;
    if (mask & MIIM_BITMAP)
        item.bitmap = info.hbmpItem;
    return true;
}

// The structure size is checked before the lock and before any other field is read.
template <typename Info>
BOOL InsertInfo(HMENU handle, UINT position, BOOL byPosition, const Info* info)
{
    if (!InfoSizeOk(info)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    Guard guard(Lock());
    auto menu = FindMenuOrFail(handle);
    if (!menu)
        return FALSE;
    MenuItem item;
    if (!ApplyInfo(*info, item))
        return FALSE;
    return Place(handle, *menu, position, byPosition != FALSE, std::move(item));
}

template <typename Info>
BOOL SetInfo(HMENU handle, UINT position, BOOL byPosition, const Info* info)
{
    if (!InfoSizeOk(info)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    Guard guard(Lock());
    Location loc;
    if (!Locate(handle, position, byPosition ? MF_BYPOSITION : MF_BYCOMMAND, loc))
        return FALSE;
    // Edits a copy and stores it when ApplyInfo succeeds, so fields outside the mask keep their
    // values.
    MenuItem item = loc.item();
    if (!ApplyInfo(*info, item))
        return FALSE;
    loc.item() = item;
    return TRUE;
}

template <typename Info>
BOOL GetInfo(HMENU handle, UINT position, BOOL byPosition, Info* info)
{
    if (!InfoSizeOk(info)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    Guard guard(Lock());
    Location loc;
    if (!Locate(handle, position, byPosition ? MF_BYPOSITION : MF_BYCOMMAND, loc))
        return FALSE;
    const MenuItem& item = loc.item();
    const UINT mask = info->fMask;
    // Both masks report the type bits; text is handled at the end, since MIIM_TYPE returns it just
    // for items that are strings.
    if (mask & (MIIM_TYPE | MIIM_FTYPE))
        info->fType = item.type;
    if (mask & MIIM_STATE)
        info->fState = item.state;
    if (mask & MIIM_ID)
        info->wID = item.id;
    if (mask & MIIM_SUBMENU)
        info->hSubMenu = item.sub;
    if (mask & MIIM_CHECKMARKS) {
        info->hbmpChecked = item.checked;
        info->hbmpUnchecked = item.unchecked;
    }
    if (mask & MIIM_DATA)
        info->dwItemData = item.data;
    if (mask & MIIM_BITMAP)
        info->hbmpItem = item.bitmap;
    if ((mask & MIIM_STRING) || ((mask & MIIM_TYPE) && !(item.type & (MFT_BITMAP | MFT_SEPARATOR | MFT_OWNERDRAW)))) {
        using Char = std::remove_pointer_t<decltype(info->dwTypeData)>;
        const std::basic_string<Char> text = FromText<Char>(item.text);
        // A null buffer or a cch of 0 asks for the length alone, without the terminator: "&Open"
        // gives 5. The caller can then allocate one more and call again.
        if (!info->dwTypeData || info->cch == 0) {
            info->cch = static_cast<UINT>(text.size());
        } else {
            info->cch = static_cast<UINT>(CopyOut(text, info->dwTypeData, static_cast<int>(info->cch)));
        }
    }
    return TRUE;
}

template <typename Char>
int MenuString(HMENU handle, UINT position, Char* buffer, int size, UINT flags)
{
    Guard guard(Lock());
    Location loc;
    if (!Locate(handle, position, flags, loc))
        return 0;
    const MenuItem& item = loc.item();
    // Separators, bitmaps and owner-drawn items have no string and answer 0, the same as an item
    // that isn't found.
    if (item.type & (MF_SEPARATOR | MF_BITMAP | MF_OWNERDRAW))
        return 0;
    const std::basic_string<Char> text = FromText<Char>(item.text);
    // A null buffer asks for the length without the terminator, whatever size says.
    if (!buffer)
        return static_cast<int>(text.size());
    return CopyOut(text, buffer, size);
}

}  // namespace

void DestroyMenuOfWindow(HMENU menu)
{
    DestroyMenu(menu);
}

}  // namespace stvuser

using namespace stvuser;

extern "C" {

HMENU WINAPI CreateMenu()
{
    return NewMenu(false);
}

HMENU WINAPI CreatePopupMenu()
{
    return NewMenu(true);
}

BOOL WINAPI DestroyMenu(HMENU menu)
{
    Guard guard(Lock());
    // Reports a bad handle here, because Destroy itself passes over one silently.
    if (!FindMenuOrFail(menu))
        return FALSE;
    std::set<Menu*> seen;
    Destroy(menu, seen);
    return TRUE;
}

BOOL WINAPI IsMenu(HMENU menu)
{
    Guard guard(Lock());
    return FindMenu(menu) ? TRUE : FALSE;
}

BOOL WINAPI AppendMenuA(HMENU menu, UINT flags, UINT_PTR idOrSubmenu, LPCSTR text)
{
    // The position -1 becomes the largest UINT, which Place cuts to the end of the list.
    // MF_BYPOSITION is added so that it isn't taken as a command id.
    return Insert(menu, static_cast<UINT>(-1), flags | MF_BYPOSITION, idOrSubmenu, text);
}

BOOL WINAPI AppendMenuW(HMENU menu, UINT flags, UINT_PTR idOrSubmenu, LPCWSTR text)
{
    return Insert(menu, static_cast<UINT>(-1), flags | MF_BYPOSITION, idOrSubmenu, text);
}

BOOL WINAPI InsertMenuA(HMENU menu, UINT item, UINT flags, UINT_PTR idOrSubmenu, LPCSTR text)
{
    // Without MF_BYPOSITION in flags, item is a command id and the new item goes before the one
    // that has it.
    return Insert(menu, item, flags, idOrSubmenu, text);
}

BOOL WINAPI InsertMenuW(HMENU menu, UINT item, UINT flags, UINT_PTR idOrSubmenu, LPCWSTR text)
{
    return Insert(menu, item, flags, idOrSubmenu, text);
}

BOOL WINAPI ModifyMenuA(HMENU menu, UINT item, UINT flags, UINT_PTR idOrSubmenu, LPCSTR text)
{
    return Modify(menu, item, flags, idOrSubmenu, text);
}

BOOL WINAPI ModifyMenuW(HMENU menu, UINT item, UINT flags, UINT_PTR idOrSubmenu, LPCWSTR text)
{
    return Modify(menu, item, flags, idOrSubmenu, text);
}

BOOL WINAPI InsertMenuItemA(HMENU menu, UINT item, BOOL byPosition, LPCMENUITEMINFOA info)
{
    return InsertInfo(menu, item, byPosition, info);
}

BOOL WINAPI InsertMenuItemW(HMENU menu, UINT item, BOOL byPosition, LPCMENUITEMINFOW info)
{
    return InsertInfo(menu, item, byPosition, info);
}

BOOL WINAPI SetMenuItemInfoA(HMENU menu, UINT item, BOOL byPosition, LPCMENUITEMINFOA info)
{
    return SetInfo(menu, item, byPosition, info);
}

BOOL WINAPI SetMenuItemInfoW(HMENU menu, UINT item, BOOL byPosition, LPCMENUITEMINFOW info)
{
    return SetInfo(menu, item, byPosition, info);
}

BOOL WINAPI GetMenuItemInfoA(HMENU menu, UINT item, BOOL byPosition, LPMENUITEMINFOA info)
{
    return GetInfo(menu, item, byPosition, info);
}

BOOL WINAPI GetMenuItemInfoW(HMENU menu, UINT item, BOOL byPosition, LPMENUITEMINFOW info)
{
    return GetInfo(menu, item, byPosition, info);
}

BOOL WINAPI DeleteMenu(HMENU menu, UINT item, UINT flags)
{
    return Remove(menu, item, flags, true);
}

BOOL WINAPI RemoveMenu(HMENU menu, UINT item, UINT flags)
{
    return Remove(menu, item, flags, false);
}

// Returns the previous mark, MF_CHECKED or 0, or -1 when the item isn't found. Flags without
// MF_CHECKED clear the mark, since MF_UNCHECKED is 0.
DWORD WINAPI CheckMenuItem(HMENU menu, UINT item, UINT flags)
{
    Guard guard(Lock());
    Location loc;
    if (!Locate(menu, item, flags, loc))
        return static_cast<DWORD>(-1);
    MenuItem& it = loc.item();
    const DWORD previous = it.state & MF_CHECKED;
    if (flags & MF_CHECKED)
        it.state |= MF_CHECKED;
    else
        it.state &= ~static_cast<UINT>(MF_CHECKED);
    return previous;
}

// Marks one item of a group and unmarks the others. By position the group is the range first to
// last; by command it is the plain items with ids in that range, in the menu that holds first.
BOOL WINAPI CheckMenuRadioItem(HMENU menu, UINT first, UINT last, UINT check, UINT flags)
{
    Guard guard(Lock());
    std::shared_ptr<Menu> target;
    size_t from = 0, to = 0;
    if (flags & MF_BYPOSITION) {
        target = FindMenuOrFail(menu);
        if (!target || first > last || last >= target->items.size())
            return FALSE;
        from = first;
        to = last;
    } else {
        Location loc;
        if (!Locate(menu, first, MF_BYCOMMAND, loc))
            return FALSE;
        target = loc.menu;
        // By command the whole menu is scanned, because ids need not be in order; the filter in
        // the loop picks the group. The empty case avoids the wrap of 0 - 1.
        from = 0;
        to = target->items.empty() ? 0 : target->items.size() - 1;
    }
    bool found = false;
    for (size_t i = from; i <= to && i < target->items.size(); ++i) {
        MenuItem& item = target->items[i];
        const UINT key = (flags & MF_BYPOSITION) ? static_cast<UINT>(i) : item.id;
        // For first 100, last 102 and check 101, items 100 and 102 lose their mark, 101 gains it,
        // and an item 200 between them is passed over.
        if (!(flags & MF_BYPOSITION) && (item.id < first || item.id > last || item.sub))
            continue;
        if (key == check) {
            item.state |= MF_CHECKED;
            item.type |= MFT_RADIOCHECK;
            found = true;
        } else {
            // Clears the mark but leaves MFT_RADIOCHECK set, so an item marked earlier stays a
            // radio item.
            item.state &= ~static_cast<UINT>(MF_CHECKED);
        }
    }
    if (!found)
        SetLastError(ERROR_MENU_ITEM_NOT_FOUND);
    return found ? TRUE : FALSE;
}

BOOL WINAPI EnableMenuItem(HMENU menu, UINT item, UINT flags)
{
    Guard guard(Lock());
    Location loc;
    if (!Locate(menu, item, flags, loc))
        return -1;
    MenuItem& it = loc.item();
    const UINT mask = MF_GRAYED | MF_DISABLED;
    // Taken before the change, as the answer is the former state. MF_ENABLED is 0, so flags
    // without the two bits enable the item; a missing item answers -1.
    const BOOL previous = static_cast<BOOL>(it.state & mask);
    it.state = (it.state & ~mask) | (flags & mask);
    return previous;
}

UINT WINAPI GetMenuState(HMENU menu, UINT item, UINT flags)
{
    Guard guard(Lock());
    Location loc;
    if (!Locate(menu, item, flags, loc))
        return static_cast<UINT>(-1);
    const MenuItem& it = loc.item();
    if (it.sub) {
        auto sub = FindMenu(it.sub);
        // The count shares the result with the flags, so it is held to one byte, and a submenu
        // that no longer exists counts as 0.
        const UINT count = sub ? static_cast<UINT>(std::min<size_t>(sub->items.size(), 0xFF)) : 0;
        // A checked submenu item (8) with 3 entries gives 3 << 8 | 0x18 = 0x318. Flags above the
        // low byte are dropped to make room for the count.
        return (count << 8) | ((it.state | it.type | MF_POPUP) & 0xFF);
    }
    return it.state | it.type;
}

int WINAPI GetMenuItemCount(HMENU menu)
{
    Guard guard(Lock());
    auto m = FindMenuOrFail(menu);
    return m ? static_cast<int>(m->items.size()) : -1;
}

UINT WINAPI GetMenuItemID(HMENU menu, int position)
{
    Guard guard(Lock());
    auto m = FindMenuOrFail(menu);
    if (!m || position < 0 || static_cast<size_t>(position) >= m->items.size())
        return static_cast<UINT>(-1);
    const MenuItem& item = m->items[static_cast<size_t>(position)];
    // An item with a submenu answers -1, the same as an invalid position, even though it has an id
    // stored.
    return item.sub ? static_cast<UINT>(-1) : item.id;
}

int WINAPI GetMenuStringA(HMENU menu, UINT item, LPSTR buffer, int size, UINT flags)
{
    return MenuString(menu, item, buffer, size, flags);
}

int WINAPI GetMenuStringW(HMENU menu, UINT item, LPWSTR buffer, int size, UINT flags)
{
    return MenuString(menu, item, buffer, size, flags);
}

HMENU WINAPI GetSubMenu(HMENU menu, int position)
{
    Guard guard(Lock());
    auto m = FindMenuOrFail(menu);
    if (!m || position < 0 || static_cast<size_t>(position) >= m->items.size())
        return nullptr;
    // Null for a plain item too, in which case no error is set.
    return m->items[static_cast<size_t>(position)].sub;
}

// A child window answers null, matching SetMenu, which refuses to give one a menu.
HMENU WINAPI GetMenu(HWND window)
{
    auto w = FindOrFail(window);
    if (!w)
        return nullptr;
    Guard guard(Lock());
    return (w->style & WS_CHILD) ? nullptr : w->menu;
}

// Makes the window menu on first request and hands out the same one afterwards. With revert it
// destroys the current menu and returns null, so the next request builds the usual items anew,
// without the caller's changes.
HMENU WINAPI GetSystemMenu(HWND window, BOOL revert)
{
    auto w = FindOrFail(window);
    if (!w)
        return nullptr;
    HMENU old = nullptr;
    {
        // The scope ends the lock before DestroyMenu and the calls that build the new menu, which
        // take it themselves. The field is cleared first, so the window doesn't keep a handle
        // about to be destroyed.
        Guard guard(Lock());
        if (!revert && w->systemMenu)
            return w->systemMenu;
        old = w->systemMenu;
        w->systemMenu = nullptr;
    }
    if (old)
        DestroyMenu(old);
    if (revert)
        return nullptr;
    // The window menu's usual items.
    HMENU made = CreatePopupMenu();
    AppendMenuA(made, MF_STRING, SC_RESTORE, "&Restore");
    AppendMenuA(made, MF_STRING, SC_MOVE, "&Move");
    AppendMenuA(made, MF_STRING, SC_SIZE, "&Size");
    AppendMenuA(made, MF_STRING, SC_MINIMIZE, "Mi&nimize");
    AppendMenuA(made, MF_STRING, SC_MAXIMIZE, "Ma&ximize");
    AppendMenuA(made, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(made, MF_STRING, SC_CLOSE, "&Close");
    Guard guard(Lock());
    w->systemMenu = made;
    return made;
}

BOOL WINAPI SetMenu(HWND window, HMENU menu)
{
    auto w = FindOrFail(window);
    if (!w)
        return FALSE;
    Guard guard(Lock());
    if (w->style & WS_CHILD) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Null is allowed and takes the menu off the window. The menu it had is not destroyed, so its
    // handle remains the caller's to deal with.
    if (menu && !FindMenuOrFail(menu))
        return FALSE;
    w->menu = menu;
    return TRUE;
}

BOOL WINAPI GetMenuInfo(HMENU menu, LPMENUINFO info)
{
    auto m = FindMenuOrFail(menu);
    if (!m || !info || info->cbSize != sizeof(MENUINFO)) {
        // A bad handle has already set its own error, which this must not overwrite. The size must
        // match exactly here, unlike the item structures.
        if (m)
            SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    Guard guard(Lock());
    if (info->fMask & MIM_MENUDATA)
        info->dwMenuData = m->menuData;
    return TRUE;
}

BOOL WINAPI SetMenuInfo(HMENU menu, LPCMENUINFO info)
{
    auto m = FindMenuOrFail(menu);
    if (!m || !info || info->cbSize != sizeof(MENUINFO)) {
        if (m)
            SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    Guard guard(Lock());
    // MIM_MENUDATA is the one field stored; other mask bits are accepted without effect.
    if (info->fMask & MIM_MENUDATA)
        m->menuData = info->dwMenuData;
    return TRUE;
}

BOOL WINAPI DrawMenuBar(HWND window)
{
    auto w = FindOrFail(window);
    if (!w)
        return FALSE;
    {
        Guard guard(Lock());
        if (w->style & WS_CHILD)
            return FALSE;
    }
    // The frame paints its menu bar itself: a changed bar shows at its next
    // paint.
    InvalidateRect(window, nullptr, FALSE);
    return TRUE;
}

}  // extern "C"
