// Scroll bars and the scrolling of window contents. A SCROLLBAR control
// keeps a range and a position; so does every other window for its own bar.
#include "win32/user_internal.h"
#include "win32/wingdi.h"

#include "win32/wingdi.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace stvuser {

LRESULT CALLBACK ScrollBarProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcW(window, message, wParam, lParam);
}

// The highest position: with a page the thumb covers it.
int ScrollTop(const Window& w)
{
    const int page = static_cast<int>(std::min<UINT>(w.scrollPage, 0x7FFFFFFF));
    return std::max(w.scrollMin, w.scrollMax - std::max(page - 1, 0));
}

}  // namespace stvuser

using namespace stvuser;

BOOL WINAPI SetScrollRange(HWND window, int, int minimum, int maximum, BOOL redraw)
{
    {
        Guard guard(Lock());
        auto w = FindOrFail(window);
        if (!w)
            return FALSE;
        w->scrollMin = minimum;
        w->scrollMax = std::max(minimum, maximum);
        w->scrollPage = std::min<UINT>(w->scrollPage, UINT(int64_t(w->scrollMax) - w->scrollMin + 1));
        w->scrollPos = std::clamp(w->scrollPos, w->scrollMin, ScrollTop(*w));
    }
    if (redraw)
        InvalidateRect(window, nullptr, TRUE);
    return TRUE;
}

BOOL WINAPI GetScrollRange(HWND window, int, int* minimum, int* maximum)
{
    Guard guard(Lock());
    auto w = FindOrFail(window);
    if (!w)
        return FALSE;
    if (minimum)
        *minimum = w->scrollMin;
    if (maximum)
        *maximum = w->scrollMax;
    return TRUE;
}

int WINAPI SetScrollPos(HWND window, int, int position, BOOL redraw)
{
    int previous = 0;
    {
        Guard guard(Lock());
        auto w = FindOrFail(window);
        if (!w)
            return 0;
        previous = w->scrollPos;
        w->scrollPos = std::clamp(position, w->scrollMin, ScrollTop(*w));
    }
    if (redraw)
        InvalidateRect(window, nullptr, TRUE);
    return previous;
}

int WINAPI GetScrollPos(HWND window, int)
{
    Guard guard(Lock());
    auto w = FindOrFail(window);
    return w ? w->scrollPos : 0;
}

int WINAPI SetScrollInfo(HWND window, int, LPCSCROLLINFO info, BOOL redraw)
{
    int position = 0;
    {
        Guard guard(Lock());
        auto w = FindOrFail(window);
        if (!w)
            return 0;
        if (!info)
            return w->scrollPos;
        if (info->fMask & SIF_RANGE) {
            w->scrollMin = info->nMin;
            w->scrollMax = std::max(info->nMin, info->nMax);
        }
        if (info->fMask & SIF_PAGE)
            w->scrollPage = info->nPage;
        w->scrollPage = std::min<UINT>(w->scrollPage, UINT(int64_t(w->scrollMax) - w->scrollMin + 1));
        if (info->fMask & SIF_POS)
            w->scrollPos = info->nPos;
        w->scrollPos = std::clamp(w->scrollPos, w->scrollMin, ScrollTop(*w));
        position = w->scrollPos;
    }
    if (redraw)
        InvalidateRect(window, nullptr, TRUE);
    return position;
}

BOOL WINAPI GetScrollInfo(HWND window, int, LPSCROLLINFO info)
{
    Guard guard(Lock());
    auto w = FindOrFail(window);
    if (!w || !info || (info->fMask & SIF_ALL) == 0)
        return FALSE;
    if (info->fMask & SIF_RANGE) {
        info->nMin = w->scrollMin;
        info->nMax = w->scrollMax;
    }
    if (info->fMask & SIF_PAGE)
        info->nPage = w->scrollPage;
    if (info->fMask & SIF_POS)
        info->nPos = w->scrollPos;
    if (info->fMask & SIF_TRACKPOS)
        info->nTrackPos = w->scrollPos;
    return TRUE;
}

