// The context menus of the tools: a submenu of menu resource 15000 shown at
// a point, with commands greyed and the parts submenu added on request.
// UI thread only.
#pragma once

#include <cstdint>

#include "win32/wintypes.h"

constexpr uint32_t kContextPopupMenuResource = 15000;
// The parts submenu: the score, then one command per linked part.
constexpr int32_t kContextPartsFirstCommand = 54001;

// Registers the program's context menu resource (once).
void RegisterContextMenuResource();

class ContextPopupMenu {
public:
    ContextPopupMenu() = default;
    ~ContextPopupMenu() { Release(); }
    ContextPopupMenu(const ContextPopupMenu&) = delete;
    ContextPopupMenu& operator=(const ContextPopupMenu&) = delete;

    // False when the menu or its submenu cannot be loaded.
    bool Init(HWND owner, POINT point, int32_t submenu);
    void DisableItem(int32_t command);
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
};
