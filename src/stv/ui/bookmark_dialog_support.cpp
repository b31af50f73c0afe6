#include "stv/ui/bookmark_dialog_support.h"

#include <utility>

#include "win32/winuser.h"

namespace {

// The page-view and scroll-view fields a cleared bookmark empties.
constexpr int kPageKindClearedFields[] = {23, 25, 27, 29};
constexpr int kScrollKindClearedFields[] = {15, 17};

}  // namespace

BookmarkDialogSupport::BookmarkDialogSupport(HWND dialog, Hooks hooks) : m_dialog(dialog), m_hooks(std::move(hooks))
{
    m_list = Item(kBookmarkDialogList);
}

BookmarkDialogSupport::~BookmarkDialogSupport()
{
    if (m_list && m_listProc && ::IsWindow(m_list)) {
        ::SetWindowLongPtrA(m_list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_listProc));
        ::SetWindowLongPtrA(m_list, GWLP_USERDATA, 0);
    }
}

HWND BookmarkDialogSupport::Item(int id) const
{
    return m_dialog ? ::GetDlgItem(m_dialog, id) : nullptr;
}

void BookmarkDialogSupport::EnableItem(int id, bool enable) const
{
    if (HWND item = Item(id))
        ::EnableWindow(item, enable ? TRUE : FALSE);
}

bool BookmarkDialogSupport::FilterList()
{
    if (!m_list || m_listProc)
        return m_listProc != nullptr;
    m_listProc = reinterpret_cast<WNDPROC>(::GetWindowLongPtrA(m_list, GWLP_WNDPROC));
    ::SetWindowLongPtrA(m_list, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    ::SetWindowLongPtrA(m_list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ListFilterProc));
    return true;
}

LRESULT CALLBACK BookmarkDialogSupport::ListFilterProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* self = reinterpret_cast<BookmarkDialogSupport*>(::GetWindowLongPtrA(list, GWLP_USERDATA));
    if (!self || !self->m_listProc)
        return ::DefWindowProcA(list, message, wParam, lParam);
    if (message == LB_DELETESTRING)
        self->m_deletedIndex = int32_t(wParam);
    return ::CallWindowProcA(self->m_listProc, list, message, wParam, lParam);
}

void BookmarkDialogSupport::OnBookmarkSelected()
{
    const LRESULT selection = m_list ? ::SendMessageA(m_list, LB_GETCURSEL, 0, 0) : LB_ERR;
    if (selection < 0) {
        m_current = -1;
        EnableItem(kBookmarkDialogSecondButton, false);
        EnableItem(kBookmarkDialogThirdButton, false);
        return;
    }
    const bool loaded = m_hooks.load && m_hooks.load(int32_t(selection));
    m_current = int32_t(selection) + 1;
    if (m_hooks.show)
        m_hooks.show();
    // Showing may rebuild the list; the selection stays where it was.
    if (loaded)
        ::SendMessageA(m_list, LB_SETCURSEL, WPARAM(selection), 0);
    EnableItem(kBookmarkDialogThirdButton, true);
    EnableItem(kBookmarkDialogFirstButton, true);
    if (loaded && m_hooks.redrawDisplay)
        m_hooks.redrawDisplay();
}

void BookmarkDialogSupport::UpdateBookmarkFields()
{
    if (m_current == -1 && m_fieldsEnabled) {
        if (HWND name = Item(kBookmarkDialogName))
            ::SetWindowTextA(name, "");
        const int32_t kind = m_hooks.kind ? m_hooks.kind() : kBookmarkPageKind;
        if (kind == kBookmarkPageKind) {
            for (const int id : kPageKindClearedFields)
                if (HWND field = Item(id))
                    ::SetWindowTextA(field, "");
        } else {
            for (const int id : kScrollKindClearedFields)
                if (HWND field = Item(id))
                    ::SetWindowTextA(field, "");
        }
        EnableItem(kBookmarkDialogName, false);
        for (int id = kBookmarkDialogFirstField; id <= kBookmarkDialogLastField; ++id)
            EnableItem(id, false);
        m_fieldsEnabled = false;
    } else if (m_current != -1 && !m_fieldsEnabled) {
        EnableItem(kBookmarkDialogName, true);
        for (int id = kBookmarkDialogFirstField; id <= kBookmarkDialogLastField; ++id)
            EnableItem(id, true);
        m_fieldsEnabled = true;
        if (m_hooks.refresh)
            m_hooks.refresh();
    }
}

void BookmarkDialogSupport::OnBookmarkDeleted()
{
    const LRESULT count = m_list ? ::SendMessageA(m_list, LB_GETCOUNT, 0, 0) : 0;
    if (count <= 0) {
        m_current = -1;
        return;
    }
    int32_t entry = m_deletedIndex < 0 ? 0 : m_deletedIndex;
    if (entry >= count)
        entry = int32_t(count) - 1;
    ::SendMessageA(m_list, LB_SETCURSEL, WPARAM(entry), 0);
    m_current = entry + 1;
    if (m_hooks.show)
        m_hooks.show();
    EnableItem(kBookmarkDialogFirstButton, true);
}
