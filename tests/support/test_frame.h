// A frame window for a test: an overlapped top-level window of a window
// class of the test's own (registered once, with the framework's window
// procedure), attached to the frame.
#pragma once

#include "mfc/afxdoc.h"
#include "win32/winuser.h"

namespace stvtest {

inline bool MakeTestFrame(CFrameWnd& frame, const char* className, int width, int height)
{
    WNDCLASSA record{};
    record.lpfnWndProc = AfxWndProc;
    record.lpszClassName = className;
    RegisterClassA(&record);
    HWND window = CreateWindowExA(0, className, className, WS_OVERLAPPEDWINDOW, 0, 0, width, height, nullptr, nullptr,
                                  nullptr, nullptr);
    return window && frame.Attach(window);
}

}  // namespace stvtest
