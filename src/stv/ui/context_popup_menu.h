// The context menus of the tools: a submenu of menu resource 15000 shown at
// a point, with commands greyed and the parts submenu added on request.
// UI thread only.
#pragma once

#include <cstdint>

#include "win32/wintypes.h"
#include "resources/resource_ids.h"

class CMenu;

constexpr uint32_t kContextPopupMenuResource = 15000;
// The parts submenu: the score, then one command per linked part.
constexpr int32_t kContextPartsFirstCommand = CTX_PARTS_SCORE;

// Registers the program's context menu resource (once).
void RegisterContextMenuResource();
// The registered resource forgotten, with whatever else was registered under
// its id; the next registration (every menu's Init makes one) puts the
// program's items back as they were, and each submenu registered on first
// use is registered again at its next use.
void ForgetContextMenuResource();
// Counts the times the resource was forgotten: a registration made at first
// use keeps the count it was made at and is made again when it changed.
uint32_t ContextMenuResourceGeneration();

class ContextPopupMenu {
public:
    ContextPopupMenu() = default;
    ~ContextPopupMenu() { Release(); }
    ContextPopupMenu(const ContextPopupMenu&) = delete;
    ContextPopupMenu& operator=(const ContextPopupMenu&) = delete;

    // Stores the fields and loads menu 15000: false when it cannot be loaded
    // or has no such submenu. The point is in the owner's client
    // coordinates (screen coordinates without an owner); an override menu
    // is tracked in place of the submenu.
    bool Init(HWND owner, POINT point, int32_t submenu, CMenu* overrideMenu = nullptr);
    HMENU GetSubMenu() const { return popup; }
    // Works on a menu owned elsewhere (a window's menu): items are checked
    // and enabled in it and it is never destroyed here.
    void Borrow(HMENU menu)
    {
        Release();
        popup = menu;
    }
    void CheckItem(int32_t command, bool check);
    int GetItemText(int32_t command, char* buffer, int size);
    void SetItemText(int32_t command, const char* text);
    // A null text appends a separator; the submenu's count after it, 0 on
    // failure.
    int AppendItem(int32_t command, const char* text);
    void DisableItem(int32_t command);
    void EnableItem(int32_t command);
    void EnableItemIf(int32_t command, bool enable);
    void RemoveItem(int32_t command);
    // Removes the item at the position and destroys the popup it carried.
    void RemoveSubmenuAt(int position);
    // The link commands 54001 and 54002 named for the score or the part
    // shown and enabled by the link state (0, 1 or 2) when the document has
    // part definitions; 54002 is removed in a part view.
    void PrepareLinkItems(int32_t linkState);
    // The score and the linked parts as a submenu; `state` 0, 1 or 2 ticks
    // none, some or all of them (3: no tick).
    void AddPartsSubmenu(int32_t state);
    // Shows the menu: the chosen command, or `fallback` when none was chosen.
    int32_t Track(int32_t fallback);
    void Release();
    HMENU GetMenu() const { return popup; }

private:
    HMENU bar = nullptr;
    HMENU popup = nullptr;
    HWND owner = nullptr;
    POINT point{0, 0};
    CMenu* overrideMenu_ = nullptr;
};

// Loads menu 15000, tracks its submenu at the point as Track does and
// destroys it: the command chosen, 0 when none or when nothing loads.
int32_t RunContextPopupMenu(HWND owner, POINT point, int32_t submenu);

// The two link commands and the texts put in front of their shortcuts.
constexpr int32_t kLinkToPartsCommand = CTX_LINK_TO_PARTS;
constexpr int32_t kLinkToScoreCommand = CTX_LINK_TO_SCORE;
constexpr int kLinkScoreTextId = IDS_LINK_SCORE;
constexpr int kLinkPartTextId = IDS_LINK_PART;
