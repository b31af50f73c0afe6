// PrintDlgA and PageSetupDlgA: see commdlg.h. Headless, both answer from
// their script; the printers are the system's print queues and the
// graphics layer's file printers.
#include "win32/commdlg.h"
#include "win32/winbase.h"
#include "win32/wingdi.h"

#include <strings.h>

#include <cstring>
#include <utility>
#include <deque>
#include <mutex>
#include <string>

namespace {

constexpr const char* kDefaultPrinter = "PDF";
constexpr const char* kFilePrinterDriver = "winspool";
constexpr const char* kFilePrinterPort = "FILE:";
constexpr const char* kQueueDriver = "cups";
constexpr const char* kQueuePort = "cups:";

// A scripted answer: a printer's name, or a cancel.
struct PrintDialogAnswer {
    bool cancel = false;
    std::string device;
};

struct PrintDialogScript {
    std::mutex mutex;
    std::deque<PrintDialogAnswer> answers;
    int shown = 0;
};

PrintDialogScript& Script()
{
    static PrintDialogScript script;
    return script;
}

// The next scripted answer: a printer name or a cancel; false for
// "keep what was given" when the script is empty.
bool NextAnswer(PrintDialogAnswer* answer)
{
    std::lock_guard lock(Script().mutex);
    ++Script().shown;
    if (Script().answers.empty())
        return false;
    *answer = Script().answers.front();
    Script().answers.pop_front();
    return true;
}

// The text at `offset` of a names block of `size` bytes, cut at its end.
std::string TextAt(const char* bytes, SIZE_T size, WORD offset)
{
    std::string text;
    for (SIZE_T i = offset; i < size && bytes[i]; ++i)
        text += bytes[i];
    return text;
}

void FreeBlocks(HGLOBAL* devMode, HGLOBAL* devNames)
{
    if (*devMode)
        GlobalFree(*devMode);
    if (*devNames)
        GlobalFree(*devNames);
    *devMode = nullptr;
    *devNames = nullptr;
}

// The printer the dialog ends with: scripted, or the one it was given.
// False for a cancel.
bool ChoosePrinter(HGLOBAL* devMode, HGLOBAL* devNames)
{
    PrintDialogAnswer answer;
    if (NextAnswer(&answer)) {
        if (answer.cancel)
            return false;
        FreeBlocks(devMode, devNames);
        return StvMakePrinterBlocks(answer.device.c_str(), devMode, devNames) != FALSE;
    }
    if (!*devNames) {
        FreeBlocks(devMode, devNames);
        return StvMakePrinterBlocks(kDefaultPrinter, devMode, devNames) != FALSE;
    }
    return true;
}

}  // namespace

