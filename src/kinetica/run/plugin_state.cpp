#include "kinetica/run/plugin_state.h"

#include <dlfcn.h>

#include <cstring>

#include "win32/winbase.h"

namespace kinetica {

PluginState& State()
{
    static PluginState state;
    return state;
}

HMODULE OwnModule()
{
    // The module this code was loaded with, found from one of its own
    // addresses: the loaded library, or the program when linked into it.
    static HMODULE module = [] {
        Dl_info info{};
        if (!dladdr(reinterpret_cast<void*>(&OwnModule), &info) || !info.dli_fname)
            return HMODULE(nullptr);
        HMODULE found = GetModuleHandleA(info.dli_fname);
        if (!found) {
            const char* slash = std::strrchr(info.dli_fname, '/');
            found = GetModuleHandleA(slash ? slash + 1 : info.dli_fname);
        }
        return found;
    }();
    return module;
}

KnString StringItem(int32_t id, int32_t item)
{
    char text[4096] = {};
    if (LoadStringA(OwnModule(), UINT(id), text, int(sizeof text)) <= 0)
        return KnString();
    return KnString(text).Field(item, '|');
}

}  // namespace kinetica
