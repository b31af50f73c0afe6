// COXBitmapButton: see oxbitmapbutton.h.
#include "mfc/oxbitmapbutton.h"

#include "win32/wingdi.h"

COXBitmapButton::COXBitmapButton() = default;

COXBitmapButton::~COXBitmapButton()
{
    if (m_hWnd && m_previous && ::IsWindow(m_hWnd))
        ::SetWindowLongPtrA(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_previous));
    if (m_hWnd)
        Detach();
}

BOOL COXBitmapButton::SubclassDlgItem(UINT id, HWND dialog)
{
    HWND item = ::GetDlgItem(dialog, int(id));
    return item ? SubclassWindow(item) : FALSE;
}

BOOL COXBitmapButton::SubclassWindow(HWND window)
{
    if (!window || m_hWnd || !Attach(window))
        return FALSE;
    m_previous = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(AfxWndProc)));
    return TRUE;
}

void COXBitmapButton::SetStyleEx(DWORD style, BOOL redraw)
{
    m_styleEx = style;
    if (redraw && m_hWnd)
        Invalidate();
}

void COXBitmapButton::SetImage(HBITMAP bitmap)
{
    m_image = bitmap;
    if (m_hWnd)
        Invalidate();
}

void COXBitmapButton::TogglePressed()
{
    m_pressed = !m_pressed;
    if (m_hWnd)
        Invalidate();
}

void COXBitmapButton::Press()
{
    if (!m_hWnd || !IsWindowEnabled())
        return;
    if (m_styleEx & OXBB_EX_DROPDOWN) {
        m_pressed = TRUE;
        OnDropDown();
        return;
    }
    HWND parent = ::GetParent(m_hWnd);
    if (parent)
        ::SendMessageA(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), BN_CLICKED), reinterpret_cast<LPARAM>(m_hWnd));
}

BOOL COXBitmapButton::OnDropDown()
{
    return FALSE;
}

void COXBitmapButton::DrawItem(LPDRAWITEMSTRUCT item)
{
    if (!item || !item->hDC)
        return;
    HDC dc = item->hDC;
    const RECT area = item->rcItem;
    HBRUSH face = ::CreateSolidBrush(::GetSysColor(m_pressed ? COLOR_BTNSHADOW : COLOR_BTNFACE));
    ::FillRect(dc, &area, face);
    ::DeleteObject(face);
    int x = area.left + 4;
    if (m_image) {
        BITMAP info{};
        ::GetObjectA(m_image, sizeof info, &info);
        HDC source = ::CreateCompatibleDC(dc);
        HGDIOBJ old = ::SelectObject(source, m_image);
        const int y = area.top + (area.bottom - area.top - info.bmHeight) / 2;
        ::BitBlt(dc, x, y, info.bmWidth, info.bmHeight, source, 0, 0, SRCCOPY);
        ::SelectObject(source, old);
        ::DeleteDC(source);
        x += info.bmWidth + 4;
    }
    int captionRight = area.right - 4;
    if (m_styleEx & OXBB_EX_DROPDOWN) {
        // The drop-down arrow: a small downward triangle at the right edge,
        // in rows that narrow by one pixel on each side.
        constexpr int kArrowWidth = 7;
        const int arrowLeft = area.right - 4 - kArrowWidth;
        const int arrowTop = area.top + (area.bottom - area.top - (kArrowWidth + 1) / 2) / 2;
        HBRUSH ink = ::CreateSolidBrush(::GetSysColor(COLOR_BTNTEXT));
        for (int row = 0; row < (kArrowWidth + 1) / 2; ++row) {
            const RECT line{arrowLeft + row, arrowTop + row, arrowLeft + kArrowWidth - row, arrowTop + row + 1};
            ::FillRect(dc, &line, ink);
        }
        ::DeleteObject(ink);
        captionRight = arrowLeft - 2;
    }
    char caption[256] = {};
    ::GetWindowTextA(m_hWnd, caption, sizeof caption);
    RECT text{x, area.top, captionRight, area.bottom};
    ::SetBkMode(dc, TRANSPARENT);
    ::DrawTextA(dc, caption, -1, &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
}

LRESULT COXBitmapButton::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_LBUTTONDOWN:
    case BM_CLICK:
        Press();
        return 0;
    default:
        return CWnd::WindowProc(message, wParam, lParam);
    }
}

LRESULT COXBitmapButton::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (m_previous)
        return ::CallWindowProcA(m_previous, m_hWnd, message, wParam, lParam);
    return CWnd::DefWindowProc(message, wParam, lParam);
}
