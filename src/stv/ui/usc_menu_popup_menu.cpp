/*
 * Keeps a button's selection, its caption and the check mark in a borrowed menu in step. Attach
 * ties the button to its dialog item and menu and comes first; SetSelection then does the work for
 * both the dialog's own calls and choices made in OnDropDown. Only a choice by the user notifies
 * the dialog.
 */
#include "stv/ui/usc_menu_popup_menu.h"

#include "stv/ui/context_popup_menu.h"
#include "stv/ui/sc_menu.h"
#include "velmar/dialogs/dialog_items.h"
#include "velmar/util/resource_text.h"
#include "win32/wingdi.h"
#include "win32/winuser.h"

namespace {

// The combo box's selection-change code, which the dialogs listen for.
constexpr WORD kSelectionChanged = 1;

}  // namespace

USCMenuPopupMenu::USCMenuPopupMenu(bool markOnlyWhileOpenFlag) : markOnlyWhileOpen(markOnlyWhileOpenFlag) {}

USCMenuPopupMenu::~USCMenuPopupMenu()
{
    // The menu is not owned and may outlive the button, so a lasting mark is taken back. If the
    // menu goes first, DetachMenu must be called before this runs.
    if (!markOnlyWhileOpen && menu && hasSelection)
        menu->CheckItemAndParents(UINT(selectedId), false);
}

void USCMenuPopupMenu::Attach(HWND dialogWindow, int32_t control, SCMenu* popupMenu, CWnd*, bool alreadyBound)
{
    dialog = dialogWindow;
    controlId = control;
    menu = popupMenu;
    if (!alreadyBound && SubclassDlgItem(UINT(control), dialogWindow))
        SetStyleEx(GetStyleEx() | OXBB_EX_DROPDOWN, TRUE);
}

void USCMenuPopupMenu::SetSelection(int32_t id)
{
    // The old mark has to go before selectedId is overwritten, since that id is the only record of
    // it.
    if (!markOnlyWhileOpen && hasSelection && menu)
        menu->CheckItemAndParents(UINT(selectedId), false);
    if (id == noneId) {
        hasSelection = false;
        selectedId = noneId;
        if (noneTextId != 0)
            SetDlgItemStringID(dialog, controlId, noneTextId);
        else
            ClearDlgItemText(dialog, controlId);
        return;
    }
    hasSelection = true;
    selectedId = id;
    // Without a menu the selection is still recorded, but there is no text for the caption.
    if (!menu)
        return;
    if (!markOnlyWhileOpen)
        menu->CheckItemAndParents(UINT(id), true);
    SetDlgItemCharString(dialog, controlId, menu->GetItemText(UINT(id)));
}

BOOL USCMenuPopupMenu::OnDropDown()
{
    const bool markedNow = markOnlyWhileOpen && hasSelection && menu;
    if (markedNow)
        menu->CheckItemAndParents(UINT(selectedId), true);
    RECT client{};
    GetClientRect(&client);
    ContextPopupMenu popup;
    int32_t chosen = noneId;
    if (menu && popup.Init(m_hWnd, POINT{client.left, client.bottom}, 0, menu))
        chosen = popup.Track(noneId);
    // A menu closed without a choice returns noneId: the selection stays and no message is sent.
    if (chosen != noneId) {
        SetSelection(chosen);
        // SendMessageA returns after the dialog has handled the message, so the selection is set
        // beforehand for GetSelection to answer correctly inside the handler.
        if (HWND parent = ::GetParent(m_hWnd))
            ::SendMessageA(parent, WM_COMMAND, MAKEWPARAM(WORD(controlId), kSelectionChanged),
                           reinterpret_cast<LPARAM>(m_hWnd));
    }
    popup.Release();
    if (markedNow && menu)
        menu->CheckItemAndParents(UINT(selectedId), false);
    if (IsPressed())
        TogglePressed();
    return TRUE;
}

void USCMenuPopupMenu::DrawItem(LPDRAWITEMSTRUCT item)
{
    if (!italic || !item || !item->hDC) {
        COXBitmapButton::DrawItem(item);
        return;
    }
    // WM_GETFONT answers null for a control using the system font.
    HFONT font = reinterpret_cast<HFONT>(::SendMessageA(m_hWnd, WM_GETFONT, 0, 0));
    if (!font)
        font = static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
    LOGFONTA description{};
    ::GetObjectA(font, sizeof description, &description);
    description.lfItalic = TRUE;
    HFONT italicFont = ::CreateFontIndirectA(&description);
    HGDIOBJ previous = italicFont ? ::SelectObject(item->hDC, italicFont) : nullptr;
    COXBitmapButton::DrawItem(item);
    // The font must leave the device context before it is deleted. If no italic font could be
    // made, the caption was drawn upright.
    if (previous)
        ::SelectObject(item->hDC, previous);
    if (italicFont)
        ::DeleteObject(italicFont);
}
