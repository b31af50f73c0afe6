// Disabling the program's other top-level windows while a modal box runs.
#pragma once

#include "win32/wintypes.h"

// Owner-window flags.
enum : UINT {
    kOwnerMainWindow = 0x01,
    kOwnerInstrumentListWindow = 0x10,
};

// Sets the enabled state of the main window and the instrument list window
// named by the flags, except the window `except`; answers the mask of the
// windows whose state actually changed.
UINT EnableOwnerWindows(HWND except, UINT flags, bool enable);
UINT DisableOwnerWindows(HWND parent, UINT flags);
UINT ReenableOwnerWindows(UINT mask);
