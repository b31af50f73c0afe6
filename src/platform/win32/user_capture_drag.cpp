// A modal drag with the mouse captured: the mouse messages waiting for the
// window are taken one by one; each move reports its movement to the
// caller, and releasing a button ends the drag. With no message waiting and
// no button held the drag is over (a button let go outside the window).
#include "win32/user_internal.h"

namespace {

bool CaptureDragButtonHeld()
{
    return GetAsyncKeyState(VK_LBUTTON) < 0 || GetAsyncKeyState(VK_RBUTTON) < 0;
}

}  // namespace

POINT StvTrackCaptureDrag(HWND window, POINT start, StvCaptureDragStep step, void* user)
{
    POINT last = start;
    if (!IsWindow(window))
        return last;
    HWND previous = SetCapture(window);
    for (;;) {
        MSG msg{};
        if (!PeekMessageA(&msg, window, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE)) {
            if (!CaptureDragButtonHeld() || !GetMessageA(&msg, window, WM_MOUSEFIRST, WM_MOUSELAST))
                break;
        }
        const bool ends = msg.message == WM_LBUTTONUP || msg.message == WM_RBUTTONUP;
        if (msg.message == WM_MOUSEMOVE || ends) {
            const POINT point{short(LOWORD(msg.lParam)), short(HIWORD(msg.lParam))};
            if ((point.x != last.x || point.y != last.y) && step)
                step(point.x - last.x, point.y - last.y, user);
            last = point;
        }
        if (ends || !IsWindow(window))
            break;
    }
    if (GetCapture() == window)
        ReleaseCapture();
    if (previous && IsWindow(previous))
        SetCapture(previous);
    return last;
}
