// COXBitmapButton: see oxbitmapbutton.h.
#include "mfc/oxbitmapbutton.h"

#include "win32/wingdi.h"

// Starts unbound and without a picture, as the fields' initial values say; SubclassDlgItem or
// SubclassWindow gives it its window.
COXBitmapButton::COXBitmapButton() = default;

COXBitmapButton::~COXBitmapButton()
{
    // The faces go first, while the window can still be told to drop them.
    ReleaseFaces();
    if (m_hWnd && m_previous && ::IsWindow(m_hWnd))
        ::SetWindowLongPtrA(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_previous));
    // The dialog item belongs to the dialog: with the handle cleared, the base destructor leaves
    // the window alone.
    if (m_hWnd)
        Detach();
}

BOOL COXBitmapButton::SubclassDlgItem(UINT id, HWND dialog)
{
    HWND item = ::GetDlgItem(dialog, int(id));
    return item ? SubclassWindow(item) : FALSE;
}

// Binds the window and remembers its procedure in m_previous, which DefWindowProc calls. FALSE if
// the button already has a window or Attach refuses.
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
    SetImage(bitmap, OXBB_NO_TRANSPARENT_COLOR);
}

// The caller's bitmap must stay alive while it is set, as it is drawn directly when no transparent
// colour is given. The faces are copies made from the system colours of this moment.
void COXBitmapButton::SetImage(HBITMAP bitmap, COLORREF transparent)
{
    ReleaseFaces();
    m_image = bitmap;
    m_transparent = transparent;
    if (m_image && m_transparent != OXBB_NO_TRANSPARENT_COLOR) {
        m_face = ComposeFace(::GetSysColor(COLOR_BTNFACE));
        m_pressedFace = ComposeFace(::GetSysColor(COLOR_BTNSHADOW));
        // Without a window the faces are still made, and DrawItem can use them.
        if (m_hWnd) {
            ::SendMessageA(m_hWnd, BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(m_face));
            StvSetButtonPressedImage(m_hWnd, m_pressedFace);
        }
    }
    if (m_hWnd)
        Invalidate();
}

// Makes a new bitmap of the picture's size, which the caller must delete. Null when there is no
// picture or its size is not positive.
HBITMAP COXBitmapButton::ComposeFace(COLORREF face) const
{
    BITMAP info{};
    if (!m_image || !::GetObjectA(m_image, sizeof info, &info) || info.bmWidth <= 0 || info.bmHeight <= 0)
        return nullptr;
    HBITMAP composed = ::CreateBitmap(info.bmWidth, info.bmHeight, 1, 32, nullptr);
    if (!composed)
        return nullptr;
    HDC source = ::CreateCompatibleDC(nullptr);
    HDC target = ::CreateCompatibleDC(nullptr);
    // The bitmaps selected before are kept and put back at the end, because a bitmap cannot be
    // deleted properly while a device context holds it.
    HGDIOBJ oldSource = ::SelectObject(source, m_image);
    HGDIOBJ oldTarget = ::SelectObject(target, composed);
    for (int y = 0; y < info.bmHeight; ++y) {
        for (int x = 0; x < info.bmWidth; ++x) {
            // The match is exact: a pixel even one shade off the transparent colour keeps its own.
            const COLORREF pixel = ::GetPixel(source, x, y);
            ::SetPixel(target, x, y, pixel == m_transparent ? face : pixel);
        }
    }
    ::SelectObject(target, oldTarget);
    ::SelectObject(source, oldSource);
    ::DeleteDC(target);
    ::DeleteDC(source);
    return composed;
}

