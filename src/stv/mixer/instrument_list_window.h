// The instrument list window, one per program; null while it is not open.
#pragma once

#include "win32/wintypes.h"

HWND GetInstrumentListWindow();
void SetInstrumentListWindow(HWND window);