extern "C" {

BOOL StvIsFilePrinter(const char* device)
{
    return device && (strcasecmp(device, "PDF") == 0 || strcasecmp(device, "PostScript") == 0) ? TRUE : FALSE;
}

BOOL StvMakePrinterBlocks(const char* device, HGLOBAL* devMode, HGLOBAL* devNames)
{
    if (!device || !*device || !devMode || !devNames)
        return FALSE;
    const bool file = StvIsFilePrinter(device) != FALSE;
    const char* driver = file ? kFilePrinterDriver : kQueueDriver;
    const char* port = file ? kFilePrinterPort : kQueuePort;
    const size_t deviceLength = std::strlen(device);
    const size_t driverLength = std::strlen(driver);
    const size_t portLength = std::strlen(port);
    const size_t namesSize = sizeof(DEVNAMES) + driverLength + deviceLength + portLength + 3;
    if (namesSize > 0xFFFF)
        return FALSE;
    HGLOBAL mode = GlobalAlloc(GHND, sizeof(DEVMODEA));
    HGLOBAL names = GlobalAlloc(GHND, namesSize);
    auto* modeBytes = static_cast<DEVMODEA*>(GlobalLock(mode));
    auto* nameBytes = static_cast<char*>(GlobalLock(names));
    if (!modeBytes || !nameBytes) {
        if (mode)
            GlobalFree(mode);
        if (names)
            GlobalFree(names);
        return FALSE;
    }
    std::strncpy(modeBytes->dmDeviceName, device, CCHDEVICENAME - 1);
    modeBytes->dmSize = sizeof(DEVMODEA);
    modeBytes->dmFields = DM_COPIES | DM_ORIENTATION;
    modeBytes->dmOrientation = DMORIENT_PORTRAIT;
    modeBytes->dmCopies = 1;
    // A queue starts on the system's paper; a file printer's sheets are the
    // pages it prints, which its job gives it.
    StvPaper paper{};
    if (!file && StvGetSystemPaper(&paper)) {
        modeBytes->dmFields |= DM_PAPERSIZE | DM_PAPERWIDTH | DM_PAPERLENGTH;
        modeBytes->dmPaperSize = StvPaperIdForSize(paper.width, paper.height);
        modeBytes->dmPaperWidth = short(paper.width);
        modeBytes->dmPaperLength = short(paper.height);
    }
    auto* header = reinterpret_cast<DEVNAMES*>(nameBytes);
    header->wDriverOffset = WORD(sizeof(DEVNAMES));
    header->wDeviceOffset = WORD(header->wDriverOffset + driverLength + 1);
    header->wOutputOffset = WORD(header->wDeviceOffset + deviceLength + 1);
    header->wDefault = std::strcmp(device, kDefaultPrinter) == 0 ? DN_DEFAULTPRN : 0;
    std::memcpy(nameBytes + header->wDriverOffset, driver, driverLength + 1);
    std::memcpy(nameBytes + header->wDeviceOffset, device, deviceLength + 1);
    std::memcpy(nameBytes + header->wOutputOffset, port, portLength + 1);
    GlobalUnlock(mode);
    GlobalUnlock(names);
    *devMode = mode;
    *devNames = names;
    return TRUE;
}

HDC StvCreateDCFromPrinterBlocks(HGLOBAL devMode, HGLOBAL devNames, BOOL informationOnly)
{
    (void)informationOnly;  // a file printer's information context draws nothing until a job starts
    if (!devMode || !devNames)
        return nullptr;
    const SIZE_T size = GlobalSize(devNames);
    const char* bytes = static_cast<const char*>(GlobalLock(devNames));
    const void* mode = GlobalLock(devMode);
    HDC dc = nullptr;
    if (bytes && mode && size >= sizeof(DEVNAMES)) {
        const auto* names = reinterpret_cast<const DEVNAMES*>(bytes);
        const std::string driver = TextAt(bytes, size, names->wDriverOffset);
        const std::string device = TextAt(bytes, size, names->wDeviceOffset);
        const std::string port = TextAt(bytes, size, names->wOutputOffset);
        // The port names where output goes on a spooler; a file printer
        // names its file by the job instead.
        (void)port;
        dc = CreateDCA(driver.c_str(), device.c_str(), nullptr, mode);
    }
    if (bytes)
        GlobalUnlock(devNames);
    if (mode)
        GlobalUnlock(devMode);
    return dc;
}

BOOL WINAPI PrintDlgA(LPPRINTDLGA info)
{
    if (!info || info->lStructSize != sizeof(PRINTDLGA))
        return FALSE;
    if (info->Flags & PD_RETURNDEFAULT) {
        if (info->hDevMode || info->hDevNames)
            return FALSE;
        return StvMakePrinterBlocks(kDefaultPrinter, &info->hDevMode, &info->hDevNames);
    }
    if (!ChoosePrinter(&info->hDevMode, &info->hDevNames))
        return FALSE;
    if (info->Flags & (PD_RETURNDC | PD_RETURNIC)) {
        info->hDC = StvCreateDCFromPrinterBlocks(info->hDevMode, info->hDevNames,
                                                 (info->Flags & PD_RETURNDC) ? FALSE : TRUE);
        if (!info->hDC)
            return FALSE;
    }
    return TRUE;
}

BOOL WINAPI PageSetupDlgA(LPPAGESETUPDLGA info)
{
    if (!info || info->lStructSize != sizeof(PAGESETUPDLGA))
        return FALSE;
    BOOL chosen = FALSE;
    if (info->Flags & PSD_RETURNDEFAULT) {
        if (info->hDevMode || info->hDevNames)
            return FALSE;
        chosen = StvMakePrinterBlocks(kDefaultPrinter, &info->hDevMode, &info->hDevNames);
    } else {
        chosen = ChoosePrinter(&info->hDevMode, &info->hDevNames) ? TRUE : FALSE;
    }
    // The paper of the chosen device mode in thousandths of an inch, as the
    // system's page set-up reports it (US Letter when it names none).
    info->ptPaperSize = POINT{8500, 11000};
    if (const auto* mode = info->hDevMode ? static_cast<const DEVMODEA*>(GlobalLock(info->hDevMode)) : nullptr) {
        if ((mode->dmFields & DM_PAPERWIDTH) && (mode->dmFields & DM_PAPERLENGTH)) {
            LONG width = LONG(mode->dmPaperWidth) * 1000 / 254;
            LONG height = LONG(mode->dmPaperLength) * 1000 / 254;
            if ((mode->dmFields & DM_ORIENTATION) && mode->dmOrientation == DMORIENT_LANDSCAPE)
                std::swap(width, height);
            info->ptPaperSize = POINT{width, height};
        }
        GlobalUnlock(info->hDevMode);
    }
    return chosen;
}

void StvPushPrintDialogAnswer(const char* device)
{
    std::lock_guard lock(Script().mutex);
    PrintDialogAnswer answer;
    answer.cancel = device == nullptr;
    answer.device = device ? device : "";
    Script().answers.push_back(answer);
}

void StvClearPrintDialogScript()
{
    std::lock_guard lock(Script().mutex);
    Script().answers.clear();
    Script().shown = 0;
}

int StvPrintDialogCount()
{
    std::lock_guard lock(Script().mutex);
    return Script().shown;
}

}  // extern "C"
