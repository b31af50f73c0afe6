#include "velmar/graphics/current_printer.h"

#include "win32/commdlg.h"
#include "win32/winbase.h"

namespace {

struct PrinterBlocks {
    HGLOBAL devMode = nullptr;
    HGLOBAL devNames = nullptr;
};

PrinterBlocks& Printer()
{
    static PrinterBlocks blocks;
    return blocks;
}

}  // namespace

bool GetDefaultPrinter()
{
    FreeDefaultPrinter();
    PRINTDLGA request{};
    request.lStructSize = sizeof request;
    request.Flags = PD_RETURNDEFAULT;
    if (!PrintDlgA(&request))
        return false;
    SetPrinterHandles(request.hDevMode, request.hDevNames);
    return request.hDevNames != nullptr;
}

void FreeDefaultPrinter()
{
    PrinterBlocks& blocks = Printer();
    if (blocks.devMode)
        GlobalFree(blocks.devMode);
    if (blocks.devNames)
        GlobalFree(blocks.devNames);
    blocks = PrinterBlocks{};
}

void GetPrinterHandles(HGLOBAL* devMode, HGLOBAL* devNames)
{
    if (devMode)
        *devMode = Printer().devMode;
    if (devNames)
        *devNames = Printer().devNames;
}

void SetPrinterHandles(HGLOBAL devMode, HGLOBAL devNames)
{
    Printer().devMode = devMode;
    Printer().devNames = devNames;
}

void SetCurrentPrinter(const char* driver, const char* device, const char* port)
{
    (void)driver;  // every printer here is driven by the file printers
    (void)port;
    FreeDefaultPrinter();
    HGLOBAL devMode = nullptr;
    HGLOBAL devNames = nullptr;
    if (device && *device && StvMakePrinterBlocks(device, &devMode, &devNames))
        SetPrinterHandles(devMode, devNames);
}

HDC CreatePrinterDC()
{
    return StvCreateDCFromPrinterBlocks(Printer().devMode, Printer().devNames, FALSE);
}

HDC CreatePrinterIC()
{
    return StvCreateDCFromPrinterBlocks(Printer().devMode, Printer().devNames, TRUE);
}
