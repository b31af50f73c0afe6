// AfxOleInit and control containment: see afxdisp.h.
#include "mfc/afxdisp.h"

#include <atomic>

#include "win32/objbase.h"

namespace {

std::atomic<bool> g_oleStarted{false};
std::atomic<bool> g_containerEnabled{false};

}  // namespace

BOOL AfxOleInit()
{
    if (g_oleStarted)
        return TRUE;
    const HRESULT result = OleInitialize(nullptr);
    // S_FALSE means the library was already started on this thread; it still counts and needs its
    // own OleUninitialize.
    if (result != S_OK && result != S_FALSE)
        return FALSE;
    g_oleStarted = true;
    return TRUE;
}

void AfxOleTerm()
{
    // The exchange makes a second call do nothing. Call it on the thread that ran AfxOleInit,
    // since the count is per thread.
    if (g_oleStarted.exchange(false))
        OleUninitialize();
}

void AfxEnableControlContainer()
{
    g_containerEnabled = true;
}

bool StvAfxOleStarted()
{
    return g_oleStarted;
}

bool StvAfxControlContainerEnabled()
{
    return g_containerEnabled;
}
