/*
 * Keeps the chosen printer's names in one record for the run, which SetCurrentPrinterNames fills
 * and CreateCurrentPrinterDC reads; an empty device name, as at the start, means no printer.
 */
#include "stv/shell/current_printer.h"

#include <cstring>

#include "win32/wingdi.h"

namespace {

constexpr size_t kPrinterNameSize = 64;

struct CurrentPrinterNames {
    char driver[kPrinterNameSize];
    char device[kPrinterNameSize];
    char port[kPrinterNameSize];
};

CurrentPrinterNames g_currentPrinter{};

// A null source leaves an empty name, so no old name survives a new choice.
void CopyPrinterName(char* target, const char* source)
{
    target[0] = 0;
    if (source) {
        std::strncpy(target, source, kPrinterNameSize - 1);
        // strncpy writes no terminator when the source has 63 characters or more.
        target[kPrinterNameSize - 1] = 0;
    }
}

}  // namespace

void SetCurrentPrinterNames(const char* driver, const char* device, const char* port)
{
    CopyPrinterName(g_currentPrinter.driver, driver);
    CopyPrinterName(g_currentPrinter.device, device);
    CopyPrinterName(g_currentPrinter.port, port);
}

HDC CreateCurrentPrinterDC()
{
    if (g_currentPrinter.device[0] == 0)
        return nullptr;
    // An empty port goes to CreateDCA as null, not as an empty string.
    return CreateDCA(g_currentPrinter.driver, g_currentPrinter.device,
                     g_currentPrinter.port[0] != 0 ? g_currentPrinter.port : nullptr, nullptr);
}
