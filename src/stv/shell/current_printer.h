// The printer the user chose: its device names, kept for the run. Least
// form: the print set-up dialog that chooses and stores a printer (with its
// device mode) is not here yet; until a printer is chosen there is none.
#pragma once

#include "win32/wintypes.h"

// Keeps the driver, device and port names of the chosen printer (each cut to
// 63 characters); a null or empty device forgets the printer.
void SetCurrentPrinterNames(const char* driver, const char* device, const char* port);
// A new device context for the chosen printer; null when none has been
// chosen or the device context cannot be made. The caller deletes it.
HDC CreateCurrentPrinterDC();
