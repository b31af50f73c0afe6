// The caret: one per thread, as in the real system: a thread creates it on
// one of its windows and only that thread moves, shows, hides or destroys
// it; another thread's caret is untouched. Hiding nests: a caret hidden
// twice needs two ShowCaret calls to show again.
#include "windows.h"

namespace {

struct CaretState {
    HWND owner = nullptr;
    int width = 0;
    int height = 0;
    POINT position{0, 0};
    int hideCount = 1;  // a new caret starts hidden
};

CaretState& TheCaret()
{
    thread_local CaretState caret;
    return caret;
}

}  // namespace

BOOL WINAPI CreateCaret(HWND window, HBITMAP, int width, int height)
{
    if (!window)
        return FALSE;
    CaretState& c = TheCaret();
    c.owner = window;
    // Width 0 is the system's default width of one pixel.
    c.width = width > 0 ? width : 1;
    c.height = height;
    c.position = POINT{0, 0};
    c.hideCount = 1;
    return TRUE;
}

BOOL WINAPI DestroyCaret()
{
    CaretState& c = TheCaret();
    if (!c.owner)
        return FALSE;
    c.owner = nullptr;
    c.hideCount = 1;
    return TRUE;
}

BOOL WINAPI ShowCaret(HWND window)
{
    CaretState& c = TheCaret();
    if (!c.owner || (window && window != c.owner))
        return FALSE;
    if (c.hideCount > 0)
        --c.hideCount;
    return TRUE;
}

BOOL WINAPI HideCaret(HWND window)
{
    CaretState& c = TheCaret();
    if (!c.owner || (window && window != c.owner))
        return FALSE;
    ++c.hideCount;
    return TRUE;
}

BOOL WINAPI SetCaretPos(int x, int y)
{
    CaretState& c = TheCaret();
    if (!c.owner)
        return FALSE;
    c.position = POINT{x, y};
    return TRUE;
}

BOOL WINAPI GetCaretPos(LPPOINT point)
{
    CaretState& c = TheCaret();
    if (!point || !c.owner)
        return FALSE;
    *point = c.position;
    return TRUE;
}

BOOL StvIsCaretShown()
{
    const CaretState& c = TheCaret();
    return c.owner != nullptr && c.hideCount == 0;
}

HWND StvGetCaretWindow(int* width, int* height)
{
    const CaretState& c = TheCaret();
    if (width)
        *width = c.owner ? c.width : 0;
    if (height)
        *height = c.owner ? c.height : 0;
    return c.owner;
}
