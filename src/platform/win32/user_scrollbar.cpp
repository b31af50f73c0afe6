// Scroll bars and the scrolling of window contents. A SCROLLBAR control
// keeps a range and a position; so does every other window for its own bar.
#include "win32/user_internal.h"

#include <algorithm>

namespace stvuser {

LRESULT CALLBACK ScrollBarProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcW(window, message, wParam, lParam);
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
        w->scrollPos = std::clamp(w->scrollPos, w->scrollMin, w->scrollMax);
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
        w->scrollPos = std::clamp(position, w->scrollMin, w->scrollMax);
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

BOOL WINAPI ScrollWindow(HWND window, int, int, const RECT* area, const RECT*)
{
    return InvalidateRect(window, area, FALSE);
}
