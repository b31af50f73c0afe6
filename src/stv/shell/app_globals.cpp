/*
 * Loads the resource library once and keeps its handle; freeing it sets the handle back to null,
 * so a later load starts afresh.
 */
#include "stv/shell/app_globals.h"

#include "win32/winbase.h"

HMODULE ResourceLibraryHandle = nullptr;
HWND MainWindowHandle = nullptr;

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
    ResourceLibraryHandle = nullptr;
}
