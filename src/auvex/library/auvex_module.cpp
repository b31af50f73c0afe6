#include "auvex/library/auvex_module.h"

#include "auvex/auvex_api.h"
#include "win32/winbase.h"

namespace {

HINSTANCE g_module = nullptr;

}  // namespace

HINSTANCE AuvexModuleInstance()
{
    return g_module;
}

// The library's attach hook: only the module handle is kept.
AUVEX_API BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH)
        g_module = module;
    return TRUE;
}
