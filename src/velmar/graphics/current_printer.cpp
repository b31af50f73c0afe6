/*
 * Keeps one pair of global memory blocks as the current printer and builds device contexts from
 * it. The pair comes from the system default or from blocks made for a device name, and every
 * replacement made here frees the old pair before storing the new one. Readers lock a block, copy
 * out what they need and unlock it again. A print job may bring its own pair, and its changes go
 * into a copy of the device mode, so the kept blocks stay as they were.
 */
#include "velmar/graphics/current_printer.h"

#include "win32/commdlg.h"
#include "win32/winbase.h"
#include "win32/wingdi.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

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
    // Must come before the new pair is stored, since storing overwrites the handles without
    // freeing them. If the request then fails, no printer is left.
    FreeDefaultPrinter();
    PRINTDLGA request{};
    request.lStructSize = sizeof request;
    // With this flag PrintDlg shows no dialog and requires both handles to be null on entry, which
    // the zeroed structure provides.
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
    // Cleared so that a second call finds nothing to free.
    blocks = PrinterBlocks{};
}

void GetPrinterHandles(HGLOBAL* devMode, HGLOBAL* devNames)
{
    // The handles stay owned by the kept pair: they go stale once it is freed, so callers must not
    // hold them across a change of printer.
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
    // The old printer goes first, so a name that yields no blocks leaves none; ChoosePrinter keeps
    // the old one in that case.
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

namespace {

// An inch is 254 tenths of a millimetre and 72 points, so 612 points become 2159.
constexpr double kTenthMmPerPoint = 254.0 / 72.0;

// The driver, device and port texts of a names block.
struct PrinterNames {
    std::string driver;
    std::string device;
    std::string port;
};

// Copies the three texts out so that they outlive the lock; on false, `names` is unchanged.
bool ReadNames(HGLOBAL block, PrinterNames* names)
{
    if (!block)
        return false;
    const SIZE_T size = GlobalSize(block);
    const char* bytes = static_cast<const char*>(GlobalLock(block));
    if (!bytes)
        return false;
    bool ok = size >= sizeof(DEVNAMES);
    if (ok) {
        const auto* header = reinterpret_cast<const DEVNAMES*>(bytes);
        auto text = [&](WORD offset) {
            std::string out;
            // Offsets count from the start of the block. The block size bounds the scan, so an
            // offset past the end gives an empty text and a missing terminator ends the text at
            // the block's end.
            for (SIZE_T i = offset; i < size && bytes[i]; ++i)
                out += bytes[i];
            return out;
        };
        names->driver = text(header->wDriverOffset);
        names->device = text(header->wDeviceOffset);
        names->port = text(header->wOutputOffset);
    }
    GlobalUnlock(block);
    return ok;
}

}  // namespace

bool GetPrinterDeviceName(char* buffer, int size)
{
    if (!buffer || size <= 0)
        return false;
    buffer[0] = 0;
    PrinterNames names;
    if (!ReadNames(Printer().devNames, &names))
        return false;
    // A name that does not fit is cut to size - 1 characters, and the answer is still true.
    std::snprintf(buffer, size_t(size), "%s", names.device.c_str());
    return !names.device.empty();
}

bool GetPrinterPaper(int32_t* width, int32_t* height, char* name, int nameSize)
{
    if (name && nameSize > 0)
        name[0] = 0;
    HGLOBAL block = Printer().devMode;
    const auto* mode = block ? static_cast<const DEVMODEA*>(GlobalLock(block)) : nullptr;
    if (!mode)
        return false;
    // Both dimensions must be flagged as set; otherwise `width` and `height` are not written.
    const bool named = (mode->dmFields & DM_PAPERWIDTH) && (mode->dmFields & DM_PAPERLENGTH);
    if (named) {
        // The device mode holds the upright sheet: 2100 by 2970 in landscape is answered as 2970
        // by 2100.
        const bool landscape = (mode->dmFields & DM_ORIENTATION) && mode->dmOrientation == DMORIENT_LANDSCAPE;
        *width = landscape ? mode->dmPaperLength : mode->dmPaperWidth;
        *height = landscape ? mode->dmPaperWidth : mode->dmPaperLength;
        // The precision stops the read at the end of the field, in case the form name fills it
        // without a terminator.
        if (name && nameSize > 0 && (mode->dmFields & DM_FORMNAME))
            std::snprintf(name, size_t(nameSize), "%.*s", int(sizeof mode->dmFormName), mode->dmFormName);
    }
    GlobalUnlock(block);
    return named;
}

bool ChoosePrinter(const char* device, const char* paperName, const char* media, int32_t width, int32_t height,
                   bool landscape)
{
    HGLOBAL devMode = nullptr;
    HGLOBAL devNames = nullptr;
    // Blocks are made before the old ones are freed, so a failure here keeps the current printer.
    if (!device || !*device || !StvMakePrinterBlocks(device, &devMode, &devNames))
        return false;
    if (auto* mode = static_cast<DEVMODEA*>(GlobalLock(devMode))) {
        if (width > 0 && height > 0) {
            mode->dmFields |= DM_PAPERSIZE | DM_PAPERWIDTH | DM_PAPERLENGTH;
            mode->dmPaperWidth = short(width);
            mode->dmPaperLength = short(height);
            mode->dmPaperSize = StvPaperIdForSize(width, height);
        }
        // A queue knows its papers by its own keywords; the name is kept
        // where the service does not give one.
        const char* form = media && *media ? media : paperName;
        if (form && *form) {
            mode->dmFields |= DM_FORMNAME;
            std::snprintf(mode->dmFormName, sizeof mode->dmFormName, "%s", form);
        }
        mode->dmOrientation = short(landscape ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT);
        GlobalUnlock(devMode);
    }
    FreeDefaultPrinter();
    SetPrinterHandles(devMode, devNames);
    return true;
}

HDC CreateJobPrinterDC(HGLOBAL devMode, HGLOBAL devNames, float pageWidth, float pageHeight, const char* output)
{
    // Only a wholly absent pair is replaced by the program's; with just one block given, the
    // result is null.
    if (!devMode && !devNames)
        GetPrinterHandles(&devMode, &devNames);
    PrinterNames names;
    if (!devMode || !ReadNames(devNames, &names))
        return nullptr;
    const auto* kept = static_cast<const DEVMODEA*>(GlobalLock(devMode));
    if (!kept)
        return nullptr;
    // The page size below is set in this copy, so the block passed in keeps its own paper.
    DEVMODEA mode = *kept;
    GlobalUnlock(devMode);
    if (StvIsFilePrinter(names.device.c_str()) && pageWidth > 0 && pageHeight > 0) {
        // A file has no paper of its own: its sheets are the pages.
        mode.dmFields = (mode.dmFields | DM_PAPERWIDTH | DM_PAPERLENGTH | DM_ORIENTATION | DM_PAPERSIZE) &
                        ~DWORD(DM_FORMNAME);
        // Adding 0.5 rounds to the nearest tenth of a millimetre.
        mode.dmPaperWidth = short(pageWidth * kTenthMmPerPoint + 0.5);
        mode.dmPaperLength = short(pageHeight * kTenthMmPerPoint + 0.5);
        mode.dmPaperSize = StvPaperIdForSize(mode.dmPaperWidth, mode.dmPaperLength);
        // Width and height already follow the page as laid out; landscape would turn them a second
        // time.
        mode.dmOrientation = DMORIENT_PORTRAIT;
    }
    return CreateDCA(names.driver.c_str(), names.device.c_str(), output && *output ? output : nullptr, &mode);
}
