// The framework's module state: which module dialogs and strings come from.
#include "mfc/afxwin.h"

#include <atomic>

namespace {

std::atomic<HINSTANCE> g_resources{nullptr};
// One user-interface thread owns the main window, as the program runs it.
thread_local CWnd* t_mainWindow = nullptr;

}  // namespace

HINSTANCE AfxGetInstanceHandle()
{
    return GetModuleHandleA(nullptr);
}

HINSTANCE AfxGetResourceHandle()
{
    HINSTANCE resources = g_resources.load();
    return resources ? resources : AfxGetInstanceHandle();
}

void AfxSetResourceHandle(HINSTANCE resources)
{
    g_resources.store(resources);
}

CWnd* AfxGetMainWnd()
{
    return t_mainWindow;
}

void AfxSetMainWnd(CWnd* window)
{
    t_mainWindow = window;
}