// The window's picture moves by (dx, dy) inside the area (the client area
// when null) through a copy aside; the strips the move uncovers are
// invalidated for the next paint.
BOOL WINAPI ScrollWindow(HWND window, int dx, int dy, const RECT* area, const RECT*)
{
    RECT r{0, 0, 0, 0};
    if (area)
        r = *area;
    else if (!GetClientRect(window, &r))
        return FALSE;
    const int width = r.right - r.left;
    const int height = r.bottom - r.top;
    if (width <= 0 || height <= 0)
        return TRUE;
    HDC dc = GetDC(window);
    if (!dc)
        return InvalidateRect(window, area, FALSE);
    HDC copy = CreateCompatibleDC(dc);
    HBITMAP picture = CreateCompatibleBitmap(dc, width, height);
    HGDIOBJ previous = SelectObject(copy, picture);
    BitBlt(copy, 0, 0, width, height, dc, r.left, r.top, SRCCOPY);
    BitBlt(dc, r.left + dx, r.top + dy, width, height, copy, 0, 0, SRCCOPY);
    SelectObject(copy, previous);
    DeleteObject(picture);
    DeleteDC(copy);
    ReleaseDC(window, dc);
    if (dx > 0) {
        RECT strip{r.left, r.top, std::min(r.right, r.left + dx), r.bottom};
        InvalidateRect(window, &strip, FALSE);
    } else if (dx < 0) {
        RECT strip{std::max(r.left, r.right + dx), r.top, r.right, r.bottom};
        InvalidateRect(window, &strip, FALSE);
    }
    if (dy > 0) {
        RECT strip{r.left, r.top, r.right, std::min(r.bottom, r.top + dy)};
        InvalidateRect(window, &strip, FALSE);
    } else if (dy < 0) {
        RECT strip{r.left, std::max(r.top, r.bottom + dy), r.right, r.bottom};
        InvalidateRect(window, &strip, FALSE);
    }
    return TRUE;
}

int WINAPI ScrollWindowEx(HWND window, int dx, int dy, const RECT* area, const RECT* clip, HRGN updateRegion,
                          LPRECT updateRect, UINT flags)
{
    RECT client{};
    if (!GetClientRect(window, &client))
        return RGN_ERROR;
    RECT scrolled = area ? *area : client;
    if (clip)
        IntersectRect(&scrolled, &scrolled, clip);
    if (flags & SW_SCROLLCHILDREN) {
        // The list first: moving a child must not change the walk.
        std::vector<HWND> children;
        for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
            children.push_back(child);
        for (HWND child : children) {
            RECT place{};
            GetWindowRect(child, &place);
            MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&place), 2);
            RECT meet{};
            if (area && !IntersectRect(&meet, &place, area))
                continue;
            SetWindowPos(child, nullptr, place.left + dx, place.top + dy, 0, 0,
                         SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
    }
    if (updateRect)
        *updateRect = scrolled;
    if (updateRegion)
        SetRectRgn(updateRegion, scrolled.left, scrolled.top, scrolled.right, scrolled.bottom);
    if (flags & SW_INVALIDATE)
        InvalidateRect(window, &scrolled, (flags & SW_ERASE) ? TRUE : FALSE);
    return SIMPLEREGION;
}

BOOL WINAPI ShowScrollBar(HWND window, int bar, BOOL show)
{
    if (!IsWindow(window))
        return FALSE;
    DWORD bits = 0;
    if (bar == SB_VERT || bar == SB_BOTH)
        bits |= WS_VSCROLL;
    if (bar == SB_HORZ || bar == SB_BOTH)
        bits |= WS_HSCROLL;
    const DWORD style = DWORD(GetWindowLongA(window, GWL_STYLE));
    SetWindowLongA(window, GWL_STYLE, LONG(show ? (style | bits) : (style & ~bits)));
    return TRUE;
}
