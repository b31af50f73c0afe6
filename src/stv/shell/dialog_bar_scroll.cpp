#include "stv/shell/dialog_bar_scroll.h"

#include <algorithm>
#include <climits>

#include "win32/winuser.h"

void StretchScrollToBarRight(HWND bar, HWND scroll, int rightGap)
{
    if (!bar || !scroll)
        return;
    RECT client{};
    RECT rect{};
    ::GetClientRect(bar, &client);
    ::GetWindowRect(scroll, &rect);
    POINT corner{rect.left, rect.top};
    ::ScreenToClient(::GetParent(scroll), &corner);
    ::MoveWindow(scroll, corner.x, corner.y, std::max<LONG>(0, client.right - rightGap - corner.x),
                 rect.bottom - rect.top, TRUE);
}

int64_t ScrolledBarPosition(int code, int64_t position, HWND scroll, const std::function<int32_t(int)>& step)
{
    switch (code) {
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
        return scroll ? ::GetScrollPos(scroll, SB_CTL) : position;
    case SB_TOP:
        return 0;
    case SB_BOTTOM:
        return INT_MAX;
    case SB_LINEUP:
    case SB_LINEDOWN:
    case SB_PAGEUP:
    case SB_PAGEDOWN:
        return position + step(code);
    default:
        return position;
    }
}
