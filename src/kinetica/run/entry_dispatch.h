// What the entry points do: the host's version and window, the one menu
// item, and the dispatch of an invocation by its type, each change to the
// document inside one undoable edit.
#pragma once

#include <cstdint>

#include "stv/plugins/plugin_interface.h"
#include "win32/wintypes.h"

namespace kinetica {

constexpr uint32_t kPluginInterfaceVersion = 0x10000000;

// Invocation types.
constexpr int16_t kInvokeInterpret = 1;
constexpr int16_t kInvokeCustomStyle = 2;
constexpr int16_t kInvokeSettleStyle = 3;
constexpr int16_t kInvokePreferences = 4;
constexpr int16_t kInvokeSeatStaves = 5;
constexpr int16_t kInvokeInterpretToo = 6;

uint32_t ExtensionVersion(uint32_t hostVersion);
int16_t ExtensionInit(HWND window, int32_t* flags);
int16_t ExtensionEnumerate(HWND window, int16_t index, stvabi::MenuItemRecord* record);
int16_t ExtensionInvoke(HWND window, int16_t type);

// The dialogs and the seating that later work adds; null: nothing happens
// inside the invocation's edit.
using InvocationHook = bool (*)(HWND over);
void SetCustomStyleDialog(InvocationHook hook);
void SetPreferencesDialog(InvocationHook hook);
void SetSeatStaves(InvocationHook hook);

// Whether the running executable is one of the notation engine's own
// builds (no progress window there).
bool IsEngineOnlyHost(const char* executablePath);

}  // namespace kinetica