void COXBitmapButton::ReleaseFaces()
{
    if (!m_face && !m_pressedFace)
        return;
    // The window lets go of the faces before they are freed.
    if (m_hWnd && ::IsWindow(m_hWnd)) {
        // Only an image that is still this button's face is taken away; one set by other code
        // stays.
        if (reinterpret_cast<HBITMAP>(::SendMessageA(m_hWnd, BM_GETIMAGE, IMAGE_BITMAP, 0)) == m_face)
            ::SendMessageA(m_hWnd, BM_SETIMAGE, IMAGE_BITMAP, 0);
        if (StvGetButtonPressedImage(m_hWnd) == m_pressedFace)
            StvSetButtonPressedImage(m_hWnd, nullptr);
    }
    if (m_face)
        ::DeleteObject(m_face);
    if (m_pressedFace)
        ::DeleteObject(m_pressedFace);
    // With both cleared, a second call returns at once.
    m_face = nullptr;
    m_pressedFace = nullptr;
}

BOOL COXBitmapButton::SizeToImage()
{
    BITMAP info{};
    if (!m_hWnd || !m_image || !::GetObjectA(m_image, sizeof info, &info))
        return FALSE;
    // Two more pixels each way leave one for the frame on every side: a 16 by 16 picture gives an
    // 18 by 18 window.
    return ::SetWindowPos(m_hWnd, nullptr, 0, 0, info.bmWidth + 2, info.bmHeight + 2,
                          SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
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
        // Set before the call, so OnDropDown already sees IsPressed as TRUE. It stays set until
        // TogglePressed.
        m_pressed = TRUE;
        OnDropDown();
        return;
    }
    // The parent gets the same WM_COMMAND as from an ordinary button: the id in the low word,
    // BN_CLICKED in the high one.
    HWND parent = ::GetParent(m_hWnd);
    if (parent)
        ::SendMessageA(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), BN_CLICKED), reinterpret_cast<LPARAM>(m_hWnd));
}

BOOL COXBitmapButton::OnDropDown()
{
    return FALSE;
}

// Draws from left to right: picture, caption and, with the drop-down style, the arrow. Each part
// moves the edge that the caption must keep to.
void COXBitmapButton::DrawItem(LPDRAWITEMSTRUCT item)
{
    if (!item || !item->hDC)
        return;
    HDC dc = item->hDC;
    const RECT area = item->rcItem;
    // The same colours as in SetImage's faces, so the see-through pixels blend into the
    // background.
    HBRUSH face = ::CreateSolidBrush(::GetSysColor(m_pressed ? COLOR_BTNSHADOW : COLOR_BTNFACE));
    ::FillRect(dc, &area, face);
    ::DeleteObject(face);
    int x = area.left + 4;
    // With a transparent colour the picture is drawn over the face it shows.
    HBITMAP picture = m_transparent == OXBB_NO_TRANSPARENT_COLOR ? m_image : m_pressed ? m_pressedFace : m_face;
    if (picture) {
        BITMAP info{};
        ::GetObjectA(picture, sizeof info, &info);
        HDC source = ::CreateCompatibleDC(dc);
        HGDIOBJ old = ::SelectObject(source, picture);
        // Centred in height: a picture 20 high in an area of 30 starts 5 below the top.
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
        // With the right edge at 100 the arrow starts at 89, and its four rows are 7, 5, 3 and 1
        // pixels wide.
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
    // A caption beyond 255 characters is cut to fit, leaving room for the terminator.
    char caption[256] = {};
    ::GetWindowTextA(m_hWnd, caption, sizeof caption);
    RECT text{x, area.top, captionRight, area.bottom};
    ::SetBkMode(dc, TRANSPARENT);
    ::DrawTextA(dc, caption, -1, &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
}

LRESULT COXBitmapButton::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    // The press acts when the button goes down, and the earlier procedure never sees these two
    // messages.
    case WM_LBUTTONDOWN:
    case BM_CLICK:
        Press();
        return 0;
    default:
        return CWnd::WindowProc(message, wParam, lParam);
    }
}

// CWnd::WindowProc ends here through the virtual call. The override is needed because
// SubclassWindow in this class fills m_previous, not m_pfnSuper.
LRESULT COXBitmapButton::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (m_previous)
        return ::CallWindowProcA(m_previous, m_hWnd, message, wParam, lParam);
    return CWnd::DefWindowProc(message, wParam, lParam);
}
