// The program's printer: the default printer as a pair of global memory
// blocks (device mode and device names), taken from the system at start-up
// and replaced by the page set-up and the print dialog. The program owns the
// blocks and frees them at exit; both are null while there is no printer.
#pragma once

#include "win32/wintypes.h"

// Asks the system for its default printer without a dialog and keeps the
// two blocks (any blocks kept before are freed); false when there is none.
bool GetDefaultPrinter();
// Frees both blocks.
void FreeDefaultPrinter();
void GetPrinterHandles(HGLOBAL* devMode, HGLOBAL* devNames);
// Replaces the pair; the blocks given are the program's from now on. The
// replaced ones are not freed: their owner is whoever handed them over.
void SetPrinterHandles(HGLOBAL devMode, HGLOBAL devNames);
// Chooses a printer by its device name (null or empty: no printer); the
// blocks kept before are freed.
void SetCurrentPrinter(const char* driver, const char* device, const char* port);
// A new device context, or an information context, for the printer; null
// when a block is missing or cannot be locked. The caller deletes it.
HDC CreatePrinterDC();
HDC CreatePrinterIC();
