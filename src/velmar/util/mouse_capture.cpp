#include "velmar/util/mouse_capture.h"

#include "win32/winuser.h"

bool BeginMouseCapture(HWND window, HWND* previousCapture, uint8_t* captured)
{
    if (captured && *captured)
        return false;
    // Asked before the change: a window that cannot take the capture leaves
    // the old owner in place, and End must hand it back to that owner.
    HWND previous = GetCapture();
    SetCapture(window);
    if (previousCapture)
        *previousCapture = previous;
    if (captured)
        *captured = 1;
    return true;
}

bool EndMouseCapture(HWND previousCapture, uint8_t* captured)
{
    if (captured && !*captured)
        return false;
    // A previous owner that has gone away cannot take the capture back; the
    // capture is released rather than left with the window that ends.
    if (previousCapture && IsWindow(previousCapture))
        SetCapture(previousCapture);
    else
        ReleaseCapture();
    if (captured)
        *captured = 0;
    return true;
}
