#include "velmar/util/owner_windows.h"

#include "velmar/services/instrument_services.h"
#include "velmar/util/app_globals.h"
#include "win32/winuser.h"

namespace {

// Sets one window's enabled state; true when it changed.
bool SetEnabled(HWND window, bool enable)
{
    const bool wasEnabled = IsWindowEnabled(window) != 0;
    if (wasEnabled == enable)
        return false;
    EnableWindow(window, enable ? TRUE : FALSE);
    return true;
}

}  // namespace

UINT EnableOwnerWindows(HWND except, UINT flags, bool enable)
{
    HWND mainWindow = MainWindowHandle;
    HWND instrumentList = GetInstrumentServices().instrumentListWindow();
    if (except && except == mainWindow)
        flags &= ~kOwnerMainWindow;
    else if (except && instrumentList && except == instrumentList)
        flags &= ~kOwnerInstrumentListWindow;
    UINT changed = 0;
    if (mainWindow && IsWindow(mainWindow) && (flags & kOwnerMainWindow) && SetEnabled(mainWindow, enable))
        changed |= kOwnerMainWindow;
    if (instrumentList && IsWindow(instrumentList) && (flags & kOwnerInstrumentListWindow) &&
        SetEnabled(instrumentList, enable))
        changed |= kOwnerInstrumentListWindow;
    return changed;
}

UINT DisableOwnerWindows(HWND parent, UINT flags)
{
    return EnableOwnerWindows(parent, flags, false);
}

UINT ReenableOwnerWindows(UINT mask)
{
    return EnableOwnerWindows(nullptr, mask, true);
}
