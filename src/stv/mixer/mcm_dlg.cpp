/*
 * Traces loss of capture and of focus to the debug output without consuming either message: both
 * still go on to CDialogBar, whose result is returned unchanged.
 */
#include "stv/mixer/mcm_dlg.h"

#include <algorithm>

#include "win32/winbase.h"
#include "win32/winuser.h"

MCMDlg::~MCMDlg()
{
    // The strips' controls go before the strip's own window.
    for (TrackView& slot : m_slots)
        slot.DestroyControls();
}

LRESULT MCMDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CAPTURECHANGED:
        OutputDebugStringA("MCMDlg::OnCaptureChanged()\n");
        break;
    case WM_KILLFOCUS:
        OutputDebugStringA("MCMDlg::OnKillFocus()\n");
        break;
    default:
        break;
    }
    return CDialogBar::WindowProc(message, wParam, lParam);
}
