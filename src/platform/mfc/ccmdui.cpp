// The command update object.
#include "mfc/afxwin.h"

#include "win32/winuser.h"

// Setters record the state in the object, then mirror it to the menu item when m_hMenu is set; a
// toolbar passes no menu and reads the fields after DoUpdate.
void CCmdUI::Enable(BOOL enable)
{
    m_bEnabled = enable;
    if (m_hMenu)
        ::EnableMenuItem(m_hMenu, m_nID, MF_BYCOMMAND | (enable ? MF_ENABLED : MF_GRAYED));
}

void CCmdUI::SetCheck(int check)
{
    m_nCheck = check;
    if (m_hMenu)
        ::CheckMenuItem(m_hMenu, m_nID, MF_BYCOMMAND | (check ? MF_CHECKED : MF_UNCHECKED));
}

void CCmdUI::SetText(const char* text)
{
    m_text = text ? text : "";
    if (m_hMenu) {
        const UINT state = ::GetMenuState(m_hMenu, m_nID, MF_BYCOMMAND);
        // ModifyMenuA replaces the item's flags with its text, so grey and check are carried over;
        // -1 means no such item.
        const UINT keep = state == UINT(-1) ? 0 : (state & (MF_GRAYED | MF_CHECKED | MF_DISABLED));
        ::ModifyMenuA(m_hMenu, m_nID, MF_BYCOMMAND | MF_STRING | keep, m_nID, m_text.c_str());
    }
}

BOOL CCmdUI::DoUpdate(CWnd* target, BOOL disableIfNoHandler)
{
    m_bHandled = FALSE;
    if (target && target->OnCmdMsg(m_nID, CN_UPDATE_COMMAND_UI, this, nullptr))
        m_bHandled = TRUE;
    // A command that nothing would run is greyed.
    if (!m_bHandled && disableIfNoHandler && target && !target->OnCmdMsg(m_nID, CN_COMMAND, nullptr, this))
        Enable(FALSE);
    // FALSE also when a CN_COMMAND handler exists but none took the update.
    return m_bHandled;
}
