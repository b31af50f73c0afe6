#include "stv/shell/main_frame.h"

#include <cstdio>

#include "stv/shell/stavio_app.h"
#include "velmar/util/app_globals.h"
#include "win32/winuser.h"

BOOL CMainFrame::LoadFrame(UINT resourceId, DWORD style)
{
    char className[41] = {};
    LoadStringA(GetModuleHandleA(nullptr), kMainWindowClassStringId, className, sizeof className);
    HWND window = CreateWindowExA(0, className, "Stavio Vistel", style, 0, 0, 800, 600, nullptr, nullptr,
                                  GetModuleHandleA(nullptr), nullptr);
    if (!window)
        return FALSE;
    if (!Attach(window)) {
        ::DestroyWindow(window);
        return FALSE;
    }
    // The frame's menu of the resource library; without it the frame has none.
    if (HMENU menu = LoadMenuA(AfxGetResourceHandle(), MAKEINTRESOURCEA(resourceId)))
        ::SetMenu(window, menu);
    return TRUE;
}

LRESULT CMainFrame::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COPYDATA) {
        const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
        std::string text;
        if (data && data->lpData && data->cbData > 0) {
            const char* bytes = static_cast<const char*>(data->lpData);
            text.assign(bytes, data->cbData);
            // The terminating zero travels with the text.
            const size_t end = text.find('\0');
            if (end != std::string::npos)
                text.resize(end);
        }
        m_forwarded.push_back(text);
        // Opening the forwarded documents arrives with the document template;
        // until then the frame says what it was given.
        std::printf("StavioVistel: another start handed over %u bytes: \"%s\"\n",
                    unsigned(data ? data->cbData : 0), text.c_str());
        std::fflush(stdout);
        return TRUE;
    }
    if (message == WM_CLOSE) {
        SCStavioApp* app = dynamic_cast<SCStavioApp*>(AfxGetApp());
        // Another start is handing over its command line: close once it is
        // done.
        if (app && !app->BeginShutdown()) {
            PostMessage(WM_CLOSE);
            return 0;
        }
        CloseMainWindow(false);
        return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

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
