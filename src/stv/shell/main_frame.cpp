#include "stv/shell/main_frame.h"

#include "velmar/util/app_globals.h"
#include "win32/winuser.h"

void CMainFrame::CloseMainWindow(bool)
{
    if (m_closed)
        return;
    m_closed = true;
    HWND window = GetSafeHwnd();
    if (window && IsWindow(window))
        ::DestroyWindow(window);
    if (MainWindowHandle == window)
        MainWindowHandle = nullptr;
    PostQuitMessage(0);
}
