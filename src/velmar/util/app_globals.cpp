/*
 * Holds the program-wide handles and folder paths, and keeps at most one load of the resource
 * library outstanding.
 */
#include "velmar/util/app_globals.h"

#include "win32/winbase.h"

HMODULE ResourceLibraryHandle = nullptr;
HWND MainWindowHandle = nullptr;
// Empty until start-up sets them.
char ProgramRootFolder[260] = {};
char ProgramSubfolder[260] = {};

bool LoadResourceLibrary()
{
    if (!ResourceLibraryHandle)
        ResourceLibraryHandle = LoadLibraryA(kResourceLibraryName);
    return ResourceLibraryHandle != nullptr;
}

void FreeResourceLibrary()
{
    if (ResourceLibraryHandle)
        FreeLibrary(ResourceLibraryHandle);
    // Null again, so a second free does nothing and a later load starts afresh.
    ResourceLibraryHandle = nullptr;
}
