// The application's main frame window.
#pragma once

#include "mfc/afxwin.h"

class CMainFrame : public CWnd {
public:
    CMainFrame() = default;
    ~CMainFrame() override = default;

    // The closing path of the main window, as at program exit; the forced flag
    // is set when the program must end (a buffer overflow). Closing the frame
    // ends the program's message loop.
    virtual void CloseMainWindow(bool forced);

    bool IsClosed() const { return m_closed; }

private:
    bool m_closed = false;
};
