// The application's main frame window.
#pragma once

#include <string>
#include <vector>

#include "mfc/afxwin.h"

class CMainFrame : public CWnd {
public:
    CMainFrame() = default;
    ~CMainFrame() override = default;

    // Creates the frame's window of the main window class (string 2000) with
    // the menu of that resource id; the bars and title of the resource arrive
    // with the frame's own building. FALSE when the window cannot be made.
    BOOL LoadFrame(UINT resourceId, DWORD style);

    // The closing path of the main window, as at program exit; the forced flag
    // is set when the program must end (a buffer overflow). Closing the frame
    // ends the program's message loop.
    virtual void CloseMainWindow(bool forced);

    bool IsClosed() const { return m_closed; }
    // The command lines other starts of the program handed over, in order
    // (the text without its terminating zero).
    const std::vector<std::string>& ForwardedCommandLines() const { return m_forwarded; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    bool m_closed = false;
    std::vector<std::string> m_forwarded;
};

// The main window class's name: string 2000 of the program's string table.
constexpr int kMainWindowClassStringId = 2000;
