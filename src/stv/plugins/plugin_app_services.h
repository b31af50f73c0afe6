// The application's side of the plug-in host: the current tool leaves while
// a plug-in edits and comes back after it, and the plug-ins' menu items get
// command ids and fill the Plug-ins menu of the main window.
#pragma once

#include <cstdint>

#include "win32/wintypes.h"
#include "resources/resource_ids.h"

// The command ids given to plug-in menu items, in the order the items are
// enumerated; the last id of the range stands for the empty menu.
constexpr uint32_t kFirstPlugInMenuCommand = 37000;
constexpr uint32_t kLastPlugInMenuCommand = 37998;
constexpr uint32_t kNoPlugInsMenuCommand = ID_PLUG_INS_NO_PLUG_INS;

void InstallPlugInServices();
// Only the staff tool's list edits that plug-ins create and delete staves
// through (part of InstallPlugInServices).
void InstallPlugInStaffListEdits();

// Whether the popup is the Plug-ins menu (it holds a command of the range).
bool IsPlugInMenu(HMENU popup);
// Refills the Plug-ins menu with the items of every loaded plug-in, in list
// order; without any, the grayed empty-menu item.
void FillPlugInMenu(HMENU popup);
// A command of the range: its update enables it as the plug-in says, its
// command runs the plug-in item. False for any other command.
bool RoutePlugInMenuCommand(UINT id, int code, void* extra);
