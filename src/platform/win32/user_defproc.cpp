// The default window procedure: what a window does with a message its own
// procedure passes on.
#include "win32/user_internal.h"

#include <algorithm>

namespace stvuser {
namespace {

Text TextParam(LPARAM lParam, bool unicode)
{
    if (!lParam)
        return {};
    return unicode ? WideToText(reinterpret_cast<LPCWSTR>(lParam))
                   : AnsiToText(reinterpret_cast<LPCSTR>(lParam));
}

void SetText(HWND window, Text text)
{
    Guard guard(Lock());
    if (auto w = Find(window))
        w->text = std::move(text);
}

Text GetText(HWND window)
{
    Guard guard(Lock());
    auto w = Find(window);
    return w ? w->text : Text();
}

LRESULT CopyText(HWND window, WPARAM size, LPARAM buffer, bool unicode)
{
    if (!buffer || size == 0)
        return 0;
    const int n = static_cast<int>(std::min<WPARAM>(size, 0x7FFFFFFF));
    const Text text = GetText(window);
    if (unicode)
        return CopyOut(text, reinterpret_cast<WCHAR*>(buffer), n);
    return CopyOut(TextToAnsi(text), reinterpret_cast<char*>(buffer), n);
}

// Text from a CREATESTRUCT name, which may also be a resource ordinal.
Text CreateName(LPARAM lParam, bool unicode)
{
    if (!lParam)
        return {};
    if (unicode) {
        LPCWSTR name = reinterpret_cast<const CREATESTRUCTW*>(lParam)->lpszName;
        if (!name || IS_INTRESOURCE(name) || name[0] == 0xFFFF)
            return {};
        return WideToText(name);
    }
    LPCSTR name = reinterpret_cast<const CREATESTRUCTA*>(lParam)->lpszName;
    if (!name || IS_INTRESOURCE(name) || static_cast<BYTE>(name[0]) == 0xFF)
        return {};
    return AnsiToText(name);
}

bool IsChildWindow(HWND window, HWND* parent)
{
    Guard guard(Lock());
    auto w = Find(window);
    if (!w || !(w->style & WS_CHILD))
        return false;
    *parent = w->parent;
    return true;
}

}  // namespace

LRESULT DefProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, bool unicode)
{
    HWND parent = nullptr;
    switch (message) {
    case WM_NCCREATE:
        SetText(window, CreateName(lParam, unicode));
        return TRUE;
    case WM_SETTEXT:
        SetText(window, TextParam(lParam, unicode));
        return TRUE;
    case WM_GETTEXT:
        return CopyText(window, wParam, lParam, unicode);
    case WM_GETTEXTLENGTH: {
        const Text text = GetText(window);
        return unicode ? static_cast<LRESULT>(text.size()) : static_cast<LRESULT>(TextToAnsi(text).size());
    }
    case WM_CLOSE:
        DestroyWindow(window);
        return 0;
    case WM_PAINT:
        MarkPainted(window);
        return 0;
    case WM_CTLCOLORDLG: {
        // A dialog that asks for its background gets the face colour, a
        // system brush that deleting leaves in place.
        HDC dc = reinterpret_cast<HDC>(wParam);
        if (dc) {
            SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
            SetBkColor(dc, GetSysColor(COLOR_3DFACE));
        }
        return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_3DFACE));
    }
    case WM_ERASEBKGND: {
        Guard guard(Lock());
        auto w = Find(window);
        return w && w->cls && w->cls->background ? 1 : 0;
    }
    case WM_WINDOWPOSCHANGED: {
        const auto* pos = reinterpret_cast<const WINDOWPOS*>(lParam);
        if (!pos)
            return 0;
        if (!(pos->flags & SWP_NOMOVE))
            Deliver(window, WM_MOVE, 0, MAKELPARAM(pos->x, pos->y), true);
        if (!(pos->flags & SWP_NOSIZE)) {
            const WPARAM kind = IsIconic(window) ? SIZE_MINIMIZED : IsZoomed(window) ? SIZE_MAXIMIZED
                                                                                      : SIZE_RESTORED;
            Deliver(window, WM_SIZE, kind, MAKELPARAM(pos->cx, pos->cy), true);
        }
        return 0;
    }
    case WM_ACTIVATE:
        if (LOWORD(wParam) != WA_INACTIVE && !IsIconic(window))
            SetFocus(window);
        return 0;
    case WM_SYSCOMMAND:
        switch (wParam & 0xFFF0) {
        case SC_CLOSE: return Deliver(window, WM_CLOSE, 0, 0, unicode);
        case SC_MINIMIZE: ShowWindow(window, SW_MINIMIZE); return 0;
        case SC_MAXIMIZE: ShowWindow(window, SW_MAXIMIZE); return 0;
        case SC_RESTORE: ShowWindow(window, SW_RESTORE); return 0;
        default: return 0;
        }
    case WM_NCHITTEST:
        return HTCLIENT;
    case WM_MOUSEACTIVATE:
        if (IsChildWindow(window, &parent)) {
            const LRESULT r = Deliver(parent, message, wParam, lParam, unicode);
            if (r)
                return r;
        }
        return MA_ACTIVATE;
    case WM_SETCURSOR:
        if (IsChildWindow(window, &parent))
            return Deliver(parent, message, wParam, lParam, unicode);
        return FALSE;
    case WM_RBUTTONUP: {
        // The release of the right button asks for the context menu, at
        // the screen point of the release.
        POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        ClientToScreen(window, &point);
        Deliver(window, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(window), MAKELPARAM(point.x, point.y), unicode);
        return 0;
    }
    case WM_CONTEXTMENU:
    case WM_MOUSEWHEEL:
        if (IsChildWindow(window, &parent))
            return Deliver(parent, message, wParam, lParam, unicode);
        return 0;
    case WM_QUERYENDSESSION:
    case WM_QUERYOPEN:
        return TRUE;
    default:
        return 0;
    }
}

}  // namespace stvuser

extern "C" {

LRESULT WINAPI DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!stvuser::Find(window))
        return 0;
    return stvuser::DefProc(window, message, wParam, lParam, false);
}

LRESULT WINAPI DefWindowProcW(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!stvuser::Find(window))
        return 0;
    return stvuser::DefProc(window, message, wParam, lParam, true);
}

}  // extern "C"
