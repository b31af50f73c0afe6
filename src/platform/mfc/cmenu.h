// The MFC menu class, as far as the program's menu wrappers use it: a menu
// handle that the object attaches, detaches and destroys, and the owner-draw
// hooks a derived menu overrides.
#pragma once

#include "win32/winuser.h"

class CMenu {
public:
    CMenu() = default;
    virtual ~CMenu() { DestroyMenu(); }
    CMenu(const CMenu&) = delete;
    CMenu& operator=(const CMenu&) = delete;

    HMENU m_hMenu = nullptr;

    BOOL CreatePopupMenu() { return Attach(::CreatePopupMenu()); }
    BOOL Attach(HMENU menu)
    {
        if (!menu || m_hMenu)
            return FALSE;
        m_hMenu = menu;
        return TRUE;
    }
    HMENU Detach()
    {
        HMENU menu = m_hMenu;
        m_hMenu = nullptr;
        return menu;
    }
    BOOL DestroyMenu()
    {
        if (!m_hMenu)
            return FALSE;
        const BOOL done = ::DestroyMenu(m_hMenu);
        m_hMenu = nullptr;
        return done;
    }
    HMENU GetSafeHmenu() const { return m_hMenu; }

    // Called for the owner-drawn items of the menu.
    virtual void DrawItem(LPDRAWITEMSTRUCT) {}
    virtual void MeasureItem(LPMEASUREITEMSTRUCT) {}
};
