// The six entry points' work and the three menu items: about, Notexio
// import and Notexio export (the command number is the item index).
#pragma once

#include <cstdint>

#include "stv/plugins/plugin_interface.h"
#include "win32/wintypes.h"

namespace notexio {

// The host's menu-item record, as the host passes it to Enumerate.
using ExtensionMenuItem = stvabi::MenuItemRecord;

constexpr int16_t kAboutCommand = 0;
constexpr int16_t kImportCommand = 1;
constexpr int16_t kExportCommand = 2;
// The host's command that makes a new document.
constexpr int32_t kNewDocumentCommand = 32771;
// Bit 0 of an item's flags: the command may run with no document open.
constexpr int32_t kRunsWithoutDocument = 1;

uint32_t ExtensionVersion(uint32_t hostVersion);
int16_t ExtensionInit(HWND window, int32_t* flags);
int16_t ExtensionEnumerate(HWND window, int16_t index, ExtensionMenuItem* item);
int16_t ExtensionInvoke(HWND window, int16_t command);
int16_t ExtensionGetMenuStatus(int16_t command);
void ExtensionTerminate(HWND window);

void FillAboutMenuItem(ExtensionMenuItem& item);
void FillImportMenuItem(ExtensionMenuItem& item);
void FillExportMenuItem(ExtensionMenuItem& item);
int16_t ShowAboutBox();
int16_t RunImportCommand();
int16_t RunExportCommand();
// Whether the current document holds no music: its first frame holder is
// missing or has the end marker as its measure. A failure counts as not
// empty.
bool IsDocumentEmpty();

}  // namespace notexio
