// Program-wide handles and paths that the application sets at start-up.
#pragma once

#include "win32/wintypes.h"

// The resource library, loaded before anything else; null when not loaded.
// String ids of 4000 and above, dialogs and data resources come from it.
extern HMODULE ResourceLibraryHandle;

// The main frame window; 0 until the main window is set.
extern HWND MainWindowHandle;

// The file name the resource library is loaded by.
constexpr const char* kResourceLibraryName = "VISTELRES.DLL";

// Loads the resource library into ResourceLibraryHandle; false when it cannot
// be loaded (engine error -505).
bool LoadResourceLibrary();
void FreeResourceLibrary();
