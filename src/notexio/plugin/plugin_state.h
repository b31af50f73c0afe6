// What the loaded library keeps between the host's calls: the host's window,
// version word and release year, the edition code and whether the Java
// start-up failed. Plain globals, written on the host's UI thread only.
#pragma once

#include <cstdint>

#include "win32/wintypes.h"

namespace notexio {

// Message-box styles of the plug-in's alerts.
constexpr int16_t kAlertError = 16;
constexpr int16_t kAlertInformation = 64;

struct ModuleState {
    HWND hostWindow = nullptr;
    uint32_t hostVersion = 0;
    int32_t hostReleaseYear = 0;
    int32_t hostEditionCode = 1;
    bool javaFailed = false;
};

ModuleState& State();

// The year of the host release that a host version word names by its top
// byte; 9999 for a top byte the table does not know (a later or unknown
// host, which counts as recent).
int32_t GetHostReleaseYear(uint32_t hostVersion);
// True when the running host's release year is `year` or later.
bool HostFromYear(int32_t year);
// The code of the host family's program that runs this library, by the
// first of the known program files loaded in the process; 1 when none is.
int32_t GetHostEditionCode();

// The library's own module (whose string table the host's alerts read).
HMODULE OwnModule();
// Text `id` of the plug-in's string table cut to size - 1 bytes; empty when
// missing.
void LoadPluginString(int16_t id, char* buffer, int32_t size);
// An alert of the host window with the text of the plug-in's string table.
void ShowAlert(int16_t style, int16_t textId);

}  // namespace notexio
