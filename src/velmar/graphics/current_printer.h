// The program's printer: the default printer as a pair of global memory
// blocks (device mode and device names), taken from the system at start-up
// and replaced by the page set-up and the print dialog. The program owns the
// blocks and frees them at exit; both are null while there is no printer.
#pragma once

#include <cstdint>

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
// The device name of the program's printer; false (and "") without one.
bool GetPrinterDeviceName(char* buffer, int size);
// The paper the program's printer prints on (tenths of a millimetre, as
// its device mode gives it, landscape swapped); false when it names none.
bool GetPrinterPaper(int32_t* width, int32_t* height, char* name, int nameSize);
// The program's printer becomes `device` on `paper` (its name, its
// printer's keyword and size in tenths of a millimetre; null: the system's
// paper), landscape when asked; the blocks kept before are freed.
bool ChoosePrinter(const char* device, const char* paperName, const char* media, int32_t width, int32_t height,
                   bool landscape);
// The device context of a print job on the printer the blocks name (the
// program's when both are null): a file printer prints each sheet at the
// pages' own size (`pageWidth` by `pageHeight` points), a print queue on
// the paper of its device mode. Null when there is no printer.
HDC CreateJobPrinterDC(HGLOBAL devMode, HGLOBAL devNames, float pageWidth, float pageHeight, const char* output);
