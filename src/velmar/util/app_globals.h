// Program-wide handles and paths that the application sets at start-up.
#pragma once

#include "win32/wintypes.h"

// The resource library, loaded before anything else; null when not loaded.
// String ids of 4000 and above, dialogs and data resources come from it.
extern HMODULE ResourceLibraryHandle;

// The main frame window; 0 until the main window is set.
extern HWND MainWindowHandle;

// The program's root folder (setting "RootDir" of "Directories") and, inside
// it, the subfolder named by string 7809 of the resource library; set at
// start-up.
constexpr int kProgramSubfolderStringId = 7809;
extern char ProgramRootFolder[260];
extern char ProgramSubfolder[260];

// The file name the resource library is loaded by.
constexpr const char* kResourceLibraryName = "VISTELRES.DLL";

// Loads the resource library into ResourceLibraryHandle; false when it cannot
// be loaded (engine error -505).
bool LoadResourceLibrary();
void FreeResourceLibrary();
