// The MFC list box class as the program's sheets use it: a CWnd over a
// LISTBOX control that it creates as a child, and the item messages by name.
#pragma once

#include "mfc/afxwin.h"

class CListBox : public CWnd {
public:
    CListBox() = default;
    ~CListBox() override = default;

    // A child list box of `parent` with the control id; FALSE when this
    // object has a window already or the control could not be made.
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
    {
        if (m_hWnd || !parent || !parent->GetSafeHwnd())
            return FALSE;
        HWND list = ::CreateWindowExA(0, "LISTBOX", "", style | WS_CHILD, rect.left, rect.top,
                                      rect.right - rect.left, rect.bottom - rect.top, parent->GetSafeHwnd(),
                                      reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), nullptr, nullptr);
        if (!list)
            return FALSE;
        if (!Attach(list)) {
            ::DestroyWindow(list);
            return FALSE;
        }
        return TRUE;
    }

    // The item's index (sorted boxes place it in order); LB_ERR or LB_ERRSPACE.
    // The text is 8-bit: it goes through the 8-bit message (SendMessage is
    // the wide one).
    int AddString(const char* text)
    {
        return int(::SendMessageA(m_hWnd, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text)));
    }
    int GetCount() { return int(SendMessage(LB_GETCOUNT)); }
    int GetCurSel() { return int(SendMessage(LB_GETCURSEL)); }
    // -1 clears the selection; LB_ERR for an index past the items.
    int SetCurSel(int index) { return int(SendMessage(LB_SETCURSEL, WPARAM(index))); }
    DWORD_PTR GetItemData(int index) { return DWORD_PTR(SendMessage(LB_GETITEMDATA, WPARAM(index))); }
    int SetItemData(int index, DWORD_PTR data) { return int(SendMessage(LB_SETITEMDATA, WPARAM(index), LPARAM(data))); }
    void ResetContent() { SendMessage(LB_RESETCONTENT); }
};
