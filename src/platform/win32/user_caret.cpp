// The caret: one per thread in the real system, one per program here (the
// program's windows live on the UI thread). Hiding nests: a caret hidden
// twice needs two ShowCaret calls to show again.
#include <mutex>

#include "windows.h"

namespace {

struct CaretState {
    std::mutex lock;
    HWND owner = nullptr;
    int width = 0;
    int height = 0;
    POINT position{0, 0};
    int hideCount = 1;  // a new caret starts hidden
};

CaretState& TheCaret()
{
    static CaretState caret;
    return caret;
}

}  // namespace

BOOL WINAPI CreateCaret(HWND window, HBITMAP, int width, int height)
{
    if (!window)
        return FALSE;
    CaretState& c = TheCaret();
    std::lock_guard<std::mutex> guard(c.lock);
    c.owner = window;
    c.width = width;
    c.height = height;
    c.position = POINT{0, 0};
    c.hideCount = 1;
    return TRUE;
}

BOOL WINAPI DestroyCaret()
{
    CaretState& c = TheCaret();
    std::lock_guard<std::mutex> guard(c.lock);
    if (!c.owner)
        return FALSE;
    c.owner = nullptr;
    c.hideCount = 1;
    return TRUE;
}

BOOL WINAPI ShowCaret(HWND window)
{
    CaretState& c = TheCaret();
    std::lock_guard<std::mutex> guard(c.lock);
    if (!c.owner || (window && window != c.owner))
        return FALSE;
    if (c.hideCount > 0)
        --c.hideCount;
    return TRUE;
}

BOOL WINAPI HideCaret(HWND window)
{
    CaretState& c = TheCaret();
    std::lock_guard<std::mutex> guard(c.lock);
    if (!c.owner || (window && window != c.owner))
        return FALSE;
    ++c.hideCount;
    return TRUE;
}

BOOL WINAPI SetCaretPos(int x, int y)
{
    CaretState& c = TheCaret();
    std::lock_guard<std::mutex> guard(c.lock);
    if (!c.owner)
        return FALSE;
    c.position = POINT{x, y};
    return TRUE;
}

BOOL WINAPI GetCaretPos(LPPOINT point)
{
    CaretState& c = TheCaret();
    std::lock_guard<std::mutex> guard(c.lock);
    if (!point || !c.owner)
        return FALSE;
    *point = c.position;
    return TRUE;
}

BOOL StvIsCaretShown()
{
    CaretState& c = TheCaret();
    std::lock_guard<std::mutex> guard(c.lock);
    return c.owner != nullptr && c.hideCount == 0;
}
