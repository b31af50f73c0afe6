// What the engine asks of the instrument list window: the window itself, so
// that a message box or a modal dialog of the engine can disable it with the
// main window while it runs. The application installs it at start-up; with
// nothing installed there is no such window.
#pragma once

#include "win32/wintypes.h"

struct InstrumentServices {
    // The instrument list window; null when it is not open.
    HWND (*instrumentListWindow)();
};
// Null restores the headless services.
void SetInstrumentServices(const InstrumentServices* services);
const InstrumentServices& GetInstrumentServices();
