// The printer output goes to: the device names the user chose in the print
// set-up. Least form: the names are kept in memory; none is chosen at start.
#pragma once

#include "win32/wintypes.h"

// Chooses the printer by its driver, device and port names (null or empty
// device: no printer).
void SetCurrentPrinter(const char* driver, const char* device, const char* port);
// A new device context for the current printer; null when no printer has
// been chosen. The caller deletes it.
HDC CreateCurrentPrinterDC();
