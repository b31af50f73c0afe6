/*
 * Answers the host's calls: it keeps the host's version and window in State(), describes the three
 * menu items and runs the one chosen. ExtensionVersion has to come first, since the release year
 * it stores decides, through HostFromYear, how items are flagged and where an import goes; until
 * then the year is 0 and the host counts as older than 2004. ExtensionInvoke turns the item index
 * into an about box, an import or an export, and an exception from any of them ends there in an
 * alert.
 */
#include "notexio/plugin/menu_commands.h"

#include <array>
#include <cstring>

#include "notexio/jvm/conversion.h"
#include "notexio/jvm/vm_startup.h"
#include "notexio/plugin/host_forwarders.h"
#include "notexio/plugin/plugin_state.h"

namespace notexio {

namespace {

constexpr uint32_t kPluginInterfaceVersion = 0x10000000;
constexpr int32_t kMenuTextSize = 64;

// Tag and layout word of the frame-holder records the empty test reads.
constexpr uint32_t kFrameHolderTag = 0x53444746;  // 'SDGF'
constexpr uint32_t kFrameHolderLayout = 0x05000005;
constexpr uint16_t kEndMarker = 0x7FFF;

// Cuts each text to 63 bytes and a zero, so all three fields must hold kMenuTextSize bytes; a
// missing string leaves its field empty.
void FillItemTexts(ExtensionMenuItem& item, int16_t nameId, int16_t descriptionId, int16_t titleId)
{
    LoadPluginString(nameId, item.name, kMenuTextSize);
    LoadPluginString(descriptionId, item.menuText, kMenuTextSize);
    LoadPluginString(titleId, item.undoText, kMenuTextSize);
}

}  // namespace

uint32_t ExtensionVersion(uint32_t hostVersion)
{
    State().hostVersion = hostVersion;
    State().hostReleaseYear = GetHostReleaseYear(hostVersion);
    return kPluginInterfaceVersion;
}

int16_t ExtensionInit(HWND window, int32_t* flags)
{
    try {
        if (flags)
            *flags |= 1;  // the items stay enabled while a linked part shows
        State().hostWindow = window;
        State().hostEditionCode = GetHostEditionCode();
        return 1;
    } catch (...) {
        ShowAlert(kAlertError, 7);
        return 0;
    }
}

int16_t ExtensionEnumerate(HWND window, int16_t index, ExtensionMenuItem* item)
{
    State().hostWindow = window;
    if (!item)
        return 0;
    // Defaults set ahead of the switch; the About filler later puts askMenuStatus back to 0.
    item->askMenuStatus = 1;
    item->needsSelection = 0;
    switch (index) {
    case kAboutCommand:
        FillAboutMenuItem(*item);
        return 1;
    case kImportCommand:
        FillImportMenuItem(*item);
        return 1;
    case kExportCommand:
        FillExportMenuItem(*item);
        return 1;
    default:
        return 0;
    }
}

int16_t ExtensionInvoke(HWND window, int16_t command)
{
    State().hostWindow = window;
    try {
        switch (command) {
        case kAboutCommand:
            return ShowAboutBox();
        case kImportCommand:
            return RunImportCommand();
        case kExportCommand:
            return RunExportCommand();
        default:
            return 0;
        }
    } catch (...) {
        ShowAlert(kAlertError, 10);
        return 0;
    }
}

int16_t ExtensionGetMenuStatus(int16_t command)
{
    // Import and export answer 0 once javaFailed is set, while About stays at 1 because its alert
    // needs no Java.
    switch (command) {
    case kAboutCommand:
        return 1;
    case kImportCommand:
    case kExportCommand:
        return State().javaFailed ? 0 : 1;
    default:
        return 0;
    }
}

void ExtensionTerminate(HWND window)
{
    (void)window;
    try {
        ReleaseJavaClassCache();
    } catch (...) {
        ShowAlert(kAlertError, 11);
    }
}

void FillAboutMenuItem(ExtensionMenuItem& item)
{
    FillItemTexts(item, 24, 25, 26);
    item.askMenuStatus = 0;
    // Written only for hosts from 2004; for older ones the field keeps what it held on entry.
    if (HostFromYear(2004))
        item.itemFlags = kRunsWithoutDocument;
}

void FillImportMenuItem(ExtensionMenuItem& item)
{
    FillItemTexts(item, 13, 14, 15);
    item.askMenuStatus = 1;
    if (HostFromYear(2004))
        item.itemFlags = kRunsWithoutDocument;
}

void FillExportMenuItem(ExtensionMenuItem& item)
{
    FillItemTexts(item, 16, 17, 18);
    item.askMenuStatus = 1;
}

int16_t ShowAboutBox()
{
    ShowAlert(kAlertInformation, 28);
    return 0;
}

int16_t RunImportCommand()
{
    // Before 2004 the import goes into the current document, so one that holds music is refused.
    // From 2004 a new document is asked for below and this test is skipped.
    if (!HostFromYear(2004) && !IsDocumentEmpty()) {
        ShowAlert(kAlertInformation, 22);
        return 0;
    }
    char path[kXmlPathSize] = {};
    // The file is chosen before the new document is asked for, so giving up here leaves no new
    // document behind.
    if (!ChooseXmlFileToOpen(path))
        return 0;
    if (HostFromYear(2004) && SX_ExecuteMenuItem(kNewDocumentCommand) == 0)
        ShowAlert(kAlertInformation, 27);
    return ImportXml(State().hostWindow, path, 1) != 0 ? 1 : 0;
}

int16_t RunExportCommand()
{
    char path[kXmlPathSize] = {};
    GetExportTitleFromHostWindow(path);
    if (!ChooseXmlFileToSave(path))
        return 0;
    return ExportXml(State().hostWindow, path, 1) != 0 ? 1 : 0;
}

bool IsDocumentEmpty()
{
    try {
        // The search starts from an all-zero key. The host's answer is read back from the same
        // array, whose first two bytes are compared with 0x7FFF.
        std::array<uint8_t, 8> key{};
        std::array<uint8_t, 12> record{};
        if (SX_NextEData(kFrameHolderTag, key.data(), record.data(), uint32_t(record.size()), kFrameHolderLayout) ==
            0)
            return true;
        uint16_t first = 0;
        std::memcpy(&first, key.data(), sizeof first);
        return first == kEndMarker;
    } catch (...) {
        return false;
    }
}

}  // namespace notexio
