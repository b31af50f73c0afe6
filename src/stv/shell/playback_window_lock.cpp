/*
 * Enables or disables the main toolbar and the window of each view that SCViewList yields. A frame
 * that isn't a CMainFrame skips only the toolbar, and views without a window are passed over.
 */
#include "stv/shell/playback_window_lock.h"

#include "stv/shell/main_frame.h"
#include "stv/shell/stavio_view.h"
#include "stv/shell/stv_multi_doc_template.h"
#include "win32/winuser.h"

void shell_view::EnableMainWindowForPlayback(CWnd* frame, bool enable)
{
    if (auto* mainFrame = dynamic_cast<CMainFrame*>(frame))
        if (HWND toolbar = mainFrame->MainToolbar().GetSafeHwnd())
            ::EnableWindow(toolbar, enable ? TRUE : FALSE);
    SCViewList views;
    while (CStavioView* view = views.Next())
        if (HWND window = view->GetSafeHwnd())
            ::EnableWindow(window, enable ? TRUE : FALSE);
}
