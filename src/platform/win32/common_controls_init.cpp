// InitCommonControlsEx: see commctrl.h.
#include <atomic>

#include "win32/commctrl.h"
#include "win32/winbase.h"

namespace {

std::atomic<DWORD> g_initializedClasses{0};

}  // namespace

extern "C" {

BOOL WINAPI InitCommonControlsEx(const INITCOMMONCONTROLSEX* record)
{
    if (!record || record->dwSize != sizeof(INITCOMMONCONTROLSEX)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // The atomic OR adds this call's bits to those of earlier calls, so concurrent callers lose
    // none, and naming a class again changes nothing.
    g_initializedClasses |= record->dwICC;
    return TRUE;
}

DWORD StvInitializedCommonControls()
{
    return g_initializedClasses.load();
}

}  // extern "C"
